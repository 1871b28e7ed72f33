// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tax/periodfigures.h"

#include <QByteArray>
#include <QLocale>
#include <QRectF>

class QChart;
class QPainter;

namespace quillary {

// The chart of kind, its figures money-formatted in the locale and its
// colours told apart in grey as well: dark and light bars, solid and
// dashed lines. The caller owns it.
QChart* makeChart(ChartKind kind, const ChartFigures& figures, const QLocale& locale = QLocale());

// The size a chart is laid out in before it is scaled to where it goes,
// so that its fonts keep their proportion on paper and in a file.
inline constexpr int kChartWidth = 960;
inline constexpr int kChartHeight = 540;

// Paints the chart into rect (a page, an image, an SVG file), laid out
// layoutWidth wide and as high as rect's proportion asks: the narrower the
// layout, the larger its text comes out.
void paintChart(QPainter& painter, const QRectF& rect, ChartKind kind, const ChartFigures& figures,
                const QLocale& locale = QLocale(), double layoutWidth = kChartWidth);

// The chart as a PNG image or an SVG drawing, with its title and
// description in the SVG's own.
QByteArray chartPng(ChartKind kind, const ChartFigures& figures, const QLocale& locale = QLocale());
QByteArray chartSvg(ChartKind kind, const ChartFigures& figures, const QLocale& locale = QLocale());

} // namespace quillary
