// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/splitwrites.h"

#include "receipts/receiptfollow.h"
#include "records/datafile.h"
#include "records/splitfile.h"
#include "session/filedocument.h"
#include "session/splitdocument.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace quillary {

namespace {

// The payment whose parts the change puts in, when it puts in two or more
// of one payment.
std::optional<QByteArray> paymentMade(const RegroupChange& change, bool undo)
{
    const PlacedRecords& in = undo ? change.before : change.after;
    QHash<QByteArray, int> counts;
    for (const TaxRecord& r : in.records)
        if (++counts[paymentKey(r)] == 2)
            return paymentKey(r);
    return std::nullopt;
}

} // namespace

bool markSplitPayments(const FileServices& files, const QString& dataPath, FileDocument* document,
                       const std::vector<TaxRecord>& records, const std::vector<QByteArray>& keys,
                       QString* error)
{
    const QString path = splitsPath(dataPath);
    SplitFile read = document ? document->splits().current() : readSplitFile(path);
    if (std::all_of(keys.begin(), keys.end(), [&](const QByteArray& k) { return read.payments.contains(k); }))
        return true;
    if (!read.writable()) {
        *error = QStringLiteral("the file of split payments '%1' cannot be read (%2); move it away "
                                "and try again")
                     .arg(path, read.problems.value(0));
        return false;
    }
    // Payments none of whose records are left are of no use any more.
    SplitPayments payments = withoutStale(read.payments, records);
    for (const QByteArray& key : keys)
        payments.add(key);
    if (document)
        return document->splits().write(files, payments, error);
    return writeSplitFile(files, path, payments, error);
}

RegroupOutcome writeRegroup(const FileServices& files, DataFile& file, FileDocument* document,
                            const RegroupChange& change, bool undo)
{
    RegroupOutcome out;
    const QString dataPath = QFileInfo(file.path()).absoluteFilePath();
    if (const std::optional<QByteArray> key = paymentMade(change, undo)) {
        std::vector<TaxRecord> records;
        if (document)
            records = document->records();
        else
            file.readAll(records);
        if (!markSplitPayments(files, dataPath, document, records, {*key}, &out.error)) {
            out.status = ChangeStatus::Failed;
            return out;
        }
    }
    std::optional<ReceiptFollow> follow;
    if (document)
        follow.emplace(files, dataPath, change, undo, document->storedIndex());
    else
        follow.emplace(files, dataPath, change, undo, readIndex(receiptFolder(dataPath)));
    QString followError;
    const bool followed = follow->begin(&followError);
    out.status = applyRegroup(file, change, undo, &out.error);
    if (out.status != ChangeStatus::Ok) {
        follow->abandon();
        if (document)
            document->indexWritten(follow->written());
        return out;
    }
    if (followed) {
        // Should the second write fail, both ties stay, and the next look
        // settles them with the records as they are.
        follow->finish();
    } else if (!follow->receipts().isEmpty()) {
        out.receipts = follow->receipts();
        out.receiptsError = followError;
    }
    if (document)
        document->indexWritten(follow->written());
    return out;
}

} // namespace quillary
