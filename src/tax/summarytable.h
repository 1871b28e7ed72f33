// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "reports/csv.h"
#include "tax/summary.h"

namespace quillary {

// The year summary as the summary window shows it (hideEmpty: without the
// categories that have no records): a first line "Tax Year Summary" and the
// year ("All years" for all), an empty line, the columns' names, then a row
// for each category of each section, with its number of records and its
// total as plain numbers in cents ("1456.70"), the section totals, total
// income, total expenses and the business result; then, after an empty row,
// the records not counted, under a heading row of their own. A summary given
// the receipts adds a last column, "Records with receipts", and after
// another empty row the receipts missing (or the line that says none is,
// or why they cannot be counted).
CsvTable summaryTable(const Summary& summary, bool hideEmpty);
// The summary in the arrangement asked for; with form lines or last year
// shown, columns for them, the flag and the line's note follow the total.
struct SummaryOptions;
CsvTable summaryTable(const Summary& summary, const SummaryOptions& options);

} // namespace quillary
