// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The year summary as plain functions: the years, the default year, every
// figure, the records not counted, the rows shown and printed, and the
// agreement with the totals window's computation.
#include "reports/totals.h"
#include "records/categories.h"
#include "tax/summary.h"
#include "tax/summarylayout.h"
#include "support/testenv.h"

#include <QRandomGenerator>
#include <limits>

using namespace quillary;
using namespace quillary::test;

namespace {

// Section prefixes for describe(), indexed by section position; everyCategoryOfEveryListIsThere
// requires section k to hold kind code '0' + k, so "PE" labels the kind-0 section and "BI" labels
// the kind-3 section.
const char* const kSectionCodes[] = {"PE", "PI", "BE", "BI"};

// "kind|type|amount|date" to records described "r1", "r2", ... in order.
std::vector<TaxRecord> parseRecords(const QStringList& lines)
{
    // Records are built field by field, so the text reaches the summary exactly as a file would
    // hold it, unparsed.
    std::vector<TaxRecord> records;
    int n = 0;
    for (const QString& line : lines) {
        // QStringList::value returns an empty string for a missing field, so "2|Travel" yields a
        // record with an empty amount and not an out-of-bounds access.
        const QStringList f = line.split(u'|');
        TaxRecord r;
        r.setField(Field::Kind, f.value(0));
        r.setField(Field::Type, f.value(1));
        r.setField(Field::Amount, f.value(2));
        // The default date applies only when there is no fourth field at all; "7|Other|||" has an
        // empty fourth field and so keeps an empty date.
        r.setField(Field::Date, f.value(3, QStringLiteral("6/15/1996")));
        // Descriptions are numbered from 1 in input order, matching NotCountedRecord::number in
        // the expected strings, e.g. "not counted 2 [...|r2]".
        r.setField(Field::Description, QStringLiteral("r%1").arg(++n));
        records.push_back(r);
    }
    return records;
}

// Every figure of a summary that is not empty, one line each: "PE Other: 2 =
// 17.25" for a category, "PE *Garden: ..." for a type outside the list,
// "PE total: ..." per section with records, then the three totals and the
// records not counted.
QStringList describe(const Summary& s)
{
    // Lines come out in section order and line order, so each expected list in figures_data must
    // follow the summary's own order and not any sorted order.
    QStringList out;
    for (std::size_t k = 0; k < 4; ++k) {
        const SummarySection& section = s.sections[k];
        // Empty listed categories are skipped so expected lists stay short, but an unlisted type
        // is always shown, with '*' before its name, even if its only records were dropped.
        for (const SummaryLine& line : section.lines)
            if (line.records > 0 || !line.listed)
                out << QStringLiteral("%1 %2%3: %4 = %5")
                           .arg(QLatin1String(kSectionCodes[k]), line.listed ? "" : "*", line.type)
                           .arg(line.records)
                           .arg(figureText(line.total));
        // A section line appears only when the section counted something, and " (net ...)" is
        // added only when net differs from the total. Example: receipts 100, returns 20 and other
        // income 5 give "BI total: 3 = 125 (net 85)".
        if (section.records > 0)
            out << QStringLiteral("%1 total: %2 = %3")
                       .arg(QLatin1String(kSectionCodes[k]))
                       .arg(section.records)
                       .arg(figureText(section.total))
                       + (section.net == section.total
                              ? QString()
                              : QStringLiteral(" (net %1)").arg(figureText(section.net)));
    }
    // The three overall totals are always written, so a summary of no records still describes as
    // "income = 0", "expenses = 0", "result = 0".
    out << QStringLiteral("income = ") + figureText(s.income)
        << QStringLiteral("expenses = ") + figureText(s.expenses)
        << QStringLiteral("result = ") + figureText(s.businessResult);
    // Each record left out appears with its 1-based number and its raw date, amount and
    // description text, followed by the reason text.
    for (const NotCountedRecord& r : s.notCounted)
        out << QStringLiteral("not counted %1 [%2|%3|%4]: %5")
                   .arg(r.number)
                   .arg(r.date, r.amount, r.description, r.reasonText());
    return out;
}

// A file such as a user, an older program or a damaged disk may leave: all
// kinds and types, types outside the lists, blanks, bad kind codes, amounts
// that are no numbers or too large, dates of several years in two- and
// four-digit forms, and dates that are no dates.
std::vector<TaxRecord> generatedRecords(quint32 seed, int count)
{
    // A seeded generator yields the same records for a given seed on every run, so a failing seed
    // can be repeated.
    QRandomGenerator random(seed);
    // These are near misses of real type names (wrong case, padding, trailing text, an income
    // name) that must not be merged into a listed category, except where trimming applies.
    const QStringList strangeTypes = {"Garden", "other", " Other ", "", "Supplies  x",
                                      "Receipts or Sales"};
    // One amount in three comes from this list of unreadable, signed, grouped and over-large
    // forms; the rest are ordinary decimals.
    const QStringList amounts = {"10", "2.5", "7.25", "-3", "0.0001", "", "abc", "12,5",
                                 "99999999999999", "-99999999999999", "1,234.5", "(5)"};
    const QStringList dates = {"1/1/1995", "12/31/1995", "1/1/96", "12/31/96", "2/29/1996",
                               "2/30/1996", "", "someday", "7/4/2024", "1996-03-01"};
    std::vector<TaxRecord> records;
    for (int i = 0; i < count; ++i) {
        TaxRecord r;
        // pick is 0 to 19. Values below 18 give kind codes '0' to '3' through pick % 4 (pick 13
        // gives '1'); 18 gives '7' and 19 gives a blank, both of which are invalid kind codes.
        const int pick = int(random.bounded(20));
        const char code = pick < 18 ? char('0' + pick % 4) : (pick == 18 ? '7' : ' ');
        r.setField(Field::Kind, QString(QLatin1Char(code)));
        QString type;
        // The one-in-five draw is made only when the kind code is valid, because &&
        // short-circuits. A valid kind then gets a listed type four times in five; any other
        // record gets one of the strange types.
        if (const auto kind = kindFromCode(code); kind && random.bounded(5) != 0) {
            const QStringList& list = typeList(*kind);
            type = list.at(int(random.bounded(quint32(list.size()))));
        } else {
            type = strangeTypes.at(int(random.bounded(quint32(strangeTypes.size()))));
        }
        r.setField(Field::Type, type);
        // The generated amount is a whole part from 0 to 99999, a dot, and an unpadded 0 to 99, so
        // 123 and 7 give "123.7".
        r.setField(Field::Amount,
                   random.bounded(3) == 0
                       ? amounts.at(int(random.bounded(quint32(amounts.size()))))
                       : QString::number(random.bounded(100000)) + u'.'
                             + QString::number(random.bounded(100)));
        // The dates mix two- and four-digit years, a leap day, an impossible day, an ISO form, an
        // empty value and a word, so both dated and undated records occur.
        r.setField(Field::Date, dates.at(int(random.bounded(quint32(dates.size())))));
        r.setField(Field::Description, QStringLiteral("g%1").arg(i));
        records.push_back(r);
    }
    return records;
}

} // namespace

