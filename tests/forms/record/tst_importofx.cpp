// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Import from OFX/QFX..." of the record window: the statement read by the
// helper in a process of its own, the window of its accounts over the rows,
// the records appended, and the ids of what came in kept beside the data
// file, so that the same statement never comes in twice. Run as an
// ordinary user, as the helper and its files are in use.

#include "recordfixture.h"

#include "forms/import/importpreview.h"
#include "forms/import/ofximportwindow.h"
#include "forms/import/ofxreadingwindow.h"
#include "platform/help.h"
#include "platform/helperprocess.h"
#include "statements/ofxids.h"
#include "support/ordinaryuser.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

using namespace quillary;
using namespace quillary::test;

namespace {

QString fixture(const QString& name)
{
    // The name is appended to the fixtures folder with no check that the file exists. The "no
    // file" row of nothingToImport passes a full path instead of calling this.
    return QStringLiteral(QUILLARY_FIXTURES "/ofx/") + name;
}

QString describe(const TaxRecord& r)
{
    // Builds one line per record: the kind code character, then seven trimmed fields joined by
    // '|'. For example, an empty Invoice shows as two bars in a row, as in
    // "2|11/3/2024|42.17||Visa/Mastercard|...", where the fields are kind 2, Date, Amount, an
    // empty Invoice, then PayMethod.
    QStringList parts{QString(QLatin1Char(r.kindCode()))};
    for (Field f : {Field::Date, Field::Amount, Field::Invoice, Field::PayMethod, Field::Type,
                    Field::Party, Field::Description})
        parts << trimBlanks(r.field(f));
    return parts.join(u'|');
}

QStringList lastRecords(Quillary* w, int n)
{
    QStringList out;
    // Records are numbered from 1 to recordCount inclusive, so the last n run from count-n+1 to
    // count. With 12 records and n = 2, that is records 11 and 12. A record that fails to read is
    // dropped, which makes the list shorter and the comparison fail.
    for (int i = w->dataFile().recordCount() - n + 1; i <= w->dataFile().recordCount(); ++i) {
        TaxRecord r;
        if (w->dataFile().read(i, r))
            out << describe(r);
    }
    return out;
}

QStringList statuses(QDialog& dialog)
{
    // Reads the status column of the preview's model in row order. Tests compare the whole list,
    // so a row added or lost also fails.
    auto* view = find<QTableView>(&dialog, "Preview");
    QStringList out;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        out << view->model()->index(row, ImportPreview::ColStatus).data().toString();
    return out;
}

QStringList items(QComboBox* box)
{
    // The item texts come in index order, so a test can check index 0 ("All accounts ...") as well
    // as the order of the accounts.
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList ids(const QString& data)
{
    QStringList out;
    // Reads the ids file kept beside the given data path. Each entry is flattened to
    // account|fitId|ISO date. The expected dates equal the day pinned in initTestCase.
    const OfxIdsFile file = readOfxIdsFile(ofxIdsPath(data));
    for (const ImportedIds::Entry& e : file.ids.entries())
        out << e.account + u'|' + e.fitId + u'|' + e.imported.toString(Qt::ISODate);
    return out;
}

// The account id expected both in the Account combo's text and in each id kept from card.qfx.
const QString kCard = QStringLiteral("4111222233334444");

} // namespace

// Each test gets a fresh RecordEnv from init, which cleanup destroys. The pinned day and the
// helper folder last for the whole test case.
class TestImportOfx : public QObject {
    Q_OBJECT

    std::unique_ptr<PinnedDay> pinned_;
    // Holds the scripted dialog answers, the recorded help sections, the file fault injector and
    // the test's folder. It is rebuilt for every test.
    std::unique_ptr<RecordEnv> env_;
    // Set only by openData. Tests that call ids(data_) or ofxIdsPath(data_) must open the data
    // first.
    QString data_;

    Quillary* openData()
    {
        // Writes the sample records into the env's folder and opens a record window on them.
        data_ = env_->writeDataFile(QStringLiteral("tax.dat"), sampleRecords());
        Quillary* w = env_->open(data_);
        // Clearing the shown dialogs means that later checks on shown() and last() see only the
        // dialogs of the test's own import. readingCancelled relies on this when it expects
        // exactly one.
        env_->dialogs.clearShown();
        return w;
    }

