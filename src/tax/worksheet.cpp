// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tax/worksheet.h"

#include "records/categories.h"
#include "tax/mileagelines.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace quillary {

namespace {

using Style = SummaryRow::Style;

std::optional<Currency> magnitude(const std::optional<Currency>& value)
{
    if (!value || value->units >= 0)
        return value;
    return minus(Currency{}, value);
}

const SummaryLine* findLine(const Summary* summary, std::size_t section, const QString& type)
{
    if (!summary)
        return nullptr;
    for (const SummaryLine& line : summary->sections[section].lines) {
        if (line.type == type)
            return &line;
    }
    return nullptr;
}

struct Context {
    const Summary& summary;
    const SummaryOptions& options;
    const QLocale& locale;
    std::optional<int> year() const { return summary.year; }
    // The form lines are shown for a year the table knows, or the last
    // year's for a later one.
    bool showLines() const
    {
        return options.lines && summary.year && options.lines->yearInfo(*summary.year).tableYear != 0;
    }
    std::optional<TaxLine> lineOf(Kind kind, const QString& type) const
    {
        return showLines() ? options.lines->line(*summary.year, kind, type) : std::nullopt;
    }
    // The receipts column of a row of records, where they are counted.
    QString receipts(int withReceipts, int records) const
    {
        return summary.receipts == ReceiptCounts::Status::Known
            ? receiptsText(withReceipts, records, locale)
            : QString();
    }
    void compare(SummaryRow& row, const std::optional<Currency>& now, int nowRecords,
                 const std::optional<Currency>& last, int lastRecords) const
    {
        if (!options.lastYear)
            return;
        row.lastYear = moneyFigureText(last, locale);
        row.flag = comparisonFlag(now, nowRecords, last, lastRecords, locale);
    }
};

void addTotals(std::vector<SummaryRow>& rows, const Context& c)
{
    const Summary& s = c.summary;
    const Summary* last = c.options.lastYear;
    const QLocale& locale = c.locale;
    const auto& k = s.sections;
    SummaryRow income{Style::Total, QStringLiteral("Total income"),
                      k[3].reduced ? kReducedNote : QString(),
                      locale.toString(k[1].records + k[3].records),
                      moneyFigureText(s.income, locale)};
    SummaryRow expenses{Style::Total, QStringLiteral("Total expenses"), QString(),
                        locale.toString(k[0].records + k[2].records),
                        moneyFigureText(s.expenses, locale)};
    SummaryRow result{Style::Total, QStringLiteral("Business result"),
                      QStringLiteral("income less expense"), QString(),
                      moneyFigureText(s.businessResult, locale)};
    if (last) {
        income.lastYear = moneyFigureText(last->income, locale);
        expenses.lastYear = moneyFigureText(last->expenses, locale);
        result.lastYear = moneyFigureText(last->businessResult, locale);
    }
    rows.push_back(income);
    rows.push_back(expenses);
    rows.push_back(result);
}

std::vector<SummaryRow> byKind(const Context& c)
{
    std::vector<SummaryRow> rows;
    rows.reserve(72);
    const QLocale& locale = c.locale;
    // The "Form line" column says what its lines are of as the worksheet
    // does: borrowed from an earlier year, or not yet checked.
    if (c.showLines()) {
        if (const QString remark = linesRemark(c.summary, *c.options.lines); !remark.isEmpty())
            rows.push_back({Style::Remark, remark});
    }
    for (std::size_t k = 0; k < c.summary.sections.size(); ++k) {
        const SummarySection& section = c.summary.sections[k];
        const QString title = sectionTitle(section.kind);
        SummaryRow heading;
        heading.style = Style::SectionHeading;
        heading.label = title;
        rows.push_back(heading);
        for (const SummaryLine& line : section.lines) {
            const SummaryLine* last = findLine(c.options.lastYear, k, line.type);
            const int lastRecords = last ? last->records : 0;
            if (c.options.hideEmpty && line.records == 0 && lastRecords == 0)
                continue;
            SummaryRow row;
            row.style = !line.listed ? Style::Unlisted
                : line.records == 0  ? Style::EmptyCategory
                                     : Style::Category;
            row.label = line.type.isEmpty() ? kNoType : line.type;
            if (!line.listed)
                row.note = kUnlistedNote;
            else if (reducesIncome(section.kind, line.type))
                row.note = kReducesNote;
            row.records = locale.toString(line.records);
            row.figure = moneyFigureText(line.total, locale);
            row.share = line.share;
            row.receipts = c.receipts(line.withReceipts, line.records);
            if (const std::optional<TaxLine> form = c.lineOf(section.kind, line.type)) {
                row.line = form->hasLine ? form->label() : QStringLiteral("no line");
                row.lineNote = form->note;
            }
            c.compare(row, line.total, line.records, last ? last->total : Currency{}, lastRecords);
            rows.push_back(row);
        }
        SummaryRow total{Style::SectionTotal, QStringLiteral("Total ") + title.toLower(),
                         section.reduced ? kReducedNote : QString(),
                         locale.toString(section.records), moneyFigureText(section.net, locale)};
        if (c.options.lastYear)
            total.lastYear = moneyFigureText(c.options.lastYear->sections[k].net, locale);
        rows.push_back(total);
    }
    addTotals(rows, c);
    return rows;
}

// One line of a form and the categories that go on it.
struct FormEntry {
    TaxLine line;
    QStringList categories;
    int records = 0;
    std::optional<Currency> total = Currency{};
    int lastRecords = 0;
    std::optional<Currency> last = Currency{};
    int withReceipts = 0;
};

std::vector<SummaryRow> byTaxForm(const Context& c)
{
    std::vector<SummaryRow> rows;
    const QLocale& locale = c.locale;
    const QString remark = c.options.lines ? linesRemark(c.summary, *c.options.lines) : QString();
    if (!remark.isEmpty())
        rows.push_back({Style::Remark, remark});
    if (!c.showLines()) {
        addTotals(rows, c);
        return rows;
    }
    // The lines of each form, by their place on it; a line several
    // categories go on (other expenses) adds them up.
    std::map<std::pair<int, int>, FormEntry> lines;
    std::vector<FormEntry> noLine;
    std::vector<SummaryRow> unlisted;
    for (std::size_t k = 0; k < c.summary.sections.size(); ++k) {
        const SummarySection& section = c.summary.sections[k];
        for (const SummaryLine& line : section.lines) {
            const SummaryLine* last = findLine(c.options.lastYear, k, line.type);
            const int lastRecords = last ? last->records : 0;
            if (c.options.hideEmpty && line.records == 0 && lastRecords == 0)
                continue;
            const std::optional<TaxLine> form = line.listed ? c.lineOf(section.kind, line.type)
                                                            : std::nullopt;
            if (!form) {
                SummaryRow row{Style::Unlisted, line.type.isEmpty() ? kNoType : line.type,
                               sectionTitle(section.kind), locale.toString(line.records),
                               moneyFigureText(line.total, locale)};
                c.compare(row, line.total, line.records, last ? last->total : Currency{},
                          lastRecords);
                row.receipts = c.receipts(line.withReceipts, line.records);
                unlisted.push_back(row);
                continue;
            }
            FormEntry one{*form, {line.type}, line.records, line.total, lastRecords,
                          last ? last->total : Currency{}, line.withReceipts};
            // What the form takes off is entered on its line as a positive
            // figure, however the records wrote it.
            if (form->reduces) {
                one.total = magnitude(one.total);
                one.last = magnitude(one.last);
            }
            if (!form->hasLine) {
                noLine.push_back(one);
                continue;
            }
            const auto key = std::make_pair(int(form->form), form->order);
            auto [at, added] = lines.try_emplace(key, one);
            if (!added) {
                FormEntry& entry = at->second;
                entry.categories << line.type;
                entry.records += line.records;
                entry.total = plus(entry.total, line.total);
                entry.lastRecords += lastRecords;
                entry.last = plus(entry.last, one.last);
                entry.withReceipts += line.withReceipts;
            }
        }
    }
    auto entryRow = [&c, &locale](const FormEntry& entry, const QString& label) {
        SummaryRow row{entry.records == 0 ? Style::EmptyCategory : Style::Category, label, QString(),
                       locale.toString(entry.records), moneyFigureText(entry.total, locale)};
        row.line = entry.line.label();
        if (entry.categories.size() > 1 || entry.categories.front() != label)
            row.note = entry.categories.join(QStringLiteral(" + "));
        row.lineNote = entry.line.note;
        c.compare(row, entry.total, entry.records, entry.last, entry.lastRecords);
        row.receipts = c.receipts(entry.withReceipts, entry.records);
        return row;
    };
    // The categories' lines, and the mileage log's figures after the lines
    // they share (line 9 of Schedule C after the car expenses' records).
    std::vector<PlacedRow> placed;
    placed.reserve(lines.size() + 8);
    for (const auto& [key, entry] : lines)
        placed.push_back({TaxForm(key.first), key.second, 0, entryRow(entry, entry.line.wording)});
    if (c.options.mileage) {
        std::vector<PlacedRow> miles = mileageRows(
            *c.options.mileage, c.options.lastYear ? c.options.mileageLastYear : nullptr,
            *c.options.lines, locale);
        placed.insert(placed.end(), std::make_move_iterator(miles.begin()),
                      std::make_move_iterator(miles.end()));
    }
    // Schedule C asks at its head whether the business made payments that
    // require Forms 1099 (I) and whether it filed them (J): answered from
    // the payees, where the year has a Schedule C.
    const bool scheduleC = std::any_of(placed.begin(), placed.end(),
                                       [](const PlacedRow& p) { return p.form == TaxForm::ScheduleC; });
    if (c.options.forms1099 && (scheduleC || c.options.forms1099->toSend() > 0)) {
        const FormsOfYear& forms = *c.options.forms1099;
        SummaryRow row{Style::Category, scheduleCAnswer(forms)};
        row.line = QStringLiteral("Sch C I, J");
        QStringList note{QStringLiteral("Question I: did you make payments that require Forms 1099? "
                                        "Question J: did you or will you file them?")};
        if (forms.facts.facts && forms.toSend() > 0)
            note << QStringLiteral("Forms to send: %1, 1099-NEC due %2")
                        .arg(forms.toSend())
                        .arg(locale.toString(forms.facts.facts->necDue, QLocale::ShortFormat));
        if (!forms.facts.caution.isEmpty())
            note << forms.facts.caution;
        row.lineNote = note.join(QStringLiteral(" "));
        placed.push_back({TaxForm::ScheduleC, -1, 0, std::move(row)});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const PlacedRow& a, const PlacedRow& b) {
        return std::tie(a.form, a.order, a.sub) < std::tie(b.form, b.order, b.sub);
    });
    int form = -1;
    for (PlacedRow& p : placed) {
        if (int(p.form) != form) {
            form = int(p.form);
            rows.push_back({Style::SectionHeading, formName(p.form)});
        }
        rows.push_back(std::move(p.row));
    }
    if (!noLine.empty()) {
        rows.push_back({Style::SectionHeading,
                        QStringLiteral("No deduction in %1").arg(*c.summary.year)});
        for (const FormEntry& entry : noLine)
            rows.push_back(entryRow(entry, entry.categories.front()));
    }
    if (!unlisted.empty()) {
        rows.push_back({Style::SectionHeading, QStringLiteral("Not a category of the lists")});
        rows.insert(rows.end(), unlisted.begin(), unlisted.end());
    }
    addTotals(rows, c);
    return rows;
}

