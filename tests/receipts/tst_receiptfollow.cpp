// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Receipts following the records the program changes: the links move with
// the changes and their undo, the index holds both ties while the records
// are written, and the index read settled with the records finds every
// receipt with whichever content a kill left in the file.

#include "platform/fileservices.h"
#include "receipts/receiptfollow.h"
#include "records/datafile.h"
#include "records/deletedrecords.h"
#include "support/records.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quillary;
using namespace quillary::test;

namespace {

TaxRecord receiptRecord(const QString& date, const QString& amount, const QString& party,
                        const QString& description)
{
    return makeRecord('2', date, amount, QStringLiteral("A1"), QStringLiteral("Card"),
                      QStringLiteral("Supplies"), party, description);
}

const TaxRecord kPaper = receiptRecord("3/14/2025", "123.45", "Office Depot", "Paper");
const TaxRecord kToner = receiptRecord("3/15/2025", "80", "Office Depot", "Toner");
const TaxRecord kInk = receiptRecord("3/16/2025", "45", "Staples", "Ink");

TaxRecord with(const TaxRecord& record, Field field, const QString& value)
{
    TaxRecord changed = record;
    changed.setField(field, value);
    return changed;
}
const TaxRecord kPaper2 = with(kPaper, Field::Amount, "132.45");
const TaxRecord kPaper3 = with(kPaper, Field::Description, "Printer paper");

// Each link as "file>description amount", in index order.
QStringList tiesOf(const ReceiptIndex& index)
{
    QStringList ties;
    for (const ReceiptLink& link : index.links) {
        const TaxRecord record = TaxRecord::fromBytes(link.record);
        ties << link.file + u'>' + trimBlanks(record.field(Field::Description)) + u' '
                + trimBlanks(record.field(Field::Amount));
    }
    return ties;
}

ReceiptIndex indexOf(std::initializer_list<std::pair<const char*, TaxRecord>> links)
{
    ReceiptIndex index;
    for (const auto& [file, record] : links)
        index.links.push_back(linkTo(QString::fromUtf8(file), record));
    return index;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<RecordChange>)
Q_DECLARE_METATYPE(ReceiptIndex)
Q_DECLARE_METATYPE(std::vector<TaxRecord>)

class TestReceiptFollow : public QObject {
    Q_OBJECT

private slots:

    // Each case: the index, the changes, and the ties after them, while
    // they are written (both) and after an undo of them.
    void moves_data()
    {
        QTest::addColumn<ReceiptIndex>("index");
        QTest::addColumn<std::vector<RecordChange>>("changes");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("both");

        const ReceiptIndex two = indexOf({{"a.pdf", kPaper}, {"b.pdf", kToner}});
        QTest::newRow("one record edited")
            << two << std::vector<RecordChange>{{1, kPaper, kPaper2}}
            << QStringList{"a.pdf>Paper 132.45", "b.pdf>Toner 80"}
            << QStringList{"a.pdf>Paper 123.45", "a.pdf>Paper 132.45", "b.pdf>Toner 80"};
        QTest::newRow("a record without receipts")
            << two << std::vector<RecordChange>{{3, kInk, with(kInk, Field::Amount, "46")}}
            << QStringList{"a.pdf>Paper 123.45", "b.pdf>Toner 80"}
            << QStringList{"a.pdf>Paper 123.45", "b.pdf>Toner 80"};
        QTest::newRow("one record edited twice")
            << two << std::vector<RecordChange>{{1, kPaper, kPaper2}, {1, kPaper2, kPaper3}}
            << QStringList{"a.pdf>Printer paper 123.45", "b.pdf>Toner 80"}
            << QStringList{"a.pdf>Paper 123.45", "a.pdf>Printer paper 123.45",
                           "b.pdf>Toner 80"};
        QTest::newRow("edited and back")
            << two << std::vector<RecordChange>{{1, kPaper, kPaper2}, {1, kPaper2, kPaper}}
            << QStringList{"a.pdf>Paper 123.45", "b.pdf>Toner 80"}
            << QStringList{"a.pdf>Paper 123.45", "b.pdf>Toner 80"};
        const TaxRecord toner2 = with(kToner, Field::Amount, "81");
        QTest::newRow("two records")
            << two << std::vector<RecordChange>{{1, kPaper, kPaper2}, {2, kToner, toner2}}
            << QStringList{"a.pdf>Paper 132.45", "b.pdf>Toner 81"}
            << QStringList{"a.pdf>Paper 123.45", "a.pdf>Paper 132.45", "b.pdf>Toner 80",
                           "b.pdf>Toner 81"};
        // Records alike in every byte share their receipts: the first
        // change takes them along.
        QTest::newRow("two records alike")
            << indexOf({{"a.pdf", kPaper}})
            << std::vector<RecordChange>{{1, kPaper, kPaper2}, {2, kPaper, kPaper3}}
            << QStringList{"a.pdf>Paper 132.45"}
            << QStringList{"a.pdf>Paper 123.45", "a.pdf>Paper 132.45"};
        QTest::newRow("one receipt of several records")
            << indexOf({{"a.pdf", kPaper}, {"a.pdf", kToner}})
            << std::vector<RecordChange>{{2, kToner, toner2}}
            << QStringList{"a.pdf>Paper 123.45", "a.pdf>Toner 81"}
            << QStringList{"a.pdf>Paper 123.45", "a.pdf>Toner 80", "a.pdf>Toner 81"};
        QTest::newRow("no receipts") << ReceiptIndex()
                                     << std::vector<RecordChange>{{1, kPaper, kPaper2}}
                                     << QStringList() << QStringList();
    }
    void moves()
    {
        QFETCH(ReceiptIndex, index);
        QFETCH(std::vector<RecordChange>, changes);
        QFETCH(QStringList, after);
        QFETCH(QStringList, both);
        const ReceiptIndex moved = relinked(index, changes);
        QCOMPARE(tiesOf(moved), after);
        QCOMPARE(tiesOf(linkedToBoth(index, changes)), both);
        // Undone, the receipts are back where they were.
        QCOMPARE(tiesOf(relinked(moved, changes, true)), tiesOf(index));
        // Both ties read back from the index's text.
        const ReadIndex read = decodeIndex(encodeIndex(linkedToBoth(index, changes)));
        QCOMPARE(read.status, IndexStatus::Ok);
        QCOMPARE(tiesOf(read.index), both);
    }

