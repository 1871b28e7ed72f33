// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The records of a file with their register entries: read once, kept in
// step record by record, and their sort ranks worked out on first use.

#include "reports/register.h"

#include "records/cp1252.h"
#include "reports/registerparts.h"
#include "reports/totals.h"

#include <QHash>
#include <QMultiHash>
#include <algorithm>
#include <optional>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace quillary {

using namespace registerparts;

namespace {

// Ranks from one key per record (none: cannot be read), equal keys sharing
// a rank.
template <typename Key>
RegisterRanks ranksOfKeys(const std::vector<std::optional<Key>>& keys)
{
    std::vector<int> readable;
    readable.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i])
            readable.push_back(int(i));
    std::sort(readable.begin(), readable.end(),
              [&keys](int a, int b) { return *keys[std::size_t(a)] < *keys[std::size_t(b)]; });
    RegisterRanks out;
    out.rank.assign(keys.size(), -1);
    for (std::size_t k = 0; k < readable.size(); ++k) {
        if (k > 0 && *keys[std::size_t(readable[k - 1])] < *keys[std::size_t(readable[k])])
            ++out.count;
        out.rank[std::size_t(readable[k])] = out.count;
    }
    if (!readable.empty())
        ++out.count;
    return out;
}

// Ranks of the texts of a field by the collator. Files repeat their texts
// (types, pay methods, parties, often descriptions), so each different text
// is decoded and given a sort key once; the sort keys are compared only
// while the ranks are made, never while the rows are sorted.
RegisterRanks textRanks(const std::vector<TaxRecord>& records, Field field,
                        const QCollator& collator)
{
    std::unordered_map<std::string_view, int> textNumber;
    std::vector<std::string_view> texts;
    std::vector<int> textOf(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string_view text = withoutBlanks(records[i].fieldBytes(field));
        const auto [it, added] = textNumber.try_emplace(text, int(texts.size()));
        if (added)
            texts.push_back(text);
        textOf[i] = it->second;
    }
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (std::string_view text : texts)
        keys.push_back(collator.sortKey(fromCp1252(text.data(), qsizetype(text.size()))));
    std::vector<int> sorted(texts.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::sort(sorted.begin(), sorted.end(), [&keys](int a, int b) {
        return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0;
    });
    std::vector<int> rankOfText(texts.size());
    int rank = -1;
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        // Texts the collator holds equal (by its case setting, say) share
        // a rank, so that they keep their file order.
        if (k == 0
            || keys[std::size_t(sorted[k - 1])].compare(keys[std::size_t(sorted[k])]) != 0)
            ++rank;
        rankOfText[std::size_t(sorted[k])] = rank;
    }
    RegisterRanks out;
    out.count = rank + 1;
    out.rank.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        out.rank[i] = rankOfText[std::size_t(textOf[i])];
    return out;
}

} // namespace

struct RegisterData::Readers {
    DateReader date;
    AmountReader amount;
};

RegisterData::RegisterData(std::vector<TaxRecord> records, const QLocale& locale)
    : locale_(locale)
    , records_(std::move(records))
{
    const Readers& read = readers();
    entries_.reserve(records_.size());
    prints_.reserve(records_.size());
    for (const TaxRecord& record : records_) {
        entries_.push_back(readEntry(record, read.date, read.amount));
        prints_.push_back(record.fingerprint());
    }
    readYears();
}