double asDouble(Currency value)
{
    return double(value.units) / double(Currency::kScale);
}

} // namespace

QString comparisonFlag(const std::optional<Currency>& now, int nowRecords,
                       const std::optional<Currency>& last, int lastRecords,
                       const QLocale& locale)
{
    if (lastRecords == 0)
        return {};
    if (nowRecords == 0)
        return QStringLiteral("Nothing this year: %1 last year").arg(moneyFigureText(last, locale));
    if (!now || !last || last->units == 0)
        return {};
    const double change = (asDouble(*now) - asDouble(*last)) / std::abs(asDouble(*last));
    if (std::abs(change) <= 0.5)
        return {};
    const QString percent = locale.toString(qlonglong(std::llround(std::abs(change) * 100)));
    return (change > 0 ? QStringLiteral("Up %1% on last year's %2")
                       : QStringLiteral("Down %1% on last year's %2"))
        .arg(percent, moneyFigureText(last, locale));
}

std::vector<SummaryRow> arrangedRows(const Summary& summary, const SummaryOptions& options,
                                     const QLocale& locale)
{
    const Context c{summary, options, locale};
    return options.arrangement == Arrangement::ByTaxForm ? byTaxForm(c) : byKind(c);
}

std::vector<SummaryRow> summaryRows(const Summary& summary, bool hideEmpty, const QLocale& locale)
{
    SummaryOptions options;
    options.hideEmpty = hideEmpty;
    return arrangedRows(summary, options, locale);
}

