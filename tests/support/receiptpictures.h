// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Receipts made for the tests and the benchmark: the lines of a till
// receipt drawn as a picture, then spoilt as a phone's photo spoils it
// (turned, shrunk, a shadow, noise, JPEG), or written as a PDF with its text.

#include <QImage>
#include <QString>
#include <QStringList>

namespace quillary::testing {

struct ReceiptLook {
    int pointSize = 11;  // the letters' size at 200 dpi
    double turn = 0;     // degrees clockwise: a slant, or 90, 180
    double shrink = 1;   // the picture scaled by this at the end
    int noise = 0;       // 0 to 100: grain added to every pixel
    bool shadow = false; // one side darker than the other
    quint32 seed = 1;
};

// A narrow till receipt: the lines in a monospaced font, black on white.
QImage drawReceipt(const QStringList& lines, const ReceiptLook& look = {});

// The same lines as a one-page PDF with its text.
bool writeReceiptPdf(const QString& path, const QStringList& lines);

// The lines of a US shop's receipt of these figures: the merchant, its
// address, the date as printed, items, subtotal, tax and total, the card.
QStringList usReceiptLines(const QString& merchant, const QString& date,
                           const QStringList& items, const QStringList& prices,
                           const QString& tax, const QString& total,
                           const QString& card = QStringLiteral("VISA ****4417"));

} // namespace quillary::testing
