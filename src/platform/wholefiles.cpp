// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whole files: written atomically (a new file beside the old, flushed, then
// renamed over it), read, copied, looked at, left over from a stop, moved
// to the trash.

#include "platform/fileservices.h"

#include "platform/errors.h"
#include "platform/posixio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

using namespace posixio;

FileStamp fileStamp(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true,
            quint64(st.st_dev),
            quint64(st.st_ino),
            qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

bool FileServices::writeFileAtomically(const QString& path, const QByteArray& contents,
                                       QString* error) const
{
    if (!writeAtomically(path, contents, error, -1))
        return false;
    if (contentObserver_)
        contentObserver_(WriteNote{QFileInfo(path).absoluteFilePath(), 0, 0, contents, true});
    return true;
}

bool FileServices::writePrivateFileAtomically(const QString& path, const QByteArray& contents,
                                              QString* error) const
{
    if (!writeAtomically(path, contents, error, kOwnerOnly))
        return false;
    if (contentObserver_)
        contentObserver_(WriteNote{QFileInfo(path).absoluteFilePath(), 0, 0, contents, true});
    return true;
}

bool FileServices::writeAtomically(const QString& path, const QByteArray& contents,
                                   QString* error, int permissionsFrom) const
{
    if (injectedFault(path, error))
        return false;
    const QFileInfo info(replacementTarget(path));
    if (const QString why = whyNotAFile(info.filePath()); !why.isEmpty()) {
        setError(error, why);
        return false;
    }
    const QString folder = info.absolutePath();
    // A hidden name that no file dialog offers and no one takes for data,
    // should the program be stopped before it is renamed or removed.
    QByteArray tempName =
        QFile::encodeName(folder + QStringLiteral("/.") + info.fileName() + QLatin1Char('.'))
        + "XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        // The folder, not the file, is what stands in the way: say so.
        setError(error, code == EACCES || code == EPERM || code == EROFS
                            ? QStringLiteral("No new file can be made in the folder %1: %2")
                                  .arg(QDir::toNativeSeparators(folder), systemError(code))
                            : systemError(code));
        return false;
    }
    auto fail = [&](int code) {
        ::unlink(tempName.constData());
        setError(error, systemError(code));
        return false;
    };

    struct stat old {};
    const QByteArray target = QFile::encodeName(info.filePath());
    if (permissionsFrom == kOwnerOnly) {
        // mkstemp made it for its owner only; as root, the owner stays the
        // old file's.
        ::fchmod(fd, 0600);
        if (::geteuid() == 0 && ::stat(target.constData(), &old) == 0
            && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Root's file then; still for its owner only.
        }
    } else if ((permissionsFrom >= 0 && ::fstat(permissionsFrom, &old) == 0)
        || (permissionsFrom < 0 && ::stat(target.constData(), &old) == 0)) {
        // The new file stands in for the old one: same permissions, and
        // the same owner where the program may give it (run as root).
        ::fchmod(fd, old.st_mode & 07777);
        if (::geteuid() == 0 && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // The copy stays root's; its content is what matters.
        }
    } else {
        // mkstemp makes the file for its owner only; a data file is made as
        // any other file of the user's.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    if (!writeAt(fd, contents.constData(), contents.size(), 0)) {
        const int code = errno;
        ::close(fd);
        return fail(code);
    }
    while (::fsync(fd) != 0) {
        if (errno == EINTR)
            continue;
        const int code = errno;
        ::close(fd);
        return fail(code);
    }
    struct stat written {};
    if (::fstat(fd, &written) != 0 || written.st_size != contents.size()) {
        ::close(fd);
        return fail(EIO);
    }
    if (!closeChecked(fd))
        return fail(errno);
    if (::rename(tempName.constData(), target.constData()) != 0)
        return fail(errno);

    // The rename lives in the folder: flush it too, or a power cut could
    // bring the old content back after the program reported success.
    const int dirFd = ::open(QFile::encodeName(folder).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool FileServices::copyFile(const QString& from, const QString& to, QString* error) const
{
    QByteArray contents;
    return readFile(from, contents, error) && writeFileAtomically(to, contents, error);
}

QString FileServices::whyNotAFile(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return S_ISREG(st.st_mode) ? QString() : notAFile(path, st.st_mode);
    if (errno == ELOOP)
        return QStringLiteral("'%1' is a symbolic link that leads round in a circle (%2), not "
                              "a data file")
            .arg(path, systemError(ELOOP));
    return QString();
}

bool FileServices::readFile(const QString& path, QByteArray& contents, QString* error)
{
    const int fd = openOrdinaryFile(path, O_RDONLY, error);
    if (fd < 0)
        return false;
    const bool read = readWhole(fd, contents);
    const int code = errno;
    ::close(fd);
    if (!read)
        setError(error, systemError(code));
    return read;
}

int FileServices::removeLeftovers(const QString& path)
{
    // The names writeFileAtomically gives its temporary files, for the file
    // itself, for its backup and for the copy an import keeps
    // (".before-import-20260314-153012.bak"), and for the deleted records
    // kept beside it (".deleted", ".deleted.damaged"), and for its import
    // rules (".rules"), the transactions of OFX statements imported into it
    // (".ofxids") and its mileage log (".mileage", and the copy of a log
    // kept before trips it could not read were written out,
    // ".mileage.damaged"), and what is kept about its payees (".payees", and
    // ".payees.damaged" likewise), and which of its payments are split
    // (".splits"):
    // "." + name + "." + six letters or digits; beside the
    // file, and beside the name it was opened by where that is a link (the
    // backup's place).
    static const QString kPattern = QStringLiteral(
        "^\\.%1(\\.bak|\\.before-import-[0-9]{8}-[0-9]{6}(-[0-9]+)?\\.bak|\\.deleted(\\.damaged)?|\\.rules|\\.ofxids|\\.mileage(\\.damaged)?|\\.payees(\\.damaged)?|\\.splits)?"
        "\\.[A-Za-z0-9]{6}$");
    QStringList places{replacementTarget(path), QFileInfo(path).absoluteFilePath()};
    places.removeDuplicates();
    int removed = 0;
    for (const QString& place : places) {
        const QFileInfo info(place);
        const QRegularExpression temporary(
            kPattern.arg(QRegularExpression::escape(info.fileName())));
        const QDir folder = info.absoluteDir();
        for (const QString& entry :
             folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
            if (temporary.match(entry).hasMatch() && QFile::remove(folder.filePath(entry)))
                ++removed;
        }
    }
    return removed;
}

QString FileServices::backupPath(const QString& path)
{
    return path + QStringLiteral(".bak");
}

bool FileServices::copyOpenFile(int fileNo, const QString& to, QString* error) const
{
    QByteArray contents;
    if (!readAll(fileNo, contents)) {
        setError(error, QStringLiteral("The file could not be read"));
        return false;
    }
    return writeFileAtomically(to, contents, error);
}

bool FileServices::deleteFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.remove()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool FileServices::moveToTrash(const QString& path, QString* error) const
{
    if (injectedFault(path, error))
        return false;
    QFile file(path);
    if (!file.moveToTrash()) {
        // Qt says only "Unknown error" when there is no trash to move to.
        setError(error, file.error() == QFileDevice::NoError || file.errorString().isEmpty()
                            ? QStringLiteral("the desktop has no trash for this file")
                            : file.errorString());
        return false;
    }
    return true;
}

} // namespace quillary
