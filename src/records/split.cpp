// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/split.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace quillary {

namespace {

// A cent in currency units; an amount whose units are not a multiple of this has more than two
// decimals, and shares are worked out in whole cents and turned back into units with it.
constexpr qint64 kUnitsPerCent = Currency::kScale / 100;
// A percentage is read as a currency value: 40% is 40.0000, whose units
// times the whole's units over this are the share's units in cents.
constexpr __int128 kPercentCents = __int128(100) * Currency::kScale * kUnitsPerCent;

// Whether the text asks for a percentage: its number, without the sign.
std::optional<QString> percentText(const QString& text)
{
    // The sign may stand apart from the number: "12,5 %" gives "12,5", and a lone "%" gives empty
    // text for textToCurrency to judge.
    const QString trimmed = text.trimmed();
    if (!trimmed.endsWith(u'%'))
        return std::nullopt;
    return trimmed.chopped(1).trimmed();
}

} // namespace

// A zero part also fails here even when its amount is set, as shareOut keeps an amount of zero in
// amounts and only notes the problem.
bool SplitShares::complete() const
{
    if (amounts.size() < 2 || remaining.units != 0)
        return false;
    return std::all_of(amounts.begin(), amounts.end(),
                       [](const std::optional<Currency>& a) { return a && a->units != 0; });
}

SplitShares shareOut(Currency whole, const QStringList& typed, const QLocale& locale)
{
    SplitShares out;
    // One empty problem per part, so that problems can be set by index; amounts likewise holds one
    // empty slot per part.
    const qsizetype n = typed.size();
    out.amounts.assign(std::size_t(n), std::nullopt);
    for (qsizetype i = 0; i < n; ++i)
        out.problems << QString();
    // The magnitude is taken in 128 bits so that negating the most negative amount cannot
    // overflow; shares are worked out on it and the sign is put back on each.
    const bool refund = whole.units < 0;
    const __int128 magnitude = refund ? -__int128(whole.units) : __int128(whole.units);

    // The percentages first: their cents rounded down, then the cents the
    // rounding of their sum leaves given to the largest remainders.
    struct Percent {
        qsizetype part;
        __int128 cents;
        __int128 remainder;
    };
    std::vector<Percent> percents;
    __int128 percentUnits = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const std::optional<QString> number = percentText(typed.at(i));
        if (!number)
            continue;
        const CurrencyResult value = textToCurrency(*number, locale);
        if (!value.ok() || value.value.units <= 0) {
            out.problems[i] = QStringLiteral("not a percentage above 0");
            continue;
        }
        if (value.value.units > 100 * Currency::kScale) {
            out.problems[i] = QStringLiteral("more than 100%");
            continue;
        }
        // Whole units times percentage units fit in 128 bits; the quotient is the share rounded
        // down to the cent, and the remainder ranks it for the cents left over.
        const __int128 product = magnitude * value.value.units;
        percents.push_back({i, product / kPercentCents, product % kPercentCents});
        // The percentages' sum is not limited to 100%: parts over the whole show up as a negative
        // remaining.
        percentUnits += value.value.units;
    }
    if (!percents.empty()) {
        const __int128 product = magnitude * percentUnits;
        // Rounding the sum once decides how many cents the percentages get together.
        __int128 total = product / kPercentCents;
        if (2 * (product % kPercentCents) >= kPercentCents)
            ++total; // the sum rounded half up, as amounts are shown
        // Each share lost less than a cent, so extra is at most the number of percentages, and the
        // loop below gives each at most one cent. Example: 0.05 as 50% and 50%: each floors to 2
        // cents, the sum rounds to 5, and the one extra cent goes to the first part typed, as the
        // stable sort keeps ties in order: 0.03 and 0.02.
        __int128 extra = total;
        for (const Percent& p : percents)
            extra -= p.cents;
        std::vector<std::size_t> order(percents.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return percents[a].remainder > percents[b].remainder;
        });
        for (std::size_t k = 0; k < order.size() && extra > 0; ++k, --extra)
            ++percents[order[k]].cents;
        for (const Percent& p : percents) {
            const qint64 units = qint64(p.cents * kUnitsPerCent);
            out.amounts[std::size_t(p.part)] = Currency{refund ? -units : units};
        }
    }

    // Percentages were handled or refused above; blank parts are told as such below.
    for (qsizetype i = 0; i < n; ++i) {
        if (percentText(typed.at(i)) || typed.at(i).trimmed().isEmpty())
            continue;
        const CurrencyResult value = textToCurrency(typed.at(i), locale);
        if (!value.ok()) {
            out.problems[i] = value.status == CurrencyStatus::OutOfRange
                ? QStringLiteral("too large an amount")
                : QStringLiteral("not an amount");
            continue;
        }
        if (value.value.units % kUnitsPerCent != 0) {
            out.problems[i] = QStringLiteral("more than two decimals");
            continue;
        }
        // A part of money given back is money given back, whether typed
        // with its minus or not.
        const qint64 units = refund && value.value.units > 0 ? -value.value.units : value.value.units;
        out.amounts[std::size_t(i)] = Currency{units};
    }
    // A percentage can round to nothing: 1% of 0.10 is a tenth of a cent, 0 cents, and is told as
    // a part of nothing while its amount of zero stays.
    for (qsizetype i = 0; i < n; ++i)
        if (typed.at(i).trimmed().isEmpty())
            out.problems[i] = QStringLiteral("no amount");
        else if (out.amounts[std::size_t(i)] && out.amounts[std::size_t(i)]->units == 0)
            out.problems[i] = QStringLiteral("a part of nothing");

    // Summed in 128 bits so that many large parts cannot overflow before the clamp.
    __int128 remaining = whole.units;
    for (const std::optional<Currency>& amount : out.amounts)
        if (amount)
            remaining -= amount->units;
    // Parts far beyond the whole are told as the most that can be said.
    remaining = std::clamp<__int128>(remaining, std::numeric_limits<qint64>::min(),
                                     std::numeric_limits<qint64>::max());
    out.remaining = Currency{qint64(remaining)};
    return out;
}

