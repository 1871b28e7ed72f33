// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The import rules file beside a data file: every field written and read
// back, a file as a person writes it by hand, damaged and hostile files
// (refused whole, or one rule left out and named), the atomic write, the
// leftovers of a killed write, and the rules taken along by Save File As.

#include "statements/importrulesfile.h"
#include "platform/fileservices.h"
#include "support/testenv.h"

#include <QDir>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace quillary;
using Where = ImportRule::Where;
using Sign = ImportRule::Sign;
using Action = ImportRule::Action;

// Registering RulesStatus as a metatype is what lets refused_data hold it as a column and refused
// fetch it with QFETCH.
Q_DECLARE_METATYPE(quillary::RulesStatus)

namespace {

// Builds a rule that sorts matching rows into a kind and type. The pay method and column default
// to empty, and the column counts only for Where::Column rules: roundTrip compares it only there,
// and only those rules write it.
ImportRule categorising(const QString& text, Where where, Sign sign, Kind kind,
                        const QString& type, const QString& pay = {}, const QString& column = {})
{
    ImportRule r;
    r.text = text;
    r.where = where;
    r.sign = sign;
    r.column = column;
    r.action = Action::Categorise;
    r.kind = kind;
    r.type = type;
    r.payMethod = pay;
    return r;
}

// Builds a rule that drops matching rows. Kind, type and pay method keep their defaults, because a
// leave-out rule does not write them.
ImportRule leaveOut(const QString& text, Where where = Where::AnyColumn, Sign sign = Sign::Any,
                    const QString& column = {})
{
    ImportRule r;
    r.text = text;
    r.where = where;
    r.sign = sign;
    r.column = column;
    r.action = Action::LeaveOut;
    return r;
}

// Every choice of every field at least once, and texts that a writer of
// JSON must escape.
std::vector<ImportRule> everyKindOfRule()
{
    // Six categorising and three leave-out rules. Two of them use Where::Column. The last text is
    // exactly kMaxRuleText long, the longest that is read: one character more is refused in
    // ruleLeftOut.
    return {
        categorising("AMAZON MKTPL", Where::AnyColumn, Sign::MoneyOut, {true, false}, "Supplies",
                     "Visa/Mastercard"),
        categorising("refund", Where::Description, Sign::MoneyIn, {true, true},
                     "Returns & Allowances"),
        categorising("Smith, \"Jr.\"", Where::Party, Sign::Any, {false, false},
                     "Medical and Dental Fees", "Check No: 1041"),
        categorising("Lohn\nGehalt\t\\", Where::Column, Sign::MoneyIn, {false, true},
                     "Wages, Salaries, Tips, etc.", "", "Verwendungszweck"),
        categorising("Caf\u00e9 \u00c9toile \u20ac \U0001F600", Where::AnyColumn, Sign::Any,
                     {true, false}, "Meals & Entertainment", "Kreditkarte \u00c4"),
        leaveOut("AUTOPAY PAYMENT - THANK YOU", Where::AnyColumn, Sign::MoneyIn),
        leaveOut("Umbuchung", Where::Column, Sign::Any, "Buchungstext"),
        leaveOut("  \u0001 ", Where::Party, Sign::MoneyOut),
        categorising(QString(kMaxRuleText, u'x'), Where::AnyColumn, Sign::Any, {false, false},
                     "Other"),
    };
}

// The caller passes one or more rule objects, already joined with commas, and gets them wrapped in
// a version 1 file.
QByteArray ruleFile(const QByteArray& rules)
{
    return R"({"format": "quillary-import-rules", "version": 1, "rules": [)" + rules + "]}";
}

// The smallest rule that is read: where and sign are left to their defaults. ruleLeftOut puts one
// on each side of the rule under test, so that rule is rule 2.
const QByteArray kGoodRule =
    R"({"text": "SHELL", "action": "categorise", "kind": "business-expense", "type": "Travel"})";

} // namespace

