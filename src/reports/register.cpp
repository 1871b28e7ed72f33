// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reports/register.h"

#include "reports/registerparts.h"

#include "records/categories.h"
#include "records/cp1252.h"
#include "records/splitchanges.h"
#include "reports/figures.h"
#include "reports/totals.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <numeric>
#include <string_view>
#include <utility>

namespace quillary {

using namespace registerparts;

namespace {

// The fields the text filter searches, in the order of the haystack.
constexpr Field kHaystackFields[] = {Field::Description, Field::Party, Field::Invoice,
                                     Field::PayMethod};
constexpr QChar kHaystackSeparator = u'\n';

// Each byte decodes to one UTF-16 unit, folded to one unit, so every field
// keeps its width and its place in a haystack.
struct HaystackPart {
    qsizetype from;
    qsizetype width;
};
constexpr std::array<HaystackPart, 4> haystackParts()
{
    std::array<HaystackPart, 4> parts{};
    qsizetype from = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        parts[k] = {from, layoutOf(kHaystackFields[k]).width};
        from += parts[k].width + 1;
    }
    return parts;
}
constexpr std::array<HaystackPart, 4> kHaystackParts = haystackParts();
constexpr qsizetype kHaystackLength = kHaystackParts[3].from + kHaystackParts[3].width;

// Case is ignored as QString's own search ignores it, the search's
// containsText included: character by character, each folded to one
// character, so a folded text keeps its length.
QString folded(QString text)
{
    for (QChar& c : text)
        c = c.toCaseFolded();
    return text;
}

// Each byte's character folded: looking it up is many times faster than
// decoding a field and folding it.
const std::array<char16_t, 256>& foldedBytes()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> out{};
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            out[std::size_t(b)] = fromCp1252(&c, 1).at(0).toCaseFolded().unicode();
        }
        return out;
    }();
    return table;
}

QString haystackOf(const TaxRecord& record)
{
    const auto& fold = foldedBytes();
    QString text(kHaystackLength, Qt::Uninitialized);
    QChar* out = text.data();
    for (Field f : kHaystackFields) {
        if (out != text.data())
            *out++ = kHaystackSeparator;
        // At full width, padding included, as the search reads the fields:
        // a text ending in a blank finds a word at the end of a field.
        for (char c : record.fieldBytes(f))
            *out++ = QChar(fold[static_cast<unsigned char>(c)]);
    }
    return text;
}

// Whether a haystack holds a folded needle inside one of its fields. A
// needle with a line break could match across the separator of two fields,
// which the search never does; only then is each field looked at alone.
bool haystackHolds(QStringView haystack, QStringView needle)
{
    if (!needle.contains(kHaystackSeparator))
        return haystack.contains(needle);
    if (haystack.size() != kHaystackLength)
        return false;
    for (const HaystackPart& part : kHaystackParts)
        if (haystack.sliced(part.from, part.width).contains(needle))
            return true;
    return false;
}

} // namespace

namespace registerparts {

std::string_view withoutBlanks(std::string_view text)
{
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
}

// The categories of each kind, to look a type up without going down a list.
const QSet<QString>& typeSet(Kind kind)
{
    static const std::array<QSet<QString>, 4> sets = [] {
        std::array<QSet<QString>, 4> out;
        for (int k = 0; k < 4; ++k) {
            const QStringList& list = typeList(*kindFromCode(char('0' + k)));
            out[std::size_t(k)] = QSet<QString>(list.begin(), list.end());
        }
        return out;
    }();
    return sets[std::size_t(kindCode(kind) - '0')];
}

// The entry of record; with the record it replaces (before) and its entry
// (was), what the fields that did not change gave is taken over: a change
// of the kind and type of thousands of records reads no date again.
RegisterEntry readEntry(const TaxRecord& record, const DateReader& readDate,
                        const AmountReader& readAmount, const TaxRecord* before,
                        const RegisterEntry* was)
{
    auto same = [&](Field f) { return was && before->fieldBytes(f) == record.fieldBytes(f); };
    RegisterEntry entry;
    entry.kind = kindFromCode(record.kindCode());
    entry.date =
        same(Field::Date) ? was->date : readDateField(readDate, record.fieldBytes(Field::Date));
    CurrencyResult amount;
    entry.notCounted = notCountedReasons(record, readAmount, &amount);
    // A record without a date belongs to no year, so no year's summary
    // counts it.
    if (!entry.date)
        entry.notCounted |= UnreadableDate;
    if (amount.ok())
        entry.amount = amount.value;
    entry.typeListed =
        entry.kind && typeSet(*entry.kind).contains(trimBlanks(record.field(Field::Type)));
    entry.haystack = std::all_of(std::begin(kHaystackFields), std::end(kHaystackFields), same)
        ? was->haystack
        : haystackOf(record);
    return entry;
}

// The field a text column shows; none for the other columns.
std::optional<Field> textField(RegisterColumn column)
{
    switch (column) {
    case RegisterColumn::Description: return Field::Description;
    case RegisterColumn::Invoice: return Field::Invoice;
    case RegisterColumn::Party: return Field::Party;
    case RegisterColumn::PayMethod: return Field::PayMethod;
    case RegisterColumn::Type: return Field::Type;
    case RegisterColumn::Number:
    case RegisterColumn::Kind:
    case RegisterColumn::Date:
    case RegisterColumn::Amount:
    case RegisterColumn::Receipts: break;
    }
    return std::nullopt;
}

} // namespace registerparts

