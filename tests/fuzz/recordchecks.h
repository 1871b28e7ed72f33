// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The properties of a data file's records that the data file target and its
// focused siblings check: the orders as their definitions state them, a
// search finding a piece of a field, totals, the year summary, the CSV
// export and the register agreeing with a plain reading of the records.

#include "fuzzing.h"

#include "platform/localeservices.h"
#include "records/categories.h"
#include "records/taxrecord.h"
#include "records/search.h"
#include "reports/csv.h"
#include "reports/exports.h"
#include "reports/register.h"
#include "reports/totals.h"
#include "tax/summary.h"

#include <QCollator>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace quillary::fuzz {

// The records of a data file's bytes, as the file holds them: whole
// records only; a fragment at the end is no record.
inline std::vector<TaxRecord> recordsFrom(const std::uint8_t* data, std::size_t size)
{
    std::vector<TaxRecord> records;
    for (std::size_t at = 0; at + kRecordLength <= size; at += kRecordLength)
        records.push_back(TaxRecord::fromBytes(
            QByteArray(reinterpret_cast<const char*>(data + at), kRecordLength)));
    return records;
}

// The locale the dates and amounts are read in, chosen by the bytes.
inline const QLocale& localeOfBytes(const std::uint8_t* data, std::size_t size)
{
    return localeFor(std::uint8_t(std::accumulate(data, data + size, 0u) & 0xff));
}

inline std::vector<QByteArray> recordsOf(const QByteArray& contents)
{
    std::vector<QByteArray> out;
    for (qsizetype at = 0; at + kRecordLength <= contents.size(); at += kRecordLength)
        out.push_back(contents.mid(at, kRecordLength));
    return out;
}

inline QByteArray joined(const std::vector<QByteArray>& records)
{
    QByteArray out;
    for (const QByteArray& r : records)
        out += r;
    return out;
}

// The orders as their definitions state them: each record's key read on
// its own, then a stable sort by the keys.
template <typename KeyOf>
inline std::vector<QByteArray> sortedBy(const std::vector<QByteArray>& records, KeyOf keyOf)
{
    using Key = decltype(keyOf(records.front()));
    std::vector<std::pair<Key, QByteArray>> keyed;
    for (const QByteArray& r : records)
        keyed.emplace_back(keyOf(r), r);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QByteArray> out;
    for (auto& [key, r] : keyed)
        out.push_back(r);
    return out;
}

inline std::vector<QByteArray> sortedByDate(const std::vector<QByteArray>& records,
                                            const QLocale& locale)
{
    if (records.empty())
        return records;
    return sortedBy(records, [&](const QByteArray& r) {
        const auto date = dateReaderFor(locale)(TaxRecord::fromBytes(r).field(Field::Date));
        return date ? date->toJulianDay() : std::numeric_limits<qint64>::max();
    });
}

inline std::vector<QByteArray> sortedByType(const std::vector<QByteArray>& records)
{
    if (records.empty())
        return records;
    return sortedBy(records, [](const QByteArray& r) {
        const TaxRecord t = TaxRecord::fromBytes(r);
        return t.field(Field::Kind) + t.field(Field::Type) + t.field(Field::Date)
            + t.field(Field::Invoice);
    });
}

inline void checkSearch(const std::vector<TaxRecord>& records, const std::uint8_t* data,
                        size_t size)
{
    for (const QString& text : {QStringLiteral("a"), QStringLiteral("Rent"), QStringLiteral(" "),
                                QStringLiteral("\u00df"), QStringLiteral("\u20ac"),
                                QStringLiteral("/20")}) {
        for (const TaxRecord& r : records)
            recordMatches(r, text);
    }
    if (records.empty() || size < 2)
        return;
    // A piece of a field is found in its record, in any case of its
    // letters where the case has a single letter for each.
    const TaxRecord& first = records.front();
    const Field fields[] = {Field::Date,      Field::Amount, Field::Invoice, Field::PayMethod,
                            Field::Type,      Field::Party,  Field::Description};
    const Field f = fields[data[0] % std::size(fields)];
    const QString field = first.field(f);
    const qsizetype start = data[1] % field.size();
    const qsizetype length = 1 + data[size - 1] % (field.size() - start);
    const QString piece = field.mid(start, length);
    FUZZ_CHECK(recordMatches(first, piece), piece);
    bool ascii = true;
    for (QChar c : piece)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        FUZZ_CHECK(recordMatches(first, piece.toUpper()), piece);
        FUZZ_CHECK(recordMatches(first, piece.toLower()), piece);
    }
}

// The totals of one kind code ('0' to '3'): of all types, of each listed
// type the records hold, and of one they do not.
inline void checkTotalsOfKind(const std::vector<TaxRecord>& records, char code,
                              const QLocale& locale)
{
    const QStringList& listed = typeList(*kindFromCode(code));
    QStringList types{kAllTypes, listed.first()};
    for (const TaxRecord& r : records)
        if (r.kindCode() == code && listed.contains(trimBlanks(r.field(Field::Type))))
            types << trimBlanks(r.field(Field::Type));
    types.removeDuplicates();
    for (const QString& type : types) {
        const Totals totals = computeTotals(records, {code, type}, locale);
        std::size_t rows = 0;
        std::optional<Currency> sum = Currency{};
        for (const TaxRecord& r : records) {
            if (r.kindCode() != code
                || (type != kAllTypes && trimBlanks(r.field(Field::Type)) != type))
                continue;
            ++rows;
            const CurrencyResult amount = textToCurrency(r.field(Field::Amount), locale);
            if (sum && amount.ok())
                sum = addCurrency(*sum, amount.value);
        }
        FUZZ_CHECK(totals.rows.size() == rows, type);
        FUZZ_CHECK(totals.total == sum, type);
        if (!totals.rows.empty())
            FUZZ_CHECK(totals.rows.back()[ColTotal]
                           == (sum ? currencyToText(*sum, locale) : kOutOfRange),
                       totals.rows.back()[ColTotal]);
    }
}