QStringList flagsToCheck(const std::vector<SummaryRow>& rows)
{
    QStringList flags;
    for (const SummaryRow& row : rows) {
        if (!row.flag.isEmpty())
            flags << row.label + QStringLiteral(": ") + row.flag;
    }
    return flags;
}

QString linesRemark(const Summary& summary, const TaxLineTable& table)
{
    if (!summary.year)
        return QStringLiteral("Choose a tax year to see the form lines.");
    return table.yearInfo(*summary.year).caution;
}

SummaryPrintout summaryPrintout(const Summary& summary, const SummaryOptions& options,
                                const QString& file, QDate printed, const QLocale& locale)
{
    SummaryPrintout out;
    const bool worksheet = options.arrangement == Arrangement::ByTaxForm;
    out.title = (worksheet ? QStringLiteral("Tax Form Worksheet") : kSummaryTitle)
        + QStringLiteral(": ") + summaryPeriodText(summary);
    out.heading << QStringLiteral("File: ") + file
                << QStringLiteral("Year: ") + yearText(summary.year)
                       + QStringLiteral("        Printed: ") + shortDate(printed, locale);
    if (summary.period)
        out.heading << QStringLiteral("Period: %1 to %2 only, not the whole year")
                           .arg(dayMonthText(summary.period->first, true),
                                dayMonthText(summary.period->last, true));
    out.rows = arrangedRows(summary, options, locale);
    // The worksheet is what a return is filled in from: it says what to
    // check first and what to know of each line. By kind the page keeps
    // to the figures, as the window's columns do.
    out.notes = worksheet;
    if (worksheet)
        out.flags = flagsToCheck(out.rows);
    for (const SummaryRow& row : out.rows) {
        out.lines = out.lines || !row.line.isEmpty();
        out.lastYear = out.lastYear || !row.lastYear.isEmpty();
    }
    if (worksheet || out.lines)
        out.heading << QStringLiteral("The program computes no tax: check every line against "
                                      "the year's forms and their instructions.");
    out.notCountedTitle = notCountedTitle(summary);
    out.notCounted.reserve(summary.notCounted.size());
    for (const NotCountedRecord& record : summary.notCounted)
        out.notCounted.push_back(notCountedCells(record));
    // What the user checks before filing: the receipts an examiner would
    // ask for and the file does not have.
    out.receiptsMissing = worksheet && summary.receipts != ReceiptCounts::Status::NotGiven;
    if (out.receiptsMissing) {
        out.receiptsMissingTitle = receiptsMissingTitle(summary, locale);
        for (const MissingReceipt& record : summary.receiptsMissing)
            out.receiptsMissingRows.push_back(missingReceiptCells(record, locale));
    }
    return out;
}

SummaryPrintout summaryPrintout(const Summary& summary, bool hideEmpty, const QString& file,
                                QDate printed, const QLocale& locale)
{
    SummaryOptions options;
    options.hideEmpty = hideEmpty;
    return summaryPrintout(summary, options, file, printed, locale);
}

} // namespace quillary