RegisterData::RegisterData(std::vector<TaxRecord> records, const RegisterData& previous,
                           std::vector<quint64>* comeOrGone)
    : locale_(previous.locale_)
    , records_(std::move(records))
    , readers_(previous.readers_)
{
    const std::size_t before = previous.size();
    auto sameAt = [&](std::size_t at, const TaxRecord& record, quint64 print) {
        return at < before && previous.prints_[at] == print
            && std::memcmp(previous.records_[at].data(), record.data(), kRecordLength) == 0;
    };
    // The previous records are met in their order after records were added
    // or deleted: each found at the place after the last one found, or a
    // few places on. Where records moved (a sort), by a table of their
    // fingerprints, made once so many were not where expected; a match is
    // confirmed by the bytes.
    constexpr std::size_t kLookAhead = 8;
    constexpr int kMissesBeforeTable = 64;
    std::optional<QHash<quint64, std::size_t>> known;
    int misses = 0;
    bool unknownCounts = false;
    std::size_t next = 0;
    std::vector<bool> taken(comeOrGone ? before : 0, false);
    const Readers& read = readers();
    entries_.reserve(records_.size());
    prints_.reserve(records_.size());
    if (previous.receiptsCounted_)
        receiptCounts_.reserve(records_.size());
    for (const TaxRecord& record : records_) {
        const quint64 print = record.fingerprint();
        prints_.push_back(print);
        std::optional<std::size_t> found;
        for (std::size_t at = next; at < std::min(before, next + kLookAhead) && !found; ++at)
            if (sameAt(at, record, print))
                found = at;
        if (found) {
            next = *found + 1;
        } else if (++misses > kMissesBeforeTable) {
            if (!known) {
                known.emplace();
                known->reserve(qsizetype(before));
                for (std::size_t i = 0; i < before; ++i)
                    known->emplace(previous.prints_[i], i);
            }
            if (const auto it = known->constFind(print); it != known->cend() && sameAt(*it, record, print))
                found = *it;
        }
        entries_.push_back(found ? previous.entries_[*found]
                                 : readEntry(record, read.date, read.amount));
        // A record's receipts go by its content: as many as it had where it
        // was. One not found there may still have been elsewhere: its count
        // is not known, and the counts are made anew when asked for.
        if (previous.receiptsCounted_)
            receiptCounts_.push_back(found ? previous.receiptCount(*found) : 0);
        if (!found)
            unknownCounts = true;
        if (comeOrGone) {
            if (found)
                taken[*found] = true;
            else
                comeOrGone->push_back(print);
        }
    }
    if (comeOrGone)
        for (std::size_t i = 0; i < before; ++i)
            if (!taken[i])
                comeOrGone->push_back(previous.prints_[i]);
    receiptsCounted_ = previous.receiptsCounted_ && !unknownCounts;
    readYears();
}

const RegisterData::Readers& RegisterData::readers() const
{
    // Made once: a reader works out the locale's formats when it is made,
    // which for a change of thousands of records would be most of the work.
    if (!readers_)
        readers_ = std::make_shared<const Readers>(Readers{DateReader(locale_), AmountReader(locale_)});
    return *readers_;
}

void RegisterData::readYears()
{
    yearCounts_.clear();
    for (const RegisterEntry& entry : entries_)
        if (entry.date)
            ++yearCounts_[entry.date->year()];
    listYears();
}

void RegisterData::listYears()
{
    years_.clear();
    for (auto it = yearCounts_.rbegin(); it != yearCounts_.rend(); ++it)
        years_.push_back(it->first);
}

void RegisterData::setRecord(std::size_t i, const TaxRecord& record)
{
    const Readers& read = readers();
    replace(i, record, readEntry(record, read.date, read.amount, &records_.at(i), &entries_[i]));
}

void RegisterData::takeRecord(std::size_t i, const RegisterData& from)
{
    if (from.locale_ == locale_)
        replace(i, from.record(i), from.entry(i));
    else
        setRecord(i, from.record(i));
}

void RegisterData::replace(std::size_t i, const TaxRecord& record, RegisterEntry entry)
{
    const TaxRecord before = records_.at(i);
    const RegisterEntry was = std::move(entries_[i]);
    records_[i] = record;
    prints_[i] = record.fingerprint();
    entries_[i] = std::move(entry);
    const RegisterEntry& now = entries_[i];
    const std::optional<int> yearWas = was.date ? std::optional(was.date->year()) : std::nullopt;
    const std::optional<int> yearNow = now.date ? std::optional(now.date->year()) : std::nullopt;
    if (yearWas != yearNow) {
        // Counted, so that a change of many dates costs no pass over every
        // record for each.
        if (yearWas && --yearCounts_[*yearWas] == 0)
            yearCounts_.erase(*yearWas);
        if (yearNow)
            ++yearCounts_[*yearNow];
        listYears();
    }

    // A column's ranks depend on its values only; they stay right while
    // the record's value in the column is what it was.
    for (int c = 0; c < kRegisterColumns; ++c)
        if (!sameValue(RegisterColumn(c), before, was, record, now))
            ranks_[std::size_t(c)].valid = false;
}

