// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record window's Add, Delete and Undo commands and its two sorts.

#include "maintenancefixture.h"

#include "platform/localeservices.h"
#include "records/categories.h"
#include "records/sorting.h"
#include "support/accessibility.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using namespace quillary;
using namespace quillary::test;
using namespace quillary::test::maintenance;

// Each test opens a window on a data file through the fixture, drives it by widget name through
// View, and then checks three things: the file's bytes against the expected records, the window's
// Lastrecord and Presrecord counters, and the message boxes recorded in env_->dialogs. Answers for
// those boxes are queued before the action that raises them.
class TestMaintenanceForm : public MaintenanceFixture {
    Q_OBJECT

private slots:
    // QtTest calls this once, before the first test function.
    void initTestCase() { initFixture(); }
    // Runs once, after every test function and data row has finished, and drops what pinned_
    // holds.
    void cleanupTestCase() { pinned_.reset(); }
    // QtTest calls init before each test function and before each of its data rows, so every row
    // starts from the state that initCase sets up.
    void init() { initCase(); }
    // Runs after each function or row, including one that failed a check, so the next row does not
    // inherit this row's windows or files.
    void cleanup() { cleanupCase(); }

    // --- Delete -----------------------------------------------------------

    void deleteRecord_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("shownAfter");     // Presrecord afterwards
        QTest::addColumn<QString>("description"); // of the record shown then
        QTest::addColumn<QString>("caption");
        // The form shows the record before the deleted one, or position 1 when the first record is
        // deleted. In "middle of five", deleting 3 leaves 4 records, and position 2 still holds
        // record 2; in "first of five", position 1 now holds record 2.
        QTest::newRow("first of five") << 5 << 1 << 1 << "record 2" << "Record No.   1  0f   4";
        QTest::newRow("middle of five") << 5 << 3 << 2 << "record 2" << "Record No.   2  0f   4";
        QTest::newRow("last of five") << 5 << 5 << 4 << "record 4" << "Record No.   4  0f   4";
        QTest::newRow("second of two") << 2 << 2 << 1 << "record 1" << "Record No.   1  0f   1";
    }
    void deleteRecord()
    {
        QFETCH(int, count);
        QFETCH(int, at);
        QFETCH(int, shownAfter);
        QFETCH(QString, description);
        QFETCH(QString, caption);
        // The records from formRecords carry descriptions of the form "record n" at position n,
        // which is what the description column relies on.
        const std::vector<TaxRecord> records = formRecords(count);
        Quillary* w = openWith(records);
        View v(w);
        v.moveTo(at);
        QCOMPARE(w->Presrecord, at);
        // Moving to the record must not change the file, so the only change checked later comes
        // from the delete.
        QCOMPARE(fileBytes(), bytesOf(records));

        // Edits on the form are not saved by a delete.
        v.text("Text2")->setText(QStringLiteral("edited"));
        // Command4 is the command this section tests, and it deletes the record shown.
        v.button("Command4")->click();

        // The file holds exactly the other records in their old order, so the edit typed into
        // Text2 never reached it.
        QCOMPARE(fileBytes(), bytesOf(without(records, at)));
        QCOMPARE(w->Lastrecord, count - 1);
        QCOMPARE(w->Presrecord, shownAfter);
        QVERIFY(!w->isAdding());
        QCOMPARE(v.description(), description);
        QCOMPARE(v.caption(), caption);
        // Deleting one of several records asks nothing.
        QVERIFY(env_->dialogs.shown().isEmpty());
        // The length is counted in whole records: five records become 4 * kRecordLength bytes.
        QCOMPARE(env_->files.length(w->dataFile().fileNumber()), qint64(count - 1) * kRecordLength);
    }

    // The menu item runs the same command; deleting the only record empties
    // the file and starts an add.
    void deleteOnlyRecord()
    {
        // The extra bytes given with the single record do not survive; once its record is deleted,
        // the file is empty.
        Quillary* w = openWith(formRecords(1), QByteArray("fragment"));
        View v(w);
        // This Ok answers the kNoRecords box that the delete raises before it starts the new add.
        env_->dialogs.answerMessage(Answer::Ok);
        v.trigger("remrec");
        QCOMPARE(fileBytes(), QByteArray());
        QCOMPARE(env_->dialogs.last().text, kNoRecords);
        QCOMPARE(w->Lastrecord, 0);
        QCOMPARE(w->Presrecord, 1);
        QVERIFY(w->isAdding());
        QCOMPARE(v.caption(), QStringLiteral("Adding Record Number  1"));
        // A new add fills Text1 with kToday.
        QCOMPARE(v.text("Text1")->text(), kToday);
    }

    // Delete while adding drops the new record without a question.
    void deleteDuringAdd()
    {
        const std::vector<TaxRecord> records = formRecords(3);
        Quillary* w = openWith(records);
        View v(w);
        v.moveTo(2);
        // Command3 starts an add even though record 2 is on display.
        v.button("Command3")->click();
        v.text("Text2")->setText(QStringLiteral("never kept"));
        v.text("Text6")->setText(QStringLiteral("12"));
        QVERIFY(w->isAdding());
        v.button("Command4")->click();
        QVERIFY(env_->dialogs.shown().isEmpty());
        QVERIFY(!w->isAdding());
        QCOMPARE(fileBytes(), bytesOf(records));
        // Dropping the add shows the last record, 3, not position 2 where the add began.
        QCOMPARE(w->Presrecord, 3);
        QCOMPARE(v.description(), QStringLiteral("record 3"));
        QCOMPARE(v.caption(), QStringLiteral("Record No.   3  0f   3"));
    }

    void deleteDuringAddOnEmptyFile()
    {
        // An empty file opens with an add already pending, as the checks below show.
        Quillary* w = openWith({});
        View v(w);
        v.text("Text2")->setText(QStringLiteral("never kept"));
        env_->dialogs.answerMessage(Answer::Ok);
        v.button("Command4")->click();
        // Exactly one box appears, the kNoRecords message, and no question about dropping the
        // typed text.
        QCOMPARE(env_->dialogs.shown().size(), 1);
        QCOMPARE(env_->dialogs.last().text, kNoRecords);
        QVERIFY(w->isAdding());
        QCOMPARE(w->Presrecord, 1);
        // The add starts over with cleared fields instead of keeping the text typed before.
        QCOMPARE(v.text("Text2")->text(), QString());
        QCOMPARE(fileBytes(), QByteArray());
    }

    // No records and no add pending: a date the user would not correct gave
    // the add up.
    void deleteWithoutRecords()
    {
        Quillary* w = openWith({});
        View v(w);
        // Text1 gets a date that cannot exist, so saving the pending add needs a correction from
        // the user.
        v.text("Text1")->setText(QStringLiteral("13/45/96"));
        v.text("Text2")->setText(QStringLiteral("something"));
        // The empty answer goes to the input box that asks for a corrected date, and giving no
        // date drops the add. The sort is only the step that tries to save it.
        env_->dialogs.answerInput(QString());
        v.trigger("sortdate");
        QVERIFY(!w->isAdding());
        QCOMPARE(w->Lastrecord, 0);
        // Clears the boxes recorded so far, so the count checked below covers only the delete's
        // box.
        env_->dialogs.clearShown();

        env_->dialogs.answerMessage(Answer::Ok);
        v.button("Command4")->click();
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.text, QStringLiteral("No records yet, so no Delete!"));
        QCOMPARE(box.title, QStringLiteral("No Records"));
        QCOMPARE(box.buttons, Buttons::Ok);
        QCOMPARE(box.icon, Icon::None);
        // The single Ok is the only box; no add is started afterwards.
        QCOMPARE(env_->dialogs.shown().size(), 1);
        QCOMPARE(fileBytes(), QByteArray());
    }

    // A "tax.tem" left in the current folder by an earlier run changes
    // nothing.
    void deleteWithStaleTemporaryFile()
    {
        const QString dataFile = QStringLiteral("Taxrecs.dat");
        const QByteArray stale = bytesOf(formRecords(6));
        // The stale file holds six records, different from the three in the data file, so any
        // mix-up of the two would show in the byte checks.
        writeBytes(QStringLiteral("tax.tem"), stale);
        const std::vector<TaxRecord> records = {formRecord(21), formRecord(22), formRecord(23)};
        writeBytes(dataFile, bytesOf(records));
        // The data file is opened by a relative name here, not through openWith and file_.
        Quillary* w = env_->open(dataFile);
        QVERIFY(w);
        View v(w);
        v.moveTo(2);
        v.button("Command4")->click();
        // Deleting position 2 of records 21, 22 and 23 leaves 21 and 23, and the form steps back
        // to position 1, record 21.
        QCOMPARE(fileContents(dataFile), bytesOf(without(records, 2)));
        QCOMPARE(fileContents(QStringLiteral("tax.tem")), stale);
        QCOMPARE(w->Lastrecord, 2);
        QCOMPARE(v.description(), QStringLiteral("record 21"));
        // The windows are closed before the files are removed. The two files were written by
        // relative name, so this test removes them itself.
        for (QMdiSubWindow* sub : env_->area.subWindowList())
            delete sub;
        QVERIFY(QFile::remove(dataFile));
        QVERIFY(QFile::remove(QStringLiteral("tax.tem")));
    }

    // The file cannot be rewritten: the user is told, every record stays,
    // and the window goes on working on the file.
    void deleteWhenRewriteFails_data()
    {
        QTest::addColumn<bool>("folderGone");
        QTest::newRow("disk full") << false;
        QTest::newRow("folder renamed under the file") << true;
    }
    void deleteWhenRewriteFails()
    {
        QFETCH(bool, folderGone);
        // The file is placed in a subfolder so that one row can rename the folder while the window
        // holds the file open.
        QDir(env_->dir.path()).mkdir(QStringLiteral("sub"));
        file_ = env_->path(QStringLiteral("sub/tax.dat"));
        const std::vector<TaxRecord> records = formRecords(4);
        Quillary* w = openWith(records);
        View v(w);
        v.moveTo(2);

        if (folderGone) {
            // The folder is renamed under the open file: its name leads
            // nowhere, and nothing may be written in its place.
            QVERIFY(QDir(env_->dir.path()).rename(QStringLiteral("sub"), QStringLiteral("moved")));
            // file_ now follows the moved file, so the fileBytes check below reads the records at
            // their new place.
            file_ = env_->path(QStringLiteral("moved/tax.dat"));
            // Index 1 is "Cancel" in the choices checked below, so nothing is saved elsewhere.
            env_->dialogs.answerChoice(1); // Cancel
        } else {
            // Every write under the test folder fails. The message below expects "No space left on
            // device" as its cause.
            env_->files.setFaultInjector(failWritesUnder(env_->dir.path()));
            env_->dialogs.answerMessage(Answer::Ok);
        }
        v.button("Command4")->click();
        const ShownBox box = env_->dialogs.last();
        if (folderGone) {
            QCOMPARE(box.title, QStringLiteral("File removed"));
            QCOMPARE(box.choices, (QStringList{QStringLiteral("Save As..."), QStringLiteral("Cancel")}));
            // Nothing was written under the old name while the folder stood renamed.
            QVERIFY(!QFileInfo::exists(env_->path(QStringLiteral("sub/tax.dat"))));
        } else {
            QCOMPARE(box.title, QStringLiteral("Delete failed"));
            QCOMPARE(box.icon, Icon::Exclamation);
            // The record is kept among the deleted records before the data
            // file is rewritten: that is the first write to fail.
            QCOMPARE(box.text, QStringLiteral("The record could not be deleted: The deleted records "
                                              "could not be kept in '%1.deleted': No space left on "
                                              "device.\n\nThe data file has not been changed.")
                                   .arg(file_));
        }
        // Every record is still in the file, and the form still stands at record 2 of 4.
        QCOMPARE(fileBytes(), bytesOf(records));
        QCOMPARE(w->Lastrecord, 4);
        QCOMPARE(w->Presrecord, 2);
        QCOMPARE(v.caption(), QStringLiteral("Record No.   2  0f   4"));
        QVERIFY(w->dataFile().isOpen());
        // The browsing checks below need writes to work again, and that is only possible in the
        // disk-full row.
        if (folderGone)
            return;

        // Still usable: browsing reads and writes the same file.
        env_->files.setFaultInjector({});
        // Command5 moves on from record 2 to record 3, and the file stays unchanged.
        v.button("Command5")->click();
        QCOMPARE(v.description(), QStringLiteral("record 3"));
        QCOMPARE(fileBytes(), bytesOf(records));
        // The same delete that failed before now removes record 3, which leaves three records.
        v.button("Command4")->click();
        QCOMPARE(fileBytes(), bytesOf(without(records, 3)));
        QCOMPARE(w->Lastrecord, 3);
    }

    // --- Undo -------------------------------------------------------------

    void undoAdd_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void undoAdd()
    {
        QFETCH(bool, yes);
        const std::vector<TaxRecord> records = formRecords(3);
        Quillary* w = openWith(records);
        View v(w);
        v.trigger("addre");
        v.text("Text2")->setText(QStringLiteral("typed"));
        // The queued answer goes to the "Undo Add?" question that undolast raises while an add is
        // pending.
        env_->dialogs.answerMessage(yes ? Answer::Yes : Answer::No);
        v.trigger("undolast");
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.text, QStringLiteral("Do you want to cancel the 'Add'"));
        QCOMPARE(box.title, QStringLiteral("Undo Add?"));
        QCOMPARE(box.buttons, Buttons::YesNo);
        QCOMPARE(box.icon, Icon::None);
        // The file is unchanged either way: the typed record is never written by the question.
        QCOMPARE(fileBytes(), bytesOf(records));
        if (yes) {
            QVERIFY(!w->isAdding());
            // Answering Yes drops the add and shows the last stored record, 3.
            QCOMPARE(w->Presrecord, 3);
            QCOMPARE(v.description(), QStringLiteral("record 3"));
            QCOMPARE(v.caption(), QStringLiteral("Record No.   3  0f   3"));
        } else {
            QVERIFY(w->isAdding());
            // Answering No keeps the add at position 4, with the text typed so far.
            QCOMPARE(w->Presrecord, 4);
            QCOMPARE(v.text("Text2")->text(), QStringLiteral("typed"));
            QCOMPARE(v.caption(), QStringLiteral("Adding Record Number  4"));
        }
    }

    void undoAddOnEmptyFile()
    {
        Quillary* w = openWith({});
        View v(w);
        v.text("Text2")->setText(QStringLiteral("typed"));
        // The answers are used in order: Yes for the Undo question, then Ok for the kNoRecords box
        // that follows, because no stored record remains to show.
        env_->dialogs.answerMessage(Answer::Yes).answerMessage(Answer::Ok);
        v.trigger("undolast");
        QCOMPARE(env_->dialogs.last().text, kNoRecords);
        QVERIFY(w->isAdding());
        QCOMPARE(w->Presrecord, 1);
        // With no record to return to, a fresh add starts with cleared fields.
        QCOMPARE(v.text("Text2")->text(), QString());
        QCOMPARE(v.caption(), QStringLiteral("Adding Record Number  1"));
    }

    // Without an add, Undo shows the stored record again.
    void undoEdits()
    {
        const std::vector<TaxRecord> records = formRecords(3);
        Quillary* w = openWith(records);
        View v(w);
        v.moveTo(2);
        // Keeps the stored amount, to compare after the undo.
        const QString amount = v.text("Text6")->text();
        v.text("Text2")->setText(QStringLiteral("changed"));
        v.text("Text6")->setText(QStringLiteral("999"));
        // Record 2's stored kind is Business; after undo Option2 is checked again, as it was
        // stored.
        QVERIFY(toggleOption(v.option("Option1"))); // record 2 is Business
        v.trigger("undolast");
        // Without an add, Undo asks nothing and writes nothing.
        QVERIFY(env_->dialogs.shown().isEmpty());
        QCOMPARE(v.description(), QStringLiteral("record 2"));
        QCOMPARE(v.text("Text6")->text(), amount);
        QVERIFY(v.option("Option2")->isChecked());
        QCOMPARE(w->Presrecord, 2);
        QCOMPARE(fileBytes(), bytesOf(records));
    }

    // --- Add --------------------------------------------------------------

    // The second Add writes the first new record before it starts the next.
    void addTwice()
    {
        const std::vector<TaxRecord> records = formRecords(3); // record 3 is kind "3"
        Quillary* w = openWith(records);
        View v(w);
        v.moveTo(2); // kind "2": Business, Expense
        v.button("Command3")->click();
        QVERIFY(w->isAdding());
        // The new record takes the position after the last one: 3 records, so position 4.
        QCOMPARE(w->Presrecord, 4);
        QCOMPARE(v.caption(), QStringLiteral("Adding Record Number  4"));
        QCOMPARE(v.text("Text1")->text(), kToday);
        for (const char* name : {"Text6", "Text3", "Text5", "Text2"})
            QCOMPARE(v.text(name)->text(), QString());
        QCOMPARE(v.combo("Paymethod")->currentText(), QString());
        // The kind stays as it was; the type list is that kind's.
        QVERIFY(v.option("Option2")->isChecked());
        QVERIFY(v.option("Option3")->isChecked());
        QCOMPARE(v.combo("Expense")->currentText(), QStringLiteral("Supplies"));
        // Command5 is disabled while the add is pending.
        QCOMPARE(v.button("Command5")->isEnabled(), false);

        v.text("Text2")->setText(QStringLiteral("first new"));
        v.text("Text6")->setText(QStringLiteral("10.50"));
        v.button("Command3")->click();
        QVERIFY(w->isAdding());
        // The second Add wrote the first new record, so Lastrecord counts it: 3 + 1 = 4, and the
        // next add stands at 5.
        QCOMPARE(w->Lastrecord, 4);
        QCOMPARE(w->Presrecord, 5);
        QCOMPARE(v.caption(), QStringLiteral("Adding Record Number  5"));
        QCOMPARE(v.text("Text2")->text(), QString());
        // The amount typed as "10.50" is stored as "10.5". The kind '2' and the type "Supplies"
        // come from record 2, which was on display when the add began.
        const TaxRecord written = makeRecord('2', kToday, QStringLiteral("10.5"), QString(),
                                             QString(), QStringLiteral("Supplies"), QString(),
                                             QStringLiteral("first new"));
        std::vector<TaxRecord> expected = records;
        expected.push_back(written);
        QCOMPARE(fileBytes(), bytesOf(expected));
        QVERIFY(env_->dialogs.shown().isEmpty());
    }

    // A file holding 32,767 records takes no further record; nothing is
    // written beyond it, also when an add is pending at the limit.
    void addRefusedWhenFull_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("full") << kMaxRecords;
        QTest::newRow("one place left, two adds") << kMaxRecords - 1;
    }
    void addRefusedWhenFull()
    {
        QFETCH(int, count);
        QByteArray bytes;
        // Reserves room for the largest file, so filling it does not reallocate.
        bytes.reserve(qsizetype(kMaxRecords) * kRecordLength);
        const TaxRecord one = formRecord(7);
        // The file is filled with count copies of the same record.
        for (int i = 0; i < count; ++i)
            bytes += one.bytes();
        writeBytes(file_, bytes);
        Quillary* w = env_->open(file_);
        View v(w);
        QCOMPARE(w->Lastrecord, count);
        if (count < kMaxRecords) {
            // With one place left, the first Add is accepted at position kMaxRecords.
            v.button("Command3")->click();
            QCOMPARE(w->Presrecord, kMaxRecords);
            v.text("Text2")->setText(QStringLiteral("the last one"));
            v.text("Text6")->setText(QStringLiteral("1"));
            // The second Add writes the pending record, with these defaults and the typed fields,
            // before it refuses. The expected bytes grow by that one record.
            bytes += makeRecord('0', kToday, QStringLiteral("1"), QString(), QString(),
                                QStringLiteral("Other"), QString(),
                                QStringLiteral("the last one"))
                         .bytes();
        }
        env_->dialogs.answerMessage(Answer::Ok);
        // In the full row this is the first Add, in the other row the second; both end at the
        // limit.
        v.button("Command3")->click();
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.title, QStringLiteral("Too many records"));
        QCOMPARE(box.icon, Icon::Exclamation);
        QCOMPARE(box.text, QStringLiteral("This file already holds 32,767 records, the most a "
                                          "data file can hold. No record can be added; start a "
                                          "new file for further records."));
        // After the refusal the form shows the last record instead of a new add.
        QVERIFY(!w->isAdding());
        QCOMPARE(w->Lastrecord, kMaxRecords);
        QCOMPARE(w->Presrecord, kMaxRecords);
        QCOMPARE(v.caption(), QStringLiteral("Record No.   32767  0f   32767"));
        // The size check proves that nothing was written past kMaxRecords records.
        QCOMPARE(QFileInfo(file_).size(), qint64(kMaxRecords) * kRecordLength);
        QVERIFY(fileBytes() == bytes);
    }

    // --- Sorts ------------------------------------------------------------

    // A pending add is written first and sorted with the others; the form
    // then shows whatever record stands at its position.
    void sortWithPendingAdd_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("by date") << QStringLiteral("sortdate");
        QTest::newRow("by type") << QStringLiteral("sorttype");
    }
    void sortWithPendingAdd()
    {
        QFETCH(QString, action);
        // Dates and kinds are mixed, and two records share 2024-02-01, so the two sorts give
        // different orders.
        const std::vector<TaxRecord> records = {
            formRecord(1, '3', QDate(2024, 5, 1)), formRecord(2, '0', QDate(2024, 2, 1)),
            formRecord(3, '2', QDate(2024, 4, 1)), formRecord(4, '0', QDate(2023, 12, 24)),
            formRecord(5, '1', QDate(2024, 2, 1))};
        Quillary* w = openWith(records);
        View v(w);
        v.moveTo(2);
        v.button("Command3")->click();
        // Option2 sets the new record to Business, which gives kind '2' and the type "Supplies" in
        // the expected record.
        QVERIFY(toggleOption(v.option("Option2"))); // Business
        v.text("Text1")->setText(QStringLiteral("1/2/2020"));
        v.text("Text6")->setText(QStringLiteral("7"));
        v.text("Text2")->setText(QStringLiteral("added"));
        v.trigger(qPrintable(action));

        std::vector<TaxRecord> expected = records;
        // The pending add is written before the sort, so it takes part as a sixth record.
        expected.push_back(makeRecord('2', QStringLiteral("1/2/2020"), QStringLiteral("7"),
                                      QString(), QString(), QStringLiteral("Supplies"), QString(),
                                      QStringLiteral("added")));
        // The expected order comes from the same sorting functions that records/sorting.h provides
        // to the program.
        if (action == QLatin1String("sortdate"))
            sortByDate(expected);
        else
            sortByType(expected);
        QCOMPARE(fileBytes(), bytesOf(expected));
        QVERIFY(!w->isAdding());
        QCOMPARE(w->Lastrecord, 6);
        // The add stood at position 6, and after the sort the form still shows position 6. In
        // expected that is index 5, whatever record now stands there.
        QCOMPARE(w->Presrecord, 6);
        QCOMPARE(v.caption(), QStringLiteral("Record No.   6  0f   6"));
        // shownField gives the field as the form shows it, which need not equal the raw stored
        // text.
        QCOMPARE(v.text("Text2")->text(), shownField(expected[5], Field::Description));
        QCOMPARE(v.text("Text1")->text(), shownField(expected[5], Field::Date));
        QVERIFY(env_->dialogs.shown().isEmpty());

        // The number on the form stays; the record shown is the one now
        // standing there.
        v.moveTo(3);
        v.trigger(action == QLatin1String("sortdate") ? "sorttype" : "sortdate");
        std::vector<TaxRecord> again = expected;
        if (action == QLatin1String("sortdate"))
            sortByType(again);
        else
            sortByDate(again);
        QCOMPARE(fileBytes(), bytesOf(again));
        QCOMPARE(w->Presrecord, 3);
        QCOMPARE(v.text("Text2")->text(), shownField(again[2], Field::Description));
    }

    // One record: it is saved, nothing is reordered.
    void sortSingleRecord()
    {
        // An empty file opens in an add, so the text typed below belongs to a pending record.
        Quillary* w = openWith({});
        View v(w);
        v.text("Text2")->setText(QStringLiteral("only"));
        v.text("Text6")->setText(QStringLiteral("3"));
        // Sorting one record writes it. The stored record takes kind '0', type "Other" and the
        // kToday that the add put into Text1.
        v.trigger("sorttype");
        QCOMPARE(w->Lastrecord, 1);
        QVERIFY(!w->isAdding());
        QCOMPARE(fileBytes(), makeRecord('0', kToday, QStringLiteral("3"), QString(), QString(),
                                         QStringLiteral("Other"), QString(),
                                         QStringLiteral("only"))
                                  .bytes());
        QCOMPARE(v.caption(), QStringLiteral("Record No.   1  0f   1"));
    }

    void sortWhenRewriteFails_data()
    {
        // In the "save step fails first" row, Text3 is changed so the record on display must be
        // written before the sort.
        QTest::addColumn<bool>("edited"); // the save step has a record to write
        QTest::newRow("rewrite fails") << false;
        QTest::newRow("save step fails first") << true;
    }
    void sortWhenRewriteFails()
    {
        QFETCH(bool, edited);
        const std::vector<TaxRecord> records = {formRecord(1, '0', QDate(2024, 5, 1)),
                                                formRecord(2, '0', QDate(2024, 1, 1))};
        Quillary* w = openWith(records);
        View v(w);
        if (edited)
            v.text("Text3")->setText(QStringLiteral("INV-1"));
        // A record left as shown is not written by the save step: then the
        // first write, the one that fails, is the sort's.
        env_->files.setFaultInjector([](const QString&) { return true; });
        env_->dialogs.answerMessage(Answer::Ok);
        v.trigger("sortdate");
        // Exactly one box appears in each row: whichever write fails first stops the command.
        QCOMPARE(env_->dialogs.shown().size(), 1);
        const ShownBox box = env_->dialogs.last();
        if (edited) {
            // The record on display could not be saved: no sort.
            QVERIFY(box.text.startsWith(QStringLiteral("The most recent change record failed")));
        } else {
            QCOMPARE(box.title, QStringLiteral("Sort failed"));
            QCOMPARE(box.text, QStringLiteral("The records could not be sorted: No space left "
                                              "on device\n\nThe data file has not been "
                                              "changed."));
        }
        // In both rows the file keeps its two records in their old order, and the form still shows
        // record 2.
        QCOMPARE(fileBytes(), bytesOf(records));
        QCOMPARE(w->Lastrecord, 2);
        QCOMPARE(v.description(), QStringLiteral("record 2"));
    }
};

QUILLARY_TEST_MAIN(TestMaintenanceForm)
#include "tst_maintenance_form.moc"

