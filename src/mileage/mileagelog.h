// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The trips driven and the vehicles driven in, as a data file's mileage log
// keeps them. Miles are counted in tenths (mileage apps and odometers give
// one decimal), so that sums are exact.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quillary {

// What a trip was for. Business, medical, charity and moving (for members
// of the armed forces) have an IRS rate; commuting has none and is logged
// only for the commuting miles Schedule C asks of each vehicle.
enum class TripKind { Business, Medical, Charity, Moving, Commuting };
inline constexpr int kTripKinds = 5;

QString tripKindName(TripKind kind); // "Business", ..., "Military moving"
QString tripKindWord(TripKind kind); // as the log file writes it: "business", ...
std::optional<TripKind> tripKindFromWord(const QString& word);
// The kinds as the window lists them, by their names.
QStringList tripKindNames();

// Tenths of a mile: "12.3" gives 123. Accepts a whole number, or one
// decimal after '.' (or the locale's separator, when given); at most
// kMaxMileText characters, and never negative. Grouping commas of the C
// locale ("1,234.5") are taken, as mileage apps write them.
std::optional<qint64> milesFromText(const QString& text, QChar decimalPoint = u'.');
// "12.3", "12" (no ".0"), with the decimal point given.
QString milesText(qint64 tenths, QChar decimalPoint = u'.');
// A million miles: far beyond an odometer, low enough that sums of every
// trip stay exact.
inline constexpr qint64 kMaxTenths = 99'999'999;

struct Trip {
    QDate date;
    QString vehicle; // the name of one of the log's vehicles; may be empty
    TripKind kind = TripKind::Business;
    QString from;
    QString to;
    QString purpose; // for business: whom or what for
    std::optional<qint64> odometerStart; // tenths
    std::optional<qint64> odometerEnd;
    std::optional<qint64> miles; // tenths; given alone when there are no readings
    QString notes;

    // The trip's miles: the readings' difference where both are there and
    // in order, else the miles given; none without either.
    std::optional<qint64> distance() const;
    friend bool operator==(const Trip&, const Trip&) = default;
};

enum class CarMethod { StandardRate, ActualExpenses };
QString carMethodName(CarMethod method); // "Standard mileage rate", "Actual expenses"

// What a vehicle's year holds beside its trips.
struct VehicleYear {
    int year = 0;
    std::optional<qint64> odometerStart; // tenths, at 1 January (or in service)
    std::optional<qint64> odometerEnd;   // at 31 December
    CarMethod method = CarMethod::StandardRate;
    friend bool operator==(const VehicleYear&, const VehicleYear&) = default;
};

struct Vehicle {
    QString name; // unique within the log, letter case aside
    QDate inService;
    std::vector<VehicleYear> years; // by year, each year once
    const VehicleYear* year(int y) const;
    friend bool operator==(const Vehicle&, const Vehicle&) = default;
};

struct MileageLog {
    std::vector<Vehicle> vehicles;
    std::vector<Trip> trips; // in the order entered
    const Vehicle* vehicle(const QString& name) const;
    // The log with only the trips made from first to last, both included.
    MileageLog between(QDate first, QDate last) const;
    friend bool operator==(const MileageLog&, const MileageLog&) = default;
};

// Limits that keep a hostile log from filling memory; far beyond any
// person's driving (10,000 trips a year for ten years).
inline constexpr int kMaxTrips = 100000;
inline constexpr int kMaxVehicles = 100;
inline constexpr int kMaxTripText = 200;  // from, to, purpose, vehicle name
inline constexpr int kMaxNoteText = 1000; // notes
inline constexpr int kMaxMileText = 12;

} // namespace quillary