// Each test gets a new temporary folder and the en_US locale. The expected messages write numbers
// with thousands commas, such as 1,005 and 1,048,576.
class TestImportRulesFile : public QObject {
    Q_OBJECT

private slots:
    // A folder per test keeps the pipe, links and folders that one test makes from being seen by
    // the next. A failed QVERIFY here fails the test before it runs.
    void init()
    {
        locale_ = std::make_unique<test::LocaleGuard>(QStringLiteral("en_US"));
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }
    // Dropping the QTemporaryDir deletes the folder and all it holds. The locale is put back last,
    // the reverse of init.
    void cleanup()
    {
        folder_.reset();
        locale_.reset();
    }

    // Encoding every kind of rule and decoding it again must give back the same rules, with no
    // problems reported.
    void roundTrip()
    {
        const std::vector<ImportRule> rules = everyKindOfRule();
        const QByteArray bytes = encodeRules(rules);
        const RulesFile read = decodeRules(bytes);
        QCOMPARE(read.status, RulesStatus::Ok);
        QCOMPARE(read.problems, QStringList());
        QCOMPARE(read.rules.size(), rules.size());
        for (std::size_t i = 0; i < rules.size(); ++i) {
            // Field by field, so that a column or pay method that equality
            // passes over is compared where it counts.
            const ImportRule &a = read.rules[i], &b = rules[i];
            QCOMPARE(a.text, b.text);
            QCOMPARE(a.where, b.where);
            QCOMPARE(a.sign, b.sign);
            QCOMPARE(a.action, b.action);
            // Equality is checked as well as the fields, but it is not relied on for the column or
            // pay method.
            QVERIFY(a == b);
            if (b.where == Where::Column)
                QCOMPARE(a.column, b.column);
            // Leave-out rules are written without kind, type and pay method, so there is nothing
            // to compare for them.
            if (b.action == Action::Categorise) {
                QCOMPARE(a.kind, b.kind);
                QCOMPARE(a.type, b.type);
                QCOMPARE(a.payMethod, b.payMethod);
            }
        }
        // For a person to read: one field to a line, and the marks of the
        // format first in its words.
        QVERIFY(bytes.contains("\n    \"format\": \"quillary-import-rules\",\n"));
        // A rule's fields sit twelve blanks deep: four for the top object, four for the rules list
        // and four for the rule's own braces.
        QVERIFY(bytes.contains("\n            \"text\": \"AMAZON MKTPL\",\n"));
        QVERIFY(bytes.contains("\"version\": 1"));
        // A rule that leaves rows out carries no categories.
        QCOMPARE(bytes.count("\"kind\":"), 6);
        // Two: the Lohn rule and the Umbuchung rule are the only ones with Where::Column.
        QCOMPARE(bytes.count("\"column\":"), 2);
        // Writing what was read gives the same bytes, so saving rules that were not changed does
        // not change the file.
        QCOMPARE(encodeRules(read.rules), bytes);
        // An empty list is written and read back as no rules, not as a refused file.
        QCOMPARE(decodeRules(encodeRules({})).rules.size(), std::size_t(0));
    }

