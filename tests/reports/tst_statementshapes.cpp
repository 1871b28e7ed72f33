// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Statements of the shapes that names alone do not tell: debits and credits
// in two columns without a header, rows short of a field.

#include "reports/csvimport.h"
#include "support/records.h"
#include "support/testenv.h"

#include <QFile>

using namespace quillary;

namespace {

// Builds the path from QUILLARY_FIXTURES plus "/csv/" and the name; an absent or unopenable
// fixture ends the whole test run through qFatal rather than failing a single test.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(QUILLARY_FIXTURES "/csv/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", qPrintable(name));
    return file.readAll();
}

// A table as makeTable would give it: without a header the columns are
// numbered, as many as the widest row has.
ImportTable tableOf(const QStringList& header, const QList<QStringList>& rows)
{
    // The header flag follows from whether any names were given, so an empty list stands for a
    // file with no header line.
    ImportTable t;
    t.header = !header.isEmpty();
    t.columns = header;
    int line = t.header ? 2 : 1;
    qsizetype widest = 0;
    for (const QStringList& row : rows) {
        t.rows.push_back({line++, row});
        widest = std::max(widest, row.size());
    }
    // Names only the columns past the given header: no header and rows of five and four fields
    // give "Column 1" to "Column 5"; four names and a five-field row add only "Column 5".
    for (qsizetype i = t.columns.size(); i < widest; ++i)
        t.columns << QStringLiteral("Column %1").arg(i + 1);
    return t;
}

// A record as the import writes it: kind, date, amount, type, party,
// description.
QString describe(const TaxRecord& r)
{
    // The kind code becomes a single character and each field is trimmed before joining with "|",
    // giving for example "1|11/28/2025|1250|Wages, Salaries, Tips, etc.|Rentenkasse|RENTE
    // 11.2025".
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(QChar::fromLatin1(r.kindCode()), trimBlanks(r.field(Field::Date)),
             trimBlanks(r.field(Field::Amount)), trimBlanks(r.field(Field::Type)),
             trimBlanks(r.field(Field::Party)), trimBlanks(r.field(Field::Description)));
}

QString describe(const ImportRow& row)
{
    // A Ready row shows its record, with the reason in brackets only when the row was repaired; a
    // Duplicate or Unreadable row shows only its reason, each with its own prefix.
    switch (row.status) {
    case ImportRow::Status::Ready:
        return describe(row.record) + (row.repaired ? QStringLiteral(" [%1]").arg(row.reason) : QString());
    case ImportRow::Status::Duplicate: return QStringLiteral("duplicate: ") + row.reason;
    case ImportRow::Status::Unreadable: return QStringLiteral("skipped: ") + row.reason;
    }
    // Reached only for a status value outside the three cases, and then gives an empty string.
    return {};
}

// The suffix that describe adds to a repaired Ready row; repairedRowsCountAsRead expects the same
// note inside a duplicate's reason.
const QString kRepaired = QStringLiteral(" [a field is missing: read from both ends; check it]");

} // namespace

class TestStatementShapes : public QObject {
    Q_OBJECT

private slots:
    // Each test function gets a fresh en_US guard, so guessing and reading dates and numbers do
    // not depend on the machine's locale.
    void init() { locale_ = std::make_unique<test::LocaleGuard>(QStringLiteral("en_US")); }
    void cleanup() { locale_.reset(); }

