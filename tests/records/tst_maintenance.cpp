// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/fileservices.h"
#include "platform/localeservices.h"
#include "records/datafile.h"
#include "records/maintenance.h"
#include "records/sorting.h"
#include "support/records.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillary;

namespace {

// Builds a record whose fields all derive from n, so each number gives distinct bytes: the kind
// flags come from divisibility by 2 and 3, odd numbers get type Rent and even ones Other, and
// amount and description carry n. For example, n = 3 gives Kind{false, true}, type Rent, amount
// "3" and description "record 3".
TaxRecord numbered(int n, const QString& date = QStringLiteral("1/1/1996"))
{
    TaxRecord r;
    r.setKind(Kind{n % 2 == 0, n % 3 == 0});
    r.setField(Field::Date, date);
    r.setField(Field::Amount, QString::number(n));
    r.setField(Field::Type, n % 2 ? QStringLiteral("Rent") : QStringLiteral("Other"));
    r.setField(Field::Description, QStringLiteral("record %1").arg(n));
    return r;
}

// Concatenates the encoded records for the given numbers in list order, all with the default date.
// recordsBytes({1, 3}) is exactly what a file holding records 1 and 3 should contain.
QByteArray recordsBytes(const QList<int>& numbers)
{
    QByteArray out;
    for (int n : numbers)
        out += numbered(n).bytes();
    return out;
}

} // namespace

// Each test runs against a fresh temporary folder under a fixed locale, both set up in init and
// dropped in cleanup, so no data file carries over between tests or data rows.
class TestMaintenance : public QObject {
    Q_OBJECT
    std::unique_ptr<test::LocaleGuard> locale_;
    // Owns the temporary folder; resetting it removes the folder and every file the test left
    // inside it.
    std::unique_ptr<QTemporaryDir> dir_;
    // Path of the data file inside the temporary folder; init only builds the name, and each test
    // writes the file itself.
    QString path_;

private slots:
    void init()
    {
        // Fixes the locale so that date strings such as "3/1/1996" are read the same way on every
        // machine.
        locale_ = std::make_unique<test::LocaleGuard>(QStringLiteral("en_US"));
        dir_ = std::make_unique<QTemporaryDir>();
        path_ = dir_->filePath(QStringLiteral("tax.dat"));
    }
    void cleanup()
    {
        // Teardown runs in reverse order of setup: the folder goes first, then the locale is given
        // back.
        dir_.reset();
        locale_.reset();
    }

