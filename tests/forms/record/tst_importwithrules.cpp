// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// An import with the rules of the data file: they sort the rows before the
// user sees them and the records are written as sorted; a rules file that
// cannot be read is named, left as it is, and the import goes on without
// it; a rule made from a row in the import window is kept in the file.

#include "recordfixture.h"

#include "forms/import/csvimportwindow.h"
#include "forms/import/importpreview.h"
#include "forms/import/ruleeditor.h"
#include "forms/import/ruleproposal.h"
#include "forms/split/splitdialog.h"
#include "records/splitchanges.h"
#include "records/splitfile.h"
#include "statements/importrulesfile.h"
#include "support/smalldisk.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace quillary;
using namespace quillary::test;

namespace {

const QByteArray kStatement = "Date,Description,Amount\n"
                              "3/4/2026,AMAZON MKTPL 2K4HJ8,-12.00\n"
                              "3/5/2026,AUTOPAY PAYMENT - THANK YOU,250.00\n"
                              "3/6/2026,Bakery,-3.50\n";

const QByteArray kRules = R"({"format": "quillary-import-rules", "version": 1, "rules": [
    {"text": "autopay", "action": "leave-out"},
    {"text": "amazon", "sign": "out", "action": "categorise", "kind": "business-expense",
     "type": "Supplies", "payMethod": "Visa"}
]})";

// The view is focused before the selection so that the keys the tests then send to it, such as
// Space and the Alt access keys, reach a view that holds both focus and a current row.
void selectRow(QTableView* view, int row)
{
    view->setFocus();
    // ClearAndSelect with Rows drops any earlier selection and selects the whole row, and
    // setCurrentIndex also moves the current index to that row's first cell.
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect
                                                | QItemSelectionModel::Rows);
}

// The rules of a rules file in a few words each.
QStringList rulesIn(const QString& path)
{
    // Each rule becomes its text, its sign and action as integers, and its type only for a
    // Categorise rule, so other actions end in a trailing space, as "autopay 0 0 " in
    // alwaysDoThisKeepsTheRule.
    const RulesFile file = readRulesFile(path);
    QStringList list;
    for (const ImportRule& r : file.rules)
        list << QStringLiteral("%1 %2 %3 %4").arg(r.text).arg(int(r.sign)).arg(int(r.action))
                    .arg(r.action == ImportRule::Action::Categorise ? r.type : QString());
    return list;
}

} // namespace

// Each test gets a new RecordEnv from init, while the day stays pinned for the whole case; cleanup
// moves env_ into a local first, so the environment is destroyed when cleanup returns even if the
// dialog check fails.
class TestImportWithRules : public QObject {
    Q_OBJECT

    std::unique_ptr<PinnedDay> pinned_;
    std::unique_ptr<RecordEnv> env_;

    // data_ is the data file that imported() reads. rules_ is the rules file beside it, named by
    // appending ".rules". Both are set by openWithStatement, or directly in
    // aRuleThatCannotBeSaved.
    QString data_;
    QString rules_;

    // Writes and opens tax.dat and clears the boxes shown while opening, so tests count only the
    // import's boxes. It then writes the statement and queues its path for the next open-file
    // dialog. The rules file is written by each test after this call and before importNow.
    Quillary* openWithStatement()
    {
        data_ = env_->writeDataFile(QStringLiteral("tax.dat"), sampleRecords());
        rules_ = data_ + QStringLiteral(".rules");
        Quillary* w = env_->open(data_);
        env_->dialogs.clearShown();
        writeBytes(env_->path(QStringLiteral("st.csv")), kStatement);
        env_->dialogs.answerOpenFile(env_->path(QStringLiteral("st.csv")));
        return w;
    }

    // Runs the whole import, including its modal window, so every answer the import needs must be
    // queued before this call.
    void importNow(Quillary* w) { find<QAction>(w, "importcsv")->trigger(); }