    // As a person writes it: fields in any order, the defaults left out,
    // a type in other letter case, fields the reader does not know.
    void writtenByHand()
    {
        // Rule 1 also checks that the unknown "note" field is ignored. Rule 2 is a leave-out rule,
        // so its nonsense kind, its numeric type and its stray column and payMethod neither refuse
        // it nor end up in the rule.
        const RulesFile read = decodeRules(ruleFile(R"(
            {"action": "categorise", "kind": "business-expense", "type": "office expense",
             "text": "Staples", "note": "since 2023"},
            {"text": "Umbuchung", "action": "leave-out", "kind": "nonsense", "type": 3,
             "column": "ignored", "payMethod": ["ignored"]},
            {"text": "Tankstelle", "where": "column", "column": "Buchungstext",
             "action": "categorise", "kind": "personal-expense", "type": "Other",
             "payMethod": "  EC   Karte mit einem sehr langen Namen  "},
            {"text": "x", "action": "categorise", "kind": "personal-income", "type": "other",
             "payMethod": "Kreditkarte Premium\ud83d\ude00"},
            {"text": "y", "action": "categorise", "kind": "personal-income", "type": "other",
             "payMethod": "Kreditkarte Premium Gold"}
        )"));
        QCOMPARE(read.status, RulesStatus::Ok);
        QCOMPARE(read.problems, QStringList());
        // Like the type, the kind is read from the file's words: "business-expense" gives {true,
        // false} and "personal-expense" gives {false, false}.
        ImportRule staples = categorising("Staples", Where::AnyColumn, Sign::Any, {true, false},
                                          "Office Expense");
        ImportRule transfer = leaveOut("Umbuchung");
        ImportRule fuel = categorising("Tankstelle", Where::Column, Sign::Any, {false, false},
                                       "Other", "EC Karte mit einem s", "Buchungstext");
        // All five are read, so the fields the reader skips do not count as problems.
        QCOMPARE(read.rules.size(), std::size_t(5));
        QVERIFY(read.rules[0] == staples);
        QCOMPARE(read.rules[0].type, QStringLiteral("Office Expense"));
        QVERIFY(read.rules[1] == transfer);
        QVERIFY(read.rules[2] == fuel);
        // Cut as the record's field of 20 characters would keep it.
        QCOMPARE(read.rules[2].payMethod, QStringLiteral("EC Karte mit einem s"));
        // Not in the middle of a character.
        QCOMPARE(read.rules[3].payMethod, QStringLiteral("Kreditkarte Premium"));
        // Nor with the blank before a word the cut left out.
        QCOMPARE(read.rules[4].payMethod, QStringLiteral("Kreditkarte Premium"));

        // Whatever JSON's escapes make, half a surrogate pair and a NUL
        // too, is read as it stands and writes back the same.
        const RulesFile odd = decodeRules(
            ruleFile(R"({"text": "\ud800x\u0000\ud83d\ude00\udc00", "action": "leave-out"})"));
        // The text comes back as UTF-16 units exactly as the escapes gave them: a lone high
        // surrogate, x, NUL, a whole pair and a lone low surrogate.
        QCOMPARE(odd.rules.size(), std::size_t(1));
        QCOMPARE(odd.rules[0].text, QString(QChar(0xd800)) + u'x' + QChar(0)
                                        + QStringLiteral("\U0001F600") + QChar(0xdc00));
        QVERIFY(decodeRules(encodeRules(odd.rules)).rules == odd.rules);
    }

    // The file as a whole cannot be taken: refused with the reason.
    void refused_data()
    {
        // The reason is a piece that the one problem message must contain, not the whole message.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<RulesStatus>("status");
        QTest::addColumn<QString>("reason");
        const auto damaged = RulesStatus::Damaged;
        QTest::newRow("empty") << QByteArray() << damaged << "not a file of import rules";
        // The length is given because the bytes start with NUL and contain 0xff, which would end
        // or spoil a plain C string.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe{\x01\x02", 6) << damaged
                                << "not a file of import rules";
        // chopped(3) drops the closing brace of the rule and the "]}" of the file. The parse error
        // names the offset where it stopped.
        QTest::newRow("cut short") << ruleFile(kGoodRule).chopped(3) << damaged << "at byte";
        // Nesting far deeper than any rules file needs gets the same general reason as bytes that
        // are not JSON.
        QTest::newRow("100,000 opening brackets") << QByteArray(100000, '[') << damaged
                                                  << "not a file of import rules";
        QTest::newRow("deep objects")
            << QByteArray(R"({"a":)").repeated(5000) + QByteArray(5000, '}') << damaged
            << "not a file of import rules";
        // A file that would parse, padded with kMaxRulesFileSize blanks so that it is over the
        // limit. The reason names the limit in bytes.
        QByteArray huge = ruleFile(kGoodRule);
        huge.append(QByteArray(kMaxRulesFileSize, ' '));
        QTest::newRow("more than 1 MiB") << huge << damaged << "1,048,576";
        // A good rule, but the top of the file is a list, so there is no object to carry "format".
        QTest::newRow("a list at the top") << QByteArray("[" + kGoodRule + "]") << damaged
                                           << "does not say \"format\"";
        QTest::newRow("another format")
            << QByteArray(R"({"format": "quillary-settings", "version": 1, "rules": []})")
            << damaged << "does not say \"format\"";
        QTest::newRow("no version")
            << QByteArray(R"({"format": "quillary-import-rules", "rules": []})") << damaged
            << "which version";
        QTest::newRow("version as text")
            << QByteArray(R"({"format": "quillary-import-rules", "version": "1", "rules": []})")
            << damaged << "which version";
        // A version that is a number but not 1 is Unsupported, not Damaged. Row 1.5 shows that the
        // version is quoted as written.
        QTest::newRow("version 2")
            << QByteArray(R"({"format": "quillary-import-rules", "version": 2, "rules": []})")
            << RulesStatus::Unsupported << "version 2, written by another version";
        QTest::newRow("version 1.5")
            << QByteArray(R"({"format": "quillary-import-rules", "version": 1.5, "rules": []})")
            << RulesStatus::Unsupported << "version 1.5";
        QTest::newRow("rules not a list")
            << QByteArray(R"({"format": "quillary-import-rules", "version": 1, "rules": {}})")
            << damaged << "no list of rules";
        QTest::newRow("no rules")
            << QByteArray(R"({"format": "quillary-import-rules", "version": 1})") << damaged
            << "no list of rules";
    }
    // Whatever the reason, a refused file gives no rules and exactly one problem, even where some
    // rules in it would parse.
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(RulesStatus, status);
        QFETCH(QString, reason);
        const RulesFile read = decodeRules(bytes);
        QCOMPARE(read.status, status);
        QVERIFY(read.rules.empty());
        QCOMPARE(read.problems.size(), 1);
        QVERIFY2(read.problems.front().contains(reason), qPrintable(read.problems.front()));

        // The same from the disk.
        const QString path = folder_->filePath("Taxrecs.dat.rules");
        test::writeBytes(path, bytes);
        const RulesFile fromDisk = readRulesFile(path);
        QCOMPARE(fromDisk.status, status);
        QCOMPARE(fromDisk.problems, read.problems);
    }

