// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "statements/statementshapes.h"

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

int ColumnFacts::count(CellShape shape) const
{
    switch (shape) {
    case CellShape::Empty: return 0;
    case CellShape::Date: return dates;
    case CellShape::Amount: return amounts;
    case CellShape::Text: return texts;
    case CellShape::Other: return filled - dates - amounts - texts;
    }
    return 0;
}

std::vector<ColumnFacts> factsOf(const ImportTable& table, const NumberFormat& format,
                                 bool fullRows)
{
    std::vector<ColumnFacts> facts(std::size_t(table.columns.size()));
    for (std::size_t i = 0; i < facts.size(); ++i)
        facts[i].words = table.header ? nameWords(table.columns[qsizetype(i)]) : QString();
    std::size_t sampled = 0;
    for (const CsvInputRow& row : table.rows) {
        if (sampled == kSampleRows)
            break;
        const QStringList& cells = row.fields;
        if (fullRows) {
            // Fields left over are as doubtful as fields missing.
            qsizetype used = cells.size();
            while (used > 0 && cells[used - 1].trimmed().isEmpty())
                --used;
            if (std::size_t(cells.size()) < facts.size() || std::size_t(used) > facts.size())
                continue;
        }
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

std::vector<bool> columnsRead(const ColumnMap& map, int columns)
{
    std::vector<bool> read(std::size_t(std::max(columns, 0)), false);
    const int amounts[] = {map.debitCredit ? map.debit : map.amount,
                           map.debitCredit ? map.credit : kNoColumn};
    for (const int c : {map.date, amounts[0], amounts[1], map.description, map.party, map.invoice,
                        map.payMethod, map.transactionType, map.transactionStatus}) {
        if (c >= 0 && c < columns)
            read[std::size_t(c)] = true;
    }
    return read;
}

QString repairNote()
{
    return QStringLiteral("a field is missing: read from both ends; check it");
}

namespace {

// Whether a cell of this shape may stand in the column: an empty cell
// anywhere, any other only where the full rows have such cells. A column
// always empty in them takes none, which tells most of where a field went.
bool fits(QStringView cell, const ColumnFacts& facts, const NumberFormat& format)
{
    const CellShape shape = shapeOf(cell, format);
    return shape == CellShape::Empty || facts.count(shape) > 0;
}

} // namespace

ConvertedRow readShortRow(const QStringList& cells, const std::vector<bool>& read,
                          const std::vector<ColumnFacts>& facts, const NumberFormat& format,
                          const RowConverter& convert)
{
    const qsizetype n = cells.size();
    const qsizetype columns = qsizetype(facts.size());
    const qsizetype missing = columns - n;
    ConvertedRow front = convert(cells);
    if (missing <= 0 || qsizetype(read.size()) != columns)
        return front;
    // How many of the columns before each one are read, so that a gap over
    // one of them is seen at once.
    std::vector<int> readBefore(std::size_t(columns) + 1, 0);
    for (qsizetype c = 0; c < columns; ++c)
        readBefore[std::size_t(c) + 1] = readBefore[std::size_t(c)] + int(read[std::size_t(c)]);
    // Each field stands in one of two columns: its own, when the gap comes
    // after it, or the one as far from the end, when the gap comes before.
    std::vector<bool> fitsFront(std::size_t(n) + 1, true); // fields [0, k) fit in front
    std::vector<bool> fitsBack(std::size_t(n) + 1, true);  // fields [k, n) fit at the back
    for (qsizetype i = 0; i < n; ++i)
        fitsFront[std::size_t(i) + 1] =
            fitsFront[std::size_t(i)] && fits(cells[i], facts[std::size_t(i)], format);
    for (qsizetype i = n - 1; i >= 0; --i)
        fitsBack[std::size_t(i)] = fitsBack[std::size_t(i) + 1]
            && fits(cells[i], facts[std::size_t(i + missing)], format);
    if (front.row.status == ImportRow::Status::Ready && fitsFront[std::size_t(n)])
        return front;

    std::optional<ConvertedRow> found;
    int lastGroup = -1;
    for (qsizetype k = n - 1; k >= 0; --k) {
        // The gap takes columns [k, k + missing): none the settings read,
        // so that every column read gets its own field.
        const int group = readBefore[std::size_t(k)];
        if (readBefore[std::size_t(k + missing)] != group || !fitsFront[std::size_t(k)]
            || !fitsBack[std::size_t(k)])
            continue;
        // Gaps with the same columns read before them give every column
        // read the same field: one reading.
        if (group == lastGroup)
            continue;
        lastGroup = group;
        QStringList spread = cells.mid(0, k);
        for (qsizetype i = 0; i < missing; ++i)
            spread << QString();
        spread << cells.mid(k);
        ConvertedRow reading = convert(spread);
        if (reading.row.status != ImportRow::Status::Ready)
            continue;
        if (found && found->row.record != reading.row.record)
            return front; // two readings: which field is missing cannot be told
        if (!found)
            found = std::move(reading);
    }
    // Read from the front it is the same record: nothing to check.
    if (!found
        || (front.row.status == ImportRow::Status::Ready && found->row.record == front.row.record))
        return front;
    found->row.repaired = true;
    found->row.reason = repairNote();
    return *found;
}

} // namespace quillary
