// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The estimated-tax periods and their due dates, the summary of part of a
// year, the periods table and the figures the charts draw.
#include "reports/totals.h"
#include "tax/periodfigures.h"
#include "tax/periods.h"
#include "tax/summary.h"
#include "support/testenv.h"

#include <QRandomGenerator>

using namespace quillary;
using namespace quillary::test;

namespace {

Currency cents(qint64 n)
{
    return Currency{n * (Currency::kScale / 100)};
}

TaxRecord record(const QString& kind, const QString& type, const QString& amount, const QString& date)
{
    TaxRecord r;
    r.setField(Field::Kind, kind);
    r.setField(Field::Type, type);
    r.setField(Field::Amount, amount);
    r.setField(Field::Date, date);
    return r;
}

// Every category's total of a summary, "kind:type=total", for comparing
// sums of periods with the year.
std::map<QString, qint64> categoryUnits(const Summary& s)
{
    std::map<QString, qint64> out;
    for (std::size_t k = 0; k < 4; ++k)
        for (const SummaryLine& line : s.sections[k].lines)
            if (line.records > 0)
                out[QStringLiteral("%1:%2").arg(k).arg(line.type)] = line.total->units;
    return out;
}

std::map<QString, qint64> added(std::map<QString, qint64> a, const std::map<QString, qint64>& b)
{
    for (const auto& [key, units] : b)
        a[key] += units;
    return a;
}

// Records of 2024 (a leap year) and its neighbours, of every kind, with
// amounts of odd cents, some in categories outside the lists.
DatedRecords randomYear(quint32 seed, int count)
{
    QRandomGenerator random(seed);
    const QStringList types[4] = {{QStringLiteral("Groceries"), QStringLiteral("Garden")},
                                  {QStringLiteral("Wages"), QStringLiteral("Interest")},
                                  {QStringLiteral("Supplies"), QStringLiteral("Advertising"),
                                   QStringLiteral("Travel")},
                                  {QStringLiteral("Gross Receipts or Sales"),
                                   QStringLiteral("Returns & Allowances")}};
    std::vector<TaxRecord> records;
    for (int i = 0; i < count; ++i) {
        const int k = int(random.bounded(4));
        const QDate date = QDate(2023, 12, 25).addDays(random.bounded(380));
        const qint64 cents = qint64(random.bounded(200000)) - 20000;
        records.push_back(record(QString::number(k), types[k].at(int(random.bounded(types[k].size()))),
                                 QString::number(double(cents) / 100, 'f', 2),
                                 date.toString(QStringLiteral("M/d/yyyy"))));
    }
    return DatedRecords(std::move(records));
}

} // namespace

class TestPeriods : public QObject {
    Q_OBJECT
    LocaleGuard locale_{QStringLiteral("en_US")};
private slots:
    void dueDatesAreTheLawsRule()
    {
        const EstimatedTaxFacts& facts = EstimatedTaxFacts::builtIn();
        QCOMPARE(facts.firstYear(), 2018);
        QCOMPARE(facts.lastYear(), 2026);
        for (const EstimatedTaxYear& year : facts.years()) {
            QVERIFY2(!year.source.isEmpty(), qPrintable(QString::number(year.year)));
            for (int n = 1; n <= 4; ++n) {
                const QDate due = year.due[std::size_t(n - 1)];
                // 2020's first two were postponed for everyone, and say so.
                if (year.year == 2020 && n <= 2) {
                    QCOMPARE(due, QDate(2020, 7, 15));
                    QVERIFY(!year.note.isEmpty());
                    continue;
                }
                QVERIFY2(due == ruleDueDate(year.year, n),
                         qPrintable(QStringLiteral("%1 payment %2: %3, the rule gives %4")
                                        .arg(year.year).arg(n)
                                        .arg(due.toString(Qt::ISODate),
                                             ruleDueDate(year.year, n).toString(Qt::ISODate))));
            }
        }
    }