    // One rule cannot be taken: it is left out, named, and the rules around
    // it are read.
    void ruleLeftOut_data()
    {
        // Each row is one rule. ruleLeftOut puts it between two good rules, so the messages call
        // it rule 2.
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<QString>("reason");
        // Gives the rule the text BAD ahead of the fields the row names.
        auto with = [](const char* fields) {
            return QByteArray(R"({"text": "BAD", )") + fields + "}";
        };
        const char* cat = R"("action": "categorise", )";
        // The message quotes the rule's text and the bad value between curly quotes, U+201C and
        // U+201D.
        QTest::newRow("unknown kind")
            << with(R"("action": "categorise", "kind": "household", "type": "Other")")
            << "(\u201CBAD\u201D) is left out: its kind \u201Chousehold\u201D is none of";
        QTest::newRow("unknown type")
            << with(R"("action": "categorise", "kind": "personal-expense", "type": "Groceries")")
            << "its type \u201CGroceries\u201D is not a type of personal-expense";
        QTest::newRow("a type of another kind")
            << with(R"("action": "categorise", "kind": "personal-expense", "type": "Supplies")")
            << "not a type of personal-expense";
        QTest::newRow("no type") << with(R"("action": "categorise", "kind": "personal-expense")")
                                 << "it has no type";
        QTest::newRow("no kind") << with(R"("action": "categorise", "type": "Other")")
                                 << "it has no kind";
        QTest::newRow("no action") << with(R"("kind": "personal-expense", "type": "Other")")
                                   << "it has no action";
        QTest::newRow("unknown action") << with(R"("action": "delete")") << "its action";
        QTest::newRow("unknown place") << with(R"("action": "leave-out", "where": "anywhere")")
                                       << "its where \u201Canywhere\u201D is none of any, column";
        QTest::newRow("sign of another type") << with(R"("action": "leave-out", "sign": true)")
                                              << "its sign is not a text in quotes";
        QTest::newRow("a column rule without its column")
            << with(R"("action": "leave-out", "where": "column")") << "it has no column";
        QTest::newRow("a blank column")
            << with(R"("action": "leave-out", "where": "column", "column": "  ")")
            << "it names no column";
        // One character over kMaxRuleColumn, which the message gives as 100.
        QTest::newRow("a column name too long")
            << with(QByteArray(R"("action": "leave-out", "where": "column", "column": ")")
                    + QByteArray(kMaxRuleColumn + 1, 'c') + "\"")
            << "its column name is longer than 100";
        QTest::newRow("pay method of another type")
            << with(QByteArray(cat) + R"("kind": "personal-expense", "type": "Other", "payMethod": 5)")
            << "its payMethod is not a text in quotes";
        // These rows are written out whole, because the text itself is what is wrong.
        QTest::newRow("text of another type")
            << QByteArray(R"({"text": 5, "action": "leave-out"})")
            << "rule 2 is left out: its text is not a text in quotes";
        QTest::newRow("no text") << QByteArray(R"({"action": "leave-out"})")
                                 << "rule 2 is left out: it has no text";
        // kMaxRuleText plus one. The message gives the limit as 60 characters.
        QTest::newRow("text too long")
            << QByteArray(R"({"action": "leave-out", "text": ")")
                   + QByteArray(kMaxRuleText + 1, 't') + "\"}"
            << "its text is longer than 60 characters";
        // A string or null in the list is not an object, so it is left out rather than refusing
        // the file.
        QTest::newRow("not an object") << QByteArray("[\"SHELL\"]")
                                       << "rule 2 is left out: it is not a rule";
        QTest::newRow("null") << QByteArray("null") << "rule 2 is left out: it is not a rule";
    }
    void ruleLeftOut()
    {
        QFETCH(QByteArray, rule);
        QFETCH(QString, reason);
        // Good, bad, good: a bad rule costs only itself.
        const RulesFile read = decodeRules(ruleFile(kGoodRule + "," + rule + "," + kGoodRule));
        QCOMPARE(read.status, RulesStatus::Ok);
        QCOMPARE(read.rules.size(), std::size_t(2));
        // rules[1] is the third rule in the file: the rule after the one left out moves up and
        // keeps its order.
        QCOMPARE(read.rules[1].text, QStringLiteral("SHELL"));
        QCOMPARE(read.problems.size(), 1);
        // Rules are counted from 1 in the messages, and the message starts with the number.
        QVERIFY2(read.problems.front().startsWith(QStringLiteral("rule 2 ")),
                 qPrintable(read.problems.front()));
        QVERIFY2(read.problems.front().contains(reason), qPrintable(read.problems.front()));
    }

