// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A large statement read by libofx in parts, the later half by a process of
// its own: what the helper writes must be the same, byte for byte, as when
// libofx reads the whole file at once. The transaction aggregates the parts
// are cut at, and the files that are never cut.

#include "ofxreader/ofxreader.h"
#include "ofxreader/ofxtext.h"
#include "support/testenv.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

using namespace quillary;
using namespace quillary::ofxreader;

namespace {

// Copies the bytes with an explicit length, so embedded NUL bytes and bytes that are not valid
// UTF-8 survive the move into std::string.
std::string text(const QByteArray& b)
{
    return std::string(b.constData(), std::size_t(b.size()));
}

// The reverse of text(), also sized explicitly, so the output of readOfx can be compared and split
// byte for byte.
QByteArray bytes(const std::string& s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

// Reads a file from the ofx folder of the fixtures; a missing file stops the whole run through
// qFatal rather than failing a single row.
std::string fixture(const QString& name)
{
    QFile f(QStringLiteral(QUILLARY_FIXTURES "/ofx/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(name));
    return text(f.readAll());
}

// One STMTTRN; the same FITID may come again, in the same account or in
// another.
std::string sgmlTransaction(int n, const std::string& fitId)
{
    // Every third n (a multiple of 3) is positive, the others negative; for n = 4 this gives "-" +
    // "4" + "." + "14", that is "-4.14", and for n = 3 it gives "3.13".
    const std::string amount = (n % 3 ? "-" : "") + std::to_string(n % 997) + '.'
        + std::to_string(10 + n % 90);
    // Odd n are debits. The date is "20240", then 1 + n % 9, then "1", then n % 10, so n = 12
    // gives 20240412. Leaf elements have no end tags, and the entities test decoding in SGML text.
    return "<STMTTRN><TRNTYPE>" + std::string(n % 2 ? "DEBIT" : "CREDIT")
        + "<DTPOSTED>20240" + std::to_string(1 + n % 9) + "1" + std::to_string(n % 10)
        + "120000.000[-5:EST]<TRNAMT>" + amount + "<FITID>" + fitId + "<NAME>Shop &amp; Co "
        + std::to_string(n) + "<MEMO>card &lt;" + std::to_string(n) + "&gt; &#233;</STMTTRN>\n";
}

// The CDATA section holds "&" and "<n>", and the comment holds a STMTTRN start tag, so the scanner
// must read both as text. For n = 10 the date is 20240205 and the amount is "-10.5"; every amount
// is negative, and n = 0 gives "-0.5".
std::string xmlTransaction(int n, const std::string& fitId)
{
    return "<STMTTRN>\n  <TRNTYPE>POS</TRNTYPE>\n  <DTPOSTED>20240" + std::to_string(1 + n % 9)
        + "05</DTPOSTED>\n  <TRNAMT>-" + std::to_string(n % 500) + ".5</TRNAMT>\n  <FITID>"
        + fitId + "</FITID>\n  <NAME><![CDATA[TOM & JERRY'S <" + std::to_string(n)
        + ">]]></NAME>\n  <!-- <STMTTRN> in a comment -->\n  <MEMO>m" + std::to_string(n)
        + "</MEMO>\n</STMTTRN>\n";
}

// A checking account and a card, first transactions in each: ids of the
// checking account come again in the card's statement, and some twice in
// the checking account itself.
std::string statement(bool xml, int checking, int card)
{
    // Both builders share one signature, so the conditional yields a single function pointer that
    // the loops below call.
    auto transaction = xml ? xmlTransaction : sgmlTransaction;
    std::string out = xml ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" "
                            "OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n"
                          : "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\n"
                            "ENCODING:USASCII\nCHARSET:1252\nCOMPRESSION:NONE\n"
                            "OLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";
    // In XML every leaf gets an end tag, made by `end` for CODE and by `close` for the rest; in
    // SGML both are empty and leaves stay open.
    const std::string end = xml ? "</CODE>" : "";
    auto close = [xml](const char* tag) { return xml ? std::string("</") + tag + ">" : ""; };
    out += "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0" + end + "<SEVERITY>INFO"
        + close("SEVERITY") + "</STATUS><DTSERVER>20250105" + close("DTSERVER")
        + "<LANGUAGE>ENG" + close("LANGUAGE") + "<FI><ORG>B&amp;T" + close("ORG") + "<FID>9"
        + close("FID") + "</FI></SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1><STMTTRNRS><TRNUID>1"
        + close("TRNUID") + "<STATUS><CODE>0" + end + "<SEVERITY>INFO" + close("SEVERITY")
        + "</STATUS><STMTRS><CURDEF>USD" + close("CURDEF") + "<BANKACCTFROM><BANKID>111000025"
        + close("BANKID") + "<ACCTID>4400123" + close("ACCTID") + "<ACCTTYPE>CHECKING"
        + close("ACCTTYPE") + "</BANKACCTFROM><BANKTRANLIST><DTSTART>20240101"
        + close("DTSTART") + "<DTEND>20241231" + close("DTEND") + "\n";
    // The FITID is normally "C" + n, but each n with n % 40 == 39 reuses n - 1, so for example n =
    // 39 repeats "C38" inside the checking account.
    for (int n = 0; n < checking; ++n)
        out += transaction(n, "C" + std::to_string(n % 40 == 39 ? n - 1 : n));
    // The card statement carries a warning status with a message and its own currency, so the two
    // accounts differ in more than their transactions.
    out += "</BANKTRANLIST><LEDGERBAL><BALAMT>10" + close("BALAMT") + "<DTASOF>20241231"
        + close("DTASOF") + "</LEDGERBAL></STMTRS></STMTTRNRS></BANKMSGSRSV1>"
        + "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>2" + close("TRNUID")
        + "<STATUS><CODE>2000" + end + "<SEVERITY>WARN" + close("SEVERITY")
        + "<MESSAGE>late" + close("MESSAGE") + "</STATUS><CCSTMTRS><CURDEF>EUR"
        + close("CURDEF") + "<CCACCTFROM><ACCTID>5555" + close("ACCTID")
        + "</CCACCTFROM><BANKTRANLIST>\n";
    // Numbering continues at checking + n, so names and amounts differ from the checking
    // account's, while the FITIDs "C0" to "C<card-1>" repeat ids already used there.
    for (int n = 0; n < card; ++n)
        out += transaction(checking + n, "C" + std::to_string(n));
    out += "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\n";
    return out;
}

// An investment statement: a buy of a stock for each n, which the scanner
// does not count as a statement's transaction, and a transfer of cash.
std::string investments(int n)
{
    // A one-account SGML investment statement; its header and sign-on match the bank statement's
    // SGML form.
    std::string out = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\n"
                      "ENCODING:USASCII\nCHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\n"
                      "NEWFILEUID:NONE\n\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0"
                      "<SEVERITY>INFO</STATUS><DTSERVER>20250105<LANGUAGE>ENG</SONRS>"
                      "</SIGNONMSGSRSV1><INVSTMTMSGSRSV1><INVSTMTTRNRS><TRNUID>1<STATUS>"
                      "<CODE>0<SEVERITY>INFO</STATUS><INVSTMTRS><DTASOF>20241231<CURDEF>USD"
                      "<INVACCTFROM><BROKERID>broker.example<ACCTID>777</INVACCTFROM>"
                      "<INVTRANLIST><DTSTART>20240101<DTEND>20241231\n";
    // Each k adds one BUYSTOCK, and each k with k % 3 == 0 also adds an INVBANKTRAN. For n = 60
    // that is 60 buys plus 20 transfers (k = 0, 3, …, 57), the 80 aggregates the tests below
    // expect.
    for (int k = 0; k < n; ++k) {
        const std::string id = std::to_string(k);
        out += "<BUYSTOCK><INVBUY><INVTRAN><FITID>B" + id + "<DTTRADE>20240301<MEMO>buy " + id
            + "</INVTRAN><SECID><UNIQUEID>123456789<UNIQUEIDTYPE>CUSIP</SECID><UNITS>"
            + std::to_string(k + 1) + "<UNITPRICE>10.5<TOTAL>-" + std::to_string(10 * k + 10)
            + "<SUBACCTSEC>CASH<SUBACCTFUND>CASH</INVBUY><BUYTYPE>BUY</BUYSTOCK>\n";
        if (k % 3 == 0)
            out += "<INVBANKTRAN><STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240302<TRNAMT>"
                + std::to_string(k) + ".25<FITID>T" + id + "<NAME>transfer " + id
                + "</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>\n";
    }
    out += "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1><SECLISTMSGSRSV1>"
           "<SECLIST><STOCKINFO><SECINFO><SECID><UNIQUEID>123456789<UNIQUEIDTYPE>CUSIP</SECID>"
           "<SECNAME>Acme<TICKER>ACME</SECINFO></STOCKINFO></SECLIST></SECLISTMSGSRSV1></OFX>\n";
    return out;
}

} // namespace

class TestOfxParts : public QObject {
    Q_OBJECT

private slots:
    // QVERIFY here fails the whole test case if the temporary folder could not be made, since
    // every readOfx call writes into it.
    void initTestCase()
    {
        QVERIFY(work.isValid());
        quietLibofx();
        // As the helper does: libofx's dates in UTC.
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }

    // Where the transaction aggregates are, and the texts that are not to
    // be cut because libofx might not read them as the scanner does.
    void aggregates_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("separable");
        QTest::addColumn<QStringList>("aggregates"); // the text of each
        // The second aggregate ends with "</STMTTRN >", space included, while the newline and
        // leading blank between the two belong to neither range.
        QTest::newRow("SGML")
            << QByteArray("<OFX><BANKTRANLIST><DTEND>1\n<STMTTRN><FITID>1</STMTTRN>\n"
                          " <STMTTRN><FITID>2<NAME>a</NAME></STMTTRN ></BANKTRANLIST></OFX>")
            << true
            << QStringList{"<STMTTRN><FITID>1</STMTTRN>",
                           "<STMTTRN><FITID>2<NAME>a</NAME></STMTTRN >"};
        // The CDATA section and the comment hide a "</STMTTRN>" inside the aggregate, and a
        // commented "<STMTTRN>" after it starts nothing, so only one aggregate is found.
        QTest::newRow("tags in CDATA and comments are text")
            << QByteArray("<OFX><STMTTRN><NAME><![CDATA[</STMTTRN><STATUS>]]></NAME><!-- "
                          "</STMTTRN> --></STMTTRN><!-- <STMTTRN> --></OFX>")
            << true
            << QStringList{"<STMTTRN><NAME><![CDATA[</STMTTRN><STATUS>]]></NAME><!-- "
                           "</STMTTRN> --></STMTTRN>"};
        // BUYSTOCK and INVBANKTRAN are the aggregates here. The STMTTRN inside INVBANKTRAN is not
        // counted on its own, and the INVBANKTRAN range runs on to take in SUBACCTFUND.
        QTest::newRow("investments, a bank transaction inside")
            << QByteArray("<OFX><INVTRANLIST><BUYSTOCK><INVBUY><SECID>1</SECID></INVBUY>"
                          "</BUYSTOCK><INVBANKTRAN><STMTTRN><FITID>3</STMTTRN><SUBACCTFUND>"
                          "CASH</INVBANKTRAN></INVTRANLIST></OFX>")
            << true
            << QStringList{"<BUYSTOCK><INVBUY><SECID>1</SECID></INVBUY></BUYSTOCK>",
                           "<INVBANKTRAN><STMTTRN><FITID>3</STMTTRN><SUBACCTFUND>CASH"
                           "</INVBANKTRAN>"};
        // A file with nothing to cut is still separable, with an empty list of aggregates.
        QTest::newRow("no transactions") << QByteArray("<OFX><STMTRS></STMTRS></OFX>") << true
                                         << QStringList{};
        QTest::newRow("after the end is not read")
            << QByteArray("<OFX></OFX><STMTTRN><FITID>1") << true << QStringList{};
        // Each of these is expected to be not separable and to report no aggregates at all, even
        // where some of its STMTTRNs are well formed.
        const char* const whole[][2] = {
            {"an end tag left out", "<OFX><STMTTRN><FITID>1<STMTTRN><FITID>2</STMTTRN></OFX>"},
            {"the last end tag left out", "<OFX><STMTTRN><FITID>1</BANKTRANLIST></OFX>"},
            {"an end tag without a start", "<OFX><FITID>1</STMTTRN></OFX>"},
            {"small letters", "<OFX><stmttrn><FITID>1</stmttrn></OFX>"},
            {"small letters at the end", "<OFX><STMTTRN><FITID>1</Stmttrn></OFX>"},
            {"an empty element", "<OFX><STMTTRN/></OFX>"},
            {"a start tag cut off", "<OFX><STMTTRN<FITID>1</STMTTRN></OFX>"},
            {"an end tag cut off", "<OFX><STMTTRN><FITID>1</STMTTRN</OFX>"},
            {"a status inside", "<OFX><STMTTRN><STATUS><CODE>0</STATUS></STMTTRN></OFX>"},
            {"an account inside", "<OFX><STMTTRN><BANKACCTFROM>1</BANKACCTFROM></STMTTRN></OFX>"},
            {"a statement's end inside", "<OFX><STMTTRN><FITID>1</STMTRS></STMTTRN></OFX>"},
            {"one investment inside another", "<OFX><BUYSTOCK><SELLSTOCK></SELLSTOCK></BUYSTOCK>"},
            {"open at the end of the text", "<OFX><STMTTRN><FITID>1"},
        };
        for (const auto& [name, file] : whole)
            QTest::newRow(name) << QByteArray(file) << false << QStringList{};
    }
    // Ranges are half-open byte offsets into the scanned text, so substr(begin, end - begin) gives
    // each aggregate's text exactly.
    void aggregates()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, separable);
        QFETCH(QStringList, aggregates);
        const std::string t = text(file);
        const RawStatement raw = scanRaw(t);
        QCOMPARE(raw.separable, separable);
        QStringList found;
        for (const TextRange& r : raw.aggregates)
            found << QString::fromStdString(t.substr(r.begin, r.end - r.begin));
        QCOMPARE(found, aggregates);
    }

