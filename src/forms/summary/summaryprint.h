// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/printer.h"
#include "tax/periodfigures.h"
#include "tax/summarylayout.h"

namespace quillary {

// The smallest and the largest point size the summary is printed in. The
// largest that puts every category of a year on one page is chosen.
inline constexpr double kSummaryMinPoints = 8.0;
inline constexpr double kSummaryMaxPoints = 9.5;

// Where the summary's pages are printed: the sheet less its margins, within
// what the printer can print.
QRectF summaryPageArea(const PageCanvas& canvas);

// Paints the printout onto the canvas's pages, as many as it needs; false
// when the printer failed.
bool paintSummary(PageCanvas& canvas, const SummaryPrintout& printout);

// Two pages more for a year: the estimated-tax periods and the chart of
// income and expenses, then the expense categories and the business result.
bool paintPeriodsAndCharts(PageCanvas& canvas, const PeriodsTable& periods,
                           const ChartFigures& charts, const QLocale& locale = QLocale());

} // namespace quillary