    // The records the import appended, as kind, type, pay method and
    // description.
    QStringList imported()
    {
        const QByteArray bytes = fileContents(data_);
        QStringList list;
        // Skips the first three records, the sample records that were in the file before the
        // import, and steps one record at a time; the bound leaves out any partial record at the
        // end.
        for (qsizetype at = 3 * kRecordLength; at + kRecordLength <= bytes.size();
             at += kRecordLength) {
            const TaxRecord r = TaxRecord::fromBytes(bytes.mid(at, kRecordLength));
            // Trimmed fields mean an empty pay method shows as two spaces, as in "0 Other /  /
            // Bakery".
            list << QStringLiteral("%1 %2 / %3 / %4")
                        .arg(QChar::fromLatin1(r.kindCode()))
                        .arg(trimBlanks(r.field(Field::Type)), trimBlanks(r.field(Field::PayMethod)),
                             trimBlanks(r.field(Field::Description)));
        }
        return list;
    }

private slots:
    void initTestCase() { pinned_ = std::make_unique<PinnedDay>(QDate(2026, 4, 2)); }
    void cleanupTestCase() { pinned_.reset(); }
    void init() { env_ = std::make_unique<RecordEnv>(); }
    void cleanup()
    {
        // The dialog check runs on the moved-out environment, so env_ is already null when the
        // next init replaces it.
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }

