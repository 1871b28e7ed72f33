// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/taxrecord.h"

#include <QLocale>
#include <QString>

namespace quillary {

// A record from what the user typed into the record window: its boxes and
// option buttons as text, checked and composed into the 130-byte record the
// window writes.
struct RecordEntry {
    QString date;
    QString amount;
    QString invoice;
    QString payMethod;
    QString type;
    QString party;
    QString description;
    Kind kind;

    friend bool operator==(const RecordEntry&, const RecordEntry&) = default;
};

// Whether the form differs from what it showed: any box, the type or the
// kind, to the character. A record nobody changed is not written back, so
// one that is only looked at keeps every byte, in whatever format another
// program or locale wrote it.
bool entryChanged(const RecordEntry& shown, const RecordEntry& now);

// A field as its box shows it: without the blanks that pad it to its
// width, so that text typed at its end follows the text.
QString shownField(const TaxRecord& record, Field f);

// The new record the window starts with, which is not worth saving: today's
// date and every other box empty (the type and the kind do not count).
bool isBlankEntry(const RecordEntry& entry, const QString& today);

enum class EntryStatus {
    Ok,
    BadDate,        // the date is no date
    BadAmount,      // the amount is no number
    AmountTooLarge, // a number, but longer than the 14 characters a record holds
};

struct ComposedRecord {
    EntryStatus status = EntryStatus::Ok;
    TaxRecord record; // the record to write when the status is Ok
};

// Checks the date first, then the amount, and composes the record: the date
// in the short date format (four-digit year), the amount as plain decimal
// text, the other text fields without surrounding blanks, the type as it
// was chosen, and the kind code.
ComposedRecord composeRecord(const RecordEntry& entry, const QLocale& locale = QLocale());

// One field of a stored record as the user typed it into a cell of the
// register: the date and the amount checked and written as composeRecord
// writes them, the other text fields without surrounding blanks (Field::Type
// as given). Every other byte of the record stays as it was, so a record
// whose date cannot be read can still get its description. The kind is no
// text: see withKind.
ComposedRecord editField(const TaxRecord& record, Field field, const QString& text,
                         const QLocale& locale = QLocale());

// The record of another kind, as the record window makes it when the kind
// changes: a type that is not in the new kind's list becomes its default
// type, one that is stays.
TaxRecord withKind(const TaxRecord& record, Kind kind);

} // namespace quillary
