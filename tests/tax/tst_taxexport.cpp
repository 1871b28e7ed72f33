// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A year's records as a TXF file: every category with a reference number
// once, its total as the summary's with the table's sign, the records
// behind it as details adding up to it; what is left out named with its
// reason; hostile texts of records never breaking the file.

#include "tax/summary.h"
#include "tax/taxexport.h"
#include "support/testenv.h"
#include "tax/txfreader.h"

using namespace quillary;
using namespace quillary::test;

namespace {

std::vector<TaxRecord> records(const QStringList& lines)
{
    std::vector<TaxRecord> list;
    for (const QString& line : lines) {
        const QStringList f = line.split(u'|');
        TaxRecord r;
        r.setField(Field::Kind, f.value(0));
        r.setField(Field::Type, f.value(1));
        r.setField(Field::Amount, f.value(2));
        r.setField(Field::Date, f.value(3));
        r.setField(Field::Description, f.value(4));
        list.push_back(r);
    }
    return list;
}

const QStringList kYear = {
    "1|Wages, Salaries, Tips, etc.|52000|12/31/2024|Acme payroll",
    "1|Taxable Interest Income|12.5|6/30/2024|Bank interest",
    "1|Taxable Interest Income|7.25|12/31/2024|Bank interest",
    "3|Receipts or Sales|10000|3/1/2024|Sales",
    "3|Returns & Allowances|-400|3/9/2024|Refund ^ to\nclient",
    "2|Advertising|250|4/1/2024|Caf\u00e9 flyer \u00e0 la carte",
    "2|Depreciation|900|12/31/2024|Van",
    "2|Gardening|15|5/4/2024|Hedge",
    "0|Tax Preparation Fees|300|2/1/2024|Preparer",
    "0|Real Estate Taxes|3200|6/1/2024|County",
    "0|Real Estate Taxes|x|6/2/2024|Typo",
    "0|Real Estate Taxes|100|6/1/2023|Last year",
};

} // namespace

class TestTaxExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    // Each category with a number once, signed by the table, its details
    // adding up to it, read back by a reader of the test's own.
    void totalsAndDetailsReadBack()
    {
        const DatedRecords dated(records(kYear));
        const TaxLineTable& table = TaxLineTable::builtIn();
        const TxfExport txf = txfExport(dated, 2024, table);
        TxfOptions options;
        options.program = QStringLiteral("Quillary test");
        options.exported = QDate(2025, 2, 1);
        options.details = true;
        const TxfRead read = readTxf(txfFile(txf.items, options));
        QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'\n')));

        QStringList summaries;
        QHash<int, qint64> detailCents;
        for (const TxfRecord& r : read.records) {
            if (r.type == u'S')
                summaries << QStringLiteral("N%1 L%2 %3%4")
                                 .arg(r.ref)
                                 .arg(r.line)
                                 .arg(*r.cents)
                                 .arg(r.p ? QStringLiteral(" P ") + *r.p : QString());
            else
                detailCents[r.ref] += *r.cents;
        }
        QCOMPARE(summaries, (QStringList{"N276 L1 -320000", "N460 L1 5200000",
                                         "N287 L1 1975 P Taxable Interest Income",
                                         "N304 L1 -25000", "N293 L1 1000000", "N296 L1 -40000"}));
        // The details add up to their totals, sign and all.
        for (const TxfRecord& r : read.records) {
            if (r.type == u'S')
                QCOMPARE(detailCents.value(r.ref), *r.cents);
        }
        QCOMPARE(txf.details, 7);
        QCOMPARE(txf.leftOut,
                 (QStringList{"Tax Preparation Fees (personal expense): no deduction in 2024",
                              "Depreciation (business expense): no TXF reference number (Sch C 13)",
                              "Gardening (business expense): not a category of the list",
                              "1 record not counted: see the summary's list"}));
    }

    // The totals are the summary's, to the cent.
    void totalsAgreeWithTheSummary()
    {
        const DatedRecords dated(records(kYear));
        const Summary summary = computeSummary(dated, 2024);
        const TxfExport txf = txfExport(dated, 2024, TaxLineTable::builtIn());
        QCOMPARE(txf.items[0].total, *summary.sections[0].lines[2].total); // real estate taxes
        QCOMPARE(txf.items[0].sign, -1);
        QCOMPARE(txf.items[1].total, *summary.sections[1].lines[0].total); // wages
        QCOMPARE(txf.items[1].sign, 1);
    }

    // A year the table does not hold exports nothing, and says so.
    void aYearBeforeTheTable()
    {
        const DatedRecords dated(records({"1|Wages, Salaries, Tips, etc.|100|1/1/2017|pay"}));
        const TxfExport txf = txfExport(dated, 2017, TaxLineTable::builtIn());
        QVERIFY(txf.items.empty());
        QCOMPARE(txf.leftOut,
                 QStringList{"Wages, Salaries, Tips, etc. (personal income): no form lines for 2017"});
    }
};

QUILLARY_CORE_TEST_MAIN(TestTaxExport)
#include "tst_taxexport.moc"
