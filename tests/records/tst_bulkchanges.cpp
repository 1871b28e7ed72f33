// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Changes to many records at once and single changes that can be taken
// back: exactly the bytes they are meant to change, none written over a
// record someone else changed, and a write that fails (a full disk, a file
// replaced while open) leaving the file as it was; for the changes of
// records and for many records deleted at once (whose own tests are in
// tst_bulkdelete).

#include "platform/fileservices.h"
#include "platform/localeservices.h"
#include "bulkfixture.h"
#include "records/bulkchanges.h"
#include "records/datafile.h"
#include "records/deletedchanges.h"
#include "records/deletedrecords.h"
#include "support/records.h"
#include "support/smalldisk.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace quillary;
using namespace quillary::test;
using namespace quillary::test::bulk;

namespace {

// What the tests change records to: a business expense of Supplies.
const Kind kKind{true, false};
const QString kType = QStringLiteral("Supplies");

// Records of every kind, of types Rent and Other, every fifth of type
// Supplies: record 10 is a business expense of Supplies already, record 5
// has only the type, record 2 only the kind.
TaxRecord varied(int n)
{
    const QString type = n % 5 == 0 ? kType : QString::fromLatin1(n % 2 ? "Rent" : "Other");
    return makeRecord(char('0' + n % 4), shortDate(QDate(2024, 1, 1).addDays(n)),
                      QStringLiteral("%1.50").arg(n), QStringLiteral("N%1").arg(n),
                      QStringLiteral("Cash"), type, QStringLiteral("Party %1").arg(n),
                      QStringLiteral("record %1").arg(n));
}

std::vector<TaxRecord> variedRecords(int count)
{
    std::vector<TaxRecord> records;
    for (int n = 1; n <= count; ++n)
        records.push_back(varied(n));
    return records;
}

// The file as the change must leave it, set byte by byte: the kind code
// (byte 0) and the 30 bytes of the type from byte 60 of the records
// `numbers` that are in it, and nothing else.
QByteArray setByHand(QByteArray bytes, const QList<int>& numbers)
{
    const QByteArray type = kType.toLatin1().leftJustified(30, ' ');
    for (int n : numbers) {
        if (n < 1 || n > bytes.size() / kRecordLength)
            continue;
        const qsizetype at = qsizetype(n - 1) * kRecordLength;
        bytes[at] = '2';
        bytes.replace(at + 60, 30, type);
    }
    return bytes;
}

QList<int> numbersOf(const std::vector<RecordChange>& changes)
{
    QList<int> numbers;
    for (const RecordChange& c : changes)
        numbers << c.number;
    return numbers;
}

} // namespace

class TestBulkChanges : public QObject {
    Q_OBJECT
    std::unique_ptr<PinnedDay> pinned_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;

