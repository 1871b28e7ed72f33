// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings a statement's table suggests: the first byte chooses the
// locale and whether the first line is a header, the rest are the rows, a
// line each, cells split at commas. Every column guessed is one of the
// table's. The focused sibling of fuzz_csvimport, with fuzz_csvtext and
// fuzz_csvrows.

#include "csvchecks.h"

using namespace quillary;
using namespace quillary::fuzz;

namespace {

bool inTable(int column, int columns)
{
    return column == kNoColumn || (column >= 0 && column < columns);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QLocale& locale = localeFor(data[0]);
    const ImportTable table = tableOfLines(data + 1, size - 1, data[0] & 0x80);
    const ImportSettings s = guessSettings(table, {}, locale);
    const int columns = int(table.columns.size());
    const ColumnMap& c = s.columns;
    for (int column : {c.date, c.amount, c.debit, c.credit, c.description, c.party, c.invoice,
                       c.payMethod, c.transactionType, c.transactionStatus})
        FUZZ_CHECK(inTable(column, columns), QString::number(column));
    return 0;
}
