// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the tests of CSV statements share: the statements of
// tests/fixtures/csv, and rows and records described as one line each.

#include "platform/localeservices.h"
#include "statements/csvimport.h"

#include <QFile>
#include <QStringList>

#include <initializer_list>
#include <vector>

// Registering these types lets QTest::addColumn and QFETCH carry them as columns of the
// data-driven tests below; a column type that is not registered cannot be used in a row.
Q_DECLARE_METATYPE(quillary::DateOrder)
Q_DECLARE_METATYPE(quillary::DateStatus)
Q_DECLARE_METATYPE(quillary::AmountStatus)
Q_DECLARE_METATYPE(quillary::KindRule)
Q_DECLARE_METATYPE(quillary::TextEncoding)
Q_DECLARE_METATYPE(std::vector<quillary::TaxRecord>)

namespace quillary::test::csv {

// Reads the whole file from the csv folder under QUILLARY_FIXTURES. A missing or unreadable file
// stops the run through qFatal instead of returning empty bytes, so no test can pass by reading
// nothing.
inline QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(QUILLARY_FIXTURES "/csv/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", qPrintable(name));
    return file.readAll();
}

inline QStringList fieldsOf(const CsvText& t)
{
    QStringList out;
    for (const CsvInputRow& row : t.rows)
        out << QStringLiteral("%1:%2").arg(row.line).arg(row.fields.join(u'|'));
    return out;
}

// A table of one header and rows, as the window would have it.
inline ImportTable makeImportTable(const QStringList& header,
                                   std::initializer_list<QStringList> rows)
{
    ImportTable t;
    // A table counts as having a header exactly when header names are given.
    t.header = !header.isEmpty();
    t.columns = header;
    // Rows are numbered from 2, the line after a header, even when there is no header.
    int line = 2;
    for (const QStringList& row : rows)
        t.rows.push_back({line++, row});
    // Without names, the columns are named "Column 1", "Column 2" and so on, as many as the first
    // row has fields. With neither a header nor rows, the columns stay empty.
    if (header.isEmpty() && !t.rows.empty()) {
        for (qsizetype i = 0; i < t.rows.front().fields.size(); ++i)
            t.columns << QStringLiteral("Column %1").arg(i + 1);
    }
    return t;
}

// A record as the import writes it, for comparisons.
inline QString describe(const TaxRecord& r)
{
    // The kind code comes first, then the trimmed date, amount, invoice, pay method, type, party
    // and description, for example "0|1/5/2026|89.4|||Other||ACME UTILITIES BILL".
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(QChar::fromLatin1(r.kindCode()), trimBlanks(r.field(Field::Date)),
             trimBlanks(r.field(Field::Amount)), trimBlanks(r.field(Field::Invoice)),
             trimBlanks(r.field(Field::PayMethod)), trimBlanks(r.field(Field::Type)),
             trimBlanks(r.field(Field::Party)), trimBlanks(r.field(Field::Description)));
}

inline QString describe(const ImportRow& row)
{
    // Only a ready row shows its record. The other statuses show their reason behind a fixed
    // prefix, so expectations can tell a duplicate, a skipped row and a left-out row apart.
    switch (row.status) {
    case ImportRow::Status::Ready: return describe(row.record);
    case ImportRow::Status::Duplicate: return QStringLiteral("duplicate: ") + row.reason;
    case ImportRow::Status::Unreadable: return QStringLiteral("skipped: ") + row.reason;
    case ImportRow::Status::LeftOut: return QStringLiteral("left out: ") + row.reason;
    }
    // Reached only for a status outside the four cases, which then reads as an empty string.
    return {};
}

inline QStringList describe(const std::vector<ImportRow>& rows)
{
    QStringList out;
    for (const ImportRow& row : rows)
        out << describe(row);
    return out;
}

// Sets only the date, amount and description columns. Every other setting keeps the default of
// ImportSettings.
inline ImportSettings amountColumns(int date, int amount, int description = kNoColumn)
{
    ImportSettings s;
    s.columns.date = date;
    s.columns.amount = amount;
    s.columns.description = description;
    return s;
}

} // namespace quillary::test::csv
