// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The summary's rows with the form lines of the year: by kind with each
// category's line, by tax form with each form's lines in order and the
// figures to enter agreeing with the summary to the cent; last year beside
// this year and the flags of what to check before filing.

#include "records/categories.h"
#include "tax/summary.h"
#include "tax/worksheet.h"
#include "support/testenv.h"

#include <QRegularExpression>

using namespace quillary;
using namespace quillary::test;

Q_DECLARE_METATYPE(std::optional<quillary::Currency>)

namespace {

// "kind|type|amount|date" to records.
std::vector<TaxRecord> records(const QStringList& lines)
{
    std::vector<TaxRecord> list;
    for (const QString& line : lines) {
        const QStringList f = line.split(u'|');
        TaxRecord r;
        r.setField(Field::Kind, f.value(0));
        r.setField(Field::Type, f.value(1));
        r.setField(Field::Amount, f.value(2));
        r.setField(Field::Date, f.value(3));
        list.push_back(r);
    }
    return list;
}

Currency money(const char* text)
{
    return textToCurrency(QString::fromLatin1(text), QLocale::c()).value;
}

// Two years of a small business and household.
const QStringList kTwoYears = {
    "3|Receipts or Sales|10000|3/1/2025",   "3|Returns & Allowances|400|3/9/2025",
    "2|Advertising|250|4/1/2025",           "2|Bad Debts from Sales/Services|120|5/2/2025",
    "2|Other|80|5/3/2025",                  "2|Gardening|15|5/4/2025",
    "0|Tax Preparation Fees|300|2/1/2025",  "1|Wages, Salaries, Tips, etc.|52000|12/31/2025",
    "0|Gifts to Charity|900|11/1/2025",     "0|Real Estate Taxes|3200|6/1/2024",
    "0|Gifts to Charity|100|11/1/2024",     "2|Advertising|240|4/1/2024",
    "3|Receipts or Sales|9000|3/1/2024",
};

// The rows as "label | line | records | figure | last year | flag | note |
// line note", empty cells at the end left off.
QStringList describe(const std::vector<SummaryRow>& rows)
{
    QStringList out;
    for (const SummaryRow& row : rows) {
        QStringList cells{row.label, row.line, row.records, row.figure, row.lastYear, row.flag,
                          row.note, row.lineNote};
        while (!cells.isEmpty() && cells.back().isEmpty())
            cells.removeLast();
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

} // namespace

class TestWorksheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void flags_data()
    {
        QTest::addColumn<std::optional<Currency>>("now");
        QTest::addColumn<int>("nowRecords");
        QTest::addColumn<std::optional<Currency>>("last");
        QTest::addColumn<int>("lastRecords");
        QTest::addColumn<QString>("flag");
        using C = std::optional<Currency>;
        QTest::newRow("nothing this year") << C(Currency{}) << 0 << C(money("3200")) << 2
                                           << "Nothing this year: 3,200.00 last year";
        QTest::newRow("nothing either year") << C(Currency{}) << 0 << C(Currency{}) << 0 << "";
        QTest::newRow("new this year") << C(money("50")) << 1 << C(Currency{}) << 0 << "";
        QTest::newRow("up by half: no flag") << C(money("150")) << 1 << C(money("100")) << 1
                                             << "";
        QTest::newRow("up by more than half") << C(money("150.01")) << 1 << C(money("100")) << 1
                                              << "Up 50% on last year's 100.00";
        QTest::newRow("up 80%") << C(money("1800")) << 1 << C(money("1000")) << 3
                                << "Up 80% on last year's 1,000.00";
        QTest::newRow("down by half: no flag") << C(money("50")) << 1 << C(money("100")) << 1 << "";
        QTest::newRow("down 60%") << C(money("1280")) << 2 << C(money("3200")) << 1
                                  << "Down 60% on last year's 3,200.00";
        QTest::newRow("last year summed to nothing") << C(money("10")) << 1 << C(Currency{}) << 2
                                                     << "";
        QTest::newRow("out of range") << C() << 1 << C(money("10")) << 1 << "";
    }
    void flags()
    {
        QFETCH(std::optional<Currency>, now);
        QFETCH(int, nowRecords);
        QFETCH(std::optional<Currency>, last);
        QFETCH(int, lastRecords);
        QFETCH(QString, flag);
        QCOMPARE(comparisonFlag(now, nowRecords, last, lastRecords), flag);
    }

    // By kind: every category with its line of the year (or none), last
    // year's figure and the flags; a category empty this year but not last
    // year stays, though empty ones are hidden.
    void byKind()
    {
        const DatedRecords dated(records(kTwoYears));
        const Summary now = computeSummary(dated, 2025);
        const Summary last = computeSummary(dated, 2024);
        SummaryOptions options;
        options.hideEmpty = true;
        options.lastYear = &last;
        options.lines = &TaxLineTable::builtIn();
        const QStringList rows = describe(arrangedRows(now, options));
        QCOMPARE(rows.mid(0, 5),
                 (QStringList{"Personal expense",
                              "Real Estate Taxes | Sch A 5b | 0 | 0.00 | 3,200.00 | Nothing this "
                              "year: 3,200.00 last year |  | " + TaxLineTable::builtIn()
                                  .line(2025, Kind{false, false}, "Real Estate Taxes")->note,
                              rows[2], rows[3], rows[4]}));
        QVERIFY2(rows[2].startsWith("Gifts to Charity | Sch A 11 | 1 | 900.00 | 100.00 | Up 800% "
                                    "on last year's 100.00"),
                 qPrintable(rows[2]));
        QVERIFY2(rows[3].startsWith("Tax Preparation Fees | no line | 1 | 300.00 | 0.00"),
                 qPrintable(rows[3]));
        QVERIFY(!rows.filter(QRegularExpression("^Returns & Allowances \\| Sch C 2 \\| 1 \\| "
                                                "400.00 \\| 0.00 \\|  \\| taken off income "
                                                "\\| Taken off"))
                     .isEmpty());
        QVERIFY(rows.contains("Total business income |  | 2 | 9,600.00 | 9,000.00 |  | less "
                              "returns & allowances"));
        QVERIFY(rows.contains("Gardening |  | 1 | 15.00 | 0.00 |  | not a category of the list"));
        QCOMPARE(rows.mid(rows.size() - 3),
                 (QStringList{"Total income |  | 3 | 61,600.00 | 9,000.00 |  | less returns & "
                              "allowances",
                              "Total expenses |  | 6 | 1,665.00 | 3,540.00",
                              "Business result |  |  | 9,135.00 | 8,760.00 |  | income less "
                              "expense"}));
        QCOMPARE(flagsToCheck(arrangedRows(now, options)).first(),
                 QStringLiteral("Real Estate Taxes: Nothing this year: 3,200.00 last year"));
    }

    // By tax form: the forms in order, each line once with what goes on it
    // (two categories on one line added up), the year's no-deduction
    // categories and the types of no list apart, the figures agreeing with
    // the summary to the cent.
    void byTaxForm()
    {
        const DatedRecords dated(records(kTwoYears));
        const Summary now = computeSummary(dated, 2025);
        SummaryOptions options;
        options.hideEmpty = true;
        options.arrangement = Arrangement::ByTaxForm;
        options.lines = &TaxLineTable::builtIn();
        const std::vector<SummaryRow> rows = arrangedRows(now, options);
        QStringList headings;
        QStringList lines;
        for (const SummaryRow& row : rows) {
            if (row.style == SummaryRow::Style::SectionHeading)
                headings << row.label;
            else if (!row.line.isEmpty())
                lines << row.line + u' ' + row.figure;
        }
        QCOMPARE(headings, (QStringList{"Form 1040", "Schedule A", "Schedule C",
                                        "No deduction in 2025", "Not a category of the lists"}));
        QCOMPARE(lines, (QStringList{"1040 1a 52,000.00", "Sch A 11 900.00", "Sch C 1 10,000.00",
                                     "Sch C 2 400.00", "Sch C 8 250.00", "Sch C 27b 200.00"}));
        const auto other = std::find_if(rows.begin(), rows.end(), [](const SummaryRow& row) {
            return row.line == QStringLiteral("Sch C 27b");
        });
        QCOMPARE(other->note, QStringLiteral("Bad Debts from Sales/Services + Other"));
        QVERIFY(other->lineNote.contains(QStringLiteral("27b")));
        QCOMPARE(other->records, QStringLiteral("2"));
        // The same figures as by kind.
        QCOMPARE(rows.back().figure, moneyFigureText(now.businessResult));
        QCOMPARE(rows[rows.size() - 3].figure, moneyFigureText(now.income));
    }

    // Years whose lines are borrowed or unchecked, years without lines,
    // and all years: a remark says what the lines are of, or why there are
    // none, in both arrangements wherever a line is shown (by kind only
    // then: with no line there is nothing to say it of), and in print.
    void yearsOutsideTheTable_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("wagesLine");
        QTest::newRow("2027, lines of 2026")
            << 2027 << "Lines of the 2026 forms: check them against the 2027 forms before you file"
            << "1040 1a";
        QTest::newRow("2026, forms not seen") << 2026 << TaxLineTable::builtIn().yearInfo(2026).caution
                                              << "1040 1a";
        QTest::newRow("2025, checked") << 2025 << "" << "1040 1a";
        QTest::newRow("2017") << 2017 << "Form lines are known for the tax years 2018 to 2026" << "";
        QTest::newRow("all years") << 0 << "Choose a tax year to see the form lines." << "";
    }
    void yearsOutsideTheTable()
    {
        QFETCH(int, year);
        QFETCH(QString, remark);
        QFETCH(QString, wagesLine);
        const DatedRecords dated(records({QStringLiteral("1|Wages, Salaries, Tips, etc.|100|1/1/%1")
                                              .arg(year ? year : 2020)}));
        const Summary summary = computeSummary(dated, year ? YearChoice(year) : std::nullopt);
        SummaryOptions options;
        options.lines = &TaxLineTable::builtIn();
        options.arrangement = Arrangement::ByTaxForm;
        const std::vector<SummaryRow> byForm = arrangedRows(summary, options);
        QCOMPARE(byForm.front().style == SummaryRow::Style::Remark, !remark.isEmpty());
        if (!remark.isEmpty())
            QCOMPARE(byForm.front().label, remark);
        QCOMPARE(summaryPrintout(summary, options, "f", QDate(2027, 1, 2)).rows.front().label,
                 byForm.front().label);

        options.arrangement = Arrangement::ByKind;
        const std::vector<SummaryRow> byKind = arrangedRows(summary, options);
        QString line;
        for (const SummaryRow& row : byKind) {
            if (row.label == QStringLiteral("Wages, Salaries, Tips, etc."))
                line = row.line;
        }
        QCOMPARE(line, wagesLine);
        const bool remarked = !remark.isEmpty() && !wagesLine.isEmpty();
        QCOMPARE(byKind.front().style == SummaryRow::Style::Remark, remarked);
        if (remarked)
            QCOMPARE(byKind.front().label, remark);
        const SummaryPrintout page = summaryPrintout(summary, options, "f", QDate(2027, 1, 2));
        QCOMPARE(page.rows.front().label, byKind.front().label);
    }
};

QUILLARY_CORE_TEST_MAIN(TestWorksheet)
#include "tst_worksheet.moc"
