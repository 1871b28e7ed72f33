// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The system calls under the file services, each with the care it needs
// (interrupted calls taken up again, short reads and writes finished, the
// errors of close() heard): for the services' own files only.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <sys/types.h>

namespace quillary::posixio {

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool valid = false;
    friend bool operator==(const FileId&, const FileId&) = default;
};

// Which file a descriptor is open on, however its path was spelled.
FileId fileId(int fd);
// Which file a path names now; following links, as opening it would.
FileId pathId(const QString& path, int* error);

// pread/pwrite: one system call per record, no shared file position, and
// nothing kept in the process between calls. readAt gives the bytes read
// (fewer at the end of the file), -1 when none could be; writeAt writes all
// or fails with errno set.
qint64 readAt(int fd, char* data, qint64 size, qint64 offset);
bool writeAt(int fd, const char* data, qint64 size, qint64 offset);

// The system's words for an errno value.
QString systemError(int code);

// Closes fd and reports what close() reports: some file systems only tell
// at the close that a write could not be stored.
bool closeChecked(int fd);

// The whole of the file open as fd, from its start; errno tells why not.
bool readWhole(int fd, QByteArray& contents);

// What a name stands for when it is not an ordinary file, in words.
QString notAFile(const QString& path, mode_t mode);

// Opens path (flags: O_RDONLY or O_RDWR, O_CREAT) if it is an ordinary file,
// without waiting: should a named pipe take the file's place between the
// look and the open, the open does not wait for a writer. -1 on failure.
int openOrdinaryFile(const QString& path, int flags, QString* error);

// The path a replacement is written to: a symbolic link is followed, so the
// link stays and the file it names gets the new content.
QString replacementTarget(const QString& path);

} // namespace quillary::posixio