    static void importNow(Quillary* w)
    {
        // Found by the same object name the menu test checks. A failing QVERIFY here returns from
        // this helper only, so the caller goes on without an import.
        QAction* a = w->findChild<QAction*>(QStringLiteral("importofx"));
        QVERIFY(a);
        a->trigger();
    }

    // The card statement taken in whole, as the window first shows it.
    void importCard(Quillary* w)
    {
        // The answers are queued in the order the import asks for them: the open-file dialog, then
        // the preview window, then the closing message. They must all be queued before importNow,
        // because the whole flow runs inside the action's trigger.
        env_->dialogs.answerOpenFile(fixture(QStringLiteral("card.qfx")));
        env_->dialogs.answerModal([](QDialog& dialog) {
            find<QPushButton>(&dialog, "ImportButton")->click();
        });
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);
    }

private slots:
    void initTestCase()
    {
        // Fixing today at 2026-04-02 is what the "already imported on 4/2/2026" statuses and the
        // ids' dates depend on.
        pinned_ = std::make_unique<PinnedDay>(QDate(2026, 4, 2));
        // Points the helper lookup at the built helper's folder. Tests that swap in a script
        // restore this same value afterwards.
        setHelperFolder(QFileInfo(QStringLiteral(QUILLARY_OFX_HELPER)).absolutePath());
    }
    void cleanupTestCase()
    {
        // Clears the helper folder, so the override does not outlive this test case.
        setHelperFolder({});
        pinned_.reset();
    }
    void init() { env_ = std::make_unique<RecordEnv>(); }
    void cleanup()
    {
        // Moving env_ into a local means the env is destroyed when cleanup returns, even when
        // QUILLARY_VERIFY_DIALOGS fails and returns early. It also leaves env_ null until the next
        // init.
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }

    void menuItemFollowsTheCsvImport()
    {
        Quillary* w = openData();
        const QList<QAction*> items = find<QMenu>(w, "fil")->actions();
        int csvAt = -1;
        // Takes the index of the last action named importcsv. The action right after it must be
        // the OFX import.
        for (int i = 0; i < items.size(); ++i) {
            if (items[i]->objectName() == QStringLiteral("importcsv"))
                csvAt = i;
        }
        QVERIFY(csvAt >= 0);
        QCOMPARE(items[csvAt + 1]->objectName(), QStringLiteral("importofx"));
        // The '&' marks F as the menu's mnemonic.
        QCOMPARE(items[csvAt + 1]->text(), QStringLiteral("Import from O&FX/QFX..."));
    }

    // F1 in the window opens the guide at the OFX import.
    void f1OpensTheGuideAtTheOfxImport()
    {
        Quillary* w = openData();
        env_->dialogs.answerOpenFile(fixture(QStringLiteral("card.qfx")));
        env_->dialogs.answerModal([this](QDialog& dialog) {
            // The dialog is activated and awaited before the key press, because F1 goes to the
            // focused widget of the active window.
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            auto* view = find<QTableView>(&dialog, "Preview");
            view->setFocus();
            QTest::keyClick(view, Qt::Key_F1);
            // help.sections records each guide section that was asked for. Exactly one entry
            // proves F1 opened the guide once, at the OFX import.
            QCOMPARE(env_->help.sections, QStringList{guide::kImportOfx});
            // Rejecting the dialog ends the import with no records and no closing message, so no
            // message answer is queued.
            dialog.reject();
        });
        importNow(w);
    }

