// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whole files: replaced atomically under every handle open on them,
// copied, deleted, written on a full disk, their leftovers cleared and the
// backup of the day kept.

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

// One record's bytes, all filled with fill; the length checks below count it as
// test::kFileRecordLength bytes.
QByteArray record(char fill)
{
    return test::filledRecord(fill);
}

} // namespace

class TestWholeFiles : public test::FileServicesFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every test function, so the fixture's setup and
    // teardown run once per test.
    void init() { initCase(); }
    void cleanup() { cleanupCase(); }

    // Each row names the same data.dat in another way for the second handle; ABS stands for the
    // temporary folder, and the relative row depends on the current folder being set to it.
    void replaceContentsReopensEveryHandle_data()
    {
        QTest::addColumn<QString>("second"); // how the second handle names the file
        QTest::newRow("same path") << QStringLiteral("ABS/data.dat");
        QTest::newRow("relative") << QStringLiteral("data.dat");
        QTest::newRow("with dot segments") << QStringLiteral("ABS/./sub/../data.dat");
        QTest::newRow("through a symbolic link") << QStringLiteral("ABS/link.dat");
    }
    void replaceContentsReopensEveryHandle()
    {
        QFETCH(QString, second);
        // The placeholder is replaced here because the temporary folder is known only at run time.
        second.replace(QStringLiteral("ABS"), dir_->path());
        // The sub folder must exist for the path sub/../data.dat to resolve.
        QDir(dir_->path()).mkdir(QStringLiteral("sub"));
        // Sets the current folder so that the relative name finds the same file.
        QDir::setCurrent(dir_->path());
        const QString p = path(QStringLiteral("data.dat"));
        test::writeBytes(p, record('a') + record('b') + record('c'));
        // link.dat points at data.dat for the link row; it is also one of the three entries
        // counted at the end.
        QVERIFY(QFile::link(p, path(QStringLiteral("link.dat"))));
        const QString unrelated = path(QStringLiteral("unrelated.dat"));
        // A third file, opened as handle 3, must stay untouched when handle 2 is replaced.
        test::writeBytes(unrelated, record('u'));

        FileServices files;
        // Handles 1 and 2 name the same file in different ways; open takes the handle number and
        // the record length.
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        QVERIFY(files.open(second, 2, test::kFileRecordLength));
        QVERIFY(files.open(unrelated, 3, test::kFileRecordLength));
        const QByteArray fresh = record('x') + record('y');
        // Replacing through handle 2 must also reach handle 1, since both name one file; the
        // content shrinks from three records to two.
        QVERIFY(files.replaceContents(2, fresh));

        QCOMPARE(test::fileContents(p), fresh);
        // The link is still a link, so the new content went to the file it points at rather than
        // replacing the link.
        QVERIFY(QFileInfo(path(QStringLiteral("link.dat"))).isSymLink());
        // Records count from 1: fresh holds x then y, so record 2 reads as y and record 3 lies
        // past the end for both handles.
        for (int no : {1, 2}) {
            QCOMPARE(files.length(no), 2 * test::kFileRecordLength);
            QByteArray buffer;
            QVERIFY(files.readRecord(no, 2, buffer));
            QCOMPARE(buffer, record('y'));
            QVERIFY(!files.readRecord(no, 3, buffer));
        }
        // Writes through either handle land in the new file.
        QVERIFY(files.writeRecord(1, 3, record('z')));
        QByteArray buffer;
        QVERIFY(files.readRecord(2, 3, buffer));
        QCOMPARE(buffer, record('z'));
        QCOMPARE(test::fileContents(p), fresh + record('z'));
        // path gives back the name exactly as it was opened, dot segments and link included, not a
        // resolved path.
        QCOMPARE(files.path(2), second); // the path stays as given
        QCOMPARE(test::fileContents(unrelated), record('u'));
        // No temporary file is left behind.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::System).size(), 3);
    }

    // A handle opened by a relative name keeps naming the file it opened,
    // also after the working folder changed.
    void relativePathSurvivesChangeOfFolder()
    {
        // Two sibling folders; the handle is opened while one is the current folder, and the
        // current folder is then changed to two.
        QDir root(dir_->path());
        QVERIFY(root.mkdir(QStringLiteral("one")));
        QVERIFY(root.mkdir(QStringLiteral("two")));
        QDir::setCurrent(root.filePath(QStringLiteral("one")));
        FileServices files;
        QVERIFY(files.open(QStringLiteral("rel.dat"), 1, test::kFileRecordLength));
        QVERIFY(files.writeRecord(1, 1, record('a')));
        // A fresh lookup of rel.dat from here would land in two; the checks below show that
        // neither the replacement nor the write went there.
        QDir::setCurrent(root.filePath(QStringLiteral("two")));
        // The replacement leaves records b and c, and writing record 3 appends d after them.
        QVERIFY(files.replaceContents(1, record('b') + record('c')));
        QVERIFY(files.writeRecord(1, 3, record('d')));
        QCOMPARE(test::fileContents(root.filePath(QStringLiteral("one/rel.dat"))),
                 record('b') + record('c') + record('d'));
        // Nothing was created in two.
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("two/rel.dat"))));
    }

    // Empty content is a valid replacement and leaves a zero-length file; a handle number never
    // opened, 9, makes replaceContents fail.
    void replaceContentsWithNothing()
    {
        FileServices files;
        const QString p = path(QStringLiteral("e.dat"));
        test::writeBytes(p, record('a'));
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        QVERIFY(files.replaceContents(1, QByteArray()));
        QCOMPARE(files.length(1), 0);
        QCOMPARE(test::fileContents(p), QByteArray());
        QVERIFY(!files.replaceContents(9, record('a')));
    }

    void copyFile_data()
    {
        // Rows: no target yet, a target longer than the source (two records plus five bytes), and
        // an empty source over an existing target.
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("oldTarget");
        QTest::newRow("no target yet") << record('s') << QByteArray();
        // The longer old target shows whether the copy truncates: any leftover tail would show up
        // in the content comparison.
        QTest::newRow("longer target") << record('s') << record('t') + record('t') + QByteArray(5, 't');
        QTest::newRow("empty source") << QByteArray() << record('t');
    }
    void copyFile()
    {
        FileServices files;
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, oldTarget);
        const QString from = path(QStringLiteral("from.dat"));
        const QString to = path(QStringLiteral("to.dat"));
        test::writeBytes(from, source);
        if (!oldTarget.isEmpty())
            test::writeBytes(to, oldTarget);
        QVERIFY(files.copyFile(from, to));
        QCOMPARE(test::fileContents(to), source);
        // The source stays as it was.
        QCOMPARE(test::fileContents(from), source);
    }

    void copyFileFailures()
    {
        FileServices files;
        const QString from = path(QStringLiteral("from.dat"));
        test::writeBytes(from, record('s'));
        const QString to = path(QStringLiteral("to.dat"));
        test::writeBytes(to, record('t'));
        QString error;
        // A missing source fails with a message and leaves the existing target as it was.
        QVERIFY(!files.copyFile(path(QStringLiteral("missing.dat")), to, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(test::fileContents(to), record('t'));
        error.clear();
        // A target in a folder that does not exist also fails with a message.
        QVERIFY(!files.copyFile(from, path(QStringLiteral("no folder/to.dat")), &error));
        QVERIFY(!error.isEmpty());
        // A target under /proc, where ordinary files cannot be created, fails too; no message is
        // asked for here.
        QVERIFY(!files.copyFile(from, QStringLiteral("/proc/quillary-copy.dat")));
        QVERIFY(files.copyFile(from, from)); // onto itself: unchanged
        QCOMPARE(test::fileContents(from), record('s'));
    }

    // deleteFile is static: deleting an existing file succeeds and removes it, and deleting the
    // same path again fails with a message.
    void deleteFile()
    {
        const QString p = path(QStringLiteral("gone.dat"));
        test::writeBytes(p, record('g'));
        QVERIFY(FileServices::deleteFile(p));
        QVERIFY(!QFileInfo::exists(p));
        QString error;
        QVERIFY(!FileServices::deleteFile(p, &error));
        QVERIFY(!error.isEmpty());
    }

    // On a real full disk every whole-file write either puts all of the new
    // content in place or leaves the old file as it was, says why, and
    // leaves no temporary file behind. Sizes around a page boundary matter:
    // a small write can fit in the last page the file already has.
    void fullDiskWholeFileWrites_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("1 record") << 1;
        QTest::newRow("63 records") << 63;
        QTest::newRow("130 records") << 130;
    }
    void fullDiskWholeFileWrites()
    {
        QFETCH(int, records);
        test::SmallDisk disk;
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        const QString p = disk.filePath(QStringLiteral("data.dat"));
        QByteArray old;
        // The records cycle through the letters a to z, so reversing the content gives different
        // bytes of the same length.
        for (int i = 0; i < records; ++i)
            old += record(char('a' + i % 26));
        test::writeBytes(p, old);
        // The file is written before the disk is filled, so the old content is in place and every
        // later write needs room the disk no longer has.
        QVERIFY(disk.fill());
        // The entries listed before the writes are kept to show afterwards that no temporary file
        // stayed.
        const QStringList before = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);

        FileServices files;
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        QByteArray fresh = old;
        std::reverse(fresh.begin(), fresh.end());
        QString error;
        // The replacement fails with the system's no-space text, and both the file and the
        // handle's length keep the old content.
        QVERIFY(!files.replaceContents(1, fresh, &error));
        QCOMPARE(error, QStringLiteral("No space left on device"));
        QCOMPARE(test::fileContents(p), old);
        QCOMPARE(files.length(1), old.size());

        error.clear();
        // writeFileAtomically on the same path fails the same way and leaves the file as it was.
        QVERIFY(!files.writeFileAtomically(p, fresh, &error));
        QCOMPARE(error, QStringLiteral("No space left on device"));
        QCOMPARE(test::fileContents(p), old);

        error.clear();
        const QString copy = disk.filePath(QStringLiteral("copy.dat"));
        // A failed copy leaves no copy.dat at all, not even part of one, and the folder lists
        // exactly the entries it had before.
        QVERIFY(!files.copyFile(p, copy, &error));
        QCOMPARE(error, QStringLiteral("No space left on device"));
        QVERIFY(!QFileInfo::exists(copy));
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), before);

        // With room again the same writes go through.
        disk.release();
        // With the disk released, the same replacement through the same handle succeeds; only the
        // result and the content are checked, not error.
        QVERIFY(files.replaceContents(1, fresh, &error));
        QCOMPARE(test::fileContents(p), fresh);
    }

    // A record write that runs out of space part-way leaves the file at its
    // old length: no torn fragment that a later append would sit behind.

    void writeFileAtomicallyReplaces()
    {
        // A two-record file is replaced by one record, so nothing of the longer old content may
        // remain; a path in a missing folder fails.
        FileServices files;
        const QString p = path(QStringLiteral("w.dat"));
        test::writeBytes(p, record('o') + record('o'));
        QVERIFY(files.writeFileAtomically(p, record('n')));
        QCOMPARE(test::fileContents(p), record('n'));
        QVERIFY(!files.writeFileAtomically(path(QStringLiteral("none/w.dat")), record('n')));
    }

    // Only an ordinary file is replaced or read: a named pipe, a device, a
    // folder or a circle of links keeps its place, and nothing waits for
    // another program.
    void otherThanFilesAreLeftAlone_data()
    {
        // Rows: a named pipe and a folder made inside the temporary folder, and /dev/null used as
        // an absolute path.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("what");
        QTest::newRow("named pipe") << "pipe.dat" << "a named pipe (FIFO)";
        QTest::newRow("device") << "/dev/null" << "a device";
        QTest::newRow("folder") << "folder.dat" << "a folder";
    }
    void otherThanFilesAreLeftAlone()
    {
        QFETCH(QString, name);
        QFETCH(QString, what);
        // Absolute names are used as they stand; any other name is taken inside the temporary
        // folder.
        const QString p = name.startsWith(u'/') ? name : path(name);
        // The pipe and the folder are made in every row; neither is listed at the end, since
        // entryList without QDir::System leaves out FIFOs and QDir::Files leaves out folders.
        QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.dat"))).constData(), 0644) == 0);
        QVERIFY(QDir().mkdir(path(QStringLiteral("folder.dat"))));
        // The expected reason holds the path as given and what it is; whyNotAFile must return
        // exactly this text, and the failed write and read must report the same.
        const QString reason = QStringLiteral("'%1' is %2, not a data file").arg(p, what);
        QCOMPARE(FileServices::whyNotAFile(p), reason);

        FileServices files;
        QString error;
        QVERIFY(!files.writeFileAtomically(p, record('n'), &error));
        QCOMPARE(error, reason);
        QByteArray contents("untouched");
        // readFile must fail without touching the buffer, so contents keeps its starting text.
        QVERIFY(!FileServices::readFile(p, contents, &error));
        QCOMPARE(error, reason);
        QCOMPARE(contents, QByteArray("untouched"));
        const QString from = path(QStringLiteral("from.dat"));
        test::writeBytes(from, record('f'));
        // Copying fails in both directions, and copying from the special path must not change
        // from.dat.
        QVERIFY(!files.copyFile(from, p, &error));
        QVERIFY(!files.copyFile(p, from, &error));
        QCOMPARE(test::fileContents(from), record('f'));
        struct stat st {};
        // stat after all the calls shows the path is still not an ordinary file: nothing took the
        // place of the pipe, device or folder.
        QVERIFY(::stat(QFile::encodeName(p).constData(), &st) == 0);
        QVERIFY(!S_ISREG(st.st_mode));
        // Only from.dat is listed, so no temporary file was left next to the pipe or folder.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"from.dat"});
    }

    // What a killed program leaves of an atomic write goes; nothing else.
    void leftoversOfAtomicWritesGo()
    {
        // Going by these lists, the names that go start with a dot, then the file name or one of
        // its companions (.bak, a before-import .bak, .ofxids, .splits), then a dot and exactly
        // six letters or digits; a name without the leading dot, with a shorter tail, with
        // something after the tail, with an undated before-import stamp, or of another file stays.
        const QString p = path(QStringLiteral("books.dat"));
        const QStringList kept{"books.dat", "books.dat.bak", ".books.dat.lock", ".books.dat.abc",
                               ".other.dat.Ab12Cd", "books.dat.Ab12Cd", ".books.dat.Ab12Cd.x",
                               "books.dat.before-import-20260314-153012.bak",
                               ".books.dat.before-import-x.bak.Ab12Cd", "books.dat.ofxids",
                               ".books.dat.ofxids.Ab12C", "books.dat.splits", ".books.dat.splits.x"};
        const QStringList gone{".books.dat.Ab12Cd", ".books.dat.000000", ".books.dat.bak.zZ9zZ9",
                               ".books.dat.before-import-20260314-153012.bak.Ab12Cd",
                               ".books.dat.before-import-20260314-153012-2.bak.q1W2e3",
                               ".books.dat.ofxids.Xy12Zw", ".books.dat.splits.Ab12Cd"};
        // Every name is created as a one-record file.
        for (const QString& name : kept + gone)
            test::writeBytes(path(name), record('x'));
        // removeLeftovers returns how many names it removed, which must equal the seven in gone.
        QCOMPARE(FileServices::removeLeftovers(p), int(gone.size()));
        QStringList expected = kept;
        expected.sort();
        // The listing, sorted by name, must equal the sorted kept list, so exactly the gone names
        // were removed.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }

    // Through a link: the file's own beside it, the backup's beside the link.
    void leftoversThroughALink()
    {
        // removeLeftovers is given the link path; the count of 2 shows that both folders were
        // searched, and afterwards only the real file and the link remain.
        QVERIFY(QDir().mkdir(path(QStringLiteral("real"))));
        const QString real = path(QStringLiteral("real/books.dat"));
        const QString link = path(QStringLiteral("link.dat"));
        test::writeBytes(real, record('r'));
        QVERIFY(QFile::link(real, link));
        test::writeBytes(path(QStringLiteral("real/.books.dat.Ab12Cd")), record('x'));
        test::writeBytes(path(QStringLiteral(".link.dat.bak.Ab12Cd")), record('x'));
        QCOMPARE(FileServices::removeLeftovers(link), 2);
        QCOMPARE(QDir(path(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"books.dat"});
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"link.dat"});
    }

    // --- Backups ---------------------------------------------------------------

    // Before the first write of a run to a file last changed on an earlier
    // day, the file as it was goes to "<name>.bak"; then never again.
    void backupBeforeTheFirstWriteOfTheDay_data()
    {
        // Each of three ways to write is crossed with a file age of one day, a year or none; kept
        // says whether the .bak must now hold the old content.
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("daysOld");
        QTest::addColumn<bool>("kept");
        for (const char* write : {"record", "append", "replace"}) {
            QTest::newRow(QByteArray(write) + ", yesterday") << write << 1 << true;
            QTest::newRow(QByteArray(write) + ", a year ago") << write << 365 << true;
            QTest::newRow(QByteArray(write) + ", today") << write << 0 << false;
        }
    }
    void backupBeforeTheFirstWriteOfTheDay()
    {
        QFETCH(QString, write);
        QFETCH(int, daysOld);
        QFETCH(bool, kept);
        // The clock is pinned to a fixed day so that file ages count from it; the scope guard
        // unpins it even when a failing check returns early.
        const QDate today(2030, 6, 15);
        Clock::setFixedToday(today);
        const auto unpin = qScopeGuard([] { Clock::setFixedToday(std::nullopt); });
        const QString p = path(QStringLiteral("Taxrecs.dat"));
        const QString bak = path(QStringLiteral("Taxrecs.dat.bak"));
        // backupPath is the file name with .bak added.
        QCOMPARE(FileServices::backupPath(p), bak);
        const QByteArray old = record('a') + record('b');
        test::writeBytes(p, old);
        // A stale .bak is already there, so the test can tell whether it was overwritten.
        test::writeBytes(bak, QByteArray("an older copy"));
        // Last changed at 23:59 that many days back; with 0 that is the pinned day itself, so no
        // backup is due.
        setChanged(p, QDateTime(today.addDays(-daysOld), QTime(23, 59)));

        FileServices files;
        int told = 0;
        // The handler counts failed backups; no row expects any.
        files.setBackupFailureHandler([&](const QString&, const QString&, const QString&) { ++told; });
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        auto writeOnce = [&](char fill) {
            // "record" overwrites record 1; "append" writes one past the last record, for the
            // two-record file 2 + 1 = 3.
            if (write == QLatin1String("record"))
                return files.writeRecord(1, 1, record(fill));
            if (write == QLatin1String("append"))
                return files.writeRecord(1, files.length(1) / test::kFileRecordLength + 1, record(fill));
            // "replace" swaps the whole content for one record.
            return files.replaceContents(1, record(fill));
        };
        QVERIFY(writeOnce('n'));
        // For an older file the .bak now holds the old content; for a file changed on the same day
        // the stale copy stays.
        QCOMPARE(test::fileContents(bak), kept ? old : QByteArray("an older copy"));
        QCOMPARE(told, 0);
        const QByteArray afterFirst = test::fileContents(p);
        // Later writes of the run leave the copy of the day as it is, even
        // when the file looks old again and through another handle.
        setChanged(p, QDateTime(today.addDays(-3), QTime(12, 0)));
        // A second handle on the same file: the run's single backup must cover it too.
        QVERIFY(files.open(p, 2, test::kFileRecordLength));
        QVERIFY(files.writeRecord(2, 1, record('m')));
        QVERIFY(writeOnce('o'));
        QCOMPARE(test::fileContents(bak), kept ? old : QByteArray("an older copy"));
        // The file did change again, so the later writes went through while the backup stayed.
        QVERIFY(test::fileContents(p) != afterFirst);
        // No temporary file stays.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"Taxrecs.dat", "Taxrecs.dat.bak"}));
    }

    // Through a symbolic link the copy lies beside the name the file was
    // opened by, with the file's permissions; an empty file has nothing to
    // keep.
    void backupNamesAndEmptyFiles()
    {
        const QDate today(2030, 6, 15);
        Clock::setFixedToday(today);
        const auto unpin = qScopeGuard([] { Clock::setFixedToday(std::nullopt); });
        QVERIFY(QDir().mkdir(path(QStringLiteral("real"))));
        const QString real = path(QStringLiteral("real/books.dat"));
        const QString link = path(QStringLiteral("link.dat"));
        test::writeBytes(real, record('r'));
        // Mode 0600 gives the real file permissions that differ from the usual default, so the
        // copy's permissions can be compared.
        QVERIFY(::chmod(QFile::encodeName(real).constData(), 0600) == 0);
        QVERIFY(QFile::link(real, link));
        // Changed a day earlier, so a backup is due on the first write.
        setChanged(real, QDateTime(today.addDays(-1), QTime(8, 0)));
        const QString empty = path(QStringLiteral("empty.dat"));
        test::writeBytes(empty, QByteArray());
        setChanged(empty, QDateTime(today.addDays(-1), QTime(8, 0)));

        FileServices files;
        QVERIFY(files.open(link, 1, test::kFileRecordLength));
        // Writing through the link makes the backup, named after the link and holding the real
        // file's single record r.
        QVERIFY(files.writeRecord(1, 2, record('s')));
        QCOMPARE(test::fileContents(path(QStringLiteral("link.dat.bak"))), record('r'));
        // As private as the file itself.
        QCOMPARE(QFileInfo(path(QStringLiteral("link.dat.bak"))).permissions(),
                 QFileInfo(real).permissions());
        // No backup appears beside the real file.
        QVERIFY(!QFileInfo::exists(real + QStringLiteral(".bak")));
        // The empty file is a day old as well, yet writing to it makes no .bak.
        QVERIFY(files.open(empty, 2, test::kFileRecordLength));
        QVERIFY(files.writeRecord(2, 1, record('e')));
        QVERIFY(!QFileInfo::exists(empty + QStringLiteral(".bak")));
    }

    // A copy that cannot be made does not stop the write; the handler hears
    // of it once, and the copy is tried again until the file has changed.
    void backupThatCannotBeMade()
    {
        const QDate today(2030, 6, 15);
        Clock::setFixedToday(today);
        const auto unpin = qScopeGuard([] { Clock::setFixedToday(std::nullopt); });
        const QString p = path(QStringLiteral("Taxrecs.dat"));
        const QString bak = FileServices::backupPath(p);
        test::writeBytes(p, record('a'));
        setChanged(p, QDateTime(today.addDays(-2), QTime(8, 0)));

        FileServices files;
        bool full = true;
        // While full is true, the injector answers true for any name ending in .bak, and the
        // backup then fails with the no-space text.
        files.setFaultInjector([&](const QString& s) { return full && s.endsWith(".bak"); });
        QStringList told;
        files.setBackupFailureHandler([&](const QString& file, const QString& backup, const QString& why) {
            told << file + u'|' + backup + u'|' + why;
        });
        QVERIFY(files.open(p, 1, test::kFileRecordLength));
        // The write itself still succeeds and appends b.
        QVERIFY(files.writeRecord(1, 2, record('b')));
        QCOMPARE(test::fileContents(p), record('a') + record('b'));
        // The handler hears once, with the file, the backup path and the reason.
        QCOMPARE(told, QStringList{p + u'|' + bak + QStringLiteral("|No space left on device")});
        QVERIFY(!QFileInfo::exists(bak));

        // Still old (the write went nowhere, say): tried again, not told again.
        setChanged(p, QDateTime(today.addDays(-2), QTime(8, 0)));
        // The file still looks old, so this write tries the backup again; the handler is not
        // called a second time.
        QVERIFY(files.writeRecord(1, 3, record('c')));
        QCOMPARE(told.size(), 1);
        // With room again and the file still old, the next write makes the backup from the content
        // just before it, records a, b and c.
        full = false;
        setChanged(p, QDateTime(today.addDays(-2), QTime(8, 0)));
        const QByteArray before = test::fileContents(p);
        QVERIFY(files.writeRecord(1, 1, record('z')));
        // before was read after c was written, so the backup holds all three records.
        QCOMPARE(test::fileContents(bak), before);
        QCOMPARE(told.size(), 1);
    }

private:
    // QVERIFY inside this helper returns only from the helper on failure, not from the test
    // function that called it.
    static void setChanged(const QString& file, const QDateTime& when)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
};

QUILLARY_CORE_TEST_MAIN(TestWholeFiles)
#include "tst_wholefiles.moc"
