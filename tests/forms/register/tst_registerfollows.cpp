// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The register and the record window follow each other's writes (edits,
// deletes and their undo, Save File As), the record on the form is saved
// before the register writes, and a change by another program, a file it
// replaced or a full disk changes nothing and is told.

#include "forms/register/registerwindowfixture.h"

#include "forms/register/registermodel.h"
#include "forms/register/registerwindow.h"
#include "receipts/receiptstore.h"
#include "platform/localeservices.h"
#include "platform/menus.h"
#include "records/categories.h"
#include "records/deletedrecords.h"
#include "session/filedocument.h"
#include "support/smalldisk.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QUndoStack>

using namespace quillary;
using namespace quillary::test;
using namespace quillary::test::registerwindow;

class TestRegisterFollows : public RegisterWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { initFixture(); }
    void cleanupTestCase() { pinned_.reset(); }
    void init() { initCase(); }
    void cleanup() { cleanupCase(); }

    // A write of the record window shows in the register, which keeps its
    // selection on the same records after a sort; a write of the register
    // shows on the record window's form.
    void theWindowsFollowEachOther()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        r->selectRecords({0, 3});
        // The record window changes record 1 and moves on: the save step.
        w->Command7_Click();
        find<QLineEdit>(w, "Text2")->setText(QStringLiteral("seedlings"));
        w->Command5_Click();
        settle();
        QCOMPARE(cell(r, 0, RegisterColumn::Description), QStringLiteral("seedlings"));
        QCOMPARE(r->selectedRecords(), (std::vector<int>{0, 3}));
        // Sorted by date there, the records move; the selection follows them.
        w->sortdate_Click();
        settle();
        std::vector<int> selected = r->selectedRecords();
        std::vector<QString> descriptions;
        for (int i : selected)
            descriptions.push_back(
                trimBlanks(r->model()->records().record(std::size_t(i)).field(Field::Description)));
        std::sort(descriptions.begin(), descriptions.end());
        QCOMPARE(descriptions, (std::vector<QString>{"design work", "seedlings"}));
        // The register changes the record on the record window's form.
        const int shown = w->Presrecord;
        QVERIFY(r->model()->setData(
            r->model()->index(r->model()->rowOf(shown - 1), int(RegisterColumn::Description)),
            QStringLiteral("changed here")));
        settle();
        QCOMPARE(find<QLineEdit>(w, "Text2")->text(), QStringLiteral("changed here"));
    }

    // A delete in the record window and its Undo Delete show in the
    // register: the rows follow, the selection stays on its records.
    void followsDeleteAndUndoDelete()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        r->selectRecords({3});
        find<QScrollBar>(w, "HScroll1")->setValue(2);
        find<QPushButton>(w, "Command4")->click();
        settle();
        QCOMPARE(r->model()->rowCount(), 5);
        QCOMPARE(shownNumbers(r), (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(cell(r, 1, RegisterColumn::Description), QStringLiteral("paper"));
        QCOMPARE(r->selectedRecords(), (std::vector<int>{2}));
        action(w, "undodel")->trigger();
        settle();
        QCOMPARE(r->model()->rowCount(), 6);
        QCOMPARE(cell(r, 1, RegisterColumn::Description), QStringLiteral("salary"));
        QCOMPARE(r->selectedRecords(), (std::vector<int>{3}));
        QCOMPARE(find<QLabel>(r, "RegisterCount")->text(),
                 QStringLiteral("6 of 6 records shown, total 3,850.49"));
    }

    // What the record window's form holds is saved before the register
    // writes, so neither change is lost.
    void formIsSavedBeforeTheRegisterWrites()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        w->Command7_Click();
        find<QLineEdit>(w, "Text2")->setText(QStringLiteral("on the form"));
        QVERIFY(r->model()->setData(r->model()->index(0, int(RegisterColumn::Party)),
                                    QStringLiteral("in the register")));
        settle();
        const QByteArray bytes = fileBytes();
        const TaxRecord last = TaxRecord::fromBytes(bytes.mid(0, kRecordLength));
        QCOMPARE(trimBlanks(last.field(Field::Description)), QStringLiteral("on the form"));
        QCOMPARE(trimBlanks(last.field(Field::Party)), QStringLiteral("in the register"));
        QCOMPARE(find<QLineEdit>(w, "Text5")->text(), QStringLiteral("in the register"));
    }

    // Save File As: the record window goes on with the copy, and so does
    // its register; a change there goes to the copy only.
    void followsSaveFileAs()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        const QByteArray before = fileBytes();
        const QString copy = env_->path(QStringLiteral("copy.dat"));
        env_->dialogs.answerSaveFile(copy);
        action(w, "safil")->trigger();
        QCOMPARE(w->presfile, copy);
        QCOMPARE(w->registerWindow(), r);
        QCOMPARE(r->windowTitle(), QStringLiteral("Register: copy.dat"));
        QVERIFY(r->model()->setData(r->model()->index(0, int(RegisterColumn::Invoice)),
                                    QStringLiteral("C1")));
        QCOMPARE(fileBytes(), before);
        QCOMPARE(fileContents(copy), withField(before, 1, Field::Invoice, QStringLiteral("C1")));
    }

    // Enter on a row shows its record in the record window.
    void enterOpensTheRecord()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        r->table()->sortByColumn(int(RegisterColumn::Amount), Qt::DescendingOrder);
        r->table()->setCurrentIndex(r->model()->index(0, 1));
        QTest::keyClick(r->table(), Qt::Key_Return);
        QCOMPARE(w->Presrecord, 2);
        QCOMPARE(find<QLineEdit>(w, "Text2")->text(), QStringLiteral("salary"));
    }

    // An edit undone after the record window changed that record since
    // writes nothing, says so, and leaves nothing to undo.
    void undoAfterAChangeElsewhere()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        w->Command7_Click();
        QVERIFY(r->model()->setData(r->model()->index(0, int(RegisterColumn::Invoice)),
                                    QStringLiteral("R1")));
        settle();
        QCOMPARE(find<QLineEdit>(w, "Text3")->text(), QStringLiteral("R1"));
        find<QLineEdit>(w, "Text3")->setText(QStringLiteral("R2"));
        w->Command5_Click();
        settle();
        const QByteArray before = fileBytes();
        env_->dialogs.answerMessage(Answer::Ok);
        r->undo();
        QVERIFY(env_->dialogs.last().text.startsWith(QStringLiteral("Nothing was written")));
        QCOMPARE(fileBytes(), before);
        QVERIFY(!r->undoStack()->canUndo());
    }

    // One record saved in the record window reaches the register through
    // the file's document: that row shows it, no other row is touched, the
    // table is not laid out anew, and nothing reads the data file or the
    // receipts index to find out.
    void oneSavedRecordRefreshesItsRowWithoutReading()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        r->selectRecords({3});
        settle();
        FileDocument* document = r->document();
        QVERIFY(document);
        // The record window shows record 2; its description is changed and
        // saved by moving on.
        w->Command7_Click();
        w->Command5_Click();
        settle();
        QCOMPARE(w->Presrecord, 2);
        const int fileReads = document->fileReads();
        const int indexReads = document->indexReads();
        std::vector<std::pair<int, int>> rowsTold;
        int resets = 0;
        connect(r->model(), &QAbstractItemModel::dataChanged, r,
                [&](const QModelIndex& from, const QModelIndex& to) {
                    rowsTold.emplace_back(from.row(), to.row());
                });
        connect(r->model(), &QAbstractItemModel::modelReset, r, [&] { ++resets; });
        find<QLineEdit>(w, "Text2")->setText(QStringLiteral("seedlings"));
        w->Command5_Click();
        // The record window's own look at the record it moves on to is its
        // business; from here on, the register's part.
        const quint64 readsAfterSave = env_->files.handleReads();
        settle();
        QCOMPARE(cell(r, 1, RegisterColumn::Description), QStringLiteral("seedlings"));
        QCOMPARE(resets, 0);
        QCOMPARE(rowsTold, (std::vector<std::pair<int, int>>{{1, 1}}));
        QCOMPARE(r->selectedRecords(), (std::vector<int>{3}));
        QCOMPARE(document->fileReads(), fileReads);
        QCOMPARE(document->indexReads(), indexReads);
        QCOMPARE(env_->files.handleReads(), readsAfterSave);
    }

    // Another program put a file in the data file's place: nothing is
    // written there, and the user is told why.
    void replacedFileIsNotWritten()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        const QString other = env_->writeDataFile(QStringLiteral("other.dat"), {numberedRecord(1)});
        QVERIFY(QFile::remove(file_));
        QVERIFY(QFile::rename(other, file_));
        const QByteArray replaced = fileBytes();
        r->selectRecords({0});
        answerKindAndType(Kind{false, true}, QStringLiteral("Taxable Interest Income"));
        env_->dialogs.answerMessage(Answer::Ok);
        r->setKindAndType();
        QVERIFY2(env_->dialogs.last().text.contains(QStringLiteral("could not be written")),
                 qPrintable(env_->dialogs.last().text));
        QCOMPARE(fileBytes(), replaced);
        Q_UNUSED(w);
    }

    // The record window shows the file another program put in the old
    // one's place (Reopen): the register shows it too, and writes to it.
    void followsAReopen()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        const QString other = env_->writeDataFile(QStringLiteral("other.dat"), {numberedRecord(1)});
        QVERIFY(QFile::remove(file_));
        QVERIFY(QFile::rename(other, file_));
        env_->dialogs.answerChoice(1); // Reopen
        w->checkFileOnActivation();
        settle();
        QCOMPARE(r->model()->rowCount(), 1);
        QVERIFY(!r->undoStack()->canUndo());
        r->selectRecords({0});
        answerKindAndType(Kind{false, true}, QStringLiteral("Taxable Interest Income"));
        r->setKindAndType();
        settle();
        QCOMPARE(fileBytes().size(), qsizetype(kRecordLength));
        QCOMPARE(TaxRecord::fromBytes(fileBytes()).kindCode(), kindCode(Kind{false, true}));
    }

    // On a real full disk the whole-file rewrite cannot be made: the file
    // stays as it was, and the message gives the reason.
    void fullDiskChangesNothing()
    {
        SmallDisk disk;
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        file_ = disk.filePath(QStringLiteral("tax.dat"));
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        const QByteArray before = fileBytes();
        QVERIFY(disk.fill());
        r->selectRecords({0, 1, 2});
        answerKindAndType(Kind{true, true}, QStringLiteral("Other Income"));
        env_->dialogs.answerMessage(Answer::Ok);
        r->setKindAndType();
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.icon, Icon::Exclamation);
        QVERIFY2(box.text.contains(QStringLiteral("No space left on device")), qPrintable(box.text));
        disk.release();
        QCOMPARE(fileBytes(), before);
        QVERIFY(!r->undoStack()->canUndo());
        QCOMPARE(cell(r, 0, RegisterColumn::Kind), QStringLiteral("Personal expense"));
    }
};

QUILLARY_TEST_MAIN(TestRegisterFollows)
#include "tst_registerfollows.moc"
