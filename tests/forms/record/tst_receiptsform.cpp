// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The receipts of the record window: Attach Receipt copies a file into the
// folder beside the data file and never writes the data file; Open Receipt
// hands one to the desktop's viewer (asking which when there are several)
// and says in its text how many the record has; Remove Receipt asks, then
// moves the file to the trash and drops its link. The link follows an edit
// made in the window and a sort, Save File As takes the folder along, and
// a full disk or a damaged index leaves everything as it was. Run as an
// ordinary user, since the full disk is mounted for it (see smalldisk.h).

#include "receiptsfixture.h"

#include "receipts/receipttexts.h"

#include "support/ordinaryuser.h"
#include "support/smalldisk.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

using namespace quillary;
using namespace quillary::test;

class TestReceiptsForm : public ReceiptsFixture {
    Q_OBJECT

private slots:
    void initTestCase() { initFixture(); }
    void cleanupTestCase() { pinned_.reset(); }
    void init() { initCase(); }
    void cleanup()
    {
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }

    // Each attach adds a copy to the folder and a line to the index; the
    // count in Open Receipt's text goes up with it; the data file is not
    // written.
    void attachCopiesAndCounts()
    {
        Quillary* w = openData();
        const QByteArray before = fileContents(data_);
        QCOMPARE(action(w, "openreceipt")->text(), QStringLiteral("Open Receipt"));
        QVERIFY(!action(w, "openreceipt")->isEnabled());
        QVERIFY(!action(w, "removereceipt")->isEnabled());

        const QStringList sources{scan(QStringLiteral("a.pdf")), scan(QStringLiteral("b.png"))};
        for (int i = 0; i < sources.size(); ++i) {
            env_->dialogs.answerOpenFile(sources[i]);
            action(w, "attachreceipt")->trigger();
            QCOMPARE(env_->dialogs.last().kind, ShownBox::Kind::OpenFile);
            QVERIFY(env_->dialogs.last().text.contains(QStringLiteral("*.heic")));
            QCOMPARE(action(w, "openreceipt")->text(),
                     QStringLiteral("Open Receipt (%1)").arg(i + 1));
        }
        QVERIFY(action(w, "openreceipt")->isEnabled());
        const QStringList names = receiptsOf(index(), receiptRecords()[2]);
        QCOMPARE(names.size(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(fileContents(QDir(folder()).filePath(names[i])), fileContents(sources[i]));
        QCOMPARE(fileContents(data_), before);

        // Another record shows its own count.
        QTest::mouseClick(find<QPushButton>(w, "Command7"), Qt::LeftButton);
        QCOMPARE(action(w, "openreceipt")->text(), QStringLiteral("Open Receipt"));
    }

    // A new record is stored first, then has the receipt.
    void attachStoresANewRecordFirst()
    {
        Quillary* w = openData();
        QTest::mouseClick(find<QPushButton>(w, "Command3"), Qt::LeftButton);
        find<QLineEdit>(w, "Text2")->setText(QStringLiteral("new one"));
        find<QLineEdit>(w, "Text6")->setText(QStringLiteral("5.00"));
        env_->dialogs.answerOpenFile(scan(QStringLiteral("new.jpg")));
        action(w, "attachreceipt")->trigger();
        QCOMPARE(w->Lastrecord, 4);
        TaxRecord stored;
        QVERIFY(w->dataFile().read(4, stored));
        QCOMPARE(receiptsOf(index(), stored).size(), 1);
        QCOMPARE(action(w, "openreceipt")->text(), QStringLiteral("Open Receipt (1)"));
    }

    // One receipt opens at once; of several the user chooses, or cancels.
    void openReceipt_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("choice"); // -1: no choice asked
        QTest::addColumn<int>("opened"); // which one, -1: none
        QTest::newRow("one") << 1 << -1 << 0;
        QTest::newRow("several, second chosen") << 3 << 1 << 1;
        QTest::newRow("several, cancelled") << 3 << 3 << -1;
    }
    void openReceipt()
    {
        QFETCH(int, count);
        QFETCH(int, choice);
        QFETCH(int, opened);
        writeData();
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << attach(3, scan(QStringLiteral("r%1.pdf").arg(i)));
        Quillary* w = openData();
        if (choice >= 0)
            env_->dialogs.answerChoice(choice);
        action(w, "openreceipt")->trigger();
        if (choice >= 0) {
            QCOMPARE(env_->dialogs.last().kind, ShownBox::Kind::Choice);
            QCOMPARE(env_->dialogs.last().choices.mid(0, count),
                     receiptsOf(index(), receiptRecords()[2]));
        }
        QCOMPARE(env_->dialogs.openedInViewer,
                 opened < 0 ? QStringList() : QStringList{QDir(folder()).filePath(names[opened])});
    }

    // Remove asks first; No changes nothing. Yes moves the file to the
    // trash and drops its link; a trash that refuses keeps both.
    void removeReceipt_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("trashFails");
        QTest::newRow("no") << false << false;
        QTest::newRow("yes") << true << false;
        QTest::newRow("yes, trash refuses") << true << true;
    }
    void removeReceipt()
    {
        QFETCH(bool, yes);
        QFETCH(bool, trashFails);
        writeData();
        const QString name = attach(3, scan(QStringLiteral("gone.pdf")));
        const QString path = QDir(folder()).filePath(name);
        const QByteArray indexBefore = fileContents(QDir(folder()).filePath(kReceiptIndexName));
        Quillary* w = openData();
        if (trashFails)
            env_->files.setFaultInjector([path](const QString& p) { return p == path; });
        env_->dialogs.answerMessage(yes ? Answer::Yes : Answer::No);
        if (trashFails)
            env_->dialogs.answerMessage(Answer::Ok);
        action(w, "removereceipt")->trigger();
        QVERIFY(env_->dialogs.shown().front().text.contains(name));
        QCOMPARE(env_->dialogs.shown().front().buttons, Buttons::YesNo);
        const bool removed = yes && !trashFails;
        QCOMPARE(QFile::exists(path), !removed);
        QCOMPARE(filesIn(folder()).contains(name), !removed);
        // In the trash, for the user to take back.
        QCOMPARE(filesIn(trashFiles()).contains(name), removed);
        QCOMPARE(receiptsOf(index(), receiptRecords()[2]).size(), removed ? 0 : 1);
        if (!removed)
            QCOMPARE(fileContents(QDir(folder()).filePath(kReceiptIndexName)), indexBefore);
        else
            QVERIFY(!action(w, "openreceipt")->isEnabled());
        if (trashFails)
            QVERIFY2(env_->dialogs.last().text.contains(QStringLiteral("stays attached")),
                     qPrintable(env_->dialogs.last().text));
    }