    // The rules of the file sort the rows; the records are written so.
    void rulesSortTheImport()
    {
        Quillary* w = openWithStatement();
        writeBytes(rules_, kRules);
        QStringList statuses;
        // Runs while the import window is modal: it records each row's status before accepting.
        // The Rules button must be enabled, since this rules file reads.
        env_->dialogs.answerModal([&statuses](QDialog& dialog) {
            auto* window = qobject_cast<CsvImportWindow*>(&dialog);
            QVERIFY(window);
            for (int row = 0; row < window->preview()->rowCount(); ++row)
                statuses << window->preview()->index(row, ImportPreview::ColStatus).data().toString();
            QVERIFY(find<QPushButton>(window, "Rules")->isEnabled());
            window->accept();
        });
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);
        // Row 1, the autopay row, is left out by rule 1, the first rule in the file; the other two
        // rows are imported.
        QCOMPARE(statuses, (QStringList{"Import", "Leave out: rule 1", "Import"}));
        // Amazon comes in as kind 2, Supplies, Visa, from its rule; Bakery, which no rule matches,
        // comes in as 0 Other; autopay is absent. The rules file is then checked to be byte for
        // byte as written.
        QCOMPARE(imported(), (QStringList{"2 Supplies / Visa / AMAZON MKTPL 2K4HJ8",
                                          "0 Other /  / Bakery"}));
        QCOMPARE(fileContents(rules_), kRules);
        // The closing box is the last one shown, and it counts 2 records imported and 1 row
        // skipped.
        QVERIFY(env_->dialogs.shown().back().text.startsWith(
            QStringLiteral("2 records imported from 'st.csv'")));
        QVERIFY(env_->dialogs.shown().back().text.contains(QStringLiteral("; 1 row skipped.")));
    }

    // A choice for a row made a rule: proposed from the row, changed in the
    // proposal, kept in the rules file above the rule that decided the
    // row, and the rows sorted by it at once. Cancel keeps nothing.
    void alwaysDoThisKeepsTheRule()
    {
        Quillary* w = openWithStatement();
        writeBytes(rules_, kRules);
        QStringList statuses;
        QString proposedText;
        bool added = false;
        env_->dialogs.answerModal([&](QDialog& dialog) {
            auto* window = qobject_cast<CsvImportWindow*>(&dialog);
            dialog.activateWindow();
            // The window must be active before the Alt+K access key can reach its button.
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            auto* view = find<QTableView>(window, "Preview");
            // The Amazon row, as a business travel expense.
            selectRow(view, 0);
            auto* kind = find<QComboBox>(window, "SelectedKind");
            kind->setCurrentIndex(kind->findText(QStringLiteral("Business expense")));
            auto* type = find<QComboBox>(window, "SelectedType");
            type->setCurrentIndex(type->findText(QStringLiteral("Travel")));
            // Space on SetCategory applies the chosen kind and type to the selected Amazon row;
            // the proposal that follows is answered by the handler queued next.
            QTest::keyClick(find<QPushButton>(window, "SetCategory"), Qt::Key_Space);
            // The proposal, its text made shorter, then Cancel.
            env_->dialogs.answerModal([&](QDialog& proposal) {
                auto* p = qobject_cast<RuleProposalDialog*>(&proposal);
                QVERIFY(p);
                proposedText = p->editor()->textBox()->text();
                proposal.reject();
            });
            // The access key clicks the button a moment later, as a click
            // that shows.
            QTest::keyClick(view, Qt::Key_K, Qt::AltModifier);
            QTRY_VERIFY(!proposedText.isEmpty());
            // Cancel kept nothing: the rules file is still exactly kRules.
            QCOMPARE(fileContents(rules_), kRules);
            env_->dialogs.answerModal([&](QDialog& proposal) {
                auto* p = qobject_cast<RuleProposalDialog*>(&proposal);
                p->editor()->textBox()->setText(QStringLiteral("AMAZON MKTPL"));
                QTest::mouseClick(proposal.findChild<QPushButton*>(QStringLiteral("AddRuleButton")),
                                  Qt::LeftButton);
                added = true;
            });
            // The proposal box took activation, so the window is made active again before the
            // second Alt+K.
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QTest::keyClick(view, Qt::Key_K, Qt::AltModifier);
            QTRY_VERIFY(added);
            // ColRule names each deciding rule by position. The new rule is rule 2 for row 0,
            // autopay stays rule 1, and the Bakery row has none.
            for (int row = 0; row < window->preview()->rowCount(); ++row)
                statuses << window->preview()->index(row, ImportPreview::ColRule).data().toString();
            // The closing message of the import, after the boxes above.
            env_->dialogs.answerMessage(Answer::Ok);
            window->accept();
        });
        importNow(w);
        // The first proposal already offered "AMAZON MKTPL", shorter than the row's description
        // "AMAZON MKTPL 2K4HJ8".
        QCOMPARE(proposedText, QStringLiteral("AMAZON MKTPL"));
        // Above the Amazon rule that decided the row before.
        QCOMPARE(rulesIn(rules_), (QStringList{"autopay 0 0 ", "AMAZON MKTPL 2 1 Travel",
                                               "amazon 2 1 Supplies"}));
        QCOMPARE(statuses, (QStringList{"2: AMAZON MKTPL", "1: autopay", ""}));
        // Only the new rule applies now, so Amazon comes in as Travel with an empty pay method
        // instead of Supplies and Visa.
        QCOMPARE(imported(), (QStringList{"2 Travel /  / AMAZON MKTPL 2K4HJ8",
                                          "0 Other /  / Bakery"}));
    }

    // A rule that cannot be kept (the rules file's folder is full) is not
    // applied; the user is told why and the window stays.
    void aRuleThatCannotBeSaved()
    {
        SmallDisk disk;
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        data_ = disk.filePath(QStringLiteral("tax.dat"));
        // The data file here holds only the first sample record, written on the small disk beside
        // the rules file's path.
        writeBytes(data_, sampleRecords()[0].bytes());
        rules_ = data_ + QStringLiteral(".rules");
        Quillary* w = env_->open(data_);
        env_->dialogs.clearShown();
        writeBytes(env_->path(QStringLiteral("st.csv")), kStatement);
        env_->dialogs.answerOpenFile(env_->path(QStringLiteral("st.csv")));
        // The disk is filled only after the data file is open and the statement is written
        // elsewhere, so only the rules save can fail.
        QVERIFY(disk.fill());
        QString rule;
        env_->dialogs.answerModal([&](QDialog& dialog) {
            auto* window = qobject_cast<CsvImportWindow*>(&dialog);
            auto* view = find<QTableView>(window, "Preview");
            selectRow(view, 1);
            QTest::keyClick(view, Qt::Key_Space);
            // The proposal is accepted with AddRuleButton; the message answer queued next is for
            // the box saying the save failed.
            env_->dialogs.answerModal([](QDialog& proposal) {
                QTest::mouseClick(proposal.findChild<QPushButton*>(QStringLiteral("AddRuleButton")),
                                  Qt::LeftButton);
            });
            env_->dialogs.answerMessage(Answer::Ok);
            QTest::mouseClick(find<QPushButton>(window, "AlwaysDoThis"), Qt::LeftButton);
            rule = window->preview()->index(1, ImportPreview::ColRule).data().toString();
            // The failed save leaves the plan without rules and the row without a deciding rule;
            // reject then ends the import.
            QVERIFY(window->plan().rules().empty());
            window->reject();
        });
        importNow(w);
        QVERIFY(rule.isEmpty());
        // No rules file was left behind, and the last box names the rules path.
        QVERIFY(!QFileInfo::exists(rules_));
        const ShownBox box = env_->dialogs.shown().back();
        QVERIFY2(box.text.startsWith(
                     QStringLiteral("The import rules could not be saved in '%1'").arg(rules_)),
                 qPrintable(box.text));
    }

    // A rules file that cannot be read is named with the reason and left as
    // it is; the import goes on without rules and offers none to make.
    void unreadableRulesFile_data()
    {
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged") << QByteArray("{\"format\": \"quillary-import-rules\", ")
                                 << "not a file of import rules: unterminated object";
        // The explicit length of 9 keeps the embedded NUL byte in the data.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01rules", 9)
                                << "not a file of import rules";
        QTest::newRow("deeply nested")
            << QByteArray(5000, '[') << "not a file of import rules: too deeply nested";
        // Two MiB of spaces, read as too large before any parsing is needed.
        QTest::newRow("huge") << QByteArray(2 * 1024 * 1024, ' ')
                              << "more than a rules file can be";
        // Well-formed JSON, but its version 9 is one the reader does not take.
        QTest::newRow("a later version")
            << QByteArray(R"({"format": "quillary-import-rules", "version": 9, "rules": []})")
            << "version 9";
    }
    void unreadableRulesFile()
    {
        QFETCH(QByteArray, rules);
        QFETCH(QString, reason);
        Quillary* w = openWithStatement();
        writeBytes(rules_, rules);
        // Answers are used in order: this one for the rules error box, shown second of the four;
        // the last one for the closing box.
        env_->dialogs.answerMessage(Answer::Ok);
        bool offered = true;
        env_->dialogs.answerModal([&offered](QDialog& dialog) {
            offered = find<QPushButton>(&dialog, "Rules")->isEnabled();
            static_cast<CsvImportWindow&>(dialog).accept();
        });
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);
        const QList<ShownBox> shown = env_->dialogs.shown();
        QCOMPARE(shown.size(), 4);
        QVERIFY2(shown[1].text.startsWith(
                     QStringLiteral("The import rules in '%1' cannot be read:").arg(rules_)),
                 qPrintable(shown[1].text));
        QVERIFY2(shown[1].text.contains(reason), qPrintable(shown[1].text));
        QVERIFY(shown[1].text.endsWith(QStringLiteral(
            "The file is left as it is. This import goes on without rules.")));
        QVERIFY(!offered);
        // Without rules, Amazon comes in as 0 Other and autopay as kind 1, with its description
        // cut to the field's 20 characters.
        QCOMPARE(imported(), (QStringList{"0 Other /  / AMAZON MKTPL 2K4HJ8",
                                          "1 Wages, Salaries, Tips, etc. /  / AUTOPAY PAYMENT - TH",
                                          "0 Other /  / Bakery"}));
        // The unreadable file is byte for byte as it was written.
        QCOMPARE(fileContents(rules_), rules);
    }

    // Rows split before they come in: by a rule kept with the rules, and by
    // the user with the split dialog (Alt+G). Each comes in as its parts,
    // and its payment is named as split.
    void splitRowsComeInAsParts()
    {
        Quillary* w = openWithStatement();
        // One rule splits every amazon row 40% Supplies as a business expense and 60% Other as a
        // personal expense.
        writeBytes(rules_, R"({"format": "quillary-import-rules", "version": 1, "rules": [
    {"text": "amazon", "action": "split", "shares": [
        {"percent": "40", "kind": "business-expense", "type": "Supplies"},
        {"percent": "60", "kind": "personal-expense", "type": "Other"}]}
]})");
        QStringList statuses;
        QString summary;
        env_->dialogs.answerModal([&](QDialog& dialog) {
            auto* window = qobject_cast<CsvImportWindow*>(&dialog);
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            auto* view = find<QTableView>(window, "Preview");
            // The preview shows the rule's split: 12.00 × 40% = 4.8 and 12.00 × 60% = 7.2.
            QCOMPARE(window->preview()->index(0, ImportPreview::ColKind).data().toString(), QStringLiteral("Split"));
            QCOMPARE(window->preview()->index(0, ImportPreview::ColType).data().toString(),
                     QStringLiteral("Supplies 4.8 + Other 7.2"));
            selectRow(view, 2);
            env_->dialogs.answerModal([](QDialog& split) {
                auto* d = qobject_cast<SplitDialog*>(&split);
                QVERIFY(d);
                QCOMPARE(d->windowTitle(), QStringLiteral("Split Row"));
                // The 3.50 Bakery row is split by hand into 1.5 Meals & Entertainment and 2 named
                // "bread".
                d->kindBox(0)->setCurrentIndex(2);
                d->typeBox(0)->setCurrentIndex(d->typeBox(0)->findText(QStringLiteral("Meals & Entertainment")));
                d->amountEdit(0)->setText(QStringLiteral("1.5"));
                d->amountEdit(1)->setText(QStringLiteral("2"));
                d->descriptionEdit(1)->setText(QStringLiteral("bread"));
                QTest::keyClick(d->findChild<QPushButton*>(QStringLiteral("SplitOk")), Qt::Key_Space);
            });
            QTest::keyClick(view, Qt::Key_G, Qt::AltModifier);
            QTRY_COMPARE(window->preview()->index(2, ImportPreview::ColStatus).data().toString(),
                         QStringLiteral("Import as 2 parts"));
            // Alt+K proposes a rule that splits the payee's rows alike.
            QString proposed;
            env_->dialogs.answerModal([&proposed](QDialog& proposal) {
                auto* p = qobject_cast<RuleProposalDialog*>(&proposal);
                QVERIFY(p);
                const ImportRule rule = p->editor()->rule();
                QCOMPARE(rule.action, ImportRule::Action::Split);
                proposed = sharesText(rule.shares);
                proposal.reject();
            });
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QTest::keyClick(view, Qt::Key_K, Qt::AltModifier);
            QTRY_VERIFY(!proposed.isEmpty());
            // The proposed shares come from the hand split's amounts: 1.5 / 3.5 = 42.857 gives
            // 42.86%, and 2 / 3.5 gives 57.14%.
            QCOMPARE(proposed, QStringLiteral("42.86% Business Meals & Entertainment, 57.14% Personal expense Other"));
            for (int row = 0; row < window->preview()->rowCount(); ++row)
                statuses << window->preview()->index(row, ImportPreview::ColStatus).data().toString();
            summary = window->summaryText();
            // The box that tells what came in.
            env_->dialogs.answerMessage(Answer::Ok);
            window->accept();
        });
        importNow(w);
        // Rows 0 and 2 are each imported as two parts, four parts in all, as the summary counts.
        QCOMPARE(statuses, (QStringList{"Import as 2 parts", "Import", "Import as 2 parts"}));
        QVERIFY2(summary.contains(QStringLiteral("(2 rows split into 4 parts)")), qPrintable(summary));
        // Five records come in from three rows: two parts of Amazon, autopay as income, and the
        // Bakery parts, the second carrying its own description.
        QCOMPARE(imported(), (QStringList{"2 Supplies /  / AMAZON MKTPL 2K4HJ8", "0 Other /  / AMAZON MKTPL 2K4HJ8",
                                          "1 Wages, Salaries, Tips, etc. /  / AUTOPAY PAYMENT - TH",
                                          "2 Meals & Entertainment /  / Bakery", "0 Other /  / bread"}));
        // The split file beside the data file names two split payments, and both of their keys are
        // found among the records now in the file.
        const SplitFile splits = readSplitFile(splitsPath(data_));
        QCOMPARE(splits.payments.keys.size(), std::size_t(2));
        std::vector<TaxRecord> records;
        QVERIFY(w->dataFile().readAll(records));
        QCOMPARE(splitKeysIn(splits.payments, records).size(), 2);
    }
};

QUILLARY_TEST_MAIN(TestImportWithRules)
#include "tst_importwithrules.moc"
