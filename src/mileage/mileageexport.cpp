// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mileage/mileageexport.h"

#include "reports/figures.h"

#include <algorithm>
#include <set>

namespace quillary {

namespace {

QString reading(const std::optional<qint64>& tenths)
{
    return tenths ? milesText(*tenths) : QString();
}

QString cell(const QString& text, int width)
{
    QString t = text.simplified();
    if (t.size() > width)
        t = t.left(width - 1) + QChar(0x2026);
    return t.leftJustified(width);
}

QString number(const QString& text, int width)
{
    return text.rightJustified(width);
}

} // namespace

std::vector<int> tripsOfYear(const MileageLog& log, int year)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < log.trips.size(); ++i) {
        if (year == 0 || log.trips[i].date.year() == year)
            out.push_back(int(i));
    }
    std::stable_sort(out.begin(), out.end(),
                     [&log](int a, int b) { return log.trips[std::size_t(a)].date < log.trips[std::size_t(b)].date; });
    return out;
}

CsvTable mileageCsvTable(const MileageLog& log, const std::vector<int>& trips,
                         const MileageRates& rates)
{
    CsvTable table;
    table.header = QStringList{QStringLiteral("Date"),           QStringLiteral("Vehicle"),
                               QStringLiteral("Kind"),           QStringLiteral("From"),
                               QStringLiteral("To"),             QStringLiteral("Purpose"),
                               QStringLiteral("Odometer start"), QStringLiteral("Odometer end"),
                               QStringLiteral("Miles"),          QStringLiteral("Rate per mile"),
                               QStringLiteral("Value"),          QStringLiteral("Notes")};
    const QLocale c = QLocale::c();
    table.rows.reserve(trips.size());
    for (const int i : trips) {
        if (i < 0 || std::size_t(i) >= log.trips.size())
            continue;
        const Trip& t = log.trips[std::size_t(i)];
        const RateLookup rate = rates.at(t.date);
        const std::optional<qint64> miles = t.distance();
        const std::optional<Currency> value = tripValue(t, rates);
        CsvRow row{{t.date.toString(Qt::ISODate)},
                   {t.vehicle},
                   {tripKindName(t.kind)},
                   {t.from},
                   {t.to},
                   {t.purpose},
                   CsvCell::number(reading(t.odometerStart)),
                   CsvCell::number(reading(t.odometerEnd)),
                   CsvCell::number(miles ? milesText(*miles) : QString()),
                   CsvCell::number(rate.rate ? QString::number(double(rate.rate->of(t.kind).units) / Currency::kScale, 'f', 3) : QString()),
                   CsvCell::number(value ? moneyText(*value, c) : QString()),
                   {t.notes}};
        table.rows.push_back(std::move(row));
    }
    return table;
}

QStringList mileageListing(const MileageLog& log, const std::vector<int>& trips, int year,
                           const QString& file, QDate printed, const MileageRates& rates,
                           const QLocale& locale)
{
    QStringList lines;
    lines << (year ? QStringLiteral("Mileage Log: %1").arg(year) : QStringLiteral("Mileage Log: all years"));
    lines << QStringLiteral("File: ") + file;
    lines << QStringLiteral("Printed: ") + shortDate(printed, locale);
    lines << QString();
    lines << cell(QStringLiteral("Date"), 10) + u' ' + cell(QStringLiteral("Vehicle"), 10) + u' '
            + cell(QStringLiteral("Kind"), 9) + u' ' + cell(QStringLiteral("Destination"), 22) + u' '
            + cell(QStringLiteral("Purpose"), 22) + u' ' + number(QStringLiteral("Odometer"), 17)
            + u' ' + number(QStringLiteral("Miles"), 8);
    qint64 total = 0;
    std::set<int> years;
    for (const int i : trips) {
        if (i < 0 || std::size_t(i) >= log.trips.size())
            continue;
        const Trip& t = log.trips[std::size_t(i)];
        years.insert(t.date.year());
        const std::optional<qint64> miles = t.distance();
        total += miles.value_or(0);
        const QString destination = t.from.isEmpty() ? t.to : t.from + QStringLiteral(" - ") + t.to;
        const QString odometer = t.odometerStart || t.odometerEnd
            ? reading(t.odometerStart) + u'-' + reading(t.odometerEnd)
            : QString();
        lines << cell(shortDate(t.date, locale), 10) + u' ' + cell(t.vehicle, 10) + u' '
                + cell(tripKindName(t.kind), 9) + u' ' + cell(destination, 22) + u' '
                + cell(t.purpose, 22) + u' ' + number(odometer, 17) + u' '
                + number(miles ? milesFigure(*miles, locale) : QString(), 8);
    }
    lines << QString();
    lines << QStringLiteral("Trips: %1    Miles: %2").arg(locale.toString(qlonglong(trips.size())), milesFigure(total, locale));
    for (const int y : years) {
        const MileageOnForms forms = mileageOnForms(log, y, rates);
        lines << QString();
        lines << QStringLiteral("Vehicles in %1").arg(y);
        for (const VehicleYearMiles& v : forms.vehicles) {
            lines << QStringLiteral("  %1 (in service %2, %3): total %4, business %5, commuting %6, other %7")
                         .arg(v.vehicle.isEmpty() ? QStringLiteral("No vehicle named") : v.vehicle,
                              v.inService.isValid() ? shortDate(v.inService, locale) : QStringLiteral("date not given"),
                              carMethodName(v.method),
                              v.total ? milesFigure(*v.total, locale) : QStringLiteral("no readings"),
                              milesFigure(v.business(), locale), milesFigure(v.commuting(), locale),
                              v.other() ? milesFigure(*v.other(), locale) : QStringLiteral("unknown"));
        }
        lines << QStringLiteral("  At the standard rates: business %1 (%2), medical %3 (%4), charity %5 (%6)")
                     .arg(milesFigure(forms.standardMiles, locale), moneyText(forms.standardValue, locale),
                          milesFigure(forms.medicalMiles, locale), moneyText(forms.medicalValue, locale),
                          milesFigure(forms.charityMiles, locale), moneyText(forms.charityValue, locale));
        if (!forms.caution.isEmpty())
            lines << QStringLiteral("  ") + forms.caution;
        for (const QString& w : forms.warnings)
            lines << QStringLiteral("  Check: ") + w;
    }
    return lines;
}

} // namespace quillary
