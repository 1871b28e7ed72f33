// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tax/periodfigures.h"

#include "records/categories.h"
#include "reports/totals.h"

#include <algorithm>

namespace quillary {

YearInMonths yearInMonths(const DatedRecords& dated, int year, const QLocale& locale)
{
    YearInMonths out;
    out.year = year;
    for (auto& month : out.net)
        month.fill(Currency{});
    const AmountReader readAmount(locale);
    const std::vector<TaxRecord>& records = dated.records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::optional<QDate> date = dated.dateOf(i);
        if (date && date->year() != year)
            continue;
        CurrencyResult value;
        const unsigned reasons = notCountedReasons(records[i], readAmount, &value);
        if (reasons != 0 || !date) {
            ++out.notCounted;
            continue;
        }
        const int k = records[i].kindCode() - '0';
        Figure& net = out.net[std::size_t(date->month() - 1)][std::size_t(k)];
        // As the summary counts it: money given back taken off income
        // whichever sign it was entered with.
        const Kind kind = *kindFromCode(char('0' + k));
        if (kind.business && kind.income
            && reducesIncome(kind, trimBlanks(records[i].field(Field::Type))))
            net = value.value.units < 0 ? plus(net, value.value) : minus(net, value.value);
        else
            net = plus(net, value.value);
        ++out.counted;
    }
    return out;
}

Figure monthsNet(const YearInMonths& months, int kindCode, int first, int last)
{
    Figure sum = Currency{};
    for (int m = first; m <= last; ++m)
        sum = plus(sum, months.net[std::size_t(m - 1)][std::size_t(kindCode)]);
    return sum;
}

QString periodMeasureName(PeriodMeasure measure)
{
    switch (measure) {
    case PeriodMeasure::BusinessIncome:
        return QStringLiteral("Business income");
    case PeriodMeasure::BusinessExpenses:
        return QStringLiteral("Business expenses");
    case PeriodMeasure::BusinessResult:
        return QStringLiteral("Business result");
    case PeriodMeasure::PersonalIncome:
        return QStringLiteral("Personal income");
    case PeriodMeasure::PersonalExpenses:
        return QStringLiteral("Personal expenses");
    }
    return {};
}

namespace {

std::array<Figure, kPeriodMeasures> measures(const YearInMonths& months, int first, int last)
{
    const Figure businessIncome = monthsNet(months, 3, first, last);
    const Figure businessExpenses = monthsNet(months, 2, first, last);
    return {businessIncome, businessExpenses, minus(businessIncome, businessExpenses),
            monthsNet(months, 1, first, last), monthsNet(months, 0, first, last)};
}

} // namespace

PeriodsTable periodsTable(const YearInMonths& months, const EstimatedTaxFacts& facts)
{
    PeriodsTable table;
    table.year = months.year;
    const EstimatedTaxLookup lookup = facts.forYear(months.year);
    table.source = lookup.source;
    table.note = lookup.note;
    table.caution = lookup.caution;
    table.notCounted = months.notCounted;
    int first = 1;
    for (int n = 1; n <= 4; ++n) {
        PeriodsColumn column;
        column.period = taxPeriod(months.year, TaxPeriod::Kind::Instalment, n, facts);
        const int last = kInstalmentLastMonth[std::size_t(n - 1)];
        column.alone = measures(months, first, last);
        column.fromJanuary = measures(months, 1, last);
        table.columns.push_back(std::move(column));
        first = last + 1;
    }
    PeriodsColumn year;
    year.period = wholeYearPeriod(months.year);
    year.alone = measures(months, 1, 12);
    year.fromJanuary = year.alone;
    table.columns.push_back(std::move(year));
    return table;
}

