// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A CSV file's bytes read as the import reads them, and nothing more: its
// encoding and separator detected, its text read under the format found or
// under the one the first byte chooses, the table found in its rows and
// made with and without a header. Rows come in the order of their lines,
// within the limits of rows and fields; the table's rows are rows of the
// text, after the lines it skips. The focused sibling of fuzz_csvimport.

#include "fuzzing.h"

#include "statements/csvimport.h"
#include "statements/csvreader.h"

using namespace quillary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t choice = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const CsvDetection detection = detectCsvFormat(bytes);
    const CsvFormat format = choice & 1
        ? detection.format
        : CsvFormat{choice & 2 ? TextEncoding::Windows1252 : TextEncoding::Utf8,
                    kCsvSeparators[(choice >> 2) % std::size(kCsvSeparators)]};
    const CsvText text = readCsv(bytes, format);
    FUZZ_CHECK(text.rows.size() <= std::size_t(kMaxCsvRows), QString::number(text.rows.size()));
    int lastLine = 0;
    for (const CsvInputRow& row : text.rows) {
        FUZZ_CHECK(row.line > lastLine, QString::number(row.line));
        FUZZ_CHECK(row.fields.size() <= kMaxCsvFields, QString::number(row.fields.size()));
        lastLine = row.line;
    }
    const TableStart start = findTable(text);
    for (const bool header : {start.header, !start.header}) {
        const ImportTable table = makeTable(text, start, header);
        FUZZ_CHECK(table.skipped.size() + table.rows.size() + (table.header ? 1 : 0)
                       <= text.rows.size(),
                   QString::number(table.rows.size()));
        if (!table.rows.empty())
            FUZZ_CHECK(!table.columns.isEmpty(), QString());
    }
    return 0;
}