// The locale_ member keeps en_US for the test object; slots that need another locale open a
// LocaleGuard of their own inside a narrower scope.
class TestSummary : public QObject {
    Q_OBJECT

    LocaleGuard locale_{QStringLiteral("en_US")};

private slots:
    // Each row gives the record lines in parseRecords form, the year to summarize and the exact
    // describe() output expected.
    void figures_data()
    {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<int>("year"); // 0: all years
        QTest::addColumn<QStringList>("expected");

        // Income is PI plus BI: 20 + 40.5 = 60.5. Expenses are PE plus BE: 10 + 30 = 40. The
        // result is BI minus BE: 40.5 − 30 = 10.5.
        QTest::newRow("each kind in its own section")
            << QStringList{"0|Medical and Dental Fees|10", "1|Dividend Income|20",
                           "2|Advertising|30", "3|Receipts or Sales|40.5"}
            << 0
            << QStringList{"PE Medical and Dental Fees: 1 = 10", "PE total: 1 = 10",
                           "PI Dividend Income: 1 = 20",         "PI total: 1 = 20",
                           "BE Advertising: 1 = 30",             "BE total: 1 = 30",
                           "BI Receipts or Sales: 1 = 40.5",     "BI total: 1 = 40.5",
                           "income = 60.5", "expenses = 40", "result = 10.5"};
        // "Other" is grouped per kind, so the two kind-0 records give 1 + 0.5 = 1.5. Under kind 3
        // "Other" is marked unlisted, and the result is 4000 − 300 = 3700.
        QTest::newRow("Other of three lists told apart by kind")
            << QStringList{"0|Other|1", "1|Other|20", "2|Other|300", "0|Other|0.5",
                           "3|Other|4000"}
            << 0
            << QStringList{"PE Other: 2 = 1.5", "PE total: 2 = 1.5", "PI Other: 1 = 20",
                           "PI total: 1 = 20", "BE Other: 1 = 300", "BE total: 1 = 300",
                           "BI *Other: 1 = 4000", "BI total: 1 = 4000", "income = 4020",
                           "expenses = 301.5", "result = 3700"};
        // "  Travel  " is trimmed and joins Travel (5 + 1 = 6), while lowercase "travel" stays a
        // separate unlisted type. Unlisted types follow the listed ones in the order shown: the
        // blank type first and "travel" last.
        QTest::newRow("types outside the list, sorted, blanks trimmed")
            << QStringList{"2|Travel|5", "2|Gardening|7", "2|  Travel  |1", "2|Bribes|3",
                           "2|travel|2", "2||4", "2|Gardening|1.25"}
            << 0
            << QStringList{"BE Travel: 2 = 6", "BE *: 1 = 4", "BE *Bribes: 1 = 3",
                           "BE *Gardening: 2 = 8.25", "BE *travel: 1 = 2", "BE total: 7 = 23.25",
                           "income = 0", "expenses = 23.25", "result = -23.25"};
        // A loss comes out negative: business income 100 − 20 = 80, less expenses of 250.75, gives
        // −170.75.
        QTest::newRow("a business loss is negative")
            << QStringList{"3|Receipts or Sales|100", "2|Supplies|250.75",
                           "3|Returns & Allowances|-20"}
            << 0
            << QStringList{"BE Supplies: 1 = 250.75", "BE total: 1 = 250.75",
                           "BI Receipts or Sales: 1 = 100", "BI Returns & Allowances: 1 = -20",
                           "BI total: 2 = 80", "income = 80", "expenses = 250.75",
                           "result = -170.75"};
        // Returns and allowances are taken off business income, entered
        // with a minus or without; the category and the kind still show
        // what the records add up to, as the totals window does.
        QTest::newRow("returns and allowances entered as a positive amount")
            << QStringList{"3|Receipts or Sales|100", "3|Returns & Allowances|20",
                           "3|Other Income|5", "2|Supplies|50"}
            << 0
            << QStringList{"BE Supplies: 1 = 50", "BE total: 1 = 50",
                           "BI Receipts or Sales: 1 = 100", "BI Returns & Allowances: 1 = 20",
                           "BI Other Income: 1 = 5", "BI total: 3 = 125 (net 85)",
                           "income = 85", "expenses = 50", "result = 35"};
        // Powers of two make each year's sum identify its records: 1/5/96 and 1/5/1996 give 1 + 2
        // = 3 for 1996. The date 1/5/49 belongs to 2049 in the next row, and 1/5/50 lands in
        // neither year.
        QTest::newRow("two-digit years as the date sort reads them")
            << QStringList{"0|Other|1|1/5/96", "0|Other|2|1/5/1996", "0|Other|4|1/5/49",
                           "0|Other|8|1/5/50", "0|Other|16|1/5/2049"}
            << 1996
            << QStringList{"PE Other: 2 = 3", "PE total: 2 = 3", "income = 0",
                           "expenses = 3", "result = 0"};
        QTest::newRow("2049 from two digits")
            << QStringList{"0|Other|1|1/5/96", "0|Other|4|1/5/49", "0|Other|16|1/5/2049"}
            << 2049
            << QStringList{"PE Other: 2 = 20", "PE total: 2 = 20", "income = 0",
                           "expenses = 20", "result = 0"};
        // The amounts 1, 2, 4 and 8 mark the four dates on either side of New Year, so 1996 must
        // sum to 2 + 4 = 6 and 1995 to 1.
        const QStringList turn = {"1|Taxable Interest Income|1|12/31/1995",
                                  "1|Taxable Interest Income|2|1/1/1996",
                                  "1|Taxable Interest Income|4|12/31/1996",
                                  "1|Taxable Interest Income|8|1/1/1997"};
        QTest::newRow("31 December and 1 January: 1996")
            << turn << 1996
            << QStringList{"PI Taxable Interest Income: 2 = 6", "PI total: 2 = 6",
                           "income = 6", "expenses = 0", "result = 0"};
        QTest::newRow("31 December and 1 January: 1995")
            << turn << 1995
            << QStringList{"PI Taxable Interest Income: 1 = 1", "PI total: 1 = 1",
                           "income = 1", "expenses = 0", "result = 0"};
        // With all years chosen, unreadable dates do not exclude a record: r1, r7 and r8 count 5 +
        // 3 + 1 = 9. Each faulty record's reasons are joined with "; " in the order kind, then
        // amount.
        QTest::newRow("faulty records are listed, not counted")
            << QStringList{"0|Other|5|1/2/1996", "0|Other||1/3/1996", "0|Other|12abc|1/4/1996",
                           "7|Other|5|1/5/1996", " |Other|5|1/6/1996",
                           "9|Other|x|1/8/1996",
                           "0|Other|3|not a date", "0|Other|1|2/30/1996"}
            << 0
            << QStringList{"PE Other: 3 = 9", "PE total: 3 = 9", "income = 0",
                           "expenses = 9", "result = 0",
                           "not counted 2 [1/3/1996||r2]: No amount",
                           "not counted 3 [1/4/1996|12abc|r3]: Amount is not a number",
                           "not counted 4 [1/5/1996|5|r4]: Kind code is not 0 to 3",
                           "not counted 5 [1/6/1996|5|r5]: Kind code is not 0 to 3",
                           "not counted 6 [1/8/1996|x|r6]: Kind code is not 0 to 3; amount is "
                           "not a number"};
        // With a year chosen, records dated in other years are left out entirely, even the faulty
        // r5. An undated record such as r6 is listed with all of its reasons, because it belongs
        // to no year.
        QTest::newRow("with a year, unreadable dates are not counted")
            << QStringList{"0|Other|5|1/2/1996", "0|Other|3|not a date", "0|Other|1|2/30/1996",
                           "0|Other|7|1/2/1997", "7|Other|1|1/2/1997", "7|Other|||"}
            << 1996
            << QStringList{"PE Other: 1 = 5", "PE total: 1 = 5", "income = 0",
                           "expenses = 5", "result = 0",
                           "not counted 2 [not a date|3|r2]: Date cannot be read",
                           "not counted 3 [2/30/1996|1|r3]: Date cannot be read",
                           "not counted 6 [||r6]: Kind code is not 0 to 3; date cannot be read; "
                           "no amount"};

        // Ten amounts of 99,999,999,999,999 add up to 999,999,999,999,990, which is above the
        // largest currency value of 922,337,203,685,477.58. "Out of range" therefore spreads to
        // the Travel line, the BE total, expenses and result, while income stays at 5.
        QStringList huge;
        for (int i = 0; i < 10; ++i)
            huge << QStringLiteral("2|Travel|99999999999999");
        huge << "2|Supplies|1" << "3|Other Income|5";
        QTest::newRow("a sum beyond the currency range")
            << huge << 0
            << QStringList{"BE Supplies: 1 = 1", "BE Travel: 10 = Out of range",
                           "BE total: 11 = Out of range", "BI Other Income: 1 = 5",
                           "BI total: 1 = 5", "income = 5", "expenses = Out of range",
                           "result = Out of range"};
        // With no records, no section produces any output at all.
        QTest::newRow("no records")
            << QStringList{} << 0 << QStringList{"income = 0", "expenses = 0", "result = 0"};
    }
    // A year of 0 in the data stands for std::nullopt, meaning all years, and the summary must
    // echo that same choice back in s.year.
    void figures()
    {
        QFETCH(QStringList, records);
        QFETCH(int, year);
        QFETCH(QStringList, expected);
        const DatedRecords dated(parseRecords(records));
        const Summary s = computeSummary(dated, year ? YearChoice(year) : std::nullopt);
        QCOMPARE(describe(s), expected);
        QCOMPARE(s.year, year ? YearChoice(year) : std::nullopt);
    }