    void businessDays_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("next");
        // Saturday 15 April 2023; Monday 17 April observed Emancipation Day.
        QTest::newRow("Saturday, holiday Monday") << QDate(2023, 4, 15) << QDate(2023, 4, 18);
        // Friday 15 April 2022 was Emancipation Day observed.
        QTest::newRow("holiday observed Friday") << QDate(2022, 4, 15) << QDate(2022, 4, 18);
        QTest::newRow("Sunday, then Emancipation Day") << QDate(2018, 4, 15) << QDate(2018, 4, 17);
        QTest::newRow("Saturday, MLK Monday") << QDate(2022, 1, 15) << QDate(2022, 1, 18);
        QTest::newRow("MLK day itself") << QDate(2024, 1, 15) << QDate(2024, 1, 16);
        QTest::newRow("Sunday") << QDate(2019, 9, 15) << QDate(2019, 9, 16);
        QTest::newRow("working day") << QDate(2026, 4, 15) << QDate(2026, 4, 15);
        // New Year's Day 2022 fell on a Saturday: observed on 31 December.
        QTest::newRow("New Year observed the year before") << QDate(2021, 12, 31) << QDate(2022, 1, 3);
        QTest::newRow("Juneteenth") << QDate(2026, 6, 19) << QDate(2026, 6, 22);
        QTest::newRow("before Juneteenth was a holiday") << QDate(2020, 6, 19) << QDate(2020, 6, 19);
    }
    void businessDays()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, next);
        QCOMPARE(nextBusinessDay(date), next);
    }

    void pastTheLastYearTheRuleWithACaution()
    {
        const EstimatedTaxLookup later = EstimatedTaxFacts::builtIn().forYear(2027);
        QVERIFY(later.caution.contains(QStringLiteral("2026")));
        // 15 January 2028 is a Saturday and the 17th Martin Luther King Day.
        QCOMPARE(later.due[3], QDate(2028, 1, 18));
        QCOMPARE(later.due[0], QDate(2027, 4, 15));
        QVERIFY(!EstimatedTaxFacts::builtIn().forYear(2017).due[0].isValid());
        QVERIFY(EstimatedTaxFacts::builtIn().forYear(2026).caution.isEmpty());
    }

    void badFactsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("{");
        QTest::newRow("other format") << QByteArray(R"({"format":"x","years":[]})");
        QTest::newRow("three dates") << QByteArray(
            R"({"format":"quillary-estimated-tax","years":[{"year":2026,"due":["2026-04-15","2026-06-15","2026-09-15"],"source":"s"}]})");
        QTest::newRow("due before the period ends") << QByteArray(
            R"({"format":"quillary-estimated-tax","years":[{"year":2026,"due":["2026-02-15","2026-06-15","2026-09-15","2027-01-15"],"source":"s"}]})");
        QTest::newRow("no source") << QByteArray(
            R"({"format":"quillary-estimated-tax","years":[{"year":2026,"due":["2026-04-15","2026-06-15","2026-09-15","2027-01-15"]}]})");
        QTest::newRow("a year missing") << QByteArray(
            R"({"format":"quillary-estimated-tax","years":[{"year":2025,"due":["2025-04-15","2025-06-16","2025-09-15","2026-01-15"],"source":"s"},{"year":2027,"due":["2027-04-15","2027-06-15","2027-09-15","2028-01-18"],"source":"s"}]})");
    }
    void badFactsAreRefused()
    {
        QFETCH(QByteArray, json);
        QString error;
        QVERIFY(!EstimatedTaxFacts::fromJson(json, &error));
        QVERIFY(!error.isEmpty());
    }

    void choicesAndTheirWords()
    {
        const std::vector<TaxPeriod> choices = periodChoices(2026);
        QCOMPARE(choices.size(), std::size_t(1 + 4 + 2 + 4 + 12));
        QStringList texts;
        for (const TaxPeriod& p : choices)
            texts << p.choiceText();
        QCOMPARE(texts.mid(0, 7),
                 QStringList({QStringLiteral("Whole year"),
                              QStringLiteral("1 Jan to 31 Mar, due 15 Apr"),
                              QStringLiteral("1 Apr to 31 May, due 15 Jun"),
                              QStringLiteral("1 Jan to 31 May, due 15 Jun"),
                              QStringLiteral("1 Jun to 31 Aug, due 15 Sep"),
                              QStringLiteral("1 Jan to 31 Aug, due 15 Sep"),
                              QStringLiteral("1 Sep to 31 Dec, due 15 Jan")}));
        QCOMPARE(texts.at(7), QStringLiteral("Quarter 1 (1 Jan to 31 Mar)"));
        QCOMPARE(texts.at(11), QStringLiteral("January"));
        QCOMPARE(periodText(2026, choices.at(3)), QStringLiteral("2026, 1 Jan to 31 May"));
        QCOMPARE(periodText(2026, choices.at(0)), QStringLiteral("2026"));
        QCOMPARE(periodText(std::nullopt, std::nullopt), kAllYears);

        const TaxPeriod february = taxPeriod(2024, TaxPeriod::Kind::Month, 2);
        QCOMPARE(february.last, QDate(2024, 2, 29));
        QCOMPARE(february.inYear(2023).last, QDate(2023, 2, 28));
        const TaxPeriod fourth = taxPeriod(2022, TaxPeriod::Kind::Instalment, 4);
        QCOMPARE(fourth.inYear(2021).due, QDate(2022, 1, 18));
    }

    // Each record dated on the edge of a period counts in it and in no
    // neighbour; one whose date cannot be read is not counted in any.
    void recordsOnTheEdges_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("in"); // the periods that count it, by their choice index
        const std::vector<TaxPeriod> choices = periodChoices(2024);
        QTest::newRow("1 January") << "1/1/2024" << "0 1 3 5 7 11";
        QTest::newRow("31 March") << "3/31/2024" << "0 1 3 5 7 13";
        QTest::newRow("1 April") << "4/1/2024" << "0 2 3 5 8 14";
        QTest::newRow("31 May") << "5/31/2024" << "0 2 3 5 8 15";
        QTest::newRow("1 June") << "6/1/2024" << "0 4 5 8 16";
        QTest::newRow("31 August") << "8/31/2024" << "0 4 5 9 18";
        QTest::newRow("1 September") << "9/1/2024" << "0 6 9 19";
        QTest::newRow("29 February") << "2/29/2024" << "0 1 3 5 7 12";
        QTest::newRow("31 December") << "12/31/2024" << "0 6 10 22";
        QTest::newRow("31 December the year before") << "12/31/2023" << "";
        QTest::newRow("1 January the year after") << "1/1/2025" << "";
    }
    void recordsOnTheEdges()
    {
        QFETCH(QString, date);
        QFETCH(QString, in);
        const DatedRecords dated({record(QStringLiteral("2"), QStringLiteral("Supplies"),
                                         QStringLiteral("10.00"), date),
                                  record(QStringLiteral("2"), QStringLiteral("Supplies"),
                                         QStringLiteral("5.00"), QStringLiteral("2/30/2024"))});
        const std::vector<TaxPeriod> choices = periodChoices(2024);
        QStringList counting;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            const Summary s = computeSummary(dated, choices[i]);
            // The unreadable date is never counted, and always said so.
            QCOMPARE(s.notCounted.size(), std::size_t(1));
            QCOMPARE(s.notCounted.front().number, 2);
            if (s.counted == 1) {
                QCOMPARE(*s.businessResult, cents(-1000));
                counting << QString::number(i);
            }
        }
        QCOMPARE(counting.join(u' '), in);
    }

    // The categories of the four periods, the quarters and the months add
    // up to the year's to the cent, and from 1 January to the end of the
    // fourth period is the year.
    void periodsAddUpToTheYear()
    {
        const DatedRecords dated = randomYear(40, 3000);
        const Summary year = computeSummary(dated, TaxPeriod(wholeYearPeriod(2024)));
        QCOMPARE(categoryUnits(year), categoryUnits(computeSummary(dated, 2024)));
        for (TaxPeriod::Kind kind : {TaxPeriod::Kind::Instalment, TaxPeriod::Kind::Quarter,
                                     TaxPeriod::Kind::Month}) {
            std::map<QString, qint64> sum;
            int counted = 0;
            for (int n = 1; n <= (kind == TaxPeriod::Kind::Month ? 12 : 4); ++n) {
                const Summary part = computeSummary(dated, taxPeriod(2024, kind, n));
                sum = added(sum, categoryUnits(part));
                counted += part.counted;
            }
            std::erase_if(sum, [](const auto& e) { return e.second == 0; });
            std::map<QString, qint64> whole = categoryUnits(year);
            std::erase_if(whole, [](const auto& e) { return e.second == 0; });
            QCOMPARE(sum, whole);
            QCOMPARE(counted, year.counted);
        }
        const Summary toDate = computeSummary(dated, taxPeriod(2024, TaxPeriod::Kind::FromJanuary, 4));
        QCOMPARE(categoryUnits(toDate), categoryUnits(year));
        QCOMPARE(*toDate.businessResult, *year.businessResult);
    }

    void periodsTableAgreesWithTheSummary()
    {
        const DatedRecords dated = randomYear(7, 2000);
        const PeriodsTable table = periodsTable(yearInMonths(dated, 2024));
        QCOMPARE(table.columns.size(), std::size_t(5));
        QCOMPARE(table.columns[0].period.due, QDate(2024, 4, 15));
        QCOMPARE(table.columns[3].period.due, QDate(2025, 1, 15));
        QVERIFY(!table.source.isEmpty());
        for (std::size_t c = 0; c < 5; ++c) {
            const PeriodsColumn& column = table.columns[c];
            const TaxPeriod from = c < 4 ? taxPeriod(2024, TaxPeriod::Kind::FromJanuary, int(c) + 1)
                                         : wholeYearPeriod(2024);
            for (const auto& [figures, period] :
                 {std::pair{column.alone, column.period}, std::pair{column.fromJanuary, from}}) {
                const Summary s = computeSummary(dated, period);
                QCOMPARE(*figures[int(PeriodMeasure::BusinessIncome)], *s.sections[3].net);
                QCOMPARE(*figures[int(PeriodMeasure::BusinessExpenses)], *s.sections[2].net);
                QCOMPARE(*figures[int(PeriodMeasure::BusinessResult)], *s.businessResult);
                QCOMPARE(*figures[int(PeriodMeasure::PersonalIncome)], *s.sections[1].net);
                QCOMPARE(*figures[int(PeriodMeasure::PersonalExpenses)], *s.sections[0].net);
            }
        }
        QCOMPARE(table.columns[3].fromJanuary, table.columns[4].alone);
    }

    void chartFiguresOfTheYear()
    {
        std::vector<TaxRecord> records;
        for (int i = 0; i < 15; ++i)
            records.push_back(record(QStringLiteral("2"), QStringLiteral("Type %1").arg(i, 2, 10, QChar(u'0')),
                                     QString::number(100 + i), QStringLiteral("3/%1/2026").arg(i + 1)));
        records.push_back(record(QStringLiteral("0"), QStringLiteral("Groceries"), QStringLiteral("500"),
                                 QStringLiteral("7/4/2026")));
        records.push_back(record(QStringLiteral("3"), QStringLiteral("Gross Receipts or Sales"),
                                 QStringLiteral("3000"), QStringLiteral("2/1/2026")));
        records.push_back(record(QStringLiteral("3"), QStringLiteral("Returns & Allowances"),
                                 QStringLiteral("200"), QStringLiteral("2/2/2026")));
        records.push_back(record(QStringLiteral("1"), QStringLiteral("Wages"), QStringLiteral("50"),
                                 QStringLiteral("2/3/2025")));
        const DatedRecords dated(records);
        const YearInMonths months = yearInMonths(dated, 2026);
        const YearInMonths last = yearInMonths(dated, 2025);
        const ChartFigures figures = chartFigures(months, &last, computeSummary(dated, 2026));
        QCOMPARE(*figures.income[1], cents(280000));
        QCOMPARE(*figures.expenses[2], cents(160500));
        QCOMPARE(*figures.expenses[6], cents(50000));
        QVERIFY(figures.lastYearShown);
        QCOMPARE(*figures.lastIncome[1], cents(5000));
        QCOMPARE(*figures.resultToDate[0], Currency{});
        QCOMPARE(*figures.resultToDate[1], cents(280000));
        QCOMPARE(*figures.resultToDate[11], *computeSummary(dated, 2026).businessResult);
        // Largest first: groceries, then the types from 14 down; past
        // twelve the rest as one.
        QCOMPARE(figures.categories.size(), std::size_t(kChartCategories));
        QCOMPARE(figures.categories[0].name, QStringLiteral("Groceries (personal)"));
        QCOMPARE(figures.categories[1].name, QStringLiteral("Type 14"));
        QCOMPARE(figures.categories.back().name, QStringLiteral("5 other categories"));
        QCOMPARE(*figures.categories.back().total, cents((100 + 101 + 102 + 103 + 104) * 100));
    }

    // The tables that stand beside the charts and under the periods, in
    // the user's notation; a figure beyond the range said as such.
    void figureTablesInTheLocale()
    {
        const LocaleGuard german(QStringLiteral("de_DE"));
        const DatedRecords dated({record(QStringLiteral("3"), QStringLiteral("Gross Receipts or Sales"),
                                         QStringLiteral("1234,5"), QStringLiteral("15.02.2026")),
                                  record(QStringLiteral("2"), QStringLiteral("Supplies"),
                                         QStringLiteral("1000"), QStringLiteral("32.02.2026"))});
        const YearInMonths months = yearInMonths(dated, 2026);
        QCOMPARE(months.counted, 1);
        QCOMPARE(months.notCounted, 1);
        const FigureTable periods = periodsFigureTable(periodsTable(months));
        QCOMPARE(periods.rows.at(2).value(0), QStringLiteral("Business income"));
        QCOMPARE(periods.rows.at(2).value(1), QStringLiteral("1.234,50"));
        QCOMPARE(periods.rows.at(3).value(2), QStringLiteral("1.234,50"));
        QCOMPARE(periods.rows.at(2).value(2), QStringLiteral("0,00"));
        QCOMPARE(periods.rows.at(1).value(4), QStringLiteral("15 Jan 2027"));

        ChartFigures figures = chartFigures(months, nullptr, computeSummary(dated, 2026));
        figures.income[5] = std::nullopt;
        const FigureTable chart = chartTable(ChartKind::IncomeAndExpenses, figures);
        QCOMPARE(chart.columns, (QStringList{"Month", "Income 2026", "Expenses 2026"}));
        QCOMPARE(chart.rows.at(1), (QStringList{"Feb", "1.234,50", "0,00"}));
        QCOMPARE(chart.rows.at(5).value(1), QStringLiteral("Out of range"));
        const QString said = chartDescription(ChartKind::BusinessResult, figures);
        QVERIFY2(said.contains(QStringLiteral("At the end of March 1.234,50")), qPrintable(said));
        QVERIFY(chartDescription(ChartKind::ExpenseCategories, figures).contains(QStringLiteral("no expenses")));
    }
};

QUILLARY_CORE_TEST_MAIN(TestPeriods)
#include "tst_periods.moc"
