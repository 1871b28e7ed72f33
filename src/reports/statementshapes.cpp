// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reports/statementshapes.h"

#include <algorithm>

namespace quillary {

bool hasLetter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

bool readsAsDate(QStringView text)
{
    for (const DateOrder order :
         {DateOrder::DayMonthYear, DateOrder::MonthDayYear, DateOrder::YearMonthDay}) {
        if (readStatementDate(text, order).status == DateStatus::Ok)
            return true;
    }
    return false;
}

bool readsAsNumber(QStringView text)
{
    static const NumberFormat formats[] = {{u'.', u','}, {u',', u'.'}, {u',', u' '}, {u'.', u'\''}};
    return std::any_of(std::begin(formats), std::end(formats), [text](const NumberFormat& f) {
        return readStatementAmount(text, f).status == AmountStatus::Ok;
    });
}

QString nameWords(const QString& name)
{
    QString out = QStringLiteral(" ");
    bool gap = false;
    for (const QChar c : name.toCaseFolded()) {
        if (c.isLetterOrNumber()) {
            if (gap && out.size() > 1)
                out += u' ';
            out += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return out + u' ';
}

CellShape shapeOf(QStringView cell, const NumberFormat& format)
{
    cell = cell.trimmed();
    if (cell.isEmpty())
        return CellShape::Empty;
    if (readsAsDate(cell))
        return CellShape::Date;
    if (readStatementAmount(cell, format).status == AmountStatus::Ok)
        return CellShape::Amount;
    return hasLetter(cell) ? CellShape::Text : CellShape::Other;
}

std::vector<ColumnFacts> factsOf(const ImportTable& table, const NumberFormat& format)
{
    std::vector<ColumnFacts> facts(std::size_t(table.columns.size()));
    for (std::size_t i = 0; i < facts.size(); ++i)
        facts[i].words = table.header ? nameWords(table.columns[qsizetype(i)]) : QString();
    std::size_t sampled = 0;
    for (const CsvInputRow& row : table.rows) {
        if (sampled == kSampleRows)
            break;
        const QStringList& cells = row.fields;
        ++sampled;
        for (std::size_t i = 0; i < facts.size() && qsizetype(i) < cells.size(); ++i) {
            const QStringView cell = QStringView(cells[qsizetype(i)]).trimmed();
            const CellShape shape = shapeOf(cell, format);
            if (shape == CellShape::Empty)
                continue;
            ColumnFacts& f = facts[i];
            ++f.filled;
            f.length += cell.size();
            switch (shape) {
            case CellShape::Date: ++f.dates; break;
            case CellShape::Amount:
                ++f.amounts;
                if (cell.contains(format.decimal))
                    ++f.withDecimals;
                break;
            case CellShape::Text: ++f.texts; break;
            case CellShape::Empty:
            case CellShape::Other: break;
            }
        }
    }
    return facts;
}

std::optional<DebitCreditColumns> findDebitCreditColumns(const ImportTable& table,
                                                         const std::vector<ColumnFacts>& facts,
                                                         const NumberFormat& format,
                                                         const std::vector<bool>& skip)
{
    const auto taken = [&skip](std::size_t i) { return i < skip.size() && skip[i]; };
    for (std::size_t first = 0; first + 1 < facts.size(); ++first) {
        const std::size_t second = first + 1;
        if (taken(first) || taken(second) || !facts[first].amountLike()
            || !facts[second].amountLike())
            continue;
        // How many rows fill each, and with how many amounts below 0.
        int filled[2] = {0, 0};
        int negative[2] = {0, 0};
        bool both = false;
        std::size_t sampled = 0;
        for (const CsvInputRow& row : table.rows) {
            if (sampled == kSampleRows || both)
                break;
            if (std::size_t(row.fields.size()) < facts.size())
                continue; // a short row may have its fields shifted
            ++sampled;
            bool fills[2] = {false, false};
            for (int side = 0; side < 2; ++side) {
                const QStringView cell = QStringView(row.fields[qsizetype(first) + side]).trimmed();
                if (cell.isEmpty())
                    continue;
                const AmountRead read = readStatementAmount(cell, format);
                if (read.status == AmountStatus::Ok && read.value.units == 0)
                    continue;
                fills[side] = true;
                ++filled[side];
                negative[side] += read.status == AmountStatus::Ok && read.value.units < 0;
            }
            both = fills[0] && fills[1];
        }
        if (both || filled[0] == 0 || filled[1] == 0)
            continue;
        // Credits written apart are money in; a first column of amounts
        // above 0 beside a second of amounts below 0 is the other way round.
        const bool creditFirst = negative[0] == 0 && negative[1] == filled[1];
        DebitCreditColumns columns{int(first), int(second)};
        if (creditFirst)
            std::swap(columns.debit, columns.credit);
        return columns;
    }
    return std::nullopt;
}

} // namespace quillary