    // One unlisted record is enough to check that every section lists each category of its kind's
    // list, in list order, even when empty, and that the unlisted type comes after them.
    void everyCategoryOfEveryListIsThere()
    {
        const Summary s = computeSummary(DatedRecords(parseRecords({"3|Garden|1"})), std::nullopt);
        for (std::size_t k = 0; k < 4; ++k) {
            const SummarySection& section = s.sections[k];
            QCOMPARE(section.kind, *kindFromCode(char('0' + k)));
            QStringList listed;
            for (const SummaryLine& line : section.lines)
                if (line.listed)
                    listed << line.type;
            QCOMPARE(listed, typeList(section.kind));
        }
        QCOMPARE(s.sections[3].lines.back().type, QStringLiteral("Garden"));
        QVERIFY(!s.sections[3].lines.back().listed);
    }

    // years() removes duplicates and sorts newest first, and it includes the year of a record that
    // is otherwise faulty (r3, 1996). yearOf takes a 0-based index: index 1 is "1/1/97", read as
    // 1997, and index 3 is "soon", which has no year. yearChoices adds the all-years choice last,
    // even when the list of years is empty.
    void yearsNewestFirst()
    {
        const DatedRecords dated(parseRecords(
            {"0|Other|1|3/3/1995", "0|Other|1|1/1/97", "7|Other|x|12/31/1996", "0|Other|1|soon",
             "0|Other|1|2/2/1995", "0|Other|1|", "0|Other|1|1997-05-05"}));
        QCOMPARE(dated.years(), (std::vector<int>{1997, 1996, 1995}));
        QCOMPARE(dated.yearOf(1), std::optional<int>(1997));
        QCOMPARE(dated.yearOf(3), std::nullopt);
        QCOMPARE(yearChoices(dated.years()),
                 (std::vector<YearChoice>{1997, 1996, 1995, std::nullopt}));
        QCOMPARE(yearChoices({}), (std::vector<YearChoice>{std::nullopt}));
        QCOMPARE(yearText(1996), QStringLiteral("1996"));
        QCOMPARE(yearText(std::nullopt), QStringLiteral("All years"));
    }