    void atMostAThousandRules()
    {
        // One rule, then kMaxRules plus four more after it: 1,005 in all if kMaxRules is 1,000, as
        // the message says.
        QByteArray many = kGoodRule;
        for (int i = 1; i < kMaxRules + 5; ++i)
            many += "," + kGoodRule;
        const RulesFile read = decodeRules(ruleFile(many));
        // Going over the limit is not damage. The first kMaxRules rules are read and one problem
        // says how many were skipped.
        QCOMPARE(read.status, RulesStatus::Ok);
        QCOMPARE(read.rules.size(), std::size_t(kMaxRules));
        QCOMPARE(read.problems,
                 QStringList("it holds 1,005 rules; only the first 1,000 are read"));
    }

    // What is not an ordinary file is refused without being read, and a
    // named pipe without waiting for a writer.
    void notAFile()
    {
        // rulesPath adds ".rules" to the data file's path. The data file does not need to exist.
        const QString path = rulesPath(folder_->filePath("Taxrecs.dat"));
        QCOMPARE(path, folder_->filePath("Taxrecs.dat.rules"));
        RulesFile read = readRulesFile(path);
        // No rules file is not a problem: Missing, with no message.
        QCOMPARE(read.status, RulesStatus::Missing);
        QVERIFY(read.rules.empty() && read.problems.isEmpty());

        QVERIFY(QDir(folder_->path()).mkdir("Taxrecs.dat.rules"));
        read = readRulesFile(path);
        QCOMPARE(read.status, RulesStatus::Unreadable);
        QVERIFY2(read.problems.front().contains("a folder"), qPrintable(read.problems.front()));
        QVERIFY(QDir(folder_->path()).rmdir("Taxrecs.dat.rules"));

        // mkfifo returns 0 when the pipe is made. Opening it to read would block until a writer
        // came, so it has to be recognised before it is opened.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        read = readRulesFile(path);
        QCOMPARE(read.status, RulesStatus::Unreadable);
        QVERIFY2(read.problems.front().contains("named pipe"), qPrintable(read.problems.front()));
        // The pipe is removed so that the link below can take its name.
        QVERIFY(QFile::remove(path));

        // A link to a rules file is read through.
        const QString shared = folder_->filePath("shared.rules");
        test::writeBytes(shared, ruleFile(kGoodRule));
        // On Unix, QFile::link makes a symbolic link.
        QVERIFY(QFile::link(shared, path));
        read = readRulesFile(path);
        QCOMPARE(read.status, RulesStatus::Ok);
        QCOMPARE(read.rules.size(), std::size_t(1));
    }

