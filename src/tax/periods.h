// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "reports/years.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace quillary {

// Estimated tax is paid in four instalments for periods the law fixes
// unevenly: 1 January to 31 March, to 31 May, to 31 August and to 31
// December. These are their last months.
inline constexpr std::array<int, 4> kInstalmentLastMonth{3, 5, 8, 12};

// The due dates of one year's four payments, as the year's Form 1040-ES
// prints them.
struct EstimatedTaxYear {
    int year = 0;
    std::array<QDate, 4> due;
    QString source;
    QString note; // a postponement, when there was one
};

struct EstimatedTaxLookup {
    std::array<QDate, 4> due; // invalid: a year before the first one known
    QString source;
    QString note;
    // Past the last year known: the dates are worked out by the rule, and
    // the user is told to check them.
    QString caution;
};

class EstimatedTaxFacts {
public:
    // The facts compiled into the program.
    static const EstimatedTaxFacts& builtIn();
    // Reads facts in the compiled-in format; none, with the reason, when
    // they are not.
    static std::optional<EstimatedTaxFacts> fromJson(const QByteArray& json, QString* error);

    EstimatedTaxLookup forYear(int year) const;
    int firstYear() const;
    int lastYear() const;
    const std::vector<EstimatedTaxYear>& years() const { return years_; }

private:
    std::vector<EstimatedTaxYear> years_;
};

// Whether date is a legal holiday for a federal due date: the federal
// holidays as observed (a Saturday's on the Friday before, a Sunday's on
// the Monday after), and the District of Columbia's Emancipation Day.
bool isLegalHoliday(QDate date);
// date, or the next day that is neither a weekend day nor a legal holiday.
QDate nextBusinessDay(QDate date);
// The due date of payment n (1 to 4) of year's estimated tax by the rule:
// 15 April, 15 June, 15 September, 15 January of the next year, moved to
// the next business day.
QDate ruleDueDate(int year, int n);

// Part of one year the summary can show.
struct TaxPeriod {
    enum class Kind {
        Year,        // the whole year
        Instalment,  // estimated-tax period n alone
        FromJanuary, // from 1 January to the end of period n
        Quarter,     // calendar quarter n
        Month,       // month n
    };
    Kind kind = Kind::Year;
    int year = 0;
    int number = 0;
    QDate first;
    QDate last;
    // The estimated-tax payment of the period's end: instalment and from
    // 1 January only.
    QDate due;

    bool wholeYear() const { return kind == Kind::Year; }
    bool contains(QDate date) const { return date >= first && date <= last; }
    // "1 Jan to 31 May", "April", "Quarter 2 (1 Apr to 30 Jun)", "Whole year".
    QString name() const;
    // The name as a choice offers it, with the payment due:
    // "1 Apr to 31 May, due 15 Jun" (period 2 alone), "1 Jan to 31 May, due
    // 15 Jun" (from 1 January).
    QString choiceText() const;
    // The same period of another year (29 February's month ends on the
    // 28th in a common year).
    TaxPeriod inYear(int otherYear, const EstimatedTaxFacts& facts = EstimatedTaxFacts::builtIn()) const;
    // The period as a number a choice keeps, whatever its year: its kind
    // and its number (periodFromCode gives it back).
    int code() const { return int(kind) * 100 + number; }
};

TaxPeriod wholeYearPeriod(int year);
TaxPeriod taxPeriod(int year, TaxPeriod::Kind kind, int number,
                    const EstimatedTaxFacts& facts = EstimatedTaxFacts::builtIn());
// What a choice of period offers for year: the whole year; each
// estimated-tax period alone and, from the second, from 1 January; each
// calendar quarter; each month.
std::vector<TaxPeriod> periodChoices(int year,
                                     const EstimatedTaxFacts& facts = EstimatedTaxFacts::builtIn());
// The period of year that code (TaxPeriod::code) stands for.
TaxPeriod periodFromCode(int year, int code,
                         const EstimatedTaxFacts& facts = EstimatedTaxFacts::builtIn());

// "15 Jun 2026": dates in the program's own words, as the IRS prints them
// in full, whatever the locale's short format.
QString dayMonthText(QDate date, bool withYear);
// "April", or "Apr" short: month names in the program's own words.
QString monthName(int month, bool shortName = false);

// What the summary counts for a choice of year and period: the year's
// text ("2026", "All years") with the period's when it is part of the year
// ("2026, 1 Jan to 31 May").
QString periodText(YearChoice year, const std::optional<TaxPeriod>& period);

} // namespace quillary
