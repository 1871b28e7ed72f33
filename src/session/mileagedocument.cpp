// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/mileagedocument.h"

namespace quillary {

MileageDocument::MileageDocument(const QString& dataPath, QObject* parent)
    : QObject(parent)
    , path_(mileagePath(dataPath))
{
}

const MileageFile& MileageDocument::current()
{
    const FileStamp now = fileStamp(path_);
    if (!read_ || now != stamp_) {
        const bool wasRead = read_;
        file_ = readMileageFile(path_);
        stamp_ = now;
        read_ = true;
        ++reads_;
        if (wasRead)
            emit changed();
    }
    return file_;
}

bool MileageDocument::write(const FileServices& files, const MileageLog& log, QString* error)
{
    // A change made on the log as it was must not go over what another
    // program wrote since: the views are told, and show the log anew.
    if (read_ && fileStamp(path_) != stamp_) {
        current();
        if (error)
            *error = QStringLiteral("the mileage log '%1' was changed by another program; it is "
                                    "shown as it is now, without this change")
                         .arg(path_);
        return false;
    }
    const MileageFile& before = current();
    if (!before.writable()) {
        if (error)
            *error = QStringLiteral("the mileage log '%1' cannot be read, and writing over it would "
                                    "lose what it holds: %2")
                         .arg(path_, before.problems.value(0));
        return false;
    }
    if (!writeMileageFile(files, path_, log, error))
        return false;
    file_.status = MileageStatus::Ok;
    file_.log = log;
    file_.problems.clear();
    stamp_ = fileStamp(path_);
    emit changed();
    return true;
}

} // namespace quillary
