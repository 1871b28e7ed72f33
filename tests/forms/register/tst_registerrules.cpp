// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The register's Apply Import Rules: the rules of the file's rules file
// change the selected records only, in one whole-file write that Undo takes
// back; a rules file that is missing, holds nothing that categorises or
// cannot be read, rules that change nothing and a full disk write nothing
// and say so; the rules file is only ever read.

#include "forms/record/recordfixture.h"

#include "forms/register/registermodel.h"
#include "forms/register/registerwindow.h"
#include "platform/menus.h"
#include "statements/importrulesfile.h"
#include "support/smalldisk.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QUndoStack>

using namespace quillary;
using namespace quillary::test;

namespace {

// Records 5, 6 and 7 are Amazon's; 6 is as the rules would make it.
std::vector<TaxRecord> ruleRecords()
{
    return {
        makeRecord('0', "3/1/2024", "10.5", "A1", "Cash", "Medical and Dental Fees", "Dr Bell",
                   "checkup"),
        makeRecord('1', "1/15/2024", "2500", "", "Transfer", "Wages, Salaries, Tips, etc.",
                   "Acme", "salary"),
        makeRecord('2', "2/2/2023", "99.99", "B7", "Card", "Supplies", "Office Hub", "paper"),
        makeRecord('3', "5/5/2024", "1200", "INV9", "Check", "Receipts or Sales", "Client Co",
                   "design work"),
        makeRecord('0', "6/1/2024", "25", "", "Card", "Other", "Amazon Mktpl", "books"),
        makeRecord('2', "6/2/2024", "40", "", "Visa", "Office Expense", "AMAZON MKTPL", "toner"),
        makeRecord('0', "6/3/2024", "15", "", "Card", "Other", "amazon mktpl", "gift"),
    };
}

ImportRule categorising(const QString& text, ImportRule::Where where, ImportRule::Sign sign,
                        Kind kind, const QString& type, const QString& payMethod = {})
{
    ImportRule rule;
    rule.text = text;
    rule.where = where;
    rule.sign = sign;
    rule.kind = kind;
    rule.type = type;
    rule.payMethod = payMethod;
    return rule;
}

ImportRule leavingOut(const QString& text)
{
    ImportRule rule;
    rule.text = text;
    rule.action = ImportRule::Action::LeaveOut;
    return rule;
}

// In the order they are tried: a leave-out rule above the one that decides
// (passed over on records), a broader rule below it (never reached for
// Amazon), and one whose sign no income record has.
std::vector<ImportRule> theRules()
{
    using W = ImportRule::Where;
    using S = ImportRule::Sign;
    return {
        leavingOut(QStringLiteral("amazon")),
        categorising(QStringLiteral("amazon mktpl"), W::Party, S::MoneyOut, Kind{true, false},
                     QStringLiteral("Office Expense"), QStringLiteral("Visa")),
        categorising(QStringLiteral("amazon"), W::AnyColumn, S::Any, Kind{false, false},
                     QStringLiteral("Other")),
        categorising(QStringLiteral("PAPER"), W::Description, S::Any, Kind{true, false},
                     QStringLiteral("Office Expense")),
        categorising(QStringLiteral("acme"), W::Party, S::MoneyOut, Kind{false, false},
                     QStringLiteral("Other")),
    };
}

QByteArray withField(QByteArray file, int number, Field field, const QString& value)
{
    TaxRecord record = TaxRecord::fromBytes(file.mid((number - 1) * kRecordLength, kRecordLength));
    record.setField(field, value);
    file.replace((number - 1) * kRecordLength, kRecordLength, record.bytes());
    return file;
}

// Bytes that stand for "no rules file" and "a folder where the rules file
// would be" in the tables below.
const QByteArray kNoFile = QByteArrayLiteral("<none>");
const QByteArray kFolder = QByteArrayLiteral("<folder>");

} // namespace

class TestRegisterRules : public QObject {
    Q_OBJECT

    std::unique_ptr<PinnedDay> pinned_;
    std::unique_ptr<RecordEnv> env_;
    QString file_;