namespace {


// The filter made ready once for many records: the needle folded, the type
// encoded as the fields store it.
class FilterTest {
public:
    explicit FilterTest(const RegisterFilter& filter)
        : filter_(filter)
        , byType_(!filter.typeNotListed && !filter.type.isEmpty())
        , needle_(folded(filter.text))
    {
        if (byType_) {
            type_ = toCp1252(filter.type);
            // A type the code page cannot hold is in no field.
            typeStorable_ = fromCp1252(type_) == filter.type;
        }
        if (filter.splitPayments)
            splitPayments_ = std::make_unique<PaymentSet>(*filter.splitPayments);
    }

    bool operator()(const RegisterData& data, std::size_t i) const
    {
        const RegisterEntry& entry = data.entry(i);
        if (filter_.year && (!entry.date || entry.date->year() != *filter_.year))
            return false;
        if (filter_.first.isValid()
            && (!entry.date || *entry.date < filter_.first || *entry.date > filter_.last))
            return false;
        if (filter_.kind && entry.kind != filter_.kind)
            return false;
        if (filter_.typeNotListed && entry.typeListed)
            return false;
        if (byType_
            && (!typeStorable_
                || withoutBlanks(data.record(i).fieldBytes(Field::Type))
                       != std::string_view(type_.constData(), std::size_t(type_.size()))))
            return false;
        if (filter_.needsAttention && !entry.needsAttention())
            return false;
        if (filter_.withoutReceipt && data.receiptCount(i) > 0)
            return false;
        if (splitPayments_ && !splitPayments_->contains(data.record(i)))
            return false;
        return needle_.isEmpty() || haystackHolds(entry.haystack, needle_)
            || (filter_.textInReceipts && filter_.textInReceipts->contains(data.fingerprint(i)));
    }

private:
    const RegisterFilter& filter_;
    bool byType_ = false;
    QByteArray type_;
    bool typeStorable_ = false;
    QString needle_;
    std::unique_ptr<PaymentSet> splitPayments_;
};

// A field's text for one line of the clipboard's table.
QString oneLine(QString text)
{
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f')
            c = u' ';
    return text;
}

} // namespace

std::optional<Field> registerField(RegisterColumn column)
{
    switch (column) {
    case RegisterColumn::Kind: return Field::Kind;
    case RegisterColumn::Date: return Field::Date;
    case RegisterColumn::Amount: return Field::Amount;
    case RegisterColumn::Number: return std::nullopt;
    default: return textField(column);
    }
}

QString registerCaption(RegisterColumn column)
{
    switch (column) {
    case RegisterColumn::Number: return QStringLiteral("No.");
    case RegisterColumn::Kind: return QStringLiteral("Kind");
    case RegisterColumn::Date: return QStringLiteral("Date");
    case RegisterColumn::Description: return QStringLiteral("Description");
    case RegisterColumn::Invoice: return QStringLiteral("Invoice No.");
    case RegisterColumn::Party: return QStringLiteral("Paid to / by");
    case RegisterColumn::Amount: return QStringLiteral("Amount");
    case RegisterColumn::PayMethod: return QStringLiteral("Pay Method");
    case RegisterColumn::Type: return QStringLiteral("Type");
    case RegisterColumn::Receipts: return QStringLiteral("Receipts");
    }
    return {};
}

RegisterEntry registerEntry(const TaxRecord& record, const DateReader& readDate,
                            const QLocale& locale)
{
    return readEntry(record, readDate, AmountReader(locale));
}

