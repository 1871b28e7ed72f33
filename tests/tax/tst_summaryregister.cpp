// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tax year summary and the register judge records alike: the register
// marks exactly what the summary leaves out, and its totals of a kind, a
// type and a year are the summary's figures.

#include "reports/register.h"
#include "reports/registerfixture.h"
#include "support/testenv.h"
#include "tax/summary.h"

using namespace quillary;
using namespace quillary::test;

class TestSummaryRegister : public QObject {
    Q_OBJECT

private slots:
    // The register marks exactly what the summary leaves out, and its totals
    // of a kind, a type and a year are the summary's figures.
    void agreesWithTheSummary_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void agreesWithTheSummary()
    {
        QFETCH(quint32, seed);
        const std::vector<TaxRecord> records = randomRecords(seed, 700);
        const RegisterData data(records);
        const DatedRecords dated(records);
        QCOMPARE(data.years(), dated.years());
        const std::vector<int> all = fileOrder(data);
        for (const YearChoice& year : yearChoices(data.years())) {
            const Summary s = computeSummary(dated, year);
            std::vector<unsigned> reasons(records.size(), 0);
            for (const NotCountedRecord& r : s.notCounted)
                reasons[std::size_t(r.number - 1)] = r.reasons;
            for (std::size_t i = 0; i < records.size(); ++i) {
                const RegisterEntry& e = data.entry(i);
                if (!year)
                    QCOMPARE(e.notCounted & ~unsigned(UnreadableDate), reasons[i]);
                else if (!e.date || e.date->year() == *year)
                    QCOMPARE(e.notCounted, reasons[i]);
            }
            for (const SummarySection& section : s.sections) {
                RegisterFilter filter;
                filter.year = year;
                filter.kind = section.kind;
                QCOMPARE(figure(registerTotal(data, registerShown(data, all, filter))),
                         figure(section.total));
                for (const SummaryLine& line : section.lines) {
                    if (line.type.isEmpty())
                        continue; // an empty type lets every type through
                    filter.type = line.type;
                    QCOMPARE(figure(registerTotal(data, registerShown(data, all, filter))),
                             figure(line.total));
                }
            }
        }
    }
};

QUILLARY_CORE_TEST_MAIN(TestSummaryRegister)
#include "tst_summaryregister.moc"
