// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Trips from mileage apps' CSV files: MileIQ's and Everlance's columns
// found by their names, any other file's by the user's choice, each row's
// fate, a second import of the same file bringing nothing, and hostile
// rows.

#include "mileage/mileageimport.h"
#include "support/testenv.h"

using namespace quillary;

namespace {

const QByteArray kMileIq =
    "MileIQ Drive Report\n"
    "Ann Example,ann@example.com\n"
    "START_DATE*,END_DATE*,CATEGORY*,START*,STOP*,MILES*,MILES_VALUE,PARKING,TOLLS,TOTAL,VEHICLE,PURPOSE,NOTES\n"
    "1/6/2016 14:42,1/6/2016 15:10,Business,\"Home, Springfield\",Acme Corp,12.3,6.64,2.00,0.00,8.64,Van,Install,\n"
    "1/7/2016 09:00,1/7/2016 09:30,Personal,Home,Gym,4,0,0,0,0,Van,,\n"
    "1/8/2016 09:00,1/8/2016 09:30,Medical,Home,Clinic,7.5,1.43,0,0,1.43,Van,Check-up,\n"
    "13/1/2016 09:00,,Business,Home,Client,3,1.62,0,1.50,3.12,,Meeting,note\n"
    "Totals,,,,,26.8,9.69,2.00,1.50,13.19,,,\n";

const QByteArray kEverlance =
    "Deduction,Miles,From,To,Date,Purpose,Notes,Vehicle,Time Started,Time Ended\n"
    "$6.64,12.3,Home,Acme Corp,01/06/2020,Install,,Civic,14:42,15:10\n"
    "$0.00,,Home,Nowhere,01/07/2020,,,Civic,09:00,09:30\n";

} // namespace

