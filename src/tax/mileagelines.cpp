// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tax/mileagelines.h"

#include "reports/figures.h"
#include "tax/worksheet.h"

namespace quillary {

namespace {

constexpr Kind kBusinessExpense{true, false};
constexpr Kind kPersonalExpense{false, false};
// Below every line of a form: Part IV and what to check.
constexpr int kAfterLines = 100000;

struct Figure {
    qint64 miles = 0;
    Currency value;
};

void add(std::vector<PlacedRow>& rows, const TaxLineTable& table, int year, Kind kind,
         const QString& category, const QString& label, Figure now, const std::optional<Figure>& last,
         const QString& note, const QLocale& locale)
{
    if (now.miles == 0 && (!last || last->miles == 0))
        return;
    const std::optional<TaxLine> line = table.line(year, kind, category);
    if (!line || !line->hasLine)
        return;
    SummaryRow row;
    row.style = now.miles ? SummaryRow::Style::Category : SummaryRow::Style::EmptyCategory;
    row.label = label;
    row.note = milesPhrase(now.miles, locale);
    row.figure = moneyText(now.value, locale);
    row.line = line->label();
    row.lineNote = note;
    if (last) {
        row.lastYear = moneyText(last->value, locale);
        row.flag = comparisonFlag(now.value, now.miles ? 1 : 0, last->value, last->miles ? 1 : 0, locale);
    }
    rows.push_back({line->form, line->order, 1, row});
}

} // namespace

std::vector<PlacedRow> mileageRows(const MileageOnForms& now, const MileageOnForms* last,
                                   const TaxLineTable& table, const QLocale& locale)
{
    std::vector<PlacedRow> rows;
    const int year = now.year;
    auto figure = [&](const MileageOnForms* m, qint64 MileageOnForms::*miles,
                      Currency MileageOnForms::*value) -> std::optional<Figure> {
        if (!m)
            return std::nullopt;
        return Figure{m->*miles, m->*value};
    };
    add(rows, table, year, kBusinessExpense, kCarCategory,
        QStringLiteral("Car and truck: standard mileage rate"),
        {now.standardMiles, now.standardValue},
        figure(last, &MileageOnForms::standardMiles, &MileageOnForms::standardValue),
        QStringLiteral("The business miles of the vehicles on the standard mileage rate, at the "
                       "IRS's rate of each trip's date. With the standard rate, of the Car & "
                       "Truck Expenses records only parking fees and tolls are added on this "
                       "line; a vehicle on actual expenses has its records and no mileage."),
        locale);
    add(rows, table, year, kPersonalExpense, kMedicalCategory,
        QStringLiteral("Medical miles at the IRS's rate"), {now.medicalMiles, now.medicalValue},
        figure(last, &MileageOnForms::medicalMiles, &MileageOnForms::medicalValue),
        QStringLiteral("Miles driven for medical care, at the medical rate; parking fees and "
                       "tolls are added to them."),
        locale);
    add(rows, table, year, kPersonalExpense, kCharityCategory,
        QStringLiteral("Charity miles at the IRS's rate"), {now.charityMiles, now.charityValue},
        figure(last, &MileageOnForms::charityMiles, &MileageOnForms::charityValue),
        QStringLiteral("Miles driven for a charity's work, at 14 cents a mile (fixed by law); "
                       "parking fees and tolls are added to them."),
        locale);
    if (now.movingMiles > 0) {
        SummaryRow row{SummaryRow::Style::Category,
                       QStringLiteral("Moving miles (armed forces) at the IRS's rate"),
                       milesPhrase(now.movingMiles, locale), QString(),
                       moneyText(now.movingValue, locale)};
        row.line = QStringLiteral("Form 3903");
        row.lineNote = QStringLiteral("Only members of the armed forces on active duty who move "
                                      "under orders deduct moving expenses: Form 3903, then "
                                      "Schedule 1 line 14.");
        rows.push_back({TaxForm::Schedule1, kAfterLines, 0, row});
    }

    // Part IV asks, for a vehicle for which Form 4562 is not required, the
    // date it was placed in service and the year's business, commuting and
    // other miles.
    int sub = 0;
    for (const VehicleYearMiles& v : now.vehicles) {
        if (v.business() == 0)
            continue;
        SummaryRow row;
        row.style = SummaryRow::Style::Category;
        row.label = QStringLiteral("Part IV: ") + (v.vehicle.isEmpty() ? QStringLiteral("trips without a vehicle") : v.vehicle);
        row.note = QStringLiteral("in service %1; business %2, commuting %3, other %4")
                       .arg(v.inService.isValid() ? shortDate(v.inService, locale) : QStringLiteral("(date not given)"),
                            milesFigure(v.business(), locale), milesFigure(v.commuting(), locale),
                            v.other() ? milesFigure(*v.other(), locale) : QStringLiteral("(no odometer readings)"));
        row.line = QStringLiteral("Sch C 43-44");
        row.lineNote = QStringLiteral("Part IV is for a vehicle that needs no Form 4562; line 44c's "
                                      "other miles are the odometer's miles of the year less the "
                                      "business and commuting miles.");
        rows.push_back({TaxForm::ScheduleC, kAfterLines, ++sub, row});
    }
    QStringList remarks = now.warnings;
    if (!now.caution.isEmpty() && now.any())
        remarks.prepend(now.caution);
    for (const QString& remark : remarks)
        rows.push_back({TaxForm::ScheduleC, kAfterLines, 1000 + sub++,
                        {SummaryRow::Style::Remark, QStringLiteral("Mileage log: ") + remark}});
    return rows;
}

} // namespace quillary
