// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ZIP archives written with libzip: read back by libzip and by unzip -t,
// names that could unpack outside their folder refused, sources that are
// no ordinary file refused, and a write that cannot finish (a full disk, a
// read-only folder, a source that cannot be read) leaving the earlier file
// and no temporary file behind.

#include "platform/zipwriter.h"
#include "support/ordinaryuser.h"
#include "support/smalldisk.h"
#include "support/testenv.h"
#include "support/zipreader.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillary;
using namespace quillary::test;

namespace {

// Each byte is drawn from 0 to 255 by a generator seeded with the given number, so the same seed
// gives the same bytes on every run. Such bytes hardly compress, which the size checks below rely
// on.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    // No zero-filling is needed, because the loop overwrites every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Hidden and system entries are listed too, so a leftover temporary file whose name starts with a
// dot still shows up in the comparisons. The names come sorted, and "." and ".." are left out.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestZipWriter : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Every slot of this object shares dir_, so a name used by several rows or slots points at the
    // same file each time.
    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    // Bytes and files, compressed and stored, names with folders and
    // letters outside ASCII: each read back the same by both readers.
    void writesWhatIsReadBack()
    {
        const QString source = path(QStringLiteral("scan.jpg"));
        // The 300 KiB of random bytes go onto disk so that the archive takes one entry from a file
        // rather than from memory.
        const QByteArray scan = randomBytes(300 * 1024, 7);
        writeBytes(source, scan);
        // "Date,Amount\r\n" is 13 bytes, so repeating it 2000 times gives 26,000 bytes of very
        // repetitive text.
        const QByteArray text = QByteArray("Date,Amount\r\n").repeated(2000);
        // The file entry is given false as its last argument, and the checks below expect it to
        // come back stored while records.csv comes back compressed.
        const std::vector<ZipEntry> entries{
            ZipEntry::fromBytes(QStringLiteral("README.txt"), "read me\r\n"),
            ZipEntry::fromBytes(QStringLiteral("records.csv"), text),
            ZipEntry::fromBytes(QStringLiteral("empty.txt"), QByteArray()),
            ZipEntry::fromFile(QStringLiteral("receipts/2025-03-14 Café Müller 12.50.jpg"), source,
                               false),
        };
        const QString out = path(QStringLiteral("package.zip"));
        QString error;
        QVERIFY2(writeZipAtomically(out, entries, &error), qPrintable(error));

        const ZipRead read = readZip(out);
        QVERIFY2(read.ok, qPrintable(read.error));
        // The names come back in the order the entries were given, the empty entry and the path
        // with a folder and non-ASCII letters included.
        QCOMPARE(read.names, (QStringList{"README.txt", "records.csv", "empty.txt",
                                          "receipts/2025-03-14 Café Müller 12.50.jpg"}));
        QCOMPARE(read.files.value(QStringLiteral("records.csv")), text);
        QCOMPARE(read.files.value(QStringLiteral("empty.txt")), QByteArray());
        QCOMPARE(read.files.value(QStringLiteral("receipts/2025-03-14 Café Müller 12.50.jpg")), scan);
        // The size check below allows 307,200 + 6,500 bytes, so the 26,000 bytes of text must
        // shrink below a quarter of their size, whatever the headers add.
        QVERIFY(!read.stored.value(QStringLiteral("records.csv")));
        QVERIFY(read.stored.value(QStringLiteral("receipts/2025-03-14 Café Müller 12.50.jpg")));
        // The text was compressed: far smaller than what it holds.
        QVERIFY(QFileInfo(out).size() < scan.size() + text.size() / 4);
        // unzip -t gives a second, independent reading; an empty result means it found nothing
        // wrong.
        const QString problems = unzipTestProblems(out);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        // Nothing else is left in the folder.
        QCOMPARE(folderEntries(dir_.path()), (QStringList{"package.zip", "scan.jpg"}));
        // Made as any new file of the user's.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // umask can only be read by setting it, so the mask is swapped for 0 and put back at once.
        // With a mask of 022 the archive must have mode 0644, the mode any new file of the user's
        // gets.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(out).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0666 & ~mask);
    }

    // An archive of nothing is still an archive.
    void emptyArchive()
    {
        const QString out = path(QStringLiteral("empty.zip"));
        QString error;
        // An empty entry list must still succeed and give a file that readZip accepts with no
        // names in it.
        QVERIFY2(writeZipAtomically(out, {}, &error), qPrintable(error));
        const ZipRead read = readZip(out);
        QVERIFY2(read.ok, qPrintable(read.error));
        QVERIFY(read.names.isEmpty());
    }