bool RegisterData::sameValue(RegisterColumn column, const TaxRecord& before,
                             const RegisterEntry& was, const TaxRecord& after,
                             const RegisterEntry& now)
{
    if (const std::optional<Field> f = textField(column))
        return withoutBlanks(before.fieldBytes(*f)) == withoutBlanks(after.fieldBytes(*f));
    switch (column) {
    case RegisterColumn::Kind: return before.kindCode() == after.kindCode();
    case RegisterColumn::Date: return was.date == now.date;
    case RegisterColumn::Amount: return was.amount == now.amount;
    default: return true;
    }
}

void RegisterData::setReceiptCount(std::size_t i, int count)
{
    if (i >= records_.size())
        return;
    if (receiptCounts_.size() < records_.size()) {
        if (count == 0)
            return;
        receiptCounts_.resize(records_.size(), 0);
    }
    if (receiptCounts_[i] == count)
        return;
    receiptCounts_[i] = count;
    ranks_[std::size_t(RegisterColumn::Receipts)].valid = false;
}

void RegisterData::countReceiptsFrom(const QHash<QByteArray, QStringList>& receipts)
{
    std::vector<int> counts;
    if (!receipts.isEmpty()) {
        // The contents with receipts by their fingerprints: every record is
        // looked up by its own, and its bytes compared only on a match.
        QMultiHash<quint64, QHash<QByteArray, QStringList>::const_iterator> byPrint;
        byPrint.reserve(receipts.size());
        for (auto it = receipts.cbegin(); it != receipts.cend(); ++it)
            byPrint.insert(TaxRecord::fingerprintOf(it.key().constData(), it.key().size()), it);
        counts.resize(records_.size());
        for (std::size_t i = 0; i < records_.size(); ++i) {
            const quint64 print = prints_[i];
            for (auto it = byPrint.constFind(print); it != byPrint.cend() && it.key() == print;
                 ++it)
                if ((*it).key() == QByteArrayView(records_[i].data(), kRecordLength)) {
                    counts[i] = int((*it)->size());
                    break;
                }
        }
    }
    setReceiptCounts(std::move(counts));
}

void RegisterData::setReceiptCounts(std::vector<int> counts)
{
    receiptsCounted_ = true;
    counts.resize(records_.size(), 0);
    if (counts == receiptCounts_)
        return;
    receiptCounts_ = std::move(counts);
    ranks_[std::size_t(RegisterColumn::Receipts)].valid = false;
}

const RegisterRanks& RegisterData::ranks(RegisterColumn column, const QCollator& collator) const
{
    const std::optional<Field> text = textField(column);
    if (text) {
        const CollatorSettings settings{collator.locale(), collator.caseSensitivity(),
                                        collator.numericMode(), collator.ignorePunctuation()};
        if (textsRankedBy_ != settings) {
            for (int c = 0; c < kRegisterColumns; ++c)
                if (textField(RegisterColumn(c)))
                    ranks_[std::size_t(c)].valid = false;
            textsRankedBy_ = settings;
        }
    }
    CachedRanks& cached = ranks_[std::size_t(column)];
    if (cached.valid)
        return cached.ranks;

    if (text) {
        cached.ranks = textRanks(records_, *text, collator);
    } else if (column == RegisterColumn::Date) {
        std::vector<std::optional<qint64>> days(entries_.size());
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].date)
                days[i] = entries_[i].date->toJulianDay();
        cached.ranks = ranksOfKeys(days);
    } else if (column == RegisterColumn::Amount) {
        std::vector<std::optional<qint64>> units(entries_.size());
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].amount)
                units[i] = entries_[i].amount->units;
        cached.ranks = ranksOfKeys(units);
    } else if (column == RegisterColumn::Receipts) {
        // The counts are the ranks: few and small, a counting pass sorts them.
        cached.ranks.rank.resize(records_.size());
        int most = -1;
        for (std::size_t i = 0; i < records_.size(); ++i) {
            cached.ranks.rank[i] = receiptCount(i);
            most = std::max(most, cached.ranks.rank[i]);
        }
        cached.ranks.count = most + 1;
    } else if (column == RegisterColumn::Kind) {
        cached.ranks.count = 4;
        cached.ranks.rank.resize(records_.size());
        for (std::size_t i = 0; i < records_.size(); ++i)
            cached.ranks.rank[i] = entries_[i].kind ? records_[i].kindCode() - '0' : -1;
    } else {
        cached.ranks.count = int(records_.size());
        cached.ranks.rank.resize(records_.size());
        std::iota(cached.ranks.rank.begin(), cached.ranks.rank.end(), 0);
    }
    cached.valid = true;
    return cached.ranks;
}

} // namespace quillary
