// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's reading of what the OFX helper writes, taken for hostile
// input: every record and field of a good output; escapes and bytes that
// are not UTF-8; output cut short, of another version, miscounted, with
// damaged lines, too long lines and too many transactions; and what the
// bank says of the sign-on and of each statement.

#include "statements/ofxstatement.h"
#include "support/testenv.h"

using namespace quillary;

namespace {

// The head line parseOfxOutput expects: the format name and version 1, tab-separated and ended by
// a line feed. The "first line cut short" row shows that the head without its line feed is not
// recognised, and "another version" shows that version 2 is refused.
const QByteArray kHead = "quillary-ofx\t1\n";

// Wraps a body between the head and the end record. The end record's two counts must equal the
// accounts and transactions actually read, or the whole output is refused as damaged. For example,
// output(body, 1, 1) ends in "end\t1\t1\n".
QByteArray output(const QByteArray& body, int accounts, int transactions)
{
    return kHead + body + "end\t" + QByteArray::number(accounts) + '\t'
        + QByteArray::number(transactions) + '\n';
}

// One account record of six tab-separated fields: the record name, the id "K 1", the type, the
// currency and two more values. everyField compares these in order against the five members of
// OfxAccount.
const QByteArray kAccount = "account\tK 1\tCHECKING\tUSD\t123\t021\n";

// Builds one transaction record of thirteen fields for account "K 1" with fit id F1. After the
// date and amount come the type, name, payee, memo, check number, correcting fit id, correcting
// action and the helper's problem, in the order everyField reads them back. The problem defaults
// to empty, so that only the parser's own checks of date and amount can set one.
QByteArray transaction(const QByteArray& date, const QByteArray& amount,
                       const QByteArray& name = "Shop", const QByteArray& problem = "")
{
    return "transaction\tK 1\tF1\t" + date + '\t' + amount + "\tDEBIT\t" + name
        + "\tPayee\tMemo\t101\tF0\tREPLACE\t" + problem + '\n';
}

} // namespace

class TestOfxStatement : public QObject {
    Q_OBJECT

private slots:
    void everyField()
    {
        // One record of each kind the parser knows. The charset record carries two values, read as
        // charset and declaredCharset. The warning record comes before the end record, so it is
        // taken into warnings.
        const QByteArray body = "charset\twindows-1252\t1252\n"
                                "fi\tHarbor Point\t4321\n"
                                "status\tSONRS\t0\tINFO\tOK\t\n"
                                + kAccount + transaction("2024-03-05", "-45.20")
                                + "warning\tsomething to know\n";
        const OfxStatement s = parseOfxOutput(output(body, 1, 1));
        QCOMPARE(s.errors, QStringList());
        // readable() is true here, with no errors and no sign-on refusal; the statuses test shows
        // that it turns false only on a sign-on refusal.
        QVERIFY(s.readable());
        QCOMPARE(s.charset, QStringLiteral("windows-1252"));
        QCOMPARE(s.declaredCharset, QStringLiteral("1252"));
        QCOMPARE(s.fiOrg, QStringLiteral("Harbor Point"));
        QCOMPARE(s.fiId, QStringLiteral("4321"));
        QVERIFY(!s.signOnError);
        QVERIFY(s.statementErrors.empty());
        QCOMPARE(s.accounts.size(), std::size_t(1));
        // Compares the whole account at once, so each of its five fields must land in its own
        // member.
        QVERIFY((s.accounts[0] == OfxAccount{"K 1", "CHECKING", "USD", "123", "021"}));
        // account() returns a pointer into the accounts vector for a known id and nullptr for an
        // unknown one.
        QCOMPARE(s.account(QStringLiteral("K 1")), &s.accounts[0]);
        QCOMPARE(s.account(QStringLiteral("K 2")), nullptr);
        QCOMPARE(s.transactions.size(), std::size_t(1));
        const OfxTransaction& t = s.transactions[0];
        QCOMPARE(t.account, QStringLiteral("K 1"));
        QCOMPARE(t.fitId, QStringLiteral("F1"));
        QCOMPARE(t.date, QDate(2024, 3, 5));
        QCOMPARE(t.amount, QStringLiteral("-45.20"));
        QCOMPARE(t.type, QStringLiteral("DEBIT"));
        QCOMPARE(t.name, QStringLiteral("Shop"));
        QCOMPARE(t.payee, QStringLiteral("Payee"));
        QCOMPARE(t.memo, QStringLiteral("Memo"));
        QCOMPARE(t.checkNumber, QStringLiteral("101"));
        QCOMPARE(t.correctFitId, QStringLiteral("F0"));
        QCOMPARE(t.correctAction, QStringLiteral("REPLACE"));
        // No problem is set, because both the date and the amount of the record could be read.
        QCOMPARE(t.problem, QString());
        QCOMPARE(s.warnings, QStringList{"something to know"});
    }

