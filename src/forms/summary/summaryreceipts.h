// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The receipts of a data file's records as the summary counts them: the
// summary's own layer knows no receipts folder, so the window reads the
// index and hands over a count per record.

#include "receipts/receiptstore.h"
#include "tax/summary.h"

#include <QString>
#include <vector>

namespace quillary {

// The number of receipts of each of records from an index read: two
// records of the same 130 bytes share their receipts (the index cannot
// tell them apart). A missing index is a file without receipts: every
// count is 0. An index that is damaged or cannot be read says nothing
// certain of any record: the counts are unknown, with why (indexPath names
// the file in it).
ReceiptCounts receiptCounts(const ReadIndex& read, const std::vector<TaxRecord>& records,
                            const QString& indexPath);
// The same with the index's receipts by record made already
// (receiptsByRecord of read's index).
ReceiptCounts receiptCounts(const ReadIndex& read, const QHash<QByteArray, QStringList>& byRecord,
                            const std::vector<TaxRecord>& records, const QString& indexPath);
// The same from the receipts index of the data file at dataPath, settled
// with its records as they are now. Only reads.
ReceiptCounts readReceiptCounts(const QString& dataPath, const std::vector<TaxRecord>& records);

} // namespace quillary