    void writeIsAtomic()
    {
        const QString data = folder_->filePath("Taxrecs.dat");
        const QString path = rulesPath(data);
        FileServices files;
        QString error;
        QVERIFY2(writeRulesFile(files, path, everyKindOfRule(), &error), qPrintable(error));
        // QDir::Hidden is needed because the temporary file of a write starts with a dot. Only the
        // rules file is there, so nothing was left behind.
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList("Taxrecs.dat.rules"));
        RulesFile read = readRulesFile(path);
        QCOMPARE(read.status, RulesStatus::Ok);
        QVERIFY(read.rules == everyKindOfRule());

        // A write that fails leaves the rules as they were, and nothing
        // beside them.
        const QByteArray before = test::fileContents(path);
        // From here on, the FileServices writes under the test folder fail.
        files.setFaultInjector(test::failWritesUnder(folder_->path()));
        QVERIFY(!writeRulesFile(files, path, {leaveOut("x")}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(test::fileContents(path), before);
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList("Taxrecs.dat.rules"));

        // The temporary file of a write that was killed goes with the other
        // leftovers of the data file.
        const QString leftover = folder_->filePath(".Taxrecs.dat.rules.Ab12Cd");
        test::writeBytes(leftover, "{");
        // removeLeftovers is given the data file's path, and it reports the one file it removed.
        // The rules file itself is kept.
        QCOMPARE(FileServices::removeLeftovers(data), 1);
        QVERIFY(!QFile::exists(leftover));
        QCOMPARE(test::fileContents(path), before);
    }

    void saveFileAs()
    {
        const QString from = folder_->filePath("Taxrecs.dat");
        const QString to = folder_->filePath("Copy.dat");
        FileServices files;
        QString error;

        // No rules here, none there: none made.
        QVERIFY(copyRulesAlong(files, from, to, &error));
        QVERIFY(!QFile::exists(rulesPath(to)));

        // No rules here, some there: those are left alone.
        test::writeBytes(rulesPath(to), "the target's own");
        QVERIFY(copyRulesAlong(files, from, to, &error));
        QCOMPARE(test::fileContents(rulesPath(to)), QByteArray("the target's own"));

        // Rules here: they replace those there, byte for byte, damaged or not.
        for (const QByteArray& bytes : {encodeRules(everyKindOfRule()), QByteArray("{damaged")}) {
            test::writeBytes(rulesPath(from), bytes);
            QVERIFY2(copyRulesAlong(files, from, to, &error), qPrintable(error));
            QCOMPARE(test::fileContents(rulesPath(to)), bytes);
            QCOMPARE(test::fileContents(rulesPath(from)), bytes);
        }

        // Saved under its own name: nothing to do.
        QVERIFY(copyRulesAlong(files, from, from, &error));
        QCOMPARE(test::fileContents(rulesPath(from)), QByteArray("{damaged"));

        // A copy that cannot be made says why and leaves the target's.
        QVERIFY(QFile::remove(rulesPath(from)));
        // A folder in place of the source rules makes the copy fail, as it does the read in
        // notAFile.
        QVERIFY(QDir(folder_->path()).mkdir("Taxrecs.dat.rules"));
        error.clear();
        QVERIFY(!copyRulesAlong(files, from, to, &error));
        QVERIFY2(error.contains("a folder"), qPrintable(error));
        // The target still has the "{damaged" bytes from the last pass of the loop.
        QCOMPARE(test::fileContents(rulesPath(to)), QByteArray("{damaged"));
    }

private:
    // Held by pointer so that init and cleanup can make new ones and drop them for each test.
    std::unique_ptr<test::LocaleGuard> locale_;
    std::unique_ptr<QTemporaryDir> folder_;
};

QUILLARY_CORE_TEST_MAIN(TestImportRulesFile)
#include "tst_importrulesfile.moc"
