// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reports/years.h"

#include "platform/localeservices.h"
#include "records/taxrecord.h"

#include <algorithm>
#include <functional>

namespace quillary {

QString yearText(YearChoice year)
{
    return year ? QString::number(*year) : kAllYears;
}

std::vector<YearChoice> yearChoices(const std::vector<int>& yearsNewestFirst)
{
    std::vector<YearChoice> choices(yearsNewestFirst.begin(), yearsNewestFirst.end());
    choices.push_back(std::nullopt);
    return choices;
}

std::vector<int> recordYears(const std::vector<TaxRecord>& records, const QLocale& locale)
{
    YearReader readYear(locale);
    std::vector<int> years;
    for (const TaxRecord& record : records)
        if (const std::optional<int> year = readYear(record))
            years.push_back(*year);
    std::sort(years.begin(), years.end(), std::greater<int>());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years;
}

YearReader::YearReader(const QLocale& locale)
    : readDate_(locale)
{
}

std::optional<int> YearReader::operator()(const TaxRecord& record) const
{
    const std::optional<QDate> read = date(record);
    return read ? std::optional<int>(read->year()) : std::nullopt;
}

std::optional<QDate> YearReader::date(const TaxRecord& record) const
{
    return readDateField(readDate_, record.fieldBytes(Field::Date));
}

} // namespace quillary
