// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sidefile.h"

#include "platform/fileservices.h"

#include <QFileInfo>

namespace quillary {

SideFileRead readSideFile(const QString& path, qint64 maxSize, QByteArray& bytes, QString* why,
                          qint64* size)
{
    const QFileInfo info(path);
    if (!info.exists())
        return SideFileRead::Missing;
    if (const QString notAFile = FileServices::whyNotAFile(path); !notAFile.isEmpty()) {
        if (why)
            *why = notAFile;
        return SideFileRead::Unreadable;
    }
    if (info.size() > maxSize) {
        if (size)
            *size = info.size();
        return SideFileRead::TooLarge;
    }
    if (!FileServices::readFile(path, bytes, why))
        return QFileInfo::exists(path) ? SideFileRead::Unreadable : SideFileRead::Missing;
    return SideFileRead::Read;
}

} // namespace quillary
