// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A mileage log's bytes, whatever they are, as the mileage window meets them
// beside its data file, and the same bytes as a CSV file of trips to import.
// Nothing may crash, leak or hang; every trip read keeps the limits of the
// file; what was read writes back and reads again the same; the year's
// figures, warnings and printed log are made of any log; and every row of
// an import plan is a trip within the limits, or says why it is none.

#include "fuzzing.h"

#include "mileage/mileageexport.h"
#include "mileage/mileagefile.h"
#include "mileage/mileageimport.h"

#include <set>

using namespace quillary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const MileageFile read = decodeMileage(bytes);
    FUZZ_CHECK(read.status == MileageStatus::Ok || read.status == MileageStatus::Damaged
                   || read.status == MileageStatus::Unsupported,
               QString::number(int(read.status)));
    if (read.status != MileageStatus::Ok)
        FUZZ_CHECK(read.log.trips.empty() && read.problems.size() == 1, read.problems.join(u'|'));
    FUZZ_CHECK(read.log.trips.size() <= std::size_t(kMaxTrips), QString());
    FUZZ_CHECK(read.log.vehicles.size() <= std::size_t(kMaxVehicles), QString());
    std::set<int> years;
    for (const Trip& t : read.log.trips) {
        FUZZ_CHECK(t.date.isValid(), QString());
        FUZZ_CHECK(t.from.size() <= kMaxTripText && t.to.size() <= kMaxTripText
                       && t.purpose.size() <= kMaxTripText && t.vehicle.size() <= kMaxTripText
                       && t.notes.size() <= kMaxNoteText,
                   t.purpose);
        FUZZ_CHECK(t.distance().value_or(0) >= 0 && t.distance().value_or(0) <= kMaxTenths, QString());
        years.insert(t.date.year());
    }

    // Written back, it reads again the same.
    const QByteArray written = encodeMileage(read.log);
    const MileageFile again = decodeMileage(written);
    FUZZ_CHECK(again.status == MileageStatus::Ok && again.problems.isEmpty(), again.problems.join(u'|'));
    FUZZ_CHECK(again.log == read.log, QString::fromUtf8(written.left(400)));
    FUZZ_CHECK(encodeMileage(again.log) == written, QString());

    // The figures of a few of its years, and its printout.
    const MileageRates& rates = MileageRates::builtIn();
    int n = 0;
    for (const int year : years) {
        if (++n > 3)
            break;
        const MileageOnForms forms = mileageOnForms(read.log, year, rates, true);
        FUZZ_CHECK(forms.standardValue.units >= 0 && forms.medicalValue.units >= 0, QString());
        for (const VehicleYearMiles& v : forms.vehicles)
            FUZZ_CHECK(!v.other() || *v.other() >= 0, v.vehicle);
    }
    if (read.log.trips.size() <= 200) {
        const std::vector<int> all = tripsOfYear(read.log, 0);
        FUZZ_CHECK(all.size() == read.log.trips.size(), QString());
        mileageListing(read.log, all, 0, QStringLiteral("f"), QDate(2026, 1, 1), rates);
        encodeCsv(mileageCsvTable(read.log, all, rates));
    }

    // The same bytes as a file of trips.
    const MileageCsv csv = readMileageCsv(bytes);
    const std::vector<ImportedTrip> plan = planTripImport(csv, csv.columns, read.log, QStringLiteral("Van"));
    FUZZ_CHECK(plan.size() == csv.rows.size(), QString());
    for (const ImportedTrip& item : plan) {
        if (item.fate == TripFate::NotATrip) {
            FUZZ_CHECK(!item.why.isEmpty(), QString());
            continue;
        }
        FUZZ_CHECK(item.trip.date.isValid() && item.trip.distance().value_or(0) > 0, QString());
        FUZZ_CHECK(item.trip.to.size() <= kMaxTripText && item.trip.notes.size() <= kMaxNoteText, QString());
    }
    return 0;
}