    // The records as a kill, another program or a delete left them: each
    // case the file's records, the deleted ones, and what the settled index
    // ties each receipt to, with the receipts left without a record.
    void settle_data()
    {
        QTest::addColumn<ReceiptIndex>("index");
        QTest::addColumn<std::vector<TaxRecord>>("records");
        QTest::addColumn<std::vector<TaxRecord>>("deleted");
        QTest::addColumn<QStringList>("ties");
        QTest::addColumn<QStringList>("orphans");

        const ReceiptIndex both = indexOf({{"a.pdf", kPaper}, {"a.pdf", kPaper2}});
        const QStringList none;
        QTest::newRow("killed before the record was written")
            << both << std::vector<TaxRecord>{kPaper, kToner} << std::vector<TaxRecord>{}
            << QStringList{"a.pdf>Paper 123.45"} << none;
        QTest::newRow("killed after the record was written")
            << both << std::vector<TaxRecord>{kPaper2, kToner} << std::vector<TaxRecord>{}
            << QStringList{"a.pdf>Paper 132.45"} << none;
        QTest::newRow("both gone") << both << std::vector<TaxRecord>{kToner}
                                   << std::vector<TaxRecord>{}
                                   << QStringList{"a.pdf>Paper 123.45", "a.pdf>Paper 132.45"}
                                   << QStringList{"a.pdf"};
        const ReceiptIndex one = indexOf({{"a.pdf", kPaper}});
        QTest::newRow("deleted, another like it")
            << one << std::vector<TaxRecord>{kPaper3} << std::vector<TaxRecord>{kPaper}
            << QStringList{"a.pdf>Paper 123.45"} << QStringList{"a.pdf"};
        QTest::newRow("changed elsewhere, found again")
            << one << std::vector<TaxRecord>{kPaper3} << std::vector<TaxRecord>{}
            << QStringList{"a.pdf>Printer paper 123.45"} << none;
        // Changed elsewhere while both ties were there: the one found again
        // by date, paid to and amount is kept, the other goes.
        TaxRecord gone = kPaper2;
        gone.setField(Field::Party, QStringLiteral("Staples"));
        QTest::newRow("two ties, one found again")
            << indexOf({{"a.pdf", kPaper}, {"a.pdf", gone}})
            << std::vector<TaxRecord>{kPaper3, kToner} << std::vector<TaxRecord>{}
            << QStringList{"a.pdf>Printer paper 123.45"} << none;
        QTest::newRow("deleted and restored")
            << one << std::vector<TaxRecord>{kToner, kPaper} << std::vector<TaxRecord>{kPaper}
            << QStringList{"a.pdf>Paper 123.45"} << none;
    }
    void settle()
    {
        QFETCH(ReceiptIndex, index);
        QFETCH(std::vector<TaxRecord>, records);
        QFETCH(std::vector<TaxRecord>, deleted);
        QFETCH(QStringList, ties);
        QFETCH(QStringList, orphans);
        QCOMPARE(refind(index, records, deleted), orphans);
        QCOMPARE(tiesOf(index), ties);

        // The same through the files: the data file, its deleted records
        // and the index, only read.
        QTemporaryDir dir;
        const QString data = dir.filePath("Taxrecs.dat");
        FileServices files;
        QVERIFY(QDir().mkdir(receiptFolder(data)));
        std::vector<DeletedEntry> kept;
        for (const TaxRecord& record : deleted)
            kept.push_back({record, QDateTime(QDate(2025, 4, 1), QTime(9, 0)), 1, DeletedState::Kept, {}});
        if (!kept.empty())
            QVERIFY(files.writeFileAtomically(deletedRecordsPath(data), encodeDeleted(kept)));
        QVERIFY(files.writeFileAtomically(QDir(receiptFolder(data)).filePath("index.txt"),
                                          encodeIndex(index)));
        const QByteArray before = fileContents(QDir(receiptFolder(data)).filePath("index.txt"));
        QStringList left;
        const ReadIndex read = readSettledIndex(data, records, &left);
        QCOMPARE(read.status, IndexStatus::Ok);
        QCOMPARE(tiesOf(read.index), ties);
        QCOMPARE(left, orphans);
        QCOMPARE(fileContents(QDir(receiptFolder(data)).filePath("index.txt")), before);
    }

