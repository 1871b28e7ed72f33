// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The mileage log of a data file, kept beside it under its name with
// ".mileage" added ("Taxrecs.dat.mileage"). JSON, indented, one trip a
// line so that a person can read it and a change shows as a line:
//
//   {
//       "format": "quillary-mileage",
//       "version": 1,
//       "vehicles": [
//           {"name": "Van", "inService": "2023-03-01", "years": [
//               {"year": 2025, "odometerStart": "40120", "odometerEnd": "52311.4",
//                "method": "standard"}]}
//       ],
//       "trips": [
//           {"date": "2025-01-06", "vehicle": "Van", "kind": "business", "from": "Office",
//            "to": "Client", "purpose": "Install at Acme", "odometerStart": "40120",
//            "odometerEnd": "40132.5", "miles": "", "notes": ""}
//       ]
//   }
//
// Miles and odometer readings are texts with at most one decimal, so that
// no reading loses a tenth to a floating-point number; "" is none. kind is
// "business", "medical", "charity", "moving" or "commuting"; method is
// "standard" or "actual".
//
// The reader takes the file for hostile input: a file larger than
// kMaxMileageFileSize is refused before it is read, anything but an ordinary
// file is refused, at most kMaxTrips trips and kMaxVehicles vehicles are
// read, and a trip or vehicle with a field it cannot take is left out and
// named. A file of another format or version is refused as a whole, and
// the window then writes nothing over it.

#include "mileage/mileagelog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillary {

class FileServices;

inline constexpr qint64 kMaxMileageFileSize = 64 * 1024 * 1024;
inline constexpr int kMileageVersion = 1;

QString mileagePath(const QString& dataPath);

enum class MileageStatus {
    Ok,          // read; problems names what was left out, if anything
    Missing,     // no log yet: an empty one
    Damaged,     // not a log that can be read (problems says why)
    Unsupported, // a log of another version
    Unreadable,  // not an ordinary file, or it cannot be read
};

struct MileageFile {
    MileageStatus status = MileageStatus::Missing;
    MileageLog log;
    QStringList problems;
    // Whether the window may write over the file: not over one it could
    // not read, which would lose what that file holds.
    bool writable() const { return status == MileageStatus::Ok || status == MileageStatus::Missing; }
};

QByteArray encodeMileage(const MileageLog& log);
MileageFile decodeMileage(const QByteArray& bytes);
MileageFile readMileageFile(const QString& path);
// Atomically (FileServices::writeFileAtomically): the old log or the new.
bool writeMileageFile(const FileServices& files, const QString& path, const MileageLog& log,
                      QString* error = nullptr);
// For Save File As: the log goes along byte for byte (a damaged one too: it
// is the user's to mend); without a log, one at the new name is left alone.
bool copyMileageAlong(const FileServices& files, const QString& fromData, const QString& toData,
                      QString* error = nullptr);

} // namespace quillary
