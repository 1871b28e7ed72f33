// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What each function promises is said in posixio.h.

#include "platform/posixio.h"

#include "platform/errors.h"
#include "platform/fileservices.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary::posixio {

FileId fileId(int fd)
{
    // When fstat fails, the result is a default FileId whose valid flag is false.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, true};
}

qint64 readAt(int fd, char* data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        // Each call asks only for the bytes still missing, at offset + done, so a short read goes
        // on where it stopped.
        const ssize_t got = ::pread(fd, data + done, size_t(size - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // After an error, the bytes already read are still reported; -1 only when none were.
        if (got < 0)
            return done > 0 ? done : -1;
        // Zero bytes means the end of the file, so fewer than size may come back.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

bool writeAt(int fd, const char* data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(fd, data + done, size_t(size - done), off_t(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would repeat the loop without progress; it fails instead, with EIO
        // so the caller finds an errno.
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        done += put;
    }
    return true;
}

QString systemError(int code)
{
    return qt_error_string(code);
}

FileId pathId(const QString& path, int* error)
{
    struct stat st {};
    // error is written on both paths without a null check, so the caller must pass a valid
    // pointer.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        *error = errno;
        return {};
    }
    *error = 0;
    return {st.st_dev, st.st_ino, true};
}

bool closeChecked(int fd)
{
    // An interrupted close counts as success; any other failure is reported.
    return ::close(fd) == 0 || errno == EINTR;
}

bool readWhole(int fd, QByteArray& contents)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    // The buffer is sized from the file's size at the fstat, then cut to what was read, so a file
    // shrunk meanwhile gives shorter contents; on failure contents is left as it was.
    QByteArray data(qsizetype(st.st_size), Qt::Uninitialized);
    const qint64 got = readAt(fd, data.data(), data.size(), 0);
    if (got < 0)
        return false;
    data.truncate(qsizetype(got));
    contents = std::move(data);
    return true;
}

QString notAFile(const QString& path, mode_t mode)
{
    const QString what = S_ISDIR(mode)    ? QStringLiteral("a folder")
                       : S_ISFIFO(mode)   ? QStringLiteral("a named pipe (FIFO)")
                       : S_ISCHR(mode) || S_ISBLK(mode) ? QStringLiteral("a device")
                       : S_ISSOCK(mode)   ? QStringLiteral("a socket")
                                          : QStringLiteral("no ordinary file");
    return QStringLiteral("'%1' is %2, not a data file").arg(path, what);
}

int openOrdinaryFile(const QString& path, int flags, QString* error)
{
    // The path is looked at first; the descriptor is checked again after the open, because the
    // name may change in between.
    if (const QString why = FileServices::whyNotAFile(path); !why.isEmpty()) {
        setError(error, why);
        return -1;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        setError(error, systemError(errno));
        return -1;
    }
    struct stat st {};
    const bool looked = ::fstat(fd, &st) == 0;
    if (!looked || !S_ISREG(st.st_mode)) {
        // errno is saved before close(), which may overwrite it.
        const int code = errno;
        ::close(fd);
        setError(error, looked ? notAFile(path, st.st_mode) : systemError(code));
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    // O_NONBLOCK is dropped only after the file is known to be ordinary, so later reads and writes
    // wait as usual; if F_GETFL fails it stays set.
    if (status >= 0)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

QString replacementTarget(const QString& path)
{
    // canonicalFilePath is empty for a file that does not exist yet; the absolute path is used
    // then.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

} // namespace quillary::posixio
