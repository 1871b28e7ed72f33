// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Receipts follow the records the program changes. Records are tied to
// receipts by their content, so a change of a record's bytes must change
// its receipts' links in the same step. The index is written twice around
// the records' own write: before it, each receipt of a changed record is
// tied to both the old and the new content; after it, to the new one only.
// Whichever content a kill leaves in the data file, its receipts are found
// with it, and refind() drops the other half.

#include "receipts/receiptstore.h"
#include "records/bulkchanges.h"
#include "records/splitchanges.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace quillary {

class FileServices;

// The links of the changed records moved to their new content (undo: from
// after back to before, the last change first). Changes of one record
// follow each other. Links of other records stay as they are.
ReceiptIndex relinked(const ReceiptIndex& index, const std::vector<RecordChange>& changes,
                      bool undo = false);
// As relinked, but the old links stay beside the new.
ReceiptIndex linkedToBoth(const ReceiptIndex& index, const std::vector<RecordChange>& changes,
                          bool undo = false);

// The receipts index of the data file at dataPath as its records now
// stand: refind() with records (the file's, in any order) and the records
// its deleted-records file keeps. orphans: the receipts left without a
// record. Only reads.
ReadIndex readSettledIndex(const QString& dataPath, const std::vector<TaxRecord>& records,
                           QStringList* orphans = nullptr);
// The same settling of an index already read (as it is on the disk): an
// index whose every link names a record that is there, once, comes back as
// it is without a look at the records; isPresent answers whether a record
// content is among the file's records.
ReadIndex settledIndex(ReadIndex read, const QString& dataPath,
                       const std::vector<TaxRecord>& records,
                       const std::function<bool(const QByteArray&)>& isPresent);

// A receipt whose record is in none of the file's records.
struct OrphanReceipt {
    QString file;
    // The record it was tied to last, as the index names it.
    QString date;
    QString party;
    QString amount;
    // The record is among the deleted ones: putting it back brings the
    // receipt back to it.
    bool deleted = false;
    // The file is not in the folder (removed by hand).
    bool missing = false;
};
// The receipts left without a record, settled as readSettledIndex settles
// them, in the order of the index; settled (when given) the index read.
std::vector<OrphanReceipt> receiptsWithoutRecord(const QString& dataPath,
                                                 const std::vector<TaxRecord>& records,
                                                 ReadIndex* settled = nullptr);
// The links of file replaced by one to record: a receipt without a record
// given one.
void tieTo(ReceiptIndex& index, const QString& file, const TaxRecord& record);
// Every link of file gone.
void untie(ReceiptIndex& index, const QString& file);

class ReceiptFollow {
public:
    ReceiptFollow(const FileServices& files, const QString& dataPath,
                  std::vector<RecordChange> changes, bool undo = false);
    // With the index as it is on the disk, known already (the document of
    // the file keeps it): begin() then does not read it again.
    ReceiptFollow(const FileServices& files, const QString& dataPath,
                  std::vector<RecordChange> changes, bool undo, const ReadIndex& stored);

    // A split or a join: every receipt of a record it takes out is tied to
    // every record it puts in (undo: the other way round).
    ReceiptFollow(const FileServices& files, const QString& dataPath, const RegroupChange& regroup,
                  bool undo, const ReadIndex& stored);

    // Before the records are written. False when the receipts of the
    // changed records cannot follow them (error says why, receipts() names
    // them): the records may be written all the same, the receipts then
    // keep their old links and are listed as without a record.
    bool begin(QString* error = nullptr);
    // After the records were written: the old links go. False when the
    // index could not be written: both links stay, which refind() settles.
    bool finish(QString* error = nullptr);
    // The records were not written: the index goes back to what it was.
    void abandon();

    // The receipts of the changed records.
    const QStringList& receipts() const { return receipts_; }
    // The index as the last write of it left it on the disk; none when
    // nothing was written (no receipt moved) or the last write failed.
    const std::optional<ReceiptIndex>& written() const { return written_; }

private:
    const FileServices& files_;
    QString folder_;
    std::vector<RecordChange> changes_;
    std::optional<RegroupChange> regroup_;
    bool undo_ = false;
    bool begun_ = false;
    std::optional<ReadIndex> stored_;
    ReceiptIndex before_;
    std::optional<ReceiptIndex> written_;
    ReceiptIndex after_;
    QStringList receipts_;
};

} // namespace quillary