    // Each row gives the file bytes, the 1-based number of the record to delete, and the bytes
    // expected afterwards.
    void deleteRecord_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("n");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("first") << recordsBytes({1, 2, 3, 4}) << 1 << recordsBytes({2, 3, 4});
        QTest::newRow("middle") << recordsBytes({1, 2, 3, 4}) << 3 << recordsBytes({1, 2, 4});
        QTest::newRow("last") << recordsBytes({1, 2, 3, 4}) << 4 << recordsBytes({1, 2, 3});
        QTest::newRow("only") << recordsBytes({1}) << 1 << QByteArray();
        // A trailing fragment shorter than a record does not survive the delete: deleting record 2
        // from records 1 to 3 plus "partial" leaves just records 1 and 3.
        QTest::newRow("fragment dropped")
            << recordsBytes({1, 2, 3}) + "partial" << 2 << recordsBytes({1, 3});
        // Records of arbitrary byte content are copied through unchanged; only the middle record
        // is removed.
        QTest::newRow("odd bytes kept")
            << QByteArray(kRecordLength, '\xff') + QByteArray(kRecordLength, '\0')
                   + QByteArray(kRecordLength, '\x81')
            << 2 << QByteArray(kRecordLength, '\xff') + QByteArray(kRecordLength, '\x81');
    }
    void deleteRecord()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, n);
        QFETCH(QByteArray, after);
        test::writeBytes(path_, before);
        FileServices files;
        DataFile file(files);
        // Every open must succeed before the delete, since the test checks how both handles behave
        // afterwards.
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        // A second handle on the same file, as the totals window keeps.
        DataFile other(files);
        QCOMPARE(other.open(path_), OpenStatus::Ok);

        QString error;
        // On failure the delete's error text is printed with the test failure.
        QVERIFY2(quillary::deleteRecord(file, n, &error), qPrintable(error));
        QCOMPARE(test::fileContents(path_), after);
        QVERIFY(file.isOpen());
        // The count is whole records only. In the "middle" row, after holds three records, so the
        // expected count is 3.
        QCOMPARE(file.recordCount(), int(after.size() / kRecordLength));
        // The second handle sees the new count without being reopened.
        QCOMPARE(other.recordCount(), file.recordCount());
        std::vector<TaxRecord> seen;
        QVERIFY(other.readAll(seen));
        QCOMPARE(encodeRecords(seen), after);

        // The handle writes into the new file, not into the replaced one.
        QVERIFY(file.write(file.recordCount() + 1, numbered(9)));
        QCOMPARE(test::fileContents(path_), after + numbered(9).bytes());
        // Only the data file is left in its folder.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("tax.dat")});
    }

    void deleteNoSuchRecord()
    {
        const QByteArray before = recordsBytes({1, 2});
        test::writeBytes(path_, before);
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        // Zero and -1 are below the 1-based range, and 3 is one past a file of two records; each
        // must fail with a message and leave the bytes alone.
        for (int n : {0, 3, -1}) {
            QString error;
            QVERIFY(!quillary::deleteRecord(file, n, &error));
            QVERIFY(!error.isEmpty());
            QCOMPARE(test::fileContents(path_), before);
        }
        // A handle that was never opened is refused as well; the error argument is optional.
        DataFile closed(files);
        QVERIFY(!quillary::deleteRecord(closed, 1));
    }

    // A "tax.tem" left by an earlier run stays out of the data file.
    void staleTemporaryFileIgnored()
    {
        const QByteArray stale = recordsBytes({7, 8, 9, 10, 11});
        // Relative paths put these files in the process's current directory, not in the temporary
        // folder.
        test::writeBytes(QStringLiteral("tax.tem"), stale);
        test::writeBytes(QStringLiteral("Taxrecs.dat"), recordsBytes({1, 2, 3}));
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(QStringLiteral("Taxrecs.dat")), OpenStatus::Ok);
        QVERIFY(quillary::deleteRecord(file, 2));
        QCOMPARE(test::fileContents(QStringLiteral("Taxrecs.dat")), recordsBytes({1, 3}));
        QVERIFY(quillary::sortFile(file, SortOrder::Type));
        std::vector<TaxRecord> expected{numbered(1), numbered(3)};
        // The expected order comes from the library's own sort on the surviving records.
        sortByType(expected);
        QCOMPARE(test::fileContents(QStringLiteral("Taxrecs.dat")), encodeRecords(expected));
        // The stale file's bytes show it was neither read into nor written over.
        QCOMPARE(test::fileContents(QStringLiteral("tax.tem")), stale);
        QStringList left = QDir::current().entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QCOMPARE(left, (QStringList{QStringLiteral("Taxrecs.dat"), QStringLiteral("tax.tem")}));
        // The current directory is not removed in cleanup, so the test deletes both files itself.
        QVERIFY(QFile::remove(QStringLiteral("Taxrecs.dat")));
        QVERIFY(QFile::remove(QStringLiteral("tax.tem")));
    }

    // A failed rewrite leaves every byte, and a usable handle on them.
    void rewriteFailureChangesNothing_data()
    {
        // Code for the operation under test; the data rows below use these values.
        QTest::addColumn<int>("operation"); // 0 delete, 1 date sort, 2 type sort
        QTest::addColumn<bool>("folderGone");
        QTest::newRow("delete, disk full") << 0 << false;
        QTest::newRow("date sort, disk full") << 1 << false;
        QTest::newRow("type sort, disk full") << 2 << false;
        QTest::newRow("delete, folder gone") << 0 << true;
        QTest::newRow("type sort, folder gone") << 2 << true;
    }
    void rewriteFailureChangesNothing()
    {
        QFETCH(int, operation);
        QFETCH(bool, folderGone);
        // The data file sits in a subfolder so that the "folder gone" rows can rename that folder
        // while the file is open.
        QDir(dir_->path()).mkdir(QStringLiteral("sub"));
        const QString path = dir_->filePath(QStringLiteral("sub/tax.dat"));
        // Out of order by date and by type.
        std::vector<TaxRecord> records{numbered(2, "3/1/1996"), numbered(5, "1/1/1996"),
                                       numbered(4, "2/1/1996")};
        // The trailing "tail" is part of what must survive, so a failed rewrite has to keep even
        // the fragment.
        const QByteArray before = encodeRecords(records) + "tail";
        test::writeBytes(path, before);
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path), OpenStatus::Ok);

        // Either every write in the folder fails, or the folder is moved
        // away under the open file so no new file can be made at its path.
        QString stillThere = path;
        if (folderGone) {
            // On POSIX an open descriptor follows a rename, so the handle still reads the moved
            // file, while the old path no longer has a folder to create files in.
            QVERIFY(QDir(dir_->path()).rename(QStringLiteral("sub"), QStringLiteral("moved")));
            stillThere = dir_->filePath(QStringLiteral("moved/tax.dat"));
        } else {
            // With the injector set, every write under the temporary folder fails.
            files.setFaultInjector(test::failWritesUnder(dir_->path()));
        }

        QString error;
        // Dispatches on the row's code: 0 deletes record 2, 1 sorts by date, and 2 sorts by type.
        const bool ok = operation == 0 ? quillary::deleteRecord(file, 2, &error)
                                       : quillary::sortFile(file, operation == 1 ? SortOrder::Date
                                                                                 : SortOrder::Type,
                                                            &error);
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(test::fileContents(stillThere), before);
        QVERIFY(file.isOpen());
        QCOMPARE(file.recordCount(), 3);
        std::vector<TaxRecord> seen;
        QVERIFY(file.readAll(seen));
        // The records read back are in their original, unsorted order.
        QCOMPARE(seen, records);
        // Only the data file is in its folder, so no partly written file is left beside it.
        const QStringList left = QDir(QFileInfo(stillThere).path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList{QStringLiteral("tax.dat")});
    }

    void sortFile_data()
    {
        QTest::addColumn<int>("order");
        QTest::newRow("date") << int(SortOrder::Date);
        QTest::newRow("type") << int(SortOrder::Type);
    }
    void sortFile()
    {
        QFETCH(int, order);
        std::vector<TaxRecord> records;
        for (int i = 0; i < 40; ++i)
            records.push_back(numbered(i, QStringLiteral("%1/%2/1996").arg(1 + i * 7 % 12).arg(1 + i % 3)));
        const QByteArray tail("short");
        test::writeBytes(path_, encodeRecords(records) + tail);
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        DataFile other(files);
        QCOMPARE(other.open(path_), OpenStatus::Ok);

        QString error;
        QVERIFY2(quillary::sortFile(file, SortOrder(order), &error), qPrintable(error));
        std::vector<TaxRecord> expected = records;
        if (SortOrder(order) == SortOrder::Date)
            sortByDate(expected);
        else
            sortByType(expected);
        // Makes sure the sort had something to reorder; without it the test could pass on a file
        // that was already sorted.
        QVERIFY(expected != records);
        // The trailing fragment stays behind the records, as an in-place
        // rewrite leaves it.
        QCOMPARE(test::fileContents(path_), encodeRecords(expected) + tail);
        std::vector<TaxRecord> seen;
        // The second handle reads the new order through its existing open.
        QVERIFY(other.readAll(seen));
        QCOMPARE(seen, expected);

        // Sorting again finds the file in order and writes nothing, so it
        // succeeds even where no write could.
        files.setFaultInjector(test::failWritesUnder(dir_->path()));
        // Every write now fails, so success here proves the second sort wrote nothing at all.
        QVERIFY(quillary::sortFile(file, SortOrder(order), &error));
        QCOMPARE(test::fileContents(path_), encodeRecords(expected) + tail);
    }

    // Fewer than two records: nothing is written.
    void sortFewRecords_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty") << QByteArray();
        // A record with an unparsable date is still only one record, so there is nothing to sort.
        QTest::newRow("one") << numbered(1, "garbage").bytes();
        QTest::newRow("one and a fragment") << numbered(1).bytes() + QByteArray(129, '\x9f');
        QTest::newRow("fragment only") << QByteArray(129, 'x');
    }
    void sortFewRecords()
    {
        QFETCH(QByteArray, contents);
        test::writeBytes(path_, contents);
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        // Any write would fail from here on, so each sort must succeed without writing anything.
        files.setFaultInjector(test::failWritesUnder(dir_->path()));
        for (SortOrder order : {SortOrder::Date, SortOrder::Type})
            QVERIFY(quillary::sortFile(file, order));
        QCOMPARE(test::fileContents(path_), contents);
    }

    // An import: the records after the file's own, in one rewrite, the
    // file as it was kept beside it.
    void appendRecords_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QList<int>>("added");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("to an empty file") << QByteArray() << QList<int>{7, 8}
                                          << recordsBytes({7, 8});
        QTest::newRow("after records") << recordsBytes({1, 2}) << QList<int>{7}
                                       << recordsBytes({1, 2, 7});
        QTest::newRow("fragment dropped") << recordsBytes({1}) + "part" << QList<int>{7, 8, 9}
                                          << recordsBytes({1, 7, 8, 9});
    }
    void appendRecords()
    {
        QFETCH(QByteArray, before);
        QFETCH(QList<int>, added);
        QFETCH(QByteArray, after);
        test::writeBytes(path_, before);
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        DataFile other(files);
        QCOMPARE(other.open(path_), OpenStatus::Ok);
        std::vector<TaxRecord> records;
        for (int n : added)
            records.push_back(numbered(n));
        // The backup name comes from the data file's name plus the given timestamp, as the next
        // comparison shows.
        const QString backup = importBackupPath(path_, QDateTime(QDate(2026, 3, 14), QTime(15, 30, 12)));
        QCOMPARE(QFileInfo(backup).fileName(), QStringLiteral("tax.dat.before-import-20260314-153012.bak"));

        QString error;
        // Starts true, so the check below shows the call set it false on success.
        bool kept = true;
        QVERIFY2(quillary::appendRecords(file, records, backup, &error, &kept), qPrintable(error));
        QVERIFY(!kept); // only said of a failure
        QCOMPARE(test::fileContents(path_), after);
        // The backup holds the old bytes exactly, including any fragment that the rewrite dropped.
        QCOMPARE(test::fileContents(backup), before);
        QCOMPARE(file.recordCount(), int(after.size() / kRecordLength));
        QCOMPARE(other.recordCount(), file.recordCount());
        QVERIFY(file.write(file.recordCount() + 1, numbered(3)));
        QCOMPARE(test::fileContents(path_), after + numbered(3).bytes());
        // Exactly two files remain, the data file and its backup, so no temporary file is left
        // behind.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("tax.dat"), QFileInfo(backup).fileName()}));
        // The next import at the same second gets a name of its own.
        QCOMPARE(QFileInfo(importBackupPath(path_, QDateTime(QDate(2026, 3, 14), QTime(15, 30, 12))))
                     .fileName(),
                 QStringLiteral("tax.dat.before-import-20260314-153012-2.bak"));
    }

    // An import the file cannot hold, or whose backup or rewrite cannot be
    // written, leaves the file as it was and no backup that would say
    // otherwise.
    void appendRefused_data()
    {
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("failing"); // which file's writes fail
        // Five below the limit plus six added is one record too many.
        QTest::newRow("one past the limit") << kMaxRecords - 5 << 6 << "";
        // The failing name is matched against the end of each file name: "tax.dat" hits the data
        // file and "bak" hits the backup.
        QTest::newRow("rewrite fails") << 3 << 2 << "tax.dat";
        QTest::newRow("backup fails") << 3 << 2 << "bak";
    }
    void appendRefused()
    {
        QFETCH(int, existing);
        QFETCH(int, added);
        QFETCH(QString, failing);
        // The fragment "frag" has to survive a refused import as well.
        const QByteArray before = encodeRecords(test::numberedRecords(existing)) + "frag";
        test::writeBytes(path_, before);
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        if (!failing.isEmpty()) {
            // Writes fail for every path whose file name ends in the row's text; the lambda keeps
            // its own copy of that text.
            files.setFaultInjector([failing](const QString& path) {
                return QFileInfo(path).fileName().endsWith(failing);
            });
        }
        const QString backup = importBackupPath(path_, QDateTime::currentDateTime());
        QString error;
        bool kept = true;
        QVERIFY(!quillary::appendRecords(file, test::numberedRecords(added), backup, &error, &kept));
        QVERIFY(!kept);
        QVERIFY(!error.isEmpty());
        QVERIFY(file.isOpen());
        QCOMPARE(test::fileContents(path_), before);
        // No backup remains after a failed import, even in the row where the backup itself was
        // written before the rewrite failed.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("tax.dat")});
        if (failing.isEmpty()) {
            // The refusal names the limit in its message.
            QVERIFY2(error.contains(QStringLiteral("32767")), qPrintable(error));
            // The last one that fits is taken.
            QVERIFY(quillary::appendRecords(file, test::numberedRecords(added - 1), backup));
            QCOMPARE(file.recordCount(), kMaxRecords);
        }
    }

    // The name of the backup is never that of a file already there.
    void appendBackupNameTaken()
    {
        test::writeBytes(path_, recordsBytes({1}));
        const QString taken = dir_->filePath(QStringLiteral("taken.bak"));
        test::writeBytes(taken, "mine");
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        // The backup path already names a file, so the import is refused and neither file is
        // touched.
        QVERIFY(!quillary::appendRecords(file, {numbered(2)}, taken));
        QCOMPARE(test::fileContents(taken), QByteArray("mine"));
        QCOMPARE(test::fileContents(path_), recordsBytes({1}));
    }

    // Another program put a named pipe in the file's place: the rewrite
    // refuses, and looking at what is there now does not wait for a writer
    // of the pipe that never comes.
    void rewriteOfAFileReplacedByANamedPipe()
    {
        // Records 3, 1 and 2 are out of type order, so the sort would have to rewrite.
        test::writeBytes(path_, recordsBytes({3, 1, 2}));
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        const QString pipe = dir_->filePath(QStringLiteral("pipe"));
        // Creates a named pipe and renames it over the data file's path while the handle is still
        // open on the original file.
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);
        QVERIFY(std::rename(QFile::encodeName(pipe).constData(), QFile::encodeName(path_).constData())
                == 0);
        // If opening the pipe blocks, the alarm ends the process with exit code 3 after 30 seconds
        // instead of hanging the run.
        std::signal(SIGALRM, [](int) { ::_exit(3); });
        ::alarm(30);
        QString error;
        QVERIFY(!quillary::sortFile(file, SortOrder::Type, &error));
        // Both operations must report the path as replaced rather than trying to read from the
        // pipe.
        QCOMPARE(error, pathStateError(PathState::Replaced));
        QVERIFY(!quillary::deleteRecord(file, 1, &error));
        QCOMPARE(error, pathStateError(PathState::Replaced));
        ::alarm(0);
        // The handle still refers to the original file and its three records.
        QVERIFY(file.isOpen());
        QCOMPARE(file.recordCount(), 3);
    }
};

QUILLARY_CORE_TEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
