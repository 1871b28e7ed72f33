// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the summary's periods and charts on the full file of the window
// benchmarks (32,767 records of ten years, every kind and many types):
//  - switching the period of the year shown, figures counted and the
//    table painted (target: under 30 ms);
//  - the periods table, counted for a year just chosen and painted
//    (under 30 ms);
//  - each chart drawn, counted for a year just chosen and painted (under
//    100 ms);
// each beside P, measured in the same run: a bare table of the summary's
// rows painted in a window of its size, the least a change of what the
// window shows costs. The targets as ratios, 15 P and 50 P, are 30 and
// 100 ms over P (about 2 ms) on the machine the work was done on.
#include "benchfile.h"
#include "benchstats.h"

#include "forms/summary/summarycharts.h"
#include "forms/summary/taxsum.h"
#include "platform/localeservices.h"
#include "session/appstate.h"
#include "tax/periodfigures.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTableView>

namespace {

using namespace quillary;
using namespace quillary::bench;

void againstFloor(const char* what, double ms, double floorMs, double targetMs, double ratio)
{
    std::printf("  %-50s %7.1f ms = %5.2f P  target < %.0f ms and %.0f P: %s\n", what, ms,
                ms / floorMs, targetMs, ratio,
                ms < targetMs && ms <= ratio * floorMs ? "met" : "MISSED");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    Clock::setFixedToday(QDate(2025, 3, 1));

    BenchPlatform platform(QStringLiteral("periods.pdf"));
    std::vector<TaxRecord> records;
    for (int i = 0; i < kMaxRecords; ++i)
        records.push_back(fileRecord(i));
    if (!platform.writeData(records))
        return 1;

    Taxsum summary(platform.state);
    summary.load();
    summary.show();
    QApplication::processEvents();
    auto* grid = summary.findChild<QTableView*>(QStringLiteral("Grid1"));
    auto* year = summary.findChild<QComboBox*>(QStringLiteral("Year"));
    auto* period = summary.findChild<QComboBox*>(QStringLiteral("Period"));
    auto* pages = summary.findChild<QTabWidget*>(QStringLiteral("Pages"));
    auto* periodsView = summary.findChild<QTableView*>(QStringLiteral("PeriodsTable"));
    auto* chartBox = summary.findChild<QComboBox*>(QStringLiteral("Chart"));
    auto* chartView = summary.findChild<QChartView*>(QStringLiteral("ChartView"));
    if (!grid || !year || !period || !pages || !periodsView || !chartBox || !chartView) {
        std::fprintf(stderr, "the summary's controls were not found\n");
        return 1;
    }

    // P: a bare table as large as the summary's, with as many rows, shown
    // and painted.
    const int rows = grid->model()->rowCount();
    const int columns = grid->model()->columnCount();
    const double floorMs = medianOf(7, [&] {
        BareModel model(rows, columns);
        QTableView table;
        table.setModel(&model);
        table.resize(grid->size());
        return untilPainted(&table, [&] { table.show(); });
    });

    int next = 0;
    const double switching = medianOf(std::max(9, period->count()), [&] {
        next = (next + 1) % period->count();
        return untilPainted(grid, [&] { period->setCurrentIndex(next); });
    });
    period->setCurrentIndex(0);

    // Each year chosen anew, so that its months are counted again.
    const int first = year->findText(QStringLiteral("2024"));
    const int second = year->findText(QStringLiteral("2023"));
    bool flip = false;
    auto otherYear = [&] {
        flip = !flip;
        year->setCurrentIndex(flip ? second : first);
        QApplication::processEvents();
    };
    const double tableShown = medianOf(9, [&] {
        pages->setCurrentIndex(0);
        otherYear();
        return untilPainted(periodsView, [&] { pages->setCurrentIndex(1); });
    });
    double charts[kChartKinds] = {};
    for (int kind = 0; kind < kChartKinds; ++kind) {
        chartBox->setCurrentIndex(kind);
        charts[kind] = medianOf(9, [&] {
            pages->setCurrentIndex(0);
            otherYear();
            return untilPainted(chartView->viewport(), [&] { pages->setCurrentIndex(2); });
        });
    }
    // A chart drawn as an image twice the window's size, for a file.
    const DatedRecords dated(records);
    const YearInMonths months = yearInMonths(dated, 2024);
    const YearInMonths last = yearInMonths(dated, 2023);
    const ChartFigures figures = chartFigures(months, &last, computeSummary(dated, 2024));
    const double png = medianMs(5, [&] { chartPng(ChartKind::IncomeAndExpenses, figures); });
    const double counting = medianMs(11, [&] { quillary::periodsTable(yearInMonths(dated, 2024)); });

    std::printf("records: %d; P (a bare table of %d rows painted): %.1f ms\n",
                summary.recordCount(), rows, floorMs);
    againstFloor("switching the period", switching, floorMs, 30, 15);
    againstFloor("the periods table, a year just chosen", tableShown, floorMs, 30, 15);
    const char* const names[kChartKinds] = {"chart: income and expenses by month",
                                            "chart: expense categories by size",
                                            "chart: business result from 1 January"};
    for (int kind = 0; kind < kChartKinds; ++kind)
        againstFloor(names[kind], charts[kind], floorMs, 100, 50);
    printFigure("the periods counted (no window)", counting);
    printFigure("a chart drawn as a PNG image of 1920 x 1080", png);
    return platform.dialogs.failed ? 1 : 0;
}
