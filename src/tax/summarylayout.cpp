// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tax/summarylayout.h"

#include "records/categories.h"

namespace quillary {

namespace {

QString recordsText(int count, const QLocale& locale)
{
    return count == 1 ? QStringLiteral("1 record")
                      : QStringLiteral("%1 records").arg(locale.toString(count));
}

} // namespace

FigureParts splitFigure(const QString& figure, const QLocale& locale)
{
    const qsizetype at = figure.indexOf(locale.decimalPoint());
    if (at < 0)
        return {figure, QString()};
    return {figure.left(at), figure.mid(at)};
}

QStringList notCountedHeaders()
{
    return {QStringLiteral("Record"), QStringLiteral("Date"), QStringLiteral("Amount"),
            QStringLiteral("Description"), QStringLiteral("Why not counted")};
}

QStringList notCountedCells(const NotCountedRecord& record)
{
    return {QString::number(record.number), record.date, record.amount, record.description,
            record.reasonText()};
}

QString receiptsText(int withReceipts, int records, const QLocale& locale)
{
    if (records <= 0)
        return {};
    return QStringLiteral("%1 of %2").arg(locale.toString(withReceipts), locale.toString(records));
}

QStringList missingReceiptHeaders()
{
    return {QStringLiteral("Record"),      QStringLiteral("Date"),     QStringLiteral("Paid to"),
            QStringLiteral("Description"), QStringLiteral("Category"), QStringLiteral("Amount")};
}

QStringList missingReceiptCells(const MissingReceipt& record, const QLocale& locale)
{
    return {QString::number(record.number),
            record.date,
            record.party,
            record.description,
            record.type.isEmpty() ? kNoType : record.type,
            moneyText(record.amount, locale)};
}

QString receiptsMissingLine(const Summary& summary, const QLocale& locale)
{
    using Status = ReceiptCounts::Status;
    if (summary.receipts == Status::Unknown)
        return QStringLiteral("Receipts not counted: %1. Mend the index, or move it away, to see "
                              "which receipts are missing.")
            .arg(summary.receiptsWhy);
    if (summary.receipts == Status::Known && summary.receiptsMissing.empty())
        return QStringLiteral("None: every business expense of %1 or more has a receipt.")
            .arg(moneyText(kReceiptThreshold, locale));
    return {};
}

QString receiptsMissingTitle(const Summary& summary, const QLocale& locale)
{
    const QString line = receiptsMissingLine(summary, locale);
    if (!line.isEmpty())
        return line;
    return kReceiptsMissing + QStringLiteral(": ")
        + recordsText(int(summary.receiptsMissing.size()), locale);
}

QString notCountedTitle(const Summary& summary)
{
    const std::size_t n = summary.notCounted.size();
    if (n == 0)
        return QStringLiteral("Not counted: none");
    return QStringLiteral("Not counted: ") + recordsText(int(n), QLocale());
}

QString countsText(const Summary& summary, int recordsInFile)
{
    const QLocale locale;
    return QStringLiteral("%1: %2 counted, %3 not counted, of %4 in the file.")
        .arg(summaryPeriodText(summary), recordsText(summary.counted, locale),
             locale.toString(qsizetype(summary.notCounted.size())),
             recordsText(recordsInFile, locale));
}

std::vector<std::size_t> pageStarts(const std::vector<double>& heights,
                                    const std::vector<bool>& keepWithNext, double pageHeight)
{
    std::vector<std::size_t> starts{0};
    double y = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const double h = heights[i];
        bool breakHere = y > 0 && y + h > pageHeight;
        if (!breakHere && y > 0 && i < keepWithNext.size() && keepWithNext[i]
            && i + 1 < heights.size() && y + h + heights[i + 1] > pageHeight
            && h + heights[i + 1] <= pageHeight)
            breakHere = true;
        if (breakHere) {
            starts.push_back(i);
            y = 0;
        }
        y += h;
    }
    return starts;
}

} // namespace quillary
