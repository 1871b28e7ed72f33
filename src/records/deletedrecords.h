// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The deleted records kept beside a data file.
//
// Every record the record window deletes is kept for at least 30 days in a
// file next to the data file, named after it with ".deleted" added
// ("Taxrecs.dat.deleted"), so that it can be put back. The file is in the
// record format: a sequence of 130-byte records, two for each deleted
// record. The first of the two is a header, all printable ASCII, blank
// padded:
//
//   offset  width  field
//        0      8  "QDELREC2": marks a header, and this layout with its
//                  hashes made by XXH3-128 (version 2); "QDELREC1" the same
//                  layout with its hashes made by SHA-256 (version 1)
//        8      1  state: "K" kept; "D" a delete under way; "R" a restore
//                  under way (see below)
//        9     17  when the record was deleted, local time,
//                  "yyyyMMddHHmmsszzz"
//       26      5  the number the record had in the data file, "00001"
//                  to "32767"
//       31     10  length in bytes of the data file before the change
//                  under way, "0000000000" when none is
//       41     16  first 16 hex digits of the hash of that file
//       57     10  length of the data file after the change under way
//       67     16  first 16 hex digits of the hash of that file
//       83      8  check: first 8 hex digits of the hash of bytes 0 to
//                  82 of this header and of the 130 bytes that follow
//       91     39  blanks
//
// and the second is the deleted record, byte for byte as it stood.
//
// A delete and a restore each change two files, and no single rename can
// do that. So that a record is after any interruption (a kill, a power cut)
// either in the data file or among the deleted records, never lost and
// never in both, each change runs in three atomic writes:
//   1. the deleted-records file, with the entries marked "D" (delete) or
//      "R" (restore) and the data file's length and hash before and after
//      the change;
//   2. the data file, with the record taken out or put back;
//   3. the deleted-records file again, the entries now kept ("K") or gone.
// Whoever reads the file settles an entry still marked against the data
// file as it is: a delete whose "after" file is there is done (the entry is
// kept), one whose "before" file is there never happened (the entry goes);
// a restore the other way round. A data file that is neither (changed by
// another program since) keeps the entry: a record shown twice can be
// deleted again, a lost one cannot be brought back.
//
// Entries are written in version 2: XXH3 hashes a data file of 32,767
// records in well under a millisecond, where SHA-256 took tens, twice for
// every change. The hashes only tell one content of the data file from
// another after an interruption; no one forges them. An entry of version 1,
// as earlier versions of the program wrote it, is read as it was written,
// and an interrupted change it marks is settled by SHA-256 as before: such
// an entry keeps its version as long as its change is unsettled, and is
// written in version 2 once kept.
//
// The reader takes the file for hostile input: it reads at most
// kMaxDeletedEntries entries, skips an entry whose check fails or whose
// fields cannot be read, and reports each damaged part in words; a
// truncated end is one such part.

#include "records/taxrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace quillary {

// How long a deleted record is kept at least.
inline constexpr int kDeletedKeepDays = 30;
// Entries a deleted-records file holds at most (a file of 32,767 records
// deleted one by one): the reader refuses a larger file, and a write drops
// the oldest entries beyond it.
inline constexpr int kMaxDeletedEntries = kMaxRecords;
inline constexpr int kDeletedEntryLength = 2 * kRecordLength;

enum class DeletedState { Kept, DeletePending, RestorePending };

// How the hashes of an entry were made: by its header's version.
enum class MarkHash { Sha256, Xxh3 };

// The lengths and hashes of the data file before and after a change under
// way.
struct ChangeMark {
    MarkHash hash = MarkHash::Xxh3;
    qint64 beforeLength = 0;
    QByteArray beforeHash; // 16 hex digits
    qint64 afterLength = 0;
    QByteArray afterHash;
};

struct DeletedEntry {
    TaxRecord record;
    QDateTime deletedAt;
    int position = 0; // 1-based number in the data file
    DeletedState state = DeletedState::Kept;
    ChangeMark mark; // while a change is under way

    // The same deleted record: deleted at the same moment from the same
    // place, with the same bytes.
    bool sameAs(const DeletedEntry& other) const
    {
        // The moment last: comparing two of them costs more than the rest.
        return position == other.position && record == other.record
            && deletedAt == other.deletedAt;
    }
};

struct DeletedFile {
    std::vector<DeletedEntry> entries;
    // Each damaged part, in words; empty for a sound file.
    QStringList problems;
    bool damaged() const { return !problems.isEmpty(); }
};

QString deletedRecordsPath(const QString& dataPath);

// The first 16 hex digits of the hash of a data file's content.
QByteArray contentHash(const QByteArray& contents, MarkHash hash = MarkHash::Xxh3);
// The marks of a change written now (XXH3).
ChangeMark changeMark(const QByteArray& before, const QByteArray& after);

QByteArray encodeDeleted(const std::vector<DeletedEntry>& entries);
// Never fails: what cannot be read is left out and named in problems.
DeletedFile decodeDeleted(const QByteArray& bytes);

// Settles the entries of an interrupted change against the data file's
// content as it is now (see above). Answers whether any entry changed.
bool settlePending(std::vector<DeletedEntry>& entries, const QByteArray& dataContents);

// Drops the kept entries deleted more than kDeletedKeepDays days before
// today, then the oldest ones beyond kMaxDeletedEntries. Answers how many
// went.
int pruneDeleted(std::vector<DeletedEntry>& entries, const QDate& today);

// Reads the deleted-records file at path. A missing file is an empty one.
// False (with the reason) when it cannot be read at all: not an ordinary
// file, unreadable, or larger than any such file can be.
bool readDeletedFile(const QString& path, DeletedFile& out, QString* error = nullptr);

} // namespace quillary
