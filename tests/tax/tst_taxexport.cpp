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

#include <algorithm>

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
        r.setField(Field::Party, f.value(5));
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

        QVERIFY2(txfFormatProblems(read).isEmpty(), qPrintable(txfFormatProblems(read).join(u'\n')));

        QStringList summaries;
        QHash<qint64, qint64> detailCents; // by reference number and line
        for (const TxfRecord& r : read.records) {
            if (r.type == u'S')
                summaries << QStringLiteral("N%1 L%2 %3%4")
                                 .arg(r.ref)
                                 .arg(r.line)
                                 .arg(*r.cents)
                                 .arg(r.p ? QStringLiteral(" P ") + *r.p : QString());
            else
                detailCents[r.ref * 1000 + r.line] += *r.cents;
        }
        QCOMPARE(summaries, (QStringList{"N276 L1 -320000", "N460 L1 5200000",
                                         "N287 L1 1975 P Payer not named in the records",
                                         "N304 L1 -25000", "N293 L1 1000000", "N296 L1 -40000"}));
        // The details add up to their totals, sign and all.
        for (const TxfRecord& r : read.records) {
            if (r.type == u'S')
                QCOMPARE(detailCents.value(r.ref * 1000 + r.line), *r.cents);
        }
        QCOMPARE(txf.details, 7);
        QCOMPARE(txf.leftOut,
                 (QStringList{"Tax Preparation Fees (personal expense): no deduction in 2024",
                              "Depreciation (business expense): no TXF reference number (Sch C 13)",
                              "Gardening (business expense): not a category of the list",
                              "1 record not counted: see the summary's list"}));
    }

    // A year as tax software gets it: interest from two banks, dividends
    // from one fund, two kinds of other business expenses, an IRA
    // distribution. Each payer and each kind of expense is its own summary
    // record, named in its P line and numbered by its L line; the records
    // naming no payer are one item that says so; letter case and accents
    // do not part a payer from itself. Kept byte for byte, and read back by
    // each reference number's record format.
    void yearOfPayersGolden()
    {
        const DatedRecords dated(records({
            "1|Taxable Interest Income|41.10|3/31/2026|Savings interest|First Bank",
            "1|Taxable Interest Income|12.05|3/31/2026|Interest|Credit Union",
            "1|Taxable Interest Income|40.90|6/30/2026|Savings interest|FIRST BANK",
            "1|Taxable Interest Income|0.75|7/1/2026|Bond coupon|",
            "1|Dividend Income|310.00|12/15/2026|Year-end dividend|Index Fund",
            "1|IRA Distributions|5000|8/1/2026|Required distribution|Broker IRA",
            "2|Other|59.99|2/2/2026|Software|Cloud Co",
            "2|Other|12.40|4/4/2026|Postage|Post Office",
            "2|Other|49.99|8/2/2026|software|Cloud Co",
            "2|Advertising|100|5/5/2026|Flyers|Print Shop",
            "1|Taxable Interest Income|9.99|3/31/2025|Last year|First Bank",
        }));
        const TxfExport txf = txfExport(dated, 2026, TaxLineTable::builtIn());
        TxfOptions options;
        options.program = QStringLiteral("Quillary test");
        options.exported = QDate(2027, 1, 20);
        options.details = true;
        const QByteArray written = txfFile(txf.items, options);
        const QByteArray kept = fileContents(QStringLiteral(QUILLARY_FIXTURES "/txf/year-of-payers.txf"));
        if (written != kept) {
            const QList<QByteArray> a = written.split('\n');
            const QList<QByteArray> b = kept.split('\n');
            for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
                QCOMPARE(a.value(i), b.value(i)); // names the first line that differs
        }
        const TxfRead read = readTxf(kept);
        QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'\n')));
        QVERIFY2(txfFormatProblems(read).isEmpty(), qPrintable(txfFormatProblems(read).join(u'\n')));
        QStringList summaries;
        for (const TxfRecord& r : read.records)
            if (r.type == u'S')
                summaries << QStringLiteral("N%1 L%2 %3%4").arg(r.ref).arg(r.line).arg(*r.cents)
                                 .arg(r.p ? QStringLiteral(" P ") + *r.p : QString());
        QCOMPARE(summaries, (QStringList{"N287 L1 1205 P Credit Union", "N287 L2 8200 P First Bank",
                                         "N287 L3 75 P Payer not named in the records",
                                         "N286 L1 31000 P Index Fund", "N477 L1 500000",
                                         "N304 L1 -10000", "N302 L1 -1240 P Postage",
                                         "N302 L2 -10998 P Software"}));
        QCOMPARE(txf.details, 10);
    }

    // A payer or description the P line cannot hold (nothing but signs it
    // leaves out) is no payer: it joins the unnamed item, not an empty P line.
    void payerOnlyOfSignsIsUnnamed()
    {
        const DatedRecords dated(records({
            "1|Dividend Income|5|1/1/2026|d|^ ^",
            "1|Dividend Income|7|2/1/2026|d|",
        }));
        const TxfExport txf = txfExport(dated, 2026, TaxLineTable::builtIn());
        QCOMPARE(txf.items.size(), std::size_t(1));
        QCOMPARE(txf.items[0].text, QString("Payer not named in the records"));
        QCOMPARE(txf.items[0].details.size(), std::size_t(2));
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
