// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tax year summary as CSV, read back by a real CSV parser (Python's csv
// module) and compared field by field.

#include "support/pythoncsv.h"
#include "support/records.h"
#include "support/testenv.h"
#include "tax/summary.h"
#include "tax/summarytable.h"

using namespace quillary;
using quillary::test::makeRecord;
using quillary::test::readCsvWithPython;

class TestSummaryCsv : public QObject {
    Q_OBJECT

private slots:
    // Types outside the lists, figures out of range and hostile texts of
    // records not counted, in the summary's CSV.
    void summaryReadBack()
    {
        test::LocaleGuard us(QStringLiteral("en_US"));
        // Ten of the largest amounts a field holds leave the currency range.
        std::vector<TaxRecord> records(
            10, makeRecord('3', "1/1/2024", "99999999999999", "", "", "Garden, front", "", ""));
        records.push_back(makeRecord('1', "1/3/2024", "=1+1", "", "", "Other", "", "=cmd|' /C calc'!A0"));
        const Summary summary = computeSummary(DatedRecords(records), 2024);
        const QList<QStringList> rows =
            readCsvWithPython(encodeCsv(summaryTable(summary, /*hideEmpty=*/true)));
        const auto rowOf = [&rows](const QString& category) {
            for (const QStringList& row : rows)
                if (row.size() > 1 && row[1] == category)
                    return row;
            return QStringList{};
        };
        QCOMPARE(rowOf("Garden, front (not a category of the list)"),
                 (QStringList{"Business income", "Garden, front (not a category of the list)", "10",
                              "Out of range"}));
        QCOMPARE(rowOf("Total business income").last(), QStringLiteral("Out of range"));
        QCOMPARE(rows.last().mid(0, 5),
                 (QStringList{"Not counted", "11", "1/3/2024", "'=1+1", "'=cmd|' /C calc'!A0"}));
    }

    // The summary's CSV names its year first and gives every figure in
    // cents as a plain number, whatever the user's locale.
    void summaryYearAndFigures_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("amount1");
        QTest::addColumn<QString>("amount2");
        QTest::addColumn<QString>("date");
        QTest::newRow("en_US") << "en_US" << "1456.7" << "-0.125" << "6/1/2024";
        QTest::newRow("de_DE") << "de_DE" << "1456,7" << "-0,125" << "01.06.2024";
    }
    void summaryYearAndFigures()
    {
        QFETCH(QString, locale);
        QFETCH(QString, amount1);
        QFETCH(QString, amount2);
        QFETCH(QString, date);
        test::LocaleGuard guard(locale);
        const std::vector<TaxRecord> records{
            makeRecord('2', date, amount1, "", "", "Supplies", "", ""),
            makeRecord('2', date, amount2, "", "", "Travel", "", "")};
        const auto rowsOf = [&records](YearChoice year) {
            return readCsvWithPython(
                encodeCsv(summaryTable(computeSummary(DatedRecords(records), year), true)));
        };
        const QList<QStringList> rows = rowsOf(2024);
        QCOMPARE(rows.mid(0, 3), (QList<QStringList>{{"Tax Year Summary", "2024"},
                                                      {},
                                                      {"Section", "Category", "Records", "Total"}}));
        QVERIFY(rows.contains(QStringList{"Business expense", "Supplies", "1", "1456.70"}));
        QVERIFY(rows.contains(QStringList{"Business expense", "Travel", "1", "-0.13"}));
        QVERIFY(rows.contains(QStringList{"Personal income", "Total personal income", "0", "0.00"}));
        QVERIFY(rows.contains(QStringList{"", "Business result", "", "-1456.58"}));
        QCOMPARE(rowsOf(std::nullopt).value(0), (QStringList{"Tax Year Summary", "All years"}));
    }
};

QUILLARY_CORE_TEST_MAIN(TestSummaryCsv)
#include "tst_summarycsv.moc"