    // ReceiptFollow on the disk: begin writes both ties, finish the new one,
    // abandon puts back the old index; a damaged index is never written.
    void followOnDisk_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("ties");
        QTest::newRow("finished") << "finish" << QStringList{"a.pdf>Paper 132.45"};
        QTest::newRow("abandoned") << "abandon" << QStringList{"a.pdf>Paper 123.45"};
        QTest::newRow("killed between") << "none"
                                        << QStringList{"a.pdf>Paper 123.45", "a.pdf>Paper 132.45"};
    }
    void followOnDisk()
    {
        QFETCH(QString, end);
        QFETCH(QStringList, ties);
        QTemporaryDir dir;
        const QString data = dir.filePath("Taxrecs.dat");
        const QString indexPath = QDir(receiptFolder(data)).filePath("index.txt");
        FileServices files;
        QVERIFY(QDir().mkdir(receiptFolder(data)));
        QVERIFY(files.writeFileAtomically(indexPath, encodeIndex(indexOf({{"a.pdf", kPaper}}))));
        ReceiptFollow follow(files, data, {{1, kPaper, kPaper2}});
        QVERIFY(follow.begin());
        QCOMPARE(follow.receipts(), QStringList{"a.pdf"});
        QCOMPARE(tiesOf(readIndex(receiptFolder(data)).index),
                 (QStringList{"a.pdf>Paper 123.45", "a.pdf>Paper 132.45"}));
        if (end == "finish")
            QVERIFY(follow.finish());
        else if (end == "abandon")
            follow.abandon();
        QCOMPARE(tiesOf(readIndex(receiptFolder(data)).index), ties);
        QCOMPARE(QDir(receiptFolder(data)).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"index.txt"});
    }

    // A split ties each receipt of the record to every part, a join ties
    // the parts' receipts to the one record; undone, the other way round.
    // While the records are written the old ties stay beside the new, and
    // a kill there leaves what refind() settles with whichever records
    // the file holds.
    void followSplitAndJoin()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath("Taxrecs.dat");
        const QString folder = receiptFolder(data);
        FileServices files;
        QVERIFY(QDir().mkdir(folder));
        const ReceiptIndex start = indexOf({{"a.pdf", kPaper}, {"b.pdf", kInk}, {"c.pdf", kPaper}});
        QVERIFY(writeIndex(files, folder, start));
        const TaxRecord part1 = with(kPaper, Field::Amount, "100");
        const TaxRecord part2 = with(with(kPaper, Field::Amount, "23.45"), Field::Description, "Pens");
        const RegroupChange split = splitChange(1, kPaper, {part1, part2});

        ReceiptFollow follow(files, data, split, false, readIndex(folder));
        QVERIFY(follow.begin());
        QCOMPARE(follow.receipts(), (QStringList{"a.pdf", "c.pdf"}));
        QCOMPARE(tiesOf(readIndex(folder).index),
                 (QStringList{"a.pdf>Paper 123.45", "a.pdf>Paper 100", "a.pdf>Pens 23.45", "b.pdf>Ink 45",
                              "c.pdf>Paper 123.45", "c.pdf>Paper 100", "c.pdf>Pens 23.45"}));
        // Killed here: with the parts in the file, the original's ties go.
        ReceiptIndex killed = readIndex(folder).index;
        refind(killed, {part1, part2, kInk});
        QCOMPARE(tiesOf(killed), (QStringList{"a.pdf>Paper 100", "a.pdf>Pens 23.45", "b.pdf>Ink 45",
                                              "c.pdf>Paper 100", "c.pdf>Pens 23.45"}));
        QVERIFY(follow.finish());
        QCOMPARE(tiesOf(readIndex(folder).index), tiesOf(killed));
        QCOMPARE(receiptsOf(readIndex(folder).index, part2), (QStringList{"a.pdf", "c.pdf"}));

        // Joined back: one record with both receipts, each tied once.
        const TaxRecord joined = with(kPaper, Field::Amount, "123.45");
        const RegroupChange join = joinChange({1, 2}, {part1, part2}, joined);
        ReceiptFollow joining(files, data, join, false, readIndex(folder));
        QVERIFY(joining.begin());
        QVERIFY(joining.finish());
        QCOMPARE(tiesOf(readIndex(folder).index), (QStringList{"a.pdf>Paper 123.45", "b.pdf>Ink 45",
                                                               "c.pdf>Paper 123.45"}));
        // The split undone: the receipts back with the record as it was.
        ReceiptFollow undoing(files, data, split, false, readIndex(folder));
        QVERIFY(undoing.begin());
        QVERIFY(undoing.finish());
        ReceiptFollow back(files, data, split, true, readIndex(folder));
        QVERIFY(back.begin());
        back.abandon();
        QCOMPARE(receiptsOf(readIndex(folder).index, part1), (QStringList{"a.pdf", "c.pdf"}));
        ReceiptFollow back2(files, data, split, true, readIndex(folder));
        QVERIFY(back2.begin());
        QVERIFY(back2.finish());
        QCOMPARE(tiesOf(readIndex(folder).index), tiesOf(start));
    }

    void followNeverWritesOver_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("damaged line")
            << encodeIndex(indexOf({{"a.pdf", kPaper}})) + "../b.pdf\tzz\tx\ty\tz\n";
        QTest::newRow("newer format") << QByteArray("Quillary receipts index\t9\nanything\n");
    }
    void followNeverWritesOver()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString data = dir.filePath("Taxrecs.dat");
        const QString indexPath = QDir(receiptFolder(data)).filePath("index.txt");
        FileServices files;
        QVERIFY(QDir().mkdir(receiptFolder(data)));
        QVERIFY(files.writeFileAtomically(indexPath, bytes));
        ReceiptFollow follow(files, data, {{1, kPaper, kPaper2}});
        QString error;
        const bool damagedLine = bytes.contains("../");
        // A change that touches no receipt the index names goes on quietly.
        QCOMPARE(follow.begin(&error), !damagedLine);
        if (damagedLine) {
            QCOMPARE(follow.receipts(), QStringList{"a.pdf"});
            QVERIFY2(error.contains("cannot be read"), qPrintable(error));
        }
        QVERIFY(follow.finish());
        follow.abandon();
        QCOMPARE(fileContents(indexPath), bytes);
    }

    // Temporary files a kill left in the folder go at the next start; the
    // receipts, the index and the user's own files stay.
    void leftovers()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath("Taxrecs.dat");
        const QDir folder(receiptFolder(data));
        QVERIFY(QDir().mkdir(folder.path()));
        const QStringList stay{".hidden.txt", "2025-03-14 Paper 12.00.pdf", "index.txt",
                               "notes.txt.abc123", ".DS_Store", ".index.txt.ab"};
        const QStringList go{".index.txt.Ab12cD", ".2025-03-14 Paper 12.00.pdf.x1Y2z3"};
        for (const QString& name : stay + go) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(removeReceiptLeftovers(data), int(go.size()));
        QStringList expected = stay;
        expected.sort();
        QStringList there = folder.entryList(QDir::Files | QDir::Hidden);
        there.sort();
        QCOMPARE(there, expected);
        QCOMPARE(removeReceiptLeftovers(dir.filePath("none.dat")), 0);
    }
};

QUILLARY_CORE_TEST_MAIN(TestReceiptFollow)
#include "tst_receiptfollow.moc"