    QString sidecarPath() const { return deletedRecordsPath(path_); }

private slots:
    void initTestCase() { pinned_ = std::make_unique<PinnedDay>(kToday); }
    void cleanupTestCase() { pinned_.reset(); }
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        path_ = dir_->filePath(QStringLiteral("tax.dat"));
    }

    // --- Which records a change takes ---------------------------------------

    void kindAndTypeChanges_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QList<int>>("changed");
        QTest::newRow("in order") << QList<int>{1, 3, 4} << QList<int>{1, 3, 4};
        QTest::newRow("any order, repeats") << QList<int>{7, 3, 7, 1, 3} << QList<int>{1, 3, 7};
        QTest::newRow("outside the records")
            << QList<int>{0, -1, 13, kMaxRecords, 2, 12} << QList<int>{2, 12};
        QTest::newRow("one holding both already") << QList<int>{10, 4} << QList<int>{4};
        QTest::newRow("holding only the kind or the type") << QList<int>{2, 5} << QList<int>{2, 5};
        QTest::newRow("none") << QList<int>{} << QList<int>{};
        QTest::newRow("all") << oneTo(12) << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12};
    }
    void kindAndTypeChanges()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QList<int>, changed);
        const std::vector<TaxRecord> records = variedRecords(12);
        const std::vector<RecordChange> changes = quillary::kindAndTypeChanges(
            records, std::vector<int>(numbers.begin(), numbers.end()), kKind, kType);
        QCOMPARE(numbersOf(changes), changed);
        for (const RecordChange& c : changes) {
            QCOMPARE(c.before, records[std::size_t(c.number - 1)]);
            QCOMPARE(c.after.bytes(), setByHand(c.before.bytes(), {1}));
        }
    }

    // A type longer than the field is stored cut, and a record holding the
    // cut type already is left out.
    void kindAndTypeChangesOfALongType()
    {
        const QString longType = QStringLiteral("Legal and professional services, abroad");
        TaxRecord holding = varied(1);
        holding.setKind(kKind);
        holding.setField(Field::Type, longType.left(30));
        const std::vector<RecordChange> changes =
            quillary::kindAndTypeChanges({holding, varied(2)}, {1, 2}, kKind, longType);
        QCOMPARE(numbersOf(changes), QList<int>{2});
        QCOMPARE(changes[0].after.rawField(Field::Type), longType.left(30).toLatin1());
    }

    // --- Many records in one rewrite ----------------------------------------

    // Only the kind code and the type of the chosen records change; every
    // other byte, a trailing fragment included, stays. The undo gives the
    // file back byte for byte.
    void applyAndUndo_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("fragment");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("spread, with a fragment") << 40 << QByteArray("tail") << QList<int>{1, 7, 3, 40, 22};
        QTest::newRow("all records") << 12 << QByteArray() << oneTo(12);
        QTest::newRow("repeats and numbers outside, a fragment of 129 bytes")
            << 12 << QByteArray(129, '\xee') << QList<int>{12, 0, 12, 13, -4, 6};
        QTest::newRow("one record") << 1 << QByteArray() << QList<int>{1};
    }
    void applyAndUndo()
    {
        QFETCH(int, count);
        QFETCH(QByteArray, fragment);
        QFETCH(QList<int>, numbers);
        const QByteArray original = bytesOf(variedRecords(count)) + fragment;
        writeBytes(path_, original);
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        // A second handle on the same file, as another window keeps.
        DataFile other(files);
        QCOMPARE(other.open(path_), OpenStatus::Ok);
        std::vector<TaxRecord> records;
        QVERIFY(file.readAll(records));
        const std::vector<RecordChange> changes = quillary::kindAndTypeChanges(
            records, std::vector<int>(numbers.begin(), numbers.end()), kKind, kType);

        QString error;
        QCOMPARE(applyChanges(file, changes, false, &error), ChangeStatus::Ok);
        const QByteArray changed = setByHand(original, numbers);
        QVERIFY(changed != original);
        QCOMPARE(fileContents(path_), changed);
        std::vector<TaxRecord> seen;
        QVERIFY(other.readAll(seen));
        QCOMPARE(bytesOf(seen), changed.left(qsizetype(count) * kRecordLength));

        QCOMPARE(applyChanges(file, changes, true, &error), ChangeStatus::Ok);
        QCOMPARE(fileContents(path_), original);
        // The handle writes into the new file, and nothing else is left.
        QVERIFY(file.write(1, varied(77)));
        QCOMPARE(fileContents(path_), varied(77).bytes() + original.mid(kRecordLength));
        QCOMPARE(filesIn(dir_->path()), QStringList{QStringLiteral("tax.dat")});
    }

    // Two changes of one record follow each other, and are taken back last
    // first.
    void changesOfOneRecordInARow()
    {
        const std::vector<TaxRecord> records = variedRecords(3);
        writeBytes(path_, bytesOf(records));
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        TaxRecord middle = records[1];
        middle.setField(Field::Type, QStringLiteral("Rent"));
        TaxRecord last = middle;
        last.setKind(kKind);
        const std::vector<RecordChange> changes{{2, records[1], middle}, {2, middle, last}};
        QCOMPARE(applyChanges(file, changes, false), ChangeStatus::Ok);
        QCOMPARE(fileContents(path_), bytesOf({records[0], last, records[2]}));
        QCOMPARE(applyChanges(file, changes, true), ChangeStatus::Ok);
        QCOMPARE(fileContents(path_), bytesOf(records));
    }

    // A record that does not hold what the change expects stops it before
    // anything is written (every write would fail here), and the error
    // names the record.
    void changedByAnother_data()
    {
        QTest::addColumn<bool>("appliedFirst");
        QTest::addColumn<bool>("undo");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("error");
        QTest::newRow("a record changed") << false << false << "change 5" << "Record 5 no longer holds";
        QTest::newRow("the last record gone")
            << false << false << "shorten" << "Record 9 is no longer in the data file";
        QTest::newRow("applied twice") << true << false << "" << "Record 2 no longer holds";
        QTest::newRow("undo of what was not applied") << false << true << "" << "Record 9 no longer holds";
        QTest::newRow("undo after a record changed")
            << true << true << "change 5" << "Record 5 no longer holds";
        QTest::newRow("undo after the last record went")
            << true << true << "shorten" << "Record 9 is no longer in the data file";
    }
    void changedByAnother()
    {
        QFETCH(bool, appliedFirst);
        QFETCH(bool, undo);
        QFETCH(QString, meanwhile);
        QFETCH(QString, error);
        const std::vector<TaxRecord> records = variedRecords(10);
        writeBytes(path_, bytesOf(records));
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        const std::vector<RecordChange> changes =
            quillary::kindAndTypeChanges(records, {2, 5, 9}, kKind, kType);
        if (appliedFirst)
            QCOMPARE(applyChanges(file, changes, false), ChangeStatus::Ok);
        if (meanwhile == QLatin1String("change 5")) {
            // Another program, writing in place.
            FileServices theirs;
            DataFile another(theirs);
            QCOMPARE(another.open(path_), OpenStatus::Ok);
            TaxRecord r;
            QVERIFY(another.read(5, r));
            r.setField(Field::Description, QStringLiteral("theirs"));
            QVERIFY(another.write(5, r));
        } else if (meanwhile == QLatin1String("shorten")) {
            // Another window, whose rewrite every handle of the program
            // follows.
            DataFile another(files);
            QCOMPARE(another.open(path_), OpenStatus::Ok);
            std::vector<TaxRecord> kept;
            QVERIFY(another.readAll(kept));
            kept.resize(8);
            QVERIFY(another.replaceAll(kept));
        }
        const QByteArray before = fileContents(path_);
        files.setFaultInjector(failWritesUnder(dir_->path()));
        QString why;
        QCOMPARE(applyChanges(file, changes, undo, &why), ChangeStatus::Changed);
        QVERIFY2(why.startsWith(error), qPrintable(why));
        QCOMPARE(fileContents(path_), before);
        QVERIFY(file.isOpen());
    }

    // Nothing to change: nothing written, not even where no write could be.
    void nothingToWrite()
    {
        const std::vector<TaxRecord> records = variedRecords(12);
        writeBytes(path_, bytesOf(records));
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        files.setFaultInjector(failWritesUnder(dir_->path()));
        QCOMPARE(applyChanges(file, {}, false), ChangeStatus::Ok);
        QCOMPARE(applyChanges(file, {{4, records[3], records[3]}}, true), ChangeStatus::Ok);
        QCOMPARE(quillary::writeChange(file, {4, records[3], records[3]}, false), ChangeStatus::Ok);
        QCOMPARE(fileContents(path_), bytesOf(records));
    }

    // --- One record in place ------------------------------------------------

    void writeChange_data()
    {
        QTest::addColumn<bool>("appliedFirst");
        QTest::addColumn<bool>("undo");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("holdsAfter"); // record 3 as changed, or as it was
        const int ok = int(ChangeStatus::Ok), changed = int(ChangeStatus::Changed);
        QTest::newRow("forward") << false << false << "" << ok << true;
        QTest::newRow("undo") << true << true << "" << ok << false;
        QTest::newRow("forward twice") << true << false << "" << changed << true;
        QTest::newRow("undo of what was not written") << false << true << "" << changed << false;
        QTest::newRow("record changed by another") << false << false << "change" << changed << false;
        QTest::newRow("record gone") << false << false << "shorten" << changed << false;
        QTest::newRow("record now the fragment") << true << true << "cut" << changed << true;
    }
    void writeChange()
    {
        QFETCH(bool, appliedFirst);
        QFETCH(bool, undo);
        QFETCH(QString, meanwhile);
        QFETCH(int, status);
        QFETCH(bool, holdsAfter);
        const std::vector<TaxRecord> records = variedRecords(5);
        const QByteArray original = bytesOf(records) + "frag";
        writeBytes(path_, original);
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        const RecordChange change = quillary::kindAndTypeChanges(records, {3}, kKind, kType).at(0);
        if (appliedFirst)
            QCOMPARE(quillary::writeChange(file, change, false), ChangeStatus::Ok);
        QByteArray expected = holdsAfter ? setByHand(original, {3}) : original;
        if (meanwhile == QLatin1String("change")) {
            expected[2 * kRecordLength + 120] = '!';
            writeBytes(path_, expected);
        } else if (meanwhile == QLatin1String("shorten")) {
            expected.truncate(2 * kRecordLength);
            writeBytes(path_, expected);
        } else if (meanwhile == QLatin1String("cut")) {
            expected.truncate(3 * kRecordLength - 1);
            writeBytes(path_, expected);
        }
        QString error;
        QCOMPARE(int(quillary::writeChange(file, change, undo, &error)), status);
        if (status == int(ChangeStatus::Changed)) {
            QVERIFY2(error.startsWith(QStringLiteral("Record 3 ")), qPrintable(error));
        } else {
            // Written over record 3 only; the fragment stays.
            expected = holdsAfter ? setByHand(original, {3}) : original;
        }
        QCOMPARE(fileContents(path_), expected);
    }

    // --- Another program, a full disk ---------------------------------------

    // The file was replaced or removed by another program while it was
    // open: no change reaches the file there now, nor a file in its place.
    void fileReplacedWhileOpen_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("removed");
        for (const char* op : {"apply", "write", "delete"}) {
            QTest::addRow("%s, replaced", op) << QString::fromLatin1(op) << false;
            QTest::addRow("%s, removed", op) << QString::fromLatin1(op) << true;
        }
    }
    void fileReplacedWhileOpen()
    {
        QFETCH(QString, operation);
        QFETCH(bool, removed);
        const std::vector<TaxRecord> records = variedRecords(8);
        writeBytes(path_, bytesOf(records));
        writeBytes(sidecarPath(), encodeDeleted({earlierEntry()}));
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        const QByteArray theirs = bytesOf(numberedRecords(4));
        if (removed) {
            QVERIFY(QFile::remove(path_));
        } else {
            const QString other = dir_->filePath(QStringLiteral("theirs.dat"));
            writeBytes(other, theirs);
            QVERIFY(std::rename(QFile::encodeName(other).constData(),
                                QFile::encodeName(path_).constData())
                    == 0);
        }
        const std::vector<RecordChange> changes =
            quillary::kindAndTypeChanges(records, {1, 4, 8}, kKind, kType);
        QString error;
        if (operation == QLatin1String("apply"))
            QCOMPARE(applyChanges(file, changes, false, &error), ChangeStatus::Failed);
        else if (operation == QLatin1String("write"))
            QCOMPARE(quillary::writeChange(file, changes[1], false, &error), ChangeStatus::Failed);
        else
            QCOMPARE(deleteRecordsKept(file, {4, 2}, kWhen, nullptr, &error), DeletedStatus::Failed);
        QCOMPARE(error, pathStateError(removed ? PathState::Removed : PathState::Replaced));
        QCOMPARE(fileContents(path_), removed ? QByteArray("<missing>") : theirs);
        QCOMPARE(fileContents(sidecarPath()), encodeDeleted({earlierEntry()}));
        QVERIFY(file.isOpen());
    }

    // On a real full disk a bulk change leaves the file and the deleted
    // records as they were, with no temporary file beside them, and says
    // why; with room again the same change goes through.
    void fullDisk_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("kind and type") << "apply";
        QTest::newRow("its undo") << "undo";
        QTest::newRow("delete, records kept") << "delete";
    }
    void fullDisk()
    {
        QFETCH(QString, operation);
        SmallDisk disk;
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        const QString path = disk.filePath(QStringLiteral("tax.dat"));
        // 52,000 bytes: a quarter of the disk, so that room for its rewrite
        // is there until the disk is filled.
        const std::vector<TaxRecord> records = variedRecords(400);
        const QByteArray original = bytesOf(records);
        writeBytes(path, original);
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path), OpenStatus::Ok);
        const QList<int> numbers{1, 17, 200, 399, 400};
        const std::vector<RecordChange> changes = quillary::kindAndTypeChanges(
            records, std::vector<int>(numbers.begin(), numbers.end()), kKind, kType);
        if (operation == QLatin1String("undo"))
            QCOMPARE(applyChanges(file, changes, false), ChangeStatus::Ok);
        const QByteArray before = fileContents(path);
        QVERIFY(disk.fill());
        const QStringList there = filesIn(disk.path());

        auto run = [&](QString* error) {
            if (operation == QLatin1String("delete"))
                return deleteRecordsKept(file, {400, 1, 200}, kWhen, nullptr, error)
                    == DeletedStatus::Ok;
            return applyChanges(file, changes, operation == QLatin1String("undo"), error)
                == ChangeStatus::Ok;
        };
        QString error;
        QVERIFY(!run(&error));
        QVERIFY2(error.contains(QStringLiteral("No space left on device")), qPrintable(error));
        QCOMPARE(fileContents(path), before);
        QCOMPARE(filesIn(disk.path()), there);
        QVERIFY(file.isOpen());

        disk.release();
        QVERIFY2(run(&error), qPrintable(error));
        QByteArray expected = original;
        if (operation == QLatin1String("apply")) {
            expected = setByHand(original, numbers);
        } else if (operation == QLatin1String("delete")) {
            for (int n : {400, 200, 1})
                expected.remove(qsizetype(n - 1) * kRecordLength, kRecordLength);
        }
        QCOMPARE(fileContents(path), expected);
    }
};

QUILLARY_CORE_TEST_MAIN(TestBulkChanges)
#include "tst_bulkchanges.moc"
