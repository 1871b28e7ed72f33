// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tax/summarytable.h"

#include "reports/totals.h"
#include "tax/summarylayout.h"
#include "tax/worksheet.h"

#include <algorithm>

namespace quillary {

CsvTable summaryTable(const Summary& summary, bool hideEmpty)
{
    SummaryOptions options;
    options.hideEmpty = hideEmpty;
    return summaryTable(summary, options);
}

CsvTable summaryTable(const Summary& summary, const SummaryOptions& options)
{
    using Style = SummaryRow::Style;
    CsvTable table;
    // The year first, so that the file tells which year it sums up; the
    // columns' names after an empty line.
    table.header = {kSummaryTitle, summaryPeriodText(summary)};
    table.rows.push_back({});
    // The C locale writes the counts and figures as plain numbers, which is
    // what a spreadsheet reads.
    const QLocale plain = QLocale::c();
    const std::vector<SummaryRow> rows = arrangedRows(summary, options, plain);
    const bool more = std::any_of(rows.begin(), rows.end(), [](const SummaryRow& row) {
        return !row.line.isEmpty() || !row.lastYear.isEmpty();
    });
    CsvRow names{{QStringLiteral("Section")}, {QStringLiteral("Category")},
                 {QStringLiteral("Records")}, {QStringLiteral("Total")}};
    if (more)
        names.insert(names.end(), {{QStringLiteral("Form line")}, {QStringLiteral("Last year")},
                                   {QStringLiteral("Check")}, {QStringLiteral("Note")}});
    // Last, so that a sheet made from an earlier export reads the same
    // columns where they were.
    const bool receipts = summary.receipts != ReceiptCounts::Status::NotGiven;
    if (receipts)
        names.push_back({QStringLiteral("Records with receipts")});
    table.rows.push_back(names);
    auto figure = [](const QString& text) {
        return text == kOutOfRange ? CsvCell{text} : CsvCell::number(text);
    };
    QString section;
    for (const SummaryRow& row : rows) {
        if (row.style == Style::SectionHeading) {
            section = row.label;
            continue;
        }
        if (row.style == Style::Remark) {
            table.rows.push_back({{row.label}});
            continue;
        }
        const QString label = row.style == Style::Unlisted
            ? QStringLiteral("%1 (%2)").arg(row.label, row.note)
            : row.label;
        CsvRow cells{{row.style == Style::Total ? QString() : section}, {label},
                     row.records.isEmpty() ? CsvCell{} : CsvCell::number(row.records),
                     figure(row.figure)};
        if (more)
            cells.insert(cells.end(),
                         {{row.line}, row.lastYear.isEmpty() ? CsvCell{} : figure(row.lastYear),
                          {row.flag}, {row.lineNote}});
        // The count of "3 of 5" (the C locale writes it with plain digits),
        // a number a sheet can add; the records are in their own column.
        if (receipts)
            cells.push_back(row.receipts.isEmpty()
                                ? CsvCell{}
                                : CsvCell::number(row.receipts.section(u' ', 0, 0)));
        table.rows.push_back(std::move(cells));
    }
    table.rows.push_back({});
    CsvRow heading{{QStringLiteral("Not counted")}};
    for (const QString& name : notCountedHeaders())
        heading.push_back({name});
    table.rows.push_back(std::move(heading));
    for (const NotCountedRecord& record : summary.notCounted) {
        const QStringList cells = notCountedCells(record);
        CsvRow row{{QStringLiteral("Not counted")}, CsvCell::number(cells[NcNumber])};
        for (int column = NcDate; column < kNotCountedColumns; ++column)
            row.push_back({cells[column]});
        table.rows.push_back(std::move(row));
    }
    if (!receipts)
        return table;
    table.rows.push_back({});
    const QString line = receiptsMissingLine(summary, plain);
    if (!line.isEmpty()) {
        table.rows.push_back({{kReceiptsMissing}, {line}});
        return table;
    }
    CsvRow missingHeading{{kReceiptsMissing}};
    for (const QString& name : missingReceiptHeaders())
        missingHeading.push_back({name});
    table.rows.push_back(std::move(missingHeading));
    for (const MissingReceipt& record : summary.receiptsMissing) {
        const QStringList cells = missingReceiptCells(record, plain);
        CsvRow row{{kReceiptsMissing}, CsvCell::number(cells[MrNumber])};
        for (int column = MrDate; column < MrAmount; ++column)
            row.push_back({cells[column]});
        row.push_back(CsvCell::number(cells[MrAmount]));
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace quillary
