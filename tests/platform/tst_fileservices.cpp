// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The file services on open files: records read and written by number,
// failures that change nothing, and a file changed behind their back.

#include "platform/fileservices.h"
#include "fileservicesfixture.h"
#include "platform/localeservices.h"
#include "support/smalldisk.h"
#include "support/testenv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QScopeGuard>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace quillary;

namespace {

// Every record in these tests is kFileRecordLength (130) bytes of one character, so record('a') +
// record('b') is 260 bytes and can be compared byte for byte with what the file holds.
QByteArray record(char fill)
{
    return test::filledRecord(fill);
}

} // namespace

// Each test builds its own FileServices, so no open number carries over from one test to the next;
// init and cleanup give every test, and every data row, a folder of its own.
class TestFileServices : public test::FileServicesFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and before each data row, so every row of
    // openFails starts in an empty folder; otherwise the pipe and the link made for the first row
    // would already exist, and mkfifo and QFile::link would fail on the second.
    void init() { initCase(); }
    // Dropping the QTemporaryDir removes the folder and whatever the test left in it.
    void cleanup() { cleanupCase(); }

    // Opening a path that does not exist creates the file with length 0. Reading record 1 of that
    // empty file fails, yet the buffer comes back as one record of spaces rather than empty.
    void openCreatesMissingFileEmpty()
    {
        FileServices files;
        const QString p = path(QStringLiteral("new.dat"));
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        QVERIFY(QFileInfo::exists(p));
        QCOMPARE(files.length(1), 0);
        // The path and the record length report back what open was given; every later call names
        // the file by its number only.
        QCOMPARE(files.path(1), p);
        QCOMPARE(files.recordLength(1), test::kFileRecordLength);
        QByteArray buffer;
        QVERIFY(!files.readRecord(1, 1, buffer));
        QCOMPARE(buffer, record(' '));
    }

    void openFails_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("reason"); // when it is the program's own
        // Rows with an empty reason fail with the system's own wording, which is not pinned down;
        // they only check that some text comes back.
        QTest::newRow("missing folder") << QStringLiteral("TMP/no such folder/x.dat") << QString();
        QTest::newRow("under /proc") << QStringLiteral("/proc/quillary-test.dat") << QString();
        QTest::newRow("empty path") << QString() << QString();
        // "TMP" is replaced by the test's own folder in both columns before use, so the expected
        // message names the real folder.
        QTest::newRow("a folder") << QStringLiteral("TMP") << QStringLiteral("'TMP' is a folder, not a data file");
        QTest::newRow("a device") << QStringLiteral("/dev/full")
                                  << QStringLiteral("'/dev/full' is a device, not a data file");
        QTest::newRow("a named pipe")
            << QStringLiteral("TMP/pipe.dat")
            << QStringLiteral("'TMP/pipe.dat' is a named pipe (FIFO), not a data file");
        // The link points at itself, so following it fails with ELOOP; the expected text carries
        // the system's wording for that error in brackets.
        QTest::newRow("a circle of links")
            << QStringLiteral("TMP/loop.dat")
            << QStringLiteral("'TMP/loop.dat' is a symbolic link that leads round in a circle "
                              "(Too many levels of symbolic links), not a data file");
    }
    void openFails()
    {
        QFETCH(QString, where);
        QFETCH(QString, reason);
        where.replace(QStringLiteral("TMP"), dir_->path());
        reason.replace(QStringLiteral("TMP"), dir_->path());
        // The pipe and the self-link are made for every row, not only their own, which is possible
        // because each row gets a new folder from init.
        QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.dat"))).constData(), 0644) == 0);
        QVERIFY(QFile::link(path(QStringLiteral("loop.dat")), path(QStringLiteral("loop.dat"))));
        FileServices files;
        QString error;
        // A named pipe would block an open for reading until a writer came.
        QVERIFY(!files.open(where, 1, test::kFileRecordLength, &error));
        QVERIFY(!error.isEmpty());
        if (!reason.isEmpty())
            QCOMPARE(error, reason);
        // A failed open leaves the number free: freeFile still gives 1, and length reports -1 for
        // a number with no file.
        QVERIFY(!files.isOpen(1));
        QCOMPARE(files.freeFile(), 1);
        QCOMPARE(files.length(1), -1);
    }

    void fileNumbers()
    {
        FileServices files;
        // freeFile gives the lowest number not in use: 1 on a new object, 4 once 1 to 3 are open,
        // 2 after 2 is closed, 1 after 1 is closed too.
        QCOMPARE(files.freeFile(), 1);
        for (int no = 1; no <= 3; ++no)
            QVERIFY(files.open(path(QStringLiteral("f%1.dat").arg(no)), no, test::kFileRecordLength));
        QCOMPARE(files.freeFile(), 4);
        QString error;
        // Opening a number already in use fails with a message, and number 0 is refused as well.
        QVERIFY(!files.open(path(QStringLiteral("other.dat")), 2, test::kFileRecordLength, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(files.path(2), path(QStringLiteral("f2.dat"))); // the old handle is kept
        QVERIFY(!files.open(path(QStringLiteral("other.dat")), 0, test::kFileRecordLength));
        files.close(2);
        QVERIFY(!files.isOpen(2));
        QCOMPARE(files.freeFile(), 2);
        files.close(1);
        QCOMPARE(files.freeFile(), 1);
        // After a quiet close of a number never opened, closeAll frees every number, so 3 is
        // closed and freeFile returns to 1.
        files.close(7); // not open: nothing happens
        files.closeAll();
        QVERIFY(!files.isOpen(3));
        QCOMPARE(files.freeFile(), 1);
    }

    // Records count from 1 and record n starts at byte (n-1)*130. Writing 1, 2 and 3 grows the
    // file by 130 bytes each time, to 390; rewriting record 2 replaces bytes 130 to 259 and leaves
    // the length at 390.
    void writeAppendsAndOverwrites()
    {
        FileServices files;
        const QString p = path(QStringLiteral("a.dat"));
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        for (int n = 1; n <= 3; ++n) {
            QVERIFY(files.writeRecord(1, n, record(char('a' + n - 1))));
            QCOMPARE(files.length(1), qint64(n) * test::kFileRecordLength);
        }
        QVERIFY(files.writeRecord(1, 2, record('X')));
        QCOMPARE(files.length(1), 3 * test::kFileRecordLength);
        QCOMPARE(test::fileContents(p), record('a') + record('X') + record('c'));
        QByteArray buffer;
        QVERIFY(files.readRecord(1, 3, buffer));
        QCOMPARE(buffer, record('c'));
        QVERIFY(files.readAll(1, buffer));
        QCOMPARE(buffer, record('a') + record('X') + record('c'));
    }

    // writeRecords takes a run of whole records as one buffer, starting at record n. Starting at 3
    // with two records overwrites record 3 and appends record 4, so the file ends at 520 bytes.
    void runsOfRecordsInOneWrite()
    {
        FileServices files;
        const QString p = path(QStringLiteral("run.dat"));
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        QVERIFY(files.writeRecords(1, 1, record('a') + record('b') + record('c')));
        QVERIFY(files.writeRecords(1, 3, record('C') + record('d'))); // overwrites 3, appends 4
        QCOMPARE(test::fileContents(p), record('a') + record('b') + record('C') + record('d'));
        QString error;
        // An empty buffer and one that is not a whole number of records (131 bytes here) are
        // refused. So is a write while an injector returns true for every path, and the length
        // stays at four records.
        QVERIFY(!files.writeRecords(1, 1, QByteArray()));
        QVERIFY(!files.writeRecords(1, 1, record('x') + "y", &error));
        QVERIFY(!error.isEmpty());
        files.setFaultInjector([](const QString&) { return true; });
        QVERIFY(!files.writeRecords(1, 5, record('e')));
        QCOMPARE(files.length(1), 4 * test::kFileRecordLength);
    }

    // Each row is a write that must be refused with an error text and leave b.dat exactly as it
    // was: record 0 or -1, a record whose offset (n-1)*130 does not fit in qint64, a buffer one
    // byte short or long, or a number with no open file.
    void badWritesChangeNothing_data()
    {
        QTest::addColumn<int>("fileNo");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("size");
        QTest::newRow("record 0") << 1 << qint64(0) << test::kFileRecordLength;
        QTest::newRow("record -1") << 1 << qint64(-1) << test::kFileRecordLength;
        QTest::newRow("offset overflows") << 1 << std::numeric_limits<qint64>::max() << test::kFileRecordLength;
        QTest::newRow("short buffer") << 1 << qint64(1) << test::kFileRecordLength - 1;
        QTest::newRow("long buffer") << 1 << qint64(1) << test::kFileRecordLength + 1;
        QTest::newRow("file not open") << 2 << qint64(1) << test::kFileRecordLength;
    }
    void badWritesChangeNothing()
    {
        QFETCH(int, fileNo);
        QFETCH(qint64, n);
        QFETCH(int, size);
        FileServices files;
        const QString p = path(QStringLiteral("b.dat"));
        test::writeBytes(p, record('a'));
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        QString error;
        QVERIFY(!files.writeRecord(fileNo, n, QByteArray(size, 'Z'), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(test::fileContents(p), record('a'));
    }

    void readsPastTheEnd_data()
    {
        // Every row is a read that fails. The buffer is filled with '?' first, so a pass shows
        // that the read replaced it with the expected bytes rather than leaving it as it was.
        QTest::addColumn<int>("fileLength");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty file") << 0 << qint64(1) << record(' ');
        QTest::newRow("one past the last") << 2 * test::kFileRecordLength << qint64(3) << record(' ');
        QTest::newRow("far past the last") << 2 * test::kFileRecordLength << qint64(1000000) << record(' ');
        QTest::newRow("offset overflows") << test::kFileRecordLength << std::numeric_limits<qint64>::max()
                                          << record(' ');
        QTest::newRow("record 0") << test::kFileRecordLength << qint64(0) << record(' ');
        QTest::newRow("record -5") << test::kFileRecordLength << qint64(-5) << record(' ');
        // 200 bytes: record 2 is a fragment of 70 bytes
        QTest::newRow("trailing fragment") << 200 << qint64(2)
                                           << QByteArray(70, 'f') + QByteArray(60, ' ');
    }
    void readsPastTheEnd()
    {
        QFETCH(int, fileLength);
        QFETCH(qint64, n);
        QFETCH(QByteArray, expected);
        const QString p = path(QStringLiteral("r.dat"));
        test::writeBytes(p, QByteArray(fileLength, 'f'));
        FileServices files;
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        QByteArray buffer = record('?');
        // With 200 bytes, record 2 starts at byte 130 and only 70 bytes are there; the read
        // returns those 70 'f' bytes padded with 60 spaces to 130, and still reports failure.
        QVERIFY(!files.readRecord(1, n, buffer));
        QCOMPARE(buffer, expected);
        QCOMPARE(files.length(1), fileLength); // reading never changes the file
    }

    // A number never opened fails for both a single record and the whole file.
    void readOfUnopenedNumberFails()
    {
        FileServices files;
        QByteArray buffer;
        QVERIFY(!files.readRecord(3, 1, buffer));
        QVERIFY(!files.readAll(3, buffer));
    }

    // Two numbers may name one path. A write through either is seen at once by a read through the
    // other, and the length seen through handle 2 counts the record written through handle 1.
    void twoHandlesOnOnePath()
    {
        FileServices files;
        const QString p = path(QStringLiteral("shared.dat"));
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        QVERIFY(files.open(p, 2, test::kFileRecordLength));
        QVERIFY(files.writeRecord(1, 1, record('1')));
        QByteArray buffer;
        QVERIFY(files.readRecord(2, 1, buffer));
        QCOMPARE(buffer, record('1'));
        QCOMPARE(files.length(2), test::kFileRecordLength);
        QVERIFY(files.writeRecord(2, 2, record('2')));
        QVERIFY(files.readRecord(1, 2, buffer));
        QCOMPARE(buffer, record('2'));
        files.close(2);
        QVERIFY(files.readRecord(1, 1, buffer)); // closing one leaves the other usable
        QCOMPARE(buffer, record('1'));
    }

    // The observer hears of each write that was made, through whichever
    // handle, with its path and number; reads, refused writes and the
    // writes of other files through no handle (a copy) are not writes of
    // the file.
    void writeObserverHearsEachWrite()
    {
        FileServices files;
        QStringList heard;
        // Only the file name is kept, so the expected list does not depend on where the temporary
        // folder is.
        files.setWriteObserver([&heard](const QString& p, int no) {
            heard << QStringLiteral("%1 %2").arg(QFileInfo(p).fileName()).arg(no);
        });
        const QString p = path(QStringLiteral("watched.dat"));
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        QVERIFY(files.open(p, 2, test::kFileRecordLength));
        QVERIFY(files.writeRecord(1, 1, record('1')));
        QVERIFY(files.writeRecords(2, 2, record('2') + record('3')));
        QVERIFY(files.replaceContents(2, record('4')));
        QByteArray buffer;
        QVERIFY(files.readRecord(1, 1, buffer));
        QVERIFY(!files.writeRecord(1, 0, record('x')));
        files.setFaultInjector([](const QString&) { return true; });
        QVERIFY(!files.writeRecord(1, 1, record('5')));
        QVERIFY(!files.replaceContents(1, record('6')));
        files.setFaultInjector({});
        QVERIFY(files.copyFile(p, path(QStringLiteral("copy.dat"))));
        // A run of two records through handle 2 is heard once, and replaceContents once more,
        // giving three entries. The read, the refused record 0, the injected failures and the copy
        // add nothing.
        QCOMPARE(heard, (QStringList{"watched.dat 1", "watched.dat 2", "watched.dat 2"}));
        QVERIFY(QFileInfo(p).isAbsolute());
    }

    // Every write reaches the operating system before the call returns:
    // a reader that does not go through this object sees it at once.
    void writesAreNotBuffered()
    {
        FileServices files;
        const QString p = path(QStringLiteral("direct.dat"));
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        QVERIFY(files.writeRecord(1, 1, record('d')));
        // fileContents reads the path directly while handle 1 is still open, so it sees only what
        // has already reached the system.
        QCOMPARE(test::fileContents(p), record('d'));
    }

    // Two ways to make a write fail: a fault injector that fails only paths ending in full.dat, or
    // a real limit of 64 bytes on the size of any file the process writes.
    void writeFailures_data()
    {
        QTest::addColumn<bool>("sizeLimit");
        QTest::newRow("fault injector") << false;
        QTest::newRow("file size limit") << true;
    }
    void writeFailures()
    {
        QFETCH(bool, sizeLimit);
        FileServices files;
        QString p = path(QStringLiteral("full.dat"));
        // A real failure of the system: a file may grow to 64 bytes only, so
        // a record's write stops half-way (EFBIG).
        struct rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // The guard restores the old size limit and the default SIGXFSZ handling however the test
        // ends, also when a QVERIFY returns early, so later tests can write large files again.
        const auto restore = qScopeGuard([&] {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, SIG_DFL);
        });
        if (sizeLimit) {
            // Writing past the limit raises SIGXFSZ, which by default ends the process; ignoring
            // it makes the write fail with an error instead of ending the test run.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = saved;
            limit.rlim_cur = 64;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
        } else {
            test::writeBytes(p, record('a'));
            files.setFaultInjector([](const QString& s) { return s.endsWith("full.dat"); });
        }
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        QString error;
        QVERIFY(!files.writeRecord(1, 1, record('Z'), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!files.writeRecord(1, 2, record('Z')));
        if (sizeLimit) {
            // What got in before the write stopped is taken out again.
            QCOMPARE(files.length(1), 0);
            QCOMPARE(test::fileContents(p), QByteArray());
        } else {
            // With the injector, full.dat keeps its old record 'a'. replaceContents,
            // writeFileAtomically and copyFile all fail on that path too, and the failed copy
            // leaves no file behind.
            QCOMPARE(test::fileContents(p), record('a'));
            QVERIFY(!files.replaceContents(1, record('Z'), &error));
            QCOMPARE(test::fileContents(p), record('a'));
            QVERIFY(!files.writeFileAtomically(p, record('Z')));
            QVERIFY(!files.copyFile(p, path(QStringLiteral("other full.dat"))));
            QVERIFY(!QFileInfo::exists(path(QStringLiteral("other full.dat"))));
            // Other file services are not affected.
            FileServices others;
            QVERIFY(others.copyFile(p, path(QStringLiteral("other full.dat"))));
            QVERIFY(QFile::remove(path(QStringLiteral("other full.dat"))));
            // Nor are other paths.
            QVERIFY(files.open(path(QStringLiteral("fine.dat")), 2, test::kFileRecordLength));
            QVERIFY(files.writeRecord(2, 1, record('f')));
            // An empty function clears the injector, and the write to full.dat then goes through.
            files.setFaultInjector({});
            QVERIFY(files.writeRecord(1, 1, record('Z')));
            QCOMPARE(test::fileContents(p), record('Z'));
        }
    }


    // The file holds 63 records, 8,190 bytes, and the disk is then filled. Appending record 64 at
    // byte 8,190 fails with the system's text for ENOSPC. Neither the length nor the bytes change,
    // so no part of the new record stays in the file, whether it is written as one record or as a
    // run of two.
    void fullDiskAppendLeavesNoFragment()
    {
        test::SmallDisk disk;
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        const QString p = disk.filePath(QStringLiteral("data.dat"));
        QByteArray old;
        for (int i = 0; i < 63; ++i) // 8,190 bytes: two bytes short of two pages
            old += record('r');
        test::writeBytes(p, old);
        QVERIFY(disk.fill());
        FileServices files;
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        QString error;
        QVERIFY(!files.writeRecord(1, 64, record('n'), &error));
        QCOMPARE(error, QStringLiteral("No space left on device"));
        QCOMPARE(files.length(1), old.size());
        QCOMPARE(test::fileContents(p), old);
        QVERIFY(!files.writeRecords(1, 64, record('n') + record('m'), &error));
        QCOMPARE(test::fileContents(p), old);
    }

    // Whether a handle's file is still the one its path names.
    void pathState()
    {
        const QString p = path(QStringLiteral("watched.dat"));
        test::writeBytes(p, record('a'));
        FileServices files;
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        // Right after open, the handle and the path name the same file.
        QCOMPARE(files.pathState(1), PathState::Same);

        // Replaced: another file moved onto the name.
        const QString other = path(QStringLiteral("other.dat"));
        test::writeBytes(other, record('o'));
        // rename puts other.dat's file onto the name while handle 1 still holds the first file, so
        // the path now names another file: Replaced. replaceContents then refuses and leaves the
        // new file's 'o' record as it is.
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(p).constData()) == 0);
        QCOMPARE(files.pathState(1), PathState::Replaced);
        QString error;
        QVERIFY(!files.replaceContents(1, record('x'), &error));
        QVERIFY2(error.contains(QStringLiteral("replaced")), qPrintable(error));
        QCOMPARE(test::fileContents(p), record('o'));

        // Removed.
        QVERIFY(files.open(p, 2, test::kFileRecordLength));
        QCOMPARE(files.pathState(2), PathState::Same);
        QVERIFY(QFile::remove(p));
        QCOMPARE(files.pathState(2), PathState::Removed);
        QVERIFY(!files.replaceContents(2, record('x'), &error));
        QVERIFY2(error.contains(QStringLiteral("removed")), qPrintable(error));
        QVERIFY(!QFileInfo::exists(p));

        // The records of a handle whose file is gone can still be copied.
        QVERIFY(files.copyOpenFile(1, path(QStringLiteral("rescued.dat")), &error));
        QCOMPARE(test::fileContents(path(QStringLiteral("rescued.dat"))), record('a'));
    }
};

QUILLARY_CORE_TEST_MAIN(TestFileServices)
#include "tst_fileservices.moc"
