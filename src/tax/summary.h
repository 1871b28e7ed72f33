// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/localeservices.h"
#include "records/taxrecord.h"
#include "reports/figures.h"
#include "reports/years.h"
#include "tax/periods.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace quillary {

// The records of a file, each with the calendar year of its date. Dates are
// read once, by the same recognition as the date sort (two-digit years
// included), so that a change of year only counts again.
class DatedRecords {
public:
    DatedRecords() = default;
    explicit DatedRecords(std::vector<TaxRecord> records, const QLocale& locale = QLocale());

    const std::vector<TaxRecord>& records() const { return records_; }
    std::size_t size() const { return records_.size(); }
    // The year of the record at index i (record number i + 1); none when its
    // date field is not a date.
    std::optional<int> yearOf(std::size_t i) const;
    // The date of the record at index i; none when it is not a date.
    std::optional<QDate> dateOf(std::size_t i) const;
    // Every year that occurs among the dates, newest first.
    const std::vector<int>& years() const { return years_; }

private:
    std::vector<TaxRecord> records_;
    std::vector<QDate> dateOf_; // invalid: no date
    std::vector<int> years_;
};

// The year a summary starts with: the latest year before today's that has
// records (the tax year being filed); else the latest year that has records;
// else all years.
YearChoice defaultYearChoice(const std::vector<int>& yearsNewestFirst, QDate today);

// One category of a section, or one type found in records of the section's
// kind that is not in its list.
struct SummaryLine {
    QString type;        // trimmed of blanks
    bool listed = true;  // false: not a category of the kind's list
    int records = 0;
    std::optional<Currency> total = Currency{}; // none: left the currency range
    // The size of the total next to the section's largest total, from 0 to 1.
    double share = 0;
    // How many of the records have at least one receipt (when the summary
    // was given the receipts and they could be counted).
    int withReceipts = 0;
};

// The records of one kind.
struct SummarySection {
    Kind kind;
    std::vector<SummaryLine> lines; // the list's categories in order, then the others
    int records = 0;
    // Every record's amount added, as the totals window adds them.
    std::optional<Currency> total = Currency{};
    // What the kind comes to on the forms: the total, with the categories
    // that reduce income (reducesIncome) taken off instead of added.
    std::optional<Currency> net = Currency{};
    // Whether any record of such a category is among them.
    bool reduced = false;
};

struct NotCountedRecord {
    int number = 0; // record number in the file, from 1
    QString date;   // the fields as stored, trimmed of blanks
    QString amount;
    QString description;
    unsigned reasons = 0;

    QString reasonText() const;
};

// The receipts of a file's records, as the summary is given them. The
// window decides them from the receipts index (tax/ knows no receipts
// folder); the summary only counts.
struct ReceiptCounts {
    enum class Status {
        NotGiven, // receipts play no part: no counts, no list of missing ones
        Known,    // perRecord holds them (a file without receipts: all 0)
        Unknown,  // the index cannot be read: nothing can be said of them
    };
    Status status = Status::NotGiven;
    // The number of receipts of each record, in file order (record number
    // i + 1 at i); a record past its end has none.
    std::vector<int> perRecord;
    // Unknown: why, as "the receipts index '...' cannot be read: ...".
    QString why;
};

// A business expense of kReceiptThresholdCents or more (in cents, rounded
// as the summary shows the amount) wants a receipt. The IRS asks for
// documentary evidence (receipts, canceled checks, bills) of a business
// expense of $75 or more, and of lodging whatever its amount: IRS
// Publication 463, chapter 5 "Recordkeeping", "Documentary evidence" (the
// $75 since Notice 95-50, from $25 before). The publication writes it for
// travel, gift and car expenses; the summary asks it of every business
// expense, as a bill for supplies or rent is what an examiner asks for
// just as well. Lodging under 75.00 cannot be told from the categories
// (it is one of Travel's), so it is not asked for.
inline constexpr qint64 kReceiptThresholdCents = 7500;
inline constexpr Currency kReceiptThreshold{kReceiptThresholdCents * (Currency::kScale / 100)};
// Whether a record of kind with amount wants a receipt: a business expense
// of the threshold or more. Money back (a negative amount) wants none.
bool wantsReceipt(Kind kind, Currency amount);

// A business expense of the year that wants a receipt and has none.
struct MissingReceipt {
    int number = 0; // record number in the file, from 1
    QString date;   // the fields as stored, trimmed of blanks
    QString party;
    QString description;
    QString type;
    Currency amount;
};

struct Summary {
    YearChoice year;
    // Part of the year, when the figures are of less than all of it.
    std::optional<TaxPeriod> period;
    // Personal expense, personal income, business expense, business income.
    std::array<SummarySection, 4> sections;
    // The kinds' net figures: returns and allowances taken off income.
    std::optional<Currency> income = Currency{};
    std::optional<Currency> expenses = Currency{};
    // Net business income less business expense.
    std::optional<Currency> businessResult = Currency{};
    std::vector<NotCountedRecord> notCounted; // in file order
    // Records that add to a figure.
    int counted = 0;
    // What the summary was told of the receipts; Unknown: why.
    ReceiptCounts::Status receipts = ReceiptCounts::Status::NotGiven;
    QString receiptsWhy;
    // Known only: the business expenses that want a receipt and have none,
    // in file order.
    std::vector<MissingReceipt> receiptsMissing;
};

// Every figure of the year's records. Amounts are read and added exactly as
// the totals window reads and adds them, in file order, so for all years each
// kind's and each type's figure is the totals window's total for it.
// A record that adds to nothing is listed as not counted; records of other
// years are left out.
Summary computeSummary(const DatedRecords& records, YearChoice year,
                       const QLocale& locale = QLocale());
// The same with the records' receipts: each line counts its records that
// have one, and the business expenses of the year that want one and have
// none are listed. Records not counted are in neither.
Summary computeSummary(const DatedRecords& records, YearChoice year, const ReceiptCounts& receipts,
                       const QLocale& locale = QLocale());
// The same for a period of a year: only the records dated in it count
// (a whole-year period is the year). Records whose date cannot be read are
// not counted, as for a year.
Summary computeSummary(const DatedRecords& records, const TaxPeriod& period,
                       const ReceiptCounts& receipts = {}, const QLocale& locale = QLocale());

// "2026" or "2026, 1 Jan to 31 May": what the figures are of.
QString summaryPeriodText(const Summary& summary);

} // namespace quillary
