// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mileage/mileagefile.h"
#include "platform/fileservices.h"

#include <QObject>
#include <QString>

namespace quillary {

// The mileage log of an open data file as its windows share it: read once,
// written whole and atomically by whichever window changes it, and read
// anew only when another program changed the file. The mileage window and
// the summary hear of each change from here.
class MileageDocument final : public QObject {
    Q_OBJECT
public:
    explicit MileageDocument(const QString& dataPath, QObject* parent = nullptr);

    const QString& path() const { return path_; }
    // The log as it is on the disk: read on first use and whenever the
    // file's stamp says another program changed it (a stat otherwise).
    const MileageFile& current();
    // Writes log over the file; on success it is the current log and every
    // view is told. Refused (error says why) over a log that could not be
    // read, which the write would lose.
    bool write(const FileServices& files, const MileageLog& log, QString* error = nullptr);
    // How often the file was read: for tests that a view does not read it
    // again to follow a change.
    int reads() const { return reads_; }

signals:
    void changed();

private:
    QString path_;
    bool read_ = false;
    FileStamp stamp_;
    MileageFile file_;
    int reads_ = 0;
};

} // namespace quillary
