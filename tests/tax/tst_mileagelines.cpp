// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The mileage log on the worksheet: line 9 of Schedule C for vehicles on
// the standard rate beside the car expenses' records (none for actual
// expenses), Part IV for each vehicle, medical and charity miles on
// Schedule A, last year beside this year, the warnings; and the TXF item
// of line 9.

#include "support/records.h"
#include "support/testenv.h"
#include "tax/mileagelines.h"
#include "tax/taxexport.h"
#include "tax/worksheet.h"

using namespace quillary;
using namespace quillary::test;

namespace {

Trip trip(QDate date, TripKind kind, qint64 tenths, const QString& vehicle = QStringLiteral("Van"))
{
    Trip t;
    t.date = date;
    t.kind = kind;
    t.miles = tenths;
    t.vehicle = vehicle;
    t.purpose = QStringLiteral("Client");
    return t;
}

MileageLog sampleLog(CarMethod method2025)
{
    MileageLog log;
    log.vehicles = {{QStringLiteral("Van"), QDate(2023, 3, 1),
                     {{2024, {}, {}, CarMethod::StandardRate}, {2025, 100000, 200000, method2025}}}};
    log.trips = {trip(QDate(2025, 3, 1), TripKind::Business, 10000), // 1,000 miles: 700.00
                 trip(QDate(2025, 3, 2), TripKind::Commuting, 2000),
                 trip(QDate(2025, 4, 1), TripKind::Medical, 1000),   // 100 miles: 21.00
                 trip(QDate(2025, 5, 1), TripKind::Charity, 500),    // 50 miles: 7.00
                 trip(QDate(2024, 5, 1), TripKind::Business, 5000)}; // 500 miles: 335.00
    return log;
}

std::vector<TaxRecord> records()
{
    return {makeRecord('2', "3/1/2025", "120", "", "Card", "Car & Truck Expenses", "City", "parking"),
            makeRecord('3', "3/1/2025", "5000", "", "Check", "Receipts or Sales", "Client", "work"),
            makeRecord('2', "3/1/2024", "80", "", "Card", "Car & Truck Expenses", "City", "parking")};
}

const SummaryRow* rowNamed(const std::vector<SummaryRow>& rows, const QString& start)
{
    for (const SummaryRow& r : rows) {
        if (r.label.startsWith(start))
            return &r;
    }
    return nullptr;
}

} // namespace

