// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a statement's rows become under the user's settings: the first
// byte chooses the locale, the second and third the columns, the date
// order, the number format, the kind rule and whether holds are left out;
// the rest are the table's rows, a line each, cells split at commas.
// Every record is one the program reads back, each row not imported as it
// was has its reason, and the counts agree with the records. The focused
// sibling of fuzz_csvimport, with fuzz_csvtext and fuzz_csvguess.

#include "csvchecks.h"

using namespace quillary;
using namespace quillary::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const QLocale& locale = localeFor(data[0]);
    const ImportTable table = tableOfLines(data + 3, size - 3, data[1] & 0x80);
    const int columns = int(table.columns.size());
    ImportSettings settings = changedSettings({}, data[1] | 2, columns);
    if (columns > 0) {
        settings.columns.date = data[2] % columns;
        settings.columns.party = (data[2] >> 4) % columns;
    }
    const DuplicateIndex index(existingRecords(locale), locale);
    const std::vector<ImportRow> rows = convertRows(table, settings, index, locale);
    FUZZ_CHECK(rows.size() == table.rows.size(), QString::number(rows.size()));
    checkRows(rows, 0, locale);
    std::vector<bool> keep(rows.size());
    if (!keep.empty())
        keep[std::size_t(data[2]) % keep.size()] = true;
    checkCounts(rows, keep, settings);
    return 0;
}
