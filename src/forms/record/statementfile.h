// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace quillary {

// Far larger than the statement of a year; a file beyond it is no
// statement, and reading it would only fill memory.
inline constexpr qint64 kMaxImportBytes = 64 * 1024 * 1024;

// The whole of a statement to import or to try the import rules on, when it
// is an ordinary file: a folder, a device or a named pipe (which would wait
// for a writer) is not read. False with the reason, in words that follow
// "could not be read: ".
bool readStatement(const QString& path, QByteArray& bytes, QString* error);
// Why path is no statement to hand to a reader of its own (no file, no
// ordinary file, far too large), in the same words; empty when it may be.
QString whyNoStatement(const QString& path);

} // namespace quillary