    QString rulesFile() const { return rulesPath(file_); }
    void writeRules(const QByteArray& bytes)
    {
        if (bytes == kFolder)
            QVERIFY(QDir().mkpath(rulesFile()));
        else if (bytes != kNoFile)
            writeBytes(rulesFile(), bytes);
    }
    // What the rules file is now, in the terms writeRules takes.
    QByteArray rulesNow() const
    {
        const QFileInfo info(rulesFile());
        return !info.exists() ? kNoFile : info.isDir() ? kFolder : fileContents(rulesFile());
    }
    RegisterWindow* openRegister(const std::vector<TaxRecord>& records)
    {
        writeBytes(file_, bytesOf(records));
        Quillary* w = env_->open(file_);
        env_->dialogs.clearShown();
        action(w, "register")->trigger();
        return w->registerWindow();
    }
    QByteArray fileBytes() const { return fileContents(file_); }
    static QString status(RegisterWindow* r) { return find<QLabel>(r, "RegisterStatus")->text(); }

private slots:
    void initTestCase() { pinned_ = std::make_unique<PinnedDay>(QDate(2025, 2, 1)); }
    void cleanupTestCase() { pinned_.reset(); }
    void init()
    {
        env_ = std::make_unique<RecordEnv>();
        env_->area.resize(1000, 700);
        file_ = env_->path(QStringLiteral("tax.dat"));
    }
    void cleanup()
    {
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }

    // Last in the Edit menu, after a separator, with an access key of its
    // own there and the name a screen reader reads; without a selection it
    // asks for one, and writes nothing.
    void inTheEditMenu()
    {
        writeRules(encodeRules(theRules()));
        RegisterWindow* r = openRegister(ruleRecords());
        QMenu* edit = r->findChild<QMenu*>(QStringLiteral("regedit"));
        QVERIFY(edit);
        const QList<QAction*> items = edit->actions();
        // After the existing items, before the split items that came later.
        const qsizetype at = items.indexOf(edit->findChild<QAction*>(QStringLiteral("applyrules")));
        QVERIFY(at > 0);
        QAction* apply = items.at(at);
        QVERIFY(items.at(at - 1)->isSeparator());
        QCOMPARE(items.at(at + 2)->objectName(), QStringLiteral("regsplit"));
        QVERIFY(apply->isEnabled());
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(edit);
        QVERIFY(menu);
        QAccessibleInterface* item = menu->child(int(at));
        QVERIFY(item);
        QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Apply Import Rules"));
        QStringList keys;
        for (QAction* a : items)
            if (!a->isSeparator())
                keys << accessKey(a->text());
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());

