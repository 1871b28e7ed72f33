// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Trips brought in from the CSV exports of mileage apps: MileIQ's
// ("START_DATE*", "CATEGORY*", "START*", "STOP*", "MILES*", ... with dates
// such as "1/6/2016 14:42" and a closing "Totals" row), Everlance's
// ("Date", "Miles", "From", "To", "Purpose", "Vehicle", ...), and any other
// CSV whose columns the user names. Nothing is written here: the window
// shows each row's fate, and imports the ticked ones.

#include "mileage/mileagelog.h"
#include "statements/csvreader.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace quillary {

enum class TripColumn { Date, Kind, From, To, Miles, Purpose, Vehicle, Notes,
                        OdometerStart, OdometerEnd, Parking, Tolls };
inline constexpr int kTripColumns = 12;
QString tripColumnName(TripColumn column); // "Date", "Kind", ..., as the preview names its choices

// The file's column (from 0) of each trip field; -1: none.
using TripColumns = std::array<int, kTripColumns>;

enum class MileageApp { MileIQ, Everlance, Other };
QString mileageAppName(MileageApp app); // "MileIQ", "Everlance", "another program"

struct MileageCsv {
    CsvFormat format;
    MileageApp app = MileageApp::Other;
    int headerRow = -1; // index in rows; -1: no header found
    QStringList headers;
    std::vector<CsvInputRow> rows; // the rows after the header
    TripColumns columns{};
    bool tooManyRows = false;
};

// Reads the file and finds its header and its columns by their names.
MileageCsv readMileageCsv(const QByteArray& bytes);
// The columns found by the names of headers.
TripColumns guessTripColumns(const QStringList& headers, MileageApp* app = nullptr);

enum class TripFate {
    New,      // imported when ticked
    InLog,    // the log (or a row before it) has the same trip: not ticked
    Personal, // marked personal in the app: counted, never imported
    NotATrip, // no date or no miles, or the file's totals
};

struct ImportedTrip {
    int line = 0; // in the file, from 1
    TripFate fate = TripFate::NotATrip;
    QString why; // with NotATrip (and Personal): in words
    Trip trip;
};

// Each row's fate under columns. Dates are month first, as the apps write
// them, unless the first number is over 12; a time after the date is left
// aside. A row without a kind is a business trip; vehicle names the trips'
// vehicle where the file names none.
std::vector<ImportedTrip> planTripImport(const MileageCsv& csv, const TripColumns& columns,
                                         const MileageLog& log, const QString& vehicle = {});

// Whether two trips are the same drive: date, kind, miles and places.
bool sameTrip(const Trip& a, const Trip& b);

// A date as the apps write it: "1/6/2016 14:42", "2016-01-06", "06.01.2016".
QDate appDate(const QString& text);

} // namespace quillary