QString registerCellText(const RegisterData& data, std::size_t i, RegisterColumn column,
                         const QLocale& locale)
{
    const TaxRecord& record = data.record(i);
    const RegisterEntry& entry = data.entry(i);
    switch (column) {
    case RegisterColumn::Number: return QString::number(qulonglong(i) + 1);
    case RegisterColumn::Kind:
        return entry.kind ? sectionTitle(*entry.kind) : trimBlanks(record.field(Field::Kind));
    case RegisterColumn::Date: return trimBlanks(record.field(Field::Date));
    case RegisterColumn::Amount:
        return entry.amount ? moneyText(*entry.amount, locale)
                            : trimBlanks(record.field(Field::Amount));
    case RegisterColumn::Receipts: {
        const int count = data.receiptCount(i);
        return count > 0 ? locale.toString(count) : QString();
    }
    default: break;
    }
    return trimBlanks(record.field(*textField(column)));
}

QString registerCellProblem(const RegisterData& data, std::size_t i, RegisterColumn column)
{
    const RegisterEntry& entry = data.entry(i);
    switch (column) {
    case RegisterColumn::Kind:
        if (!entry.kind)
            return QStringLiteral("Not one of the four kinds");
        break;
    case RegisterColumn::Date:
        if (!entry.date)
            return QStringLiteral("This date cannot be read");
        break;
    case RegisterColumn::Amount:
        if (entry.notCounted & EmptyAmount)
            return QStringLiteral("This amount is empty");
        if (entry.notCounted & AmountNotANumber)
            return QStringLiteral("This amount is not a number");
        if (entry.notCounted & AmountOutOfRange)
            return QStringLiteral("This amount is out of range");
        break;
    case RegisterColumn::Type:
        if (!entry.kind)
            return QStringLiteral("No list of categories: the kind is not one of the four");
        if (!entry.typeListed)
            return QStringLiteral("Not one of the categories of this kind's list");
        break;
    default: break;
    }
    return {};
}

std::vector<int> registerOrder(const RegisterData& data, RegisterColumn column,
                               Qt::SortOrder order, const QCollator& collator)
{
    const RegisterRanks& ranks = data.ranks(column, collator);
    // A counting sort on the ranks: stable, so equal values keep their
    // file order whichever way round; the unreadable go into a last bucket.
    const bool up = order == Qt::AscendingOrder;
    const int last = ranks.count;
    auto bucket = [&](int rank) { return rank < 0 ? last : up ? rank : last - 1 - rank; };
    std::vector<int> start(std::size_t(last) + 2, 0);
    for (int rank : ranks.rank)
        ++start[std::size_t(bucket(rank)) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> out(ranks.rank.size());
    for (std::size_t i = 0; i < ranks.rank.size(); ++i)
        out[std::size_t(start[std::size_t(bucket(ranks.rank[i]))]++)] = int(i);
    return out;
}

bool registerAccepts(const RegisterData& data, std::size_t i, const RegisterFilter& filter)
{
    return FilterTest(filter)(data, i);
}

std::vector<int> registerShown(const RegisterData& data, const std::vector<int>& order,
                               const RegisterFilter& filter)
{
    if (!filter.any())
        return order;
    const FilterTest accepts(filter);
    // The records are tested in file order, in which their entries and
    // texts lie one after another in memory, rather than jumping about in
    // the order of a sort: many times faster on a large file.
    enum : char { Left, Asked, Accepted };
    std::vector<char> state(data.size(), Left);
    for (int i : order)
        state[std::size_t(i)] = Asked;
    for (std::size_t i = 0; i < state.size(); ++i)
        if (state[i] == Asked && accepts(data, i))
            state[i] = Accepted;
    std::vector<int> shown;
    shown.reserve(order.size());
    for (int i : order)
        if (state[std::size_t(i)] == Accepted)
            shown.push_back(i);
    return shown;
}

std::optional<Currency> registerTotal(const RegisterData& data, const std::vector<int>& indices)
{
    Currency total;
    for (int i : indices) {
        const std::optional<Currency>& amount = data.entry(std::size_t(i)).amount;
        if (!amount)
            continue;
        const std::optional<Currency> sum = addCurrency(total, *amount);
        if (!sum)
            return std::nullopt;
        total = *sum;
    }
    return total;
}

QString registerTabText(const RegisterData& data, const std::vector<int>& indices,
                        const QLocale& locale)
{
    QString text;
    auto addLine = [&text](const auto& cell) {
        for (int c = 0; c < kRegisterColumns; ++c) {
            if (c > 0)
                text += u'\t';
            text += oneLine(cell(RegisterColumn(c)));
        }
        text += u'\n';
    };
    addLine([](RegisterColumn column) { return registerCaption(column); });
    for (int i : indices)
        addLine([&](RegisterColumn column) {
            return registerCellText(data, std::size_t(i), column, locale);
        });
    return text;
}

} // namespace quillary