class TestMileageImport : public QObject {
    Q_OBJECT

private slots:
    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("MileIQ") << "1/6/2016 14:42" << QDate(2016, 1, 6);
        QTest::newRow("day over 12") << "13/1/2016" << QDate(2016, 1, 13);
        QTest::newRow("ISO") << "2016-01-06" << QDate(2016, 1, 6);
        QTest::newRow("ISO with time") << "2016-01-06T10:00:00Z" << QDate(2016, 1, 6);
        QTest::newRow("dots are day first") << "06.01.2016" << QDate(2016, 1, 6);
        QTest::newRow("two-digit year") << "1/6/16" << QDate(2016, 1, 6);
        QTest::newRow("29 February") << "2/29/2024" << QDate(2024, 2, 29);
        QTest::newRow("no 29 February") << "2/29/2025" << QDate();
        QTest::newRow("words") << "Totals" << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(appDate(text), date);
    }

    void mileIq()
    {
        const MileageCsv csv = readMileageCsv(kMileIq);
        QCOMPARE(csv.app, MileageApp::MileIQ);
        QCOMPARE(csv.headerRow, 2);
        const std::vector<ImportedTrip> plan = planTripImport(csv, csv.columns, MileageLog{}, QStringLiteral("Car"));
        QCOMPARE(int(plan.size()), 5);
        QCOMPARE(plan[0].fate, TripFate::New);
        const Trip& t = plan[0].trip;
        QCOMPARE(t.date, QDate(2016, 1, 6));
        QCOMPARE(t.kind, TripKind::Business);
        QCOMPARE(t.from, QStringLiteral("Home, Springfield"));
        QCOMPARE(t.to, QStringLiteral("Acme Corp"));
        QCOMPARE(t.miles, std::optional<qint64>(123));
        QCOMPARE(t.vehicle, QStringLiteral("Van"));
        QCOMPARE(t.purpose, QStringLiteral("Install"));
        QCOMPARE(t.notes, QStringLiteral("Parking 2.00"));
        QCOMPARE(plan[1].fate, TripFate::Personal);
        QCOMPARE(plan[2].fate, TripFate::New);
        QCOMPARE(plan[2].trip.kind, TripKind::Medical);
        QCOMPARE(plan[3].trip.vehicle, QStringLiteral("Car")); // the file names none
        QCOMPARE(plan[3].trip.date, QDate(2016, 1, 13));
        QCOMPARE(plan[3].trip.notes, QStringLiteral("note; Tolls 1.50"));
        QCOMPARE(plan[4].fate, TripFate::NotATrip);
        QCOMPARE(plan[4].why, QStringLiteral("the file's totals"));

        // The same file again: every trip is in the log already.
        MileageLog log;
        for (const ImportedTrip& i : plan) {
            if (i.fate == TripFate::New)
                log.trips.push_back(i.trip);
        }
        for (const ImportedTrip& i : planTripImport(csv, csv.columns, log, QStringLiteral("Car")))
            QVERIFY(i.fate != TripFate::New);
    }

    void everlance()
    {
        const MileageCsv csv = readMileageCsv(kEverlance);
        QCOMPARE(csv.app, MileageApp::Everlance);
        const std::vector<ImportedTrip> plan = planTripImport(csv, csv.columns, MileageLog{});
        QCOMPARE(int(plan.size()), 2);
        QCOMPARE(plan[0].fate, TripFate::New);
        QCOMPARE(plan[0].trip.vehicle, QStringLiteral("Civic"));
        QCOMPARE(plan[0].trip.date, QDate(2020, 1, 6));
        QCOMPARE(plan[1].fate, TripFate::NotATrip);
        QCOMPARE(plan[1].why, QStringLiteral("no miles"));
    }

    void otherFileByChosenColumns()
    {
        const QByteArray bytes = "When;Distanz;Wohin\n2025-03-01;12,5;Kunde\n2025-03-01;12,5;Kunde\n";
        const MileageCsv csv = readMileageCsv(bytes);
        QCOMPARE(csv.headerRow, -1);
        QCOMPARE(csv.format.separator, ';');
        TripColumns columns;
        columns.fill(-1);
        columns[std::size_t(TripColumn::Date)] = 0;
        columns[std::size_t(TripColumn::Miles)] = 1;
        columns[std::size_t(TripColumn::To)] = 2;
        const std::vector<ImportedTrip> plan = planTripImport(csv, columns, MileageLog{});
        QCOMPARE(int(plan.size()), 3);
        QCOMPARE(plan[0].fate, TripFate::NotATrip); // the header row
        QCOMPARE(plan[1].fate, TripFate::New); // a decimal comma
        QCOMPARE(plan[1].trip.miles, std::optional<qint64>(125));
        QCOMPARE(plan[2].fate, TripFate::InLog);
    }

    void twiceInOneFile()
    {
        const QByteArray bytes = "Date,Miles,To\n2025-03-01,12.5,Kunde\n2025-03-01,12.5,Kunde\n2025-03-01,12.5,Home\n";
        const MileageCsv csv = readMileageCsv(bytes);
        const std::vector<ImportedTrip> plan = planTripImport(csv, csv.columns, MileageLog{});
        QCOMPARE(plan[0].fate, TripFate::New);
        QCOMPARE(plan[1].fate, TripFate::InLog);
        QCOMPARE(plan[2].fate, TripFate::New);
    }

    void hostileRows()
    {
        QByteArray bytes = "Date,Miles,To,Purpose\n";
        bytes += "2025-03-01,99999999999,Far,x\n";                            // beyond any odometer
        bytes += "2025-03-01,5," + QByteArray(5000, 'A') + "," + QByteArray(300, 'p') + "\n"; // cut
        bytes += "\"2025-03-01\n\",5,,\n";                                  // a line break in the date
        bytes += QByteArray("2025-03-01,5,\0zero,\n", 21);
        const MileageCsv csv = readMileageCsv(bytes);
        const std::vector<ImportedTrip> plan = planTripImport(csv, csv.columns, MileageLog{});
        QCOMPARE(plan[0].fate, TripFate::NotATrip);
        QCOMPARE(plan[1].fate, TripFate::New);
        QCOMPARE(plan[1].trip.to.size(), kMaxTripText);
        QCOMPARE(plan[1].trip.purpose.size(), kMaxTripText);
        for (const ImportedTrip& i : plan)
            QVERIFY(i.fate != TripFate::New || i.trip.distance().value_or(0) <= kMaxTenths);
    }
};

QUILLARY_CORE_TEST_MAIN(TestMileageImport)
#include "tst_mileageimport.moc"
