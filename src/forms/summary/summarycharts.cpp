// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/summary/summarycharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace quillary {

namespace {

// Told apart in grey: a dark blue and a light orange, lines dark and
// dashed, or mid-tone and dotted.
const QColor kDark(0x1f, 0x3f, 0x73);
const QColor kLight(0xf2, 0xb4, 0x7e);
const QColor kMid(0x9a, 0x4a, 0x10);

double dollars(const Figure& figure)
{
    // A figure beyond the range is drawn as none: the table beside says
    // "Out of range".
    return figure ? double(figure->units) / double(Currency::kScale) : 0.0;
}

QStringList monthNames()
{
    QStringList names;
    for (int m = 1; m <= 12; ++m)
        names << monthName(m, true);
    return names;
}

// An axis of money: whole amounts with the locale's grouping, the range
// rounded out to steps that read well, zero always on it.
QValueAxis* moneyAxis(double low, double high)
{
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    if (high - low < 1)
        high = low + 100;
    auto* axis = new QValueAxis;
    axis->setRange(low, high);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.0f"));
    return axis;
}

QChart* newChart(const QString& title, const QLocale& locale)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSizeF(12);
    chart->setTitleFont(titleFont);
    chart->setLocale(locale);
    chart->setLocalizeNumbers(true);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QLineSeries* lineOf(const QString& name, const std::array<Figure, 12>& figures, const QColor& colour,
                    Qt::PenStyle style)
{
    auto* line = new QLineSeries;
    line->setName(name);
    for (int m = 0; m < 12; ++m)
        line->append(m, dollars(figures[std::size_t(m)]));
    QPen pen(colour, 2.5, style);
    line->setPen(pen);
    return line;
}

QChart* incomeAndExpenses(const ChartFigures& f, const QLocale& locale)
{
    QChart* chart = newChart(chartTitle(ChartKind::IncomeAndExpenses, f.year), locale);
    auto* income = new QBarSet(QStringLiteral("Income %1").arg(f.year));
    auto* expenses = new QBarSet(QStringLiteral("Expenses %1").arg(f.year));
    double low = 0, high = 0;
    for (int m = 0; m < 12; ++m) {
        *income << dollars(f.income[std::size_t(m)]);
        *expenses << dollars(f.expenses[std::size_t(m)]);
    }
    income->setColor(kDark);
    income->setBorderColor(kDark);
    expenses->setColor(kLight);
    expenses->setBorderColor(kDark);
    auto* bars = new QBarSeries;
    bars->append(income);
    bars->append(expenses);
    chart->addSeries(bars);
    auto* months = new QBarCategoryAxis;
    months->append(monthNames());
    chart->addAxis(months, Qt::AlignBottom);
    bars->attachAxis(months);
    std::vector<QAbstractSeries*> series{bars};
    auto extend = [&](const std::array<Figure, 12>& figures) {
        for (const Figure& figure : figures) {
            low = std::min(low, dollars(figure));
            high = std::max(high, dollars(figure));
        }
    };
    extend(f.income);
    extend(f.expenses);
    if (f.lastYearShown) {
        QLineSeries* lastIncome = lineOf(QStringLiteral("Income %1").arg(f.year - 1), f.lastIncome, kDark, Qt::DashLine);
        QLineSeries* lastExpenses = lineOf(QStringLiteral("Expenses %1").arg(f.year - 1), f.lastExpenses, kMid, Qt::DotLine);
        for (QLineSeries* line : {lastIncome, lastExpenses}) {
            chart->addSeries(line);
            line->attachAxis(months);
            series.push_back(line);
            // A line's key is a piece of the line, dashes or dots: in grey
            // it tells last year's lines from this year's bars.
            for (QLegendMarker* marker : chart->legend()->markers(line))
                marker->setShape(QLegend::MarkerShapeFromSeries);
        }
        extend(f.lastIncome);
        extend(f.lastExpenses);
    }
    QValueAxis* money = moneyAxis(low, high);
    chart->addAxis(money, Qt::AlignLeft);
    for (QAbstractSeries* s : series)
        s->attachAxis(money);
    return chart;
}

QChart* expenseCategories(const ChartFigures& f, const QLocale& locale)
{
    QChart* chart = newChart(chartTitle(ChartKind::ExpenseCategories, f.year), locale);
    auto* set = new QBarSet(QStringLiteral("Expenses %1").arg(f.year));
    set->setColor(kDark);
    set->setBorderColor(kDark);
    QStringList names;
    double low = 0, high = 0;
    // The largest at the top: a horizontal chart draws its first category
    // at the bottom.
    for (auto it = f.categories.rbegin(); it != f.categories.rend(); ++it) {
        *set << dollars(it->total);
        names << it->name;
        low = std::min(low, dollars(it->total));
        high = std::max(high, dollars(it->total));
    }
    auto* bars = new QHorizontalBarSeries;
    bars->append(set);
    chart->addSeries(bars);
    auto* categories = new QBarCategoryAxis;
    categories->append(names.isEmpty() ? QStringList{QStringLiteral("No expenses")} : names);
    chart->addAxis(categories, Qt::AlignLeft);
    bars->attachAxis(categories);
    QValueAxis* money = moneyAxis(low, high);
    chart->addAxis(money, Qt::AlignBottom);
    bars->attachAxis(money);
    chart->legend()->hide();
    return chart;
}

QChart* businessResult(const ChartFigures& f, const QLocale& locale)
{
    QChart* chart = newChart(chartTitle(ChartKind::BusinessResult, f.year), locale);
    QLineSeries* line = lineOf(QStringLiteral("Business result from 1 January"), f.resultToDate, kDark, Qt::SolidLine);
    auto* points = new QScatterSeries;
    points->setMarkerSize(9);
    points->setColor(kDark);
    points->setBorderColor(kDark);
    points->append(line->points());
    auto* zero = new QLineSeries;
    zero->setName(QStringLiteral("Zero"));
    zero->append(-0.5, 0);
    zero->append(11.5, 0);
    zero->setPen(QPen(Qt::gray, 1));
    double low = 0, high = 0;
    for (const Figure& figure : f.resultToDate) {
        low = std::min(low, dollars(figure));
        high = std::max(high, dollars(figure));
    }
    auto* months = new QBarCategoryAxis;
    months->append(monthNames());
    chart->addAxis(months, Qt::AlignBottom);
    QValueAxis* money = moneyAxis(low, high);
    chart->addAxis(money, Qt::AlignLeft);
    for (QXYSeries* s : std::initializer_list<QXYSeries*>{zero, line, points}) {
        chart->addSeries(s);
        s->attachAxis(months);
        s->attachAxis(money);
    }
    // The points and the zero line speak for themselves.
    chart->legend()->hide();
    return chart;
}

} // namespace