    // An edit of the record in the window takes its receipt along; when
    // the index cannot be written the record is saved all the same and the
    // user is told which receipts lost their record.
    void editKeepsTheReceipt_data()
    {
        QTest::addColumn<bool>("indexFails");
        QTest::newRow("index written") << false;
        QTest::newRow("index write fails") << true;
    }
    void editKeepsTheReceipt()
    {
        QFETCH(bool, indexFails);
        writeData();
        const QString name = attach(3, scan(QStringLiteral("edit.pdf")));
        Quillary* w = openData();
        if (indexFails) {
            env_->files.setFaultInjector(failWritesUnder(folder()));
            env_->dialogs.answerMessage(Answer::Ok);
        }
        find<QLineEdit>(w, "Text2")->setText(QStringLiteral("third, corrected"));
        QTest::mouseClick(find<QPushButton>(w, "Command7"), Qt::LeftButton);
        TaxRecord edited;
        QVERIFY(w->dataFile().read(3, edited));
        QCOMPARE(edited.field(Field::Description).trimmed(), QStringLiteral("third, corrected"));
        QCOMPARE(receiptsOf(index(), edited), indexFails ? QStringList() : QStringList{name});
        QCOMPARE(receiptsOf(index(), receiptRecords()[2]),
                 indexFails ? QStringList{name} : QStringList());
        if (indexFails) {
            QVERIFY2(env_->dialogs.last().text.contains(name),
                     qPrintable(env_->dialogs.last().text));
            return;
        }
        QTest::mouseClick(find<QPushButton>(w, "Command8"), Qt::LeftButton);
        QCOMPARE(action(w, "openreceipt")->text(), QStringLiteral("Open Receipt (1)"));
    }

    // A sort moves records, not their content: the receipt stays with its
    // record at its new place.
    void sortKeepsTheReceipt()
    {
        writeData();
        attach(1, scan(QStringLiteral("sorted.pdf")));
        Quillary* w = openData();
        QCOMPARE(action(w, "openreceipt")->text(), QStringLiteral("Open Receipt"));
        action(w, "sortdate")->trigger();
        TaxRecord last;
        QVERIFY(w->dataFile().read(3, last));
        QCOMPARE(last.bytes(), receiptRecords()[0].bytes());
        QCOMPARE(action(w, "openreceipt")->text(), QStringLiteral("Open Receipt (1)"));
    }