inline void checkTotals(const std::vector<TaxRecord>& records, const QLocale& locale)
{
    for (char code : {'0', '1', '2', '3'})
        checkTotalsOfKind(records, code, locale);
    // A kind code the program never writes matches nothing.
    FUZZ_CHECK(computeTotals(records, {std::nullopt, kAllTypes}, locale).rows.empty(), QString());
}

// The years of the records: each record's is its date's.
inline void checkYears(const DatedRecords& dated, const QLocale& locale)
{
    const std::vector<TaxRecord>& records = dated.records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto date = dateReaderFor(locale)(records[i].field(Field::Date));
        FUZZ_CHECK(dated.yearOf(i) == (date ? std::optional<int>(date->year()) : std::nullopt),
                   records[i].field(Field::Date));
    }
}

// The summary of a year (or of all years): each kind's figure is its
// records' amounts added in file order as the totals window adds them,
// the records of other years (and, once a year is chosen, those without a
// date) left out.
inline void checkSummaryOfYear(const DatedRecords& dated, YearChoice year, const QLocale& locale)
{
    const Summary summary = computeSummary(dated, year, locale);
    const std::vector<TaxRecord>& records = dated.records();
    for (const SummarySection& section : summary.sections) {
        std::optional<Currency> sum = Currency{};
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (records[i].kindCode() != kindCode(section.kind)
                || (year && dated.yearOf(i) != year))
                continue;
            const CurrencyResult amount = textToCurrency(records[i].field(Field::Amount), locale);
            if (sum && amount.ok())
                sum = addCurrency(*sum, amount.value);
        }
        FUZZ_CHECK(section.total == sum, sectionTitle(section.kind));
    }
}

// The years of the records and the summaries of all years and of the
// latest three.
inline void checkSummary(const std::vector<TaxRecord>& records, const QLocale& locale)
{
    const DatedRecords dated(records, locale);
    checkYears(dated, locale);
    checkSummaryOfYear(dated, std::nullopt, locale);
    int shown = 0;
    for (int year : dated.years()) {
        if (++shown > 3)
            break;
        checkSummaryOfYear(dated, year, locale);
    }
}

// The records as a CSV file: one row for each.
inline void checkExport(const std::vector<TaxRecord>& records, const QLocale& locale)
{
    const CsvTable table = recordsTable(records, locale);
    FUZZ_CHECK(table.rows.size() == records.size(), QString());
    FUZZ_CHECK(encodeCsv(table).startsWith("\xEF\xBB\xBF"), QString());
}

// The collator of one of the fuzzing locales, made once.
inline const QCollator& collatorFor(const QLocale& locale)
{
    static const std::array<QCollator, 4> collators{QCollator(locales()[0]), QCollator(locales()[1]),
                                                    QCollator(locales()[2]), QCollator(locales()[3])};
    return collators[localeIndex(locale)];
}

// The register's order by a column, both ways, holds every record once.
inline void checkRegisterOrder(const RegisterData& table, RegisterColumn column,
                               const QCollator& collator)
{
    std::vector<int> all(table.size());
    std::iota(all.begin(), all.end(), 0);
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        std::vector<int> sorted = registerOrder(table, column, order, collator);
        std::sort(sorted.begin(), sorted.end());
        FUZZ_CHECK(sorted == all, QString::number(int(column)));
    }
}

// The register's view: a filter lets a part of the records through in
// file order, every cell has its text and the copied rows one line each.
inline void checkRegisterView(const RegisterData& table, const std::uint8_t* data,
                              std::size_t size, const QLocale& locale)
{
    std::vector<int> all(table.size());
    std::iota(all.begin(), all.end(), 0);
    RegisterFilter filter;
    filter.text = QString::fromLatin1(reinterpret_cast<const char*>(data),
                                      qsizetype(std::min<std::size_t>(size, 3)));
    filter.needsAttention = size % 2 == 1;
    const std::vector<int> shown = registerShown(table, all, filter);
    FUZZ_CHECK(std::is_sorted(shown.begin(), shown.end()) && shown.size() <= all.size(),
               filter.text);
    for (int i : shown)
        FUZZ_CHECK(registerAccepts(table, std::size_t(i), filter), QString::number(i));
    for (std::size_t i = 0; i < table.size(); ++i)
        for (int column = 0; column < kRegisterColumns; ++column) {
            registerCellText(table, i, RegisterColumn(column), locale);
            registerCellProblem(table, i, RegisterColumn(column));
        }
    registerTotal(table, all);
    FUZZ_CHECK(registerTabText(table, all, locale).count(QLatin1Char('\n'))
                   == qsizetype(table.size()) + 1,
               QString());
}

// The register: every column's order, and the view.
inline void checkRegister(const std::vector<TaxRecord>& records, const std::uint8_t* data,
                          std::size_t size, const QLocale& locale)
{
    const RegisterData table(records, locale);
    for (int column = 0; column < kRegisterColumns; ++column)
        checkRegisterOrder(table, RegisterColumn(column), collatorFor(locale));
    checkRegisterView(table, data, size, locale);
}

} // namespace quillary::fuzz
