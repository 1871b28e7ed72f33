// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the OFX helper reads of a file itself, beside libofx: the dates
// posted and the amounts as written, the character sets and the header
// libofx is given, the tags of SGML and XML statements, and the lines of
// its output.

#include "ofxreader/ofxoutput.h"
#include "ofxreader/ofxtext.h"
#include "ofxreader/ofxvalues.h"
#include "support/testenv.h"

using namespace quillary;
using namespace quillary::ofxreader;

namespace {

// Sized explicitly, so NUL bytes and bytes that are not valid UTF-8 pass through unchanged.
QByteArray bytes(const std::string& s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

// The reverse of bytes(), also by explicit length.
std::string text(const QByteArray& b)
{
    return std::string(b.constData(), std::size_t(b.size()));
}

// A raw transaction as one line, for comparing.
QString describe(const RawTransaction& t)
{
    // Joins the seven fields with '|' in the order fitId, date, amount, name, payee, memo, check
    // number. An empty field shows as two bars side by side, as in "C||||Water Dept|bill|".
    return QString::fromStdString(t.fitId + '|' + t.datePosted + '|' + t.amount + '|' + t.name
                                  + '|' + t.payee + '|' + t.memo + '|' + t.checkNumber);
}

} // namespace

class TestOfxText : public QObject {
    Q_OBJECT

private slots:
    // The day is the one written, whatever time and zone follow it.
    void dates_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("iso"); // empty: no date
        QTest::newRow("date only") << QByteArray("20240305") << QByteArray("2024-03-05");
        // 22:30 at UTC-5 is 03:30 on 6 March in UTC, yet the expected day stays the written 5
        // March.
        QTest::newRow("late evening west of UTC")
            << QByteArray("20240305223000.000[-5:EST]") << QByteArray("2024-03-05");
        // 01:30 at UTC+10 is 15:30 on 31 January in UTC, yet 1 February is expected.
        QTest::newRow("early morning east of UTC")
            << QByteArray("20240201013000[+10:AEST]") << QByteArray("2024-02-01");
        QTest::newRow("half-hour zone") << QByteArray("20241231235959[+5.5:IST]")
                                        << QByteArray("2024-12-31");
        QTest::newRow("time without zone") << QByteArray("20240305120000")
                                           << QByteArray("2024-03-05");
        // Only the first eight digits decide the date, so a trailing hour alone is accepted.
        QTest::newRow("hours only") << QByteArray("2024030523") << QByteArray("2024-03-05");
        QTest::newRow("leap day") << QByteArray("20240229") << QByteArray("2024-02-29");
        QTest::newRow("leap day of 2000") << QByteArray("20000229") << QByteArray("2000-02-29");
        // 1900 is a century year not divisible by 400, so it has no 29 February, while 2000,
        // divisible by 400, does.
        QTest::newRow("no leap day in 1900") << QByteArray("19000229") << QByteArray();
        QTest::newRow("no leap day in 2023") << QByteArray("20230229") << QByteArray();
        QTest::newRow("April 31") << QByteArray("20240431") << QByteArray();
        QTest::newRow("month 13") << QByteArray("20241301") << QByteArray();
        QTest::newRow("day 0") << QByteArray("20240100") << QByteArray();
        QTest::newRow("year 0") << QByteArray("00000101") << QByteArray();
        // Fewer than eight characters, or any non-digit among the first eight (dashes, letters),
        // gives no date.
        QTest::newRow("seven digits") << QByteArray("2024030") << QByteArray();
        QTest::newRow("with dashes") << QByteArray("2024-03-05") << QByteArray();
        QTest::newRow("letters") << QByteArray("ABCD0305") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void dates()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, iso);
        // has_value() must agree with the emptiness of the expected text; the day is compared only
        // when one is read.
        const std::optional<std::string> read = isoDate(text(written));
        QCOMPARE(read.has_value(), !iso.isEmpty());
        if (read)
            QCOMPARE(bytes(*read), iso);
    }

    // Exact decimal text, whichever decimal mark the bank uses.
    void amounts_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("decimal"); // empty: not a number
        QTest::newRow("plain") << QByteArray("-45.20") << QByteArray("-45.20");
        // A plus sign is dropped, while a minus sign is kept, even on zero as in "-0.00".
        QTest::newRow("plus sign") << QByteArray("+4.17") << QByteArray("4.17");
        QTest::newRow("no decimals") << QByteArray("-13") << QByteArray("-13");
        QTest::newRow("one decimal") << QByteArray("-42.4") << QByteArray("-42.4");
        // A comma that is the only mark is read as the decimal mark.
        QTest::newRow("decimal comma") << QByteArray("-1234,56") << QByteArray("-1234.56");
        QTest::newRow("decimal comma, one decimal") << QByteArray("2500,5") << QByteArray("2500.5");
        // Missing digits before the mark get a "0" added, and a mark with nothing after it is
        // dropped. Leading zeros go too, but trailing decimals are kept as written: "0012.30"
        // becomes "12.30".
        QTest::newRow("leading point") << QByteArray(".5") << QByteArray("0.5");
        QTest::newRow("trailing point") << QByteArray("5.") << QByteArray("5");
        QTest::newRow("leading zeros") << QByteArray("0012.30") << QByteArray("12.30");
        QTest::newRow("zero") << QByteArray("-0.00") << QByteArray("-0.00");
        // With both marks present the last one is the decimal mark, and the others must separate
        // groups of exactly three digits. "1,234,567" has commas in groups of three only, so it
        // has no decimals.
        QTest::newRow("groups of commas") << QByteArray("1,234.56") << QByteArray("1234.56");
        QTest::newRow("groups of points") << QByteArray("1.234.567,89")
                                          << QByteArray("1234567.89");
        QTest::newRow("groups without decimals") << QByteArray("1,234,567")
                                                 << QByteArray("1234567");
        QTest::newRow("many decimals") << QByteArray("0.123456") << QByteArray("0.123456");
        // A group of two digits, a group of four, or a group mark before any digit is not a
        // number.
        QTest::newRow("bad groups") << QByteArray("12,34,56") << QByteArray();
        QTest::newRow("group too long") << QByteArray("1,2345.6") << QByteArray();
        QTest::newRow("group first") << QByteArray(",123.45") << QByteArray();
        QTest::newRow("two points") << QByteArray("1.2.3") << QByteArray();
        QTest::newRow("mark after decimals") << QByteArray("1.234,56.7") << QByteArray();
        QTest::newRow("blank inside") << QByteArray("1 234,56") << QByteArray();
        QTest::newRow("sign apart") << QByteArray("- 5") << QByteArray();
        QTest::newRow("two signs") << QByteArray("--5") << QByteArray();
        QTest::newRow("sign only") << QByteArray("-") << QByteArray();
        QTest::newRow("point only") << QByteArray(".") << QByteArray();
        QTest::newRow("exponent") << QByteArray("1e5") << QByteArray();
        QTest::newRow("letters") << QByteArray("abc") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // Thirty digits are accepted and thirty-one refused, so the length of the digits is
        // bounded.
        QTest::newRow("thirty digits") << QByteArray(30, '9') << QByteArray(30, '9');
        QTest::newRow("thirty-one digits") << QByteArray(31, '9') << QByteArray();
    }
    void amounts()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, decimal);
        const std::optional<std::string> read = decimalAmount(text(written));
        QCOMPARE(read.has_value(), !decimal.isEmpty());
        if (read)
            QCOMPARE(bytes(*read), decimal);
    }

    // Each undefined byte turns into one U+FFFD.
    void characterSets()
    {
        // Code page 1252's own characters, Latin-1's, and the five bytes
        // code page 1252 leaves undefined.
        QCOMPARE(QString::fromStdString(windows1252ToUtf8("\x80 \x92 \xe9\xfc \x81\x8d\x8f\x90\x9d")),
                 QStringLiteral("\u20ac \u2019 \u00e9\u00fc \ufffd\ufffd\ufffd\ufffd\ufffd"));
        // Two-, three- and four-byte sequences.
        QVERIFY(isValidUtf8("Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"));
        // The invalid cases, in order: a lead byte cut off, Latin-1 é bytes, an overlong NUL, a
        // UTF-16 surrogate, a code point above U+10FFFF, a three-byte sequence cut short, and
        // 0xFF, which is never valid in UTF-8.
        for (const char* invalid : {"\xc3", "\xe9t\xe9", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                    "\xe2\x82", "\xff"})
            QVERIFY2(!isValidUtf8(invalid), invalid);
        // Each bad byte becomes its own U+FFFD, so the cut-off two-byte sequence "\xe2\x82" yields
        // two of them, while valid text comes back unchanged.
        QCOMPARE(QString::fromStdString(cleanUtf8("a\xe9z\xe2\x82")),
                 QStringLiteral("a\ufffdz\ufffd\ufffd"));
        QCOMPARE(cleanUtf8("Caf\xc3\xa9"), std::string("Caf\xc3\xa9"));
        // Never in the middle of a character.
        QCOMPARE(cutUtf8("a\xc3\xa9", 2), std::string("a"));
        QCOMPARE(cutUtf8("a\xc3\xa9", 3), std::string("a\xc3\xa9"));
        QCOMPARE(cutUtf8("\xe2\x82\xac\xe2\x82\xac", 5), std::string("\xe2\x82\xac"));
    }

    // The text libofx is given: UTF-8 with a header that says so.
    void prepared_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<bool>("xml");
        QTest::addColumn<QByteArray>("body"); // what follows the header libofx is given
        const QByteArray header = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nENCODING:USASCII\n"
                                  "CHARSET:1252\n\n";
        // Plain ASCII is valid UTF-8, so the charset counts as UTF-8 while the declared name stays
        // "1252".
        QTest::newRow("ASCII") << header + "<OFX><A>x</OFX>" << true << QByteArray("1252") << false
                               << QByteArray("<OFX><A>x</OFX>");
        // Bytes that are not UTF-8 are converted from code page 1252: 0xE9 becomes C3 A9 and 0x80
        // becomes E2 82 AC.
        QTest::newRow("code page 1252") << header + "<OFX><A>\xe9\x80</OFX>" << false
                                        << QByteArray("1252") << false
                                        << QByteArray("<OFX><A>\xc3\xa9\xe2\x82\xac</OFX>");
        // Text that is already valid UTF-8 is left as is, whatever CHARSET says.
        QTest::newRow("UTF-8 under CHARSET:1252")
            << header + "<OFX><A>\xc3\xa9</OFX>" << true << QByteArray("1252") << false
            << QByteArray("<OFX><A>\xc3\xa9</OFX>");
        // The byte order mark and the CRLF header are dropped, while the body keeps its CRLF.
        QTest::newRow("byte order mark")
            << QByteArray("\xef\xbb\xbfOFXHEADER:100\r\nENCODING:UTF-8\r\nCHARSET:NONE\r\n\r\n<OFX>\r\n")
            << true << QByteArray("UTF-8") << false << QByteArray("<OFX>\r\n");
        // Header fields run together with no line breaks are still recognised, and the text from
        // <OFX> on is kept.
        QTest::newRow("header without line breaks")
            << QByteArray("OFXHEADER:100DATA:OFXSGMLENCODING:USASCIICHARSET:1252COMPRESSION:"
                          "NONE<OFX><A>x</OFX>")
            << true << QByteArray("1252") << false << QByteArray("<OFX><A>x</OFX>");
        QTest::newRow("blank line first") << "\n" + header + "<OFX>" << true << QByteArray("1252")
                                          << false << QByteArray("<OFX>");
        // Without an OFXHEADER line the declared charset is still read, and 0xFC from ISO-8859-1
        // becomes C3 BC.
        QTest::newRow("ISO-8859-1") << QByteArray("ENCODING:USASCII\nCHARSET:ISO-8859-1\n<ofx>\xfc")
                                    << false << QByteArray("ISO-8859-1") << false
                                    << QByteArray("<ofx>\xc3\xbc");
        // For XML the declared name comes from the encoding attribute, here in single quotes. The
        // prolog is kept and only the bytes are converted, so no header is added.
        QTest::newRow("xml")
            << QByteArray("<?xml version=\"1.0\" encoding='windows-1252'?>\n<?OFX VERSION=\"200\"?>"
                          "\n<OFX><A>\xe9</A></OFX>")
            << false << QByteArray("windows-1252") << true
            << QByteArray("<?xml version=\"1.0\" encoding='windows-1252'?>\n<?OFX VERSION=\"200\"?>"
                          "\n<OFX><A>\xc3\xa9</A></OFX>");
    }
    void prepared()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, utf8);
        QFETCH(QByteArray, declared);
        QFETCH(bool, xml);
        QFETCH(QByteArray, body);
        // Every row must prepare without a problem, find OFX, and produce valid UTF-8.
        const PreparedText p = prepareText(text(file));
        QCOMPARE(bytes(p.problem), QByteArray());
        QVERIFY(p.hasOfx);
        QCOMPARE(p.charset == Charset::Utf8, utf8);
        QCOMPARE(bytes(p.declared), declared);
        QCOMPARE(p.xml, xml);
        const QByteArray made = bytes(p.text);
        QVERIFY(isValidUtf8(p.text));
        if (xml) {
            QCOMPARE(made, body);
        } else {
            // A header of the helper's own, which says UTF-8, then the file
            // from <OFX> on.
            QVERIFY2(made.startsWith("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\n"
                                     "ENCODING:UTF-8\nCHARSET:NONE\n"),
                     made.constData());
            QVERIFY2(made.endsWith("\n\n" + body), made.constData());
        }
    }

    void unreadable()
    {
        PreparedText p = prepareText("\xff\xfe<\0O\0F\0X\0>\0");
        // A UTF-16 byte order mark is refused with this message rather than converted.
        QCOMPARE(bytes(p.problem), QByteArray("The file is written in UTF-16, which OFX and QFX "
                                              "files are not."));
        p = prepareText("Date,Amount\n2024-01-02,5.00\n");
        // Text with no OFX tag at all is not taken for OFX.
        QVERIFY(!p.hasOfx);
        // libofx looks for the two spellings only.
        QVERIFY(!prepareText("<Ofx>").hasOfx);
        QVERIFY(prepareText("<ofx>").hasOfx);
        // Empty input has no OFX either.
        QVERIFY(!prepareText("").hasOfx);
    }

    // The file's transactions as written, SGML and XML alike.
    void scanning_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("transactions");
        QTest::addColumn<QString>("fi");
        // The amount is kept as written, "-1,50", with only the blanks around it removed, and the
        // "\r\n" after the memo goes too. "&amp;" in ORG is decoded, and the FI is given as
        // ORG/FID.
        QTest::newRow("SGML without end tags")
            << QByteArray("<OFX><SONRS><FI><ORG>Bank &amp; Co<FID>12</FI></SONRS><STMTTRN>"
                          "<TRNTYPE>DEBIT<DTPOSTED>20240305223000[-5:EST]<TRNAMT> -1,50 "
                          "<FITID>A1<CHECKNUM>7<NAME>Shop<MEMO>m\r\n</STMTTRN></OFX>")
            << QStringList{"A1|20240305223000[-5:EST]|-1,50|Shop||m|7"} << "Bank & Co/12";
        // The FITID inside the comment is ignored, and the blanks in the CDATA amount are trimmed
        // to "3.00". Named and numeric entities are decoded, while "&bogus;", "&#0;" and a lone
        // "&" stay as written.
        QTest::newRow("XML with CDATA and a comment")
            << QByteArray("<OFX><STMTTRN><FITID>B2</FITID><!-- <FITID>no</FITID> --><TRNAMT>"
                          "<![CDATA[ 3.00 ]]></TRNAMT><NAME><![CDATA[A & B <C>]]></NAME>"
                          "<MEMO>x &lt;y&gt; &#233; &#x20AC; &bogus; &#0; &</MEMO></STMTTRN>"
                          "</OFX>")
            << QStringList{QStringLiteral("B2||3.00|A & B <C>||x <y> \u00e9 \u20ac &bogus; &#0; &|")}
            << "/";
        // A NAME inside PAYEE fills the payee field, not the name field, and ADDR1 is not kept.
        QTest::newRow("a payee's name")
            << QByteArray("<OFX><STMTTRN><FITID>C<PAYEE><NAME>Water Dept<ADDR1>1 Main St"
                          "</PAYEE><MEMO>bill</STMTTRN></OFX>")
            << QStringList{"C||||Water Dept|bill|"} << "/";
        // An open transaction is closed by the next STMTTRN or by the end of BANKTRANLIST or
        // STMTRS, and a FITID outside any STMTTRN belongs to no transaction.
        QTest::newRow("end tags left out")
            << QByteArray("<OFX><BANKTRANLIST><STMTTRN><FITID>1<STMTTRN><FITID>2</BANKTRANLIST>"
                          "<STMTRS><STMTTRN><FITID>3</STMTRS><FITID>4</OFX>")
            << QStringList{"1||||||", "2||||||", "3||||||"} << "/";
        QTest::newRow("after the end")
            << QByteArray("<OFX><STMTTRN><FITID>1</STMTTRN></OFX><STMTTRN><FITID>2</STMTTRN>")
            << QStringList{"1||||||"} << "/";
        // ORG and FID count only inside an FI within SONRS, so both of these leave the FI empty.
        QTest::newRow("the FI of a statement is not the sign-on's")
            << QByteArray("<OFX><FI><ORG>Elsewhere</FI><SONRS><ORG>Not in FI</SONRS></OFX>")
            << QStringList{} << "/";
        // A lone "<", and one before another tag, stay in the name as text. A CDATA section still
        // open at the end of the text keeps its content, and the transaction is reported though
        // nothing is closed.
        QTest::newRow("a lone angle bracket, a cut-off tag")
            << QByteArray("<OFX><STMTTRN><NAME>a < b <3 <<FITID>x<MEMO>open <![CDATA[cut")
            << QStringList{"x|||a < b <3 <||open cut|"} << "/";
        // Tags in small letters are read, attributes are ignored, and an empty element gives an
        // empty field.
        QTest::newRow("lower case, attributes, empty elements")
            << QByteArray("<ofx><stmttrn a=\"1\"><fitid>lc</fitid><name/><memo>m</memo></stmttrn>")
            << QStringList{"lc|||||m|"} << "/";
        // When a field comes twice in one transaction, the later value replaces the earlier.
        QTest::newRow("last value wins") << QByteArray("<STMTTRN><FITID>1<FITID>2</STMTTRN>")
                                         << QStringList{"2||||||"} << "/";
    }
    void scanning()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, transactions);
        QFETCH(QString, fi);
        // Every transaction is compared, in order, through describe(); the FI is compared as
        // ORG/FID.
        const RawStatement raw = scanRaw(text(file));
        QStringList read;
        for (const RawTransaction& t : raw.transactions)
            read << describe(t);
        QCOMPARE(read, transactions);
        QCOMPARE(QString::fromStdString(raw.fiOrg + '/' + raw.fiId), fi);
    }

    void libofxBlanks()
    {
        // Tabs, CR, LF and vertical tabs are removed everywhere, including between letters.
        QCOMPARE(libofxStrip(" \t a\tb\r\nc \x0b"), std::string("abc"));
        // Spaces go only at the ends; the two between letters stay.
        QCOMPARE(libofxStrip(" a  b "), std::string("a  b"));
        QCOMPARE(libofxStrip(" \r\n"), std::string());
    }

    void outputLines()
    {
        // A backslash is doubled, and tab, newline and CR become \t, \n and \r, so no field can
        // break the tab-separated line format.
        QCOMPARE(escapeField("a\\b\tc\nd\re"), std::string("a\\\\b\\tc\\nd\\re"));
        // With 30 passed to the constructor, the first record's 18 bytes leave it not full. An
        // empty last field still writes its tab. The second record's 19 bytes bring the total to
        // 37, and full() then reports true.
        Output out(30);
        out.record({"transaction", "x\ty", ""});
        QCOMPARE(out.text(), std::string("transaction\tx\\ty\t\n"));
        QVERIFY(!out.full());
        out.record({"warning", "0123456789"});
        QVERIFY(out.full());
    }
};

QUILLARY_CORE_TEST_MAIN(TestOfxText)
#include "tst_ofxtext.moc"
