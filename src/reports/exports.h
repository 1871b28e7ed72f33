// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "reports/csv.h"
#include "reports/totals.h"
#include "records/taxrecord.h"

#include <QLocale>
#include <vector>

namespace quillary {

// What the program exports as CSV: tables of cells, ready for encodeCsv.

// Every record in file order: its number, Personal or Business and Expense
// or Income from the kind code (empty for a code that is none of the four),
// the date as yyyy-mm-dd, the amount as a plain number with a point for the
// decimals, and the text fields without their padding. A date or amount
// that cannot be read is given as stored. locale is the one the records'
// dates and amounts were written in.
CsvTable recordsTable(const std::vector<TaxRecord>& records, const QLocale& locale = QLocale());
// The same for some records of a file, each row with the record's own
// number in the file (numbers[i] for records[i]).
CsvTable recordsTable(const std::vector<TaxRecord>& records, const std::vector<int>& numbers,
                      const QLocale& locale = QLocale());

// The last column of a table of records that names their receipts: row
// i's cell names receipts[i], "; " between several, and is empty for a
// record without receipts (or for a row past the end of receipts). The
// names are the caller's: the receipt files' own names, or where they
// stand inside an archive.
inline const QString kReceiptsColumn = QStringLiteral("Receipts");
void addReceiptsColumn(CsvTable& table, const std::vector<QStringList>& receipts);

// The totals listing as the totals window shows it: header gives the
// columns' captions. The text fields without their padding, date and amount
// as recordsTable gives them, the running total as a number, and a last row
// "Total" with the total of the listing.
CsvTable totalsTable(const QStringList& header, const std::vector<TotalsRow>& rows,
                     const QLocale& locale = QLocale());

// The name a save dialog suggests for a file made from a data file (an
// export, a printout saved as PDF): in the data file's folder, the data
// file's name without its extension followed by the words that say what
// the file holds, and the suffix. ("/home/ann/Taxrecs.dat", {"2025",
// "summary"}, "pdf") gives "/home/ann/Taxrecs 2025 summary.pdf". Empty words
// are left out; characters a file name cannot hold on some systems ("/",
// ":" and the like, as in "Rent/Lease") become "-". A relative data file is
// taken from the current folder.
QString suggestedSavePath(const QString& dataFile, const QStringList& words,
                          const QString& suffix);

// The cells for a stored date and a stored amount, as recordsTable gives
// them.
CsvCell dateCell(const QString& stored, const DateReader& read);
CsvCell amountCell(const QString& stored, const AmountReader& read);

} // namespace quillary
