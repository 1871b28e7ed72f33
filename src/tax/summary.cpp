// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tax/summary.h"

#include "reports/totals.h"
#include "records/categories.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace quillary {

namespace {

// The bar of each line: its total's size next to the largest in the
// section. A total beyond the currency range is the largest there is.
void setShares(SummarySection& section)
{
    // The largest absolute total among lines that have one; lines beyond the range are left out
    // here.
    double largest = 0;
    for (const SummaryLine& line : section.lines)
        if (line.total)
            largest = std::max(largest, std::abs(double(line.total->units)));
    for (SummaryLine& line : section.lines) {
        // E.g. totals of 50 and -200 give shares of 0.25 and 1. When every total is zero, every
        // share is 0.
        if (!line.total)
            line.share = 1;
        else
            line.share = largest > 0 ? std::abs(double(line.total->units)) / largest : 0;
    }
}

} // namespace

DatedRecords::DatedRecords(std::vector<TaxRecord> records, const QLocale& locale)
    : records_(std::move(records))
{
    // dateOf_ runs parallel to records_, and an invalid QDate marks a date that cannot be read.
    // Only readable dates add a year.
    YearReader readYear(locale);
    dateOf_.reserve(records_.size());
    for (const TaxRecord& record : records_) {
        const std::optional<QDate> date = readYear.date(record);
        dateOf_.push_back(date.value_or(QDate()));
        if (date)
            years_.push_back(date->year());
    }
    // Sorted newest first and then deduplicated, so each year appears once.
    std::sort(years_.begin(), years_.end(), std::greater<int>());
    years_.erase(std::unique(years_.begin(), years_.end()), years_.end());
}

std::optional<int> DatedRecords::yearOf(std::size_t i) const
{
    const QDate date = dateOf_.at(i);
    return date.isValid() ? std::optional<int>(date.year()) : std::nullopt;
}

