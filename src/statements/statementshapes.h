// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "statements/csvimport.h"

#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

namespace quillary {

// What the cells and the columns of a statement look like, whatever its
// header calls them. Where no name tells, the shapes do: a column of dates,
// one of amounts, one of texts; two columns of amounts of which every row
// fills one, a statement's debits and credits; a row short of a field,
// whose fields fit the columns only when matched from both ends.

// Enough rows to tell what a column holds and how it is written.
inline constexpr std::size_t kSampleRows = 200;

bool hasLetter(QStringView text);
// Whether text is a date under one of the date orders.
bool readsAsDate(QStringView text);
// Whether text is a number in one of the ways numbers are written.
bool readsAsNumber(QStringView text);

// A column's name as words: lower case, without punctuation, a blank
// either side, so that a keyword is found as whole words.
QString nameWords(const QString& name);

// What a cell holds, as a column's cells are counted.
enum class CellShape { Empty, Date, Amount, Text, Other };
CellShape shapeOf(QStringView cell, const NumberFormat& format);

// What a column holds in the first rows of a table.
struct ColumnFacts {
    QString words; // its name as lower-case words, with a blank either side
    int filled = 0;
    int dates = 0;
    int amounts = 0;
    int withDecimals = 0;
    int texts = 0;
    qsizetype length = 0;

    bool dateLike() const { return filled > 0 && dates * 5 >= filled * 3; }
    bool amountLike() const { return filled > 0 && amounts * 5 >= filled * 3 && !dateLike(); }
    bool textLike() const { return filled > 0 && texts * 2 >= filled; }
    // How many of its cells had the shape.
    int count(CellShape shape) const;
};

// The facts of every column over the first rows of the table, amounts read
// under format. fullRows counts only the rows with a field for every column
// and none beyond, whose fields surely stand in their own columns.
std::vector<ColumnFacts> factsOf(const ImportTable& table, const NumberFormat& format,
                                 bool fullRows = false);

// Two neighbouring columns of amounts of which every row fills one at most
// (0 counts as empty) and each is filled in some row: a statement that
// writes debits and credits apart, found without the names of a header.
// The first is the debit column, unless it holds only amounts above 0 and
// the second only amounts below. Columns marked in skip are not taken.
struct DebitCreditColumns {
    int debit = kNoColumn;
    int credit = kNoColumn;
};
std::optional<DebitCreditColumns> findDebitCreditColumns(const ImportTable& table,
                                                         const std::vector<ColumnFacts>& facts,
                                                         const NumberFormat& format,
                                                         const std::vector<bool>& skip);

// A row converted on its own: what it becomes, and its amount with its
// sign as the statement writes it (debits below 0), 0 when unreadable.
struct ConvertedRow {
    ImportRow row;
    qint64 units = 0;
};
using RowConverter = std::function<ConvertedRow(const QStringList& cells)>;

// Why a row was read with its fields matched from both ends.
QString repairNote();

// A row with fewer fields than the table's columns, read as convert reads
// a full row. First as every row is read, its fields to the first columns:
// that reading stands when it works and every field fits its column as the
// full rows show them (facts from factsOf with fullRows). Else the missing
// fields are taken to be in the middle: the first fields go to the first
// columns, the last ones to the last columns, the gap anywhere among the
// columns that are not read (read: those the settings read, one flag per
// column). When exactly one such reading works and fits, it is the row,
// marked repaired with repairNote() as its reason; otherwise (none, or
// readings that differ) the row is read as every row is.
ConvertedRow readShortRow(const QStringList& cells, const std::vector<bool>& read,
                          const std::vector<ColumnFacts>& facts, const NumberFormat& format,
                          const RowConverter& convert);

// The columns that settings read: one flag for each of columns.
std::vector<bool> columnsRead(const ColumnMap& map, int columns);

} // namespace quillary