    // Save File As takes every receipt and the index to the new name's
    // folder; the old folder stays.
    void saveAsTakesTheReceipts()
    {
        writeData();
        const QString one = attach(1, scan(QStringLiteral("one.pdf")));
        attach(3, scan(QStringLiteral("two.png")));
        // The words read from them go along too.
        ReceiptTexts words;
        words.byFile.insert(one, {QStringLiteral("TOTAL 10.00"), true});
        QVERIFY(writeReceiptTexts(env_->files, folder(), words));
        const QString oldFolder = folder();
        const QStringList oldFiles = filesIn(oldFolder);
        QVERIFY(oldFiles.contains(QLatin1String(kReceiptTextName)));
        Quillary* w = openData();
        const QString copy = env_->path(QStringLiteral("copy.dat"));
        env_->dialogs.answerSaveFile(copy);
        action(w, "safil")->trigger();
        QCOMPARE(w->presfile, copy);
        const QString newFolder = receiptFolder(QFileInfo(copy).absoluteFilePath());
        QCOMPARE(filesIn(newFolder), oldFiles);
        for (const QString& f : oldFiles)
            QCOMPARE(fileContents(QDir(newFolder).filePath(f)),
                     fileContents(QDir(oldFolder).filePath(f)));
        QCOMPARE(filesIn(oldFolder), oldFiles);
        QCOMPARE(action(w, "openreceipt")->text(), QStringLiteral("Open Receipt (1)"));
    }

    // An index Save File As cannot read: the records are saved under the
    // new name all the same, the user is told, and no index is made there.
    void saveAsWithADamagedIndex()
    {
        writeData();
        attach(1, scan(QStringLiteral("one.pdf")));
        const QString indexPath = QDir(folder()).filePath(kReceiptIndexName);
        writeBytes(indexPath, fileContents(indexPath) + "a line of no receipt\n");
        Quillary* w = openData();
        const QString copy = env_->path(QStringLiteral("copy.dat"));
        env_->dialogs.answerSaveFile(copy);
        env_->dialogs.answerMessage(Answer::Ok);
        action(w, "safil")->trigger();
        QCOMPARE(w->presfile, copy);
        QCOMPARE(fileContents(copy), fileContents(data_));
        const QString text = env_->dialogs.last().text;
        QVERIFY2(text.contains(QStringLiteral("could not be taken along"))
                     && text.contains(folder()),
                 qPrintable(text));
        QVERIFY(!QFile::exists(receiptFolder(QFileInfo(copy).absoluteFilePath())));
    }

    // A full disk during attach: the reason told, no half file, the index
    // and the data file as they were.
    void fullDiskDuringAttach()
    {
        SmallDisk disk;
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        writeData(disk.path());
        attach(3, scan(QStringLiteral("first.pdf")));
        const QStringList before = filesIn(folder());
        const QByteArray indexBefore = fileContents(QDir(folder()).filePath(kReceiptIndexName));
        const QByteArray dataBefore = fileContents(data_);
        Quillary* w = openData();
        const QString big = env_->path(QStringLiteral("big.pdf"));
        writeBytes(big, QByteArray(64 * 1024, 'x'));
        QVERIFY(disk.fill());
        env_->dialogs.answerOpenFile(big);
        env_->dialogs.answerMessage(Answer::Ok);
        action(w, "attachreceipt")->trigger();
        const QString text = env_->dialogs.last().text;
        disk.release();
        QVERIFY2(text.contains(QStringLiteral("No space left on device")), qPrintable(text));
        QCOMPARE(filesIn(folder()), before);
        QCOMPARE(fileContents(QDir(folder()).filePath(kReceiptIndexName)), indexBefore);
        QCOMPARE(fileContents(data_), dataBefore);
        QCOMPARE(action(w, "openreceipt")->text(), QStringLiteral("Open Receipt (1)"));
    }

    // A damaged index: each command names it and why, and leaves it byte
    // for byte.
    void damagedIndexIsLeftAlone_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("attach") << QStringLiteral("attachreceipt");
        QTest::newRow("open") << QStringLiteral("openreceipt");
        QTest::newRow("remove") << QStringLiteral("removereceipt");
    }
    void damagedIndexIsLeftAlone()
    {
        QFETCH(QString, command);
        writeData();
        attach(3, scan(QStringLiteral("kept.pdf")));
        const QString indexPath = QDir(folder()).filePath(kReceiptIndexName);
        const QByteArray damaged = fileContents(indexPath) + "a line of no receipt\n";
        writeBytes(indexPath, damaged);
        const QStringList files = filesIn(folder());
        Quillary* w = openData();
        QVERIFY(action(w, qPrintable(command))->isEnabled());
        env_->dialogs.answerMessage(Answer::Ok);
        action(w, qPrintable(command))->trigger();
        const QString text = env_->dialogs.last().text;
        QVERIFY2(text.contains(indexPath) && text.contains(QStringLiteral("cannot be read: ")),
                 qPrintable(text));
        QCOMPARE(fileContents(indexPath), damaged);
        QCOMPARE(filesIn(folder()), files);
        QVERIFY(env_->dialogs.openedInViewer.isEmpty());
    }
};

QUILLARY_ORDINARY_USER_TEST_MAIN(TestReceiptsForm)
#include "tst_receiptsform.moc"