// No parts gives no shares.
std::vector<Currency> equalShares(Currency whole, int parts)
{
    if (parts <= 0)
        return {};
    const bool refund = whole.units < 0;
    // Negated as unsigned so that the most negative amount has a magnitude too.
    const unsigned long long magnitude =
        refund ? 0ULL - static_cast<unsigned long long>(whole.units) : static_cast<unsigned long long>(whole.units);
    const unsigned long long cents = magnitude / kUnitsPerCent;
    const unsigned long long fraction = magnitude % kUnitsPerCent;
    std::vector<Currency> out;
    for (int i = 0; i < parts; ++i) {
        // The first cents % parts parts get one cent more: 10000 cents in three is 3334, 3333,
        // 3333.
        unsigned long long share = (cents / unsigned(parts) + (unsigned(i) < cents % unsigned(parts) ? 1 : 0))
            * kUnitsPerCent;
        if (i == 0)
            share += fraction;
        const qint64 units = qint64(share);
        out.push_back(Currency{refund ? -units : units});
    }
    return out;
}

QString splitRefusal(const TaxRecord& record, int recordCount, int parts, const QLocale& locale)
{
    if (!readDateField(DateReader(locale), record.fieldBytes(Field::Date)))
        return QStringLiteral("The record's date \"%1\" cannot be read, and every part is to have "
                              "the date of the payment. Correct the date first.")
            .arg(record.field(Field::Date).trimmed());
    if (!textToCurrency(record.field(Field::Amount).trimmed(), locale).ok())
        return QStringLiteral("The record's amount \"%1\" is not a number, so there is nothing to "
                              "share out. Correct the amount first.")
            .arg(record.field(Field::Amount).trimmed());
    // The original is replaced by its parts, so the file grows by parts less one: 5 records split
    // in 3 make 7.
    const qint64 after = qint64(recordCount) + parts - 1;
    if (after > kMaxRecords)
        return QStringLiteral("The file holds %1 records; split into %2 parts it would hold %3, "
                              "more than the %4 a data file can hold.")
            .arg(locale.toString(recordCount), locale.toString(parts), locale.toString(after),
                 locale.toString(kMaxRecords));
    return {};
}

// Each part starts as a copy of the original, so every byte the part does not set, the date,
// party, invoice number and pay method among them, is the original's.
std::vector<TaxRecord> splitRecords(const TaxRecord& original, const std::vector<SplitPart>& parts,
                                    const QLocale& locale)
{
    std::vector<TaxRecord> out;
    out.reserve(parts.size());
    for (const SplitPart& part : parts) {
        TaxRecord record = original;
        record.setKind(part.kind);
        record.setField(Field::Type, part.type);
        record.setField(Field::Amount, currencyToText(part.amount, locale));
        record.setField(Field::Description, part.description);
        out.push_back(record);
    }
    return out;
}

} // namespace quillary