    // Everything but the aggregates outside the range stays, and so do the
    // blanks that are not between two aggregates of which one is cut.
    void cutting()
    {
        // Four aggregates: "\n" lies between the first and second, " x " between the second and
        // third, and "\n\t" between the third and fourth.
        const std::string t = "<OFX>\n<L><STMTTRN>1</STMTTRN>\n<STMTTRN>2</STMTTRN> x "
                              "<STMTTRN>3</STMTTRN>\n\t<STMTTRN>4</STMTTRN>\n</L></OFX>";
        const RawStatement raw = scanRaw(t);
        QCOMPARE(raw.aggregates.size(), std::size_t(4));
        // Each pair is a half-open range of aggregate indexes to keep. {0, 1} keeps the first only
        // and drops the "\n" after it, but keeps " x " because it is not blank. {0, 4} gives back
        // the text unchanged, and {4, 4} keeps no aggregate.
        const std::pair<std::size_t, std::size_t> ranges[] = {{0, 1}, {1, 3}, {3, 4}, {0, 4},
                                                               {4, 4}};
        const char* const expected[] = {
            "<OFX>\n<L><STMTTRN>1</STMTTRN> x \n</L></OFX>",
            "<OFX>\n<L><STMTTRN>2</STMTTRN> x <STMTTRN>3</STMTTRN>\n</L></OFX>",
            "<OFX>\n<L> x <STMTTRN>4</STMTTRN>\n</L></OFX>",
            "<OFX>\n<L><STMTTRN>1</STMTTRN>\n<STMTTRN>2</STMTTRN> x <STMTTRN>3</STMTTRN>\n\t"
            "<STMTTRN>4</STMTTRN>\n</L></OFX>",
            "<OFX>\n<L> x \n</L></OFX>",
        };
        for (std::size_t k = 0; k < std::size(ranges); ++k)
            QCOMPARE(withAggregates(t, raw.aggregates, ranges[k].first, ranges[k].second),
                     std::string(expected[k]));
    }