class TestMileageLines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void worksheetLines_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("line9");
        QTest::addColumn<QString>("miles");
        QTest::newRow("standard rate") << int(CarMethod::StandardRate) << "700.00" << "1,000 miles";
        // Nothing this year; last year's standard rate beside it, flagged.
        QTest::newRow("actual expenses") << int(CarMethod::ActualExpenses) << "0.00" << "0 miles";
    }
    void worksheetLines()
    {
        QFETCH(int, method);
        QFETCH(QString, line9);
        QFETCH(QString, miles);
        const MileageLog log = sampleLog(CarMethod(method));
        const DatedRecords dated(records());
        const Summary now = computeSummary(dated, 2025);
        const Summary last = computeSummary(dated, 2024);
        const MileageOnForms m = mileageOnForms(log, 2025, MileageRates::builtIn(), true);
        const MileageOnForms mLast = mileageOnForms(log, 2024, MileageRates::builtIn());
        SummaryOptions options;
        options.arrangement = Arrangement::ByTaxForm;
        options.lines = &TaxLineTable::builtIn();
        options.lastYear = &last;
        options.mileage = &m;
        options.mileageLastYear = &mLast;
        const std::vector<SummaryRow> rows = arrangedRows(now, options);

        // The records' line 9, then the standard rate's, on the same line.
        int records = -1, standard = -1;
        for (int i = 0; i < int(rows.size()); ++i) {
            const bool mileage = rows[i].label.startsWith(QStringLiteral("Car and truck: standard mileage rate"));
            if (mileage)
                standard = i;
            else if (rows[i].line == QStringLiteral("Sch C 9") && records < 0)
                records = i;
        }
        QVERIFY(records >= 0);
        QCOMPARE(rows[std::size_t(records)].figure, QStringLiteral("120.00"));
        QCOMPARE(standard, records + 1);
        const SummaryRow& r = rows[std::size_t(standard)];
        QCOMPARE(r.figure, line9);
        QCOMPARE(r.line, QStringLiteral("Sch C 9"));
        QCOMPARE(r.note, miles);
        QCOMPARE(r.lastYear, QStringLiteral("335.00"));
        QCOMPARE(r.flag.startsWith(QStringLiteral("Nothing this year")), line9 == QStringLiteral("0.00"));
        QVERIFY(r.lineNote.contains(QStringLiteral("parking fees and tolls")));
        const SummaryRow* medical = rowNamed(rows, QStringLiteral("Medical miles"));
        QVERIFY(medical);
        QCOMPARE(medical->figure, QStringLiteral("21.00"));
        QCOMPARE(medical->line, QStringLiteral("Sch A 1"));
        const SummaryRow* charity = rowNamed(rows, QStringLiteral("Charity miles"));
        QVERIFY(charity);
        QCOMPARE(charity->figure, QStringLiteral("7.00"));
        QCOMPARE(charity->line, QStringLiteral("Sch A 11"));
        const SummaryRow* part4 = rowNamed(rows, QStringLiteral("Part IV: Van"));
        QVERIFY(part4);
        QCOMPARE(part4->note, QStringLiteral("in service 3/1/23; business 1,000, commuting 200, other 8,800")
                                  .replace(QStringLiteral("3/1/23"), shortDate(QDate(2023, 3, 1))));

        // By kind, the categories alone.
        options.arrangement = Arrangement::ByKind;
        QVERIFY(!rowNamed(arrangedRows(now, options), QStringLiteral("Medical miles")));
    }

    void warningsAndCautionsAreRemarks()
    {
        MileageLog log = sampleLog(CarMethod::StandardRate);
        log.trips.push_back(trip(QDate(2027, 1, 5), TripKind::Business, 100));
        log.trips.back().purpose.clear();
        const MileageOnForms m = mileageOnForms(log, 2027, MileageRates::builtIn());
        const std::vector<PlacedRow> rows = mileageRows(m, nullptr, TaxLineTable::builtIn());
        QStringList remarks;
        for (const PlacedRow& p : rows) {
            if (p.row.style == SummaryRow::Style::Remark)
                remarks << p.row.label;
        }
        QCOMPARE(remarks.size(), 2);
        QVERIFY2(remarks[0].contains(QStringLiteral("No IRS mileage rate for 2027")), qPrintable(remarks[0]));
        QVERIFY2(remarks[1].contains(QStringLiteral("no purpose")), qPrintable(remarks[1]));
    }

    void txfCarriesLine9()
    {
        const DatedRecords dated(records());
        const TaxLineTable& table = TaxLineTable::builtIn();
        const std::optional<TaxLine> car = table.line(2025, Kind{true, false}, kCarCategory);
        QVERIFY(car && car->txfRef != 0);
        const MileageOnForms standard = mileageOnForms(sampleLog(CarMethod::StandardRate), 2025, MileageRates::builtIn());
        const TxfExport with = txfExport(dated, 2025, table, QLocale(), &standard);
        const TxfExport without = txfExport(dated, 2025, table, QLocale());
        QCOMPARE(with.items.size(), without.items.size() + 1);
        const TxfItem& item = with.items.back();
        QCOMPARE(item.ref, car->txfRef);
        QCOMPARE(item.total, textToCurrency(QStringLiteral("700"), QLocale::c()).value);
        QCOMPARE(item.details.size(), std::size_t(1));
        QVERIFY(item.details.front().description.contains(QStringLiteral("1000 business miles")));
        // Actual expenses: the records only.
        const MileageOnForms actual = mileageOnForms(sampleLog(CarMethod::ActualExpenses), 2025, MileageRates::builtIn());
        QCOMPARE(txfExport(dated, 2025, table, QLocale(), &actual).items.size(), without.items.size());
    }
};

QUILLARY_CORE_TEST_MAIN(TestMileageLines)
#include "tst_mileagelines.moc"