QChart* makeChart(ChartKind kind, const ChartFigures& figures, const QLocale& locale)
{
    switch (kind) {
    case ChartKind::IncomeAndExpenses:
        return incomeAndExpenses(figures, locale);
    case ChartKind::ExpenseCategories:
        return expenseCategories(figures, locale);
    case ChartKind::BusinessResult:
        return businessResult(figures, locale);
    }
    return nullptr;
}

void paintChart(QPainter& painter, const QRectF& rect, ChartKind kind, const ChartFigures& figures,
                const QLocale& locale, double layoutWidth)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    QGraphicsScene scene;
    QChart* chart = makeChart(kind, figures, locale);
    scene.addItem(chart); // the scene owns it now
    const QRectF laidOut(0, 0, layoutWidth, layoutWidth * rect.height() / rect.width());
    chart->setGeometry(laidOut);
    scene.setSceneRect(laidOut);
    scene.render(&painter, rect, laidOut, Qt::KeepAspectRatio);
}

QByteArray chartPng(ChartKind kind, const ChartFigures& figures, const QLocale& locale)
{
    // Twice the layout size: sharp on a screen of high density and in a
    // document.
    QImage image(kChartWidth * 2, kChartHeight * 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paintChart(painter, QRectF(image.rect()), kind, figures, locale);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray chartSvg(ChartKind kind, const ChartFigures& figures, const QLocale& locale)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(kChartWidth, kChartHeight));
    svg.setViewBox(QRect(0, 0, kChartWidth, kChartHeight));
    svg.setTitle(chartTitle(kind, figures.year));
    svg.setDescription(chartDescription(kind, figures, locale));
    {
        QPainter painter(&svg);
        paintChart(painter, QRectF(0, 0, kChartWidth, kChartHeight), kind, figures, locale);
    }
    return bytes;
}

} // namespace quillary