ChartFigures chartFigures(const YearInMonths& months, const YearInMonths* lastYear,
                          const Summary& yearSummary)
{
    ChartFigures out;
    out.year = months.year;
    Figure result = Currency{};
    for (int m = 1; m <= 12; ++m) {
        const auto& net = months.net[std::size_t(m - 1)];
        out.income[std::size_t(m - 1)] = plus(net[1], net[3]);
        out.expenses[std::size_t(m - 1)] = plus(net[0], net[2]);
        result = plus(result, minus(net[3], net[2]));
        out.resultToDate[std::size_t(m - 1)] = result;
        if (lastYear) {
            const auto& last = lastYear->net[std::size_t(m - 1)];
            out.lastIncome[std::size_t(m - 1)] = plus(last[1], last[3]);
            out.lastExpenses[std::size_t(m - 1)] = plus(last[0], last[2]);
        }
    }
    out.lastYearShown = lastYear != nullptr;

    // Both kinds of expense; a personal category is named as such, as some
    // names are in both lists.
    std::vector<ChartFigures::Category> all;
    for (int k : {2, 0}) {
        for (const SummaryLine& line : yearSummary.sections[std::size_t(k)].lines) {
            if (line.records == 0)
                continue;
            QString name = line.type.isEmpty() ? QStringLiteral("(no category)") : line.type;
            if (k == 0)
                name += QStringLiteral(" (personal)");
            all.push_back({name, line.total});
        }
    }
    auto size = [](const Figure& f) { return f ? f->units : std::numeric_limits<qint64>::max(); };
    std::stable_sort(all.begin(), all.end(), [&](const auto& a, const auto& b) {
        return size(a.total) > size(b.total);
    });
    if (all.size() > std::size_t(kChartCategories)) {
        ChartFigures::Category rest{QString(), Currency{}};
        for (std::size_t i = kChartCategories - 1; i < all.size(); ++i)
            rest.total = plus(rest.total, all[i].total);
        rest.name = QStringLiteral("%1 other categories").arg(all.size() - (kChartCategories - 1));
        all.resize(kChartCategories - 1);
        all.push_back(rest);
    }
    out.categories = std::move(all);
    return out;
}

QString chartTitle(ChartKind kind, int year)
{
    switch (kind) {
    case ChartKind::IncomeAndExpenses:
        return QStringLiteral("Income and expenses by month, %1").arg(year);
    case ChartKind::ExpenseCategories:
        return QStringLiteral("Expense categories of %1 by size").arg(year);
    case ChartKind::BusinessResult:
        return QStringLiteral("Business result from 1 January, %1").arg(year);
    }
    return {};
}

namespace {

// The month of the largest figure; 0 when all are zero or none.
int largestMonth(const std::array<Figure, 12>& figures)
{
    int at = 0;
    qint64 largest = 0;
    for (int m = 0; m < 12; ++m)
        if (figures[std::size_t(m)] && figures[std::size_t(m)]->units > largest) {
            largest = figures[std::size_t(m)]->units;
            at = m + 1;
        }
    return at;
}

Figure sum(const std::array<Figure, 12>& figures)
{
    Figure total = Currency{};
    for (const Figure& f : figures)
        total = plus(total, f);
    return total;
}

} // namespace

QString chartDescription(ChartKind kind, const ChartFigures& figures, const QLocale& locale)
{
    const QString title = chartTitle(kind, figures.year);
    switch (kind) {
    case ChartKind::IncomeAndExpenses: {
        QString text = QStringLiteral("%1: a pair of bars for each month, income and expenses, "
                                      "business and personal together")
                           .arg(title);
        if (figures.lastYearShown)
            text += QStringLiteral(", with %1's income and expenses as dashed lines").arg(figures.year - 1);
        text += QStringLiteral(". In the year, income %1 and expenses %2.")
                    .arg(moneyFigureText(sum(figures.income), locale),
                         moneyFigureText(sum(figures.expenses), locale));
        if (const int m = largestMonth(figures.income))
            text += QStringLiteral(" Most income in %1: %2.")
                        .arg(monthName(m), moneyFigureText(figures.income[std::size_t(m - 1)], locale));
        if (const int m = largestMonth(figures.expenses))
            text += QStringLiteral(" Most expenses in %1: %2.")
                        .arg(monthName(m), moneyFigureText(figures.expenses[std::size_t(m - 1)], locale));
        return text;
    }
    case ChartKind::ExpenseCategories: {
        if (figures.categories.empty())
            return QStringLiteral("%1: no expenses recorded.").arg(title);
        QStringList largest;
        for (std::size_t i = 0; i < std::min<std::size_t>(3, figures.categories.size()); ++i)
            largest << QStringLiteral("%1 %2").arg(figures.categories[i].name,
                                                   moneyFigureText(figures.categories[i].total, locale));
        return QStringLiteral("%1: a bar for each of %2 expense categories, largest first. "
                              "The largest: %3.")
            .arg(title)
            .arg(figures.categories.size())
            .arg(largest.join(QStringLiteral("; ")));
    }
    case ChartKind::BusinessResult:
        return QStringLiteral("%1: a line through the business result (business income less "
                              "business expenses) from 1 January to the end of each month. At "
                              "the end of March %2, of May %3, of August %4, of December %5.")
            .arg(title,
                 moneyFigureText(figures.resultToDate[2], locale),
                 moneyFigureText(figures.resultToDate[4], locale),
                 moneyFigureText(figures.resultToDate[7], locale),
                 moneyFigureText(figures.resultToDate[11], locale));
    }
    return {};
}

