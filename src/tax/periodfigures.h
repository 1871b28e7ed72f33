// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tax/periods.h"
#include "tax/summary.h"

#include <array>
#include <optional>
#include <vector>

namespace quillary {

using Figure = std::optional<Currency>; // none: beyond the currency range

// Each month's figures of one year, each kind's net as the summary counts
// it (returns and allowances taken off income), in one pass over the
// records.
struct YearInMonths {
    int year = 0;
    // [month - 1][kind code]: personal expense, personal income, business
    // expense, business income.
    std::array<std::array<Figure, 4>, 12> net{};
    int counted = 0;
    int notCounted = 0; // of the year, or with no readable date
};
YearInMonths yearInMonths(const DatedRecords& records, int year, const QLocale& locale = QLocale());

// A kind's net of months first to last (1 to 12).
Figure monthsNet(const YearInMonths& months, int kindCode, int first, int last);

// What the periods table shows of each period.
enum class PeriodMeasure {
    BusinessIncome,
    BusinessExpenses,
    BusinessResult,
    PersonalIncome,
    PersonalExpenses,
};
inline constexpr int kPeriodMeasures = 5;
QString periodMeasureName(PeriodMeasure measure);

struct PeriodsColumn {
    TaxPeriod period; // an instalment period, or the whole year
    std::array<Figure, kPeriodMeasures> alone{};
    std::array<Figure, kPeriodMeasures> fromJanuary{};
};

// The year's estimated-tax periods: four columns and the year's.
struct PeriodsTable {
    int year = 0;
    std::vector<PeriodsColumn> columns;
    QString source;  // of the due dates
    QString note;    // a postponement
    QString caution; // a year past the last one known
    int notCounted = 0;
};
PeriodsTable periodsTable(const YearInMonths& months,
                          const EstimatedTaxFacts& facts = EstimatedTaxFacts::builtIn());

// The figures the charts draw, which stand beside them as a table too.
struct ChartFigures {
    int year = 0;
    // Income and expenses (business and personal together, net) of each
    // month; last year's when the file has records of it.
    std::array<Figure, 12> income{};
    std::array<Figure, 12> expenses{};
    bool lastYearShown = false;
    std::array<Figure, 12> lastIncome{};
    std::array<Figure, 12> lastExpenses{};
    // The year's expense categories with records, largest first; past
    // kChartCategories the rest together as one.
    struct Category {
        QString name; // "Supplies", or "Groceries (personal)" ...
        Figure total;
    };
    std::vector<Category> categories;
    // The business result from 1 January to the end of each month.
    std::array<Figure, 12> resultToDate{};
};
inline constexpr int kChartCategories = 12;
ChartFigures chartFigures(const YearInMonths& months, const YearInMonths* lastYear,
                          const Summary& yearSummary);

enum class ChartKind {
    IncomeAndExpenses, // by month, last year's as lines
    ExpenseCategories, // the year's, by size
    BusinessResult,    // from 1 January to the end of each month
};
inline constexpr int kChartKinds = 3;

// "Income and expenses by month, 2026".
QString chartTitle(ChartKind kind, int year);
// What the chart shows, in words, for a screen reader: its title, what
// its bars and lines are, and the largest figures.
QString chartDescription(ChartKind kind, const ChartFigures& figures,
                         const QLocale& locale = QLocale());

// A chart's figures as a table, money-formatted in the locale: the table
// that stands beside the chart.
struct FigureTable {
    QStringList columns;
    std::vector<QStringList> rows; // the first cell names the row
};
FigureTable chartTable(ChartKind kind, const ChartFigures& figures, const QLocale& locale = QLocale());

// The periods table as rows of text: a row for the periods' dates and one
// for the payments' due dates, then each measure alone and from 1 January.
FigureTable periodsFigureTable(const PeriodsTable& table, const QLocale& locale = QLocale());

} // namespace quillary
