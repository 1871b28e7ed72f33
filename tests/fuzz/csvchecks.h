// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the CSV import target and its focused siblings check of the rows a
// statement becomes: every record one the program reads back (a kind code
// of the four, a date of its locale, a positive amount), rows in the order
// of their lines, a reason for every row not imported as it was, counts
// that agree with the records, and holds left out in pairs.

#include "fuzzing.h"

#include "platform/localeservices.h"
#include "records/categories.h"
#include "statements/csvimport.h"

#include <vector>

namespace quillary::fuzz {

// The rows of a table under settings; lastLine is the line of the row
// before the first (the table's skipped lines come before its rows).
inline void checkRows(const std::vector<ImportRow>& rows, int lastLine, const QLocale& locale)
{
    const DateReader readDate(locale);
    for (const ImportRow& row : rows) {
        FUZZ_CHECK(row.line > lastLine,
                   QStringLiteral("line %1 after %2").arg(row.line).arg(lastLine));
        lastLine = row.line;
        if (row.status == ImportRow::Status::Unreadable) {
            FUZZ_CHECK(!row.reason.isEmpty(), QStringLiteral("no reason"));
            continue;
        }
        const TaxRecord& r = row.record;
        FUZZ_CHECK(kindFromCode(r.kindCode()).has_value(), QString(QChar::fromLatin1(r.kindCode())));
        const QString date = r.field(Field::Date);
        FUZZ_CHECK(readDate(date).has_value(), date);
        const QString amount = trimBlanks(r.field(Field::Amount));
        const CurrencyResult value = textToCurrency(amount, locale);
        FUZZ_CHECK(value.ok() && value.value.units > 0, amount);
        if (row.status == ImportRow::Status::Duplicate)
            FUZZ_CHECK(row.reason.startsWith(QStringLiteral("same as ")), row.reason);
        if (row.status == ImportRow::Status::LeftOut || row.repaired)
            FUZZ_CHECK(!row.reason.isEmpty(), QStringLiteral("no reason"));
    }
}

// The counts of rows and the records they give, the likely duplicates kept
// as keep says.
inline void checkCounts(const std::vector<ImportRow>& rows, const std::vector<bool>& keep,
                        const ImportSettings& settings)
{
    const ImportCounts counts = countRows(rows, keep);
    FUZZ_CHECK(counts.ready + counts.duplicates + counts.unreadable + counts.leftOut
                   == int(rows.size()),
               QString::number(rows.size()));
    // Holds are left out with their releases only.
    FUZZ_CHECK(counts.leftOut % 2 == 0, QString::number(counts.leftOut));
    FUZZ_CHECK(settings.leaveOutHolds || counts.leftOut == 0, QString::number(counts.leftOut));
    FUZZ_CHECK(int(recordsToImport(rows, keep).size()) == counts.toImport(),
               QString::number(counts.toImport()));
}

// Records of the file the rows join, written in the locale's formats.
inline std::vector<TaxRecord> existingRecords(const QLocale& locale)
{
    std::vector<TaxRecord> existing(2);
    existing[0].setKind(Kind{false, false});
    existing[0].setField(Field::Date, shortDate(QDate(2026, 3, 4), locale));
    existing[0].setField(Field::Amount, QStringLiteral("5"));
    existing[0].setField(Field::Description, QStringLiteral("x"));
    return existing;
}

// The user's changes to the settings, chosen by bits.
inline ImportSettings changedSettings(ImportSettings s, int bits, int columns)
{
    s.dateOrder = DateOrder(bits % 3);
    s.number = bits & 4 ? NumberFormat{u',', u'.'} : NumberFormat{u'.', u','};
    if (bits & 8)
        s.number.group = bits & 16 ? QChar(u' ') : QChar();
    s.kindRule = KindRule(bits % 4);
    s.business = bits & 1;
    s.leaveOutHolds = !(bits & 32);
    if (columns > 0 && (bits & 2)) {
        s.columns.debitCredit = !s.columns.debitCredit;
        s.columns.debit = bits % columns;
        s.columns.credit = (bits + 1) % columns;
        s.columns.amount = (bits + 2) % columns;
        s.columns.description = (bits + 3) % columns;
    }
    return s;
}

// A statement's table from the bytes, no CSV reading: a row a line, its
// cells split at commas; with header, the first line names the columns.
// (fuzz_csvtext fuzzes the reading.)
inline ImportTable tableOfLines(const std::uint8_t* data, std::size_t size, bool header)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ImportTable table;
    table.header = header;
    int line = 0;
    int width = 0;
    for (const QString& cells : text.split(u'\n')) {
        ++line;
        const QStringList fields = cells.split(u',');
        if (header && line == 1) {
            table.columns = fields;
            continue;
        }
        table.rows.push_back({line, fields});
        width = std::max(width, int(fields.size()));
    }
    for (int i = int(table.columns.size()); i < width; ++i)
        table.columns << QStringLiteral("Column %1").arg(i + 1);
    return table;
}

} // namespace quillary::fuzz
