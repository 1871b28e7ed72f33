// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Splitting a record into parts and joining parts back: changes that take
// records out of the file and put others in where they stood, in one atomic
// rewrite of the whole file, and that can be taken back exactly.

#include "records/bulkchanges.h"
#include "records/datafile.h"
#include "records/taxrecord.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <string>
#include <unordered_set>
#include <vector>

namespace quillary {

// Records at their numbers (from 1, ascending): those a change takes out
// (at their numbers in the file before it) or puts in (at their numbers in
// the file after it).
struct PlacedRecords {
    std::vector<int> numbers;
    std::vector<TaxRecord> records;
    friend bool operator==(const PlacedRecords&, const PlacedRecords&) = default;
};

// before's records go, after's come; every other record keeps its order.
// Taken back, after's go and before's come back where they were.
struct RegroupChange {
    PlacedRecords before;
    PlacedRecords after;
    friend bool operator==(const RegroupChange&, const RegroupChange&) = default;
};

// Record number's original split into parts: the first part where the
// record was, the others right after it.
RegroupChange splitChange(int number, const TaxRecord& original, const std::vector<TaxRecord>& parts);
// The parts at numbers (ascending) joined into one record where the first
// of them was.
RegroupChange joinChange(const std::vector<int>& numbers, const std::vector<TaxRecord>& parts,
                         const TaxRecord& joined);

// Applies the change (undo: takes it back) in one atomic rewrite, after
// checking that every record it takes out holds what it expects
// (Changed otherwise, nothing written) and that the file can hold the
// records it puts in (Failed, error says why). A trailing fragment stays
// behind the records.
ChangeStatus applyRegroup(DataFile& file, const RegroupChange& change, bool undo,
                          QString* error = nullptr);
// The same on the file's records in memory (for views that follow the
// change without reading the file): false when a record taken out is not
// what the change expects.
bool regroupRecords(std::vector<TaxRecord>& records, const RegroupChange& change, bool undo);

// The parts of one payment: what every part keeps of the original (its
// date, invoice number, pay method and party), as stored.
QByteArray paymentKey(const TaxRecord& record);

// A set of payments that tells whether a record is of one of them without
// making its key anew for every record: for looking through a whole file.
class PaymentSet {
public:
    PaymentSet() = default;
    template <class Keys>
    explicit PaymentSet(const Keys& keys)
    {
        for (const QByteArray& key : keys)
            keys_.emplace(key.constData(), std::size_t(key.size()));
    }
    bool empty() const { return keys_.empty(); }
    bool contains(const TaxRecord& record) const;
    // The record's key (as paymentKey makes it) in buffer, for a set of
    // one's own.
    static const std::string& keyOf(const TaxRecord& record, std::string& buffer);

private:
    std::unordered_set<std::string> keys_;
    mutable std::string buffer_;
};

// The parts joined: the first part's kind, type and description, the
// payment's date, party, invoice number and pay method, and the parts'
// amounts added up. Empty (why says why) when an amount is not a number
// or the parts are not of one payment.
std::optional<TaxRecord> joinedRecord(const std::vector<TaxRecord>& parts, QString* why = nullptr,
                                      const QLocale& locale = QLocale());

} // namespace quillary
