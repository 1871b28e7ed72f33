// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How a record's amount counts and how a figure is written: what the
// listings, the register and the tax year's summary all judge and show
// alike.

#include "platform/localeservices.h"
#include "records/taxrecord.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace quillary {

class AmountReader;

// Why a record adds to no figure; a record may have several reasons.
enum NotCountedReason : unsigned {
    UnknownKind = 1,       // kind code not 0 to 3
    UnreadableDate = 2,    // only when a year is chosen
    EmptyAmount = 4,
    AmountNotANumber = 8,
    AmountOutOfRange = 16, // a number no currency value can hold
};

// Why a record adds to no figure whatever the year: its kind code, and its
// amount as the totals window reads it. UnreadableDate is never among them,
// as a date matters only once a year is chosen. amount, when given, gets the
// amount as read. The summary and the register both judge a record by this,
// so that what the register marks is what the summary leaves out.
unsigned notCountedReasons(const TaxRecord& record, const AmountReader& readAmount,
                           CurrencyResult* amount = nullptr);

// The field of a record not counted that is to be corrected first, for the
// record window to put the focus in: the first, in the order of the form,
// of the fields its reasons name.
enum class FieldToCorrect { None, Kind, Date, Amount };
FieldToCorrect fieldToCorrect(unsigned reasons);

// The name of a kind, as the summary's sections and the register's column
// write it: "Personal expense", ...
QString sectionTitle(Kind kind);

// Figures added and taken off; none when either is none or the result
// leaves the currency range.
std::optional<Currency> plus(const std::optional<Currency>& a, const std::optional<Currency>& b);
std::optional<Currency> minus(const std::optional<Currency>& a, const std::optional<Currency>& b);

// A figure as the totals window shows it: the plain decimal text, or
// "Out of range".
QString figureText(const std::optional<Currency>& value, const QLocale& locale = QLocale());

// An amount as the summary shows and prints it: rounded to cents (half away
// from zero), two decimals, the locale's decimal and group separators and a
// minus sign when it is below zero ("1,456.70", "1.456,70" under de_DE,
// "-0.50", "0.00"). A locale that omits group separators, as QLocale::c()
// does, gives the plain number a spreadsheet reads ("1456.70").
QString moneyText(Currency value, const QLocale& locale = QLocale());
// moneyText of a figure, or "Out of range".
QString moneyFigureText(const std::optional<Currency>& value, const QLocale& locale = QLocale());

} // namespace quillary