    // Two columns of amounts of which every row fills one are debits and
    // credits, found without names; every row is read, money out and in.
    void debitCreditByShape_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QList<int>>("map"); // debitCredit, amount, debit, credit
        QTest::addColumn<QStringList>("result");
        // kNoColumn marks a role left unmapped; debitCredit is compared as 0 or 1 in the same
        // list.
        const int no = kNoColumn;
        const QStringList none;
        // Column 2 holds money out and column 3 money in, with a balance in column 4; a debit
        // gives kind 0 and a credit kind 1, and "12.40" is expected back as "12.4".
        QTest::newRow("debits, then credits")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "12.40", "", "987.60"},
                                  {"11/5/2025", "Transfer", "", "250.00", "1237.60"}}
            << QList<int>{1, no, 2, 3} << QStringList{"0|12.4", "1|250"};
        // The same layout with day-first dates, comma decimals and dot grouping ("1.237,60"); a
        // debit written as -12,40 is still kind 0 with amount 12.4.
        QTest::newRow("debits written below 0")
            << none
            << QList<QStringList>{{"03.11.2025", "Shop", "-12,40", "", "987,60"},
                                  {"05.11.2025", "Transfer", "", "250,00", "1.237,60"}}
            << QList<int>{1, no, 2, 3} << QStringList{"0|12.4", "1|250"};
        // The credit column comes first here, so the expected map has debit 3 and credit 2.
        QTest::newRow("credits first, debits below 0 beside them")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "", "-12.40"},
                                  {"11/5/2025", "Transfer", "250.00", ""}}
            << QList<int>{1, no, 3, 2} << QStringList{"0|12.4", "1|250"};
        // A side holding 0.00 counts as empty, so every row still fills exactly one of the two
        // columns.
        QTest::newRow("0 on the other side counts as empty")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "12.40", "0.00"},
                                  {"11/5/2025", "Transfer", "0.00", "250.00"}}
            << QList<int>{1, no, 2, 3} << QStringList{"0|12.4", "1|250"};
        // A row filling neither column does not stop detection; that row alone is skipped with "no
        // amount".
        QTest::newRow("a row of neither, the opening balance")
            << none
            << QList<QStringList>{{"11/1/2025", "Opening balance", "", "", "1000.00"},
                                  {"11/3/2025", "Shop", "12.40", "", "987.60"},
                                  {"11/5/2025", "Transfer", "", "250.00", "1237.60"}}
            << QList<int>{1, no, 2, 3} << QStringList{"skipped: no amount", "0|12.4", "1|250"};
        // Header names the guess does not know are ignored, so the columns are found by their
        // shape as with no header.
        QTest::newRow("names that tell nothing")
            << QStringList{"When", "What", "Out", "In"}
            << QList<QStringList>{{"11/3/2025", "Shop", "12.40", ""},
                                  {"11/5/2025", "Transfer", "", "250.00"}}
            << QList<int>{1, no, 2, 3} << QStringList{"0|12.4", "1|250"};
        // One amount column, with a neighbour that is something else.
        QTest::newRow("amount and balance fill every row")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "-12.40", "987.60"},
                                  {"11/5/2025", "Transfer", "250.00", "1237.60"}}
            << QList<int>{0, 2, no, no} << QStringList{"0|12.4", "1|250"};
        // One row filling both breaks the rule, so column 2 alone becomes the amount: the Fee row
        // reads as a debit of 1 and the Transfer row, empty in column 2, is skipped.
        QTest::newRow("a row that fills both")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "-12.40", ""},
                                  {"11/4/2025", "Fee", "-1.00", "0.50"},
                                  {"11/5/2025", "Transfer", "", "250.00"}}
            << QList<int>{0, 2, no, no} << QStringList{"0|12.4", "0|1", "skipped: no amount"};
        // A column that is empty in every row cannot be the other side of a pair, so column 2 is
        // read as a plain amount.
        QTest::newRow("only debits: the other column is always empty")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "-12.40", ""},
                                  {"11/5/2025", "Kiosk", "-2.50", ""}}
            << QList<int>{0, 2, no, no} << QStringList{"0|12.4", "0|2.5"};
        // Each row fills exactly one of the last two columns, yet the one named Balance is not
        // taken as credits, so the Closing row has no amount.
        QTest::newRow("a balance by its name is no credit")
            << QStringList{"When", "What", "Paid", "Balance"}
            << QList<QStringList>{{"11/3/2025", "Shop", "-12.40", ""},
                                  {"11/5/2025", "Closing", "", "975.20"}}
            << QList<int>{0, 2, no, no} << QStringList{"0|12.4", "skipped: no amount"};
    }
    // Settings are guessed from the table, the chosen columns are checked first, and only then are
    // the rows converted with an empty third argument.
    void debitCreditByShape()
    {
        QFETCH(QStringList, header);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QList<int>, map);
        QFETCH(QStringList, result);
        const ImportTable t = tableOf(header, rows);
        const ImportSettings s = guessSettings(t);
        const ColumnMap& c = s.columns;
        // The braces build the list before QCOMPARE, whose macro arguments would otherwise split
        // at the commas.
        QCOMPARE((QList<int>{int(c.debitCredit), c.amount, c.debit, c.credit}), map);
        QStringList got;
        for (const ImportRow& row : convertRows(t, s, {})) {
            // Ready rows are cut to kind and amount to keep the expected lists short; any other
            // row shows its full describe text.
            got << (row.status == ImportRow::Status::Ready
                        ? QChar::fromLatin1(row.record.kindCode()) + u'|'
                            + trimBlanks(row.record.field(Field::Amount))
                        : describe(row));
        }
        QCOMPARE(got, result);
    }

    // A row short of a field: read from both ends when exactly one way of
    // matching its fields gives every column read a field that fits it;
    // otherwise as every row is read, from the front.
    void shortRows_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QList<QStringList>>("full");
        QTest::addColumn<QList<int>>("map"); // date, amount or -1, debit, credit, description, party
        QTest::addColumn<QString>("format"); // the decimal separator
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("result");
        const int no = kNoColumn;
        // A German account: the booking text and the currency are not read.
        const QStringList giro{"Buchung", "Auftraggeber", "Buchungstext", "Verwendungszweck",
                               "Betrag", "Währung"};
        // Two complete rows fix the shapes of the columns; shortRows appends the short row after
        // them.
        const QList<QStringList> giroRows{
            {"05.12.2025", "Stadtwerke", "Lastschrift", "Strom Dezember", "-64,00", "EUR"},
            {"01.12.2025", "Hausverwaltung", "Dauerauftrag", "Miete", "-720,00", "EUR"}};
        // Date 0, amount 4, description 3, party 1; Buchungstext (2) and Währung (5) are left
        // unmapped.
        const QList<int> giroMap{0, 4, no, no, 3, 1};
        // Matching from the back puts "1.250,00" under Betrag and "RENTE 11.2025" under
        // Verwendungszweck, from the front the date and party, so the gap falls on the unread
        // Buchungstext and the row is noted as repaired.
        QTest::newRow("a field missing in the middle, of a column not read")
            << giro << giroRows << giroMap << ","
            << QStringList{"28.11.2025", "Rentenkasse", "RENTE 11.2025", "1.250,00", "EUR"}
            << "1|11/28/2025|1250|Wages, Salaries, Tips, etc.|Rentenkasse|RENTE 11.2025" + kRepaired;
        // Read from the front the amount still lands in Betrag and only the unread currency is
        // absent, so the row is read normally with no note.
        QTest::newRow("the last field left off: read as every row")
            << giro << giroRows << giroMap << ","
            << QStringList{"27.11.2025", "Kiosk", "Kartenzahlung", "Zeitung", "-2,50"}
            << "0|11/27/2025|2.5|Other|Kiosk|Zeitung";
        // Reading from both ends covers one missing field, so with two gone the row is read from
        // the front, where index 4 does not exist.
        QTest::newRow("two fields missing, one of a column read")
            << giro << giroRows << giroMap << ","
            << QStringList{"24.11.2025", "Kartenzahlung", "-3,10", "EUR"}
            << "skipped: no amount";
        // The front reading would take the balance for the amount.
        QTest::newRow("a note column always empty")
            << QStringList{"Date", "Text", "Note", "Amount", "Balance"}
            << QList<QStringList>{{"1/5/2026", "Rent", "", "-700.00", "1300.00"},
                                  {"1/9/2026", "Wages", "", "2500.00", "3800.00"}}
            << QList<int>{0, 3, no, no, 1, no} << "."
            << QStringList{"1/13/2026", "Coffee", "-3.50", "3796.50"}
            << "0|1/13/2026|3.5|Other||Coffee" + kRepaired;
        // The gap falls on the unread Valuta column; party is unmapped, hence the empty field
        // between "Other" and "Coffee".
        QTest::newRow("the value date missing")
            << QStringList{"Date", "Valuta", "Text", "Amount"}
            << QList<QStringList>{{"1/5/2026", "1/6/2026", "Rent", "-700.00"},
                                  {"1/9/2026", "1/9/2026", "Wages", "2500.00"}}
            << QList<int>{0, 3, no, no, 2, no} << "."
            << QStringList{"1/13/2026", "Coffee", "-3.50"}
            << "0|1/13/2026|3.5|Other||Coffee" + kRepaired;
        // A gap at Note gives Text "Tea" and a gap at Memo gives "Coffee"; both fit, so the row is
        // read from the front and Amount at index 4 is absent.
        QTest::newRow("two readings that differ: as every row")
            << QStringList{"Date", "Note", "Text", "Memo", "Amount"}
            << QList<QStringList>{{"1/5/2026", "a", "Rent", "b", "-700.00"},
                                  {"1/9/2026", "c", "Wages", "d", "2500.00"}}
            << QList<int>{0, 4, no, no, 2, no} << "."
            << QStringList{"1/13/2026", "Coffee", "Tea", "-3.50"} << "skipped: no amount";
        // A gap at Debit or at Credit would fit equally, so the front reading puts 3.50 under
        // Debit and the balance under Credit, and the row is refused.
        QTest::newRow("debit or credit missing cannot be told")
            << QStringList{"Date", "Text", "Debit", "Credit", "Balance"}
            << QList<QStringList>{{"1/5/2026", "Rent", "700.00", "", "1300.00"},
                                  {"1/9/2026", "Wages", "", "2500.00", "3800.00"}}
            << QList<int>{0, no, 2, 3, 1, no} << "."
            << QStringList{"1/13/2026", "Coffee", "3.50", "3796.50"}
            << "skipped: both a debit and a credit";
        // No matching gives a fitting field to every read column, and from the front the
        // date-shaped last field lands under Betrag.
        QTest::newRow("a field of no shape the column had")
            << giro << giroRows << giroMap << ","
            << QStringList{"23.11.2025", "Rentenkasse", "RENTE", "1.250,00", "12.12.2025"}
            << "skipped: not an amount: \u201C12.12.2025\u201D";
    }
    // Settings are built by hand from the map rather than guessed; the format "," selects
    // day-first dates with comma decimals and dot grouping, anything else month-first dates with
    // dot decimals.
    void shortRows()
    {
        QFETCH(QStringList, header);
        QFETCH(QList<QStringList>, full);
        QFETCH(QList<int>, map);
        QFETCH(QString, format);
        QFETCH(QStringList, row);
        QFETCH(QString, result);
        QList<QStringList> rows = full;
        rows << row;
        const ImportTable t = tableOf(header, rows);
        ImportSettings s;
        s.columns.date = map[0];
        s.columns.amount = map[1];
        // Debit/credit mode is on only when a debit column is given; the giro and most other cases
        // read a single amount.
        s.columns.debitCredit = map[2] != kNoColumn;
        s.columns.debit = map[2];
        s.columns.credit = map[3];
        s.columns.description = map[4];
        s.columns.party = map[5];
        s.dateOrder = format == "," ? DateOrder::DayMonthYear : DateOrder::MonthDayYear;
        s.number = format == "," ? NumberFormat{u',', u'.'} : NumberFormat{u'.', u','};
        const std::vector<ImportRow> converted = convertRows(t, s, {});
        // Written as i + 1 < size so an empty result cannot wrap around; all rows but the last
        // must be Ready, and only the appended short row is described.
        for (std::size_t i = 0; i + 1 < converted.size(); ++i)
            QCOMPARE(converted[i].status, ImportRow::Status::Ready);
        QCOMPARE(describe(converted.back()), result);
    }

    // A repaired row is a row read: counted among those to import, and a
    // likely duplicate when the file has it already, its note kept.
    void repairedRowsCountAsRead()
    {
        // Stacks a de_DE guard over the one from init for this function's duration; the fixture's
        // contents are read in that locale.
        const test::LocaleGuard german(QStringLiteral("de_DE"));
        // With no existing records the fixture gives six Ready rows and one unreadable; six are to
        // import and six records come back.
        const CsvImport first(fixture(QStringLiteral("short-row.csv")), {});
        QCOMPARE(first.counts().ready, 6);
        QCOMPARE(first.counts().unreadable, 1);
        QCOMPARE(first.counts().toImport(), 6);
        QCOMPARE(first.records().size(), std::size_t(6));
        // The repaired third row's record is handed to a second import as records already in the
        // file.
        const std::vector<TaxRecord> file{first.rows()[2].record};
        QVERIFY(first.rows()[2].repaired);
        const CsvImport again(fixture(QStringLiteral("short-row.csv")), file);
        const ImportRow& repeated = again.rows()[2];
        // The repeat is found as a duplicate, and its reason joins "same as record 1" with the
        // repair note, so the note is kept.
        QCOMPARE(repeated.status, ImportRow::Status::Duplicate);
        QCOMPARE(repeated.reason,
                 QStringLiteral("same as record 1; a field is missing: read from both ends; "
                                "check it"));
        // The duplicate drops Ready to five, and skipped counts the duplicate and the unreadable
        // row, giving two.
        QCOMPARE(again.counts().ready, 5);
        QCOMPARE(again.counts().duplicates, 1);
        QCOMPARE(again.counts().skipped(), 2);
    }

private:
    // Held by pointer so init can create it and cleanup destroy it around each test function.
    std::unique_ptr<test::LocaleGuard> locale_;
};

QUILLARY_CORE_TEST_MAIN(TestStatementShapes)
#include "tst_statementshapes.moc"
