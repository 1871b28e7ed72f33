// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A statement's table, whatever its cells, and what its rows become: the
// first byte chooses the locale and the user's changes to the settings the
// table suggests, the rest are the rows, a line each, their cells split at
// commas (no CSV reading: fuzz_csvtext fuzzes that). Every record is one
// the program reads back, each row has its reason, and the counts agree
// with the records. The focused sibling of fuzz_csvimport.

#include "csvchecks.h"

using namespace quillary;
using namespace quillary::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t choice = data[0];
    const QLocale& locale = localeFor(choice);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    ImportTable table;
    table.header = choice & 0x80;
    int line = 0;
    int width = 0;
    for (const QString& cells : text.split(u'\n')) {
        ++line;
        const QStringList fields = cells.split(u',');
        if (table.header && table.columns.isEmpty()) {
            table.columns = fields;
            continue;
        }
        table.rows.push_back({line, fields});
        width = std::max(width, int(fields.size()));
    }
    for (int i = int(table.columns.size()); i < width; ++i)
        table.columns << QStringLiteral("Column %1").arg(i + 1);

    const DuplicateIndex existing(existingRecords(locale), locale);
    const ImportSettings guessed = guessSettings(table, {}, locale);
    const int bits = choice >> 1;
    for (const ImportSettings& settings :
         {guessed, changedSettings(guessed, bits, int(table.columns.size()))}) {
        const std::vector<ImportRow> rows = convertRows(table, settings, existing, locale);
        FUZZ_CHECK(rows.size() == table.rows.size(), QString::number(rows.size()));
        checkRows(rows, 0, locale);
        std::vector<bool> keep(rows.size());
        if (!keep.empty())
            keep[std::size_t(bits) % keep.size()] = true;
        checkCounts(rows, keep, settings);
    }
    return 0;
}
