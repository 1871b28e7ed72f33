// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/fileservices.h"

#include "platform/errors.h"
#include "platform/localeservices.h"
#include "platform/posixio.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

using namespace posixio;

QString pathStateError(PathState state)
{
    return state == PathState::Removed
        ? QStringLiteral("The file was removed by another program after it was opened")
        : QStringLiteral("The file was replaced by another program after it was opened");
}

struct FileServices::Handle {
    QString path;         // as given by the caller
    QString absolutePath; // fixed at open, so a later change of folder does not matter
    int recordLength = 0;
    std::unique_ptr<QFile> file;
    int fd() const { return file->handle(); }
};

namespace {

// Byte offset of record n, or -1 when it lies beyond what a file can hold.
qint64 recordOffset(qint64 n, int recordLength)
{
    if (n < 1 || n - 1 > (std::numeric_limits<qint64>::max() - recordLength) / recordLength)
        return -1;
    return (n - 1) * recordLength;
}

} // namespace

FileServices::FileServices() = default;

bool FileServices::injectedFault(const QString& path, QString* error) const
{
    if (faultInjector_ && faultInjector_(path)) {
        setError(error, QStringLiteral("No space left on device"));
        return true;
    }
    return false;
}

FileServices::~FileServices()
{
    closeAll();
}

int FileServices::freeFile() const
{
    int n = 1;
    while (handles_.count(n))
        ++n;
    return n;
}

FileServices::Handle* FileServices::handle(int fileNo) const
{
    const auto it = handles_.find(fileNo);
    return it == handles_.end() ? nullptr : it->second.get();
}

bool FileServices::open(const QString& path, int fileNo, int recordLength, QString* error)
{
    if (fileNo < 1 || recordLength < 1) {
        setError(error, QStringLiteral("Bad file number or record length"));
        return false;
    }
    if (handles_.count(fileNo)) {
        setError(error, QStringLiteral("File number %1 is already in use").arg(fileNo));
        return false;
    }
    if (path.isEmpty()) {
        setError(error, QStringLiteral("No file name given"));
        return false;
    }
    auto h = std::make_unique<Handle>();
    h->path = path;
    h->absolutePath = QFileInfo(path).absoluteFilePath();
    h->recordLength = recordLength;
    if (!reopen(*h, error))
        return false;
    handles_[fileNo] = std::move(h);
    return true;
}

bool FileServices::reopen(Handle& h, QString* error)
{
    const int fd = openOrdinaryFile(h.absolutePath, O_RDWR | O_CREAT, error);
    if (fd < 0)
        return false;
    auto file = std::make_unique<QFile>(h.absolutePath);
    if (!file->open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setError(error, file->errorString());
        return false;
    }
    h.file = std::move(file);
    return true;
}

bool FileServices::isOpen(int fileNo) const
{
    return handle(fileNo) != nullptr;
}

QString FileServices::path(int fileNo) const
{
    const Handle* h = handle(fileNo);
    return h ? h->path : QString();
}

int FileServices::recordLength(int fileNo) const
{
    const Handle* h = handle(fileNo);
    return h ? h->recordLength : 0;
}

qint64 FileServices::length(int fileNo) const
{
    const Handle* h = handle(fileNo);
    if (!h)
        return -1;
    struct stat st {};
    if (::fstat(h->fd(), &st) != 0)
        return -1;
    return st.st_size;
}

PathState FileServices::pathState(int fileNo) const
{
    const Handle* h = handle(fileNo);
    if (!h)
        return PathState::Removed;
    const FileId open = fileId(h->fd());
    int error = 0;
    const FileId named = pathId(h->absolutePath, &error);
    if (!named.valid) {
        // Only a path that leads nowhere tells; a folder that cannot be read
        // says nothing about the file, which is still written through the
        // handle as before.
        return error == ENOENT || error == ENOTDIR ? PathState::Removed : PathState::Same;
    }
    if (!open.valid || open == named)
        return PathState::Same;
    return PathState::Replaced;
}

bool FileServices::readRecord(int fileNo, qint64 n, QByteArray& buffer) const
{
    const Handle* h = handle(fileNo);
    buffer.fill(' ', h ? h->recordLength : buffer.size());
    if (!h)
        return false;
    const qint64 offset = recordOffset(n, h->recordLength);
    if (offset < 0)
        return false;
    ++handleReads_;
    const qint64 got = readAt(h->fd(), buffer.data(), h->recordLength, offset);
    if (got < h->recordLength) {
        // Past the end, or a trailing fragment: what was there, then blanks.
        std::fill(buffer.begin() + std::max<qint64>(got, 0), buffer.end(), ' ');
        return false;
    }
    return true;
}

bool FileServices::writeRecord(int fileNo, qint64 n, const QByteArray& buffer, QString* error)
{
    const Handle* h = handle(fileNo);
    if (!h || buffer.size() != h->recordLength) {
        setError(error, QStringLiteral("Invalid record write"));
        return false;
    }
    return writeRecords(fileNo, n, buffer, error);
}

