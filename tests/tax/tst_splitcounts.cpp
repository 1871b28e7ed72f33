// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The parts of a split payment counted each in its own category: the
// summary's lines and kinds, the totals window's listing and the TXF
// export, as if each part had been entered on its own.

#include "records/split.h"
#include "reports/totals.h"
#include "support/records.h"
#include "tax/summary.h"
#include "tax/taxexport.h"

using namespace quillary;
using namespace quillary::test;

namespace {

const Kind kPersonalExpense{false, false};
const Kind kBusinessExpense{true, false};

std::optional<Currency> lineTotal(const Summary& summary, Kind kind, const QString& type)
{
    for (const SummarySection& section : summary.sections)
        if (section.kind == kind)
            for (const SummaryLine& line : section.lines)
                if (line.type == type)
                    return line.total;
    return std::nullopt;
}

int lineRecords(const Summary& summary, Kind kind, const QString& type)
{
    for (const SummarySection& section : summary.sections)
        if (section.kind == kind)
            for (const SummaryLine& line : section.lines)
                if (line.type == type)
                    return line.records;
    return -1;
}

} // namespace

class TestSplitCounts : public QObject {
    Q_OBJECT
    LocaleGuard locale_{QStringLiteral("en_US")};

private slots:
    void eachPartInItsCategory()
    {
        const TaxRecord bill = makeRecord('2', "3/14/2026", "120.01", "", "Visa", "Utilities", "PG&E", "bill");
        const TaxRecord power = makeRecord('2', "3/1/2026", "1000", "", "Check", "Utilities", "Power Co", "power");
        const std::vector<TaxRecord> parts =
            splitRecords(bill, {{kBusinessExpense, QStringLiteral("Utilities"), Currency{180000}, QStringLiteral("office")},
                                {kPersonalExpense, QStringLiteral("Other"), Currency{1020100}, QStringLiteral("home")}});
        const std::vector<TaxRecord> records{power, parts[0], parts[1]};
        const Summary summary = computeSummary(DatedRecords(records), 2026);
        QCOMPARE(lineTotal(summary, kBusinessExpense, QStringLiteral("Utilities")), std::optional(Currency{10180000}));
        QCOMPARE(lineRecords(summary, kBusinessExpense, QStringLiteral("Utilities")), 2);
        QCOMPARE(lineTotal(summary, kPersonalExpense, QStringLiteral("Other")), std::optional(Currency{1020100}));
        QCOMPARE(summary.counted, 3);

        // The totals window lists each part under its own kind and type.
        const TotalsListing business = listTotals(records, TotalsSelection('2', QStringLiteral("Utilities")));
        QCOMPARE(business.entries.size(), std::size_t(2));
        QCOMPARE(business.total, std::optional(Currency{10180000}));
        const TotalsListing personal = listTotals(records, TotalsSelection('0', QStringLiteral("All")));
        QCOMPARE(personal.entries.size(), std::size_t(1));

        // Tax software gets the business part on the utilities line, with
        // the part as one of its details; the personal part is not there.
        const TxfExport txf = txfExport(DatedRecords(records), 2026, TaxLineTable::builtIn());
        Currency utilities;
        int details = 0;
        for (const TxfItem& item : txf.items) {
            for (const TxfDetail& d : item.details)
                if (d.amount == Currency{180000}) {
                    utilities = item.total;
                    ++details;
                }
        }
        QCOMPARE(details, 1);
        QCOMPARE(utilities, Currency{10180000});
    }
};

QUILLARY_CORE_TEST_MAIN(TestSplitCounts)
#include "tst_splitcounts.moc"
