// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/splitchanges.h"

#include "platform/errors.h"
#include "platform/localeservices.h"
#include "records/maintenance.h"

#include <cstring>

namespace quillary {

// The parts take the original's number and the numbers after it, so the records that followed move
// down by the parts less one.
RegroupChange splitChange(int number, const TaxRecord& original, const std::vector<TaxRecord>& parts)
{
    RegroupChange change;
    change.before = PlacedRecords{{number}, {original}};
    for (std::size_t i = 0; i < parts.size(); ++i)
        change.after.numbers.push_back(number + int(i));
    change.after.records = parts;
    return change;
}

// The joined record takes the first part's number; the other parts' places close up behind it.
RegroupChange joinChange(const std::vector<int>& numbers, const std::vector<TaxRecord>& parts,
                         const TaxRecord& joined)
{
    RegroupChange change;
    change.before = PlacedRecords{numbers, parts};
    change.after = PlacedRecords{{numbers.empty() ? 1 : numbers.front()}, {joined}};
    return change;
}

namespace {

// Numbers start at 1 and rise strictly, the order regroup and applyRegroup rely on when they take
// out from the last and splice in order, and one record belongs to each number.
bool wellPlaced(const PlacedRecords& placed)
{
    if (placed.numbers.size() != placed.records.size())
        return false;
    for (std::size_t i = 0; i < placed.numbers.size(); ++i)
        if (placed.numbers[i] < 1 || (i > 0 && placed.numbers[i] <= placed.numbers[i - 1]))
            return false;
    return true;
}

// Takes out and puts in on records of fixed length held as bytes; where
// says which number did not hold what was expected (0: the change itself
// is malformed or puts a record beyond the end).
template <class Records>
bool regroup(Records& records, const RegroupChange& change, bool undo, int* where)
{
    // Undoing swaps the roles: what the change put in is taken out and what it took out is put
    // back.
    const PlacedRecords& out = undo ? change.after : change.before;
    const PlacedRecords& in = undo ? change.before : change.after;
    *where = 0;
    if (!wellPlaced(out) || !wellPlaced(in))
        return false;
    // Every record to take out is checked before any is erased, so a mismatch changes nothing.
    for (std::size_t i = 0; i < out.numbers.size(); ++i) {
        const std::size_t at = std::size_t(out.numbers[i] - 1);
        if (at >= records.size() || !(records[at] == out.records[i])) {
            *where = out.numbers[i];
            return false;
        }
    }
    // Taken out from the last, so that the numbers before stay where they are.
    for (auto n = out.numbers.rbegin(); n != out.numbers.rend(); ++n)
        records.erase(records.begin() + (*n - 1));
    // In rising order, each number is its final place, since the records before it are already
    // where they end up; a number past the end fails after the erasing, which is why
    // regroupRecords works on a copy.
    for (std::size_t i = 0; i < in.numbers.size(); ++i) {
        const std::size_t at = std::size_t(in.numbers[i] - 1);
        if (at > records.size())
            return false;
        records.insert(records.begin() + qsizetype(at), in.records[i]);
    }
    return true;
}

} // namespace

// On any failure the caller's records are left as they were; where is not passed on.
bool regroupRecords(std::vector<TaxRecord>& records, const RegroupChange& change, bool undo)
{
    std::vector<TaxRecord> copy = records;
    int where = 0;
    if (!regroup(copy, change, undo, &where))
        return false;
    records = std::move(copy);
    return true;
}

// Changed answers that the file no longer matches the change, Failed that it could not be read or
// written or would grow past the limit.
ChangeStatus applyRegroup(DataFile& file, const RegroupChange& change, bool undo, QString* error)
{
    QByteArray contents;
    if (!readDataContents(file, contents, error))
        return ChangeStatus::Failed;
    const qsizetype count = contents.size() / kRecordLength;
    const PlacedRecords& in = undo ? change.before : change.after;
    const PlacedRecords& out = undo ? change.after : change.before;
    const qsizetype after = count - qsizetype(out.records.size()) + qsizetype(in.records.size());
    // The last record put in must fall within the file as it will be.
    if (!wellPlaced(out) || !wellPlaced(in) || (!in.numbers.empty() && in.numbers.back() > after)) {
        setError(error, QStringLiteral("The data file no longer has the records the change was made on."));
        return ChangeStatus::Changed;
    }
    // Checked where they stand, in the bytes: the file is spliced as bytes
    // too, without reading every record into a record of its own.
    for (std::size_t i = 0; i < out.numbers.size(); ++i) {
        const qsizetype at = qsizetype(out.numbers[i] - 1) * kRecordLength;
        if (out.numbers[i] > count) {
            setError(error, QStringLiteral("Record %1 is no longer in the data file.").arg(out.numbers[i]));
            return ChangeStatus::Changed;
        }
        if (std::memcmp(contents.constData() + at, out.records[i].data(), kRecordLength) != 0) {
            setError(error, QStringLiteral("Record %1 no longer holds what it held when the change "
                                           "was made: another window or program has changed it.")
                                .arg(out.numbers[i]));
            return ChangeStatus::Changed;
        }
    }
    if (after > kMaxRecords) {
        setError(error, QStringLiteral("The file would hold %1 records, more than the %2 a data file "
                                       "can hold.")
                            .arg(QLocale().toString(after), QLocale().toString(kMaxRecords)));
        return ChangeStatus::Failed;
    }
    // The records after the change, each from the records put in or the
    // next record of the file not taken out; a trailing fragment stays
    // behind them.
    QByteArray spliced;
    // The new records plus the trailing fragment that is not a whole record.
    spliced.reserve(after * kRecordLength + contents.size() - count * kRecordLength);
    qsizetype old = 0;
    std::size_t nextOut = 0;
    std::size_t nextIn = 0;
    // A merge: each new place n takes the record put in at n, or else the next old record after
    // skipping those taken out. Example: four records, record 2 taken out, two put in at 2 and 3:
    // the file becomes 1, new, new, 3, 4.
    for (qsizetype n = 1; n <= after; ++n) {
        if (nextIn < in.numbers.size() && in.numbers[nextIn] == n) {
            spliced.append(in.records[nextIn].data(), kRecordLength);
            ++nextIn;
            continue;
        }
        while (nextOut < out.numbers.size() && out.numbers[nextOut] - 1 == old) {
            ++old;
            ++nextOut;
        }
        spliced.append(contents.constData() + old * kRecordLength, kRecordLength);
        ++old;
    }
    // Ok only once the whole spliced file has replaced the old.
    spliced.append(contents.constData() + count * kRecordLength, contents.size() - count * kRecordLength);
    return replaceDataContents(file, spliced, error) ? ChangeStatus::Ok : ChangeStatus::Failed;
}

// The fields compared at their stored widths, blanks included, so one date or party written in two
// ways counts as two payments.
QByteArray paymentKey(const TaxRecord& record)
{
    QByteArray key;
    key.reserve(65);
    for (const Field f : {Field::Date, Field::Invoice, Field::PayMethod, Field::Party}) {
        const std::string_view bytes = record.fieldBytes(f);
        key.append(bytes.data(), qsizetype(bytes.size()));
    }
    return key;
}

// The same bytes as paymentKey, built in a buffer the caller keeps, so that checking many records
// does not allocate a key for each.
const std::string& PaymentSet::keyOf(const TaxRecord& record, std::string& buffer)
{
    buffer.clear();
    for (const Field f : {Field::Date, Field::Invoice, Field::PayMethod, Field::Party})
        buffer.append(record.fieldBytes(f));
    return buffer;
}

// An empty set answers without building a key.
bool PaymentSet::contains(const TaxRecord& record) const
{
    return !keys_.empty() && keys_.count(keyOf(record, buffer_)) > 0;
}

std::optional<TaxRecord> joinedRecord(const std::vector<TaxRecord>& parts, QString* why,
                                      const QLocale& locale)
{
    if (parts.empty()) {
        setError(why, QStringLiteral("There are no parts to join."));
        return std::nullopt;
    }
    const QByteArray key = paymentKey(parts.front());
    Currency total;
    for (const TaxRecord& part : parts) {
        if (paymentKey(part) != key) {
            setError(why, QStringLiteral("The records are not parts of one payment: their dates, "
                                         "parties, invoice numbers or pay methods differ."));
            return std::nullopt;
        }
        // A failed addition gets the same answer as an amount that cannot be read.
        const QString amount = part.field(Field::Amount).trimmed();
        const CurrencyResult read = textToCurrency(amount, locale);
        const std::optional<Currency> sum = read.ok() ? addCurrency(total, read.value) : std::nullopt;
        if (!sum) {
            setError(why, QStringLiteral("The amount \"%1\" is not a number, so the parts cannot be "
                                         "added up. Correct it first.")
                              .arg(amount));
            return std::nullopt;
        }
        total = *sum;
    }
    // The joined record is the first part with the total as its amount, so its kind, type and
    // description are the first part's.
    TaxRecord joined = parts.front();
    const QString text = currencyToText(total, locale);
    // A total too long for the amount field is refused, not cut.
    if (text.size() > layoutOf(Field::Amount).width) {
        setError(why, QStringLiteral("The parts add up to %1, more than a record's amount can hold.").arg(text));
        return std::nullopt;
    }
    joined.setField(Field::Amount, text);
    return joined;
}

} // namespace quillary
