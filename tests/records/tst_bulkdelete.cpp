// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Many records deleted in one change and kept among the deleted records,
// and put back where they were; a delete or a restore that cannot be made
// as asked changes neither file. (A full disk and a file replaced while
// open: tst_bulkchanges.)

#include "platform/fileservices.h"
#include "bulkfixture.h"
#include "records/bulkchanges.h"
#include "records/datafile.h"
#include "records/deletedchanges.h"
#include "records/deletedrecords.h"
#include "support/records.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using namespace quillary;
using namespace quillary::test;
using namespace quillary::test::bulk;

namespace {

// Turns the numbers asked for into the ones a delete takes, ascending and without repeats: {15, 2,
// 9, 2, 15, 11} gives {2, 9, 11, 15}.
QList<int> sortedUnique(QList<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

} // namespace

// Each slot gets a fresh folder from init(), and all run on the day pinned in initTestCase(), so a
// deleted record's moment is the same on every run.
class TestBulkDelete : public QObject {
    Q_OBJECT
    std::unique_ptr<PinnedDay> pinned_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;

    // The deleted records are kept in a file whose path follows from the data file's, so each
    // slot's sidecar sits in its own folder.
    QString sidecarPath() const { return deletedRecordsPath(path_); }

private slots:
    // Held for the whole test case and released only in cleanupTestCase().
    void initTestCase() { pinned_ = std::make_unique<PinnedDay>(kToday); }
    void cleanupTestCase() { pinned_.reset(); }
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        path_ = dir_->filePath(QStringLiteral("tax.dat"));
    }

