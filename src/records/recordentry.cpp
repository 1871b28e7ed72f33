// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/recordentry.h"

#include "platform/localeservices.h"
#include "records/categories.h"

namespace quillary {

bool isBlankEntry(const RecordEntry& entry, const QString& today)
{
    return entry.date == today && entry.amount.isEmpty() && entry.invoice.isEmpty()
        && entry.payMethod.isEmpty() && entry.party.isEmpty() && entry.description.isEmpty();
}

bool entryChanged(const RecordEntry& shown, const RecordEntry& now)
{
    return !(shown == now);
}

QString shownField(const TaxRecord& record, Field f)
{
    QString text = record.field(f);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

ComposedRecord composeRecord(const RecordEntry& entry, const QLocale& locale)
{
    ComposedRecord result;
    const std::optional<QDate> date = parseDate(entry.date, locale);
    if (!date) {
        result.status = EntryStatus::BadDate;
        return result;
    }
    const CurrencyResult amount = textToCurrency(entry.amount, locale);
    if (amount.status == CurrencyStatus::NotANumber) {
        result.status = EntryStatus::BadAmount;
        return result;
    }
    if (!amount.ok()) {
        result.status = EntryStatus::AmountTooLarge;
        return result;
    }
    // The field holds 14 characters: a longer amount would be cut to
    // another value without a word.
    const QString amountText = currencyToText(amount.value, locale);
    if (amountText.size() > layoutOf(Field::Amount).width) {
        result.status = EntryStatus::AmountTooLarge;
        return result;
    }
    TaxRecord& record = result.record;
    record.setField(Field::Amount, amountText);
    record.setField(Field::Date, shortDate(*date, locale));
    record.setField(Field::Invoice, trimBlanks(entry.invoice));
    record.setField(Field::PayMethod, trimBlanks(entry.payMethod));
    record.setField(Field::Type, entry.type);
    record.setField(Field::Party, trimBlanks(entry.party));
    record.setField(Field::Description, trimBlanks(entry.description));
    record.setKind(entry.kind);
    return result;
}

ComposedRecord editField(const TaxRecord& record, Field field, const QString& text,
                         const QLocale& locale)
{
    ComposedRecord result;
    result.record = record;
    switch (field) {
    case Field::Kind:
        result.status = EntryStatus::Ok;
        return result;
    case Field::Date: {
        const std::optional<QDate> date = parseDate(text, locale);
        if (!date) {
            result.status = EntryStatus::BadDate;
            return result;
        }
        result.record.setField(Field::Date, shortDate(*date, locale));
        return result;
    }
    case Field::Amount: {
        const CurrencyResult amount = textToCurrency(text, locale);
        if (amount.status == CurrencyStatus::NotANumber) {
            result.status = EntryStatus::BadAmount;
            return result;
        }
        const QString amountText = amount.ok() ? currencyToText(amount.value, locale) : QString();
        if (!amount.ok() || amountText.size() > layoutOf(Field::Amount).width) {
            result.status = EntryStatus::AmountTooLarge;
            return result;
        }
        result.record.setField(Field::Amount, amountText);
        return result;
    }
    case Field::Type:
        result.record.setField(Field::Type, text);
        return result;
    case Field::Invoice:
    case Field::PayMethod:
    case Field::Party:
    case Field::Description:
        result.record.setField(field, trimBlanks(text));
        return result;
    }
    return result;
}

TaxRecord withKind(const TaxRecord& record, Kind kind)
{
    TaxRecord changed = record;
    changed.setKind(kind);
    if (!typeList(kind).contains(trimBlanks(record.field(Field::Type))))
        changed.setField(Field::Type, defaultType(kind));
    return changed;
}

} // namespace quillary
