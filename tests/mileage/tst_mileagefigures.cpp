// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The IRS's standard mileage rates by date (a change within 2022, a date
// past the last rate known), the value of trips, each vehicle's miles as
// Schedule C Part IV asks them, and the warnings where the rules for the
// standard rate are at risk.

#include "mileage/mileagefigures.h"
#include "support/testenv.h"

using namespace quillary;

namespace {

Trip trip(const char* date, TripKind kind, const char* miles, const QString& vehicle = QStringLiteral("Van"),
          const QString& purpose = QStringLiteral("Client visit"))
{
    Trip t;
    t.date = QDate::fromString(QString::fromLatin1(date), Qt::ISODate);
    t.kind = kind;
    t.miles = milesFromText(QString::fromLatin1(miles));
    t.vehicle = vehicle;
    t.purpose = purpose;
    return t;
}

Currency dollars(const char* text)
{
    return textToCurrency(QString::fromLatin1(text), QLocale::c()).value;
}

} // namespace

class TestMileageFigures : public QObject {
    Q_OBJECT

private slots:
    void milesText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("tenths"); // -1: refused
        QTest::newRow("whole") << "12" << qint64(120);
        QTest::newRow("one decimal") << "12.3" << qint64(123);
        QTest::newRow("two decimals round") << "12.35" << qint64(124);
        QTest::newRow("grouped") << "1,234.5" << qint64(12345);
        QTest::newRow("grouped whole") << "1,234" << qint64(12340);
        QTest::newRow("decimal comma") << "12,5" << qint64(125);
        QTest::newRow("blanks") << " 7 " << qint64(70);
        QTest::newRow("negative") << "-3" << qint64(-1);
        QTest::newRow("letters") << "12 mi" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("too large") << "100000000" << qint64(-1);
        QTest::newRow("arabic digits") << QString::fromUtf8("\u0661\u0662") << qint64(-1);
    }
    void milesText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, tenths);
        const std::optional<qint64> read = milesFromText(text);
        QCOMPARE(read.value_or(-1), tenths);
        if (read)
            QCOMPARE(milesFromText(quillary::milesText(*read)), read);
    }

    void ratesByDate_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("rate"); // dollars a mile; empty: none
        QTest::addColumn<bool>("caution");
        QTest::newRow("before the first") << "2017-12-31" << int(TripKind::Business) << "" << false;
        QTest::newRow("2018 business") << "2018-01-01" << int(TripKind::Business) << "0.545" << false;
        QTest::newRow("2022 before July") << "2022-06-30" << int(TripKind::Business) << "0.585" << false;
        QTest::newRow("2022 from July") << "2022-07-01" << int(TripKind::Business) << "0.625" << false;
        QTest::newRow("2022 medical July") << "2022-07-01" << int(TripKind::Medical) << "0.22" << false;
        QTest::newRow("2025 business") << "2025-12-31" << int(TripKind::Business) << "0.70" << false;
        QTest::newRow("2026 business") << "2026-01-01" << int(TripKind::Business) << "0.725" << false;
        QTest::newRow("2026 moving is medical's") << "2026-05-01" << int(TripKind::Moving) << "0.205" << false;
        QTest::newRow("2026 charity") << "2026-05-01" << int(TripKind::Charity) << "0.14" << false;
        QTest::newRow("commuting has none") << "2026-05-01" << int(TripKind::Commuting) << "0" << false;
        QTest::newRow("past the last known") << "2027-02-01" << int(TripKind::Business) << "0.725" << true;
    }
    void ratesByDate()
    {
        QFETCH(QString, date);
        QFETCH(int, kind);
        QFETCH(QString, rate);
        QFETCH(bool, caution);
        const RateLookup found = MileageRates::builtIn().at(QDate::fromString(date, Qt::ISODate));
        QCOMPARE(found.rate != nullptr, !rate.isEmpty());
        if (found.rate) {
            QCOMPARE(found.rate->of(TripKind(kind)), textToCurrency(rate, QLocale::c()).value);
            QVERIFY(!found.rate->source.isEmpty());
        }
        QCOMPARE(!found.caution.isEmpty(), caution);
        if (caution)
            QVERIFY2(found.caution.contains(QStringLiteral("2027")), qPrintable(found.caution));
    }

    void everyRateNamesItsSource()
    {
        const MileageRates& rates = MileageRates::builtIn();
        QVERIFY(rates.lastYear() >= 2026);
        QCOMPARE(rates.rates().front().from, QDate(2018, 1, 1));
        for (const MileageRate& r : rates.rates())
            QVERIFY2(r.source.contains(QStringLiteral("IRS")), qPrintable(r.source));
        QString error;
        QVERIFY(!MileageRates::parse("{\"format\": \"quillary-mileage-rates\", \"version\": 1, \"rates\": [{\"from\": \"2020-01-01\", \"business\": \"57.5\", \"medical\": \"17\", \"charity\": \"14\"}]}", &error));
        QVERIFY(error.contains(QStringLiteral("source")));
    }

    void valueAcrossAChangeOfRateAndYears()
    {
        MileageLog log;
        log.trips = {trip("2022-06-30", TripKind::Business, "100"), // 58.50
                     trip("2022-07-01", TripKind::Business, "100"), // 62.50
                     trip("2022-12-31", TripKind::Medical, "10.5"), // 2.31
                     trip("2023-01-01", TripKind::Business, "10"),  // 6.55, another year
                     trip("2022-03-01", TripKind::Charity, "20"),   // 2.80
                     trip("2022-03-02", TripKind::Commuting, "30")};
        const MileageRates& rates = MileageRates::builtIn();
        QCOMPARE(tripValue(log.trips[0], rates), dollars("58.50"));
        QCOMPARE(tripValue(log.trips[1], rates), dollars("62.50"));
        QCOMPARE(tripValue(log.trips[2], rates), dollars("2.31"));
        const MileageOnForms y2022 = mileageOnForms(log, 2022, rates);
        QCOMPARE(y2022.trips, 5);
        QCOMPARE(y2022.standardMiles, qint64(2000));
        QCOMPARE(y2022.standardValue, dollars("121.00"));
        QCOMPARE(y2022.medicalMiles, qint64(105));
        QCOMPARE(y2022.medicalValue, dollars("2.31"));
        QCOMPARE(y2022.charityValue, dollars("2.80"));
        QVERIFY(y2022.caution.isEmpty());
        const MileageOnForms y2023 = mileageOnForms(log, 2023, rates);
        QCOMPARE(y2023.standardValue, dollars("6.55"));

        Trip old = trip("2017-05-01", TripKind::Business, "10");
        QVERIFY(!tripValue(old, rates));
        log.trips.push_back(old);
        QCOMPARE(mileageOnForms(log, 2017, rates).unvalued, qint64(100));

        log.trips.push_back(trip("2027-03-01", TripKind::Business, "10"));
        const MileageOnForms y2027 = mileageOnForms(log, 2027, rates);
        QCOMPARE(y2027.standardValue, dollars("7.25"));
        QVERIFY(y2027.caution.contains(QStringLiteral("2027")));
    }

    void actualExpensesLeaveLine9()
    {
        MileageLog log;
        Vehicle van{QStringLiteral("Van"), QDate(2024, 1, 1), {{2025, {}, {}, CarMethod::ActualExpenses}}};
        log.vehicles = {van};
        log.trips = {trip("2025-02-01", TripKind::Business, "50"),
                     trip("2025-02-01", TripKind::Business, "20", QStringLiteral("Car"))};
        const MileageOnForms forms = mileageOnForms(log, 2025, MileageRates::builtIn());
        QCOMPARE(forms.actualMiles, qint64(500));
        QCOMPARE(forms.standardMiles, qint64(200));
        QCOMPARE(forms.standardValue, dollars("14.00"));
    }

    void partFourMiles()
    {
        MileageLog log;
        Vehicle van{QStringLiteral("Van"), QDate(2023, 3, 1), {{2025, 400000, 520000, CarMethod::StandardRate}}};
        Vehicle car{QStringLiteral("Car"), QDate(2020, 1, 1), {{2025, 100, {}, CarMethod::StandardRate}}};
        log.vehicles = {van, car};
        log.trips = {trip("2025-01-06", TripKind::Business, "80.5", QStringLiteral("van")),
                     trip("2025-01-07", TripKind::Commuting, "20"),
                     trip("2025-01-08", TripKind::Medical, "5"),
                     trip("2024-01-08", TripKind::Business, "5")};
        Trip odo = trip("2025-02-01", TripKind::Business, "", QStringLiteral("Van"));
        odo.odometerStart = 410000;
        odo.odometerEnd = 410125;
        log.trips.push_back(odo);
        const std::vector<VehicleYearMiles> years = vehicleYears(log, 2025);
        QCOMPARE(int(years.size()), 2);
        const VehicleYearMiles& v = years[0];
        QCOMPARE(v.vehicle, QStringLiteral("Van"));
        QCOMPARE(v.inService, QDate(2023, 3, 1));
        QCOMPARE(v.business(), qint64(805 + 125));
        QCOMPARE(v.commuting(), qint64(200));
        QCOMPARE(v.total, std::optional<qint64>(120000));
        QCOMPARE(v.other(), std::optional<qint64>(120000 - 930 - 200));
        QCOMPARE(v.trips, 4);
        QVERIFY(!years[1].total); // no reading at the year's end
        QVERIFY(!years[1].other());
    }

    void warnings_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<QString>("expected"); // a piece of the one warning; empty: none
        QTest::newRow("clean") << 0 << "";
        QTest::newRow("no log for the car expenses") << 1 << "no business trips";
        QTest::newRow("standard rate not chosen first") << 2 << "first year of business use";
        QTest::newRow("five vehicles at once") << 3 << "five or more vehicles";
        QTest::newRow("four vehicles are fine") << 4 << "";
        QTest::newRow("trip without purpose") << 5 << "1 business trip of 2025 has no purpose";
        QTest::newRow("readings without trips") << 6 << "odometer readings but no trips";
    }
    void warnings()
    {
        QFETCH(int, scenario);
        QFETCH(QString, expected);
        MileageLog log;
        bool carExpenses = false;
        log.trips = {trip("2025-03-01", TripKind::Business, "10")};
        switch (scenario) {
        case 1:
            log.trips.clear();
            carExpenses = true;
            break;
        case 2:
            log.vehicles = {{QStringLiteral("Van"), QDate(2023, 1, 1),
                             {{2023, {}, {}, CarMethod::ActualExpenses}, {2025, {}, {}, CarMethod::StandardRate}}}};
            log.trips.push_back(trip("2023-05-01", TripKind::Business, "10"));
            break;
        case 3:
        case 4:
            for (int i = 1; i < (scenario == 3 ? 5 : 4); ++i)
                log.trips.push_back(trip("2025-03-01", TripKind::Business, "10", QStringLiteral("Car %1").arg(i)));
            break;
        case 5:
            log.trips.push_back(trip("2025-03-02", TripKind::Business, "10", QStringLiteral("Van"), QString()));
            log.trips.push_back(trip("2025-03-02", TripKind::Medical, "10", QStringLiteral("Van"), QString()));
            break;
        case 6:
            log.vehicles = {{QStringLiteral("Truck"), QDate(2020, 1, 1), {{2025, 100, 900, CarMethod::StandardRate}}}};
            break;
        default:
            break;
        }
        const QStringList found = mileageWarnings(log, 2025, carExpenses);
        if (expected.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        } else {
            QCOMPARE(found.size(), 1);
            QVERIFY2(found.front().contains(expected), qPrintable(found.front()));
        }
    }

    // A part of the year counts the trips made in it, its first and last
    // days included; the vehicles stay.
    void tripsOfAPartOfTheYear()
    {
        MileageLog log;
        log.vehicles.push_back(Vehicle{});
        log.vehicles.back().name = QStringLiteral("Van");
        for (const char* date : {"2026-03-31", "2026-04-01", "2026-05-31", "2026-06-01"})
            log.trips.push_back(trip(date, TripKind::Business, "10"));
        const MileageLog part = log.between(QDate(2026, 4, 1), QDate(2026, 5, 31));
        QCOMPARE(part.trips.size(), std::size_t(2));
        QCOMPARE(part.trips.front().date, QDate(2026, 4, 1));
        QCOMPARE(part.vehicles, log.vehicles);
        const MileageOnForms figures = mileageOnForms(part, 2026, MileageRates::builtIn());
        QCOMPARE(figures.trips, 2);
        QCOMPARE(figures.standardMiles, qint64(200));
    }
};

QUILLARY_CORE_TEST_MAIN(TestMileageFigures)
#include "tst_mileagefigures.moc"
