// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a year's mileage log comes to: each vehicle's miles as Schedule C
// Part IV asks them, the value of the miles at the IRS's rates and where it
// goes on the forms, and where the IRS's rules for the standard rate are at
// risk. The program shows where a figure goes; it computes no tax.

#include "mileage/mileagerates.h"

#include <QLocale>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace quillary {

// A trip's value: its miles times the rate of its date and kind; none
// without miles or before the first rate known.
std::optional<Currency> tripValue(const Trip& trip, const MileageRates& rates);

// One vehicle in one year. Vehicles named only by trips are listed too.
struct VehicleYearMiles {
    QString vehicle; // empty: trips that name no vehicle
    QDate inService;
    int year = 0;
    CarMethod method = CarMethod::StandardRate;
    std::array<qint64, kTripKinds> miles{}; // logged, by kind (tenths)
    int trips = 0;
    // From the odometer readings at the year's start and end, when both
    // are given and in order.
    std::optional<qint64> total;
    qint64 business() const { return miles[std::size_t(TripKind::Business)]; }
    qint64 commuting() const { return miles[std::size_t(TripKind::Commuting)]; }
    // Part IV's "other": the readings less business and commuting miles;
    // none without readings.
    std::optional<qint64> other() const;
};

std::vector<VehicleYearMiles> vehicleYears(const MileageLog& log, int year);

// Where the IRS's rules for the standard rate are at risk in a year, in
// words, one a line. carExpensesRecorded: the year has records of car and
// truck expenses (business miles are claimed, so a log is wanted).
QStringList mileageWarnings(const MileageLog& log, int year, bool carExpensesRecorded = false);
// The same with the year's vehicles as vehicleYears(log, year) gave them.
QStringList mileageWarnings(const MileageLog& log, int year, bool carExpensesRecorded,
                            const std::vector<VehicleYearMiles>& vehicles);

// A year's log on the forms.
struct MileageOnForms {
    int year = 0;
    int trips = 0; // of the year
    // Business miles of the vehicles on the standard rate, and their value
    // (Schedule C line 9).
    qint64 standardMiles = 0;
    Currency standardValue;
    // Business miles of vehicles on actual expenses: no value (the records
    // of car expenses are the deduction).
    qint64 actualMiles = 0;
    qint64 medicalMiles = 0; // Schedule A line 1
    Currency medicalValue;
    qint64 charityMiles = 0; // Schedule A line 11
    Currency charityValue;
    qint64 movingMiles = 0; // Form 3903, for members of the armed forces
    Currency movingValue;
    // Miles of a date before the first rate known: not valued.
    qint64 unvalued = 0;
    std::vector<VehicleYearMiles> vehicles; // with business or commuting miles, or readings
    QStringList warnings;
    QString caution; // a year past the last rate known
    bool any() const { return trips > 0 || !vehicles.empty(); }
};

MileageOnForms mileageOnForms(const MileageLog& log, int year, const MileageRates& rates,
                              bool carExpensesRecorded = false);

// "1,234.5 miles" in the locale's digits.
QString milesPhrase(qint64 tenths, const QLocale& locale = QLocale());
QString milesFigure(qint64 tenths, const QLocale& locale = QLocale());

} // namespace quillary
