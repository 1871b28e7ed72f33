// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reports/figures.h"

#include "records/categories.h"
#include "reports/totals.h"

#include <string_view>

namespace quillary {

std::optional<Currency> plus(const std::optional<Currency>& a, const std::optional<Currency>& b)
{
    return a && b ? addCurrency(*a, *b) : std::nullopt;
}

std::optional<Currency> minus(const std::optional<Currency>& a, const std::optional<Currency>& b)
{
    qint64 difference = 0;
    if (!a || !b || __builtin_sub_overflow(a->units, b->units, &difference))
        return std::nullopt;
    return Currency{difference};
}

QString sectionTitle(Kind kind)
{
    if (kind.business)
        return kind.income ? QStringLiteral("Business income") : QStringLiteral("Business expense");
    return kind.income ? QStringLiteral("Personal income") : QStringLiteral("Personal expense");
}

unsigned notCountedReasons(const TaxRecord& record, const AmountReader& readAmount,
                           CurrencyResult* amount)
{
    unsigned reasons = 0;
    if (!kindFromCode(record.kindCode()))
        reasons |= UnknownKind;
    // The stored bytes, as the totals window reads them: the same value as
    // the decoded text gives, without decoding the plain amounts.
    const std::string_view stored = record.fieldBytes(Field::Amount);
    const CurrencyResult value = readAmount(stored);
    if (!value.ok()) {
        // A blank is the only byte that decodes to a blank.
        if (stored.find_first_not_of(' ') == std::string_view::npos)
            reasons |= EmptyAmount;
        else if (value.status == CurrencyStatus::OutOfRange)
            reasons |= AmountOutOfRange;
        else
            reasons |= AmountNotANumber;
    }
    if (amount)
        *amount = value;
    return reasons;
}

QString figureText(const std::optional<Currency>& value, const QLocale& locale)
{
    return value ? currencyToText(*value, locale) : kOutOfRange;
}

QString moneyText(Currency value, const QLocale& locale)
{
    // On the magnitude, unsigned, so that the most negative value is fine.
    const bool negative = value.units < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(value.units) : quint64(value.units);
    constexpr quint64 unitsPerCent = Currency::kScale / 100;
    const quint64 cents = (magnitude + unitsPerCent / 2) / unitsPerCent;
    // A figure that rounds to nothing has no sign.
    QString text = negative && cents != 0 ? locale.negativeSign() : QString();
    text += locale.toString(qulonglong(cents / 100));
    text += locale.decimalPoint();
    if (cents % 100 < 10)
        text += locale.zeroDigit();
    text += locale.toString(qulonglong(cents % 100));
    return text;
}

QString moneyFigureText(const std::optional<Currency>& value, const QLocale& locale)
{
    return value ? moneyText(*value, locale) : kOutOfRange;
}

FieldToCorrect fieldToCorrect(unsigned reasons)
{
    if (reasons & UnknownKind)
        return FieldToCorrect::Kind;
    if (reasons & UnreadableDate)
        return FieldToCorrect::Date;
    if (reasons & (EmptyAmount | AmountNotANumber | AmountOutOfRange))
        return FieldToCorrect::Amount;
    return FieldToCorrect::None;
}

} // namespace quillary