FigureTable chartTable(ChartKind kind, const ChartFigures& figures, const QLocale& locale)
{
    FigureTable table;
    switch (kind) {
    case ChartKind::IncomeAndExpenses:
        table.columns = {QStringLiteral("Month"), QStringLiteral("Income %1").arg(figures.year),
                         QStringLiteral("Expenses %1").arg(figures.year)};
        if (figures.lastYearShown)
            table.columns << QStringLiteral("Income %1").arg(figures.year - 1)
                          << QStringLiteral("Expenses %1").arg(figures.year - 1);
        for (int m = 0; m < 12; ++m) {
            QStringList row{monthName(m + 1, true), moneyFigureText(figures.income[std::size_t(m)], locale),
                            moneyFigureText(figures.expenses[std::size_t(m)], locale)};
            if (figures.lastYearShown)
                row << moneyFigureText(figures.lastIncome[std::size_t(m)], locale)
                    << moneyFigureText(figures.lastExpenses[std::size_t(m)], locale);
            table.rows.push_back(row);
        }
        {
            QStringList total{QStringLiteral("Year"), moneyFigureText(sum(figures.income), locale),
                              moneyFigureText(sum(figures.expenses), locale)};
            if (figures.lastYearShown)
                total << moneyFigureText(sum(figures.lastIncome), locale)
                      << moneyFigureText(sum(figures.lastExpenses), locale);
            table.rows.push_back(total);
        }
        break;
    case ChartKind::ExpenseCategories:
        table.columns = {QStringLiteral("Category"), QStringLiteral("Total %1").arg(figures.year)};
        for (const ChartFigures::Category& category : figures.categories)
            table.rows.push_back({category.name, moneyFigureText(category.total, locale)});
        break;
    case ChartKind::BusinessResult:
        table.columns = {QStringLiteral("To the end of"), QStringLiteral("Business result")};
        for (int m = 0; m < 12; ++m)
            table.rows.push_back({monthName(m + 1, true), moneyFigureText(figures.resultToDate[std::size_t(m)], locale)});
        break;
    }
    return table;
}

FigureTable periodsFigureTable(const PeriodsTable& table, const QLocale& locale)
{
    FigureTable out;
    out.columns << QString();
    QStringList dates{QStringLiteral("Dates")};
    QStringList due{QStringLiteral("Payment due")};
    for (const PeriodsColumn& column : table.columns) {
        out.columns << (column.period.wholeYear() ? QStringLiteral("Year %1").arg(table.year)
                                                  : QStringLiteral("Period %1").arg(column.period.number));
        dates << dayMonthText(column.period.first, false) + QStringLiteral(" to ")
                + dayMonthText(column.period.last, false);
        due << (column.period.due.isValid() ? dayMonthText(column.period.due, true) : QString());
    }
    out.rows.push_back(dates);
    out.rows.push_back(due);
    for (int m = 0; m < kPeriodMeasures; ++m) {
        QStringList alone{periodMeasureName(PeriodMeasure(m))};
        QStringList from{QStringLiteral("%1 from 1 January").arg(periodMeasureName(PeriodMeasure(m)))};
        for (const PeriodsColumn& column : table.columns) {
            alone << moneyFigureText(column.alone[std::size_t(m)], locale);
            from << moneyFigureText(column.fromJanuary[std::size_t(m)], locale);
        }
        out.rows.push_back(alone);
        out.rows.push_back(from);
    }
    return out;
}

} // namespace quillary
