// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Records for the register's tests, written as short lines, and a file of
// every sort of record a user, an older program or a damaged disk may leave.

#include "records/categories.h"
#include "reports/register.h"
#include "support/records.h"

#include <QCollator>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>
#include <vector>

namespace quillary::test {

// "kind|date|amount|type|description|party|invoice|pay" to a record; the
// fields left out get plain values, an empty kind a blank code.
inline TaxRecord rec(const QString& line)
{
    const QStringList f = line.split(u'|');
    auto at = [&f](int i, const char* plain) {
        return i < f.size() ? f.at(i) : QString::fromLatin1(plain);
    };
    const QString kind = at(0, "0");
    return makeRecord(kind.isEmpty() ? ' ' : kind.at(0).toLatin1(), at(1, "6/15/1996"),
                      at(2, "1"), at(6, "A1"), at(7, "Cash"), at(3, "Other"), at(5, "Someone"),
                      at(4, "Something"));
}

inline std::vector<TaxRecord> recs(const QStringList& lines)
{
    std::vector<TaxRecord> out;
    for (const QString& line : lines)
        out.push_back(rec(line));
    return out;
}

// Indices to record numbers, as the table's first column shows them.
inline QList<int> numbers(const std::vector<int>& indices)
{
    QList<int> out;
    for (int i : indices)
        out << i + 1;
    return out;
}

inline std::vector<int> fileOrder(const RegisterData& data)
{
    return registerOrder(data, RegisterColumn::Number, Qt::AscendingOrder, QCollator(QLocale()));
}

inline QString figure(const std::optional<Currency>& value)
{
    return value ? currencyToText(*value) : QStringLiteral("none");
}

// A file as a user, an older program or a damaged disk may leave: every
// kind, listed and unlisted types, bad kind codes, amounts that are no
// numbers, dates of several years in two- and four-digit forms and dates
// that are no dates, texts with letters outside ASCII.
inline std::vector<TaxRecord> randomRecords(quint32 seed, int count)
{
    QRandomGenerator random(seed);
    auto pick = [&random](const QStringList& list) {
        return list.at(int(random.bounded(quint32(list.size()))));
    };
    const QStringList amounts = {"10", "2.5", "-3", "", "abc", "12,5", "99999999999999",
                                 "1,234.5", "(5)", "0.0001", "7.25", "-0"};
    const QStringList dates = {"1/1/1995", "12/31/1995", "1/1/96", "12/31/96", "2/29/1996",
                               "2/30/1996", "", "someday", "7/4/2024", "1996-03-01", "3/3/49"};
    const QStringList texts = {"apple", "Apple", "Banana", "banana", "", "cherry", "Café",
                               "CAFÉ", "Œuvre", "œuvre", "Zoo 9", "Zoo 10", "Straße", "ÿes"};
    std::vector<TaxRecord> out;
    for (int i = 0; i < count; ++i) {
        const int k = int(random.bounded(22));
        const char code = k < 20 ? char('0' + k % 4) : (k == 20 ? '7' : ' ');
        const auto kind = kindFromCode(code);
        const QString type = kind && random.bounded(4) != 0 ? pick(typeList(*kind))
                                                              : pick({"Garden", "other", ""});
        out.push_back(makeRecord(code, pick(dates),
                                 random.bounded(3) == 0 ? pick(amounts)
                                                        : QString::number(random.bounded(5000)),
                                 pick(texts), pick(texts), type, pick(texts), pick(texts)));
    }
    return out;
}

} // namespace quillary::test
