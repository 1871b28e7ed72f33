// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reports/exports.h"

#include "platform/localeservices.h"

#include <QDir>
#include <QFileInfo>

namespace quillary {

CsvCell dateCell(const QString& stored, const DateReader& read)
{
    if (const std::optional<QDate> date = read(stored))
        return {date->toString(Qt::ISODate)};
    return {trimBlanks(stored)};
}

CsvCell amountCell(const QString& stored, const AmountReader& read)
{
    const CurrencyResult amount = read(stored);
    if (amount.ok())
        return CsvCell::number(currencyToText(amount.value, QLocale::c()));
    return {trimBlanks(stored)};
}

CsvTable recordsTable(const std::vector<TaxRecord>& records, const QLocale& locale)
{
    std::vector<int> numbers(records.size());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = int(i) + 1;
    return recordsTable(records, numbers, locale);
}

CsvTable recordsTable(const std::vector<TaxRecord>& records, const std::vector<int>& numbers,
                      const QLocale& locale)
{
    CsvTable table;
    table.header = {QStringLiteral("Record No."),  QStringLiteral("Personal/Business"),
                    QStringLiteral("Expense/Income"), QStringLiteral("Date"),
                    QStringLiteral("Amount"),      QStringLiteral("Invoice No."),
                    QStringLiteral("Pay Method"),  QStringLiteral("Type"),
                    QStringLiteral("Paid to/by"),  QStringLiteral("Description")};
    table.rows.reserve(records.size());
    const AmountReader readAmount(locale);
    const DateReader readDate(locale);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TaxRecord& record = records[i];
        const std::optional<Kind> kind = kindFromCode(record.kindCode());
        CsvRow row;
        row.reserve(10);
        row.push_back(CsvCell::number(
            QString::number(i < numbers.size() ? numbers[i] : int(i) + 1)));
        row.push_back({kind ? (kind->business ? QStringLiteral("Business")
                                              : QStringLiteral("Personal"))
                            : QString()});
        row.push_back({kind ? (kind->income ? QStringLiteral("Income")
                                            : QStringLiteral("Expense"))
                            : QString()});
        row.push_back(dateCell(record.field(Field::Date), readDate));
        row.push_back(amountCell(record.field(Field::Amount), readAmount));
        for (Field field : {Field::Invoice, Field::PayMethod, Field::Type, Field::Party,
                            Field::Description})
            row.push_back({trimBlanks(record.field(field))});
        table.rows.push_back(std::move(row));
    }
    return table;
}

void addReceiptsColumn(CsvTable& table, const std::vector<QStringList>& receipts)
{
    table.header << kReceiptsColumn;
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        table.rows[i].push_back({i < receipts.size() ? receipts[i].join(QStringLiteral("; "))
                                                     : QString()});
}

CsvTable totalsTable(const QStringList& header, const std::vector<TotalsRow>& rows,
                     const QLocale& locale)
{
    CsvTable table;
    table.header = header;
    table.rows.reserve(rows.size() + 1);
    const AmountReader readAmount(locale);
    const DateReader readDate(locale);
    for (const TotalsRow& shown : rows) {
        CsvRow row(kTotalsColumns);
        for (int column : {ColDescription, ColInvoice, ColPayMethod, ColParty})
            row[std::size_t(column)] = {trimBlanks(shown[std::size_t(column)])};
        row[ColDate] = dateCell(shown[ColDate], readDate);
        row[ColAmount] = amountCell(shown[ColAmount], readAmount);
        row[ColTotal] = amountCell(shown[ColTotal], readAmount);
        table.rows.push_back(std::move(row));
    }
    CsvRow total(kTotalsColumns);
    total[ColDescription] = {QStringLiteral("Total")};
    total[ColTotal] = rows.empty() ? CsvCell::number(QStringLiteral("0"))
                                   : table.rows.back()[ColTotal];
    table.rows.push_back(std::move(total));
    return table;
}

QString suggestedSavePath(const QString& dataFile, const QStringList& words,
                          const QString& suffix)
{
    const QFileInfo data(dataFile.isEmpty() ? QStringLiteral("Quillary") : dataFile);
    QStringList parts{data.completeBaseName().isEmpty() ? data.fileName()
                                                        : data.completeBaseName()};
    for (QString word : words) {
        for (QChar& c : word) {
            if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
                c = QLatin1Char('-');
        }
        word = word.simplified();
        if (!word.isEmpty())
            parts << word;
    }
    return QDir::cleanPath(data.absolutePath() + QLatin1Char('/') + parts.join(QLatin1Char(' '))
                           + QLatin1Char('.') + suffix);
}

} // namespace quillary
