// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/localeservices.h"
#include "records/taxrecord.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quillary {

// One payment shared among categories: what each part takes of the whole,
// as the user types it, an amount ("33.34", "1.234,50" in German) or a
// percentage of the whole ("40%", "12,5 %").
struct SplitShares {
    // Each part's amount, percentages worked out to the cent; none where
    // the text is no amount (problems says why).
    std::vector<std::optional<Currency>> amounts;
    // Why a part's text is no share, or empty.
    QStringList problems;
    // What is left to share out: the whole less every part that is an
    // amount; negative when the parts come to more than the whole.
    Currency remaining;

    // Two parts or more, each an amount other than zero, and nothing left.
    bool complete() const;
};

// Reads the parts' texts against the whole. Percentages are of the whole
// and rounded to the cent so that, together, they come to the same share
// of the whole rounded once: parts of 100% add up to it exactly. A part
// of a refund (a negative whole) typed without a sign is taken as money
// back as well. Amounts keep at most two decimals.
SplitShares shareOut(Currency whole, const QStringList& typed, const QLocale& locale = QLocale());

// The whole in parts equal to the cent, the first ones a cent more where
// it does not divide: 100.00 in three is 33.34, 33.33, 33.33. A fraction
// of a cent goes to the first part.
std::vector<Currency> equalShares(Currency whole, int parts);

// One part of a split record: what differs from the other parts.
struct SplitPart {
    Kind kind;
    QString type;
    Currency amount;
    QString description;
};

// Why a record cannot be split in a file of recordCount records into
// parts parts, or empty: a date that cannot be read (a part with it could
// not be found by its date either), an amount that is no number, or a
// file that would have more than kMaxRecords records.
QString splitRefusal(const TaxRecord& record, int recordCount, int parts,
                     const QLocale& locale = QLocale());

// The parts as records: the original's date, party, invoice number and
// pay method; each part's kind, type, amount (as the record form stores
// amounts) and description.
std::vector<TaxRecord> splitRecords(const TaxRecord& original, const std::vector<SplitPart>& parts,
                                    const QLocale& locale = QLocale());

} // namespace quillary
