// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/summary/summaryprint.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace quillary {

namespace {

using Style = SummaryRow::Style;

// Grey for empty categories, the line notes, the remarks after unlisted labels, last year's
// figures and the page footer; kBar fills the share bars; kFlag is the red of every flag and of
// the "Check before you file" heading.
const QColor kQuiet(105, 105, 105);
const QColor kBar(150, 150, 150);
const QColor kFlag(156, 28, 28);

// The flag first, then what to know of the form line.
QString noteOf(const SummaryRow& row)
{
    if (row.flag.isEmpty())
        return row.lineNote;
    return row.lineNote.isEmpty() ? row.flag : row.flag + QStringLiteral(". ") + row.lineNote;
}

// The sheet's edge stays at least this far from the print, in points.
constexpr double kMarginPoints = 36;

// One unbreakable strip of the printout. The height is in device pixels at the size set when it
// was built. keepWithNext goes to pageStarts so that the strip is not left last on a page. paint
// draws the strip with its top edge at the given y.
struct Block {
    double height = 0;
    bool keepWithNext = false;
    std::function<void(double top)> paint;
};

// Lays out and paints one printout. Every block's height and column position comes from the fonts
// chosen by setSize, so build must run after setSize, and the blocks it returns are only valid
// until the next call to setSize.
class SummaryPainter {
public:
    // unit_ turns points into device pixels: at 600 dpi one point is 600 / 72 ≈ 8.33 pixels.
    SummaryPainter(PageCanvas& canvas, const SummaryPrintout& printout)
        : canvas_(canvas)
        , p_(canvas.painter)
        , printout_(printout)
        , unit_(canvas.dpi / 72.0)
    {
        content_ = summaryPageArea(canvas);
    }

