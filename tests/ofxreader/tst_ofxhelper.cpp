// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The quillary-ofx helper run as the program runs it, on every fixture of
// tests/fixtures/ofx and on hostile files, its output read by the program's
// side into the statement: dates as written (where libofx would move them
// by their time zone), amounts as written, each character set, the
// sign-on's refusal; and files that are no statements, too large, not files
// at all, or made to trouble libofx, each with a clear answer in time.

#include "statements/ofximport.h"
#include "statements/ofxstatement.h"
#include "support/testenv.h"

#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <sys/stat.h>

using namespace quillary;

namespace {

const QString kHelper = QStringLiteral(QUILLARY_OFX_HELPER);

QString fixture(const QString& name)
{
    return QStringLiteral(QUILLARY_FIXTURES "/ofx/") + name;
}

OfxStatement read(const QString& path)
{
    return readOfxStatement(kHelper, path);
}

// A statement as lines to compare: the character set, the institution,
// the sign-on's and statements' errors, the accounts, each transaction's
// fields, the warnings and errors.
QStringList render(const OfxStatement& s)
{
    QStringList out;
    if (!s.charset.isEmpty())
        out << QStringLiteral("charset %1 (declared %2)").arg(s.charset, s.declaredCharset);
    if (!s.fiOrg.isEmpty() || !s.fiId.isEmpty())
        out << QStringLiteral("fi %1/%2").arg(s.fiOrg, s.fiId);
    if (s.signOnError)
        out << ofxStatusText(*s.signOnError);
    for (const OfxStatus& e : s.statementErrors)
        out << ofxStatusText(e);
    for (const OfxAccount& a : s.accounts)
        out << QStringList{QStringLiteral("account"), a.key, a.type, a.currency, a.number, a.bankId}
                   .join(u'|');
    for (const OfxTransaction& t : s.transactions)
        out << QStringList{t.account, t.fitId, t.date.toString(Qt::ISODate), t.amount, t.type,
                           t.name, t.payee, t.memo, t.checkNumber, t.correctFitId,
                           t.correctAction, t.problem}
                   .join(u'|');
    for (const QString& w : s.warnings)
        out << QStringLiteral("warning ") + w;
    for (const QString& e : s.errors)
        out << QStringLiteral("error ") + e;
    return out;
}

// A record's kind code and fields, blanks at the end dropped.
QString describe(const TaxRecord& r)
{
    QStringList fields{QString(QChar(r.kindCode()))};
    for (Field f : {Field::Date, Field::Amount, Field::Invoice, Field::PayMethod, Field::Type,
                    Field::Party, Field::Description})
        fields << r.field(f).trimmed();
    return fields.join(u'|');
}

QString join(const QStringList& lines)
{
    return lines.join(u'\n');
}

// A checking statement of n transactions: enough for the helper to read
// the later half of it in a process of its own.
QByteArray largeStatement(int n)
{
    QByteArray out = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
                     "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>"
                     "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>"
                     "20250105<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1><STMTTRNRS>"
                     "<TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>USD"
                     "<BANKACCTFROM><BANKID>111000025<ACCTID>4400123<ACCTTYPE>CHECKING"
                     "</BANKACCTFROM><BANKTRANLIST>\n";
    for (int k = 0; k < n; ++k)
        out += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-" + QByteArray::number(k % 900)
            + ".25<FITID>" + QByteArray::number(k) + "<NAME>SHOP " + QByteArray::number(k)
            + "</STMTTRN>\n";
    return out + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

// The process the helper started, waited for while it reads.
qint64 workerOf(qint64 helper)
{
    QElapsedTimer timer;
    timer.start();
    const QString children = QStringLiteral("/proc/%1/task/%1/children").arg(helper);
    while (timer.elapsed() < 5000) {
        QFile f(children);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray pids = f.readAll().trimmed();
            if (!pids.isEmpty())
                return pids.split(' ').first().toLongLong();
        }
        QThread::usleep(200);
    }
    return 0;
}

// A process that is gone, or ended and not yet reaped.
bool ended(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return true;
    const QByteArray stat = f.readAll();
    const qsizetype paren = stat.lastIndexOf(')');
    return paren < 0 || stat.mid(paren + 2, 1) == "Z";
}

} // namespace

