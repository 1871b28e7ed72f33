// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CSV as the program writes it, read back by a real CSV parser (Python's csv
// module) and compared field by field.

#include "reports/exports.h"
#include "support/pythoncsv.h"
#include "support/records.h"
#include "support/testenv.h"

using namespace quillary;
using quillary::test::readCsvWithPython;
using quillary::test::makeRecord;

namespace {

// A record whose fields hold bytes the form never writes, as a damaged or
// hostile file may: line breaks and quotes.
TaxRecord withRawDescription(TaxRecord r, const QByteArray& raw)
{
    QByteArray bytes = r.bytes();
    bytes.replace(110, raw.size(), raw);
    return TaxRecord::fromBytes(bytes);
}

const QStringList kHeader{"Record No.", "Personal/Business", "Expense/Income", "Date", "Amount",
                          "Invoice No.", "Pay Method", "Type", "Paid to/by", "Description"};

} // namespace

Q_DECLARE_METATYPE(TaxRecord)

class TestCsv : public QObject {
    Q_OBJECT

private slots:
    // The name a save dialog suggests: beside the data file, named for it
    // and for what the file holds.
    void suggestedSavePath_data()
    {
        QTest::addColumn<QString>("dataFile"); // CWD: the current folder
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("summary of a year") << "/home/ann/Taxrecs.dat"
                                           << QStringList{"2025", "summary"} << "pdf"
                                           << "/home/ann/Taxrecs 2025 summary.pdf";
        QTest::newRow("summary of all years") << "/home/ann/Taxrecs.dat"
                                              << QStringList{"", "summary"} << "csv"
                                              << "/home/ann/Taxrecs summary.csv";
        QTest::newRow("every record") << "/home/ann/Taxrecs.dat" << QStringList{} << "csv"
                                      << "/home/ann/Taxrecs.csv";
        QTest::newRow("relative data file: the current folder")
            << "Taxrecs.dat" << QStringList{} << "csv" << "CWD/Taxrecs.csv";
        QTest::newRow("a category with a slash")
            << "/d/tax.dat" << QStringList{"1996", "Rent/Lease (Veh.,Mach.,Equip.)"} << "pdf"
            << "/d/tax 1996 Rent-Lease (Veh.,Mach.,Equip.).pdf";
        QTest::newRow("characters other systems refuse")
            << "/d/tax.dat" << QStringList{"a:b*c?\"d<e>f|g\\h"} << "csv"
            << "/d/tax a-b-c--d-e-f-g-h.csv";
        QTest::newRow("blanks and a line break in a word")
            << "/d/tax.dat" << QStringList{"  all\nrecords "} << "pdf" << "/d/tax all-records.pdf";
        QTest::newRow("dots in the data file's name") << "/d/taxes.2025.dat"
                                                      << QStringList{"summary"} << "pdf"
                                                      << "/d/taxes.2025 summary.pdf";
        QTest::newRow("data file without extension") << "/d/x/../records" << QStringList{}
                                                     << "csv" << "/d/records.csv";
    }
    void suggestedSavePath()
    {
        QFETCH(QString, dataFile);
        QFETCH(QStringList, words);
        QFETCH(QString, suffix);
        QFETCH(QString, suggested);
        suggested.replace(QStringLiteral("CWD"), QDir::currentPath());
        QCOMPARE(quillary::suggestedSavePath(dataFile, words, suffix), suggested);
    }

