// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/bulkchanges.h"
#include "records/splitchanges.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quillary {

class DataFile;
class FileDocument;
class FileServices;
struct ReceiptIndex;

struct RegroupOutcome {
    ChangeStatus status = ChangeStatus::Ok;
    // Why the records were not written.
    QString error;
    // The records were written but these receipts could not follow them
    // (receiptsError says why): they are left without a record.
    QStringList receipts;
    QString receiptsError;
};

// Writes a split or a join of the data file open as file, or takes one
// back, as the record window and the register both do:
// - a change that makes parts of one payment names the payment in the file
//   of split payments first (a payment named whose parts are not there is
//   no part of anything; the other way round, the parts would not show as
//   such);
// - each receipt of a record taken out is tied to the records put in, the
//   index written before and after the records (receiptfollow.h);
// - the records in one atomic rewrite of the whole file.
// document (none for a window outside a workspace): the file's document,
// whose receipts index and file of split payments are used and kept in step.
// Names the payments (paymentKey) in the file of split payments beside the
// data file at dataPath, before records that are their parts are written
// (an import); records: the file's records as they are, whose payments
// stay named. False (error says why) when the file cannot be written or
// read.
bool markSplitPayments(const FileServices& files, const QString& dataPath, FileDocument* document,
                       const std::vector<TaxRecord>& records, const std::vector<QByteArray>& keys,
                       QString* error);

RegroupOutcome writeRegroup(const FileServices& files, DataFile& file, FileDocument* document,
                            const RegroupChange& change, bool undo);

} // namespace quillary