    // Under de_DE, dates are read in the German day.month form, so "12/31/1996" at index 2 has no
    // year.
    void datesReadInTheUsersFormat()
    {
        const LocaleGuard german(QStringLiteral("de_DE"));
        const DatedRecords dated(parseRecords({"0|Other|1|31.12.1996", "0|Other|1|1.2.97",
                                               "0|Other|1|12/31/1996"}));
        QCOMPARE(dated.years(), (std::vector<int>{1997, 1996}));
        QCOMPARE(dated.yearOf(2), std::nullopt);
    }

    // The default is the year before today's if present, otherwise the latest earlier year,
    // otherwise the latest year in the list. With no years at all it is all years.
    void defaultYear_data()
    {
        QTest::addColumn<QList<int>>("years");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("expected"); // 0: all years
        QTest::newRow("the year before today's") << QList<int>{1997, 1996, 1995} << QDate(1997, 3, 1) << 1996;
        QTest::newRow("last year missing: the latest before") << QList<int>{2024, 2021} << QDate(2024, 1, 1) << 2021;
        QTest::newRow("today's year is past") << QList<int>{1996, 1995} << QDate(2024, 6, 30) << 1996;
        QTest::newRow("only this year") << QList<int>{2024} << QDate(2024, 12, 31) << 2024;
        QTest::newRow("only future years: the latest") << QList<int>{2031, 2030} << QDate(2024, 1, 1) << 2031;
        QTest::newRow("no dated records") << QList<int>{} << QDate(2024, 1, 1) << 0;
    }
    void defaultYear()
    {
        QFETCH(QList<int>, years);
        QFETCH(QDate, today);
        QFETCH(int, expected);
        QCOMPARE(defaultYearChoice(std::vector<int>(years.begin(), years.end()), today),
                 expected ? YearChoice(expected) : std::nullopt);
    }

