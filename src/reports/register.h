// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The register: every record of a file as a row of a table, sorted and
// filtered as a view only. The file's order is never changed here.

#include "platform/localeservices.h"
#include "records/taxrecord.h"
#include "reports/years.h"

#include <QCollator>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quillary {

enum class RegisterColumn {
    Number,
    Kind,
    Date,
    Description,
    Invoice,
    Party,
    Amount,
    PayMethod,
    Type,
    Receipts, // last, so that the columns before it keep their places
};
inline constexpr int kRegisterColumns = 10;

// The field of the record a column shows; none for the number and the
// receipts.
std::optional<Field> registerField(RegisterColumn column);

// The column captions: "No.", "Kind", "Date", "Description", "Invoice No.",
// "Paid to / by", "Amount", "Pay Method", "Type", "Receipts".
QString registerCaption(RegisterColumn column);

// What a record is for the register, read once each time the record
// changes, never while the table is painted or sorted.
struct RegisterEntry {
    std::optional<Kind> kind;       // none: a kind code that is none of 0 to 3
    std::optional<QDate> date;      // none: the date field is not a date
    std::optional<Currency> amount; // none: empty, not a number, or out of range
    bool typeListed = true;         // the type is one of its kind's list
    // Why the tax year summary adds the record to no figure
    // (NotCountedReason bits, an unreadable date included); 0 when counted.
    unsigned notCounted = 0;
    // The fields the text filter searches, case folded, for a quick match.
    QString haystack;

    // Not counted by the summary, or a type not in the kind's list.
    bool needsAttention() const { return notCounted != 0 || !typeListed; }
};

// The values of one column reduced to their order, for sorting by counting:
// each record's place among the column's values, equal values sharing one.
struct RegisterRanks {
    std::vector<int> rank; // per record, below count; -1: the value cannot be read
    int count = 0;
};

// The records of a file with their register entries. Not for two threads at
// once: the sort ranks are worked out on first use, behind const.
class RegisterData {
public:
    RegisterData() = default;
    explicit RegisterData(std::vector<TaxRecord> records, const QLocale& locale = QLocale());
    // The same, reading only the records whose bytes are in none of
    // previous's records (of the same locale): after records were added,
    // deleted or moved, most are as they were.
    // comeOrGone (when given) receives the fingerprints of the records that
    // were not found among previous's, and of those of previous's that were
    // not found again (a record alike another may be among them).
    RegisterData(std::vector<TaxRecord> records, const RegisterData& previous,
                 std::vector<quint64>* comeOrGone = nullptr);

    const std::vector<TaxRecord>& records() const { return records_; }
    const TaxRecord& record(std::size_t i) const { return records_[i]; }
    const RegisterEntry& entry(std::size_t i) const { return entries_[i]; }
    // The fingerprint of the record at index i (TaxRecord::fingerprint).
    quint64 fingerprint(std::size_t i) const { return prints_[i]; }
    std::size_t size() const { return records_.size(); }
    // Every year that occurs among the dates, newest first.
    const std::vector<int>& years() const { return years_; }
    // Replaces the record at index i (record number i + 1) and reads it anew.
    // The ranks of the columns whose value it keeps stay as they are; so
    // does its count of receipts (the caller counts them anew).
    void setRecord(std::size_t i, const TaxRecord& record);
    // The same with the record at i of from, and the entry it read already.
    void takeRecord(std::size_t i, const RegisterData& from);

    // How many receipts each record has, by index, as the receipts index
    // beside the file ties them (this layer does not read it). Records
    // beyond counts have none.
    void setReceiptCounts(std::vector<int> counts);
    void setReceiptCount(std::size_t i, int count);
    // The counts from each record content's receipts (receiptsByRecord),
    // found by fingerprint.
    void countReceiptsFrom(const QHash<QByteArray, QStringList>& receipts);
    // Whether the counts were set since they were last forgotten (made
    // with the data from data whose counts were set, by record content).
    bool receiptsCounted() const { return receiptsCounted_; }
    void forgetReceiptCounts() { receiptsCounted_ = false; }
    // Whether the value a column orders by stayed the same in the last
    // setRecord of record i (compared before the record was replaced).
    static bool sameValue(RegisterColumn column, const TaxRecord& before,
                          const RegisterEntry& was, const TaxRecord& after,
                          const RegisterEntry& now);
    int receiptCount(std::size_t i) const
    {
        return i < receiptCounts_.size() ? receiptCounts_[i] : 0;
    }

