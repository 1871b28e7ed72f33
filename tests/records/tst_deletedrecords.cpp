// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The deleted records kept beside a data file: their format read back and
// read when damaged, old entries pruned, interrupted changes settled, and
// a delete and its restore changing both files together.

#include "platform/fileservices.h"
#include "platform/localeservices.h"
#include "records/datafile.h"
#include "records/bulkchanges.h"
#include "records/deletedchanges.h"
#include "records/deletedrecords.h"
#include "records/maintenance.h"
#include "support/records.h"
#include "support/testenv.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <xxhash.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

using namespace quillary;
using namespace quillary::test;

namespace {

const QDate kToday(2024, 3, 14);

DeletedEntry entry(int n, const QDateTime& when, DeletedState state = DeletedState::Kept)
{
    DeletedEntry e;
    e.record = numberedRecord(n);
    e.deletedAt = when;
    e.position = n;
    e.state = state;
    if (state != DeletedState::Kept)
        e.mark = changeMark(QByteArray("before"), QByteArray("after!!"));
    return e;
}

QDateTime at(int daysAgo, int ms = 0)
{
    return QDateTime(kToday.addDays(-daysAgo), QTime(10, 30, 15, ms));
}

// The first digits of each hash in hex, made here apart from the program.
QByteArray sha256Hex(const QByteArray& data, int digits)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().left(digits);
}

QByteArray xxh3Hex(const QByteArray& data, int digits)
{
    const XXH128_hash_t h = XXH3_128bits(data.constData(), std::size_t(data.size()));
    QByteArray hex = QByteArray::number(qulonglong(h.high64), 16).rightJustified(16, '0')
        + QByteArray::number(qulonglong(h.low64), 16).rightJustified(16, '0');
    return hex.left(digits);
}

// The marks an earlier version of the program wrote: SHA-256.
ChangeMark sha256Mark(const QByteArray& before, const QByteArray& after)
{
    return {MarkHash::Sha256, before.size(), sha256Hex(before, 16), after.size(),
            sha256Hex(after, 16)};
}

bool sameEntries(const std::vector<DeletedEntry>& a, const std::vector<DeletedEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].sameAs(b[i]) || a[i].state != b[i].state
            || (a[i].state != DeletedState::Kept && a[i].mark.hash != b[i].mark.hash)
            || a[i].mark.beforeLength != b[i].mark.beforeLength
            || a[i].mark.beforeHash != b[i].mark.beforeHash
            || a[i].mark.afterLength != b[i].mark.afterLength
            || a[i].mark.afterHash != b[i].mark.afterHash)
            return false;
    }
    return true;
}

std::vector<DeletedEntry> threeEntries()
{
    return {entry(1, at(0, 1)), entry(2, at(5, 2), DeletedState::DeletePending),
            entry(3, at(29, 3), DeletedState::RestorePending)};
}

} // namespace

class TestDeletedRecords : public QObject {
    Q_OBJECT
    std::unique_ptr<PinnedDay> pinned_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;