    // Four fixed seeds exercise the counting rules on generated files.
    void countsAddUp_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u, 4u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void countsAddUp()
    {
        QFETCH(quint32, seed);
        // Every record must be either counted or listed as not counted, every line must add up to
        // its section and every section to the overall count, for all years and then for each
        // single year.
        const DatedRecords dated(generatedRecords(seed, 600));
        const Summary all = computeSummary(dated, std::nullopt);
        QCOMPARE(all.counted + int(all.notCounted.size()), 600);
        int inSections = 0;
        for (const SummarySection& section : all.sections) {
            int inLines = 0;
            for (const SummaryLine& line : section.lines)
                inLines += line.records;
            QCOMPARE(inLines, section.records);
            inSections += section.records;
        }
        QCOMPARE(inSections, all.counted);

        // Each record of a year's summary is counted or listed; the years
        // and the undated together are the whole file.
        int byYear = 0;
        for (const YearChoice& year : yearChoices(dated.years())) {
            if (!year)
                continue;
            const Summary s = computeSummary(dated, year);
            int ofYear = 0;
            for (std::size_t i = 0; i < dated.size(); ++i)
                ofYear += dated.yearOf(i) == year;
            int undated = 0;
            for (const NotCountedRecord& r : s.notCounted)
                undated += !dated.yearOf(std::size_t(r.number - 1));
            QCOMPARE(s.counted + int(s.notCounted.size()) - undated, ofYear);
            byYear += s.counted;
        }
        int datedCounted = 0;
        for (const SummarySection& section : all.sections)
            datedCounted += section.records;
        // An undated record can still count in the all-years summary (see the "faulty records"
        // row), so the per-year counts together may fall short of the all-years count but never
        // exceed it.
        QVERIFY(byYear <= datedCounted);
    }

