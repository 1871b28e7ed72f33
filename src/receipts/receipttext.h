// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the text read from a receipt proposes for its record: the total,
// the date, the merchant and the card paid with. Plain functions over the
// text, whatever read it (a PDF's own text, OCR); the text is taken for
// hostile input. Each proposal says whether it is sure: a value the
// receipt's own evidence does not back (no total word, figures that do not
// add up, a date that could be read two ways against another on the
// receipt) is offered as "not sure", never as a value to take blindly.

#include "platform/localeservices.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

namespace quillary {

// Texts longer than this are read only this far: a receipt is short.
inline constexpr qsizetype kMaxReceiptText = 64 * 1024;

template <class T>
struct ReceiptProposal {
    std::optional<T> value;
    bool sure = false;
    // The line it was read from, as the receipt prints it.
    QString line;
};

struct ReceiptProposals {
    // What was paid: money back (a refund) is negative.
    ReceiptProposal<Currency> total;
    ReceiptProposal<QDate> date;
    // The merchant's name, cut to the width of a record's party.
    ReceiptProposal<QString> merchant;
    // "Visa", "Mastercard", "American Express", "Discover" and the card's
    // last four digits, where printed.
    QString cardName;
    QString cardDigits;
};

// The amounts a line prints, in the order they stand: "1,234.56",
// "1.234,56", "$45.90", "45.90-", "(12.00)", "EUR 3,50". A number without
// two decimals is no amount (a quantity, a code).
std::vector<Currency> lineAmounts(const QString& line);

// The proposals of a receipt's text. today bounds the dates believed; the
// locale gives the user's order of day and month for a date printed with
// numbers only; exactText: the text is the receipt's own (a PDF's), not
// OCR's reading of it, whose letters may be wrong.
ReceiptProposals readReceiptText(const QString& text, QDate today,
                                 const QLocale& locale = QLocale(), bool exactText = false);

} // namespace quillary