    QByteArray sidecar() const { return fileContents(deletedRecordsPath(path_)); }

private slots:
    void initTestCase() { pinned_ = std::make_unique<PinnedDay>(kToday); }
    void cleanupTestCase() { pinned_.reset(); }
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        path_ = dir_->filePath(QStringLiteral("tax.dat"));
    }

    // --- The format ---------------------------------------------------------

    void roundTrip_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("recordBytes"); // empty: numbered records
        QTest::newRow("none") << 0 << QByteArray();
        QTest::newRow("three, all states") << 3 << QByteArray();
        QTest::newRow("bytes of any value")
            << 1 << (QByteArray(64, '\0') + QByteArray(66, '\xff'));
        QTest::newRow("a record that looks like a header")
            << 1 << QByteArray("QDELREC1K").leftJustified(kRecordLength, ' ');
    }
    void roundTrip()
    {
        QFETCH(int, count);
        QFETCH(QByteArray, recordBytes);
        std::vector<DeletedEntry> entries = threeEntries();
        entries.resize(std::size_t(count));
        if (!recordBytes.isEmpty())
            entries[0].record = TaxRecord::fromBytes(recordBytes);
        const QByteArray bytes = encodeDeleted(entries);
        QCOMPARE(bytes.size(), qsizetype(count) * 2 * kRecordLength);
        // The headers are plain text, the records as they were.
        for (int i = 0; i < count; ++i) {
            const QByteArray header = bytes.mid(i * 2 * kRecordLength, kRecordLength);
            QVERIFY(header.startsWith("QDELREC2"));
            QVERIFY(std::all_of(header.begin(), header.end(),
                                [](char c) { return c >= ' ' && c <= '~'; }));
            QCOMPARE(bytes.mid((2 * i + 1) * kRecordLength, kRecordLength),
                     entries[std::size_t(i)].record.bytes());
        }
        const DeletedFile read = decodeDeleted(bytes);
        QVERIFY2(!read.damaged(), qPrintable(read.problems.join(u'|')));
        QVERIFY(sameEntries(read.entries, entries));
    }

    // The header as documented, field by field: version 2 as entries are
    // written now, version 1 for a change an earlier version of the program
    // left unsettled.
    void layout_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("version 2, XXH3") << 2;
        QTest::newRow("version 1, SHA-256") << 1;
    }
    void layout()
    {
        QFETCH(int, version);
        DeletedEntry e = entry(4, QDateTime(QDate(2024, 3, 14), QTime(10, 30, 15, 123)),
                               DeletedState::DeletePending);
        e.mark = ChangeMark{version == 1 ? MarkHash::Sha256 : MarkHash::Xxh3, 390,
                            "0123456789abcdef", 260, "fedcba9876543210"};
        const QByteArray bytes = encodeDeleted({e});
        QByteArray header = "QDELREC" + QByteArray::number(version)
            + "D20240314103015123000040000000390"
              "0123456789abcdef0000000260fedcba9876543210";
        QCOMPARE(header.size(), 83);
        header += version == 1 ? sha256Hex(header + e.record.bytes(), 8)
                               : xxh3Hex(header + e.record.bytes(), 8);
        QCOMPARE(bytes, header.leftJustified(kRecordLength, ' ') + e.record.bytes());
        // Read back with the hashes its version names.
        const DeletedFile read = decodeDeleted(bytes);
        QVERIFY2(!read.damaged(), qPrintable(read.problems.join(u'|')));
        QCOMPARE(read.entries[0].mark.hash, e.mark.hash);
        // Kept, an entry has no marks and is written in version 2.
        e.state = DeletedState::Kept;
        QCOMPARE(encodeDeleted({e}).mid(0, 83),
                 QByteArray("QDELREC2K2024031410301512300004" + QByteArray(10, '0')
                            + QByteArray(16, '0') + QByteArray(10, '0') + QByteArray(16, '0')));
    }

    // A file of version 1 as an earlier version of the program wrote it,
    // made here byte by byte, is read whole; written again, its kept entries
    // are of version 2 and read the same.
    void versionOneFileRead()
    {
        QByteArray bytes;
        for (int n : {1, 2}) {
            QByteArray header = "QDELREC1K20240314103015000" + QByteArray::number(n).rightJustified(5, '0')
                + QByteArray(10, '0') + QByteArray(16, '0') + QByteArray(10, '0')
                + QByteArray(16, '0');
            QCOMPARE(header.size(), 83);
            header += sha256Hex(header + numberedRecord(n).bytes(), 8);
            bytes += header.leftJustified(kRecordLength, ' ') + numberedRecord(n).bytes();
        }
        const DeletedFile read = decodeDeleted(bytes);
        QVERIFY2(!read.damaged(), qPrintable(read.problems.join(u'|')));
        QCOMPARE(read.entries.size(), std::size_t(2));
        QCOMPARE(read.entries[1].record, numberedRecord(2));
        QCOMPARE(read.entries[1].position, 2);
        const QByteArray again = encodeDeleted(read.entries);
        QVERIFY(again.startsWith("QDELREC2"));
        QVERIFY(sameEntries(decodeDeleted(again).entries, read.entries));
        // A version-1 header whose check is XXH3's is damaged, and the
        // other way round: the version names the check.
        QByteArray swapped = bytes;
        swapped[7] = '2';
        QVERIFY(decodeDeleted(swapped).damaged());
    }

    // The content hash of a data file is XXH3-128's, SHA-256's for marks of
    // version 1.
    void contentHashes()
    {
        const QByteArray data = bytesOf(numberedRecords(5));
        QCOMPARE(contentHash(data), xxh3Hex(data, 16));
        QCOMPARE(contentHash(data, MarkHash::Sha256), sha256Hex(data, 16));
        const ChangeMark mark = changeMark(data, data.left(kRecordLength));
        QCOMPARE(mark.hash, MarkHash::Xxh3);
        QCOMPARE(mark.afterHash, xxh3Hex(data.left(kRecordLength), 16));
    }

    // A damaged part is left out and named; the entries around it are read.
    void damaged_data()
    {
        QTest::addColumn<int>("offset");   // of the byte changed, -1: none
        QTest::addColumn<char>("value");
        QTest::addColumn<int>("cutTo");    // length the file is cut to, -1: whole
        QTest::addColumn<QList<int>>("readBack"); // the positions read
        QTest::addColumn<QString>("problem");
        const int entry2 = 2 * kRecordLength;
        QTest::newRow("sound") << -1 << ' ' << -1 << QList<int>{1, 2, 3} << QString();
        QTest::newRow("a header's tag") << entry2 << 'X' << -1 << QList<int>{1, 3}
                                        << "entry 2 cannot be read: it does not start with a header";
        QTest::newRow("a header's date") << entry2 + 12 << '9' << -1 << QList<int>{1, 3}
                                         << "entry 2 cannot be read: its check does not match";
        QTest::newRow("a byte of a record")
            << entry2 + kRecordLength + 40 << '#' << -1 << QList<int>{1, 3}
            << "entry 2 cannot be read: its check does not match";
        QTest::newRow("cut in a record") << -1 << ' ' << entry2 + kRecordLength + 7
                                         << QList<int>{1} << "it ends in the middle of an entry";
        QTest::newRow("cut in a header") << -1 << ' ' << entry2 + 3 << QList<int>{1}
                                         << "it ends in the middle of an entry";
        QTest::newRow("cut to nothing") << -1 << ' ' << 0 << QList<int>{} << QString();
        QTest::newRow("not one whole entry") << -1 << ' ' << 100 << QList<int>{}
                                             << "it ends in the middle of an entry";
    }
    void damaged()
    {
        QFETCH(int, offset);
        QFETCH(char, value);
        QFETCH(int, cutTo);
        QFETCH(QList<int>, readBack);
        QFETCH(QString, problem);
        QByteArray bytes = encodeDeleted(threeEntries());
        if (offset >= 0)
            bytes[offset] = value;
        if (cutTo >= 0)
            bytes.truncate(cutTo);
        const DeletedFile read = decodeDeleted(bytes);
        QList<int> positions;
        for (const DeletedEntry& e : read.entries)
            positions << e.position;
        QCOMPARE(positions, readBack);
        QCOMPARE(read.damaged(), !problem.isEmpty());
        if (!problem.isEmpty())
            QVERIFY2(read.problems.join(u'|').contains(problem), qPrintable(read.problems.join(u'|')));
    }

    // Bytes that were never such a file: nothing is read, each run of
    // damage is told once.
    void foreignBytes()
    {
        const QByteArray noise = QByteArray(10 * 2 * kRecordLength, '\x5a');
        const DeletedFile read = decodeDeleted(noise);
        QVERIFY(read.entries.empty());
        QCOMPARE(read.problems, QStringList{QStringLiteral(
                                    "entries 1 to 10 cannot be read (the first: it does not "
                                    "start with a header)")});
    }

    void readFromDisk_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << "missing" << true << QString();
        QTest::newRow("a folder") << "folder" << false << "is a folder";
        QTest::newRow("a link") << "link" << false << "symbolic link";
        QTest::newRow("far too large") << "large" << false << "larger than a file of deleted";
    }
    void readFromDisk()
    {
        QFETCH(QString, what);
        QFETCH(bool, readable);
        QFETCH(QString, why);
        const QString side = deletedRecordsPath(path_);
        if (what == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(side));
        } else if (what == QLatin1String("link")) {
            writeBytes(dir_->filePath(QStringLiteral("elsewhere")), encodeDeleted(threeEntries()));
            QVERIFY(QFile::link(dir_->filePath(QStringLiteral("elsewhere")), side));
        } else if (what == QLatin1String("large")) {
            QFile f(side);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(qint64(kMaxDeletedEntries + 1) * kDeletedEntryLength));
        }
        DeletedFile read;
        read.entries = threeEntries();
        QString error;
        QCOMPARE(readDeletedFile(side, read, &error), readable);
        QVERIFY(read.entries.empty());
        QVERIFY2(error.contains(why), qPrintable(error));
    }

    // --- Pruning and settling -----------------------------------------------

    void prune_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("kept");
        QTest::newRow("today") << 0 << int(DeletedState::Kept) << true;
        QTest::newRow("30 days ago") << 30 << int(DeletedState::Kept) << true;
        QTest::newRow("31 days ago") << 31 << int(DeletedState::Kept) << false;
        QTest::newRow("a year ago") << 365 << int(DeletedState::Kept) << false;
        QTest::newRow("old, delete under way") << 90 << int(DeletedState::DeletePending) << true;
        QTest::newRow("old, restore under way") << 90 << int(DeletedState::RestorePending) << true;
    }
    void prune()
    {
        QFETCH(int, daysAgo);
        QFETCH(int, state);
        QFETCH(bool, kept);
        std::vector<DeletedEntry> entries{entry(1, at(1)), entry(2, at(daysAgo), DeletedState(state))};
        QCOMPARE(pruneDeleted(entries, kToday), kept ? 0 : 1);
        QCOMPARE(entries.size(), std::size_t(kept ? 2 : 1));
        QCOMPARE(entries.front().position, 1);
    }

    // An interrupted change settled against the data file as it is, by
    // marks of either version: an entry of version 1 left by an earlier
    // version of the program is settled as it would have been.
    void settle_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("dataFile"); // before, after, neither
        QTest::addColumn<bool>("stays");       // among the deleted records
        QTest::addColumn<int>("version");
        const int d = int(DeletedState::DeletePending), r = int(DeletedState::RestorePending);
        for (int version : {2, 1}) {
            QTest::addRow("delete, data file before, v%d", version) << d << "before" << false << version;
            QTest::addRow("delete, data file after, v%d", version) << d << "after" << true << version;
            QTest::addRow("delete, data file changed since, v%d", version) << d << "neither" << true << version;
            QTest::addRow("restore, data file before, v%d", version) << r << "before" << true << version;
            QTest::addRow("restore, data file after, v%d", version) << r << "after" << false << version;
            QTest::addRow("restore, data file changed since, v%d", version) << r << "neither" << true << version;
        }
    }
    void settle()
    {
        QFETCH(int, state);
        QFETCH(QString, dataFile);
        QFETCH(bool, stays);
        QFETCH(int, version);
        const QByteArray before = bytesOf(numberedRecords(3));
        const QByteArray after = bytesOf(numberedRecords(2));
        std::vector<DeletedEntry> entries{entry(1, at(0)), entry(3, at(0, 5), DeletedState(state))};
        const auto mark = version == 1 ? sha256Mark : changeMark;
        entries.back().mark = state == int(DeletedState::DeletePending) ? mark(before, after)
                                                                       : mark(after, before);
        // As read from the file: the version goes with the entry.
        entries = decodeDeleted(encodeDeleted(entries)).entries;
        QCOMPARE(entries.back().mark.hash, version == 1 ? MarkHash::Sha256 : MarkHash::Xxh3);
        const QByteArray data = dataFile == QLatin1String("neither")
            ? bytesOf(numberedRecords(3, 7))
            : (dataFile == QLatin1String("before")) == (state == int(DeletedState::DeletePending))
                ? before
                : after;
        QVERIFY(settlePending(entries, data));
        QCOMPARE(entries.size(), std::size_t(stays ? 2 : 1));
        for (const DeletedEntry& e : entries)
            QCOMPARE(e.state, DeletedState::Kept);
        QVERIFY(!settlePending(entries, data));
    }

    // --- Delete and restore -------------------------------------------------

    // Each delete keeps its record; undoing them last first puts every byte
    // back where it was.
    void deleteAndUndo_data()
    {
        QTest::addColumn<QList<int>>("deletes"); // record numbers, in order
        QTest::newRow("one in the middle") << QList<int>{3};
        QTest::newRow("first and last") << QList<int>{1, 4};
        QTest::newRow("three at one place") << QList<int>{2, 2, 2};
        QTest::newRow("all five") << QList<int>{5, 1, 2, 1, 1};
    }
    void deleteAndUndo()
    {
        QFETCH(QList<int>, deletes);
        const QByteArray original = bytesOf(numberedRecords(5)) + "fragment";
        writeBytes(path_, original);
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        std::vector<DeletedEntry> undo;
        QByteArray expected = original.left(5 * kRecordLength);
        for (int i = 0; i < deletes.size(); ++i) {
            DeletedEntry kept;
            QString error;
            QCOMPARE(deleteRecordKept(file, deletes[i], at(0, i), &kept, &error), DeletedStatus::Ok);
            QCOMPARE(kept.record.bytes(), expected.mid((deletes[i] - 1) * kRecordLength, kRecordLength));
            expected.remove((deletes[i] - 1) * kRecordLength, kRecordLength);
            QCOMPARE(fileContents(path_), expected);
            undo.push_back(kept);
            DeletedFile side;
            QCOMPARE(readDeletedOf(file, side), DeletedStatus::Ok);
            QVERIFY(sameEntries(side.entries, undo));
        }
        while (!undo.empty()) {
            int number = 0;
            QCOMPARE(restoreDeleted(file, {undo.back()}, RestorePlace::OwnNumber, &number),
                     DeletedStatus::Ok);
            QCOMPARE(number, undo.back().position);
            undo.pop_back();
            DeletedFile side;
            QCOMPARE(readDeletedOf(file, side), DeletedStatus::Ok);
            QVERIFY(sameEntries(side.entries, undo));
        }
        QCOMPARE(fileContents(path_), original.left(5 * kRecordLength));
        // Nothing kept any more: no file of deleted records either.
        QVERIFY(!QFile::exists(deletedRecordsPath(path_)));
        // A restore of what is no longer kept is refused.
        DeletedEntry gone = entry(2, at(0));
        QCOMPARE(restoreDeleted(file, {gone}, RestorePlace::OwnNumber), DeletedStatus::NotKept);
        QCOMPARE(fileContents(path_), original.left(5 * kRecordLength));
    }

    // Put back at its own number into a file that has grown shorter than
    // that since, a record goes after the last one.
    void ownNumberBeyondTheEnd()
    {
        writeBytes(path_, bytesOf(numberedRecords(5)));
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        DeletedEntry kept;
        QCOMPARE(deleteRecordKept(file, 5, at(0), &kept), DeletedStatus::Ok);
        QVERIFY(deleteRecord(file, 1));
        QVERIFY(deleteRecord(file, 1));
        int number = 0;
        QCOMPARE(restoreDeleted(file, {kept}, RestorePlace::OwnNumber, &number), DeletedStatus::Ok);
        QCOMPARE(number, 3);
        QCOMPARE(fileContents(path_),
                 bytesOf({numberedRecord(3), numberedRecord(4), numberedRecord(5)}));
    }

    // Chosen entries go to the end in the order chosen; the others stay.
    void restoreAtEnd()
    {
        writeBytes(path_, bytesOf(numberedRecords(6)));
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        std::vector<DeletedEntry> kept(3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(deleteRecordKept(file, 1, at(0, i), &kept[std::size_t(i)]), DeletedStatus::Ok);
        int first = 0;
        QCOMPARE(restoreDeleted(file, {kept[2], kept[0]}, RestorePlace::End, &first),
                 DeletedStatus::Ok);
        QCOMPARE(first, 4);
        QCOMPARE(fileContents(path_), bytesOf({numberedRecord(4), numberedRecord(5),
                                               numberedRecord(6), numberedRecord(3),
                                               numberedRecord(1)}));
        DeletedFile side;
        QCOMPARE(readDeletedOf(file, side), DeletedStatus::Ok);
        QVERIFY(sameEntries(side.entries, {kept[1]}));
    }

    // Many records put back in one change land where putting them back one
    // after the other would put them: each at its own number in the file as
    // it stands by then, or at the end; numbers past the end, numbers shared
    // by several entries and any order of the entries wanted included.
    void restoreManyInOneChange_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<bool>("atEnd");
        for (int seed = 1; seed <= 6; ++seed) {
            QTest::addRow("own numbers, seed %d", seed) << seed << false;
            QTest::addRow("at the end, seed %d", seed) << seed << true;
        }
    }
    void restoreManyInOneChange()
    {
        QFETCH(int, seed);
        QFETCH(bool, atEnd);
        QRandomGenerator rng{quint32(seed)};
        writeBytes(path_, bytesOf(numberedRecords(40)));
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        // Deleted in a few changes, so that numbers repeat among the entries.
        std::vector<DeletedEntry> kept;
        for (int change = 0; change < 4; ++change) {
            const int records = int(fileContents(path_).size() / kRecordLength);
            std::vector<int> numbers;
            for (int i = 0; i < 6; ++i)
                numbers.push_back(1 + int(rng.bounded(records)));
            std::vector<DeletedEntry> some;
            QCOMPARE(deleteRecordsKept(file, numbers, at(0, change), &some), DeletedStatus::Ok);
            kept.insert(kept.end(), some.begin(), some.end());
        }
        std::shuffle(kept.begin(), kept.end(), rng);
        const std::vector<DeletedEntry> wanted(kept.begin(), kept.begin() + kept.size() * 2 / 3);
        // Put back one after the other, in a list.
        std::vector<TaxRecord> expected = decodeRecords(fileContents(path_));
        int expectedFirst = 0;
        for (const DeletedEntry& e : wanted) {
            const int number = atEnd ? int(expected.size()) + 1
                                     : std::min(e.position, int(expected.size()) + 1);
            expected.insert(expected.begin() + (number - 1), e.record);
            if (expectedFirst == 0)
                expectedFirst = number;
        }
        int first = 0;
        QCOMPARE(restoreDeleted(file, wanted, atEnd ? RestorePlace::End : RestorePlace::OwnNumber,
                                &first),
                 DeletedStatus::Ok);
        QCOMPARE(first, expectedFirst);
        QCOMPARE(fileContents(path_), bytesOf(expected));
        DeletedFile side;
        QCOMPARE(readDeletedOf(file, side), DeletedStatus::Ok);
        QCOMPARE(side.entries.size(), kept.size() - wanted.size());
    }

    // A restore past 32,767 records is refused; nothing changes.
    void restoreTooMany()
    {
        const std::vector<TaxRecord> records(std::size_t(kMaxRecords), numberedRecord(1));
        writeBytes(path_, bytesOf(records));
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        const std::vector<DeletedEntry> kept{entry(1, at(0, 1)), entry(2, at(0, 2))};
        writeBytes(deletedRecordsPath(path_), encodeDeleted(kept));
        QString error;
        QCOMPARE(restoreDeleted(file, kept, RestorePlace::End, nullptr, &error),
                 DeletedStatus::TooMany);
        QCOMPARE(error, QStringLiteral("The file would hold 32,769 records, more than the 32,767 "
                                       "a data file can hold."));
        QCOMPARE(fileContents(path_).size(), qsizetype(kMaxRecords) * kRecordLength);
        QCOMPARE(sidecar(), encodeDeleted(kept));
    }

    // A delete beside a damaged file asks first; allowed, it keeps a copy
    // of the damaged file and keeps what could be read.
    void deleteBesideDamaged()
    {
        writeBytes(path_, bytesOf(numberedRecords(3)));
        QByteArray damaged = encodeDeleted({entry(7, at(1)), entry(8, at(1, 1))});
        damaged[2 * kRecordLength + 5] = '?';
        damaged += "cut";
        writeBytes(deletedRecordsPath(path_), damaged);
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        QString error;
        QCOMPARE(deleteRecordKept(file, 2, at(0), nullptr, &error), DeletedStatus::Damaged);
        QVERIFY2(error.contains(QStringLiteral("are damaged: entry 2 cannot be read")), qPrintable(error));
        QCOMPARE(fileContents(path_), bytesOf(numberedRecords(3)));
        QCOMPARE(sidecar(), damaged);

        DeletedEntry kept;
        QCOMPARE(deleteRecordKept(file, 2, at(0), &kept, &error, true), DeletedStatus::Ok);
        QCOMPARE(fileContents(damagedCopyPath(path_)), damaged);
        QCOMPARE(fileContents(path_), bytesOf({numberedRecord(1), numberedRecord(3)}));
        QCOMPARE(sidecar(), encodeDeleted({entry(7, at(1)), kept}));
    }

    // Opening settles what a killed change left marked, and writes nothing
    // when nothing is marked.
    void settleOnOpen()
    {
        const QByteArray before = bytesOf(numberedRecords(3));
        const QByteArray after = bytesOf({numberedRecord(1), numberedRecord(3)});
        writeBytes(path_, after);
        DeletedEntry pending = entry(2, at(0), DeletedState::DeletePending);
        pending.mark = changeMark(before, after);
        writeBytes(deletedRecordsPath(path_), encodeDeleted({entry(9, at(3)), pending}));
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        QVERIFY(settleDeletedOf(file));
        pending.state = DeletedState::Kept;
        pending.mark = ChangeMark{};
        QCOMPARE(sidecar(), encodeDeleted({entry(9, at(3)), pending}));
        const QDateTime changed = QFileInfo(deletedRecordsPath(path_)).lastModified();
        QTest::qWait(20);
        QVERIFY(settleDeletedOf(file));
        QCOMPARE(QFileInfo(deletedRecordsPath(path_)).lastModified(), changed);
        QCOMPARE(fileContents(path_), after);
    }

    // The data file cannot be rewritten after the deleted records were:
    // the delete takes its entry out again, the restore keeps its entries.
    void dataFileNotWritable()
    {
        writeBytes(path_, bytesOf(numberedRecords(3)));
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        DeletedEntry first;
        QCOMPARE(deleteRecordKept(file, 1, at(0), &first), DeletedStatus::Ok);
        const QByteArray data = fileContents(path_);
        const QByteArray kept = sidecar();
        const QString dataPath = path_;
        files.setFaultInjector([dataPath](const QString& p) { return p == dataPath; });
        QString error;
        QCOMPARE(deleteRecordKept(file, 1, at(0, 1), nullptr, &error), DeletedStatus::Failed);
        QVERIFY2(error.contains(QStringLiteral("No space left on device")), qPrintable(error));
        QCOMPARE(fileContents(path_), data);
        QCOMPARE(sidecar(), kept);
        QCOMPARE(restoreDeleted(file, {first}, RestorePlace::OwnNumber), DeletedStatus::Failed);
        QCOMPARE(fileContents(path_), data);
        QCOMPARE(sidecar(), kept);
        QVERIFY(file.isOpen());
    }

    // A delete that cannot keep its record does not delete it.
    void sidecarNotWritable()
    {
        writeBytes(path_, bytesOf(numberedRecords(3)));
        FileServices files;
        files.setFaultInjector([](const QString& p) { return p.endsWith(QLatin1String(".deleted")); });
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        QString error;
        QCOMPARE(deleteRecordKept(file, 2, at(0), nullptr, &error), DeletedStatus::Failed);
        QVERIFY2(error.contains(QStringLiteral("No space left on device")), qPrintable(error));
        QCOMPARE(fileContents(path_), bytesOf(numberedRecords(3)));
        QVERIFY(!QFile::exists(deletedRecordsPath(path_)));
    }
};

QUILLARY_CORE_TEST_MAIN(TestDeletedRecords)
#include "tst_deletedrecords.moc"