    void allYearsAgreesWithTheTotalsWindow_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QString>("locale");
        for (quint32 seed : {11u, 12u, 13u})
            QTest::addRow("seed %u", seed) << seed << "en_US";
        // A German run checks that both computations read amounts and dates with the same locale.
        QTest::addRow("seed 14, de_DE") << 14u << "de_DE";
    }
    void allYearsAgreesWithTheTotalsWindow()
    {
        QFETCH(quint32, seed);
        QFETCH(QString, locale);
        const LocaleGuard guard(locale);
        const std::vector<TaxRecord> records = generatedRecords(seed, 800);
        const Summary s = computeSummary(DatedRecords(records), std::nullopt);
        for (const SummarySection& section : s.sections) {
            const char code = kindCode(section.kind);
            // Figures are compared as text so that an out-of-range sum, which prints "Out of
            // range", compares equal on both sides.
            const Totals all = computeTotals(records, {code, kAllTypes});
            QCOMPARE(figureText(section.total), figureText(all.total));
            // The totals window lists the not-counted ones too, adding
            // nothing for them.
            int listedNotCounted = 0;
            for (const NotCountedRecord& r : s.notCounted)
                listedNotCounted += records[std::size_t(r.number - 1)].kindCode() == code;
            QCOMPARE(int(all.rows.size()), section.records + listedNotCounted);
            for (const SummaryLine& line : section.lines) {
                if (!line.listed)
                    continue; // the totals window offers only the list
                const Totals one = computeTotals(records, {code, line.type});
                QVERIFY2(figureText(line.total) == figureText(one.total),
                         qPrintable(line.type + u' ' + figureText(line.total) + u' '
                                    + figureText(one.total)));
            }
        }
    }

    // With a year chosen in both, the summary and the totals window agree
    // as well.
    void aYearAgreesWithTheTotalsWindow()
    {
        const std::vector<TaxRecord> records = generatedRecords(21, 800);
        const DatedRecords dated(records);
        // At least three years are required so the per-year comparison covers more than a trivial
        // case.
        QVERIFY(dated.years().size() >= 3);
        for (int year : dated.years()) {
            const Summary s = computeSummary(dated, year);
            for (const SummarySection& section : s.sections) {
                const char code = kindCode(section.kind);
                // The third element of the selection restricts the totals window to the same year.
                QCOMPARE(figureText(section.total),
                         figureText(computeTotals(records, {code, kAllTypes, year}).total));
                for (const SummaryLine& line : section.lines)
                    if (line.listed)
                        QCOMPARE(figureText(line.total),
                                 figureText(computeTotals(records, {code, line.type, year}).total));
            }
        }
    }

    void rowsInOrder()
    {
        const Summary s = computeSummary(
            DatedRecords(parseRecords({"0|Other|10", "0|Gifts to Charity|40", "0|Cards|5",
                                       "3|Receipts or Sales|-80"})),
            std::nullopt);
        using Style = SummaryRow::Style;
        const std::vector<SummaryRow> all = summaryRows(s, false);
        // 4 headings, 45 categories, one type outside its list, 4 section
        // totals and 3 totals.
        QCOMPARE(all.size(), std::size_t(4 + 45 + 1 + 4 + 3));
        QCOMPARE(all[0].style, Style::SectionHeading);
        QCOMPARE(all[0].label, QStringLiteral("Personal expense"));
        // Empty categories still show a count of "0" and a figure of "0.00", with no bar.
        QCOMPARE(all[1].label, QStringLiteral("Medical and Dental Fees"));
        QCOMPARE(all[1].style, Style::EmptyCategory);
        QCOMPARE(all[1].records, QStringLiteral("0"));
        QCOMPARE(all[1].figure, QStringLiteral("0.00"));
        QCOMPARE(all[1].share, 0.0);
        QCOMPARE(all[5].label, QStringLiteral("Gifts to Charity"));
        QCOMPARE(all[5].style, Style::Category);
        // share is a line's size relative to the section's largest line: Gifts to Charity, 40,
        // gets 1.0 and Other, 10, gets 10 / 40 = 0.25.
        QCOMPARE(all[5].share, 1.0);
        QCOMPARE(all[8].label, QStringLiteral("Other"));
        QCOMPARE(all[8].share, 0.25);
        QCOMPARE(all[9].style, Style::Unlisted);
        QCOMPARE(all[9].label, QStringLiteral("Cards"));
        QCOMPARE(all[9].note, kUnlistedNote);
        // The section total adds unlisted lines too: 10 + 40 + 5 = 55 over 3 records.
        QCOMPARE(all[10].style, Style::SectionTotal);
        QCOMPARE(all[10].label, QStringLiteral("Total personal expense"));
        QCOMPARE(all[10].records, QStringLiteral("3"));
        QCOMPARE(all[10].figure, QStringLiteral("55.00"));
        QCOMPARE(all[11].label, QStringLiteral("Personal income"));
        // A negative total has a bar of its size.
        const auto receipts = std::find_if(all.begin(), all.end(), [](const SummaryRow& r) {
            return r.label == QStringLiteral("Receipts or Sales");
        });
        // The bar size comes from the magnitude of the total: −80 is the only business-income line
        // and gets a share of 1.0.
        QCOMPARE(receipts->share, 1.0);
        QCOMPARE(receipts->figure, QStringLiteral("-80.00"));

        const std::vector<SummaryRow> tail(all.end() - 3, all.end());
        QCOMPARE(tail[0].label, QStringLiteral("Total income"));
        QCOMPARE(tail[0].figure, QStringLiteral("-80.00"));
        QCOMPARE(tail[1].label, QStringLiteral("Total expenses"));
        QCOMPARE(tail[1].figure, QStringLiteral("55.00"));
        QCOMPARE(tail[1].records, QStringLiteral("3"));
        // With no business expenses, the business result equals business income, −80.
        QCOMPARE(tail[2].label, QStringLiteral("Business result"));
        QCOMPARE(tail[2].figure, QStringLiteral("-80.00"));

        QStringList shown;
        for (const SummaryRow& row : summaryRows(s, true))
            if (row.style == Style::Category || row.style == Style::Unlisted
                || row.style == Style::EmptyCategory)
                shown << row.label;
        QCOMPARE(shown, (QStringList{"Gifts to Charity", "Other", "Cards", "Receipts or Sales"}));
    }

    void printoutHeadingAndNotCounted()
    {
        // One readable and one unreadable amount in 1996 give one counted record and one not
        // counted.
        const Summary s = computeSummary(
            DatedRecords(parseRecords({"0|Other|10|1/2/1996", "0|Other|ten|1/3/1996"})), 1996);
        const SummaryPrintout p =
            summaryPrintout(s, false, QStringLiteral("/home/me/tax.dat"), QDate(1997, 2, 3));
        QCOMPARE(p.title, QStringLiteral("Tax Year Summary: 1996"));
        // The print date is formatted in the en_US short form, so 3 February 1997 reads
        // "2/3/1997".
        QCOMPARE(p.heading,
                 (QStringList{"File: /home/me/tax.dat", "Year: 1996        Printed: 2/3/1997"}));
        // The printout rows here have no unlisted line, so the count is headings, all categories,
        // section totals and overall totals.
        QCOMPARE(p.rows.size(), std::size_t(4 + 45 + 4 + 3));
        QCOMPARE(p.notCountedTitle, QStringLiteral("Not counted: 1 record"));
        QCOMPARE(p.notCounted,
                 (std::vector<QStringList>{{"2", "1/3/1996", "ten", "r2", "Amount is not a number"}}));
        QCOMPARE(notCountedHeaders().size(), int(kNotCountedColumns));
        // The file's record count is passed in by the caller and is not taken from the summary.
        QCOMPARE(countsText(s, 2),
                 QStringLiteral("1996: 1 record counted, 1 not counted, of 2 records in the file."));
        QCOMPARE(notCountedTitle(computeSummary(DatedRecords(), std::nullopt)),
                 QStringLiteral("Not counted: none"));
    }

    // Amounts as the summary shows, prints and exports them: cents, rounded
    // half away from zero, the locale's separators, a minus sign; without
    // grouping in the C locale, for the CSV.
    void moneyText_data()
    {
        // A Currency holds ten-thousandths: 14567000 units are 1456.7000, shown as "1,456.70".
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("us");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("plain");
        const qint64 largest = std::numeric_limits<qint64>::max();
        const qint64 smallest = std::numeric_limits<qint64>::min();
        QTest::newRow("zero") << qint64(0) << "0.00" << "0,00" << "0.00";
        QTest::newRow("one decimal") << qint64(14567000) << "1,456.70" << "1.456,70" << "1456.70";
        QTest::newRow("whole") << qint64(37754000) << "3,775.40" << "3.775,40" << "3775.40";
        QTest::newRow("below one") << qint64(500) << "0.05" << "0,05" << "0.05";
        QTest::newRow("negative") << qint64(-12345600) << "-1,234.56" << "-1.234,56" << "-1234.56";
        QTest::newRow("millions") << qint64(12345678901234) << "1,234,567,890.12"
                                  << "1.234.567.890,12" << "1234567890.12";
        QTest::newRow("a field's largest") << qint64(999999999999990000) << "99,999,999,999,999.00"
                                           << "99.999.999.999.999,00" << "99999999999999.00";
        // The largest and smallest int64 values, 922337203685477.5807 and −922337203685477.5808,
        // both round to .58 without overflow.
        QTest::newRow("largest currency") << largest << "922,337,203,685,477.58"
                                          << "922.337.203.685.477,58" << "922337203685477.58";
        QTest::newRow("smallest currency") << smallest << "-922,337,203,685,477.58"
                                           << "-922.337.203.685.477,58" << "-922337203685477.58";
        QTest::newRow("four decimals down") << qint64(12349) << "1.23" << "1,23" << "1.23";
        QTest::newRow("half a cent up") << qint64(12350) << "1.24" << "1,24" << "1.24";
        QTest::newRow("half a cent negative") << qint64(-12350) << "-1.24" << "-1,24" << "-1.24";
        // 999.9995 rounds away from zero and carries into the whole part: 1,000.00.
        QTest::newRow("rounds into the whole") << qint64(9999995) << "1,000.00" << "1.000,00"
                                               << "1000.00";
        QTest::newRow("a smallest unit") << qint64(1) << "0.00" << "0,00" << "0.00";
        // −0.0049 rounds to zero and prints with no minus sign; −0.0050 rounds to −0.01.
        QTest::newRow("no minus before zero") << qint64(-49) << "0.00" << "0,00" << "0.00";
        QTest::newRow("half a cent below zero") << qint64(-50) << "-0.01" << "-0,01" << "-0.01";
    }
    void moneyText()
    {
        QFETCH(qint64, units);
        QFETCH(QString, us);
        QFETCH(QString, german);
        QFETCH(QString, plain);
        {
            const LocaleGuard guard(QStringLiteral("en_US"));
            // Each row is checked in en_US, then in de_DE, and the C-locale form both inside and
            // outside the German guard, so the plain CSV text never depends on the default locale.
            QCOMPARE(quillary::moneyText(Currency{units}), us);
        }
        {
            const LocaleGuard guard(QStringLiteral("de_DE"));
            QCOMPARE(quillary::moneyText(Currency{units}), german);
            QCOMPARE(quillary::moneyText(Currency{units}, QLocale::c()), plain);
        }
        QCOMPARE(quillary::moneyText(Currency{units}, QLocale::c()), plain);
    }

    // The rows of a German user's summary carry the German figures.
    void rowsOfAGermanUser()
    {
        const LocaleGuard guard(QStringLiteral("de_DE"));
        // German amounts are typed with a decimal comma: 1456,7 + 2318,7 = 3775,4, shown as
        // "3.775,40".
        const Summary s = computeSummary(
            DatedRecords(parseRecords({"0|Other|1456,7|15.06.1996", "0|Other|2318,7|16.06.1996",
                                       "2|Supplies|0,125|16.06.1996"})),
            std::nullopt);
        const std::vector<SummaryRow> rows = summaryRows(s, true);
        const auto figureOf = [&rows](const QString& label) {
            for (const SummaryRow& row : rows)
                if (row.label == label)
                    return row.figure;
            return QStringLiteral("missing");
        };
        QCOMPARE(figureOf(QStringLiteral("Other")), QStringLiteral("3.775,40"));
        // 0,125 rounds half away from zero to 0,13, and the business result 0 − 0,125 shows as
        // −0,13.
        QCOMPARE(figureOf(QStringLiteral("Supplies")), QStringLiteral("0,13"));
        QCOMPARE(figureOf(QStringLiteral("Total personal income")), QStringLiteral("0,00"));
        QCOMPARE(figureOf(QStringLiteral("Business result")), QStringLiteral("-0,13"));
        // Without a locale argument, the split uses the German comma, so the grouping dot stays in
        // the whole part.
        QCOMPARE(quillary::splitFigure(figureOf(QStringLiteral("Other"))).whole,
                 QStringLiteral("3.775"));
    }

    void splitFigure_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("fraction");
        // The fraction keeps its separator; a figure without one, such as "Out of range", is left
        // whole with an empty fraction.
        QTest::newRow("decimals") << "en_US" << "-12.5" << "-12" << ".5";
        QTest::newRow("whole") << "en_US" << "10" << "10" << "";
        QTest::newRow("comma") << "de_DE" << "0,0001" << "0" << ",0001";
        QTest::newRow("out of range") << "en_US" << "Out of range" << "Out of range" << "";
    }
    void splitFigure()
    {
        QFETCH(QString, locale);
        QFETCH(QString, figure);
        QFETCH(QString, whole);
        QFETCH(QString, fraction);
        const FigureParts parts = quillary::splitFigure(figure, QLocale(locale));
        QCOMPARE(parts.whole, whole);
        QCOMPARE(parts.fraction, fraction);
    }

    void pageStarts_data()
    {
        QTest::addColumn<QList<double>>("heights");
        QTest::addColumn<QList<bool>>("keep");
        QTest::addColumn<QList<int>>("starts");
        QTest::newRow("all on one page") << QList<double>{3, 3, 4} << QList<bool>{} << QList<int>{0};
        QTest::newRow("exactly full") << QList<double>{5, 5, 5} << QList<bool>{} << QList<int>{0, 2};
        QTest::newRow("overflow") << QList<double>{4, 4, 4, 4, 4} << QList<bool>{} << QList<int>{0, 2, 4};
        // Rows 4 + 4 + 1 fit on one page, but the kept heading at index 2 together with its next
        // row would reach 11, so the heading moves to the next page.
        QTest::newRow("a heading goes with its first line")
            << QList<double>{4, 4, 1, 2} << QList<bool>{false, false, true, false} << QList<int>{0, 2};
        // A kept heading that is already first on a page is not moved, which avoids an empty page.
        QTest::newRow("a heading at the top stays")
            << QList<double>{1, 9, 1} << QList<bool>{true, false, false} << QList<int>{0, 2};
        // A row taller than the page gets a page of its own, and the following row starts a fresh
        // page.
        QTest::newRow("a block higher than a page")
            << QList<double>{2, 25, 2} << QList<bool>{} << QList<int>{0, 1, 2};
        QTest::newRow("nothing") << QList<double>{} << QList<bool>{} << QList<int>{0};
    }
    void pageStarts()
    {
        QFETCH(QList<double>, heights);
        QFETCH(QList<bool>, keep);
        QFETCH(QList<int>, starts);
        const std::vector<std::size_t> got = quillary::pageStarts(
            std::vector<double>(heights.begin(), heights.end()),
            std::vector<bool>(keep.begin(), keep.end()), 10);
        QCOMPARE(QList<int>(got.begin(), got.end()), starts);
    }

    // The box the record window focuses for a record not counted: the
    // first of its faults in the order of the form.
    void fieldToCorrect_data()
    {
        // reasons is a bit set of not-counted reasons. The field chosen is the first faulty one in
        // form order, kind before date before amount, as the combined rows show.
        QTest::addColumn<unsigned>("reasons");
        QTest::addColumn<int>("field");
        QTest::newRow("none") << 0u << int(FieldToCorrect::None);
        QTest::newRow("unknown kind") << unsigned(UnknownKind) << int(FieldToCorrect::Kind);
        QTest::newRow("unreadable date") << unsigned(UnreadableDate) << int(FieldToCorrect::Date);
        QTest::newRow("empty amount") << unsigned(EmptyAmount) << int(FieldToCorrect::Amount);
        QTest::newRow("amount no number") << unsigned(AmountNotANumber) << int(FieldToCorrect::Amount);
        QTest::newRow("amount too large") << unsigned(AmountOutOfRange) << int(FieldToCorrect::Amount);
        QTest::newRow("date and amount") << unsigned(UnreadableDate | AmountNotANumber)
                                         << int(FieldToCorrect::Date);
        QTest::newRow("kind, date and amount")
            << unsigned(UnknownKind | UnreadableDate | EmptyAmount) << int(FieldToCorrect::Kind);
    }
    void fieldToCorrect()
    {
        QFETCH(unsigned, reasons);
        QFETCH(int, field);
        QCOMPARE(int(quillary::fieldToCorrect(reasons)), field);
    }
};

QUILLARY_CORE_TEST_MAIN(TestSummary)
#include "tst_summary.moc"