    bool paint()
    {
        // The largest size at which everything fits on one page; when that
        // cannot be, the largest at which all but the lists of records (not
        // counted, receipts missing) do, so that they alone go on to
        // further pages.
        std::optional<double> all;
        std::optional<double> main;
        // Tries the sizes from the largest down in quarter points: 9.5, 9.25, … 8.0, seven sizes
        // in all. Quarters are exact in binary, so the last step lands on 8.0 itself.
        for (double points = kSummaryMaxPoints; points >= kSummaryMinPoints; points -= 0.25) {
            setSize(points);
            std::size_t mainBlocks = 0;
            // mainBlocks comes back as the number of blocks before the lists of records, so
            // mainPart sums the heights of everything else.
            const std::vector<Block> blocks = build(&mainBlocks);
            double total = 0;
            double mainPart = 0;
            for (std::size_t i = 0; i < blocks.size(); ++i) {
                total += blocks[i].height;
                if (i < mainBlocks)
                    mainPart += blocks[i].height;
            }
            // Because the sizes descend, the first size that fits is the largest. The check on
            // each optional keeps that first size against the smaller ones that also fit.
            if (!all && total <= pageHeight())
                all = points;
            if (!main && mainPart <= pageHeight())
                main = points;
        }
        // If even the main part overflows at the smallest size, the smallest size is used and the
        // summary itself runs on to further pages.
        setSize(all ? *all : main ? *main : kSummaryMinPoints);

        // Built again because the loop left the fonts at the last size it tried, not the chosen
        // one.
        const std::vector<Block> blocks = build();
        std::vector<double> heights;
        std::vector<bool> keep;
        for (const Block& b : blocks) {
            heights.push_back(b.height);
            keep.push_back(b.keepWithNext);
        }
        // Each entry is the index of the first block of a page. Page n therefore holds the blocks
        // from starts[n] up to starts[n + 1].
        const std::vector<std::size_t> starts = pageStarts(heights, keep, pageHeight());
        for (std::size_t page = 0; page < starts.size(); ++page) {
            // A failed new page ends the printout at once, and the false return reports the
            // printer's failure to the caller.
            if (page > 0 && !canvas_.newPage())
                return false;
            // The last page runs to the final block.
            const std::size_t end = page + 1 < starts.size() ? starts[page + 1] : blocks.size();
            double y = content_.top();
            for (std::size_t i = starts[page]; i < end; ++i) {
                blocks[i].paint(y);
                y += blocks[i].height;
            }
            // Page numbers start from 1, and the page count is the number of starts.
            paintFooter(int(page) + 1, int(starts.size()));
        }
        return true;
    }

private:
    // Sets the fonts, the row height and the columns for one point size. The columns are laid out
    // from the right edge leftwards, and every position is a device x coordinate.
    void setSize(double points)
    {
        text_ = QApplication::font();
        text_.setPointSizeF(points);
        // Without ligatures: "fi" stays two letters, so that the text of
        // the page reads and searches as the category names are written.
        text_.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
        bold_ = text_;
        bold_.setBold(true);
        italic_ = text_;
        italic_.setItalic(true);
        title_ = bold_;
        title_.setPointSizeF(points + 4);
        small_ = text_;
        // The small font stays at the minimum size whatever size is tried, so the footer height,
        // and with it pageHeight, is the same for every size.
        small_.setPointSizeF(kSummaryMinPoints);
        // A row is 8% taller than the font's line spacing. The gap set above headings and totals
        // is 60% of a row.
        row_ = metrics(text_).lineSpacing() * 1.08;
        gap_ = row_ * 0.6;

        // Columns, from the right: the bar, the figure lined up on its
        // decimal separator, the record count; the label takes the rest.
        const QFontMetricsF m = metrics(bold_);
        const double width = content_.width();
        // This padding is measured in bold. The pad() method measures the same text in the regular
        // font.
        const double pad = m.horizontalAdvance(QStringLiteral("MM"));
        barRight_ = content_.left() + width;
        // The width of the separator and two digits, ".00" in an English locale. The whole part of
        // each figure ends this far left of the figure column's right edge.
        fractionWidth_ = m.horizontalAdvance(QLocale().decimalPoint() + QStringLiteral("00"));
        // As wide as the widest figure printed, and never less than room
        // for millions, so that the labels have the rest.
        double figureWidth = m.horizontalAdvance(moneyText(Currency{-99999999900}));
        for (const SummaryRow& row : printout_.rows)
            figureWidth = std::max({figureWidth, m.horizontalAdvance(row.figure),
                                    m.horizontalAdvance(row.lastYear)});
        // Last year's figure, where it is printed, needs less room than the
        // bars it replaces; the labels have the rest.
        barLeft_ = barRight_ - (printout_.lastYear ? figureWidth + pad / 2 : width * 0.24);
        figureRight_ = barLeft_ - pad;
        figureLeft_ = figureRight_ - figureWidth;
        recordsRight_ = figureLeft_ - pad / 2;
        // The count column is as wide as its bold "Records" heading.
        labelRight_ = recordsRight_ - m.horizontalAdvance(QStringLiteral("Records")) - pad / 2;
        // Last year's figure takes the place of the bars; the form line
        // goes between the label and the count.
        lastRight_ = barRight_;
        // lineLeft_ and lineRight_ are only set when form lines are printed, and only read then.
        if (printout_.lines) {
            lineRight_ = labelRight_;
            lineLeft_ = lineRight_ - m.horizontalAdvance(QStringLiteral("Form line")) - pad / 2;
            labelRight_ = lineLeft_ - pad / 2;
        }
    }

