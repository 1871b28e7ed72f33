// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Receipts in the year summary, from a count of receipts per record: each
// category's records that have one, the business expenses of 75.00 or more
// that have none, and what stands in their place when none is missing or the
// receipts cannot be counted; on the rows in either arrangement, the
// worksheet's page and the CSV export.

#include "records/categories.h"
#include "tax/summarytable.h"
#include "tax/summary.h"
#include "tax/summarylayout.h"
#include "tax/worksheet.h"
#include "support/testenv.h"

#include <QRegularExpression>

using namespace quillary;
using namespace quillary::test;

// Registers ReceiptCounts with Qt's metatype system, so QTest::addColumn<ReceiptCounts> and QFETCH
// in whatEachOutputShows can carry it as a data column.
Q_DECLARE_METATYPE(quillary::ReceiptCounts)

namespace {

// Indexed by section position in withReceipts, so it must follow the order of Summary::sections;
// the test rows pair kind 0 with PE, kind 2 with BE and kind 3 with BI.
const char* const kSectionCodes[] = {"PE", "PI", "BE", "BI"};

// "kind|type|amount|date|party", the description "r1", "r2", ... in order.
std::vector<TaxRecord> parseRecords(const QStringList& lines)
{
    // Builds one TaxRecord per line, in input order, which is the order the per-record receipt
    // counts are matched against.
    std::vector<TaxRecord> records;
    int n = 0;
    for (const QString& line : lines) {
        const QStringList f = line.split(u'|');
        TaxRecord r;
        r.setField(Field::Kind, f.value(0));
        r.setField(Field::Type, f.value(1));
        r.setField(Field::Amount, f.value(2));
        // QStringList::value returns the default only when the field is absent, so the date and
        // party fall back to 6/15/2024 and Shop on short lines, while an empty field given
        // explicitly, like the type in "2||80", stays empty.
        r.setField(Field::Date, f.value(3, QStringLiteral("6/15/2024")));
        r.setField(Field::Party, f.value(4, QStringLiteral("Shop")));
        // Descriptions are numbered from 1, so in the expected missing rows the number N goes with
        // rN, the N-th line.
        r.setField(Field::Description, QStringLiteral("r%1").arg(++n));
        records.push_back(r);
    }
    return records;
}

// The counts line up with parseRecords' lines; as the "a record past the counts has none" row
// shows, a record beyond the list counts as having no receipt.
ReceiptCounts known(const QList<int>& counts)
{
    ReceiptCounts receipts;
    receipts.status = ReceiptCounts::Status::Known;
    receipts.perRecord.assign(counts.begin(), counts.end());
    return receipts;
}

// The reason text is quoted unchanged in the expected title, after "Receipts not counted: ".
ReceiptCounts unknown()
{
    ReceiptCounts receipts;
    receipts.status = ReceiptCounts::Status::Unknown;
    receipts.why = QStringLiteral("the receipts index 'x' cannot be read: line 2: 3 fields");
    return receipts;
}

Summary summaryOf(const QStringList& lines, const ReceiptCounts& receipts, int year = 2024)
{
    // A year of 0 stands for all years and becomes std::nullopt, which is how the "all years" data
    // row asks for it.
    return computeSummary(DatedRecords(parseRecords(lines)), year ? YearChoice(year) : std::nullopt,
                          receipts);
}

// "BE Supplies: 2 of 3" for every line with records.
QStringList withReceipts(const Summary& s)
{
    // Lines with no records are skipped, so categories that appear only in the list add nothing;
    // withReceipts counts records having at least one receipt, not the receipts themselves.
    QStringList out;
    for (std::size_t k = 0; k < 4; ++k)
        for (const SummaryLine& line : s.sections[k].lines)
            if (line.records > 0)
                out << QStringLiteral("%1 %2: %3 of %4")
                           .arg(QLatin1String(kSectionCodes[k]), line.type)
                           .arg(line.withReceipts)
                           .arg(line.records);
    return out;
}

// "3 [7/1/2024|Shop|r3|Supplies|75.00]" for every receipt missing.
QStringList missing(const Summary& s)
{
    QStringList out;
    for (const MissingReceipt& r : s.receiptsMissing)
        out << QStringLiteral("%1 [%2]").arg(r.number).arg(missingReceiptCells(r).mid(1).join(u'|'));
    return out;
}

// The rows that carry a receipts text, as "label: text".
QStringList receiptCells(const std::vector<SummaryRow>& rows)
{
    QStringList out;
    for (const SummaryRow& row : rows)
        if (!row.receipts.isEmpty())
            out << row.label + QStringLiteral(": ") + row.receipts;
    return out;
}

// The cells of a CSV table, row by row, "|" between them.
QStringList csvLines(const CsvTable& table)
{
    // Joining the cell texts with '|' lets whatEachOutputShows pick rows by the prefixes
    // "Section|" and "Receipts missing|".
    QStringList out;
    for (const CsvRow& row : table.rows) {
        QStringList cells;
        for (const CsvCell& cell : row)
            cells << cell.text;
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

// Each _data slot fills rows that the slot of the same name reads back with QFETCH, running once
// per row.
class TestSummaryReceipts : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, resetting the default locale that germanUser switches to
    // de_DE; the expected texts such as "75.00" and "1,200.00" rely on en_US formatting.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void countsPerCategory_data()
    {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<int>("year");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("none has a receipt")
            << QStringList{"2|Supplies|10", "2|Supplies|20"} << QList<int>{0, 0} << 2024
            << QStringList{"BE Supplies: 0 of 2"};
        // Counts {1, 3, 0}: two records have at least one receipt, so 2 of 3; three receipts on
        // one record still count once.
        QTest::newRow("one, several and none")
            << QStringList{"2|Supplies|10", "2|Supplies|20", "2|Supplies|30"}
            << QList<int>{1, 3, 0} << 2024 << QStringList{"BE Supplies: 2 of 3"};
        // The same type keeps a line per kind (PE Other and BE Other); BE lists Travel before
        // Other although Other was entered first, so line order is not input order.
        QTest::newRow("each category and kind of its own")
            << QStringList{"0|Other|5", "2|Other|5", "2|Travel|5", "3|Receipts or Sales|5"}
            << QList<int>{1, 0, 2, 1} << 2024
            << QStringList{"PE Other: 1 of 1", "BE Travel: 1 of 1", "BE Other: 0 of 1",
                           "BI Receipts or Sales: 1 of 1"};
        // Only the 2024 record counts, so the receipts on the 2023 and 2025 records reach no line.
        QTest::newRow("other years left out")
            << QStringList{"2|Supplies|10|6/1/2024", "2|Supplies|10|6/1/2023",
                           "2|Supplies|10|6/1/2025"}
            << QList<int>{0, 1, 1} << 2024 << QStringList{"BE Supplies: 0 of 1"};
        QTest::newRow("all years")
            << QStringList{"2|Supplies|10|6/1/2024", "2|Supplies|10|6/1/2023"}
            << QList<int>{0, 1} << 0 << QStringList{"BE Supplies: 1 of 2"};
        // An amount of "tbd" and kind 7 keep those records out of the counts, so their receipts
        // are not added either.
        QTest::newRow("records not counted count nowhere")
            << QStringList{"2|Supplies|tbd", "2|Supplies|10", "7|Supplies|10"}
            << QList<int>{1, 0, 1} << 2024 << QStringList{"BE Supplies: 0 of 1"};
        // A type outside the category list still gets a line under its own name.
        QTest::newRow("a type outside the list")
            << QStringList{"2|Garden|10", "2|Garden|12"} << QList<int>{1, 1} << 2024
            << QStringList{"BE Garden: 2 of 2"};
        QTest::newRow("a record past the counts has none")
            << QStringList{"2|Supplies|10", "2|Supplies|20"} << QList<int>{1} << 2024
            << QStringList{"BE Supplies: 1 of 2"};
    }
    void countsPerCategory()
    {
        QFETCH(QStringList, records);
        QFETCH(QList<int>, counts);
        QFETCH(int, year);
        QFETCH(QStringList, expected);
        QCOMPARE(withReceipts(summaryOf(records, known(counts), year)), expected);
    }

    void receiptsText_data()
    {
        QTest::addColumn<int>("with");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // Zero records give an empty text, which is why receiptCells leaves such rows out.
        QTest::newRow("no records") << 0 << 0 << "en_US" << "";
        QTest::newRow("none of them") << 0 << 4 << "en_US" << "0 of 4";
        QTest::newRow("some") << 3 << 5 << "en_US" << "3 of 5";
        // Grouping follows the locale passed in, not the default set by init.
        QTest::newRow("grouped") << 1234 << 5000 << "en_US" << "1,234 of 5,000";
        QTest::newRow("German") << 1234 << 5000 << "de_DE" << "1.234 of 5.000";
    }
    void receiptsText()
    {
        QFETCH(int, with);
        QFETCH(int, records);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QCOMPARE(quillary::receiptsText(with, records, QLocale(locale)), expected);
    }

    void receiptsMissing_data()
    {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QStringList>("expected");

        // 74.99 stays under the threshold; 75.00, 75.01 and "75" reach it, and "75" is shown as
        // 75.00.
        QTest::newRow("the threshold, to the cent")
            << QStringList{"2|Supplies|74.99", "2|Supplies|75.00", "2|Supplies|75.01",
                           "2|Supplies|75"}
            << QList<int>{0, 0, 0, 0}
            << QStringList{"2 [6/15/2024|Shop|r2|Supplies|75.00]",
                           "3 [6/15/2024|Shop|r3|Supplies|75.01]",
                           "4 [6/15/2024|Shop|r4|Supplies|75.00]"};
        // Rounded to cents as shown: what reads 75.00 is asked for.
        QTest::newRow("fractions of a cent")
            << QStringList{"2|Supplies|74.994", "2|Supplies|74.995"} << QList<int>{0, 0}
            << QStringList{"2 [6/15/2024|Shop|r2|Supplies|75.00]"};
        // Grouped input is read as 1200.00 and shown grouped again.
        QTest::newRow("grouped and large")
            << QStringList{"2|Rent/Lease (Other bus. prop.)|1,200.00"} << QList<int>{0}
            << QStringList{"1 [6/15/2024|Shop|r1|Rent/Lease (Other bus. prop.)|1,200.00]"};
        // Only business expenses are checked: kinds 3, 1 and 0 list nothing even at 500.
        QTest::newRow("income, personal expense")
            << QStringList{"3|Receipts or Sales|500", "1|Other|500", "0|Medical and Dental Fees|500"}
            << QList<int>{0, 0, 0} << QStringList{};
        // The first record has its receipt, so only r2 is listed, with its own date.
        QTest::newRow("with a receipt")
            << QStringList{"2|Travel|300", "2|Travel|300|6/16/2024"} << QList<int>{1, 0}
            << QStringList{"2 [6/16/2024|Shop|r2|Travel|300.00]"};
        QTest::newRow("other years")
            << QStringList{"2|Travel|300|12/31/2023", "2|Travel|300|1/1/2025"} << QList<int>{0, 0}
            << QStringList{};
        // Negative, non-numeric and empty amounts never enter the missing list.
        QTest::newRow("money back and amounts that are no number")
            << QStringList{"2|Supplies|-100", "2|Supplies|tbd", "2|Supplies|"}
            << QList<int>{0, 0, 0} << QStringList{};
        // An empty type appears as "(no type)", and the party comes from the fifth field.
        QTest::newRow("no type, other party")
            << QStringList{"2||80|6/15/2024|Office Depot"} << QList<int>{0}
            << QStringList{"1 [6/15/2024|Office Depot|r1|(no type)|80.00]"};
    }
    void receiptsMissing()
    {
        QFETCH(QStringList, records);
        QFETCH(QList<int>, counts);
        QFETCH(QStringList, expected);
        // summaryOf defaults to 2024, the year of parseRecords' default date.
        const Summary s = summaryOf(records, known(counts));
        QCOMPARE(missing(s), expected);
        // The list, or the one line that stands for it.
        QCOMPARE(receiptsMissingTitle(s),
                 expected.isEmpty()
                     ? QStringLiteral("None: every business expense of 75.00 or more has a receipt.")
                     : QStringLiteral("Receipts missing: %1 record%2")
                           .arg(expected.size())
                           .arg(expected.size() == 1 ? "" : "s"));
    }

    // A file without a receipts folder has receipts known: none. Every
    // business expense of the threshold or more is missing its receipt.
    void noReceiptsAtAll()
    {
        // 80 and 90 reach 75 but 20 does not, so two are missing, while Travel still reads 0 of 2
        // since both of its records count.
        const Summary s = summaryOf({"2|Supplies|80", "2|Travel|90", "2|Travel|20"},
                                    known({0, 0, 0}));
        QCOMPARE(missing(s).size(), 2);
        QCOMPARE(withReceipts(s), (QStringList{"BE Supplies: 0 of 1", "BE Travel: 0 of 2"}));
    }

    // The three states on every output: not given (as before receipts),
    // known and unknown.
    void whatEachOutputShows_data()
    {
        QTest::addColumn<ReceiptCounts>("receipts");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("missingRows");

        // A default-built ReceiptCounts is treated as not given: no receipt cells, no missing rows
        // and no receipts column in the CSV.
        QTest::newRow("not given") << ReceiptCounts{} << QStringList{} << QString() << 0;
        // Counts {1, 0, 0}: the 100 Supplies record has a receipt, the 200 Supplies and 300 Travel
        // records do not, giving 1 of 2, 0 of 1 and two missing.
        QTest::newRow("known") << known({1, 0, 0}) << QStringList{"Supplies: 1 of 2", "Travel: 0 of 1"}
                               << "Receipts missing: 2 records" << 2;
        // A damaged index may have lost any link: nothing is listed as
        // missing, and the line says why.
        QTest::newRow("unknown")
            << unknown() << QStringList{}
            << "Receipts not counted: the receipts index 'x' cannot be read: line 2: 3 fields. "
               "Mend the index, or move it away, to see which receipts are missing."
            << 0;
    }
    void whatEachOutputShows()
    {
        QFETCH(ReceiptCounts, receipts);
        QFETCH(QStringList, cells);
        QFETCH(QString, title);
        QFETCH(int, missingRows);
        // All three amounts are at or above 75, so every record without a receipt is listed.
        const Summary s = summaryOf({"2|Supplies|100", "2|Supplies|200", "2|Travel|300"}, receipts);
        // Not given is the only state without receipt output; unknown counts as given here.
        const bool given = receipts.status != ReceiptCounts::Status::NotGiven;
        QCOMPARE(int(s.receiptsMissing.size()), missingRows);

        SummaryOptions options;
        options.hideEmpty = true;
        QCOMPARE(receiptCells(arrangedRows(s, options)), cells);
        // The title is only compared when given, as the data row for not given leaves it empty.
        if (given)
            QCOMPARE(receiptsMissingTitle(s), title);

        // The summary's page keeps to the figures; the worksheet ends with
        // the receipts missing.
        const SummaryPrintout page = summaryPrintout(s, options, QStringLiteral("tax.dat"),
                                                     QDate(2025, 3, 1));
        // The default arrangement's page never carries the missing list, in any of the three
        // states.
        QVERIFY(!page.receiptsMissing);
        // Arranging by tax form, with lines pointing at the built-in line table, yields the
        // worksheet, which carries the missing list only when counts are given.
        options.arrangement = Arrangement::ByTaxForm;
        options.lines = &TaxLineTable::builtIn();
        const SummaryPrintout sheet = summaryPrintout(s, options, QStringLiteral("tax.dat"),
                                                      QDate(2025, 3, 1));
        QCOMPARE(sheet.receiptsMissing, given);
        QCOMPARE(sheet.receiptsMissingTitle, given ? title : QString());
        QCOMPARE(int(sheet.receiptsMissingRows.size()), missingRows);

        // The CSV: a last column and a section of its own, only when given.
        const QStringList csv = csvLines(summaryTable(s, options));
        // Exactly one header row is expected, and it ends with the receipts column only when
        // counts are given.
        const QStringList names = csv.filter(QRegularExpression(QStringLiteral("^Section\\|")));
        QCOMPARE(names.size(), 1);
        QCOMPARE(names.front().endsWith(QStringLiteral("|Records with receipts")), given);
        const QStringList section = csv.filter(QRegularExpression(QStringLiteral("^Receipts missing\\|")));
        // Three cases: not given has no section; given with none listed (unknown, or every receipt
        // present) has one row holding the title; otherwise a header row then one row per missing
        // record.
        if (!given)
            QVERIFY(section.isEmpty());
        else if (missingRows == 0)
            QCOMPARE(section, QStringList{QStringLiteral("Receipts missing|") + title});
        else
            QCOMPARE(section, (QStringList{
                                  "Receipts missing|Record|Date|Paid to|Description|Category|Amount",
                                  "Receipts missing|2|6/15/2024|Shop|r2|Supplies|200.00",
                                  "Receipts missing|3|6/15/2024|Shop|r3|Travel|300.00"}));
    }

    // Arranged by tax form, a line that several categories go on counts
    // the receipts of them all.
    void byTaxFormAddsUp()
    {
        // The test expects Bad Debts (one receipt) and Other (none) to share a tax-form line, read
        // as 1 of 2, with Advertising alone at 1 of 1.
        const Summary s = summaryOf({"2|Bad Debts from Sales/Services|120", "2|Other|80",
                                     "2|Advertising|250"},
                                    known({1, 0, 2}));
        SummaryOptions options;
        options.hideEmpty = true;
        options.arrangement = Arrangement::ByTaxForm;
        options.lines = &TaxLineTable::builtIn();
        const QStringList cells = receiptCells(arrangedRows(s, options));
        QVERIFY2(cells.contains(QStringLiteral("Advertising: 1 of 1")), qPrintable(cells.join(u'\n')));
        // Exactly one cell may read 1 of 2; on failure every cell is printed, one per line.
        QVERIFY2(cells.filter(QStringLiteral(": 1 of 2")).size() == 1, qPrintable(cells.join(u'\n')));
    }

    // The threshold in the user's own way of writing amounts.
    void germanUser()
    {
        // Changes the default locale for this test only; init puts en_US back before the next one.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        // The German date and 80,50 are read under the default locale; 80.50 reaches 75 but has
        // its receipt, so the title shows the threshold as 75,00.
        const Summary s = computeSummary(DatedRecords(parseRecords({"2|Supplies|80,50|15.06.2024"})),
                                         2024, known({1}));
        QCOMPARE(receiptsMissingTitle(s),
                 QStringLiteral("None: every business expense of 75,00 or more has a receipt."));
        // 1.080,50 is 1080.50 in German writing, and it is listed as missing since its count is 0.
        const Summary missing = computeSummary(
            DatedRecords(parseRecords({"2|Supplies|1.080,50|15.06.2024"})), 2024, known({0}));
        QCOMPARE(missing.receiptsMissing.size(), std::size_t(1));
        // MrAmount picks the amount cell, which keeps the German form.
        QCOMPARE(missingReceiptCells(missing.receiptsMissing.front()).value(MrAmount),
                 QStringLiteral("1.080,50"));
    }
};

QUILLARY_CORE_TEST_MAIN(TestSummaryReceipts)
#include "tst_summaryreceipts.moc"
