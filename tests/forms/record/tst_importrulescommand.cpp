// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Import Rules..." of the record window: the rules file beside the data
// file read, shown, written back whole; a file it cannot read left byte for
// byte with the reason told; a save that fails (a closed folder, a full
// disk) keeps the old file and the window open. And Save File As, which
// takes the rules along to the new name. Run as an ordinary user, since
// root passes every permission (see ordinaryuser.h).

#include "recordfixture.h"

#include "forms/import/importruleswindow.h"
#include "forms/import/ruleeditor.h"
#include "records/categories.h"
#include "statements/importrulesfile.h"
#include "support/ordinaryuser.h"
#include "support/smalldisk.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <sys/stat.h>

using namespace quillary;
using namespace quillary::test;

namespace {

ImportRule categorising(const QString& text, const QString& type = QStringLiteral("Supplies"))
{
    ImportRule r;
    r.text = text;
    r.kind = Kind{true, false};
    r.type = type;
    return r;
}

QStringList texts(const std::vector<ImportRule>& rules)
{
    QStringList out;
    for (const ImportRule& r : rules)
        out << r.text;
    return out;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Gives a folder its permissions back when the test ends, however it ends.
struct ReadOnlyFolder {
    explicit ReadOnlyFolder(const QString& path)
        : path(path)
    {
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0555) == 0);
    }
    ~ReadOnlyFolder() { ::chmod(QFile::encodeName(path).constData(), 0755); }
    QString path;
};

} // namespace

class TestImportRulesCommand : public QObject {
    Q_OBJECT

    std::unique_ptr<PinnedDay> pinned_;
    std::unique_ptr<RecordEnv> env_;

    void trigger(Quillary* w, const char* name)
    {
        QAction* a = w->findChild<QAction*>(QString::fromLatin1(name));
        QVERIFY2(a, name);
        a->trigger();
    }

    // A record window on tax.dat in the folder (the test's own by default).
    Quillary* openData(const QString& folder = {})
    {
        const QString data = folder.isEmpty()
            ? env_->writeDataFile(QStringLiteral("tax.dat"), sampleRecords())
            : QDir(folder).filePath(QStringLiteral("tax.dat"));
        if (!folder.isEmpty())
            writeBytes(data, bytesOf(sampleRecords()));
        Quillary* w = env_->open(data);
        env_->dialogs.clearShown();
        return w;
    }

    QString rulesOf(Quillary* w) { return rulesPath(QFileInfo(w->presfile).absoluteFilePath()); }

    // The rules the window showed when it opened; it is cancelled.
    std::vector<ImportRule> shownRules(Quillary* w)
    {
        std::vector<ImportRule> shown;
        env_->dialogs.answerModal([&shown](QDialog& dialog) {
            shown = qobject_cast<ImportRulesWindow*>(&dialog)->rules();
            dialog.reject();
        });
        trigger(w, "importrules");
        return shown;
    }

private slots:
    void initTestCase() { pinned_ = std::make_unique<PinnedDay>(QDate(2026, 4, 2)); }
    void cleanupTestCase() { pinned_.reset(); }
    void init() { env_ = std::make_unique<RecordEnv>(); }
    void cleanup()
    {
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }

