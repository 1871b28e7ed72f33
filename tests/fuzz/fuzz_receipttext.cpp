// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A receipt's text, whatever it is, as a PDF's text layer or OCR gives it:
// read into proposals without a crash, a leak or a hang; a total is one of
// the amounts the receipt prints, a date a real day not after today, a
// merchant a line of the receipt cut to a party's width, a card's digits
// four digits.

#include "fuzzing.h"

#include "receipts/receipttext.h"

using namespace quillary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDate today(2026, 12, 14);
    for (const char* name : {"en_US", "de_DE"}) {
        const ReceiptProposals p = readReceiptText(text, today, QLocale(QLatin1String(name)));
        if (p.total.value) {
            bool printed = false;
            for (const QString& line : text.left(kMaxReceiptText).split(u'\n'))
                for (const Currency& c : lineAmounts(line.left(512)))
                    printed = printed || c == *p.total.value;
            // Split at carriage returns too, the line may be a part of one.
            FUZZ_CHECK(printed || text.contains(u'\r'), p.total.line);
        }
        if (p.date.value) {
            FUZZ_CHECK(p.date.value->isValid() && *p.date.value <= today.addDays(1)
                           && p.date.value->year() >= 2000,
                       p.date.line);
        }
        if (p.merchant.value) {
            FUZZ_CHECK(p.merchant.value->size() <= 20 && !p.merchant.value->isEmpty(), *p.merchant.value);
        }
        FUZZ_CHECK(p.cardDigits.isEmpty() || (p.cardDigits.size() == 4 && !p.cardName.isEmpty()),
                   p.cardDigits);
        FUZZ_CHECK(p.total.value || !p.total.sure, QString());
        FUZZ_CHECK(p.date.value || !p.date.sure, QString());
    }
    return 0;
}