std::optional<QDate> DatedRecords::dateOf(std::size_t i) const
{
    const QDate date = dateOf_.at(i);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

YearChoice defaultYearChoice(const std::vector<int>& yearsNewestFirst, QDate today)
{
    // The newest year before today's year, i.e. the last finished year. With only this year's
    // records, that year is used; with no dated records, no year is chosen.
    for (int year : yearsNewestFirst)
        if (year < today.year())
            return year;
    if (!yearsNewestFirst.empty())
        return yearsNewestFirst.front();
    return std::nullopt;
}

QString NotCountedRecord::reasonText() const
{
    // Reasons are bit flags and several can be set at once; e.g. UnknownKind with EmptyAmount
    // gives "Kind code is not 0 to 3; no amount".
    QStringList parts;
    if (reasons & UnknownKind)
        parts << QStringLiteral("kind code is not 0 to 3");
    if (reasons & UnreadableDate)
        parts << QStringLiteral("date cannot be read");
    if (reasons & EmptyAmount)
        parts << QStringLiteral("no amount");
    if (reasons & AmountNotANumber)
        parts << QStringLiteral("amount is not a number");
    if (reasons & AmountOutOfRange)
        parts << QStringLiteral("amount is too large for a currency value");
    QString text = parts.join(QStringLiteral("; "));
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

namespace {

// An amount in whole cents, rounded half away from zero as moneyText shows
// it: the threshold is compared with what the user sees.
qint64 cents(Currency value)
{
    constexpr qint64 unitsPerCent = Currency::kScale / 100;
    // Half a cent is added with the value's own sign, so the truncating division rounds away from
    // zero. With 100 units to a cent, -150 becomes -200 and then -2 cents, and 149 becomes 199 and
    // then 1 cent.
    const qint64 half = value.units < 0 ? -unitsPerCent / 2 : unitsPerCent / 2;
    // Near the ends of the range the rounding cannot overflow what it adds
    // to: those amounts are far beyond any threshold either way.
    qint64 rounded = 0;
    if (__builtin_add_overflow(value.units, half, &rounded))
        rounded = value.units;
    return rounded / unitsPerCent;
}

Summary computeSummaryOf(const DatedRecords& dated, YearChoice year,
                         const std::optional<TaxPeriod>& period, const ReceiptCounts& receipts,
                         const QLocale& locale);

} // namespace

bool wantsReceipt(Kind kind, Currency amount)
{
    // Only a business expense needs a receipt, and its amount is compared in whole cents.
    return kind.business && !kind.income && cents(amount) >= kReceiptThresholdCents;
}

Summary computeSummary(const DatedRecords& dated, YearChoice year, const QLocale& locale)
{
    return computeSummary(dated, year, ReceiptCounts{}, locale);
}

Summary computeSummary(const DatedRecords& dated, YearChoice year, const ReceiptCounts& receipts,
                       const QLocale& locale)
{
    return computeSummaryOf(dated, year, std::nullopt, receipts, locale);
}

Summary computeSummary(const DatedRecords& dated, const TaxPeriod& period, const ReceiptCounts& receipts,
                       const QLocale& locale)
{
    // A whole-year period is passed on as no period, so the summary names just its year.
    return computeSummaryOf(dated, period.year,
                            period.wholeYear() ? std::nullopt : std::optional<TaxPeriod>(period),
                            receipts, locale);
}

QString summaryPeriodText(const Summary& summary)
{
    return periodText(summary.year, summary.period);
}

namespace {

Summary computeSummaryOf(const DatedRecords& dated, YearChoice year,
                         const std::optional<TaxPeriod>& period, const ReceiptCounts& receipts,
                         const QLocale& locale)
{
    Summary summary;
    summary.year = year;
    summary.period = period;
    summary.receipts = receipts.status;
    if (receipts.status == ReceiptCounts::Status::Unknown)
        summary.receiptsWhy = receipts.why;
    const bool countReceipts = receipts.status == ReceiptCounts::Status::Known;
    std::array<QHash<QString, int>, 4> lineOf;
    // Each section's listed types come first, in typeList order; lineOf maps a type's text to its
    // line index so that records find their line.
    for (int k = 0; k < 4; ++k) {
        SummarySection& section = summary.sections[std::size_t(k)];
        section.kind = *kindFromCode(char('0' + k));
        for (const QString& type : typeList(section.kind)) {
            lineOf[std::size_t(k)].insert(type, int(section.lines.size()));
            section.lines.push_back(SummaryLine{type});
        }
    }
    // How many lines were listed before any records; types added later are sorted after these.
    const std::size_t listed[4] = {summary.sections[0].lines.size(), summary.sections[1].lines.size(),
                                   summary.sections[2].lines.size(), summary.sections[3].lines.size()};

    const AmountReader readAmount(locale);
    const std::vector<TaxRecord>& records = dated.records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TaxRecord& record = records[i];
        const std::optional<int> recordYear = dated.yearOf(i);
        // A record dated in another year is skipped entirely: it is neither counted nor reported
        // as not counted.
        if (year && recordYear && *recordYear != *year)
            continue;
        // Only records with a readable date are tested against the period, which is why dateOf can
        // be dereferenced here.
        if (period && recordYear && !period->contains(*dated.dateOf(i)))
            continue;

        CurrencyResult value;
        unsigned reasons = notCountedReasons(record, readAmount, &value);
        // With a year chosen, a record whose date cannot be read cannot be placed, so it is
        // reported as not counted.
        if (year && !recordYear)
            reasons |= UnreadableDate;
        if (reasons != 0) {
            // Record numbers given to the user start at 1.
            summary.notCounted.push_back({int(i) + 1, trimBlanks(record.field(Field::Date)),
                                          trimBlanks(record.field(Field::Amount)),
                                          trimBlanks(record.field(Field::Description)), reasons});
            continue;
        }

        // No reasons means the kind code passed notCountedReasons, so k is 0 to 3.
        const std::size_t k = std::size_t(record.kindCode() - '0');
        SummarySection& section = summary.sections[k];
        const QString type = trimBlanks(record.field(Field::Type));
        auto found = lineOf[k].constFind(type);
        // A type outside the list gets its own line, marked as not listed.
        if (found == lineOf[k].constEnd()) {
            found = lineOf[k].insert(type, int(section.lines.size()));
            section.lines.push_back(SummaryLine{type, false});
        }
        SummaryLine& line = section.lines[std::size_t(*found)];
        ++line.records;
        line.total = plus(line.total, value.value);
        ++section.records;
        section.total = plus(section.total, value.value);
        if (countReceipts) {
            // A record with at least one receipt counts toward the line. Otherwise a business
            // expense at or above the threshold is reported as missing one. Records beyond
            // perRecord's length count as having no receipt.
            if (i < receipts.perRecord.size() && receipts.perRecord[i] > 0)
                ++line.withReceipts;
            else if (wantsReceipt(section.kind, value.value))
                summary.receiptsMissing.push_back(
                    {int(i) + 1, trimBlanks(record.field(Field::Date)),
                     trimBlanks(record.field(Field::Party)),
                     trimBlanks(record.field(Field::Description)), type, value.value});
        }
        // Only a listed type can reduce income; an unlisted one always adds. E.g. sales of 1000
        // with a refund entered as 20 or as -20 both give a net of 980.
        if (line.listed && reducesIncome(section.kind, type)) {
            // Money given back is taken off whichever sign it was entered
            // with: some type the refund of 20.00 as 20, some as -20.
            section.net = value.value.units < 0 ? plus(section.net, value.value)
                                                : minus(section.net, value.value);
            section.reduced = true;
        } else {
            section.net = plus(section.net, value.value);
        }
        ++summary.counted;
    }

    for (std::size_t k = 0; k < 4; ++k) {
        std::vector<SummaryLine>& lines = summary.sections[k].lines;
        // Listed lines keep their order; the added types are sorted by their text after them.
        std::sort(lines.begin() + qsizetype(listed[k]), lines.end(),
                  [](const SummaryLine& a, const SummaryLine& b) { return a.type < b.type; });
        setShares(summary.sections[k]);
    }
    const auto& s = summary.sections;
    // The sections follow the kind codes: 0 personal expense, 1 personal income, 2 business
    // expense, 3 business income. Each total here is built from the nets.
    summary.expenses = plus(s[0].net, s[2].net);
    summary.income = plus(s[1].net, s[3].net);
    summary.businessResult = minus(s[3].net, s[2].net);
    return summary;
}

} // namespace

} // namespace quillary