        const QByteArray before = fileBytes();
        r->table()->clearSelection();
        apply->trigger();
        QCOMPARE(status(r), QStringLiteral("Select the records first."));
        QCOMPARE(fileBytes(), before);
        QVERIFY(env_->dialogs.shown().isEmpty());
    }

    // Of the selected records, each takes the first categorising rule that
    // matches it; the leave-out rule above is passed over, a record the
    // rules already describe and one no rule matches are not counted, and
    // a record not selected is left alone though a rule matches it. One
    // write, no box; Undo and Redo give the file back byte for byte; the
    // rules file is never written.
    void appliesToTheSelectedRecords()
    {
        const QByteArray rules = encodeRules(theRules());
        writeRules(rules);
        RegisterWindow* r = openRegister(ruleRecords());
        const QByteArray before = fileBytes();
        r->selectRecords({1, 2, 4, 5});
        action(r, "applyrules")->trigger();

        QByteArray expected = before;
        expected = withField(expected, 3, Field::Type, QStringLiteral("Office Expense"));
        expected[4 * kRecordLength] = '2';
        expected = withField(expected, 5, Field::Type, QStringLiteral("Office Expense"));
        expected = withField(expected, 5, Field::PayMethod, QStringLiteral("Visa"));
        QCOMPARE(fileBytes(), expected);
        QCOMPARE(status(r), QStringLiteral("The import rules changed 2 records of the 4 selected."));
        QCOMPARE(r->selectedRecords(), (std::vector<int>{1, 2, 4, 5}));
        QCOMPARE(r->undoStack()->count(), 1);
        QCOMPARE(action(r, "regundo")->text(), QStringLiteral("&Undo Apply Import Rules"));
        QVERIFY(env_->dialogs.shown().isEmpty());

        r->undo();
        QCOMPARE(fileBytes(), before);
        r->redo();
        QCOMPARE(fileBytes(), expected);
        QCOMPARE(r->model()->index(4, int(RegisterColumn::Kind)).data().toString(),
                 QStringLiteral("Business expense"));
        r->undo();
        QCOMPARE(fileBytes(), before);
        QCOMPARE(rulesNow(), rules);
    }

    // A rules file with a rule the reader leaves out: the others are
    // applied without a box, and the status line says some were left out.
    void rulesLeftOutDoNotStopTheRest()
    {
        const QByteArray rules = QByteArrayLiteral(R"({
    "format": "quillary-import-rules",
    "version": 1,
    "rules": [
        {"action": "categorise", "text": "amazon", "kind": "no-such-kind", "type": "Other"},
        {"action": "categorise", "text": "checkup", "where": "description",
         "kind": "personal-expense", "type": "Other"}
    ]
})");
        writeRules(rules);
        RegisterWindow* r = openRegister(ruleRecords());
        const QByteArray before = fileBytes();
        r->selectRecords({0, 4});
        action(r, "applyrules")->trigger();
        QCOMPARE(fileBytes(), withField(before, 1, Field::Type, QStringLiteral("Other")));
        QVERIFY2(status(r).startsWith(QStringLiteral("The import rules changed 1 record of the 2 "
                                                     "selected.")),
                 qPrintable(status(r)));
        QVERIFY(status(r).contains(QStringLiteral("left out")));
        QVERIFY(env_->dialogs.shown().isEmpty());
        QCOMPARE(rulesNow(), rules);
    }

    // Nothing to apply, or a rules file that cannot be read: one box, and
    // the data file and the rules file stay as they were.
    void nothingToApply_data()
    {
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<std::vector<int>>("selected");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("said");

        const QString none = QStringLiteral("There are no import rules that give a kind and type.");
        const QString leftAlone = QStringLiteral("is left as it is, and no record was changed");
        QTest::newRow("no rules file")
            << kNoFile << std::vector<int>{4} << int(Icon::Information) << QStringList{none};
        QTest::newRow("leave-out rules only")
            << encodeRules({leavingOut(QStringLiteral("amazon"))}) << std::vector<int>{4}
            << int(Icon::Information) << QStringList{none};
        QTest::newRow("damaged")
            << QByteArrayLiteral("{\"format\": \"quillary-import-rules\", ") << std::vector<int>{4}
            << int(Icon::Exclamation)
            << QStringList{QStringLiteral("tax.dat.rules"),
                           QStringLiteral("not a file of import rules"), leftAlone};
        QTest::newRow("another version")
            << QByteArrayLiteral(R"({"format": "quillary-import-rules", "version": 2, "rules": []})")
            << std::vector<int>{4} << int(Icon::Exclamation)
            << QStringList{QStringLiteral("tax.dat.rules"), QStringLiteral("version 2"), leftAlone};
        QTest::newRow("a folder")
            << kFolder << std::vector<int>{4} << int(Icon::Exclamation)
            << QStringList{QStringLiteral("tax.dat.rules"), leftAlone};
        // The rules are there, but change none of the selected records:
        // one is as they would make it, the others match no rule.
        QTest::newRow("none of many changed")
            << encodeRules(theRules()) << std::vector<int>{0, 1, 5} << int(Icon::Information)
            << QStringList{QStringLiteral("None of the 3 selected records is changed by the rules.")};
        QTest::newRow("one not changed")
            << encodeRules(theRules()) << std::vector<int>{5} << int(Icon::Information)
            << QStringList{QStringLiteral("The selected record is not changed by the rules.")};
    }
    void nothingToApply()
    {
        QFETCH(QByteArray, rules);
        QFETCH(std::vector<int>, selected);
        QFETCH(int, icon);
        QFETCH(QStringList, said);
        writeRules(rules);
        RegisterWindow* r = openRegister(ruleRecords());
        const QByteArray before = fileBytes();
        r->selectRecords(selected);
        env_->dialogs.answerMessage(Answer::Ok);
        action(r, "applyrules")->trigger();
        QCOMPARE(env_->dialogs.shown().size(), 1);
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(int(box.icon), icon);
        for (const QString& words : said)
            QVERIFY2(box.text.contains(words), qPrintable(box.text));
        QCOMPARE(fileBytes(), before);
        QCOMPARE(rulesNow(), rules);
        QVERIFY(!r->undoStack()->canUndo());
    }

    // On a real full disk the whole-file rewrite cannot be made: the box
    // gives the reason, and the data file and the rules file are as they
    // were, with nothing to undo.
    void fullDiskChangesNothing()
    {
        SmallDisk disk;
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        file_ = disk.filePath(QStringLiteral("tax.dat"));
        const QByteArray rules = encodeRules(theRules());
        writeRules(rules);
        RegisterWindow* r = openRegister(ruleRecords());
        const QByteArray before = fileBytes();
        QVERIFY(disk.fill());
        r->selectRecords({2, 4, 6});
        env_->dialogs.answerMessage(Answer::Ok);
        action(r, "applyrules")->trigger();
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.icon, Icon::Exclamation);
        QVERIFY2(box.text.contains(QStringLiteral("No space left on device")), qPrintable(box.text));
        disk.release();
        QCOMPARE(fileBytes(), before);
        QCOMPARE(rulesNow(), rules);
        QVERIFY(!r->undoStack()->canUndo());
        QCOMPARE(r->model()->index(4, int(RegisterColumn::Kind)).data().toString(),
                 QStringLiteral("Personal expense"));
    }
};

QUILLARY_TEST_MAIN(TestRegisterRules)
#include "tst_registerrules.moc"