    // The texts of the fields, whatever bytes they hold.
    void texts_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("text");
        // Valid UTF-8 is decoded as it stands: the two-byte é and the three-byte euro sign each
        // become one character.
        QTest::newRow("plain") << QByteArray("Caf\xc3\xa9 \xe2\x82\xac") << QStringLiteral("Caf\u00e9 \u20ac");
        // A doubled backslash in the output stands for one backslash in the text.
        QTest::newRow("escaped backslash") << QByteArray("a\\\\b") << QStringLiteral("a\\b");
        // The escapes for tab, line feed and carriage return do not bring those characters back:
        // each becomes a blank, so a name stays on one line.
        QTest::newRow("escaped tab and line ends, made blanks")
            << QByteArray("a\\tb\\nc\\rd") << QStringLiteral("a b c d");
        // A backslash before any other character is dropped and the character is kept, so "\q"
        // gives "q".
        QTest::newRow("unknown escape") << QByteArray("a\\qb") << QStringLiteral("aqb");
        // A backslash with nothing after it is kept as it is.
        QTest::newRow("backslash at the end") << QByteArray("ab\\") << QStringLiteral("ab\\");
        // Each byte that is not valid UTF-8 becomes one U+FFFD, so "a\xe9z\xff" keeps its four
        // characters.
        QTest::newRow("not UTF-8") << QByteArray("a\xe9z\xff") << QStringLiteral("a\ufffdz\ufffd");
        // C0 controls, DEL and the C1 control U+0085 (bytes C2 85) each become one blank. The
        // three bytes between "a" and "b" give three blanks.
        QTest::newRow("control characters") << QByteArray("a\x01\x1f\x7f" "b\xc2\x85" "c")
                                            << QStringLiteral("a   b c");
        // The NUL byte is read as a character and made a blank, so the field is taken by its
        // length and does not stop at the NUL.
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << QStringLiteral("a b");
        // A field longer than kMaxOfxText characters is cut to exactly kMaxOfxText.
        QTest::newRow("long") << QByteArray(5000, 'x') << QString(kMaxOfxText, u'x');
        // A four-byte character is two UTF-16 units. Following kMaxOfxText - 1 x's it would cross
        // the limit, so it is dropped whole rather than split, leaving only the x's.
        QTest::newRow("long, not cut in a character")
            << QByteArray(kMaxOfxText - 1, 'x') + "\xf0\x9f\x98\x80"
            << QString(kMaxOfxText - 1, u'x');
    }
    void texts()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        // The varied bytes are placed in the name field of one otherwise good transaction, and
        // that name is then compared.
        const OfxStatement s = parseOfxOutput(output(kAccount + transaction("2024-01-02", "1", field), 1, 1));
        QCOMPARE(s.errors, QStringList());
        QCOMPARE(s.transactions.size(), std::size_t(1));
        QCOMPARE(s.transactions[0].name, text);
    }

    // A date or an amount that is none is the transaction's problem, and
    // the helper's own problem comes first.
    void values_data()
    {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<QByteArray>("amount");
        QTest::addColumn<QByteArray>("problem");
        QTest::addColumn<QDate>("readDate");
        QTest::addColumn<QString>("readAmount");
        QTest::addColumn<QString>("readProblem");
        // 29 February is valid in 2024. The amount is kept as the text "0.0001", unrounded, since
        // OfxTransaction holds it as a string.
        QTest::newRow("good") << QByteArray("2024-02-29") << QByteArray("0.0001") << QByteArray()
                              << QDate(2024, 2, 29) << "0.0001" << QString();
        // An empty date and an empty amount give an invalid QDate and an empty amount, but no
        // problem.
        QTest::newRow("none") << QByteArray() << QByteArray() << QByteArray() << QDate() << QString()
                              << QString();
        // 2023 is not a leap year, so the date is refused while the amount "1" is still read.
        QTest::newRow("impossible date") << QByteArray("2023-02-29") << QByteArray("1") << QByteArray()
                                         << QDate() << "1"
                                         << QStringLiteral("the date \u201C2023-02-29\u201D is not a date");
        // A signed year is refused although the rest of the text has the date's shape.
        QTest::newRow("negative year") << QByteArray("-2024-11-18") << QByteArray("1") << QByteArray()
                                       << QDate() << "1"
                                       << QStringLiteral("the date \u201C-2024-11-18\u201D is not a date");
        // Year 0000 is refused as well.
        QTest::newRow("year 0") << QByteArray("0000-01-01") << QByteArray("1") << QByteArray()
                                << QDate() << "1"
                                << QStringLiteral("the date \u201C0000-01-01\u201D is not a date");
        // Only the year-month-day form is read; a slashed date is a problem even though it could
        // be parsed another way.
        QTest::newRow("other date format") << QByteArray("02/03/2024") << QByteArray("1") << QByteArray()
                                           << QDate() << "1"
                                           << QStringLiteral("the date \u201C02/03/2024\u201D is not a date");
        // A decimal comma makes the amount unreadable: the amount is left empty while the date is
        // still read.
        QTest::newRow("comma") << QByteArray("2024-01-02") << QByteArray("1,50") << QByteArray()
                               << QDate(2024, 1, 2) << QString()
                               << QStringLiteral("the amount \u201C1,50\u201D is not a number");
        // A leading plus sign is refused; only a minus appears in the amounts that are read.
        QTest::newRow("plus") << QByteArray("2024-01-02") << QByteArray("+1") << QByteArray()
                              << QDate(2024, 1, 2) << QString()
                              << QStringLiteral("the amount \u201C+1\u201D is not a number");
        // Thirty-one digits are refused as not a number. The expected text quotes the amount cut
        // to at most 40 characters, which leaves all 31 nines in place.
        QTest::newRow("thirty-one digits") << QByteArray("2024-01-02") << QByteArray(31, '9')
                                           << QByteArray() << QDate(2024, 1, 2) << QString()
                                           << QStringLiteral("the amount \u201C") + QString(31, u'9').left(40)
                                                  + QStringLiteral("\u201D is not a number");
        // The helper's own problem is kept as the problem, even though the amount "x" would also
        // fail. The amount is still left empty.
        QTest::newRow("the helper's problem")
            << QByteArray() << QByteArray("x") << QByteArray("the amount is out of range")
            << QDate() << QString() << "the amount is out of range";
    }
    void values()
    {
        QFETCH(QByteArray, date);
        QFETCH(QByteArray, amount);
        QFETCH(QByteArray, problem);
        QFETCH(QDate, readDate);
        QFETCH(QString, readAmount);
        QFETCH(QString, readProblem);
        const OfxStatement s = parseOfxOutput(
            output(kAccount + transaction(date, amount, "Shop", problem), 1, 1));
        QCOMPARE(s.errors, QStringList());
        QCOMPARE(s.transactions.size(), std::size_t(1));
        QCOMPARE(s.transactions[0].date, readDate);
        QCOMPARE(s.transactions[0].amount, readAmount);
        QCOMPARE(s.transactions[0].problem, readProblem);
    }

    // Output that cannot be trusted is refused whole, with the reason.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // A complete good output from which the "no end" and "end without its line feed" rows are
        // cut.
        const QByteArray good = output(kAccount + transaction("2024-01-02", "-1"), 1, 1);
        // Empty output has its own message, apart from output that is merely foreign.
        QTest::newRow("nothing") << QByteArray() << "The OFX reader wrote nothing.";
        QTest::newRow("something else")
            << QByteArray("<html>\n") << "The OFX reader wrote something other than a statement.";
        // Binary bytes with a line feed among them are treated like any output that does not start
        // with the head.
        QTest::newRow("binary") << QByteArray("\x00\xff\n\x01", 4)
                                << "The OFX reader wrote something other than a statement.";
        QTest::newRow("first line cut short")
            << QByteArray("quillary-ofx\t1")
            << "The OFX reader wrote something other than a statement.";
        // The message quotes the version found, so a mismatch between the helper and the program
        // can be told apart from damage.
        QTest::newRow("another version")
            << QByteArray("quillary-ofx\t2\nend\t0\t0\n")
            << QStringLiteral("The OFX reader writes its findings in version \u201C2\u201D; this "
                              "Quillary reads version 1. The reader and the program do not belong "
                              "together: install Quillary again.");
        // Everything before the end record is good, but without that record the output counts as
        // cut short.
        QTest::newRow("no end") << good.left(good.indexOf("end\t"))
                                << "The OFX reader stopped before it finished: its output is cut short.";
        // The end record counts only with its line feed; chopped(1) removes just that byte.
        QTest::newRow("end without its line feed")
            << good.chopped(1) << "The OFX reader stopped before it finished: its output is cut short.";
        // The records are good, but the end record claims 2 transactions while 1 was read.
        QTest::newRow("miscounted")
            << output(kAccount + transaction("2024-01-02", "-1"), 1, 2)
            << "The OFX reader wrote 1 accounts and 1 transactions but counted 1 and 2: its output "
               "is damaged.";
        // A transaction short of fields is dropped as a damaged line. Its loss is caught only by
        // the end count, 0 read against 1 claimed, which makes the whole output refused.
        QTest::newRow("a transaction short of fields")
            << output(kAccount + "transaction\tK 1\tF1\t2024-01-02\n", 1, 1)
            << "The OFX reader wrote 1 accounts and 0 transactions but counted 1 and 1: its output "
               "is damaged.";
        // An error record refuses the output with its own text, even though every other record is
        // good.
        QTest::newRow("the reader's error")
            << output(kAccount + transaction("2024-01-02", "-1") + "error\tThe file is gone.\n", 1, 1)
            << "The file is gone.";
        // One byte over 64 MiB is refused on its size alone, whatever the bytes hold; here they
        // are all line feeds.
        QTest::newRow("too long") << QByteArray(64 * 1024 * 1024 + 1, '\n')
                                  << "The OFX reader wrote more than the program reads.";
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const OfxStatement s = parseOfxOutput(bytes);
        QCOMPARE(s.errors, QStringList{error});
        // A refusal keeps nothing: no accounts, no transactions, and readable() false.
        QVERIFY(s.accounts.empty() && s.transactions.empty() && !s.readable());
    }

    // Lines that cannot be read are left out and counted; records of a
    // later reader and fields after the known ones are passed over.
    void damagedLines()
    {
        // Each trailing note names how the line is odd. The body already carries an end record
        // without numbers, and output() adds the real end record after it.
        const QByteArray body = kAccount + "charset\n"                      // short of fields
            + "status\tSONRS\tfifteen\tERROR\tx\n"                           // no number
            + QByteArray(40 * 1024, 'x') + '\n'                               // far too long
            + "picture\tof a later reader\n"                                  // unknown record
            + transaction("2024-01-02", "-1").chopped(1) + "\tmore\tfields\n" // later fields
            + "end\tone\ttwo\n";                                              // no counts
        // A warning record after the real end record is not taken, as the single expected warning
        // shows.
        const OfxStatement s = parseOfxOutput(output(body, 1, 1) + "warning\tafter the end\n");
        QCOMPARE(s.errors, QStringList());
        QCOMPARE(s.transactions.size(), std::size_t(1));
        // Fields after the thirteen known ones are ignored, and the transaction is read without a
        // problem.
        QCOMPARE(s.transactions[0].problem, QString());
        // The charset line short of fields was dropped, so charset stays empty.
        QCOMPARE(s.charset, QString());
        // The status line whose code is not a number was dropped, so it cannot refuse the sign-on.
        QVERIFY(!s.signOnError);
        // The damaged lines become a single warning holding their count, not one warning per line.
        QCOMPARE(s.warnings,
                 QStringList{"5 of the OFX reader's lines were damaged and are left out."});
    }

    void statuses_data()
    {
        QTest::addColumn<QByteArray>("status");
        // The status record's fields are the response's name, the code, the severity, the bank's
        // message and one more text. A refusal's message reads "(code N, <last text>): <message>",
        // or it ends with a full stop when the message is empty.
        QTest::addColumn<QString>("signOn");    // ofxStatusText of the refusal, if any
        QTest::addColumn<QString>("statement"); // of the statement's error, if any
        QTest::addColumn<QString>("warning");
        // Code 0 with INFO yields nothing: no refusal, no statement error and no warning.
        QTest::newRow("success") << QByteArray("SONRS\t0\tINFO\tOK\t") << QString() << QString()
                                 << QString();
        QTest::newRow("sign-on refused")
            << QByteArray("SONRS\t15500\tERROR\tWrong password\tSignon invalid")
            << "The bank refused the sign-on (code 15500, Signon invalid): Wrong password"
            << QString() << QString();
        // With both texts empty, only the code is given and the sentence ends in a full stop.
        QTest::newRow("sign-on refused without words")
            << QByteArray("SONRS\t15500\t\t\t") << "The bank refused the sign-on (code 15500)."
            << QString() << QString();
        // WARN on the sign-on becomes a warning, not a refusal, so the statement stays readable.
        QTest::newRow("sign-on warning")
            << QByteArray("SONRS\t15505\tWARN\tPassword expires soon\t") << QString() << QString()
            << "The bank warns of the sign-on (code 15505): Password expires soon";
        // ERROR on a statement response becomes a statement error; with an empty message the last
        // text is kept inside the brackets.
        QTest::newRow("statement error")
            << QByteArray("STMTTRNRS\t2000\tERROR\t\tGeneral error") << QString()
            << "The bank reports an error for a statement (code 2000, General error)." << QString();
        // The credit card statement response is read like the bank statement one; INFO with code 1
        // becomes a warning.
        QTest::newRow("statement information")
            << QByteArray("CCSTMTTRNRS\t1\tINFO\tPartial\t") << QString() << QString()
            << "The bank warns of a statement (code 1): Partial";
    }
    void statuses()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, signOn);
        QFETCH(QString, statement);
        QFETCH(QString, warning);
        // One status record in an output with no accounts and no transactions, counted 0 and 0.
        const OfxStatement s = parseOfxOutput(output("status\t" + status + '\n', 0, 0));
        QCOMPARE(s.errors, QStringList());
        QCOMPARE(s.signOnError ? ofxStatusText(*s.signOnError) : QString(), signOn);
        QCOMPARE(s.statementErrors.empty() ? QString() : ofxStatusText(s.statementErrors[0]),
                 statement);
        QCOMPARE(s.warnings.join(u'|'), warning);
        // Only a refused sign-on makes the statement unreadable; a statement error leaves it
        // readable.
        QCOMPARE(s.readable(), signOn.isEmpty());
    }

    // More than the program reads: the first are kept and the user told.
    void tooMany()
    {
        QByteArray body;
        // Three accounts and two transactions beyond the limits. The end counts given to output()
        // match what is written, so the output is not refused as miscounted.
        for (int i = 0; i < kMaxOfxAccounts + 3; ++i)
            body += "account\tK" + QByteArray::number(i) + "\tCHECKING\tUSD\t1\t2\n";
        const QByteArray line = transaction("2024-01-02", "-1");
        body += line.repeated(kMaxOfxTransactions + 2);
        const OfxStatement s =
            parseOfxOutput(output(body, kMaxOfxAccounts + 3, kMaxOfxTransactions + 2));
        QCOMPARE(s.errors, QStringList());
        // The first kMaxOfxAccounts accounts and the first kMaxOfxTransactions transactions are
        // kept, and a single warning tells of both limits.
        QCOMPARE(int(s.accounts.size()), kMaxOfxAccounts);
        QCOMPARE(int(s.transactions.size()), kMaxOfxTransactions);
        QCOMPARE(s.warnings, QStringList{"The file holds more than 1,000 accounts or 50,000 "
                                         "transactions; only the first are read."});
    }
};

QUILLARY_CORE_TEST_MAIN(TestOfxStatement)
#include "tst_ofxstatement.moc"