class TestOfxHelper : public QObject {
    Q_OBJECT

private slots:
    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("statement");
        const QString checking = QStringLiteral("021000089  000123456789");
        // Late on March 5 in New York is March 6 in UTC, where libofx puts
        // it; the day written is the day of the record.
        QTest::newRow("SGML on one line")
            << "checking-one-line.ofx"
            << QStringList{
                   "charset utf-8 (declared 1252)",
                   "fi Harbor Point Bank/4321",
                   "account|" + checking + "|CHECKING|USD|000123456789|021000089",
                   checking + "|202403010001|2024-03-01|-45.20|DEBIT|CORNER GROCERY #12||POS PURCHASE||||",
                   checking + "|202403040002|2024-03-04|-120.00|CHECK|CHECK 1041|||1041|||",
                   checking + "|202403050003|2024-03-05|-60.00|ATM|ATM WITHDRAWAL||MAIN ST BRANCH||||",
                   checking + "|202403150004|2024-03-15|2500.00|DIRECTDEP|ACME CORP PAYROLL||DIRECT DEP||||",
                   checking + "|202403200005|2024-03-20|-75.5|PAYMENT||City Water Dept|BILL PAY||||",
                   checking + "|202403310006|2024-03-31|-12|FEE|MONTHLY SERVICE FEE||||||"};
        // Early on February 1 in Sydney is January 31 in UTC.
        const QString savings = QStringLiteral("062000  10457788");
        QTest::newRow("SGML with CR LF and end tags")
            << "savings-crlf.ofx"
            << QStringList{"charset utf-8 (declared 1252)",
                           "account|" + savings + "|SAVINGS|AUD|10457788|062000",
                           savings + "|S24020101|2024-02-01|4.17|INT|CREDIT INTEREST||||||",
                           savings + "|S24020502|2024-02-05|-250.00|XFER|TRANSFER TO 10457796||Holiday fund||||"};
        const QString uk = QStringLiteral("401276  71234567");
        QTest::newRow("XML with CDATA")
            << "xml-cdata.ofx"
            << QStringList{"charset utf-8 (declared UTF-8)",
                           "fi Thames Valley Bank/7788",
                           "account|" + uk + "|CHECKING|GBP|71234567|401276",
                           uk + "|TV0603A1|2024-06-03|-18.40|POS|TOM & JERRY'S DINER||CARD 1234 <CONTACTLESS>||||",
                           uk + "|TV0610B2|2024-06-10|-64.99|DIRECTDEBIT|FISH & CHIPS LTD||DD REF 55012||||"};
        const QString fr = QStringLiteral("30004 01234 00012345678");
        QTest::newRow("Latin-1 under CHARSET:1252")
            << "latin1-1252.ofx"
            << QStringList{"charset windows-1252 (declared 1252)",
                           "account|" + fr + "|CHECKING|EUR|00012345678|30004",
                           fr + QStringLiteral("|FR2404080001|2024-04-08|-23.50|DEBIT|Caf\u00e9 de la "
                                               "Gare||D\u00e9jeuner \u20ac l\u2019\u00e9t\u00e9||||"),
                           fr + QStringLiteral("|FR2404120002|2024-04-12|150.00|CREDIT|M\u00fcller & "
                                               "Fils||Remboursement fa\u00e7ade||||")};
        const QString ch = QStringLiteral("00700  CH9300762011623852957");
        QTest::newRow("UTF-8 with a byte order mark")
            << "utf8-bom.ofx"
            << QStringList{"charset utf-8 (declared UTF-8)",
                           "account|" + ch + "|CHECKING|CHF|CH9300762011623852957|00700",
                           ch + QStringLiteral("|ZH-0702-1|2024-07-02|-7.80|POS|B\u00e4ckerei "
                                               "Z\u00fcrich||Cr\u00e8me br\u00fbl\u00e9e \u2615||||"),
                           ch + QStringLiteral("|ZH-0715-2|2024-07-15|1200.00|DEP|Lohn J\u00fcli "
                                               "\u20ac \u65e5\u672c||||||")};
        // The check's NAME stands after its CHECKNUM, out of OFX's order:
        // libofx drops it, the helper reads it itself.
        const QString a = QStringLiteral("111000025  4400123"), b = QStringLiteral("111000025  4400999");
        QTest::newRow("two accounts")
            << "two-accounts.ofx"
            << QStringList{"charset utf-8 (declared 1252)",
                           "account|" + a + "|CHECKING|USD|4400123|111000025",
                           "account|" + b + "|SAVINGS|USD|4400999|111000025",
                           a + "|1001|2024-07-02|-89.99|DEBIT|ELECTRIC CO||AUTOPAY||||",
                           a + "|1002|2024-07-09|-300.00|CHECK|CHECK|||2215|||",
                           b + "|1001|2024-07-02|89.99|XFER|TRANSFER FROM 4400123||||||",
                           b + "|1003|2024-07-31|0.42|INT|INTEREST||||||"};
        const QString cf = QStringLiteral("30002  0000071234K");
        QTest::newRow("decimal commas")
            << "comma-decimals.ofx"
            << QStringList{"charset utf-8 (declared 1252)",
                           "account|" + cf + "|CHECKING|EUR|0000071234K|30002",
                           cf + "|CF2408051|2024-08-05|-1234.56|DEBIT|LOYER AOUT||||||",
                           cf + "|CF2408102|2024-08-10|89.00|CREDIT|REMBOURSEMENT SECU||||||",
                           cf + "|CF2408123|2024-08-12|-0.99|DEBIT|FRAIS||COMMISSION||||",
                           cf + "|CF2408304|2024-08-30|2500.5|CREDIT|SALAIRE||||||"};
        QTest::newRow("sign-on refused")
            << "signon-error.ofx"
            << QStringList{"charset utf-8 (declared 1252)", "fi Pacific Crest CU/9901",
                           "The bank refused the sign-on (code 15500, Signon invalid): Invalid user "
                           "ID or password. Please sign in on our web site."};
        QTest::newRow("no transactions")
            << "no-transactions.ofx"
            << QStringList{"charset utf-8 (declared 1252)",
                           "account|000312345  5550001|SAVINGS|CAD|5550001|000312345"};
        const QString d = QStringLiteral("121000358  880011");
        QTest::newRow("a FITID twice")
            << "duplicate-fitid.ofx"
            << QStringList{"charset utf-8 (declared 1252)",
                           "account|" + d + "|CHECKING|USD|880011|121000358",
                           d + "|20241010-1|2024-10-10|-15.25|POS|BEAN THERE CAFE||||||",
                           d + "|20241010-1|2024-10-10|-15.25|POS|BEAN THERE CAFE||||||",
                           d + "|20241011-1|2024-10-11|-15.25|POS|BEAN THERE CAFE||||||"};
        const QString card = QStringLiteral("4111222233334444");
        QTest::newRow("QFX credit card")
            << "card.qfx"
            << QStringList{"charset utf-8 (declared 1252)",
                           "fi Northwind Card Services/5150",
                           "account|" + card + "|CREDITCARD|USD|" + card + "|",
                           card + "|2024110324492150307000123|2024-11-03|-42.17|DEBIT|OFFICE DEPOT #2231||PAPER AND TONER||||",
                           card + "|2024111824492150307000456|2024-11-18|-129.00|DEBIT|CLOUDHOST.EXAMPLE SUBSCR||||||",
                           card + "|2024112524492150307000789|2024-11-25|500.00|CREDIT|PAYMENT - THANK YOU||||||"};
    }
    void fixtures()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, statement);
        const OfxStatement s = read(fixture(file));
        QCOMPARE(render(s), statement);
        QCOMPARE(s.readable(), !s.signOnError.has_value());
    }

    // Every fixture has a row above.
    void everyFixtureRead()
    {
        QStringList tested;
        for (const QString& file : QDir(fixture(QString())).entryList(QDir::Files))
            if (!file.endsWith(QLatin1String(".md")))
                tested << file;
        QCOMPARE(tested.size(), 11);
    }

    // The fixtures through to the records of a file: the credit card's pay
    // method, the kinds by the sign, the check's number, one account of two.
    void toRecords()
    {
        const OfxStatement card = read(fixture(QStringLiteral("card.qfx")));
        OfxImportSettings settings;
        settings.business = true;
        settings.expenseType = QStringLiteral("Office Expense");
        std::vector<ImportRow> rows =
            ofxImportRows(card, QString(), settings, DuplicateIndex({}, QLocale()));
        QCOMPARE(rows.size(), std::size_t(3));
        QCOMPARE(describe(rows[0].record),
                 QStringLiteral("2|11/3/2024|42.17||Credit card|Office Expense|OFFICE DEPOT #2231|"
                                "PAPER AND TONER"));
        QCOMPARE(describe(rows[2].record),
                 QStringLiteral("3|11/25/2024|500||Credit card|Receipts or Sales|PAYMENT - THANK YOU|"
                                "PAYMENT - THANK YOU"));

        const OfxStatement two = read(fixture(QStringLiteral("two-accounts.ofx")));
        rows = ofxImportRows(two, QStringLiteral("111000025  4400123"), {},
                             DuplicateIndex({}, QLocale()));
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[1].line, 2);
        QCOMPARE(describe(rows[1].record),
                 QStringLiteral("0|7/9/2024|300|2215|Check No:|Other|CHECK|CHECK"));
    }

    // What is no statement, or no file, or too much, is an answer in words.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray()
                               << "The file is not an OFX or QFX file: it holds no <OFX> tag.";
        QTest::newRow("CSV") << QByteArray("Date,Amount,Payee\n2024-01-02,-5.00,Shop\n")
                             << "The file is not an OFX or QFX file: it holds no <OFX> tag.";
        QTest::newRow("UTF-16") << QByteArray("\xff\xfe<\0O\0F\0X\0>\0", 12)
                                << "The file is written in UTF-16, which OFX and QFX files are not.";
        QTest::newRow("no statement in it")
            << QByteArray("<OFX><FOO>bar</FOO></OFX>")
            << "No statement could be read from the file: libofx found no sign-on, account or "
               "transaction in it.";
        QTest::newRow("more transactions than are read")
            << "<OFX>" + QByteArray("<STMTTRN></STMTTRN>").repeated(40001) + "</OFX>"
            << "The file holds 40001 transactions, more than the 40000 that are read at once. "
               "Download a shorter period from the bank.";
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("statement.ofx"));
        test::writeBytes(path, bytes);
        const OfxStatement s = read(path);
        QCOMPARE(s.errors, QStringList{error});
        QVERIFY(s.accounts.empty() && s.transactions.empty() && !s.readable());
    }

    void notFiles()
    {
        QTemporaryDir dir;
        QCOMPARE(read(dir.path()).errors,
                 QStringList{"This is not an ordinary file (a folder, a device or a pipe)."});
        const QString fifo = dir.filePath(QStringLiteral("pipe.ofx"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(read(fifo).errors,
                 QStringList{"This is not an ordinary file (a folder, a device or a pipe)."});
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(read(dir.filePath(QStringLiteral("missing.ofx"))).errors,
                 QStringList{"The file could not be opened: No such file or directory."});

        // Refused by its size, before it is read.
        const QString huge = dir.filePath(QStringLiteral("huge.ofx"));
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(16 * 1024 * 1024 + 1));
        f.close();
        QCOMPARE(read(huge).errors,
                 QStringList{"The file is 16777217 bytes long, more than an OFX file is read "
                             "(16777216)."});
    }

    // Files made to trouble libofx: each read or refused, never a crash,
    // and in time.
    void hostile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected"); // lines of render() that must appear
        const QByteArray card = test::fileContents(fixture(QStringLiteral("card.qfx")));
        const QByteArray header = card.left(card.indexOf("<OFX>"));
        const QString cardKey = QStringLiteral("4111222233334444");
        QTest::newRow("cut off in a transaction")
            << card.left(card.indexOf("<TRNAMT>-129.00"))
            << QStringList{cardKey + "||2024-11-18||DEBIT|||||||"};
        QTest::newRow("old Mac line ends")
            << QByteArray(card).replace('\n', '\r')
            << QStringList{cardKey + "|2024112524492150307000789|2024-11-25|500.00|CREDIT|PAYMENT - THANK YOU||||||"};
        QTest::newRow("a NUL in a name")
            << QByteArray(card).replace("OFFICE DEPOT", QByteArray("OFFICE\0DEPOT", 12))
            << QStringList{cardKey + "|2024110324492150307000123|2024-11-03|-42.17|DEBIT|OFFICE||PAPER AND TONER||||"};
        QTest::newRow("the end before the end")
            << QByteArray(card).replace("<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20241118",
                                        "</OFX>\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20241118")
            << QStringList{cardKey + "|2024110324492150307000123|2024-11-03|-42.17|DEBIT|OFFICE DEPOT #2231||PAPER AND TONER||||"};
        QTest::newRow("a date and an amount that are none")
            << QByteArray(card)
                   .replace("<TRNAMT>-42.17", "<TRNAMT>-42.1x7")
                   .replace("<DTPOSTED>20241118000000.000[-7:MST]", "<DTPOSTED>20241131")
            << QStringList{cardKey + QStringLiteral("|2024110324492150307000123|2024-11-03||DEBIT|OFFICE "
                                                    "DEPOT #2231||PAPER AND TONER||||the amount "
                                                    "\u201C-42.1x7\u201D is not a number"),
                           cardKey + QStringLiteral("|2024111824492150307000456||-129.00|DEBIT|"
                                                    "CLOUDHOST.EXAMPLE SUBSCR||||||the date posted "
                                                    "\u201C20241131\u201D is not a date")};
        // libofx keeps 96 bytes of a NAME and 255 of a FITID, without the
        // zero at the end; a FITID cut so is not found again in the file,
        // and libofx's own date and amount stand in.
        QTest::newRow("texts longer than libofx keeps")
            << QByteArray(card)
                   .replace("OFFICE DEPOT #2231", QByteArray(500, 'N'))
                   .replace("2024111824492150307000456", QByteArray(300, 'F'))
            << QStringList{cardKey + "|2024110324492150307000123|2024-11-03|-42.17|DEBIT|"
                               + QString(97, u'N') + "||PAPER AND TONER||||",
                           cardKey + u'|' + QString(255, u'F')
                               + "|2024-11-18|-129|DEBIT|CLOUDHOST.EXAMPLE SUBSCR||||||"};
        QTest::newRow("a transaction outside any statement")
            << header + "<OFX><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240101<TRNAMT>-1<FITID>z</STMTTRN></OFX>"
            << QStringList{"error No statement could be read from the file: libofx found no "
                           "sign-on, account or transaction in it."};
        QTest::newRow("a transaction before its account")
            << header + "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO"
                        "</STATUS><STMTRS><CURDEF>USD<BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT"
                        "<DTPOSTED>20240101<TRNAMT>-1<FITID>z</STMTTRN></BANKTRANLIST>"
                        "<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>CHECKING</BANKACCTFROM>"
                        "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>"
            << QStringList{"warning 1 of the file's 1 transactions could not be read (libofx left "
                           "them out)."};
        QByteArray binary;
        for (int i = 0; i < 50; ++i)
            for (int c = 0; c < 256; ++c)
                binary += char(c);
        QTest::newRow("every byte") << header + "<OFX>" + binary + "</OFX>" << QStringList{};
        QTest::newRow("unterminated CDATA and comment")
            << QByteArray(card).replace("<NAME>OFFICE", "<NAME><![CDATA[OFFICE <!-- ")
            << QStringList{};
        QTest::newRow("a thousand levels deep")
            << header + "<OFX>" + QByteArray("<A>").repeated(1000) + "</OFX>" << QStringList{};
        QTest::newRow("a status code that is no number")
            << QByteArray(card).replace("<CODE>0\n<SEVERITY>INFO\n<MESSAGE>SUCCESS",
                                        "<CODE>x15500\n<SEVERITY>ERROR\n<MESSAGE>\t\\n\\")
            << QStringList{"fi Northwind Card Services/5150"};
    }
    // A sign-on aggregate opened in the middle of a statement makes libofx
    // pass on a status without a code: it says nothing, and is no damage
    // of the helper's output.
    void statusWithoutCode()
    {
        QByteArray file = test::fileContents(fixture(QStringLiteral("latin1-1252.ofx")));
        file.replace("</BANKACCTFROM>", "</BA<SONRS>ROM>");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("statement.ofx"));
        test::writeBytes(path, file);
        const OfxStatement s = read(path);
        QCOMPARE(s.errors, QStringList());
        QVERIFY(!s.signOnError);
        QCOMPARE(s.accounts.size(), std::size_t(1));
        QCOMPARE(s.warnings, QStringList{"2 of the file's 2 transactions could not be read (libofx "
                                         "left them out)."});
    }

    void hostile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("statement.qfx"));
        test::writeBytes(path, bytes);
        const HelperRun run = runHelper(kHelper, {path}, QStringLiteral("The OFX reader"));
        QVERIFY2(run.ok(), qPrintable(run.error + QString::fromUtf8(run.errorOutput)));
        const QStringList lines = render(parseOfxOutput(run.output));
        for (const QString& line : expected) {
            const bool found = line == QLatin1String("warning")
                ? !lines.filter(QRegularExpression(QStringLiteral("^warning "))).isEmpty()
                : lines.contains(line);
            QVERIFY2(found, qPrintable(line + QStringLiteral("\n---\n") + join(lines)));
        }
        // libofx leaves nothing behind in the helper's folder or elsewhere.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"statement.qfx"});
    }

    // A large statement is read in parts, the later half by a worker: the
    // output is whole, and a worker that crashes crashes the helper, as
    // libofx crashing in the helper itself would.
    void worker()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.ofx"));
        test::writeBytes(path, largeStatement(6000));
        const OfxStatement s = read(path);
        QVERIFY2(s.errors.isEmpty() && s.warnings.isEmpty(), qPrintable(join(render(s))));
        QCOMPARE(s.transactions.size(), std::size_t(6000));
        QCOMPARE(s.transactions.front().fitId, QStringLiteral("0"));
        QCOMPARE(s.transactions.back().fitId, QStringLiteral("5999"));
        QCOMPARE(s.transactions.back().amount, QStringLiteral("-599.25"));

        // Large enough that the worker is still reading when it is killed.
        test::writeBytes(path, largeStatement(30000));
        QProcess helper;
        helper.start(kHelper, {path});
        QVERIFY(helper.waitForStarted());
        const qint64 worker = workerOf(helper.processId());
        QVERIFY(worker > 0);
        QCOMPARE(::kill(pid_t(worker), SIGSEGV), 0);
        QVERIFY(helper.waitForFinished(10000));
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
        QVERIFY(!helper.readAllStandardOutput().contains("\nend\t"));
    }

    // The program stops a helper at its time limit; its worker goes with it.
    void workerStopped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.ofx"));
        test::writeBytes(path, largeStatement(30000));
        QProcess helper;
        helper.start(kHelper, {path});
        QVERIFY(helper.waitForStarted());
        const qint64 worker = workerOf(helper.processId());
        QVERIFY(worker > 0);
        helper.kill();
        QVERIFY(helper.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(ended(worker), 5000);
    }
};

QUILLARY_CORE_TEST_MAIN(TestOfxHelper)
#include "tst_ofxhelper.moc"
