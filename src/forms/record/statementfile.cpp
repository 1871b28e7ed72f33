// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/record/statementfile.h"

#include "platform/fileservices.h"

#include <QFileInfo>

namespace quillary {

namespace {

QString tooLarge(qint64 size)
{
    return QStringLiteral("at %1 MB it is far larger than a statement").arg(size / (1024 * 1024));
}

} // namespace

QString whyNoStatement(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("there is no such file");
    if (!info.isFile())
        return QStringLiteral("it is not an ordinary file");
    if (info.size() > kMaxImportBytes)
        return tooLarge(info.size());
    return {};
}

bool readStatement(const QString& path, QByteArray& bytes, QString* error)
{
    if (const QString why = whyNoStatement(path); !why.isEmpty()) {
        *error = why;
        return false;
    }
    if (!FileServices::readFile(path, bytes, error))
        return false;
    if (bytes.size() > kMaxImportBytes) {
        *error = tooLarge(bytes.size());
        return false;
    }
    return true;
}

} // namespace quillary