    // The records leave the file in one change and are kept, in ascending
    // order of number, beside any kept before; put back at their own
    // numbers they give the file back byte for byte, and the deleted
    // records as they were.
    void deleteKeptAndRestore_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<bool>("keptBefore");
        // Bytes after the last whole record; the delete drops them, so the expected file and the
        // restored file have none.
        QTest::addColumn<QByteArray>("fragment"); // dropped by the delete
        QTest::newRow("one") << QList<int>{7} << false << QByteArray();
        QTest::newRow("first and last") << QList<int>{20, 1} << true << QByteArray();
        QTest::newRow("next to each other") << QList<int>{4, 5, 6} << false << QByteArray();
        QTest::newRow("spread, any order, repeats")
            << QList<int>{15, 2, 9, 2, 15, 11} << true << QByteArray("frag");
        // All twenty records: the data file is left empty, and the restore must build it back from
        // the kept entries alone.
        QTest::newRow("all") << oneTo(20) << false << QByteArray();
    }
    void deleteKeptAndRestore()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(bool, keptBefore);
        QFETCH(QByteArray, fragment);
        const QByteArray original = bytesOf(numberedRecords(20));
        writeBytes(path_, original + fragment);
        std::vector<DeletedEntry> earlier;
        if (keptBefore) {
            earlier.push_back(earlierEntry());
            writeBytes(sidecarPath(), encodeDeleted(earlier));
        }
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);

        std::vector<DeletedEntry> kept;
        QString error;
        QCOMPARE(deleteRecordsKept(file, std::vector<int>(numbers.begin(), numbers.end()), kWhen,
                                   &kept, &error),
                 DeletedStatus::Ok);
        // The expected file: the untouched records in their old order, no fragment; for {4, 5, 6}
        // that is records 1 to 3 then 7 to 20, 17 records in all.
        const QList<int> gone = sortedUnique(numbers);
        QByteArray left;
        for (int n = 1; n <= 20; ++n)
            if (!gone.contains(n))
                left += original.mid(qsizetype(n - 1) * kRecordLength, kRecordLength);
        QCOMPARE(fileContents(path_), left);
        QCOMPARE(file.recordCount(), 20 - int(gone.size()));
        QCOMPARE(kept.size(), std::size_t(gone.size()));
        // Entries are in ascending number, so kept[i] belongs to gone[i], and position is the
        // record's number before the delete, not after.
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const int n = gone[qsizetype(i)];
            QCOMPARE(kept[i].position, n);
            QCOMPARE(kept[i].record.bytes(), original.mid(qsizetype(n - 1) * kRecordLength, kRecordLength));
            QCOMPARE(kept[i].deletedAt, kWhen);
            QCOMPARE(kept[i].state, DeletedState::Kept);
        }
        std::vector<DeletedEntry> all = earlier;
        all.insert(all.end(), kept.begin(), kept.end());
        // The new entries follow those kept before them in the deleted records' file.
        QCOMPARE(fileContents(sidecarPath()), encodeDeleted(all));

        int first = 0;
        // first receives the lowest number put back: 2 for the spread row, 1 for "first and last".
        QCOMPARE(restoreDeleted(file, kept, RestorePlace::OwnNumber, &first, &error),
                 DeletedStatus::Ok);
        QCOMPARE(first, gone.first());
        QCOMPARE(fileContents(path_), original);
        // With nothing left among the deleted records the file is removed, not left empty.
        if (keptBefore)
            QCOMPARE(fileContents(sidecarPath()), encodeDeleted(earlier));
        else
            QVERIFY(!QFile::exists(sidecarPath()));
    }

    // Entries of a delete that cannot all be put back: none is, and both
    // files stay as they are.
    void restoreRefused_data()
    {
        // An entry starts as kept[1], record 8; -1 swaps in record 50, -2 moves its moment on by
        // one millisecond.
        QTest::addColumn<QList<int>>("given"); // places in kept; -1: an entry never kept
        QTest::newRow("one twice") << QList<int>{0, 1, 2, 1};
        QTest::newRow("one never kept among them") << QList<int>{0, 1, -1, 2};
        // Same bytes and number but another moment is not the kept entry, so a match needs the
        // record, its number and its moment together.
        QTest::newRow("the same bytes and number, another moment") << QList<int>{0, -2};
    }
    void restoreRefused()
    {
        QFETCH(QList<int>, given);
        writeBytes(path_, bytesOf(numberedRecords(20)));
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        std::vector<DeletedEntry> kept;
        QCOMPARE(deleteRecordsKept(file, {3, 8, 13}, kWhen, &kept), DeletedStatus::Ok);
        const QByteArray data = fileContents(path_);
        const QByteArray side = fileContents(sidecarPath());
        std::vector<DeletedEntry> entries;
        for (int g : given) {
            DeletedEntry e = kept[1];
            if (g == -1)
                e.record = numberedRecord(50);
            else if (g == -2)
                e.deletedAt = kWhen.addMSecs(1);
            else
                e = kept[std::size_t(g)];
            entries.push_back(e);
        }
        QString error;
        // One bad entry refuses the whole list: even the good entries in it are not put back.
        QCOMPARE(restoreDeleted(file, entries, RestorePlace::OwnNumber, nullptr, &error),
                 DeletedStatus::NotKept);
        QCOMPARE(error, QStringLiteral("The record is no longer among the deleted records."));
        QCOMPARE(fileContents(path_), data);
        QCOMPARE(fileContents(sidecarPath()), side);
    }

    // A delete that cannot be made as asked deletes nothing and keeps
    // nothing.
    void deleteKeptRefused_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QString>("failing"); // what cannot be written
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const int failed = int(DeletedStatus::Failed);
        // Number 0 and a number past the eight records are refused by name before any file is
        // touched.
        QTest::newRow("number 0") << QList<int>{3, 0} << "" << failed
                                  << "There is no record 0 in the data file.";
        QTest::newRow("one past the end") << QList<int>{2, 9, 4} << "" << failed
                                          << "There is no record 9 in the data file.";
        // "cut" appended after the encoded entries makes the deleted records unreadable, so the
        // delete stops with Damaged.
        QTest::newRow("damaged deleted records") << QList<int>{2} << "damage"
                                                 << int(DeletedStatus::Damaged) << "are damaged";
        QTest::newRow("data file not writable") << QList<int>{2, 5} << "tax.dat" << failed
                                                << "No space left on device";
        QTest::newRow("deleted records not writable") << QList<int>{2, 5} << "tax.dat.deleted"
                                                      << failed << "No space left on device";
    }
    void deleteKeptRefused()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QString, failing);
        QFETCH(int, status);
        QFETCH(QString, error);
        const QByteArray original = bytesOf(numberedRecords(8));
        writeBytes(path_, original);
        QByteArray side = encodeDeleted({earlierEntry()});
        if (failing == QLatin1String("damage"))
            side += "cut";
        writeBytes(sidecarPath(), side);
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        // Only writes to a path ending in "/" plus the name fail; "/tax.dat" does not match
        // "tax.dat.deleted", so each row makes exactly one of the two files unwritable.
        if (!failing.isEmpty() && failing != QLatin1String("damage"))
            files.setFaultInjector([failing](const QString& p) { return p.endsWith(u'/' + failing); });
        // kept starts with an entry, so the empty list checked after the call proves a refused
        // delete clears it.
        std::vector<DeletedEntry> kept{earlierEntry()};
        QString why;
        QCOMPARE(int(deleteRecordsKept(file, std::vector<int>(numbers.begin(), numbers.end()),
                                       kWhen, &kept, &why)),
                 status);
        QVERIFY2(why.contains(error), qPrintable(why));
        QVERIFY(kept.empty());
        QCOMPARE(fileContents(path_), original);
        QCOMPARE(fileContents(sidecarPath()), side);
        // No temporary file is left beside the two, and the handle stays open for the next change.
        QCOMPARE(filesIn(dir_->path()), (QStringList{QStringLiteral("tax.dat"),
                                                     QStringLiteral("tax.dat.deleted")}));
        QVERIFY(file.isOpen());
    }
};

QUILLARY_CORE_TEST_MAIN(TestBulkDelete)
#include "tst_bulkdelete.moc"