    void fields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("safe");  // csvSafeText
        QTest::addColumn<QString>("field"); // csvField of the safe text
        QTest::newRow("plain") << "Office Depot" << "Office Depot" << "Office Depot";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("comma") << "Smith, John" << "Smith, John" << "\"Smith, John\"";
        QTest::newRow("quotes") << "the \"best\"" << "the \"best\"" << "\"the \"\"best\"\"\"";
        QTest::newRow("line feed") << "a\nb" << "a\nb" << "\"a\nb\"";
        QTest::newRow("carriage return inside") << "a\rb" << "a\rb" << "\"a\rb\"";
        QTest::newRow("formula") << "=SUM(A1:A9)" << "'=SUM(A1:A9)" << "'=SUM(A1:A9)";
        QTest::newRow("plus") << "+1 555" << "'+1 555" << "'+1 555";
        QTest::newRow("minus") << "-2" << "'-2" << "'-2";
        QTest::newRow("at") << "@cmd" << "'@cmd" << "'@cmd";
        QTest::newRow("tab") << "\tx" << "'\tx" << "'\tx";
        QTest::newRow("leading carriage return") << "\rx" << "'\rx" << "\"'\rx\"";
        QTest::newRow("formula with comma") << "=A1,B1" << "'=A1,B1" << "\"'=A1,B1\"";
        QTest::newRow("equals inside") << "a=b" << "a=b" << "a=b";
        QTest::newRow("apostrophe first") << "'quoted" << "'quoted" << "'quoted";
    }
    void fields()
    {
        QFETCH(QString, text);
        QFETCH(QString, safe);
        QFETCH(QString, field);
        QCOMPARE(csvSafeText(text), safe);
        QCOMPARE(csvField(csvSafeText(text)), field);
    }

    void fileFormat()
    {
        CsvTable table;
        table.header = {QStringLiteral("a"), QStringLiteral("b")};
        table.rows = {{{QStringLiteral("x")}, CsvCell::number(QStringLiteral("-1.5"))}};
        QCOMPARE(encodeCsv(table), QByteArray("\xEF\xBB\xBF" "a,b\r\nx,-1.5\r\n"));
        CsvTable empty;
        empty.header = {QStringLiteral("only")};
        QCOMPARE(encodeCsv(empty), QByteArray("\xEF\xBB\xBF" "only\r\n"));
    }

    // Each record's row as a spreadsheet reads it.
    void recordsReadBack_data()
    {
        QTest::addColumn<TaxRecord>("record");
        QTest::addColumn<QStringList>("row"); // after the record number
        QTest::newRow("personal expense")
            << makeRecord('0', "3/14/2024", "125.4", "A-1041", "Check No: 1041",
                      "Medical and Dental Fees", "Dr. Meyer", "Check-up")
            << QStringList{"Personal", "Expense", "2024-03-14", "125.4", "A-1041",
                           "Check No: 1041", "Medical and Dental Fees", "Dr. Meyer", "Check-up"};
        QTest::newRow("business income, two-digit year, four decimals")
            << makeRecord('3', "12/31/99", "1234.5678", "", "Account", "Receipts or Sales",
                      "Acme, Inc.", "Q4 \"final\"")
            << QStringList{"Business", "Income", "1999-12-31", "1234.5678", "", "Account",
                           "Receipts or Sales", "Acme, Inc.", "Q4 \"final\""};
        QTest::newRow("negative amount, formula texts")
            << makeRecord('2', "1/2/2025", "-89.99", "=1+2", "+1 555", "Supplies", "@home",
                      "=SUM(A1:A9)")
            << QStringList{"Business", "Expense", "2025-01-02", "-89.99", "'=1+2", "'+1 555",
                           "Supplies", "'@home", "'=SUM(A1:A9)"};
        QTest::newRow("accented text from Windows-1252")
            << makeRecord('1', "7/4/2024", "50", "", "Cash", "Other", QString::fromUtf8("Müller & Söhne"),
                      QString::fromUtf8("Café – 5 €"))
            << QStringList{"Personal", "Income", "2024-07-04", "50", "", "Cash", "Other",
                           QString::fromUtf8("Müller & Söhne"), QString::fromUtf8("Café – 5 €")};
        QTest::newRow("unreadable date and amount, unknown kind")
            << makeRecord('7', "31/31/2024", "12,34,5", "", "", "Travel", "", "broken")
            << QStringList{"", "", "31/31/2024", "12,34,5", "", "", "Travel", "", "broken"};
        QTest::newRow("amount of a minus sign only is text")
            << makeRecord('0', "1/1/2024", "-", "", "", "Other", "", "")
            << QStringList{"Personal", "Expense", "2024-01-01", "'-", "", "", "Other", "", ""};
        QTest::newRow("line breaks in a damaged field")
            << withRawDescription(makeRecord('0', "1/1/2024", "1", "", "", "Other", "", ""),
                                  "two\r\nlines \"q\"")
            << QStringList{"Personal", "Expense", "2024-01-01", "1", "", "", "Other", "",
                           "two\r\nlines \"q\""};
    }
    void recordsReadBack()
    {
        QFETCH(TaxRecord, record);
        QFETCH(QStringList, row);
        test::LocaleGuard us(QStringLiteral("en_US"));
        const QList<QStringList> rows = readCsvWithPython(encodeCsv(recordsTable({record, record})));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], kHeader);
        QCOMPARE(rows[1], QStringList{"1"} + row);
        QCOMPARE(rows[2], QStringList{"2"} + row);
    }

    // Some records of a file keep their own numbers in the file.
    void someRecordsKeepTheirNumbers()
    {
        test::LocaleGuard us(QStringLiteral("en_US"));
        const TaxRecord r = makeRecord('2', "2/2/2023", "5", "", "", "Supplies", "", "x");
        const QList<QStringList> rows =
            readCsvWithPython(encodeCsv(recordsTable({r, r}, std::vector<int>{7, 3})));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].first(), QStringLiteral("7"));
        QCOMPARE(rows[2].first(), QStringLiteral("3"));
        QCOMPARE(rows[1].mid(1), rows[2].mid(1));
    }

    // The receipts column, last after every other: each record's receipts
    // in one cell, "; " between several, read back as written; empty for a
    // record without receipts.
    void receiptsColumn_data()
    {
        QTest::addColumn<QList<QStringList>>("receipts");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("none") << QList<QStringList>{{}, {}} << QStringList{"", ""};
        QTest::newRow("one and none")
            << QList<QStringList>{{"2024-02-02 Shop 5.00.pdf"}, {}}
            << QStringList{"2024-02-02 Shop 5.00.pdf", ""};
        QTest::newRow("several")
            << QList<QStringList>{{"receipts/a.pdf", "receipts/b (2).jpg"}, {"receipts/c.png"}}
            << QStringList{"receipts/a.pdf; receipts/b (2).jpg", "receipts/c.png"};
        QTest::newRow("names a CSV has to quote")
            << QList<QStringList>{{"Shop, Ltd 5.00.pdf", "say \"hi\".pdf"}, {}}
            << QStringList{"Shop, Ltd 5.00.pdf; say \"hi\".pdf", ""};
        QTest::newRow("a name a spreadsheet would run")
            << QList<QStringList>{{"=cmd 5.00.pdf"}, {}} << QStringList{"'=cmd 5.00.pdf", ""};
        QTest::newRow("fewer lists than rows") << QList<QStringList>{{"a.pdf"}}
                                               << QStringList{"a.pdf", ""};
    }
    void receiptsColumn()
    {
        QFETCH(QList<QStringList>, receipts);
        QFETCH(QStringList, cells);
        test::LocaleGuard us(QStringLiteral("en_US"));
        const TaxRecord r = makeRecord('2', "2/2/2024", "5", "", "", "Supplies", "Shop", "x");
        CsvTable table = recordsTable({r, r});
        addReceiptsColumn(table, std::vector<QStringList>(receipts.begin(), receipts.end()));
        const QList<QStringList> rows = readCsvWithPython(encodeCsv(table));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], kHeader + QStringList{"Receipts"});
        const QList<QStringList> plain = readCsvWithPython(encodeCsv(recordsTable({r, r})));
        for (int i = 1; i <= 2; ++i) {
            // The other columns as they were, the receipts after them.
            QCOMPARE(rows[i].mid(0, kHeader.size()), plain[i]);
            QCOMPARE(rows[i].mid(kHeader.size()), QStringList{cells[i - 1]});
        }
    }

    void emptyFileGivesTheHeaderOnly()
    {
        QCOMPARE(readCsvWithPython(encodeCsv(recordsTable({}))), QList<QStringList>{kHeader});
    }

    // The totals listing: the running total as a number and a last row
    // with the total.
    void totalsReadBack()
    {
        test::LocaleGuard us(QStringLiteral("en_US"));
        const QStringList header{"Description", "Date", "Invoice No.", "Amount", "Pay Method",
                                 "Payment To/By", "Total"};
        const std::vector<TaxRecord> records{
            makeRecord('0', "3/1/2024", "10", "A1", "Cash", "Other", "Shop, Ltd", "=first"),
            makeRecord('0', "3/2/2024", "2.5", "", "Cash", "Other", "", "second"),
            makeRecord('1', "3/3/2024", "99", "", "", "Other", "", "other kind"),
            makeRecord('0', "bad", "not a number", "", "", "Other", "", "third"),
            makeRecord('0', "3/4/2024", "-0.0001", "", "", "Other", "", "fourth")};
        const Totals totals = computeTotals(records, {'0', QStringLiteral("Other")});
        const QList<QStringList> rows =
            readCsvWithPython(encodeCsv(totalsTable(header, totals.rows)));
        const QList<QStringList> expected{
            header,
            {"'=first", "2024-03-01", "A1", "10", "Cash", "Shop, Ltd", "10"},
            {"second", "2024-03-02", "", "2.5", "Cash", "", "12.5"},
            {"third", "bad", "", "not a number", "", "", "12.5"},
            {"fourth", "2024-03-04", "", "-0.0001", "", "", "12.4999"},
            {"Total", "", "", "", "", "", "12.4999"}};
        QCOMPARE(rows, expected);

        const QList<QStringList> none = readCsvWithPython(encodeCsv(totalsTable(header, {})));
        QCOMPARE(none, (QList<QStringList>{header, {"Total", "", "", "", "", "", "0"}}));
    }

    // Amounts and dates written under another locale come out the same.
    void recordsOfAGermanFile()
    {
        test::LocaleGuard de(QStringLiteral("de_DE"));
        const QList<QStringList> rows = readCsvWithPython(encodeCsv(recordsTable(
            {makeRecord('0', "14.03.2024", "-1234,5", "", "", "Other", "", "")})));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].mid(3, 2), (QStringList{"2024-03-14", "-1234.5"}));
    }
};

QUILLARY_CORE_TEST_MAIN(TestCsv)
#include "tst_csv.moc"