    // The ranks of column, as registerOrder sorts by them. Worked out once
    // and kept until a value of the column changes, so that sorting again,
    // the other way round or after an edit elsewhere, is a counting pass;
    // the texts' ranks are also worked out anew for a collator of other
    // settings.
    const RegisterRanks& ranks(RegisterColumn column, const QCollator& collator) const;

private:
    // What orders texts; QCollator cannot be compared.
    struct CollatorSettings {
        QLocale locale;
        Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive;
        bool numericMode = false;
        bool ignorePunctuation = false;
        friend bool operator==(const CollatorSettings&, const CollatorSettings&) = default;
    };
    struct CachedRanks {
        RegisterRanks ranks;
        bool valid = false;
    };

    void readYears();
    void listYears();
    struct Readers;
    const Readers& readers() const;
    void replace(std::size_t i, const TaxRecord& record, RegisterEntry entry);

    QLocale locale_;
    std::vector<TaxRecord> records_;
    std::vector<RegisterEntry> entries_;
    std::vector<quint64> prints_;
    std::vector<int> years_;
    std::map<int, int> yearCounts_; // records per year
    mutable std::shared_ptr<const Readers> readers_;
    std::vector<int> receiptCounts_;
    bool receiptsCounted_ = false;
    mutable std::array<CachedRanks, kRegisterColumns> ranks_;
    mutable std::optional<CollatorSettings> textsRankedBy_;
};

// The register entry of one record.
RegisterEntry registerEntry(const TaxRecord& record, const DateReader& readDate,
                            const QLocale& locale = QLocale());

// The text a cell shows: the number; the kind's name ("Personal expense",
// ...) or the stored code; the date, texts and type as stored without their
// padding; the amount with two decimals and the locale's grouping
// ("1,234.50"), or as stored when it is not a number; the number of
// receipts, empty for none.
QString registerCellText(const RegisterData& data, std::size_t i, RegisterColumn column,
                         const QLocale& locale = QLocale());

// Why a cell is marked, in words, or empty: "This date cannot be read",
// "This amount is not a number", "Not one of the categories of this kind's
// list", "Not one of the four kinds", ...
QString registerCellProblem(const RegisterData& data, std::size_t i, RegisterColumn column);

// The indices of the records in the order of column: ascending or
// descending by value (the number by file order, the kind by its code,
// dates by date, amounts by amount, texts and the type without their
// padding by collator, receipts by their number), dates, amounts and kind codes that cannot be read
// last in both directions and among themselves in file order, equal values
// in file order.
std::vector<int> registerOrder(const RegisterData& data, RegisterColumn column,
                               Qt::SortOrder order, const QCollator& collator);

// What the filters above the table ask for; each one left at its default
// lets every record through.
struct RegisterFilter {
    YearChoice year;          // none: all years
    // Part of the year, first to last day; both invalid for all of it.
    QDate first;
    QDate last;
    std::optional<Kind> kind; // none: every kind
    // One type, as stored without its padding; empty for any type.
    QString type;
    // Only records whose type is not in their kind's list (type is then
    // ignored).
    bool typeNotListed = false;
    bool needsAttention = false;
    // Only records without a receipt.
    bool withoutReceipt = false;
    // Found in the description, party, invoice or pay method, ignoring case.
    QString text;
    // Only the parts of these split payments (their paymentKey); none: any
    // record.
    std::shared_ptr<const QSet<QByteArray>> splitPayments;
    // The fingerprints of the records whose receipts' words hold text:
    // they are found by it too.
    std::shared_ptr<const QSet<quint64>> textInReceipts;

    bool any() const
    {
        return year || first.isValid() || kind || !type.isEmpty() || typeNotListed || needsAttention
            || withoutReceipt || !text.isEmpty() || splitPayments;
    }
};

bool registerAccepts(const RegisterData& data, std::size_t i, const RegisterFilter& filter);

// The indices of order that the filter lets through, in that order.
std::vector<int> registerShown(const RegisterData& data, const std::vector<int>& order,
                               const RegisterFilter& filter);

// The sum of the readable amounts of the records at indices; none when it
// leaves the currency range.
std::optional<Currency> registerTotal(const RegisterData& data, const std::vector<int>& indices);

// The rows at indices as tab-separated text for the clipboard: a header
// line of the captions, then one line per row with the cells as shown (tabs
// and line breaks inside a field become blanks), lines ended by "\n".
QString registerTabText(const RegisterData& data, const std::vector<int>& indices,
                        const QLocale& locale = QLocale());

} // namespace quillary
