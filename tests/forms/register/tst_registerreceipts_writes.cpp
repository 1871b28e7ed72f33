// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The register's writes and the receipts: every change of records (an
// edit, Set Kind and Type, Apply Import Rules, and their Undo and Redo)
// takes the records' receipts along, and the record window counts them as
// they are; a delete and its Undo leave the index as it is; a damaged index
// is left byte for byte and a full disk keeps records and receipts
// consistent, the user told once; a change cut short between the index's
// writes shows the receipts on the record as the file holds it.

#include "registerreceiptsfixture.h"

#include "receipts/receiptfollow.h"
#include "support/smalldisk.h"

#include <QUndoStack>

using namespace quillary;
using namespace quillary::test;

class TestRegisterReceiptsWrites : public QObject, RegisterReceiptsFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestCase(); }
    void cleanupTestCase() { tearDownTestCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Each write of the register takes the receipts along with their
    // records (two records alike keep sharing theirs); Undo gives the index
    // back byte for byte, Redo as the change left it; no box.
    void writesTakeTheReceiptsAlong_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<QList<int>>("changed"); // record numbers
        QTest::newRow("edit in a cell") << Op::Edit << QList<int>{1};
        QTest::newRow("set kind and type") << Op::KindAndType << QList<int>{1, 2, 5, 6};
        QTest::newRow("apply import rules") << Op::Rules << QList<int>{3, 5, 6};
    }
    void writesTakeTheReceiptsAlong()
    {
        QFETCH(Op, op);
        QFETCH(QList<int>, changed);
        writeData();
        Quillary* w = nullptr;
        RegisterWindow* r = openRegister(&w);
        // On display in the record window before the change.
        QVERIFY(w->showRecord(changed.front()));
        const QByteArray dataBefore = fileBytes();
        const QByteArray indexBefore = fileContents(indexPath());
        perform(r, op);
        const QByteArray dataAfter = fileBytes();
        const std::vector<TaxRecord> before = recordsOf(dataBefore);
        const std::vector<TaxRecord> after = recordsOf(dataAfter);
        for (std::size_t i = 0; i < after.size(); ++i)
            QCOMPARE(!(after[i] == before[i]), changed.contains(int(i) + 1));
        verifyReceiptsAtTheirPlaces(r);
        const QByteArray indexAfter = fileContents(indexPath());
        QVERIFY(indexAfter != indexBefore);

        // The record window counts the receipts of its record as they are.
        settle();
        QVERIFY(w->showRecord(changed.front()));
        QCOMPARE(action(w, "openreceipt")->text(),
                 QStringLiteral("Open Receipt (%1)").arg(kAttached[changed.front() - 1]));

        r->undo();
        QCOMPARE(fileBytes(), dataBefore);
        QCOMPARE(fileContents(indexPath()), indexBefore);
        verifyReceiptsAtTheirPlaces(r);
        r->redo();
        QCOMPARE(fileBytes(), dataAfter);
        QCOMPARE(fileContents(indexPath()), indexAfter);
        verifyReceiptsAtTheirPlaces(r);
        // The Set Kind and Type window is the only box.
        QCOMPARE(env_->dialogs.shown().size(), op == Op::KindAndType ? 1 : 0);
    }

    // A delete and its Undo leave the index as it is: a deleted record's
    // receipts wait for it among the deleted records, and come back with
    // it; a record alike to a deleted one keeps the receipts they share.
    void deleteAndRestoreLeaveTheIndex()
    {
        writeData();
        RegisterWindow* r = openRegister();
        const QByteArray index = fileContents(indexPath());
        r->selectRecords({0, 4});
        env_->dialogs.answerMessage(Answer::Yes);
        r->deleteSelected();
        QCOMPARE(shownNumbers(r), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(fileContents(indexPath()), index);
        QCOMPARE(receiptsCell(r, 3).data(Qt::ToolTipRole).toString(), names_[5].join(u'\n'));
        QCOMPARE(receiptsCell(r, 1).data(Qt::ToolTipRole).toString(), names_[2].join(u'\n'));
        r->undo();
        QCOMPARE(fileContents(indexPath()), index);
        verifyReceiptsAtTheirPlaces(r);
    }

    // An index that cannot be read is never written over: the records are
    // written all the same, and one box names the receipts left behind.
    void damagedIndex_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<bool>("undo"); // the change made first, undone on the damaged index
        QTest::newRow("edit") << Op::Edit << false;
        QTest::newRow("set kind and type") << Op::KindAndType << false;
        QTest::newRow("undo of an edit") << Op::Edit << true;
    }
    void damagedIndex()
    {
        QFETCH(Op, op);
        QFETCH(bool, undo);
        writeData();
        RegisterWindow* r = openRegister();
        const QByteArray dataBefore = fileBytes();
        if (undo)
            perform(r, op);
        const QByteArray dataBetween = fileBytes();
        const QByteArray damaged = fileContents(indexPath()) + "a line of no receipt\n";
        writeBytes(indexPath(), damaged);
        env_->dialogs.clearShown();
        if (undo) {
            env_->dialogs.answerMessage(Answer::Ok);
            r->undo();
        } else {
            perform(r, op, true);
        }
        const QList<ShownBox> shown = env_->dialogs.shown();
        const ShownBox box = shown.last();
        QCOMPARE(shown.size(), op == Op::KindAndType ? 2 : 1);
        QCOMPARE(box.icon, Icon::Exclamation);
        QVERIFY2(box.text.contains(QStringLiteral("could not be kept"))
                     && box.text.contains(QStringLiteral("cannot be read")),
                 qPrintable(box.text));
        for (const QString& name : names_[0])
            QVERIFY2(box.text.contains(name), qPrintable(box.text));
        QCOMPARE(fileContents(indexPath()), damaged);
        if (undo)
            QCOMPARE(fileBytes(), dataBefore);
        else
            QVERIFY(fileBytes() != dataBetween);
        QCOMPARE(r->undoStack()->canUndo(), !undo);
    }

    // A full disk: the index cannot be written. A record written in its
    // place needs no room and is written, the user told which receipts
    // were left behind; a change of many records rewrites the file, which
    // cannot be made: nothing is written, the user told why. Either way
    // the index stays byte for byte and one box is shown.
    void fullDisk_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("told");
        QTest::newRow("edit") << Op::Edit << true << "no longer tied to the record";
        QTest::newRow("set kind and type") << Op::KindAndType << false << "could not be written";
    }
    void fullDisk()
    {
        QFETCH(Op, op);
        QFETCH(bool, written);
        QFETCH(QString, told);
        SmallDisk disk;
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        writeData(disk.path());
        RegisterWindow* r = openRegister();
        const QByteArray dataBefore = fileBytes();
        const QByteArray indexBefore = fileContents(indexPath());
        QVERIFY(disk.fill());
        perform(r, op, true);
        disk.release();
        const QList<ShownBox> shown = env_->dialogs.shown();
        QCOMPARE(shown.size(), op == Op::KindAndType ? 2 : 1);
        QVERIFY2(shown.last().text.contains(told)
                     && shown.last().text.contains(QStringLiteral("No space left on device")),
                 qPrintable(shown.last().text));
        QCOMPARE(fileContents(indexPath()), indexBefore);
        QCOMPARE(fileBytes() != dataBefore, written);
        QCOMPARE(r->undoStack()->canUndo(), written);
        // The column shows the file as it is: the edited record's receipts
        // no longer find it (its amount changed), the others keep theirs.
        QCOMPARE(receiptsCell(r, 0).data(Qt::EditRole).toInt(), written ? 0 : 2);
        QCOMPARE(receiptsCell(r, 2).data(Qt::EditRole).toInt(), 1);
    }

    // Killed between the index's first write and the records' write, or
    // between the records' write and the index's second: the receipts show
    // on the record as the file holds it, and looking writes nothing.
    void cutShort_data()
    {
        QTest::addColumn<bool>("recordWritten");
        QTest::newRow("before the records' write") << false;
        QTest::newRow("after the records' write") << true;
    }
    void cutShort()
    {
        QFETCH(bool, recordWritten);
        writeData();
        const std::vector<TaxRecord> records = recordsWithReceipts();
        TaxRecord changed = records[0];
        changed.setField(Field::Amount, QStringLiteral("12.75"));
        ReceiptFollow follow(env_->files, QFileInfo(file_).absoluteFilePath(),
                             {RecordChange{1, records[0], changed}});
        QVERIFY(follow.begin());
        if (recordWritten) {
            QByteArray bytes = fileBytes();
            bytes.replace(0, kRecordLength, changed.bytes());
            writeBytes(file_, bytes);
        }
        const QByteArray data = fileBytes();
        const QByteArray index = fileContents(indexPath());
        // Tied twice: each new tie right after its old one.
        const std::vector<ReceiptLink> links = readIndex(folder()).index.links;
        QCOMPARE(links.size(), std::size_t(6));
        QCOMPARE(links[1], linkTo(links[0].file, changed));
        QCOMPARE(links[3], linkTo(links[2].file, changed));
        QCOMPARE(links[0].record, records[0].bytes());
        RegisterWindow* r = openRegister();
        QCOMPARE(r->model()->index(0, int(RegisterColumn::Amount)).data().toString(),
                 recordWritten ? QStringLiteral("12.75") : QStringLiteral("10.50"));
        for (int i = 0; i < int(names_.size()); ++i)
            QCOMPARE(receiptsCell(r, i).data(Qt::ToolTipRole).toString(),
                     names_[std::size_t(i)].join(u'\n'));
        QCOMPARE(fileBytes(), data);
        QCOMPARE(fileContents(indexPath()), index);
        QVERIFY(env_->dialogs.shown().isEmpty());
    }
};

QUILLARY_TEST_MAIN(TestRegisterReceiptsWrites)
#include "tst_registerreceipts_writes.moc"
