// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Deleting a record so that it can come back, and bringing it back: the
// data file and its deleted-records file (deletedrecords.h) changed
// together, so that after any interruption the record is in exactly one of
// them.

#include "records/datafile.h"
#include "records/deletedrecords.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace quillary {

enum class DeletedStatus {
    Ok,
    // The deleted-records file has damaged parts (DeletedFile::problems);
    // nothing was written. Writing it anew would drop them: the caller asks
    // the user and calls again with acceptDamaged, which first keeps a
    // copy of the damaged file as damagedCopyPath().
    Damaged,
    // The deleted-records file cannot be read at all (error says why);
    // nothing was written.
    Unreadable,
    // The entry to restore is not among the deleted records (any more).
    NotKept,
    // The restore would make the data file hold more than 32,767 records.
    TooMany,
    // A file could not be written or read (error says why). The data file
    // holds what it held, unless it could not be opened again afterwards
    // (the DataFile is then closed, as with deleteRecord).
    Failed,
};

// "Taxrecs.dat.deleted.damaged": where a damaged deleted-records file is
// copied before it is written anew.
QString damagedCopyPath(const QString& dataPath);

// The deleted records of the data file open as file, settled against it
// (an interrupted change counts as done or as never begun). Ok, Damaged
// (out holds what could be read) or Unreadable.
DeletedStatus readDeletedOf(const DataFile& file, DeletedFile& out, QString* error = nullptr);

// When an interrupted change left entries marked in the deleted-records
// file, writes it settled; otherwise writes nothing. Run when a window
// opens the data file, before any record of it is written.
bool settleDeletedOf(const DataFile& file, QString* error = nullptr);

// Removes record n (1-based) as deleteRecord does, and keeps it among the
// deleted records, deleted at `when`; *kept is its entry there.
DeletedStatus deleteRecordKept(DataFile& file, int n, const QDateTime& when,
                               DeletedEntry* kept = nullptr, QString* error = nullptr,
                               bool acceptDamaged = false);

enum class RestorePlace {
    // Each entry goes back at the number it had (or after the last record,
    // when the file is shorter by now), in the order given, each into the
    // file as the entries before it left it. So the entries of one change
    // come back where they were when given in ascending order of number
    // (as deleteRecordsKept hands them out), and those of single deletes
    // when given last deleted first.
    OwnNumber,
    // The entries go after the last record, in the order given.
    End,
};

// Takes the entries out of the deleted records and puts them back into the
// data file, in one change. *firstNumber is the number the first entry
// given went back at.
DeletedStatus restoreDeleted(DataFile& file, const std::vector<DeletedEntry>& entries,
                             RestorePlace place, int* firstNumber = nullptr,
                             QString* error = nullptr, bool acceptDamaged = false);

} // namespace quillary