    // The output of each file read in parts, in this process and with a
    // worker, is the output of the file read whole.
    void sameAsWhole_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("chunks");
        // Zero leaves the field at the default that ReaderLimits is constructed with.
        QTest::addColumn<int>("maxTransactions"); // 0: as the helper has it
        QTest::addColumn<int>("maxOutput");       // 0: as the helper has it
        // When empty, the row only requires an end line somewhere in the output, as the fixture
        // rows do.
        QTest::addColumn<QByteArray>("end");      // the last line when whole, if known
        const QDir fixtures(QStringLiteral(QUILLARY_FIXTURES "/ofx"));
        // Every .ofx and .qfx fixture is read in parts of 1, 2 and 7, with no known last line.
        for (const QString& name : fixtures.entryList({"*.ofx", "*.qfx"}, QDir::Files))
            QTest::newRow(qPrintable(name)) << bytes(fixture(name)) << QList<int>{1, 2, 7} << 0 << 0
                                            << QByteArray();
        // 2100 + 900 = 3000 transactions across two accounts, with FITIDs repeated in both.
        QTest::newRow("SGML, two accounts, ids again")
            << bytes(statement(false, 2100, 900)) << QList<int>{250, 1000, 1500} << 0 << 0 << QByteArray("end\t2\t3000");
        QTest::newRow("XML, CDATA and comments")
            << bytes(statement(true, 1200, 700)) << QList<int>{333, 1000} << 0 << 0 << QByteArray("end\t2\t1900");
        QTest::newRow("small SGML, small parts")
            << bytes(statement(false, 41, 12)) << QList<int>{1, 7, 40} << 0 << 0 << QByteArray("end\t2\t53");
        QTest::newRow("investments") << bytes(investments(60)) << QList<int>{7, 30} << 0 << 0 << QByteArray("end\t1\t80");
        // libofx gives more transactions than the scanner counts (the
        // investments), and the limit stops them in a later part.
        QTest::newRow("investments past the limit")
            << bytes(investments(60)) << QList<int>{7, 30} << 50 << 0 << QByteArray("end\t1\t50");
        // 70 transactions are written, but with an output limit of 4000 the expected last line
        // reports 45.
        QTest::newRow("the output full")
            << bytes(statement(false, 40, 30)) << QList<int>{7} << 0 << 4000 << QByteArray("end\t2\t45");
    }
    void sameAsWhole()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, chunks);
        QFETCH(int, maxTransactions);
        QFETCH(int, maxOutput);
        QFETCH(QByteArray, end);
        ReaderLimits limits;
        if (maxTransactions > 0)
            limits.maxTransactions = std::size_t(maxTransactions);
        if (maxOutput > 0)
            limits.maxOutput = std::size_t(maxOutput);
        // A chunk size of 0 is used for the reference read of the whole file, whose output every
        // read in parts must equal.
        limits.chunkSize = 0;
        const std::string dir = work.path().toStdString();
        const std::string whole = readOfx(text(file), dir, limits);
        QVERIFY2(whole.find("\nend\t") != std::string::npos, whole.c_str());
        // Matching "\n" + end + "\n" at the end requires the whole last line, so a prefix such as
        // "end\t2\t300" cannot pass for "end\t2\t3000".
        if (!end.isEmpty())
            QVERIFY2(bytes(whole).endsWith("\n" + end + "\n"), whole.c_str());
        // Every chunk size is tried with one and with two workers. limits is reused, so each pass
        // overwrites chunkSize and workers while keeping the other limits.
        for (int chunk : chunks) {
            for (unsigned workers : {1u, 2u}) {
                limits.chunkSize = std::size_t(chunk);
                limits.workers = workers;
                const std::string parts = readOfx(text(file), dir, limits);
                if (parts != whole) {
                    // On a mismatch, k stops at the first line that differs. value(k) gives an
                    // empty array past the end, so a missing or extra line still prints. The
                    // message shows the line from the parts first and the line from the whole
                    // second, with k + 1 as a line number counted from 1.
                    const QByteArrayList a = bytes(whole).split('\n'), b = bytes(parts).split('\n');
                    qsizetype k = 0;
                    while (k < a.size() && k < b.size() && a[k] == b[k])
                        ++k;
                    QFAIL(qPrintable(QStringLiteral("parts of %1, %2 processes: line %3 is\n%4\n"
                                                    "and not\n%5")
                                         .arg(chunk)
                                         .arg(workers)
                                         .arg(k + 1)
                                         .arg(QString::fromUtf8(b.value(k)),
                                              QString::fromUtf8(a.value(k)))));
                }
            }
        }
        // Nothing is left behind in the working folder.
        QCOMPARE(QDir(work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    // The statements above are cut where the test means them to be.
    void generatedFilesAreCut()
    {
        for (const std::string& file :
             {statement(false, 2100, 900), statement(true, 1200, 700), investments(60)}) {
            // The prepared text is scanned rather than the raw file, and each generated statement
            // must be separable with at least 60 aggregates, so the chunk sizes used in
            // sameAsWhole really split them.
            const RawStatement raw = scanRaw(prepareText(file).text);
            QVERIFY(raw.separable);
            QVERIFY(raw.aggregates.size() >= 60);
        }
        // Each of the 3000 STMTTRNs is its own aggregate; repeated FITIDs do not merge them.
        QCOMPARE(scanRaw(prepareText(statement(false, 2100, 900)).text).aggregates.size(),
                 std::size_t(3000));
        // 60 BUYSTOCK plus 20 INVBANKTRAN aggregates.
        QCOMPARE(scanRaw(prepareText(investments(60)).text).aggregates.size(), std::size_t(80));
    }

private:
    // Shared by every test as readOfx's working folder; sameAsWhole requires it to be empty at the
    // end of each row.
    QTemporaryDir work;
};

QUILLARY_CORE_TEST_MAIN(TestOfxParts)
#include "tst_ofxparts.moc"
