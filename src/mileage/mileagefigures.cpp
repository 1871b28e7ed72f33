// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mileage/mileagefigures.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <set>

namespace quillary {

namespace {

CarMethod methodOf(const Vehicle* vehicle, int year)
{
    if (vehicle) {
        if (const VehicleYear* y = vehicle->year(year))
            return y->method;
    }
    return CarMethod::StandardRate;
}

// Whether date falls in year, by day numbers: QDate::year() works the
// calendar out each time, and the log's loops ask it of every trip.
struct YearSpan {
    explicit YearSpan(int year)
        : first(QDate(year, 1, 1).toJulianDay())
        , last(QDate(year, 12, 31).toJulianDay())
    {
    }
    bool holds(QDate d) const
    {
        const qint64 day = d.toJulianDay();
        return day >= first && day <= last;
    }
    qint64 first, last;
};

QString vehicleLabel(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("Trips without a vehicle") : name;
}

} // namespace

std::optional<Currency> tripValue(const Trip& trip, const MileageRates& rates)
{
    const std::optional<qint64> miles = trip.distance();
    if (!miles)
        return std::nullopt;
    return rates.value(trip.date, trip.kind, *miles);
}

std::optional<qint64> VehicleYearMiles::other() const
{
    if (!total)
        return std::nullopt;
    return std::max<qint64>(0, *total - business() - commuting());
}

std::vector<VehicleYearMiles> vehicleYears(const MileageLog& log, int year)
{
    std::vector<VehicleYearMiles> out;
    QHash<QString, std::size_t> at; // by name, letter case aside
    auto entryFor = [&](const QString& name) -> VehicleYearMiles& {
        const QString key = name.toCaseFolded();
        if (const auto found = at.constFind(key); found != at.cend())
            return out[*found];
        VehicleYearMiles v;
        const Vehicle* vehicle = log.vehicle(name);
        v.vehicle = vehicle ? vehicle->name : name;
        v.year = year;
        if (vehicle) {
            v.inService = vehicle->inService;
            v.method = methodOf(vehicle, year);
            if (const VehicleYear* y = vehicle->year(year); y && y->odometerStart && y->odometerEnd
                && *y->odometerEnd >= *y->odometerStart)
                v.total = *y->odometerEnd - *y->odometerStart;
        }
        at.insert(key, out.size());
        out.push_back(v);
        return out.back();
    };
    for (const Vehicle& vehicle : log.vehicles) {
        if (vehicle.year(year))
            entryFor(vehicle.name);
    }
    const YearSpan span(year);
    for (const Trip& trip : log.trips) {
        if (!span.holds(trip.date))
            continue;
        VehicleYearMiles& v = entryFor(trip.vehicle);
        ++v.trips;
        if (const auto miles = trip.distance())
            v.miles[std::size_t(trip.kind)] += *miles;
    }
    return out;
}

QStringList mileageWarnings(const MileageLog& log, int year, bool carExpensesRecorded)
{
    return mileageWarnings(log, year, carExpensesRecorded, vehicleYears(log, year));
}

QStringList mileageWarnings(const MileageLog& log, int year, bool carExpensesRecorded,
                            const std::vector<VehicleYearMiles>& vehicles)
{
    QStringList out;
    const QLocale locale;
    const YearSpan span(year);
    qint64 business = 0;
    for (const VehicleYearMiles& v : vehicles)
        business += v.business();
    // Publication 463, chapter 5: a deduction for a car needs a record of
    // each business use, made at or near the time.
    if (business == 0 && carExpensesRecorded)
        out << QStringLiteral("%1 has car and truck expenses but no business trips in the mileage "
                              "log: the IRS asks for a log of the business miles.")
                   .arg(year);
    for (const VehicleYearMiles& v : vehicles) {
        if (v.total && v.trips == 0)
            out << QStringLiteral("%1, %2: odometer readings but no trips logged.")
                       .arg(vehicleLabel(v.vehicle))
                       .arg(year);
    }

    // Publication 463, chapter 4, "Standard Mileage Rate": to use it for a
    // car you own, you must choose it in the first year the car is used in
    // your business; later years may then use either method.
    QHash<QString, QDate> firstBusinessDay; // by name as written
    for (const Trip& trip : log.trips) {
        if (trip.kind != TripKind::Business || !trip.date.isValid())
            continue;
        auto it = firstBusinessDay.find(trip.vehicle);
        if (it == firstBusinessDay.end())
            firstBusinessDay.insert(trip.vehicle, trip.date);
        else if (trip.date < *it)
            *it = trip.date;
    }
    std::map<QString, int> firstBusinessYear; // by vehicle of the log
    for (auto it = firstBusinessDay.cbegin(); it != firstBusinessDay.cend(); ++it) {
        if (const Vehicle* vehicle = log.vehicle(it.key())) {
            auto [at, added] = firstBusinessYear.try_emplace(vehicle->name, it.value().year());
            if (!added)
                at->second = std::min(at->second, it.value().year());
        }
    }
    for (const auto& [name, first] : firstBusinessYear) {
        const Vehicle* vehicle = log.vehicle(name);
        if (!vehicle || first >= year)
            continue;
        if (methodOf(vehicle, year) == CarMethod::StandardRate
            && methodOf(vehicle, first) == CarMethod::ActualExpenses)
            out << QStringLiteral("%1: the standard mileage rate is chosen for %2, but %3, the "
                                  "vehicle's first year of business use, had actual expenses; "
                                  "the standard rate must be chosen in the first year.")
                       .arg(vehicle->name)
                       .arg(year)
                       .arg(first);
    }

    // Publication 463, chapter 4, and Rev. Proc. 2019-46: the standard rate
    // is not for five or more cars used for business at the same time.
    std::map<QDate, std::set<QString>> byDay;
    int noPurpose = 0;
    for (const Trip& trip : log.trips) {
        if (trip.kind != TripKind::Business || !span.holds(trip.date))
            continue;
        std::set<QString>& vehicles = byDay[trip.date];
        if (vehicles.size() < 5)
            vehicles.insert(trip.vehicle.toCaseFolded());
        if (trip.purpose.isEmpty() || trip.purpose.trimmed().isEmpty())
            ++noPurpose;
    }
    for (const auto& [day, set] : byDay) {
        if (set.size() >= 5) {
            out << QStringLiteral("%1 vehicles were used for business on %2: the standard mileage "
                                  "rate is not for five or more vehicles used at the same time.")
                       .arg(set.size())
                       .arg(shortDate(day, locale));
            break;
        }
    }
    // Publication 463, chapter 5: the business purpose of each use.
    if (noPurpose > 0)
        out << (noPurpose == 1
                    ? QStringLiteral("1 business trip of %1 has no purpose: the IRS asks for the "
                                     "business purpose of each trip.")
                          .arg(year)
                    : QStringLiteral("%1 business trips of %2 have no purpose: the IRS asks for the "
                                     "business purpose of each trip.")
                          .arg(locale.toString(noPurpose))
                          .arg(year));
    return out;
}

MileageOnForms mileageOnForms(const MileageLog& log, int year, const MileageRates& rates,
                              bool carExpensesRecorded)
{
    MileageOnForms out;
    out.year = year;
    out.caution = rates.yearCaution(year);
    const YearSpan span(year);
    for (const Trip& trip : log.trips) {
        if (!span.holds(trip.date))
            continue;
        ++out.trips;
        const std::optional<qint64> miles = trip.distance();
        if (!miles)
            continue;
        const std::optional<Currency> value = rates.value(trip.date, trip.kind, *miles);
        if (!value && trip.kind != TripKind::Commuting) {
            out.unvalued += *miles;
            continue;
        }
        const Currency v = value.value_or(Currency{});
        switch (trip.kind) {
        case TripKind::Business:
            if (methodOf(log.vehicle(trip.vehicle), year) == CarMethod::StandardRate) {
                out.standardMiles += *miles;
                out.standardValue.units += v.units;
            } else {
                out.actualMiles += *miles;
            }
            break;
        case TripKind::Medical:
            out.medicalMiles += *miles;
            out.medicalValue.units += v.units;
            break;
        case TripKind::Charity:
            out.charityMiles += *miles;
            out.charityValue.units += v.units;
            break;
        case TripKind::Moving:
            out.movingMiles += *miles;
            out.movingValue.units += v.units;
            break;
        case TripKind::Commuting:
            break;
        }
    }
    std::vector<VehicleYearMiles> vehicles = vehicleYears(log, year);
    out.warnings = mileageWarnings(log, year, carExpensesRecorded, vehicles);
    for (VehicleYearMiles& v : vehicles) {
        if (v.business() > 0 || v.commuting() > 0 || v.total)
            out.vehicles.push_back(std::move(v));
    }
    return out;
}

QString milesFigure(qint64 tenths, const QLocale& locale)
{
    QString text = locale.toString(tenths / 10);
    if (tenths % 10 != 0)
        text += locale.decimalPoint() + QString::number(std::abs(tenths % 10));
    return text;
}

QString milesPhrase(qint64 tenths, const QLocale& locale)
{
    return milesFigure(tenths, locale) + (tenths == 10 ? QStringLiteral(" mile") : QStringLiteral(" miles"));
}

} // namespace quillary