    void menuItemFollowsTheRegister()
    {
        Quillary* w = openData();
        const QList<QAction*> items = find<QMenu>(w, "rec")->actions();
        int at = -1;
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->objectName() == QStringLiteral("register"))
                at = i;
        QVERIFY(at >= 0 && at + 1 < items.size());
        QCOMPARE(items[at + 1]->objectName(), QStringLiteral("importrules"));
        QCOMPARE(items[at + 1]->text(), QStringLiteral("&Import Rules..."));
    }

    // No rules file: an empty list. The rules typed in are written beside
    // the data file, and the window shows them the next time.
    void writesTheRulesAndReadsThemBack()
    {
        Quillary* w = openData();
        const QString path = rulesOf(w);
        QVERIFY(!QFile::exists(path));
        env_->dialogs.answerModal([](QDialog& dialog) {
            auto* window = qobject_cast<ImportRulesWindow*>(&dialog);
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), QStringLiteral("Import Rules: tax.dat"));
            QVERIFY(window->rules().empty());
            for (const QString& text : {QStringLiteral("AMAZON"), QStringLiteral("AUTOPAY")}) {
                QTest::mouseClick(find<QPushButton>(window, "AddRule"), Qt::LeftButton);
                QTest::keyClicks(window->editor()->textBox(), text);
            }
            auto* action = find<QComboBox>(window, "RuleAction");
            action->setCurrentIndex(action->findText(QStringLiteral("Leave the row out")));
            QTest::mouseClick(find<QPushButton>(window, "OkButton"), Qt::LeftButton);
            QCOMPARE(window->result(), int(QDialog::Accepted));
        });
        trigger(w, "importrules");
        const RulesFile read = readRulesFile(path);
        QCOMPARE(read.status, RulesStatus::Ok);
        QCOMPARE(texts(read.rules), (QStringList{"AMAZON", "AUTOPAY"}));
        QCOMPARE(read.rules[0].action, ImportRule::Action::Categorise);
        QCOMPARE(read.rules[0].type, defaultType(Kind{}));
        QCOMPARE(read.rules[1].action, ImportRule::Action::LeaveOut);
        QCOMPARE(shownRules(w), read.rules);

        // Cancel writes nothing.
        const QByteArray before = fileContents(path);
        env_->dialogs.answerModal([](QDialog& dialog) {
            QTest::mouseClick(find<QPushButton>(&dialog, "DeleteRule"), Qt::LeftButton);
            QTest::mouseClick(find<QPushButton>(&dialog, "CancelButton"), Qt::LeftButton);
        });
        trigger(w, "importrules");
        QCOMPARE(fileContents(path), before);
    }

    // A rules file that cannot be read is named with the reason, left
    // byte for byte, and no window opens on it.
    void refusedFileIsLeftAsItIs_data()
    {
        QTest::addColumn<QByteArray>("contents"); // empty: a folder at its name
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut short") << QByteArray("{") << "it is not a file of import rules";
        QTest::newRow("binary bytes") << QByteArray("\x00\xff\xfe\x01\x80rules", 10)
                                      << "it is not a file of import rules";
        QTest::newRow("another program's JSON")
            << QByteArray("{\"rules\": []}") << "it is not a file of import rules";
        QTest::newRow("a later version")
            << QByteArray("{\"format\": \"quillary-import-rules\", \"version\": 2, \"rules\": []}")
            << "it is a rules file of version 2";
        QTest::newRow("huge") << QByteArray(int(kMaxRulesFileSize) + 1, ' ') << "more than a rules file can be";
        QTest::newRow("a folder") << QByteArray() << "";
    }
    void refusedFileIsLeftAsItIs()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        Quillary* w = openData();
        const QString path = rulesOf(w);
        if (contents.isEmpty())
            QVERIFY(QDir().mkdir(path));
        else
            writeBytes(path, contents);
        env_->dialogs.answerMessage(Answer::Ok);
        trigger(w, "importrules");
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.title, QStringLiteral("Import Rules"));
        QCOMPARE(box.icon, Icon::Exclamation);
        QVERIFY2(box.text.startsWith(QStringLiteral("The import rules of this file, in '%1', "
                                                    "cannot be read: ")
                                         .arg(path)),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(reason), qPrintable(box.text));
        QVERIFY2(box.text.endsWith(QStringLiteral("The rules file is left as it is. Mend it, or "
                                                  "move it away, before the rules can be "
                                                  "edited.")),
                 qPrintable(box.text));
        if (contents.isEmpty())
            QVERIFY(QFileInfo(path).isDir());
        else
            QCOMPARE(fileContents(path), contents);
    }

    // Rules the reader left out are named, at most ten, before the window
    // opens with the rest; Cancel leaves the file as it was.
    void rulesLeftOutAreNamed()
    {
        Quillary* w = openData();
        const QString path = rulesOf(w);
        QByteArray list;
        for (int i = 1; i <= 12; ++i)
            list += QByteArray("{\"text\": \"bad ") + QByteArray::number(i)
                + "\", \"action\": \"categorise\", \"kind\": \"no-such-kind\", "
                  "\"type\": \"Other\"},";
        list += "{\"text\": \"GOOD\", \"action\": \"leave-out\"}";
        const QByteArray contents =
            "{\"format\": \"quillary-import-rules\", \"version\": 1, \"rules\": [" + list + "]}";
        writeBytes(path, contents);

        env_->dialogs.answerMessage(Answer::Ok);
        std::vector<ImportRule> shown;
        env_->dialogs.answerModal([&shown](QDialog& dialog) {
            shown = qobject_cast<ImportRulesWindow*>(&dialog)->rules();
            dialog.reject();
        });
        trigger(w, "importrules");
        const QString text = env_->dialogs.shown().at(0).text;
        QVERIFY2(text.startsWith(QStringLiteral("Some of the import rules in '%1' cannot be read "
                                                "and are left out:\n\n- rule 1 (")
                                     .arg(path)),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("- rule 10 (")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("rule 11")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("- and 2 more\n\nSaving the rules drops them from "
                                              "the file.")),
                 qPrintable(text));
        QCOMPARE(texts(shown), QStringList{"GOOD"});
        QCOMPARE(fileContents(path), contents);
    }

    // A save that fails says why and where, keeps the window open with the
    // user's rules, and leaves the old rules file as it was.
    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("fullDisk"); // else a read-only folder
        QTest::newRow("read-only folder") << false;
        QTest::newRow("full disk") << true;
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(bool, fullDisk);
        SmallDisk disk;
        std::unique_ptr<ReadOnlyFolder> readOnly;
        QString folder;
        if (fullDisk) {
            QUILLARY_REQUIRE_SMALL_DISK(disk);
            folder = disk.path();
        } else {
            QUILLARY_REQUIRE_ORDINARY_USER();
            folder = env_->path(QStringLiteral("closed"));
            QVERIFY(QDir().mkdir(folder));
        }
        Quillary* w = openData(folder);
        const QString path = rulesOf(w);
        QVERIFY(writeRulesFile(env_->files, path, {categorising("OLD")}));
        const QByteArray before = fileContents(path);
        const QStringList files = filesIn(folder);
        if (fullDisk)
            QVERIFY(disk.fill());
        else
            readOnly = std::make_unique<ReadOnlyFolder>(folder);

        bool stayedOpen = false;
        env_->dialogs.answerModal([&stayedOpen](QDialog& dialog) {
            auto* window = qobject_cast<ImportRulesWindow*>(&dialog);
            // Enough rules that they cannot fit where the old ones were.
            for (int i = 0; i < 200; ++i) {
                QTest::mouseClick(find<QPushButton>(window, "AddRule"), Qt::LeftButton);
                QTest::keyClicks(window->editor()->textBox(), QStringLiteral("NEW RULE %1").arg(i));
            }
            QTest::mouseClick(find<QPushButton>(window, "OkButton"), Qt::LeftButton);
            stayedOpen = window->isVisible() && window->result() != QDialog::Accepted
                && window->rules().size() == 201;
            dialog.reject();
        });
        env_->dialogs.answerMessage(Answer::Ok);
        trigger(w, "importrules");
        QVERIFY(stayedOpen);
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.title, QStringLiteral("Import Rules"));
        QVERIFY2(box.text.startsWith(
                     QStringLiteral("The import rules could not be saved in '%1': ").arg(path)),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(fullDisk ? QStringLiteral("No space left on device")
                                            : QStringLiteral("ermission denied")),
                 qPrintable(box.text));
        QCOMPARE(fileContents(path), before);
        if (fullDisk)
            disk.release();
        // No half-written file is left beside it.
        QCOMPARE(filesIn(folder), files);
    }

    // Test on a Statement: the rows of a CSV file counted rule by rule; a
    // file that cannot be read is said so, and the counts stay as they
    // were.
    void testsOnAStatement()
    {
        Quillary* w = openData();
        QVERIFY(writeRulesFile(env_->files, rulesOf(w),
                               {categorising("coffee"), categorising("bakery")}));
        const QString csv = env_->path(QStringLiteral("card.csv"));
        writeBytes(csv, "Date,Description,Amount\n3/4/2026,Coffee shop,-3.50\n"
                        "3/5/2026,COFFEE BEANS,-12.00\n3/6/2026,Rent,-900.00\n");
        const QString missing = env_->path(QStringLiteral("none.csv"));
        QStringList counts;
        QString label;
        env_->dialogs.answerModal([&](QDialog& dialog) {
            auto* window = qobject_cast<ImportRulesWindow*>(&dialog);
            auto* test = find<QPushButton>(window, "TestStatement");
            QTest::mouseClick(test, Qt::LeftButton);
            QTest::mouseClick(test, Qt::LeftButton); // the missing file
            QAbstractItemModel* m = window->list()->model();
            for (int r = 0; r < m->rowCount(); ++r)
                counts << m->index(r, 3).data().toString();
            label = window->statementText();
            dialog.reject();
        });
        env_->dialogs.answerOpenFile(csv);
        env_->dialogs.answerOpenFile(missing);
        env_->dialogs.answerMessage(Answer::Ok);
        trigger(w, "importrules");
        QCOMPARE(counts, (QStringList{"2", "0"}));
        QCOMPARE(label, QStringLiteral("Rows of 'card.csv' each rule matches (3 rows in all)."));
        QCOMPARE(env_->dialogs.last().text,
                 QStringLiteral("The file '%1' could not be read: there is no such file.")
                     .arg(missing));
    }

    // Save File As takes the rules along byte for byte, and the old file
    // keeps its own. A file without rules makes none at the new name, and
    // leaves alone rules the user keeps there.
    void saveAsTakesTheRulesAlong()
    {
        Quillary* w = openData();
        const QString oldRules = rulesOf(w);
        // As a person may have written it: it goes along as it is.
        const QByteArray rules = encodeRules({categorising("AMAZON")}) + "\n\n";
        writeBytes(oldRules, rules);
        const QString copy = env_->path(QStringLiteral("Taxrecs.dat"));
        env_->dialogs.answerSaveFile(copy);
        trigger(w, "safil");
        QCOMPARE(w->presfile, copy);
        QCOMPARE(fileContents(rulesPath(copy)), rules);
        QCOMPARE(fileContents(oldRules), rules);

        Quillary* bare = env_->open(env_->writeDataFile(QStringLiteral("bare.dat"), sampleRecords()));
        env_->dialogs.clearShown();
        const QString bareCopy = env_->path(QStringLiteral("bare-copy.dat"));
        env_->dialogs.answerSaveFile(bareCopy);
        trigger(bare, "safil");
        QCOMPARE(bare->presfile, bareCopy);
        QVERIFY(!QFileInfo::exists(rulesPath(bareCopy)));
        const QString kept = env_->path(QStringLiteral("kept.dat"));
        writeBytes(rulesPath(kept), rules);
        env_->dialogs.answerSaveFile(kept);
        trigger(bare, "safil");
        QCOMPARE(bare->presfile, kept);
        QCOMPARE(fileContents(rulesPath(kept)), rules);
    }

    // Rules that cannot go along are told of; the records are saved all
    // the same, and the rules stay where they were.
    void saveAsTellsWhenTheRulesStay()
    {
        Quillary* w = openData();
        const QString oldRules = rulesOf(w);
        const QByteArray rules = encodeRules({categorising("AMAZON")});
        writeBytes(oldRules, rules);
        const QString copy = env_->path(QStringLiteral("copy.dat"));
        QVERIFY(QDir().mkdir(rulesPath(copy))); // nothing can be written there
        env_->dialogs.answerSaveFile(copy).answerMessage(Answer::Ok);
        trigger(w, "safil");
        QCOMPARE(w->presfile, copy);
        QCOMPARE(fileContents(copy), bytesOf(sampleRecords()));
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.title, QStringLiteral("Save File as"));
        QVERIFY2(box.text.startsWith(QStringLiteral("The records were saved as '%1', but the "
                                                    "import rules kept beside the file could not "
                                                    "be taken along (")
                                         .arg(copy)),
                 qPrintable(box.text));
        QVERIFY2(box.text.endsWith(QStringLiteral("They stay in '%1'.").arg(oldRules)),
                 qPrintable(box.text));
        QCOMPARE(fileContents(oldRules), rules);
    }
};

QUILLARY_ORDINARY_USER_TEST_MAIN(TestImportRulesCommand)
#include "tst_importrulescommand.moc"
