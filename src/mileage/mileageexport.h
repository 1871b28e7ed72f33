// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The mileage log as it leaves the program: a CSV file, and a listing to
// print in the form the IRS takes as an adequate record (Publication 463,
// chapter 5: for each trip the date, the destination, the business purpose
// and the miles; for each vehicle the year's total miles).

#include "mileage/mileagefigures.h"
#include "reports/csv.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <vector>

namespace quillary {

// The trips at the given indexes of the log, in that order: date, vehicle,
// kind, from, to, purpose, odometer start and end, miles, rate, value,
// notes. Miles and value in the C locale's digits, as spreadsheets read them.
CsvTable mileageCsvTable(const MileageLog& log, const std::vector<int>& trips,
                         const MileageRates& rates);

// The printed log of the trips given: a heading, one line a trip, then
// each vehicle's year (readings, business, commuting and other miles), the
// values at the IRS's rates, and the warnings. Lines of text for a
// fixed-pitch listing.
QStringList mileageListing(const MileageLog& log, const std::vector<int>& trips, int year,
                           const QString& file, QDate printed, const MileageRates& rates,
                           const QLocale& locale = QLocale());

// The trips of a year, in date order (for the tax package); all years
// with year 0.
std::vector<int> tripsOfYear(const MileageLog& log, int year);

} // namespace quillary
