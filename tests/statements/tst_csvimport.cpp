// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading bank and card statements: detection, parsing, the table and its
// header, dates, amounts, the guesses, columns, the statements of
// tests/fixtures/csv end to end and where their lines are.

#include "csvimportfixture.h"

#include "records/categories.h"
#include "support/records.h"
#include "support/testenv.h"

using namespace quillary;
using namespace quillary::test::csv;

// Each private slot is a test function; a slot ending in _data fills the rows for the slot of the
// same name. init and cleanup run around every test function, so each one starts under the en_US
// guard.
class TestCsvImport : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LocaleGuard> locale_;

private slots:
    // A statement's text as a field holds it: blanks and control characters
    // of any script as one blank between words, none at the ends.
    void fieldTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        // Each row maps a raw text to the field fieldText should make of it. Blanks, tabs, line
        // breaks, C0 and C1 controls, DEL, the no-break space and the ideographic space each
        // collapse to one blank, while letters of any script are kept.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("plain") << "Office Depot #12" << "Office Depot #12";
        QTest::newRow("blank first") << " a" << "a";
        QTest::newRow("blank last") << "a " << "a";
        QTest::newRow("only blanks") << "  \t " << "";
        QTest::newRow("run of blanks") << "a  b" << "a b";
        QTest::newRow("tab and line break") << "a\tb\r\nc" << "a b c";
        QTest::newRow("control character") << QStringLiteral("a\u0007b") << "a b";
        QTest::newRow("delete") << QStringLiteral("a\u007Fb") << "a b";
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << "a b";
        QTest::newRow("C1 control") << QStringLiteral("a\u0085\u0090b") << "a b";
        QTest::newRow("letters of other scripts") << QStringLiteral("\u00E9t\u00E9 \u65E5\u672C")
                                                  << QStringLiteral("\u00E9t\u00E9 \u65E5\u672C");
        QTest::newRow("ideographic space") << QStringLiteral("\u65E5\u3000\u672C")
                                           << QStringLiteral("\u65E5 \u672C");
    }
    void fieldTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(fieldText(text), field);
    }

    // A fresh guard for every test function makes locale-dependent guesses see en_US. cleanup
    // drops it again before the next function builds its own.
    void init() { locale_ = std::make_unique<test::LocaleGuard>(QStringLiteral("en_US")); }
    void cleanup() { locale_.reset(); }

    void detection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("sepLine");
        const auto utf8 = TextEncoding::Utf8;
        const auto cp1252 = TextEncoding::Windows1252;
        // Each row gives the bytes and the encoding, BOM flag, separator and sep-line flag that
        // detection should report.
        QTest::newRow("comma ascii") << QByteArray("a,b,c\n1,2,3\n4,5,6\n") << utf8 << false
                                     << "," << false;
        QTest::newRow("semicolon") << QByteArray("a;b;c\n1;2;3\n4;5;6\n") << utf8 << false << ";"
                                   << false;
        QTest::newRow("tab") << QByteArray("a\tb\tc\n1\t2\t3\n") << utf8 << false << "\t" << false;
        // Commas inside the amounts must not outvote the semicolons that split every line.
        QTest::newRow("semicolon with decimal commas")
            << QByteArray("Datum;Text;Betrag\n01.03.26;Miete;-1.189,50\n02.03.26;Lohn;2.000,00\n")
            << utf8 << false << ";" << false;
        // Semicolons inside quoted fields do not count, so the comma between the quoted fields
        // wins.
        QTest::newRow("commas inside quotes")
            << QByteArray("\"a;1,5\",\"b;2\"\n\"c;3,5\",\"d;4\"\n") << utf8 << false << ","
            << false;
        // A leading sep= line names the separator even though the lines below also hold commas.
        QTest::newRow("sep line") << QByteArray("sep=;\na,b;c\n1,2;3\n") << utf8 << false << ";"
                                  << true;
        // The BOM comes before a quoted sep line that names a tab, with CRLF line ends; both the
        // BOM and the sep line must be found.
        QTest::newRow("quoted sep line with bom")
            << QByteArray("\xEF\xBB\xBF\"sep=\t\"\r\na,b\tc\r\n") << utf8 << true << "\t" << true;
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBFName,Betrag\nM\xC3\xBCller,1\n")
                                   << utf8 << true << "," << false;
        QTest::newRow("utf-8 without bom") << QByteArray("Name,Betrag\nM\xC3\xBCller,1\n") << utf8
                                           << false << "," << false;
        // Byte 0xFC followed by 'l' is not valid UTF-8, so detection falls to Windows-1252.
        QTest::newRow("latin-1") << QByteArray("Name;Betrag\nM\xFCller;1\n") << cp1252 << false
                                 << ";" << false;
        QTest::newRow("windows-1252 euro") << QByteArray("Name,Amount\n\x80 5,1\n") << cp1252
                                           << false << "," << false;
        // Empty input still gives a complete answer: UTF-8, a comma, and neither a BOM nor a sep
        // line.
        QTest::newRow("empty") << QByteArray() << utf8 << false << "," << false;
    }
    void detection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        QFETCH(bool, bom);
        QFETCH(QString, separator);
        QFETCH(bool, sepLine);
        const CsvDetection d = detectCsvFormat(bytes);
        QCOMPARE(d.format.encoding, encoding);
        QCOMPARE(d.byteOrderMark, bom);
        // The separator is held as a single char, so it is compared as a one-character string.
        QCOMPARE(QString(QLatin1Char(d.format.separator)), separator);
        QCOMPARE(d.separatorLine, sepLine);
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QStringList>("rows"); // line:field|field
        const auto utf8 = TextEncoding::Utf8;
        QTest::newRow("plain") << QByteArray("a,b\n1,2\n") << "," << utf8
                               << QStringList{"1:a|b", "2:1|2"};
        QTest::newRow("crlf and no last line end")
            << QByteArray("a,b\r\n1,2") << "," << utf8 << QStringList{"1:a|b", "2:1|2"};
        QTest::newRow("separator in quotes")
            << QByteArray("\"Smith, John\",5\n") << "," << utf8 << QStringList{"1:Smith, John|5"};
        QTest::newRow("doubled quotes")
            << QByteArray("\"say \"\"hi\"\"\",x\n") << "," << utf8
            << QStringList{"1:say \"hi\"|x"};
        QTest::newRow("line break in quotes")
            << QByteArray("a,\"two\nlines\"\nb,c\n") << "," << utf8
            << QStringList{"1:a|two\nlines", "3:b|c"};
        QTest::newRow("crlf in quotes")
            << QByteArray("a,\"two\r\nlines\"\r\nb,c\r\n") << "," << utf8
            << QStringList{"1:a|two\r\nlines", "3:b|c"};
        QTest::newRow("blank lines left out")
            << QByteArray("a,b\n\n\r\n,,\n  \n1,2\n") << "," << utf8
            << QStringList{"1:a|b", "6:1|2"};
        // Blanks outside quotes are trimmed, while blanks inside quotes belong to the field.
        QTest::newRow("blanks around fields trimmed")
            << QByteArray(" a , \" b \" \n") << "," << utf8 << QStringList{"1:a| b "};
        // Two tabs in a row give an empty middle field.
        QTest::newRow("tab keeps empty fields")
            << QByteArray("a\t\tc\n") << "\t" << utf8 << QStringList{"1:a||c"};
        QTest::newRow("sep line is no row")
            << QByteArray("sep=;\nx;y\n") << ";" << utf8 << QStringList{"2:x|y"};
        QTest::newRow("bom is no text")
            << QByteArray("\xEF\xBB\xBFx,y\n") << "," << utf8 << QStringList{"1:x|y"};
        QTest::newRow("windows-1252")
            << QByteArray("Caf\xE9,\x80\n") << "," << TextEncoding::Windows1252
            << QStringList{QStringLiteral("1:Caf\u00E9|\u20AC")};
        // An unclosed quote takes the rest of the input, line break included, into one field.
        QTest::newRow("quote never closed")
            << QByteArray("a,\"open\nrest") << "," << utf8 << QStringList{"1:a|open\nrest"};
        // A quote inside an unquoted field is kept as a literal character.
        QTest::newRow("stray quote in field")
            << QByteArray("5\" disk,2\n") << "," << utf8 << QStringList{"1:5\" disk|2"};
    }
    void reading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, separator);
        QFETCH(TextEncoding, encoding);
        QFETCH(QStringList, rows);
        // The format is built from the row's encoding and the first character of its separator
        // text.
        const CsvText t = readCsv(bytes, {encoding, char(separator.at(0).unicode())});
        QCOMPARE(fieldsOf(t), rows);
    }

    void manyFieldsAreCapped()
    {
        // A line of 100000 commas has only empty fields and counts as blank.
        const CsvText t = readCsv(QByteArray(100000, ','), {TextEncoding::Utf8, ','});
        QVERIFY(t.rows.empty()); // nothing but separators: a blank line
        // With one letter in front, the row survives but keeps exactly kMaxCsvFields fields, not
        // 100001.
        const CsvText u = readCsv("x" + QByteArray(100000, ','), {TextEncoding::Utf8, ','});
        QCOMPARE(u.rows.size(), std::size_t(1));
        QCOMPARE(u.rows.front().fields.size(), kMaxCsvFields);
    }

    void table_data()
    {
        // skipped counts the lines above the table that were passed over; columns are the names
        // the table ends up with.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("header first")
            << QByteArray("Date,Text,Amount\n1/2/2026,x,5\n1/3/2026,y,6\n") << 0 << true
            << QStringList{"Date", "Text", "Amount"} << 2;
        // The Konto and Saldo lines are skipped, but the blank line between them is not counted,
        // so skipped is 2 and the Datum line becomes the header.
        QTest::newRow("account lines above")
            << QByteArray("Konto;123;\n\nSaldo;4.093,32 EUR;\nDatum;Text;Betrag\n"
                          "01.03.26;a;-1,00\n02.03.26;b;2,00\n")
            << 2 << true << QStringList{"Datum", "Text", "Betrag"} << 2;
        // The account lines have fewer fields than the table, and the header is still found below
        // them.
        QTest::newRow("account lines of fewer fields")
            << QByteArray("Konto;DE44 5001;\nZeitraum;01.03.26 - 31.03.26;\n"
                          "Datum;Text;Notiz;Betrag\n01.03.26;a;;-1,00\n02.03.26;b;;2,00\n")
            << 2 << true << QStringList{"Datum", "Text", "Notiz", "Betrag"} << 2;
        // A row of words after a date row does not make a header, so both lines are data.
        QTest::newRow("a later row of names is data")
            << QByteArray("1.2.26;a;1\nTotal;b;c\n") << 0 << false
            << QStringList{"Column 1", "Column 2", "Column 3"} << 2;
        QTest::newRow("no header")
            << QByteArray("2026-01-15,Hardware,-23.45\n2026-01-18,Client,450.00\n") << 0 << false
            << QStringList{"Column 1", "Column 2", "Column 3"} << 2;
        // The one account line is skipped, yet no header is found, so the columns are numbered.
        QTest::newRow("no header under account lines")
            << QByteArray("Account,Checking\n2026-01-15,Hardware,-23.45\n2026-01-18,Client,4\n")
            << 1 << false << QStringList{"Column 1", "Column 2", "Column 3"} << 2;
        // A separator at the end of each data row leaves an empty last field, and the columns
        // still come out as the header's three.
        QTest::newRow("rows closed by a separator")
            << QByteArray("Date;Text;Amount\n1.2.26;x;5;\n2.2.26;y;6;\n3.2.26;z;7;\n") << 0 << true
            << QStringList{"Date", "Text", "Amount"} << 3;
        // An empty header cell is named by its position, here "Column 2".
        QTest::newRow("empty header cells named")
            << QByteArray("Date,,Amount\n1/2/2026,x,5\n") << 0 << true
            << QStringList{"Date", "Column 2", "Amount"} << 1;
        // With a single column, the first line is taken as the header, leaving one data row.
        QTest::newRow("single column") << QByteArray("one\ntwo\n") << 0 << true
                                       << QStringList{"one"} << 1;
        // Input of blank lines only yields no header, no columns and no rows.
        QTest::newRow("nothing") << QByteArray("\n\n") << 0 << false << QStringList{} << 0;
    }
    void table()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, skipped);
        QFETCH(bool, header);
        QFETCH(QStringList, columns);
        QFETCH(int, rows);
        // Runs detection, reading, findTable and makeTable in that order, each step using the
        // result of the one before.
        const CsvText t = readCsv(bytes, detectCsvFormat(bytes).format);
        const TableStart start = findTable(t);
        QCOMPARE(start.header, header);
        const ImportTable table = makeTable(t, start, start.header);
        QCOMPARE(int(table.skipped.size()), skipped);
        QCOMPARE(table.columns, columns);
        QCOMPARE(int(table.rows.size()), rows);
        // Without a header its row is data and the columns are numbered.
        if (header) {
            // Building the same start without a header turns the header line into one more data
            // row and renames the first column "Column 1".
            const ImportTable plain = makeTable(t, start, false);
            QCOMPARE(int(plain.rows.size()), rows + 1);
            QCOMPARE(plain.columns.constFirst(), QStringLiteral("Column 1"));
        }
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DateOrder>("order");
        QTest::addColumn<DateStatus>("status");
        QTest::addColumn<QDate>("date");
        // A date that fits the order's shape but has no calendar day is Impossible, for example a
        // month of 14 or February 30; a text that does not fit the order at all is NotADate.
        const auto dmy = DateOrder::DayMonthYear, mdy = DateOrder::MonthDayYear,
                   ymd = DateOrder::YearMonthDay;
        const auto ok = DateStatus::Ok, bad = DateStatus::NotADate,
                   impossible = DateStatus::Impossible;
        QTest::newRow("3/4/2026 as m/d") << "3/4/2026" << mdy << ok << QDate(2026, 3, 4);
        QTest::newRow("3/4/2026 as d/m") << "3/4/2026" << dmy << ok << QDate(2026, 4, 3);
        QTest::newRow("dd.mm.yy") << "14.03.26" << dmy << ok << QDate(2026, 3, 14);
        QTest::newRow("dd.mm.yy as m/d") << "14.03.26" << mdy << impossible << QDate();
        QTest::newRow("iso") << "2026-03-14" << ymd << ok << QDate(2026, 3, 14);
        QTest::newRow("iso as d/m") << "2026-03-14" << dmy << bad << QDate();
        QTest::newRow("yyyy/mm/dd") << "2026/3/4" << ymd << ok << QDate(2026, 3, 4);
        // Two-digit years split between 49 and 50: 49 reads as 2049 and 50 reads as 1950.
        QTest::newRow("two-digit 49") << "1/1/49" << mdy << ok << QDate(2049, 1, 1);
        QTest::newRow("two-digit 50") << "1/1/50" << mdy << ok << QDate(1950, 1, 1);
        // "00" reads as 2000, a leap year, so February 29 is valid.
        QTest::newRow("two-digit 00 leap") << "29.02.00" << dmy << ok << QDate(2000, 2, 29);
        QTest::newRow("impossible 2/30") << "2/30/2026" << mdy << impossible << QDate();
        QTest::newRow("impossible 31.02.") << "31.02.26" << dmy << impossible << QDate();
        QTest::newRow("month 13") << "13/1/2026" << mdy << impossible << QDate();
        QTest::newRow("three-digit year") << "1/1/202" << mdy << bad << QDate();
        QTest::newRow("no year") << "14.03." << dmy << bad << QDate();
        // A time after the date, including ISO's T and Z or an AM/PM suffix, is ignored.
        QTest::newRow("with time") << "14.03.2026 10:22" << dmy << ok << QDate(2026, 3, 14);
        QTest::newRow("iso with time") << "2026-03-14T10:22:00Z" << ymd << ok
                                       << QDate(2026, 3, 14);
        QTest::newRow("time with pm") << "3/14/2026 9:05 PM" << mdy << ok << QDate(2026, 3, 14);
        QTest::newRow("time alone") << "10:22:33" << mdy << bad << QDate();
        // A month name decides which number is the day, whatever the order, so "Mar 14, 2026"
        // under day-month-year is still March 14. "März" shows that German names are read too.
        QTest::newRow("month name d m y") << "14 Mar 2026" << mdy << ok << QDate(2026, 3, 14);
        QTest::newRow("month name m d, y") << "Mar 14, 2026" << dmy << ok << QDate(2026, 3, 14);
        QTest::newRow("month name german") << "14. März 2026" << dmy << ok << QDate(2026, 3, 14);
        QTest::newRow("month name two-digit") << "14-Mar-26" << dmy << ok << QDate(2026, 3, 14);
        QTest::newRow("not a month") << "14 Foo 2026" << dmy << bad << QDate();
        // Eight digits in a row are read only under year-month-day.
        QTest::newRow("eight digits") << "20260314" << ymd << ok << QDate(2026, 3, 14);
        QTest::newRow("eight digits not ymd") << "20260314" << dmy << bad << QDate();
        QTest::newRow("surrounding blanks") << "  1/2/2026 " << mdy << ok << QDate(2026, 1, 2);
        // A text of blanks only is Empty, not NotADate.
        QTest::newRow("empty") << "  " << mdy << DateStatus::Empty << QDate();
        QTest::newRow("text") << "Kontostand" << dmy << bad << QDate();
        QTest::newRow("four numbers") << "1.2.3.2026" << dmy << bad << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(DateOrder, order);
        QFETCH(DateStatus, status);
        QFETCH(QDate, date);
        const DateRead read = readStatementDate(text, order);
        QCOMPARE(read.status, status);
        QCOMPARE(read.date, date);
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decimal");
        // Each row gives the decimal mark and the group mark; the cents are the expected value.
        QTest::addColumn<QString>("group");
        QTest::addColumn<AmountStatus>("status");
        QTest::addColumn<qint64>("cents");
        const auto ok = AmountStatus::Ok, bad = AmountStatus::NotANumber;
        QTest::newRow("german grouped") << "4.093,32" << "," << "." << ok << qint64(409332);
        QTest::newRow("us grouped") << "1,234.50" << "." << "," << ok << qint64(123450);
        // A trailing minus, parentheses, a Unicode minus and DR all make the amount negative,
        // while CR and a plus keep it positive.
        QTest::newRow("trailing minus") << "9,90-" << "," << "." << ok << qint64(-990);
        QTest::newRow("leading minus") << "-45,90" << "," << "." << ok << qint64(-4590);
        QTest::newRow("unicode minus") << "\u22123.50" << "." << "," << ok << qint64(-350);
        QTest::newRow("plus") << "+2.500,00" << "," << "." << ok << qint64(250000);
        QTest::newRow("parentheses") << "(12.50)" << "." << "," << ok << qint64(-1250);
        QTest::newRow("dollar") << "$1,234.56" << "." << "," << ok << qint64(123456);
        QTest::newRow("minus dollar") << "-$5.00" << "." << "," << ok << qint64(-500);
        QTest::newRow("dollar minus") << "$-5.00" << "." << "," << ok << qint64(-500);
        QTest::newRow("euro behind") << "12,50 \u20AC" << "," << "." << ok << qint64(1250);
        QTest::newRow("code in front") << "EUR -12,50" << "," << "." << ok << qint64(-1250);
        // A currency code or symbol before or after the number, and its sign on either side, is
        // ignored.
        QTest::newRow("code behind minus") << "12,50- EUR" << "," << "." << ok << qint64(-1250);
        QTest::newRow("card credit") << "12.50 CR" << "." << "," << ok << qint64(1250);
        QTest::newRow("card debit") << "12.50DR" << "." << "," << ok << qint64(-1250);
        // The text holds a no-break space while the group mark given is a plain blank, and it
        // still reads as 2150.00.
        QTest::newRow("blank groups") << "2\u00A0150,00" << "," << " " << ok << qint64(215000);
        QTest::newRow("apostrophe groups") << "1'234.50" << "." << "'" << ok << qint64(123450);
        QTest::newRow("no decimals") << "1200" << "." << "," << ok << qint64(120000);
        QTest::newRow("point only") << ".5" << "." << "," << ok << qint64(50);
        // With ',' as the group mark, "1,5" has a group of one digit after it and is rejected
        // rather than read as 15.
        QTest::newRow("point decimal read as group fails") << "1,5" << "." << "," << bad
                                                            << qint64(0);
        // "12,34,567" has a group of two digits, which does not fit a group mark.
        QTest::newRow("bad grouping") << "12,34,567" << "." << "," << bad << qint64(0);
        QTest::newRow("two decimal marks") << "1,2,3" << "," << "." << bad << qint64(0);
        QTest::newRow("two signs") << "-5-" << "." << "," << bad << qint64(0);
        QTest::newRow("letters") << "n/a" << "." << "," << bad << qint64(0);
        QTest::newRow("sign alone") << "-" << "." << "," << bad << qint64(0);
        QTest::newRow("code alone") << "EUR" << "." << "," << bad << qint64(0);
        QTest::newRow("empty") << " " << "." << "," << AmountStatus::Empty << qint64(0);
        // Twenty nines do not fit, so the status is OutOfRange rather than NotANumber.
        QTest::newRow("too large") << "99999999999999999999" << "." << "," << AmountStatus::OutOfRange
                                   << qint64(0);
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, decimal);
        QFETCH(QString, group);
        QFETCH(AmountStatus, status);
        QFETCH(qint64, cents);
        // Only the first character of each mark text is passed.
        const AmountRead read = readStatementAmount(text, {decimal.at(0), group.at(0)});
        QCOMPARE(read.status, status);
        // value.units holds a hundred units per cent, for example 4.093,32 gives 409332 cents,
        // that is 40933200 units. Units are checked only when reading succeeds.
        if (status == AmountStatus::Ok)
            QCOMPARE(read.value.units, cents * 100);
    }

    // The guesses from the data; a tie of the date order goes to dates
    // with points as day/month, else to the locale.
    void guesses_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<DateOrder>("order");
        QTest::addColumn<QString>("decimal");
        const auto dmy = DateOrder::DayMonthYear, mdy = DateOrder::MonthDayYear,
                   ymd = DateOrder::YearMonthDay;
        // Each row gives dates and amounts, the locale to guess under, and the expected date order
        // and decimal mark.
        QTest::newRow("us") << QStringList{"1/5/2026", "1/13/2026"}
                            << QStringList{"-89.40", "2,500.00"} << "en_US" << mdy << ".";
        // A day of 13 cannot be a month, so the file is read as day/month even under en_US.
        QTest::newRow("uk by a day past 12")
            << QStringList{"05/01/2026", "13/01/2026"} << QStringList{"-89.40", "1,200.00"}
            << "en_US" << dmy << ".";
        QTest::newRow("german")
            << QStringList{"02.03.26", "03.03.26"} << QStringList{"-84,00", "1.250,00"} << "en_US"
            << dmy << ",";
        // Dates of 12 or less in both places are ambiguous, so the locale decides: en_US gives
        // month/day and en_GB gives day/month.
        QTest::newRow("ambiguous under en_US")
            << QStringList{"3/4/2026", "5/6/2026"} << QStringList{"1.50", "2.25"} << "en_US" << mdy
            << ".";
        QTest::newRow("ambiguous under en_GB")
            << QStringList{"3/4/2026", "5/6/2026"} << QStringList{"1.50", "2.25"} << "en_GB" << dmy
            << ".";
        QTest::newRow("iso") << QStringList{"2026-02-01", "2026-02-03"}
                             << QStringList{"19.99", "1,234.56"} << "de_DE" << ymd << ".";
        // "1.234" and "5" fit either decimal mark, so de_DE's comma wins the tie.
        QTest::newRow("comma by a tie under de_DE")
            << QStringList{"1.2.2026", "2.2.2026"} << QStringList{"1.234", "5"} << "de_DE" << dmy
            << ",";
        // "1.234.567" has two points, which can only be group marks, so the decimal is a comma
        // even under en_US.
        QTest::newRow("groups tell the decimal")
            << QStringList{"1/2/2026"} << QStringList{"1.234.567"} << "en_US" << mdy << ",";
    }
    void guesses()
    {
        QFETCH(QStringList, dates);
        QFETCH(QStringList, amounts);
        QFETCH(QString, locale);
        QFETCH(DateOrder, order);
        QFETCH(QString, decimal);
        // The header names the columns and the rows carry file lines from 2, as makeImportTable
        // would number them.
        ImportTable t = makeImportTable({"Date", "Text", "Amount"}, {});
        for (int i = 0; i < dates.size(); ++i)
            t.rows.push_back({i + 2, {dates[i], "x", amounts[i]}});
        const ImportSettings s = guessSettings(t, {}, QLocale(locale));
        QCOMPARE(s.dateOrder, order);
        QCOMPARE(QString(s.number.decimal), decimal);
        // In every row the date is found in column 0 and the amount in column 2.
        QCOMPARE(s.columns.date, 0);
        QCOMPARE(s.columns.amount, 2);
    }

    void columns_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<int>>("map"); // date, debitCredit, amount, debit, credit,
                                             // description, party, invoice, pay method
        const int no = kNoColumn;
        // The map lists the columns in the order of the comment above. Where separate debit and
        // credit columns are found, amount is kNoColumn and debitCredit is 1.
        QTest::newRow("us bank") << "us-bank.csv" << QList<int>{0, 0, 2, no, no, 1, no, no, no};
        QTest::newRow("german bank")
            << "german-bank.csv" << QList<int>{0, 0, 7, no, no, 4, 3, no, no};
        QTest::newRow("latin-1 debit and credit")
            << "latin1-bank.csv" << QList<int>{0, 1, no, 2, 3, 1, no, no, no};
        QTest::newRow("no header") << "no-header.csv" << QList<int>{0, 0, 2, no, no, 1, no, no, no};
        QTest::newRow("card statement")
            << "card-statement.csv" << QList<int>{0, 1, no, 5, 6, 3, no, no, no};
        QTest::newRow("payment service")
            << "payment-service.csv" << QList<int>{0, 0, 7, no, no, 13, 3, no, no};
        QTest::newRow("headerless debit and credit")
            << "headerless-debit-credit.csv" << QList<int>{0, 1, no, 2, 3, 1, no, no, no};
        QTest::newRow("short row") << "short-row.csv" << QList<int>{0, 0, 5, no, no, 4, 2, no, no};
        QTest::newRow("payment holds")
            << "payment-holds.csv" << QList<int>{0, 0, 7, no, no, 12, 3, no, no};
    }
    void columns()
    {
        QFETCH(QString, file);
        QFETCH(QList<int>, map);
        // Nothing is set from outside, so the settings read here are the ones CsvImport guessed
        // from the bytes.
        const CsvImport import(fixture(file), {});
        const ColumnMap& c = import.settings().columns;
        // debitCredit is compared as an int so the whole map fits one QList.
        const QList<int> got{c.date,        int(c.debitCredit), c.amount,  c.debit,    c.credit,
                             c.description, c.party,            c.invoice, c.payMethod};
        QCOMPARE(got, map);
    }

    // Each statement end to end: what its rows become.
    void statements_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("skippedLines");
        QTest::addColumn<QStringList>("rows");
        // Amounts are written without a sign; the kind code and the category, Other or Wages,
        // carry the direction. The amount text follows the row's locale, so de_DE writes 1189,5
        // where en_US writes 89.4. The first row of the US file is skipped for having no amount.
        QTest::newRow("us bank") << "us-bank.csv" << "en_US" << 0
            << QStringList{
                   "skipped: no amount",
                   "0|1/5/2026|89.4|||Other||ACME UTILITIES BILL",
                   "1|1/9/2026|2500|||Wages, Salaries, Tips, etc.||PAYROLL DEPOSIT - EM",
                   "0|1/13/2026|45.99|||Other||OFFICE DEPOT #1234,",
                   "0|2/3/2026|1200|||Other||CHECK 1043",
                   "0|2/14/2026|32.1|||Other||CITY WATER \"AUTOPAY\"",
                   "0|3/4/2026|150|||Other||DR. SMITH DENTAL"};
        QTest::newRow("german bank") << "german-bank.csv" << "de_DE" << 4
            << QStringList{
                   "0|02.03.2026|84|||Other|Stadtwerke München|Strom März Kd-Nr. 47",
                   "1|03.03.2026|1250|||Wages, Salaries, Tips, etc.|Müller & Söhne GmbH|"
                   "Rechnung 2026-017",
                   "0|05.03.2026|1189,5|||Other|Hausverwaltung Weber|Miete März",
                   "0|12.03.2026|45,9|||Other|REWE Markt|Einkauf",
                   "0|12.03.2026|45,9|||Other|REWE Markt|Einkauf",
                   "0|20.03.2026|612|||Other|Finanzamt Köln|ESt-Vorauszahlung Q1",
                   "0|31.03.2026|4,95|||Other||Kontoführung"};
        QTest::newRow("latin-1") << "latin1-bank.csv" << "fr_FR" << 0
            << QStringList{"0|14/01/2026|4,5|||Other||CB CAFÉ DE LA GARE",
                           "0|15/01/2026|62,3|||Other||PRLV ÉLECTRICITÉ DE",
                           "1|20/01/2026|2150|||Wages, Salaries, Tips, etc.||VIR SALAIRE JANVIER",
                           "0|03/02/2026|18,75|||Other||CB PHARMACIE DU MARC"};
        QTest::newRow("no header") << "no-header.csv" << "en_US" << 0
            << QStringList{"0|1/15/2026|23.45|||Other||Hardware store",
                           "1|1/18/2026|450|||Wages, Salaries, Tips, etc.||Client payment INV-0",
                           "0|1/31/2026|2.5|||Other||Bank fee"};
        QTest::newRow("card statement") << "card-statement.csv" << "en_US" << 0
            << QStringList{"0|2/1/2026|19.99|||Other||AMAZON MKTPLACE PMTS",
                           "0|2/3/2026|42.18|||Other||SHELL OIL 57442",
                           "1|2/10/2026|500|||Wages, Salaries, Tips, etc.||AUTOPAY PAYMENT - TH",
                           "1|2/11/2026|19.99|||Wages, Salaries, Tips, etc.||AMAZON MKTPLACE PMTS",
                           "0|2/15/2026|1234.56|||Other||HOTEL ZUM LOWEN MUNC"};
        QTest::newRow("payment service") << "payment-service.csv" << "en_US" << 0
            << QStringList{"1|3/14/2026|120|||Wages, Salaries, Tips, etc.|Jane Doe|"
                           "Handmade bowl (blue",
                           "0|3/15/2026|14.99|||Other|Web Hosting Co|Hosting March",
                           "0|3/20/2026|100|||Other|Bank Account|"};
        // Debits and credits apart, without a header: both are read.
        QTest::newRow("headerless debit and credit") << "headerless-debit-credit.csv" << "en_GB" << 0
            << QStringList{"0|03/11/2025|12.4|||Other||CARD PAYMENT TO CORN",
                           "0|04/11/2025|58|||Other||DIRECT DEBIT CITY EN",
                           "1|05/11/2025|250|||Wages, Salaries, Tips, etc.||TRANSFER FROM J SMIT",
                           "0|10/11/2025|6.95|||Other||BANK CHARGES NOVEMBE",
                           "1|14/11/2025|19.99|||Wages, Salaries, Tips, etc.||REFUND ONLINE STORE",
                           "0|17/11/2025|650|||Other||STANDING ORDER RENT"};
        // The booking text of the pension is missing: its amount is read
        // from the end of the row. The kiosk's row lacks its currency, the
        // one of 24.11. its value date and its party, which no reading
        // can tell.
        QTest::newRow("short row") << "short-row.csv" << "de_DE" << 3
            << QStringList{"0|05.12.2025|64|||Other|Stadtwerke Beispiels|Abschlag Strom Dezem",
                           "0|01.12.2025|720|||Other|Hausverwaltung Linde|Miete Dezember",
                           "1|28.11.2025|1250|||Wages, Salaries, Tips, etc.|Rentenkasse|"
                           "RENTE 11.2025 NR 471",
                           "0|27.11.2025|7,45|||Other|Bäckerei Korn|Einkauf 26.11",
                           "0|25.11.2025|2,5|||Other|Kiosk am Markt|Zeitung",
                           "skipped: no amount",
                           "1|21.11.2025|2100|||Wages, Salaries, Tips, etc.|Lohnbüro Weber GmbH|"
                           "Gehalt November"};
        // A hold and its release around the payment, an authorization and
        // its void; the chargeback of the same amount, the payment pending
        // and the hold released after the statement are imported.
        QTest::newRow("payment holds") << "payment-holds.csv" << "en_US" << 0
            << QStringList{"1|4/1/2026|250|||Wages, Salaries, Tips, etc.|Client Studio|Logo design",
                           "left out: holds back money that line 5 releases: no payment",
                           "0|4/3/2026|13.5|||Other|Paper Supply Co|Envelopes",
                           "left out: releases the money held back in line 3: no payment",
                           "left out: holds back money that line 7 releases: no payment",
                           "left out: releases the money held back in line 6: no payment",
                           "1|4/12/2026|13.5|||Wages, Salaries, Tips, etc.|Paper Supply Co|Envelopes",
                           "0|4/20/2026|9.99|||Other|Web Hosting Co|Hosting April",
                           "0|4/29/2026|22|||Other|PayPal|Ink cartridges"};
    }
    void statements()
    {
        QFETCH(QString, file);
        QFETCH(QString, locale);
        QFETCH(int, skippedLines);
        QFETCH(QStringList, rows);
        // This guard sets the row's locale on top of the en_US one from init, and it ends with the
        // function.
        const test::LocaleGuard guard(locale);
        const CsvImport import(fixture(file), {});
        // skippedLines counts the lines above the table, not the rows skipped inside it.
        QCOMPARE(int(import.table().skipped.size()), skippedLines);
        QCOMPARE(describe(import.rows()), rows);
    }

    // Lines of the file, as the user finds them in an editor.
    void lineNumbers()
    {
        const CsvImport import(fixture(QStringLiteral("payment-service.csv")), {});
        QList<int> lines;
        for (const ImportRow& row : import.rows())
            lines << row.line;
        QCOMPARE(lines, (QList<int>{2, 4, 5}));
        const CsvImport german(fixture(QStringLiteral("german-bank.csv")), {});
        QCOMPARE(german.table().skipped.front().line, 1);
        QCOMPARE(german.table().skipped.back().line, 5);
        QCOMPARE(german.rows().front().line, 8);
    }
};

QUILLARY_CORE_TEST_MAIN(TestCsvImport)
#include "tst_csvimport.moc"