bool FileServices::writeRecords(int fileNo, qint64 n, const QByteArray& buffer, QString* error)
{
    Handle* h = handle(fileNo);
    if (!h || buffer.isEmpty() || buffer.size() % h->recordLength != 0) {
        setError(error, QStringLiteral("Invalid record write"));
        return false;
    }
    const qint64 offset = recordOffset(n, h->recordLength);
    if (offset < 0) {
        setError(error, QStringLiteral("Invalid record number %1").arg(n));
        return false;
    }
    if (injectedFault(h->path, error))
        return false;
    keepBackup(*h);
    struct stat st {};
    if (::fstat(h->fd(), &st) != 0) {
        setError(error, systemError(errno));
        return false;
    }
    // What the write will cover of the file as it is, to put it back should
    // the write stop half-way: a torn record, or a fragment at the end that
    // every later append would sit behind, is worse than no write at all.
    const qint64 oldLength = st.st_size;
    QByteArray overwritten;
    if (offset < oldLength) {
        overwritten.resize(qsizetype(std::min<qint64>(buffer.size(), oldLength - offset)));
        if (readAt(h->fd(), overwritten.data(), overwritten.size(), offset) != overwritten.size()) {
            setError(error, systemError(errno ? errno : EIO));
            return false;
        }
    }
    if (!writeAt(h->fd(), buffer.constData(), buffer.size(), offset)) {
        const int code = errno;
        if (!overwritten.isEmpty())
            writeAt(h->fd(), overwritten.constData(), overwritten.size(), offset);
        if (offset + buffer.size() > oldLength)
            while (::ftruncate(h->fd(), off_t(oldLength)) != 0 && errno == EINTR) {
            }
        setError(error, systemError(code));
        return false;
    }
    written(fileNo, offset, buffer, false);
    return true;
}

void FileServices::written(int fileNo, qint64 offset, const QByteArray& bytes, bool whole) const
{
    const Handle* h = handle(fileNo);
    if (!h)
        return;
    if (contentObserver_)
        contentObserver_(WriteNote{h->absolutePath, fileNo, offset, bytes, whole});
    if (writeObserver_)
        writeObserver_(h->absolutePath, fileNo);
}

bool FileServices::flush(int fileNo, QString* error)
{
    const Handle* h = handle(fileNo);
    if (!h) {
        setError(error, QStringLiteral("File number %1 is not open").arg(fileNo));
        return false;
    }
    while (::fdatasync(h->fd()) != 0) {
        if (errno == EINTR)
            continue;
        // Files that cannot be synced (a pipe, some devices) keep what was
        // written in the system; only a failed store is a failure.
        if (errno == EINVAL || errno == EROFS)
            return true;
        setError(error, systemError(errno));
        return false;
    }
    return true;
}

bool FileServices::readAll(int fileNo, QByteArray& contents) const
{
    const Handle* h = handle(fileNo);
    ++handleReads_;
    return h && readWhole(h->fd(), contents);
}

qint64 FileServices::readBytes(int fileNo, qint64 offset, char* data, qint64 size) const
{
    const Handle* h = handle(fileNo);
    if (!h || offset < 0 || size < 0)
        return -1;
    ++handleReads_;
    return readAt(h->fd(), data, size, offset);
}

void FileServices::close(int fileNo)
{
    handles_.erase(fileNo);
}

void FileServices::closeAll()
{
    handles_.clear();
}

bool FileServices::replaceContents(int fileNo, const QByteArray& contents, QString* error)
{
    Handle* h = handle(fileNo);
    if (!h) {
        setError(error, QStringLiteral("File number %1 is not open").arg(fileNo));
        return false;
    }
    if (injectedFault(h->path, error))
        return false;
    if (const PathState state = pathState(fileNo); state != PathState::Same) {
        setError(error, pathStateError(state));
        return false;
    }
    keepBackup(*h);
    const FileId replaced = fileId(h->fd());
    const QString target = replacementTarget(h->absolutePath);
    // Not the public writeFileAtomically: this write is told as one through
    // the handle, with the handle's number, below.
    if (!writeAtomically(target, contents, error, -1))
        return false;
    // The rename gave the path a new file; every handle on the old one,
    // whatever path it was opened by, would go on reading the old records.
    bool ok = true;
    for (auto& [no, other] : handles_) {
        if (other.get() != h && !(replaced.valid && fileId(other->fd()) == replaced))
            continue;
        other->absolutePath = target;
        QString reopenError;
        if (!reopen(*other, &reopenError)) {
            ok = false;
            setError(error, reopenError);
        }
    }
    written(fileNo, 0, contents, true);
    return ok;
}

void FileServices::keepBackup(const Handle& h)
{
    const QString real = replacementTarget(h.absolutePath);
    if (backupsDone_.count(real))
        return;
    struct stat st {};
    if (::fstat(h.fd(), &st) != 0)
        return;
    const QDate changed = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).date();
    if (!(changed < Clock::today()) || st.st_size == 0) {
        // Changed today already, by this run or before it: the copy of the
        // day, if there is one, was made then.
        backupsDone_.insert(real);
        return;
    }
    const QString backup = backupPath(h.absolutePath);
    QByteArray contents;
    QString error;
    if (!readWhole(h.fd(), contents))
        error = systemError(errno);
    // The copy is as private as the file: its permissions, not the
    // defaults of a new file.
    else if (writeAtomically(backup, contents, &error, h.fd())) {
        backupsDone_.insert(real);
        return;
    }
    if (backupsReported_.insert(real).second && backupFailureHandler_)
        backupFailureHandler_(h.path, backup, error);
}

} // namespace quillary