    // Each row pairs a name with whether it must be accepted. "a..b.pdf" passes because ".." is
    // refused only as a whole part. "receipts/" fails because it ends in an empty part, like
    // "receipts//a.txt".
    void plainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("a file") << "summary.pdf" << true;
        QTest::newRow("in a folder") << "receipts/2025-03-14 Office Depot 123.45.pdf" << true;
        QTest::newRow("dots inside a name") << "receipts/a..b.pdf" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("up a folder") << "../outside.txt" << false;
        QTest::newRow("up inside") << "receipts/../../outside.txt" << false;
        QTest::newRow("this folder") << "./a.txt" << false;
        QTest::newRow("empty part") << "receipts//a.txt" << false;
        QTest::newRow("a folder only") << "receipts/" << false;
        QTest::newRow("backslash") << "..\\outside.txt" << false;
        QTest::newRow("drive letter") << "C:/Windows/a.txt" << false;
        QTest::newRow("line break") << "a\nb.txt" << false;
        QTest::newRow("too long") << QString(1025, u'a') << false;
    }
    void plainNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(isPlainZipName(name), plain);
        // The writer refuses what is not plain and writes nothing.
        const QString out = path(QStringLiteral("names.zip"));
        // names.zip is shared by every row, so a file left by an earlier accepted row is removed
        // here; otherwise the exists check would wrongly pass for a refused name.
        QFile::remove(out);
        QString error;
        // Both isPlainZipName and the writer are held to the same answer, so the two cannot drift
        // apart.
        QCOMPARE(writeZipAtomically(out, {ZipEntry::fromBytes(name, "x")}, &error), plain);
        QCOMPARE(QFileInfo::exists(out), plain);
        if (!plain)
            QCOMPARE(error,
                     QStringLiteral("'%1' is no plain name for a file in a ZIP archive").arg(name));
    }

    // Two names that one file system would make one file.
    void namesGivenTwiceAreRefused()
    {
        // "receipts/A.pdf" and "receipts/a.pdf" differ only in case and are refused as one name;
        // the message names the second of the two.
        QString error;
        const QString out = path(QStringLiteral("twice.zip"));
        QVERIFY(!writeZipAtomically(out,
                                    {ZipEntry::fromBytes(QStringLiteral("receipts/A.pdf"), "1"),
                                     ZipEntry::fromBytes(QStringLiteral("receipts/a.pdf"), "2")},
                                    &error));
        QCOMPARE(error, QStringLiteral("'receipts/a.pdf' is named twice in the archive"));
        QVERIFY(!QFileInfo::exists(out));
    }

    // A source that is gone, a link, a named pipe or a folder stops the
    // archive: the earlier file stays, no temporary file is left.
    void unreadableSources_data()
    {
        // why is the text expected after the colon in the message. For a missing source it is the
        // system's wording for a file that does not exist.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << "missing" << "No such file or directory";
        QTest::newRow("link") << "link" << "it is a symbolic link";
        QTest::newRow("named pipe") << "fifo" << "it is not an ordinary file";
        QTest::newRow("folder") << "folder" << "it is not an ordinary file";
    }
    void unreadableSources()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        // Each row gets a fresh folder, so the before and after listings see only what this row
        // made.
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("source"));
        // The link points at a real, readable file, so the refusal in the "link" row must come
        // from the link itself, not from its target.
        const QString secret = folder.filePath(QStringLiteral("secret.txt"));
        writeBytes(secret, "not to be packed");
        // The "missing" kind makes nothing, so source does not exist.
        if (kind == u"link")
            QVERIFY(QFile::link(secret, source));
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        else if (kind == u"folder")
            QVERIFY(QDir().mkdir(source));
        const QString out = folder.filePath(QStringLiteral("package.zip"));
        // The earlier archive has known contents, so any change to it is caught.
        writeBytes(out, "the earlier package");
        // The listing is taken after setup, so any file the failed write leaves behind makes a
        // difference.
        const QStringList before = folderEntries(folder.path());
        QString error;
        // A writable entry comes before the bad source, so the refusal must also throw away the
        // work already done for it.
        QVERIFY(!writeZipAtomically(out,
                                    {ZipEntry::fromBytes(QStringLiteral("README.txt"), "r"),
                                     ZipEntry::fromFile(QStringLiteral("receipts/x.pdf"), source)},
                                    &error));
        QCOMPARE(error, QStringLiteral("'receipts/x.pdf' could not be read: ") + why);
        QCOMPARE(fileContents(out), QByteArray("the earlier package"));
        QCOMPARE(folderEntries(folder.path()), before);
    }

    // A full disk: the earlier archive stays whole, nothing else is left;
    // with room again the same archive is written.
    void fullDisk()
    {
        SmallDisk disk;
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        const QString source = disk.filePath(QStringLiteral("scan.jpg"));
        // The two random entries, 40 KiB and 30 KiB, hardly compress, so the archive needs about
        // 70 KiB, more than the filled disk has.
        const QByteArray scan = randomBytes(40 * 1024, 3);
        writeBytes(source, scan);
        const QString out = disk.filePath(QStringLiteral("package.zip"));
        writeBytes(out, "the earlier package");
        // The disk is filled only after the source and the earlier archive exist, so both can be
        // read while no new bytes fit.
        QVERIFY(disk.fill());
        // The listing is taken after filling, so whatever fill() creates is part of the expected
        // state.
        const QStringList before = folderEntries(disk.path());
        const std::vector<ZipEntry> entries{
            ZipEntry::fromBytes(QStringLiteral("a.bin"), randomBytes(30 * 1024, 4), false),
            ZipEntry::fromFile(QStringLiteral("receipts/scan.jpg"), source, false)};
        QString error;
        QVERIFY(!writeZipAtomically(out, entries, &error));
        // The message must carry the system's text for a full device.
        QVERIFY2(error.contains(QStringLiteral("No space left on device")), qPrintable(error));
        QCOMPARE(fileContents(out), QByteArray("the earlier package"));
        QCOMPARE(folderEntries(disk.path()), before);

        disk.release();
        // The same entries are written again after release(), so success shows the failed attempt
        // left nothing in the way.
        QVERIFY2(writeZipAtomically(out, entries, &error), qPrintable(error));
        const ZipRead read = readZip(out);
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.files.value(QStringLiteral("receipts/scan.jpg")), scan);
    }

    // A folder the user may not write: no archive, and the reason names
    // the folder.
    void readOnlyFolder()
    {
        // The superuser ignores permission bits, so under it the folder would not be read-only.
        QUILLARY_REQUIRE_ORDINARY_USER();
        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("package.zip"));
        writeBytes(out, "the earlier package");
        // With read and search only, the existing archive can still be read, but no new file can
        // be created in the folder and no file can be renamed into it.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        QString error;
        const bool written =
            writeZipAtomically(out, {ZipEntry::fromBytes(QStringLiteral("a.txt"), "a")}, &error);
        // Write permission is given back before any check, because a failing check ends the slot
        // and the temporary folder could otherwise not be emptied.
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!written);
        // The message names the canonical path, so the expected text is built from
        // canonicalFilePath and still matches when the temporary folder is reached through a link.
        QVERIFY2(error.startsWith(QStringLiteral("No new file can be made in the folder %1")
                                      .arg(QFileInfo(folder.path()).canonicalFilePath())),
                 qPrintable(error));
        QCOMPARE(fileContents(out), QByteArray("the earlier package"));
        QCOMPARE(folderEntries(folder.path()), QStringList{"package.zip"});
    }

    // A replaced archive keeps its permissions; a link to it stays a link.
    void replacesThroughALink()
    {
        QTemporaryDir folder;
        const QString real = folder.filePath(QStringLiteral("real.zip"));
        writeBytes(real, "old");
        // real.zip is made mode 0600, narrower than the umask default checked in
        // writesWhatIsReadBack.
        QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
        const QString link = folder.filePath(QStringLiteral("link.zip"));
        QVERIFY(QFile::link(real, link));
        QString error;
        QVERIFY2(writeZipAtomically(link, {ZipEntry::fromBytes(QStringLiteral("a.txt"), "a")},
                                    &error),
                 qPrintable(error));
        // link.zip is still a link after the write, so the new archive replaced real.zip rather
        // than a file placed where the link was.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readZip(link).files.value(QStringLiteral("a.txt")), QByteArray("a"));
        // The group and other read bits stay clear: the new archive kept real.zip's mode instead
        // of taking the umask default.
        QCOMPARE(QFileInfo(real).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        QCOMPARE(folderEntries(folder.path()), (QStringList{"link.zip", "real.zip"}));
    }
};

// A non-negative result from runAsOrdinaryUser becomes the exit code of the process; a negative
// one lets the tests run here.
QUILLARY_TEST_ENTRY(argc, argv)
{
    if (const int code = runAsOrdinaryUser(); code >= 0)
        return code;
    isolateTestProcess();
    QCoreApplication app(argc, argv);
    TestZipWriter tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_zipwriter.moc"
