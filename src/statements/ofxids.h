// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The transactions of OFX and QFX statements imported into a data file, by
// their account and FITID (the bank's id of each transaction), kept beside
// the data file under its name with ".ofxids" added ("Taxrecs.dat.ofxids"),
// so that a statement imported again, or one that overlaps the last, shows
// what came in before. The ids say what a data file holds: Save File As
// takes them along.
//
// The file is JSON, indented, as the import rules are:
//
//   {
//       "format": "quillary-ofx-ids",
//       "imported": [
//           {
//               "account": "001  655000-2",
//               "date": "2024-03-14",
//               "fitid": "2017030101331836"
//           }
//       ],
//       "version": 1
//   }
//
// oldest first; "date" is the day of the import (optional). The reader
// takes the file for hostile input: it refuses a file larger than
// kMaxOfxIdsFileSize before reading it, and anything but an ordinary file;
// reads at most kMaxOfxIds entries; and leaves out an entry it cannot take
// (no FITID, a text too long, a value of the wrong type), counting them. A
// file of another format or version is refused whole.

#include "statements/csvimport.h"
#include "statements/ofxstatement.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QPair>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace quillary {

class FileServices;

inline constexpr int kOfxIdsVersion = 1;
// Three times the records a data file holds: ids of records deleted since
// are kept too, and the oldest go first when there are more.
inline constexpr int kMaxOfxIds = 100000;
// Far beyond kMaxOfxIds entries of the longest texts an OFX file has.
inline constexpr qint64 kMaxOfxIdsFileSize = 16 * 1024 * 1024;
// OFX allows FITIDs of 255 characters; the account key is shorter.
inline constexpr int kMaxOfxIdText = 255;

QString ofxIdsPath(const QString& dataPath);

class ImportedIds {
public:
    struct Entry {
        QString account;
        QString fitId;
        QDate imported; // null when unknown
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // When the transaction came in, if it did (a null date when unknown).
    std::optional<QDate> find(const QString& account, const QString& fitId) const;
    // Remembers a transaction; one already known keeps its first date. An
    // empty FITID or a text longer than kMaxOfxIdText is not remembered
    // (false). Past kMaxOfxIds the oldest entry is forgotten.
    bool add(const QString& account, const QString& fitId, QDate imported);
    // Oldest first.
    const std::deque<Entry>& entries() const { return entries_; }
    int size() const { return int(entries_.size()); }
    friend bool operator==(const ImportedIds& a, const ImportedIds& b)
    {
        return a.entries_ == b.entries_;
    }

private:
    std::deque<Entry> entries_;
    // Each entry's number since the first ever added; the first kept is
    // first_, so entries_[number - first_].
    QHash<QPair<QString, QString>, qint64> index_;
    qint64 first_ = 0;
};

enum class OfxIdsStatus {
    Ok,          // read; problems names what was left out, if anything
    Missing,     // there is no file: nothing imported yet
    Damaged,     // not a file of ids that can be read (problems says why)
    Unsupported, // a file of another version (problems says which)
    Unreadable,  // not an ordinary file, or it cannot be read (problems says why)
};

struct OfxIdsFile {
    OfxIdsStatus status = OfxIdsStatus::Missing;
    ImportedIds ids;
    QStringList problems;
};

QByteArray encodeOfxIds(const ImportedIds& ids);
// Never fails: the status is Ok, Damaged or Unsupported.
OfxIdsFile decodeOfxIds(const QByteArray& bytes);
OfxIdsFile readOfxIdsFile(const QString& path);
// Atomically (FileServices::writeFileAtomically): the old ids or the new,
// never a part.
bool writeOfxIdsFile(const FileServices& files, const QString& path, const ImportedIds& ids,
                     QString* error = nullptr);

// For Save File As: the ids of fromData go along to toData, replacing the
// file there byte for byte. When fromData has none, a file of ids at toData
// is removed: it spoke of the file that Save File As replaces, and would
// keep statements from coming in again. False (with the reason) when the
// copy or the removal fails.
bool copyOfxIdsAlong(const FileServices& files, const QString& fromData, const QString& toData,
                     QString* error = nullptr);

// Marks the rows (of ofxImportRows) whose transaction came in before as
// duplicates imported before, with the day it came in, and whether the
// file holds it no longer (ofxImportRows found no record like it); and a
// correction of a transaction that came in before likewise. Unreadable rows and rows left
// out stay as they are.
void markImported(std::vector<ImportRow>& rows, const OfxStatement& statement,
                  const ImportedIds& ids, const QLocale& locale = QLocale());

} // namespace quillary
