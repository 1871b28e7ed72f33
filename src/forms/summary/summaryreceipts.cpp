// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/summary/summaryreceipts.h"

#include "receipts/receiptfollow.h"

#include <QDir>
#include <QFileInfo>

namespace quillary {

ReceiptCounts receiptCounts(const ReadIndex& read, const std::vector<TaxRecord>& records,
                            const QString& indexPath)
{
    return receiptCounts(read, receiptsByRecord(read.index), records, indexPath);
}

ReceiptCounts receiptCounts(const ReadIndex& read, const QHash<QByteArray, QStringList>& byRecord,
                            const std::vector<TaxRecord>& records, const QString& indexPath)
{
    ReceiptCounts counts;
    if (read.status == IndexStatus::Damaged || read.status == IndexStatus::Unreadable) {
        // A refused line may be the link of any record: counting what was
        // read would list receipts as missing that are in the folder.
        counts.status = ReceiptCounts::Status::Unknown;
        // One line of the window: the first line refused, and how many more.
        const QStringList& problems = read.index.problems;
        QString why = problems.isEmpty() ? read.why : problems.front();
        if (problems.size() > 1)
            why += problems.size() == 2
                ? QStringLiteral(" (and 1 more line)")
                : QStringLiteral(" (and %1 more lines)").arg(problems.size() - 1);
        counts.why = QStringLiteral("the receipts index '%1' cannot be read").arg(indexPath);
        if (!why.isEmpty())
            counts.why += QStringLiteral(": ") + why;
        return counts;
    }
    counts.status = ReceiptCounts::Status::Known;
    counts.perRecord.assign(records.size(), 0);
    if (read.index.links.empty())
        return counts;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto found =
            byRecord.constFind(QByteArray::fromRawData(records[i].data(), kRecordLength));
        if (found != byRecord.cend())
            counts.perRecord[i] = int(found->size());
    }
    return counts;
}

ReceiptCounts readReceiptCounts(const QString& dataPath, const std::vector<TaxRecord>& records)
{
    const QString path = QFileInfo(dataPath).absoluteFilePath();
    const QString index = QDir(receiptFolder(path)).filePath(QLatin1String(kReceiptIndexName));
    return receiptCounts(readSettledIndex(path, records), records, index);
}

} // namespace quillary