    // A card statement: the window's choices, the card's payment left
    // out, the records appended with the kind and card chosen, and the ids
    // of the two that came in kept.
    void importsACardStatement()
    {
        Quillary* w = openData();
        // The count before the import gives the numbers in the summary. With N sample records, the
        // rows become records N+1 and N+2.
        const int before = w->dataFile().recordCount();
        QString title, summary;
        env_->dialogs.answerOpenFile(fixture(QStringLiteral("card.qfx")));
        env_->dialogs.answerModal([&](QDialog& dialog) {
            QVERIFY(qobject_cast<OfxImportWindow*>(&dialog));
            title = dialog.windowTitle();
            // No columns or formats to choose.
            QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("DateColumn")));
            QCOMPARE(find<QLabel>(&dialog, "Institution")->text(),
                     QStringLiteral("Northwind Card Services"));
            auto* account = find<QComboBox>(&dialog, "Account");
            QCOMPARE(items(account),
                     QStringList{QStringLiteral("Credit card %1 (3 transactions)").arg(kCard)});
            auto* card = find<QComboBox>(&dialog, "CardName");
            QVERIFY(card->isEnabled());
            QCOMPARE(card->currentText(), QStringLiteral("Credit card"));
            // Three rows are shown: the first imported as is, the second with long text shortened,
            // and the third skipped as a card payment.
            QCOMPARE(statuses(dialog),
                     (QStringList{"Import", "Import, Paid to/by and Description cut to fit",
                                  "Skip: a payment or refund to the card"}));
            // Checking Business and typing a card name change what is written. The expected
            // records begin with kind code 2 and carry Visa/Mastercard as PayMethod.
            find<QRadioButton>(&dialog, "Business")->setChecked(true);
            card->setEditText(QStringLiteral("Visa/Mastercard"));
            // The summary is read before Import is clicked, so it describes the choices made
            // above.
            summary = find<QLabel>(&dialog, "Summary")->text();
            find<QPushButton>(&dialog, "ImportButton")->click();
        });
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);

        QCOMPARE(title, QStringLiteral("Import from OFX/QFX: card.qfx"));
        QCOMPARE(summary, QStringLiteral("2 rows are imported as records %1 to %2 of the file. "
                                         "Skipped: 1 row that is no expense or income.")
                              .arg(before + 1)
                              .arg(before + 2));
        QCOMPARE(w->dataFile().recordCount(), before + 2);
        // The second record's Party and Description both read "CLOUDHOST.EXAMPLE SU", matching the
        // "cut to fit" status of its row.
        QCOMPARE(lastRecords(w, 2),
                 (QStringList{"2|11/3/2024|42.17||Visa/Mastercard|Supplies|OFFICE DEPOT #2231|"
                              "PAPER AND TONER",
                              "2|11/18/2024|129||Visa/Mastercard|Supplies|CLOUDHOST.EXAMPLE SU|"
                              "CLOUDHOST.EXAMPLE SU"}));
        const QString told = env_->dialogs.last().text;
        QVERIFY2(told.startsWith(QStringLiteral("2 records imported from 'card.qfx'")),
                 qPrintable(told));
        // Only the two imported rows leave ids. The skipped payment leaves none.
        QCOMPARE(ids(data_), (QStringList{kCard + "|2024110324492150307000123|2026-04-02",
                                          kCard + "|2024111824492150307000456|2026-04-02"}));
    }

    // The same statement again: each row that came in is marked as
    // imported before and left out, and can be ticked in all the same;
    // without the ids, the rows are still likely duplicates.
    void neverImportedTwice()
    {
        Quillary* w = openData();
        importCard(w);
        // Keeps the file as it was after the first import, to show that the second pass writes
        // nothing.
        const QByteArray imported = fileContents(data_);

        QStringList marked, ticked;
        QString summary;
        bool couldImport = true, canImportOne = false;
        env_->dialogs.answerOpenFile(fixture(QStringLiteral("card.qfx")));
        env_->dialogs.answerModal([&](QDialog& dialog) {
            marked = statuses(dialog);
            summary = find<QLabel>(&dialog, "Summary")->text();
            couldImport = find<QPushButton>(&dialog, "ImportButton")->isEnabled();
            auto* view = find<QTableView>(&dialog, "Preview");
            view->setFocus();
            // Row 0 is selected and Space ticks it. This turns its status to "Import again" and
            // enables Import, even though every row was skipped at first.
            view->selectRow(0);
            QTest::keyClick(view, Qt::Key_Space);
            ticked = statuses(dialog);
            canImportOne = find<QPushButton>(&dialog, "ImportButton")->isEnabled();
            dialog.reject();
        });
        importNow(w);
        QCOMPARE(marked, (QStringList{"Skip: already imported on 4/2/2026",
                                      "Skip: already imported on 4/2/2026",
                                      "Skip: a payment or refund to the card"}));
        QCOMPARE(summary,
                 QStringLiteral("Every row is already in the file: each was imported before."));
        QVERIFY(!couldImport);
        QCOMPARE(ticked.value(0), QStringLiteral("Import again: already imported on 4/2/2026"));
        QVERIFY(canImportOne);
        QCOMPARE(fileContents(data_), imported);

        // Without the ids the records themselves still catch the rows.
        QVERIFY(QFile::remove(ofxIdsPath(data_)));
        env_->dialogs.answerOpenFile(fixture(QStringLiteral("card.qfx")));
        env_->dialogs.answerModal([&](QDialog& dialog) { marked = statuses(dialog); });
        importNow(w);
        QVERIFY2(marked.value(0).startsWith(QStringLiteral("Skip, likely duplicate: same as "
                                                           "record")),
                 qPrintable(marked.value(0)));
        QVERIFY(marked.value(1).startsWith(QStringLiteral("Skip, likely duplicate")));
    }

    // Two accounts in one file: all at first, then the one chosen; only
    // its transactions come in, and only their ids are kept.
    void oneAccountOfTwo()
    {
        Quillary* w = openData();
        const int before = w->dataFile().recordCount();
        QStringList accounts, all, savings;
        bool cardEnabled = true, notesShown = true;
        env_->dialogs.answerOpenFile(fixture(QStringLiteral("two-accounts.ofx")));
        env_->dialogs.answerModal([&](QDialog& dialog) {
            auto* account = find<QComboBox>(&dialog, "Account");
            accounts = items(account);
            cardEnabled = find<QComboBox>(&dialog, "CardName")->isEnabled();
            notesShown = !find<QLabel>(&dialog, "Notes")->isHidden();
            all = statuses(dialog);
            // Index 0 is "All accounts", so index 2 selects Savings 4400999. The statuses then
            // list only its two rows.
            account->setCurrentIndex(2);
            savings = statuses(dialog);
            find<QPushButton>(&dialog, "ImportButton")->click();
        });
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);
        QCOMPARE(accounts, (QStringList{"All accounts (4 transactions)",
                                        "Checking 4400123 (2 transactions)",
                                        "Savings 4400999 (2 transactions)"}));
        // The card name combo is disabled for these non-card accounts.
        QVERIFY(!cardEnabled);
        QVERIFY(!notesShown);
        QCOMPARE(all.size(), 4);
        QCOMPARE(savings, (QStringList{"Import, Paid to/by and Description cut to fit",
                                       "Import"}));
        QCOMPARE(lastRecords(w, 2),
                 (QStringList{"1|7/2/2024|89.99|||Wages, Salaries, Tips, etc.|"
                              "TRANSFER FROM 440012|TRANSFER FROM 440012",
                              "1|7/31/2024|0.42|||Wages, Salaries, Tips, etc.|INTEREST|"
                              "INTEREST"}));
        QCOMPARE(w->dataFile().recordCount(), before + 2);
        // The account key kept in the ids differs from the combo's label. Only Savings' fitIds
        // 1001 and 1003 are kept.
        const QString b = QStringLiteral("111000025  4400999");
        QCOMPARE(ids(data_), (QStringList{b + "|1001|2026-04-02", b + "|1003|2026-04-02"}));
    }

    // A statement in euros: the window says the amounts are not dollars.
    void foreignCurrencyNoted()
    {
        Quillary* w = openData();
        QString notes;
        env_->dialogs.answerOpenFile(fixture(QStringLiteral("comma-decimals.ofx")));
        env_->dialogs.answerModal([&](QDialog& dialog) {
            auto* label = find<QLabel>(&dialog, "Notes");
            // Text is taken only when the label is visible. A hidden label gives an empty string
            // and fails the compare.
            notes = label->isHidden() ? QString() : label->text();
        });
        importNow(w);
        QCOMPARE(notes, QStringLiteral("The amounts of Checking 0000071234K, EUR (4 transactions) "
                                       "are in EUR: they are taken as written, not converted to "
                                       "dollars."));
    }

    // Files that give nothing to import: a message, and the data file,
    // its backups and its ids as they were.
    void nothingToImport_data()
    {
        QTest::addColumn<QString>("file");
        // Each part of "told" must appear somewhere in the message. The parts are substrings, not
        // the whole text.
        QTest::addColumn<QStringList>("told");
        QTest::newRow("sign-on refused")
            << fixture(QStringLiteral("signon-error.ofx"))
            << QStringList{"The bank refused the sign-on (code 15500, Signon invalid): Invalid "
                           "user ID or password.",
                           "Nothing was imported from"};
        QTest::newRow("no transactions")
            << fixture(QStringLiteral("no-transactions.ofx"))
            << QStringList{"holds no transactions to import"};
        QTest::newRow("no OFX")
            << QStringLiteral(QUILLARY_FIXTURES "/csv/german-bank.csv")
            << QStringList{"could not be read as an OFX or QFX statement",
                           "Nothing was imported"};
        QTest::newRow("no file") << QStringLiteral("/nonexistent/statement.ofx")
                                 << QStringList{"could not be read", "Nothing was imported"};
    }
    void nothingToImport()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, told);
        Quillary* w = openData();
        const QByteArray before = fileContents(data_);
        // The folder's file list is compared afterwards, so no backup or ids file may be created
        // by a failed import.
        const QStringList files = QDir(env_->dir.path()).entryList(QDir::Files);
        env_->dialogs.answerOpenFile(file);
        // Only a message is answered, since no preview window is expected for these files.
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);
        const QString text = env_->dialogs.last().text;
        for (const QString& part : told)
            QVERIFY2(text.contains(part), qPrintable(text));
        QCOMPARE(fileContents(data_), before);
        QVERIFY(!QFile::exists(ofxIdsPath(data_)));
        QCOMPARE(QDir(env_->dir.path()).entryList(QDir::Files), files);
    }

    // A statement the user may not read: the reader says so, and nothing
    // is imported.
    void unreadableStatement()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("locked.qfx"));
        QVERIFY(QFile::copy(fixture(QStringLiteral("card.qfx")), path));
        // Removing every permission makes reading fail for an ordinary user. The copy goes away
        // with the temporary folder.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        Quillary* w = openData();
        const QByteArray before = fileContents(data_);
        env_->dialogs.answerOpenFile(path);
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);
        const QString text = env_->dialogs.last().text;
        QVERIFY2(text.contains(QStringLiteral("could not be read"))
                     && text.contains(QStringLiteral("Nothing was imported")),
                 qPrintable(text));
        QCOMPARE(fileContents(data_), before);
        QVERIFY(!QFile::exists(ofxIdsPath(data_)));
    }

    // A reader that crashes on the file is a message, never the program's
    // end; nothing is imported.
    void readerCrashes()
    {
        QTemporaryDir helpers;
        const QString fake = helpers.filePath(QStringLiteral("quillary-ofx"));
        // A script named like the helper that sends itself SIGSEGV, so the reader's process ends
        // by a signal instead of by exiting.
        writeBytes(fake, "#!/bin/sh\nkill -SEGV $$\n");
        // ReadOwner with ExeOwner is needed for the script to run.
        QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::ExeOwner));
        setHelperFolder(helpers.path());
        Quillary* w = openData();
        const QByteArray before = fileContents(data_);
        env_->dialogs.answerOpenFile(fixture(QStringLiteral("card.qfx")));
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);
        // The helper folder is restored before any check. A failing QVERIFY returns early and
        // would otherwise leave the script in place for later tests.
        setHelperFolder(QFileInfo(QStringLiteral(QUILLARY_OFX_HELPER)).absolutePath());
        const QString text = env_->dialogs.last().text;
        QVERIFY2(text.contains(QStringLiteral("stopped unexpectedly"))
                     && text.contains(QStringLiteral("Nothing was imported")),
                 qPrintable(text));
        QCOMPARE(fileContents(data_), before);
    }

    // A reader that takes long shows a window that stops it, by its button
    // or by Escape: nothing is imported and nothing more is said.
    void readingCancelled_data()
    {
        QTest::addColumn<bool>("byKey");
        // Each row closes the reading window a different way: Cancel by its button, Escape by key.
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    void readingCancelled()
    {
        QFETCH(bool, byKey);
        QTemporaryDir helpers;
        const QString slow = helpers.filePath(QStringLiteral("quillary-ofx"));
        // exec makes the sleep the helper process itself, so stopping that process ends the
        // 30-second wait.
        writeBytes(slow, "#!/bin/sh\nexec sleep 30\n");
        QVERIFY(QFile::setPermissions(slow, QFile::ReadOwner | QFile::ExeOwner));
        setHelperFolder(helpers.path());
        Quillary* w = openData();
        const QByteArray before = fileContents(data_);
        env_->dialogs.answerOpenFile(fixture(QStringLiteral("card.qfx")));
        bool shown = false;
        QTimer poll;
        // The timer fires inside the modal loop that importNow enters. It acts only once the
        // reading window is the visible active modal widget, and the shown flag keeps it to a
        // single cancel.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* reading = qobject_cast<OfxReadingWindow*>(QApplication::activeModalWidget());
            if (!reading || !reading->isVisible() || shown)
                return;
            shown = true;
            if (byKey)
                QTest::keyClick(reading, Qt::Key_Escape);
            else
                find<QPushButton>(reading, "CancelReading")->click();
        });
        poll.start(20);
        QElapsedTimer clock;
        clock.start();
        importNow(w);
        poll.stop();
        setHelperFolder(QFileInfo(QStringLiteral(QUILLARY_OFX_HELPER)).absolutePath());
        QVERIFY(shown);
        // Under 5000 ms shows that cancelling ended the wait, not the 30-second sleep running out.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // Only the open-file dialog was recorded, so nothing more was said after the cancel.
        QCOMPARE(env_->dialogs.shown().size(), 1); // the file dialog alone
        QCOMPARE(fileContents(data_), before);
    }

    // Ids that cannot be read: told, left byte for byte, and the import
    // goes on without them.
    void damagedIds()
    {
        Quillary* w = openData();
        const QString path = ofxIdsPath(data_);
        // The text is cut off inside its list, so the ids file cannot be parsed.
        writeBytes(path, "{ \"format\": \"quillary-ofx-ids\", \"imported\": [ broken");
        const QByteArray damaged = fileContents(path);
        const int before = w->dataFile().recordCount();
        env_->dialogs.answerOpenFile(fixture(QStringLiteral("card.qfx")));
        // The warning about the ids comes before the preview window, so its answer is queued
        // first.
        env_->dialogs.answerMessage(Answer::Ok);
        env_->dialogs.answerModal(
            [](QDialog& dialog) { find<QPushButton>(&dialog, "ImportButton")->click(); });
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);
        // Index 0 is the open-file dialog and index 1 is the warning about the ids.
        const QString warned = env_->dialogs.shown().value(1).text;
        QVERIFY2(warned.contains(QStringLiteral("cannot be read")) && warned.contains(path),
                 qPrintable(warned));
        QCOMPARE(w->dataFile().recordCount(), before + 2);
        // After a successful import the damaged ids file is still not written over.
        QCOMPARE(fileContents(path), damaged);
    }

    // The ids cannot be written (a full disk): the records came in all the
    // same, the user is told what that means, and no ids file or part of
    // one is left.
    void idsNotWritten()
    {
        Quillary* w = openData();
        const int before = w->dataFile().recordCount();
        const QString ids = ofxIdsPath(data_);
        // Writes fail only for the ids path, compared as absolute paths. The data file itself is
        // written normally.
        env_->files.setFaultInjector([ids](const QString& path) {
            return QFileInfo(path).absoluteFilePath() == QFileInfo(ids).absoluteFilePath();
        });
        env_->dialogs.answerOpenFile(fixture(QStringLiteral("card.qfx")));
        env_->dialogs.answerModal([](QDialog& dialog) {
            find<QPushButton>(&dialog, "ImportButton")->click();
        });
        env_->dialogs.answerMessage(Answer::Ok);
        // Two messages are answered. The last one shown must explain that the records came in and
        // may later appear as likely duplicates.
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);
        QCOMPARE(w->dataFile().recordCount(), before + 2);
        const QString told = env_->dialogs.last().text;
        QVERIFY2(told.contains(QStringLiteral("The transactions were imported"))
                     && told.contains(QStringLiteral("likely duplicates")),
                 qPrintable(told));
        QVERIFY(!QFile::exists(ids));
        // The pattern includes hidden files, so no temporary or partial ids file is left in the
        // folder.
        QCOMPARE(QDir(env_->dir.path()).entryList({QStringLiteral("*ofxids*")},
                                                   QDir::Files | QDir::Hidden),
                 QStringList{});
    }

    // Save File As takes the ids to the new name: the copy knows what
    // came in as well.
    void saveAsTakesTheIds()
    {
        Quillary* w = openData();
        importCard(w);
        const QString copy = env_->path(QStringLiteral("copy.dat"));
        env_->dialogs.answerSaveFile(copy);
        // "safil" is Save File As. Afterwards presfile names the copy.
        w->findChild<QAction*>(QStringLiteral("safil"))->trigger();
        QCOMPARE(w->presfile, copy);
        // The ids beside the copy must match the original byte for byte and still read as two
        // entries.
        QCOMPARE(fileContents(ofxIdsPath(copy)), fileContents(ofxIdsPath(data_)));
        QCOMPARE(ids(copy).size(), 2);
    }
};

QUILLARY_ORDINARY_USER_TEST_MAIN(TestImportOfx)
#include "tst_importofx.moc"
