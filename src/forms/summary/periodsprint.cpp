// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The pages a year's printed summary ends with: the estimated-tax periods
// as a table and under it the year's charts.
#include "forms/summary/summarycharts.h"
#include "forms/summary/summaryprint.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace quillary {

namespace {

const QColor kQuiet(0x55, 0x55, 0x55);
// The width a printed chart is laid out in: on a page's width its text
// comes out near the table's size.
constexpr double kPrintLayout = 680;

class PeriodsPainter {
public:
    PeriodsPainter(PageCanvas& canvas, const PeriodsTable& periods, const ChartFigures& charts,
                   const QLocale& locale)
        : canvas_(canvas)
        , p_(canvas.painter)
        , periods_(periods)
        , charts_(charts)
        , locale_(locale)
        , content_(summaryPageArea(canvas))
    {
        text_ = QApplication::font();
        text_.setPointSizeF(kSummaryMaxPoints);
        text_.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
        bold_ = text_;
        bold_.setBold(true);
        title_ = bold_;
        title_.setPointSizeF(kSummaryMaxPoints + 4);
        small_ = text_;
        small_.setPointSizeF(kSummaryMinPoints);
    }

    bool paint()
    {
        if (!canvas_.newPage())
            return false;
        double y = content_.top();
        y = line(title_, Qt::black, y, QStringLiteral("%1 in estimated-tax periods").arg(periods_.year));
        y += gap();
        y = table(y);
        y += gap();
        y = notes(y);
        y += gap();
        // The rest of the page for the first chart, the next page for the
        // other two.
        const double width = content_.width();
        const double chartHeight = std::min(width * kChartHeight / kChartWidth,
                                            (content_.bottom() - y - footer()));
        paintChart(p_, QRectF(content_.left(), y, width, chartHeight), ChartKind::IncomeAndExpenses,
                   charts_, locale_, kPrintLayout);
        paintFooter(1);
        if (!canvas_.newPage())
            return false;
        const double half = (content_.height() - footer() - gap()) / 2;
        const double height = std::min(half, width * kChartHeight / kChartWidth);
        paintChart(p_, QRectF(content_.left(), content_.top(), width, height),
                   ChartKind::ExpenseCategories, charts_, locale_, kPrintLayout);
        paintChart(p_, QRectF(content_.left(), content_.top() + half + gap(), width, height),
                   ChartKind::BusinessResult, charts_, locale_, kPrintLayout);
        paintFooter(2);
        return true;
    }

private:
    QFontMetricsF metrics(const QFont& font) const { return QFontMetricsF(font, p_.device()); }
    double row() const { return metrics(text_).lineSpacing() * 1.15; }
    double gap() const { return row() * 0.8; }
    double footer() const { return metrics(small_).lineSpacing() * 1.5; }

    double line(const QFont& font, const QColor& colour, double top, const QString& s)
    {
        p_.setFont(font);
        p_.setPen(colour);
        const QFontMetricsF m = metrics(font);
        p_.drawText(QPointF(content_.left(), top + m.ascent()),
                    m.elidedText(s, Qt::ElideRight, content_.width()));
        return top + m.lineSpacing() * 1.15;
    }

    double table(double top)
    {
        FigureTable t = periodsFigureTable(periods_, locale_);
        const int columns = int(t.columns.size());
        // On paper a measure's row from 1 January stands under the measure
        // alone, indented: the labels keep to the room the figures leave.
        for (std::size_t r = 3; r < t.rows.size(); r += 2)
            t.rows[r][0] = QStringLiteral("    from 1 January");
        // Each column as wide as its widest cell in the font it is printed
        // in; the names of the rows take the rest.
        auto fontOf = [&](std::size_t r) -> const QFont& { return r >= 2 && r % 2 == 0 ? bold_ : text_; };
        std::vector<double> widths(std::size_t(columns), 0.0);
        for (int c = 1; c < columns; ++c) {
            double w = metrics(bold_).horizontalAdvance(t.columns.at(c));
            for (std::size_t r = 0; r < t.rows.size(); ++r)
                w = std::max(w, metrics(fontOf(r)).horizontalAdvance(t.rows[r].value(c)));
            widths[std::size_t(c)] = w + metrics(text_).horizontalAdvance(QStringLiteral("   "));
        }
        double figures = 0;
        for (int c = 1; c < columns; ++c)
            figures += widths[std::size_t(c)];
        const double labelWidth = content_.width() - figures;
        auto cells = [&](const QFont& font, const QStringList& c, double y) {
            p_.setFont(font);
            const QFontMetricsF m = metrics(font);
            double right = content_.left() + labelWidth;
            for (int i = 0; i < c.size(); ++i) {
                if (i == 0) {
                    p_.drawText(QPointF(content_.left(), y + m.ascent()),
                                m.elidedText(c.at(i), Qt::ElideRight, labelWidth));
                    continue;
                }
                right += widths[std::size_t(i)];
                p_.drawText(QPointF(right - m.horizontalAdvance(c.at(i)), y + m.ascent()), c.at(i));
            }
        };
        p_.setPen(Qt::black);
        cells(bold_, t.columns, top);
        top += row();
        p_.setPen(QPen(kQuiet, 0));
        p_.drawLine(QPointF(content_.left(), top - row() * 0.1), QPointF(content_.right(), top - row() * 0.1));
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            // Each measure alone in bold, from 1 January under it.
            p_.setPen(r < 2 ? kQuiet : QColor(Qt::black));
            cells(fontOf(r), t.rows[r], top);
            top += row();
        }
        return top;
    }

    double notes(double top)
    {
        QStringList lines{QStringLiteral("Due dates: ") + periods_.source + u'.'};
        if (!periods_.note.isEmpty())
            lines << periods_.note;
        if (!periods_.caution.isEmpty())
            lines << periods_.caution;
        lines << QStringLiteral("The program computes no tax: the figures are the records' totals "
                                "for each period, for Form 1040-ES and Form 2210.");
        for (const QString& s : lines)
            top = line(small_, kQuiet, top, s);
        return top;
    }

    void paintFooter(int page)
    {
        const QString s = QStringLiteral("Periods and charts, page %1 of 2").arg(page);
        p_.setFont(small_);
        p_.setPen(kQuiet);
        const QFontMetricsF m = metrics(small_);
        p_.drawText(QPointF(content_.right() - m.horizontalAdvance(s), content_.bottom() - m.descent()), s);
    }

    PageCanvas& canvas_;
    QPainter& p_;
    const PeriodsTable& periods_;
    const ChartFigures& charts_;
    QLocale locale_;
    QRectF content_;
    QFont text_, bold_, title_, small_;
};

} // namespace

bool paintPeriodsAndCharts(PageCanvas& canvas, const PeriodsTable& periods, const ChartFigures& charts,
                           const QLocale& locale)
{
    return PeriodsPainter(canvas, periods, charts, locale).paint();
}

} // namespace quillary
