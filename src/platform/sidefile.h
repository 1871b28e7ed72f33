// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace quillary {

enum class SideFileRead {
    Missing,    // nothing there, a link to nothing, or gone before it was read
    Read,       // bytes hold the whole file
    TooLarge,   // larger than the limit, and not read (size says how large)
    Unreadable, // not an ordinary file, or it cannot be read (why says why)
};

// A small file kept beside a data file (its import rules, the ids of the
// transactions imported into it), read whole as hostile input: only an
// ordinary file, never waiting on a named pipe put in its place, and a
// file larger than maxSize refused before it fills memory.
SideFileRead readSideFile(const QString& path, qint64 maxSize, QByteArray& bytes, QString* why,
                          qint64* size = nullptr);

} // namespace quillary
