// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Changes to many records at once, and single record changes that can be
// taken back: each knows the bytes a record held before and after it, so
// that it is written only over the record it was made for. A record that no
// longer holds what the change expects (another window or program changed
// it) stops the change before anything is written.

#include "records/datafile.h"
#include "records/deletedchanges.h"
#include "records/taxrecord.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace quillary {

// One record's change: its number (from 1) and its bytes before and after.
struct RecordChange {
    int number = 0;
    TaxRecord before;
    TaxRecord after;
    friend bool operator==(const RecordChange&, const RecordChange&) = default;
};

// The changes that give the records `numbers` (from 1, any order, repeats
// ignored) of records (the file's records in file order) the kind and the
// type: only the kind code and the type field change. Records that have
// both already, and numbers outside the records, are left out. In
// ascending order of number.
std::vector<RecordChange> kindAndTypeChanges(const std::vector<TaxRecord>& records,
                                             const std::vector<int>& numbers, Kind kind,
                                             const QString& type);

enum class ChangeStatus {
    Ok,
    // A record does not hold what the change expects, or is no longer in
    // the file (error says which): nothing was written.
    Changed,
    // The file could not be read or written (error says why); it holds
    // what it held (or, as with deleteRecord, could not be opened again:
    // the DataFile is then closed).
    Failed,
};

// Applies the changes (undo: takes them back, writing `before` over
// `after`, last change first) in one atomic rewrite of the whole file (as
// maintenance.h's changes do): all of them or none. Each change is checked
// against the file as the changes before it leave it, so that two changes
// of one record follow each other. A trailing fragment stays behind the
// records. An empty list, or changes that change no byte, write nothing.
ChangeStatus applyChanges(DataFile& file, const std::vector<RecordChange>& changes, bool undo,
                          QString* error = nullptr);

// One record's change written in place, as the record window writes a
// record (DataFile::write: on the disk when it answers, refused when the
// file is no longer at its path), after checking that the record holds
// what the change expects. A change that writes the bytes the record holds
// writes nothing.
ChangeStatus writeChange(DataFile& file, const RecordChange& change, bool undo,
                         QString* error = nullptr);

// Deletes the records `numbers` (from 1, any order, repeats ignored) in one
// change and keeps them among the deleted records (deletedchanges.h), as
// deleteRecordKept does for one: after any interruption each of them is
// either in the data file or among the deleted records. *kept receives
// their entries in ascending order of number; restoreDeleted(file, kept,
// RestorePlace::OwnNumber) puts them back where they were. A number
// outside the file fails before anything is written; no number writes
// nothing. (In deletedchanges.cpp, beside the three writes it shares with
// deleteRecordKept, which is this change of one record.)
DeletedStatus deleteRecordsKept(DataFile& file, const std::vector<int>& numbers,
                                const QDateTime& when, std::vector<DeletedEntry>* kept = nullptr,
                                QString* error = nullptr, bool acceptDamaged = false);

} // namespace quillary