    // Lines of at most width in font, broken between words.
    QStringList wrapped(const QFont& font, const QString& s, double width) const
    {
        // A word wider than width gets a line of its own and is not broken. An empty string, or
        // one of spaces alone, gives no lines. Runs of spaces collapse to one.
        const QFontMetricsF m = metrics(font);
        QStringList lines;
        QString line;
        for (const QString& word : s.split(u' ', Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + u' ' + word;
            if (!line.isEmpty() && m.horizontalAdvance(longer) > width) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        if (!line.isEmpty())
            lines << line;
        return lines;
    }

    // Measured on the painter's device, so every width and height is in that device's pixels.
    QFontMetricsF metrics(const QFont& font) const { return QFontMetricsF(font, p_.device()); }
    // The room that blocks may fill on each page; the footer's strip at the bottom is kept free.
    double pageHeight() const { return content_.height() - footerHeight(); }
    double footerHeight() const { return metrics(small_).lineSpacing() * 1.5; }

    // Draws one line of text, cut with an ellipsis to fit between left and right. The baseline
    // puts the text in the middle of a box one row high below top. Right alignment uses the width
    // of the cut text.
    void text(const QFont& font, const QColor& color, double left, double right, double top,
              const QString& s, Qt::Alignment align = Qt::AlignLeft) const
    {
        p_.setFont(font);
        p_.setPen(color);
        const QFontMetricsF m = metrics(font);
        const QString shown = m.elidedText(s, Qt::ElideRight, right - left);
        const double x = align & Qt::AlignRight ? right - m.horizontalAdvance(shown) : left;
        p_.drawText(QPointF(x, top + (row_ - m.height()) / 2 + m.ascent()), shown);
    }

    // Draws a figure with its decimal separator on the column's separator line. A right of 0 means
    // the total column; the last-year column passes lastRight_. Either way the column is as wide
    // as the total column.
    void figure(const QFont& font, const QColor& color, double top, const QString& figureText,
                double right = 0) const
    {
        if (right == 0)
            right = figureRight_;
        const double left = right - (figureRight_ - figureLeft_);
        const FigureParts parts = splitFigure(figureText);
        // The whole part is right-aligned to end at the separator. The fraction starts from the
        // separator, and when the figure has none only the whole part is drawn.
        const double point = right - fractionWidth_;
        text(font, color, left, point, top, parts.whole, Qt::AlignRight);
        if (!parts.fraction.isEmpty())
            text(font, color, point, right + 1, top, parts.fraction);
    }

    double pad() const { return metrics(text_).horizontalAdvance(QStringLiteral("MM")); }

    // Unlike text, the baseline is one ascent below top, not centered in a row. Callers step lines
    // by the small font's line spacing.
    void small(double left, double right, double top, const QString& s, const QColor& color) const
    {
        p_.setFont(small_);
        p_.setPen(color);
        const QFontMetricsF m = metrics(small_);
        p_.drawText(QPointF(left, top + m.ascent()), m.elidedText(s, Qt::ElideRight, right - left));
    }

    void rule(double left, double right, double y) const
    {
        // A rule 0.6 point thick, but never thinner than one device pixel: at 72 dpi, 0.6 rounds
        // up to 1.
        p_.setPen(QPen(Qt::black, std::max(1.0, 0.6 * unit_)));
        p_.drawLine(QPointF(left, y), QPointF(right, y));
    }

    // mainEnd: where the lists of records start.
    std::vector<Block> build(std::size_t* mainEnd = nullptr) const
    {
        std::vector<Block> blocks;
        const double left = content_.left();
        const double right = content_.right();

        // The title is kept with the heading lines that follow it.
        blocks.push_back({metrics(title_).lineSpacing() * 1.3, true, [=, this](double top) {
                              p_.setFont(title_);
                              p_.setPen(Qt::black);
                              p_.drawText(QPointF(left, top + metrics(title_).ascent()),
                                          printout_.title);
                          }});
        for (const QString& line : printout_.heading)
            blocks.push_back({row_, true, [=, this](double top) {
                                  text(text_, Qt::black, left, right, top, line);
                              }});
        if (!printout_.flags.isEmpty()) {
            // The flag heading sits one gap below the block's top and is kept with the first flag.
            blocks.push_back({gap_ + row_, true, [=, this](double top) {
                                  text(bold_, kFlag, left, right, top + gap_,
                                       QStringLiteral("Check before you file"));
                              }});
            for (const QString& flag : printout_.flags)
                blocks.push_back({row_, false, [=, this](double top) {
                                      text(text_, kFlag, left + pad(), right, top, flag);
                                  }});
        }
        // The column heads are kept with the first row. "Total" is right-aligned to the separator
        // so that it stands over the whole parts, and a rule runs under the heads.
        blocks.push_back({gap_ + row_, true, [=, this](double top) {
                              const double y = top + gap_;
                              text(bold_, Qt::black, left, labelRight_, y,
                                   QStringLiteral("Category"));
                              text(bold_, Qt::black, labelRight_, recordsRight_, y,
                                   QStringLiteral("Records"), Qt::AlignRight);
                              text(bold_, Qt::black, figureLeft_, figureRight_ - fractionWidth_, y,
                                   QStringLiteral("Total"), Qt::AlignRight);
                              if (printout_.lines)
                                  text(bold_, Qt::black, lineLeft_, lineRight_, y,
                                       QStringLiteral("Form line"));
                              if (printout_.lastYear)
                                  text(bold_, Qt::black, barLeft_, lastRight_ - fractionWidth_, y,
                                       QStringLiteral("Last year"), Qt::AlignRight);
                              rule(left, right, y + row_);
                          }});

        // Only the first Total row gets the space and the full-width rule above it. Later totals
        // follow straight on.
        bool firstTotal = true;
        for (const SummaryRow& row : printout_.rows) {
            switch (row.style) {
            case Style::SectionHeading:
                blocks.push_back({gap_ + row_, true, [=, this](double top) {
                                      text(bold_, Qt::black, left, right, top + gap_, row.label);
                                  }});
                break;
            case Style::Remark: {
                // What the lines are of is read before filing: the whole
                // caution, on as many lines as it takes.
                const QStringList lines = wrapped(italic_, row.label, right - left);
                // Every line of a remark is kept with the next block, so the remark does not end a
                // page apart from the row after it.
                for (const QString& part : lines)
                    blocks.push_back({row_, true, [=, this](double top) {
                                          text(italic_, Qt::black, left, right, top, part);
                                      }});
                break;
            }
            case Style::Category:
            case Style::EmptyCategory:
            case Style::Unlisted: {
                blocks.push_back({row_, false, [=, this](double top) { line(row, top); }});
                // The flag and the line's note under the row, as many lines
                // as they take.
                const QString note = noteOf(row);
                // Notes print only when the printout asks for them and the row has a flag or a
                // line note.
                if (!printout_.notes || note.isEmpty())
                    break;
                const double indent = pad() * 2;
                const QStringList lines = wrapped(small_, note, right - left - indent);
                const double spacing = metrics(small_).lineSpacing();
                // The note block is as tall as its lines plus 0.3 of a gap. Because noteOf puts
                // the flag first, only the first line is red when there is a flag; a two-line note
                // with a flag has a red line and then a grey one.
                blocks.push_back({spacing * lines.size() + gap_ * 0.3, false,
                                  [=, this](double top) {
                                      for (int i = 0; i < lines.size(); ++i)
                                          small(left + indent, right, top + spacing * i, lines[i],
                                                !row.flag.isEmpty() && i == 0 ? kFlag : kQuiet);
                                  }});
                break;
            }
            case Style::SectionTotal:
                // A short rule over the figure column only, above the section's total.
                blocks.push_back({row_, false, [=, this](double top) {
                                      rule(figureLeft_, figureRight_, top);
                                      line(row, top);
                                  }});
                break;
            case Style::Total: {
                const bool first = firstTotal;
                firstTotal = false;
                // The first total's space is 1.5 gaps. Its rule is drawn halfway down that space.
                const double before = first ? gap_ * 1.5 : 0;
                blocks.push_back({before + row_, false, [=, this](double top) {
                                      if (first)
                                          rule(left, right, top + before / 2);
                                      line(row, top + before);
                                  }});
                break;
            }
            }
        }

        if (mainEnd)
            *mainEnd = blocks.size();
        const double titleHeight = gap_ * 1.5 + row_;
        auto title = [=, this](double top) {
            text(bold_, Qt::black, left, right, top + gap_ * 1.5, printout_.notCountedTitle);
        };
        // With no records to list, only the title is printed; its wording comes from the printout.
        if (printout_.notCounted.empty()) {
            blocks.push_back({titleHeight, false, title});
            addReceiptsMissing(blocks);
            return blocks;
        }
        // Record number, date, amount, description, reason.
        const QFontMetricsF m = metrics(text_);
        const double digit = m.horizontalAdvance(QStringLiteral("0"));
        const double pad = m.horizontalAdvance(QStringLiteral("M"));
        const double numberRight =
            left + std::max(metrics(bold_).horizontalAdvance(QStringLiteral("Record")), digit * 5);
        const double dateLeft = numberRight + pad;
        const double amountLeft = dateLeft + m.horizontalAdvance(QStringLiteral("12/31/1999 ")) * 1.3;
        const double descriptionLeft = amountLeft + digit * 15 + pad;
        const double reasonLeft = descriptionLeft + m.horizontalAdvance(QStringLiteral("M")) * 14;
        auto cells = [=, this](const QFont& font, double top, const QStringList& c) {
            // QStringList::value gives an empty string for a missing index, so a short row leaves
            // its last cells blank.
            text(font, Qt::black, left, numberRight, top, c.value(NcNumber), Qt::AlignRight);
            text(font, Qt::black, dateLeft, amountLeft - pad, top, c.value(NcDate));
            text(font, Qt::black, amountLeft, descriptionLeft - pad, top, c.value(NcAmount));
            text(font, Qt::black, descriptionLeft, reasonLeft - pad, top, c.value(NcDescription));
            text(font, Qt::black, reasonLeft, right, top, c.value(NcReason));
        };
        // The title and the column heads go together, and with a first row.
        blocks.push_back({titleHeight + row_, true, [=, this](double top) {
                              title(top);
                              cells(bold_, top + titleHeight, notCountedHeaders());
                          }});
        for (const QStringList& c : printout_.notCounted)
            blocks.push_back({row_, false, [=, this](double top) { cells(text_, top, c); }});
        addReceiptsMissing(blocks);
        return blocks;
    }

    // The business expenses without the receipt they want, last: what is
    // to be found before filing. Without any, the line that says why.
    void addReceiptsMissing(std::vector<Block>& blocks) const
    {
        // When the printout leaves out the receipts, there is no section at all, not even a title.
        if (!printout_.receiptsMissing)
            return;
        const double left = content_.left();
        const double right = content_.right();
        const QStringList titleLines =
            wrapped(bold_, printout_.receiptsMissingTitle, right - left);
        // The title may wrap, and each of its lines adds one row to the block's height.
        const double titleHeight = gap_ * 1.5 + row_ * titleLines.size();
        auto title = [=, this](double top) {
            for (int i = 0; i < titleLines.size(); ++i)
                text(bold_, Qt::black, left, right, top + gap_ * 1.5 + row_ * i, titleLines[i]);
        };
        if (printout_.receiptsMissingRows.empty()) {
            blocks.push_back({titleHeight, false, title});
            return;
        }
        // Record number, date, paid to, description, category, amount.
        const QFontMetricsF m = metrics(text_);
        const double digit = m.horizontalAdvance(QStringLiteral("0"));
        const double em = m.horizontalAdvance(QStringLiteral("M"));
        const double numberRight =
            left + std::max(metrics(bold_).horizontalAdvance(QStringLiteral("Record")), digit * 5);
        const double dateLeft = numberRight + em;
        const double partyLeft = dateLeft + m.horizontalAdvance(QStringLiteral("12/31/1999 ")) * 1.3;
        // Room for most of the 20 characters of paid to and description.
        const double descriptionLeft = partyLeft + em * 13;
        const double categoryLeft = descriptionLeft + em * 13;
        // The amount column is 15 digits wide and right-aligned to the content's edge. The
        // category takes whatever room is left between the description and the amount.
        const double amountLeft = right - digit * 15;
        auto cells = [=, this](const QFont& font, double top, const QStringList& c) {
            text(font, Qt::black, left, numberRight, top, c.value(MrNumber), Qt::AlignRight);
            text(font, Qt::black, dateLeft, partyLeft - em, top, c.value(MrDate));
            text(font, Qt::black, partyLeft, descriptionLeft - em, top, c.value(MrParty));
            text(font, Qt::black, descriptionLeft, categoryLeft - em, top, c.value(MrDescription));
            text(font, Qt::black, categoryLeft, amountLeft - em, top, c.value(MrCategory));
            text(font, Qt::black, amountLeft, right, top, c.value(MrAmount), Qt::AlignRight);
        };
        blocks.push_back({titleHeight + row_, true, [=, this](double top) {
                              title(top);
                              cells(bold_, top + titleHeight, missingReceiptHeaders());
                          }});
        for (const QStringList& c : printout_.receiptsMissingRows)
            blocks.push_back({row_, false, [=, this](double top) { cells(text_, top, c); }});
    }

    // Draws one summary row. Totals are bold and start at the left edge; other rows are indented
    // by "MM". Empty categories are grey. The bars or last year's figure come after the figure.
    void line(const SummaryRow& row, double top) const
    {
        const bool strong = row.style == Style::SectionTotal || row.style == Style::Total;
        const QFont& font = strong ? bold_ : text_;
        const QColor color = row.style == Style::EmptyCategory ? kQuiet : QColor(Qt::black);
        const double indent = strong ? 0 : metrics(text_).horizontalAdvance(QStringLiteral("MM"));
        const double left = content_.left() + indent;
        // A line without a count may use its column, and the figure's as
        // far as the figure leaves it free.
        const double labelRight = row.records.isEmpty()
            ? figureRight_ - fractionWidth_
                - metrics(font).horizontalAdvance(splitFigure(row.figure).whole + QStringLiteral("MM"))
            : labelRight_;
        // The unlisted label is elided before it is drawn, so the grey note in parentheses starts
        // after the visible text. The note is skipped when no room is left after it.
        if (row.style == Style::Unlisted) {
            const QFontMetricsF m = metrics(italic_);
            const QString label = m.elidedText(row.label, Qt::ElideRight, labelRight - left);
            text(italic_, color, left, labelRight, top, label);
            const double noteLeft = left + m.horizontalAdvance(label + u' ');
            if (noteLeft < labelRight)
                text(italic_, kQuiet, noteLeft, labelRight, top, u'(' + row.note + u')');
        } else if (!row.note.isEmpty()) {
            const QFontMetricsF m = metrics(font);
            text(font, color, left, labelRight, top, row.label);
            // Here the note's start is measured from the full label. A label that fills its room
            // pushes noteLeft past labelRight, and then the note is left out.
            const double noteLeft = left + m.horizontalAdvance(row.label + u' ');
            if (noteLeft < labelRight)
                text(text_, kQuiet, noteLeft, labelRight, top, u'(' + row.note + u')');
        } else {
            text(font, color, left, labelRight, top, row.label);
        }
        // The count always sits in its own column, even when the label of a row without a count
        // may run over it.
        text(font, color, labelRight_, recordsRight_, top, row.records, Qt::AlignRight);
        figure(font, color, top, row.figure);
        if (printout_.lines)
            text(text_, color, lineLeft_, lineRight_, top, row.line);
        // Last year's figure takes the place of the bar, so nothing after this is drawn.
        if (printout_.lastYear) {
            if (!row.lastYear.isEmpty())
                figure(text_, kQuiet, top, row.lastYear, lastRight_);
            return;
        }
        if (row.share > 0) {
            const double height = row_ * 0.55;
            // The bar's length is share times the bar column: 0.5 of 240 pixels is 120. It is
            // never shorter than 0.75 point, so a tiny share still shows; at 300 dpi that is about
            // 3.1 pixels.
            const double width = std::max(unit_ * 0.75, (barRight_ - barLeft_) * row.share);
            p_.fillRect(QRectF(barLeft_, top + (row_ - height) / 2, width, height), kBar);
        }
    }

    void paintFooter(int page, int pages) const
    {
        const QString s = QStringLiteral("Page %1 of %2").arg(page).arg(pages);
        p_.setFont(small_);
        p_.setPen(kQuiet);
        const QFontMetricsF m = metrics(small_);
        // Right-aligned at the content's bottom edge, with the baseline one descent up, inside the
        // strip pageHeight leaves free.
        p_.drawText(QPointF(content_.right() - m.horizontalAdvance(s), content_.bottom() - m.descent()),
                    s);
    }

    PageCanvas& canvas_;
    QPainter& p_;
    // The printout is held by reference and must outlive this painter.
    const SummaryPrintout& printout_;
    double unit_; // device pixels in a point
    QRectF content_;

    // All five fonts are set by setSize. small_ is fixed at the minimum size.
    QFont text_, bold_, italic_, title_, small_;
    // Row and gap heights, then the column edges. All are device pixels computed by setSize.
    double row_ = 0;
    double gap_ = 0;
    double labelRight_ = 0;
    double recordsRight_ = 0;
    double figureLeft_ = 0;
    double figureRight_ = 0;
    double fractionWidth_ = 0;
    double barLeft_ = 0;
    double barRight_ = 0;
    double lastRight_ = 0;
    double lineLeft_ = 0;
    double lineRight_ = 0;
};

} // namespace

QRectF summaryPageArea(const PageCanvas& canvas)
{
    // 36 points of margin is 150 pixels at 300 dpi. On a letter sheet 2550 pixels wide, that
    // leaves a width of 2250 pixels.
    const double margin = kMarginPoints * canvas.dpi / 72.0;
    const QRectF wanted = QRectF(canvas.paper).adjusted(margin, margin, -margin, -margin);
    // The margins can only shrink the printable area. When the two do not overlap, the whole
    // printable area is used instead.
    const QRectF area = wanted.intersected(QRectF(canvas.area));
    return area.isEmpty() ? QRectF(canvas.area) : area;
}

bool paintSummary(PageCanvas& canvas, const SummaryPrintout& printout)
{
    // A fresh painter for each printout, so no layout carries over from an earlier one.
    return SummaryPainter(canvas, printout).paint();
}

} // namespace quillary
