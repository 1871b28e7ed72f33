// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a statement's rows become: their kinds, debit and credit columns,
// rows that cannot be read, texts as records store them, likely
// duplicates, and the choices kept when the file is read another way.

#include "csvimportfixture.h"

#include "records/categories.h"
#include "support/records.h"
#include "support/testenv.h"

using namespace quillary;
using namespace quillary::test::csv;

class TestCsvImportRows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LocaleGuard> locale_;

private slots:
    // A fresh en_US guard before each test, so every expected date and amount below is read the
    // same way whichever test ran before.
    void init() { locale_ = std::make_unique<test::LocaleGuard>(QStringLiteral("en_US")); }
    // Dropping the guard ends its lifetime here, so init can install a new one for the next test.
    void cleanup() { locale_.reset(); }

    // Each row gives a kind rule, a business flag and chosen types, then the kind code and type
    // expected for the -5 row and then the +7 row. For example, MinusIsExpense without business
    // turns -5 into '0 Other' and +7 into '1 Wages, Salaries, Tips, etc.', and business makes them
    // '2 Supplies' and '3 Receipts or Sales'.
    void kinds_data()
    {
        QTest::addColumn<KindRule>("rule");
        QTest::addColumn<bool>("business");
        QTest::addColumn<QString>("expenseType");
        QTest::addColumn<QString>("incomeType");
        QTest::addColumn<QStringList>("rows"); // -5 then +7, as kind code and type
        QTest::newRow("minus is an expense") << KindRule::MinusIsExpense << false << "" << ""
            << QStringList{"0 Other", "1 Wages, Salaries, Tips, etc."};
        QTest::newRow("plus is an expense") << KindRule::PlusIsExpense << false << "" << ""
            << QStringList{"1 Wages, Salaries, Tips, etc.", "0 Other"};
        QTest::newRow("all expenses") << KindRule::AllExpenses << false << "" << ""
                                      << QStringList{"0 Other", "0 Other"};
        QTest::newRow("all income") << KindRule::AllIncome << true << "" << ""
                                    << QStringList{"3 Receipts or Sales", "3 Receipts or Sales"};
        QTest::newRow("business") << KindRule::MinusIsExpense << true << "" << ""
                                  << QStringList{"2 Supplies", "3 Receipts or Sales"};
        // Chosen types replace the defaults only when business is set; the next row keeps the same
        // choices with business off and gets the default types back.
        QTest::newRow("types chosen") << KindRule::MinusIsExpense << true << "Utilities"
                                      << "Other Income"
                                      << QStringList{"2 Utilities", "3 Other Income"};
        QTest::newRow("type of another kind") << KindRule::MinusIsExpense << false << "Utilities"
                                              << "Other Income"
                                              << QStringList{"0 Other", "1 Wages, Salaries, Tips, etc."};
    }
    void kinds()
    {
        QFETCH(KindRule, rule);
        QFETCH(bool, business);
        QFETCH(QString, expenseType);
        QFETCH(QString, incomeType);
        QFETCH(QStringList, rows);
        const ImportTable t = makeImportTable({"Date", "Amount"}, {{"1/2/2026", "-5"}, {"1/3/2026", "7"}});
        ImportSettings s = amountColumns(0, 1);
        s.kindRule = rule;
        s.business = business;
        s.expenseType = expenseType;
        s.incomeType = incomeType;
        QStringList got;
        // The duplicate index is empty, so no row can be reported as a duplicate and each must
        // come out Ready.
        for (const ImportRow& row : convertRows(t, s, {})) {
            QCOMPARE(row.status, ImportRow::Status::Ready);
            QCOMPARE(trimBlanks(row.record.field(Field::Amount)), row.line == 2 ? "5" : "7");
            // kindCode is one Latin-1 character, joined to the trimmed type to build strings like
            // '0 Other'.
            got << QChar::fromLatin1(row.record.kindCode()) + u' '
                    + trimBlanks(row.record.field(Field::Type));
        }
        QCOMPARE(got, rows);
    }

    // For ready rows the result is kind code and amount; for others it is describe's skip reason.
    // Trailing zeros are dropped, so '12.50' becomes 12.5, and a minus written on the debit still
    // means a debit.
    void debitCredit_data()
    {
        QTest::addColumn<QString>("debit");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("result");
        QTest::newRow("debit") << "12.50" << "" << "0|12.5";
        QTest::newRow("debit written negative") << "-12.50" << "" << "0|12.5";
        QTest::newRow("credit") << "" << "500.00" << "1|500";
        // A zero debit counts as no debit, so the credit decides: kind 1, amount 3.
        QTest::newRow("zero debit, credit") << "0.00" << "3.00" << "1|3";
        QTest::newRow("both") << "1.00" << "2.00" << "skipped: both a debit and a credit";
        QTest::newRow("neither") << "" << "" << "skipped: no amount";
        QTest::newRow("zeros") << "0.00" << "0.00" << "skipped: the amount is 0";
        QTest::newRow("not a number") << "abc" << "" << "skipped: not an amount: \u201Cabc\u201D";
    }
    void debitCredit()
    {
        QFETCH(QString, debit);
        QFETCH(QString, credit);
        QFETCH(QString, result);
        const ImportTable t = makeImportTable({"Date", "Debit", "Credit"}, {{"1/2/2026", debit, credit}});
        ImportSettings s;
        s.columns.date = 0;
        // debitCredit makes the reader take the amount from the debit and credit columns set next;
        // no signed amount column is set.
        s.columns.debitCredit = true;
        s.columns.debit = 1;
        s.columns.credit = 2;
        // One table row gives one converted row, so front is that row.
        const ImportRow row = convertRows(t, s, {}).front();
        // describe would print the whole record for a ready row, so only kind and amount are
        // joined by hand here.
        const QString got = row.status == ImportRow::Status::Ready
            ? QChar::fromLatin1(row.record.kindCode()) + u'|'
                + trimBlanks(row.record.field(Field::Amount))
            : describe(row);
        QCOMPARE(got, result);
    }

    // Each row is a raw table row of date, amount and text. Ready rows come back through describe
    // as kind, date, amount, two empty fields, type, party and description.
    void unreadable_data()
    {
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("result");
        QTest::newRow("no date") << QStringList{"", "5", "x"} << "skipped: no date";
        QTest::newRow("not a date") << QStringList{"soon", "5", "x"}
                                    << "skipped: not a date: \u201Csoon\u201D";
        QTest::newRow("impossible date") << QStringList{"2/30/2026", "5", "x"}
                                         << "skipped: impossible date \u201C2/30/2026\u201D";
        // 3/4/2026 fits either order; it is read by the settings' date order and kept as 3/4/2026,
        // and +5 becomes kind 1.
        QTest::newRow("ambiguous read by the order") << QStringList{"3/4/2026", "5", "x"}
                                                     << "1|3/4/2026|5|||Wages, Salaries, Tips, etc.||x";
        QTest::newRow("no amount") << QStringList{"1/2/2026", "", "x"} << "skipped: no amount";
        QTest::newRow("not an amount") << QStringList{"1/2/2026", "5 apples", "x"}
                                       << "skipped: not an amount: \u201C5 apples\u201D";
        QTest::newRow("zero") << QStringList{"1/2/2026", "0.00", "x"}
                              << "skipped: the amount is 0";
        // Fifteen digits before the point do not fit the record's amount field, so the row is
        // skipped instead of stored.
        QTest::newRow("too long for the field")
            << QStringList{"1/2/2026", "123456789012345.5", "x"}
            << "skipped: amount too large for a record: \u201C123456789012345.5\u201D";
        // A fourth non-blank field is refused, while the next row shows that a fourth field
        // holding only a blank is accepted.
        QTest::newRow("more fields than the table") << QStringList{"1/2/2026", "5", "x", "y"}
                                                    << "skipped: 4 fields where the table has 3";
        QTest::newRow("empty fields more are fine") << QStringList{"1/2/2026", "5", "x", " "}
                                                    << "1|1/2/2026|5|||Wages, Salaries, Tips, etc.||x";
        // A short row is read with the missing column empty: -5 gives kind 0 with no description.
        QTest::newRow("fewer fields") << QStringList{"1/2/2026", "-5"}
                                      << "0|1/2/2026|5|||Other||";
    }
    void unreadable()
    {
        QFETCH(QStringList, row);
        QFETCH(QString, result);
        const ImportTable t = makeImportTable({"Date", "Amount", "Text"}, {row});
        // amountColumns(0, 1, 2) names the date, amount and description columns.
        QCOMPARE(describe(convertRows(t, amountColumns(0, 1, 2), {}).front()), result);
    }

    // Texts as the record window stores them: cut to the field, in
    // Windows-1252, without line breaks.
    void texts_data()
    {
        // stored is the exact byte content of a 20-byte text field: the text is cut, then padded
        // with spaces on the right.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("cut to 20") << "ABCDEFGHIJKLMNOPQRSTUVWXY" << QByteArray("ABCDEFGHIJKLMNOPQRST");
        QTest::newRow("padded") << "rent" << QByteArray("rent                ");
        // Leading and trailing blanks go, and a run of blanks inside shrinks to one space before
        // padding.
        QTest::newRow("blanks around and inside") << "  two   words  "
                                                  << QByteArray("two words           ");
        // The CR LF pair becomes a single space, which gives exactly 20 bytes and no padding.
        QTest::newRow("line break") << "Handmade bowl\r\n(blue)"
                                    << QByteArray("Handmade bowl (blue)");
        // é is byte E9 and € byte 80 in Windows-1252; the literal is split so that the 5 is not
        // read as part of the hex escape.
        QTest::newRow("windows-1252") << QStringLiteral("Caf\u00E9 \u20AC5")
                                      << QByteArray("Caf\xE9 \x80" "5             ");
        // Each character with no Windows-1252 byte becomes one '?'.
        QTest::newRow("not in the code page") << QStringLiteral("\u4E2D\u6587 x")
                                              << QByteArray("?? x                ");
    }
    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, stored);
        // The same text goes into the description, party and invoice columns, so one expectation
        // checks all three fields.
        const ImportTable t = makeImportTable({"Date", "Amount", "Text", "Payee", "Inv"},
                                    {{"1/2/2026", "-5", text, text, text}});
        ImportSettings s = amountColumns(0, 1, 2);
        s.columns.party = 3;
        s.columns.invoice = 4;
        const ImportRow row = convertRows(t, s, {}).front();
        QCOMPARE(row.status, ImportRow::Status::Ready);
        QCOMPARE(row.record.rawField(Field::Description), stored);
        QCOMPARE(row.record.rawField(Field::Party), stored);
        // The invoice field holds 10 bytes, so the same cut and padding leave the first 10 bytes
        // of stored.
        QCOMPARE(row.record.rawField(Field::Invoice), stored.left(10));
    }

    // Rows are matched against the three records built in duplicates; result holds describe's line
    // for each row.
    void duplicates_data()
    {
        QTest::addColumn<QList<QStringList>>("rows"); // date, amount, text
        QTest::addColumn<QStringList>("result");
        // '-5' and '-5.00' both store 5, so the two rent rows give this same line.
        const QString one = "0|1/2/2026|5|||Other||rent";
        // Record 1 is an income record of kind 3 and the row is an expense, yet the row is named
        // as its duplicate.
        QTest::newRow("same as a record") << QList<QStringList>{{"1/2/2026", "-5", "Lunch"}}
                                          << QStringList{"duplicate: same as record 1"};
        // Two equal rows of one statement both stay Ready, because rows are matched only against
        // records, never against each other.
        QTest::newRow("same as an earlier row")
            << QList<QStringList>{{"1/2/2026", "-5", "rent"}, {"1/2/2026", "-5.00", "rent"}}
            << QStringList{one, one};
        QTest::newRow("other kind") << QList<QStringList>{{"1/2/2026", "5", "Lunch"}}
                                    << QStringList{"duplicate: same as record 1"};
        QTest::newRow("other date") << QList<QStringList>{{"1/3/2026", "-5", "Lunch"}}
                                    << QStringList{"0|1/3/2026|5|||Other||Lunch"};
        QTest::newRow("other amount") << QList<QStringList>{{"1/2/2026", "-5.01", "Lunch"}}
                                      << QStringList{"0|1/2/2026|5.01|||Other||Lunch"};
        QTest::newRow("other description") << QList<QStringList>{{"1/2/2026", "-5", "Dinner"}}
                                           << QStringList{"0|1/2/2026|5|||Other||Dinner"};
        // The row's text and record 3's text differ only after 20 characters; both cut to
        // ABCDEFGHIJKLMNOPQRST, so they match.
        QTest::newRow("same once cut to the field")
            << QList<QStringList>{{"1/3/2026", "-9", "ABCDEFGHIJKLMNOPQRSTUVW"}}
            << QStringList{"duplicate: same as record 3"};
        // A row with no date is skipped before any duplicate check, so the second row is not
        // reported as repeating the first.
        QTest::newRow("unreadable rows repeat nothing")
            << QList<QStringList>{{"", "-5", "rent"}, {"", "-5", "rent"}}
            << QStringList{"skipped: no date", "skipped: no date"};
    }
    void duplicates()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, result);
        const std::vector<TaxRecord> existing{
            test::makeRecord('3', "1/2/2026", "5", "", "", "Other", "", "Lunch"),
            test::makeRecord('0', "01/02/2026", "5.00", "A1", "Cash", "Other", "Cafe", "Lunch"),
            test::makeRecord('0', "1/3/2026", "9", "", "", "Other", "", "ABCDEFGHIJKLMNOPQRSTXYZ"),
        };
        ImportTable t = makeImportTable({"Date", "Amount", "Text"}, {});
        int line = 2;
        for (const QStringList& row : rows)
            t.rows.push_back({line++, row});
        const std::vector<ImportRow> converted =
            convertRows(t, amountColumns(0, 1, 2), DuplicateIndex(existing));
        QCOMPARE(describe(converted), result);
    }

    // Rows of one statement are never duplicates of each other: a row is a
    // likely duplicate only of a record of the file, and each record stands
    // for one row. Date, amount and party or description tell, whatever
    // the kind and the type.
    void countedDuplicates_data()
    {
        QTest::addColumn<std::vector<TaxRecord>>("existing");
        QTest::addColumn<QList<QStringList>>("rows"); // date, amount, party, description
        QTest::addColumn<QStringList>("result");
        // rewe builds a record with the same date, amount, party and description as reweRow; kind
        // and type can be changed to show that neither matters.
        const auto rewe = [](char kind = '0', const QString& type = QStringLiteral("Other")) {
            return test::makeRecord(kind, "3/12/2026", "45.9", "", "", type, "REWE Markt", "Einkauf");
        };
        const QStringList reweRow{"3/12/2026", "-45.90", "REWE Markt", "Einkauf"};
        // When the row is no duplicate, -45.90 is stored as 45.9 with kind 0 and type Other.
        const QString imported = "0|3/12/2026|45.9|||Other|REWE Markt|Einkauf";
        QTest::newRow("two purchases of one day, none in the file")
            << std::vector<TaxRecord>{} << QList<QStringList>{reweRow, reweRow}
            << QStringList{imported, imported};
        // One record claims only the first row; the second row finds that record used up and stays
        // Ready.
        QTest::newRow("two rows, one record: the first row")
            << std::vector<TaxRecord>{rewe()} << QList<QStringList>{reweRow, reweRow}
            << QStringList{"duplicate: same as record 1", imported};
        QTest::newRow("two rows, two records: both")
            << std::vector<TaxRecord>{rewe(), rewe()} << QList<QStringList>{reweRow, reweRow}
            << QStringList{"duplicate: same as record 1", "duplicate: same as record 2"};
        // The Aldi record shares date and amount but neither text, so the rows take records 1 and
        // 3 and the third row has no record left.
        QTest::newRow("three rows, two records among others")
            << std::vector<TaxRecord>{rewe(), test::makeRecord('0', "3/12/2026", "45.9", "", "",
                                                               "Other", "Aldi", "Einkauf x"),
                                      rewe()}
            << QList<QStringList>{reweRow, reweRow, reweRow}
            << QStringList{"duplicate: same as record 1", "duplicate: same as record 3", imported};
        QTest::newRow("reclassified as a business expense")
            << std::vector<TaxRecord>{rewe('2', QStringLiteral("Office Expense"))}
            << QList<QStringList>{reweRow} << QStringList{"duplicate: same as record 1"};
        QTest::newRow("an income record of the same figures")
            << std::vector<TaxRecord>{rewe('3', QStringLiteral("Receipts or Sales"))}
            << QList<QStringList>{reweRow} << QStringList{"duplicate: same as record 1"};
        // The record's 45.90 equals the row's 45.9, and the same party is enough even with another
        // kind, type and description.
        QTest::newRow("description edited, party the same")
            << std::vector<TaxRecord>{test::makeRecord('2', "3/12/2026", "45.90", "R-1", "Card",
                                                       "Supplies", "REWE Markt", "Coffee for office")}
            << QList<QStringList>{reweRow} << QStringList{"duplicate: same as record 1"};
        QTest::newRow("party edited, description the same")
            << std::vector<TaxRecord>{test::makeRecord('0', "3/12/2026", "45.9", "", "", "Other",
                                                       "Rewe", "Einkauf")}
            << QList<QStringList>{reweRow} << QStringList{"duplicate: same as record 1"};
        // Party comparison ignores letter case and repeated blanks, and the record's empty
        // description does not stop the match.
        QTest::newRow("letter case and blanks aside")
            << std::vector<TaxRecord>{test::makeRecord('0', "3/12/2026", "45.9", "", "", "Other",
                                                       "rewe  markt", "")}
            << QList<QStringList>{reweRow} << QStringList{"duplicate: same as record 1"};
        QTest::newRow("neither party nor description")
            << std::vector<TaxRecord>{test::makeRecord('0', "3/12/2026", "45.9", "", "", "Other",
                                                       "Aldi", "Wocheneinkauf")}
            << QList<QStringList>{reweRow} << QStringList{imported};
        QTest::newRow("another day")
            << std::vector<TaxRecord>{test::makeRecord('0', "3/13/2026", "45.9", "", "", "Other",
                                                       "REWE Markt", "Einkauf")}
            << QList<QStringList>{reweRow} << QStringList{imported};
        QTest::newRow("another amount")
            << std::vector<TaxRecord>{test::makeRecord('0', "3/12/2026", "45.95", "", "", "Other",
                                                       "REWE Markt", "Einkauf")}
            << QList<QStringList>{reweRow} << QStringList{imported};
        // Empty texts on both sides count as equal, but the next two rows show that an empty side
        // never equals a filled one.
        QTest::newRow("empty texts on both sides")
            << std::vector<TaxRecord>{test::makeRecord('0', "3/12/2026", "45.9", "", "", "Other", "", "")}
            << QList<QStringList>{{"3/12/2026", "-45.90", "", ""}}
            << QStringList{"duplicate: same as record 1"};
        QTest::newRow("a row without texts repeats no record that has some")
            << std::vector<TaxRecord>{rewe()} << QList<QStringList>{{"3/12/2026", "-45.90", "", ""}}
            << QStringList{"0|3/12/2026|45.9|||Other||"};
        QTest::newRow("a record without texts is repeated by no row that has some")
            << std::vector<TaxRecord>{test::makeRecord('0', "3/12/2026", "45.9", "", "", "Other", "", "")}
            << QList<QStringList>{reweRow} << QStringList{imported};
        // A record whose date cannot be read is matched by no row.
        QTest::newRow("a record whose date cannot be read")
            << std::vector<TaxRecord>{test::makeRecord('0', "sometime", "45.9", "", "", "Other",
                                                       "REWE Markt", "Einkauf")}
            << QList<QStringList>{reweRow} << QStringList{imported};
    }
    void countedDuplicates()
    {
        QFETCH(std::vector<TaxRecord>, existing);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, result);
        ImportTable t = makeImportTable({"Date", "Amount", "Payee", "Text"}, {});
        int line = 2;
        for (const QStringList& row : rows)
            t.rows.push_back({line++, row});
        // The description comes from the Text column (3) and the party from the Payee column (2).
        ImportSettings s = amountColumns(0, 1, 3);
        s.columns.party = 2;
        QCOMPARE(describe(convertRows(t, s, DuplicateIndex(existing))), result);
    }

    // The same through a whole import, and again when a statement is read
    // a second time after one of its records was reclassified.
    void importingAgain()
    {
        // German locale while the fixture is read, held until the end of the test on top of the
        // en_US guard from init.
        const test::LocaleGuard german(QStringLiteral("de_DE"));
        // With no existing records, all seven rows are Ready and none is a duplicate.
        const CsvImport first(fixture(QStringLiteral("german-bank.csv")), {});
        QCOMPARE(first.counts().ready, 7);
        QCOMPARE(first.counts().duplicates, 0);
        std::vector<TaxRecord> file = first.records();
        // Record 1 gets another kind and type; the second read still names it, since matching
        // ignores both.
        file[0].setKind(Kind{true, false});
        file[0].setField(Field::Type, QStringLiteral("Utilities"));
        // Reading the same file against its own output claims each record once and in order, as
        // the reasons show.
        const CsvImport again(fixture(QStringLiteral("german-bank.csv")), file);
        QCOMPARE(again.counts().ready, 0);
        QCOMPARE(again.counts().duplicates, 7);
        QStringList reasons;
        for (const ImportRow& row : again.rows())
            reasons << row.reason;
        QCOMPARE(reasons, (QStringList{"same as record 1", "same as record 2", "same as record 3",
                                       "same as record 4", "same as record 5", "same as record 6",
                                       "same as record 7"}));
    }

    // A likely duplicate is skipped unless kept; the counts say so.
    void keepingDuplicates()
    {
        // Three rows after the header: the first rent row takes the one record, the second finds
        // it used and is Ready, and 'x' is no amount.
        CsvImport import("Date,Amount,Text\n1/2/2026,-5,rent\n1/2/2026,-5,rent\n1/3/2026,x,y\n",
                         {test::makeRecord('0', "1/2/2026", "5", "", "", "Other", "", "rent")});
        QCOMPARE(import.counts().ready, 1);
        QCOMPARE(import.counts().duplicates, 1);
        QCOMPARE(import.counts().unreadable, 1);
        // toImport counts ready rows plus kept duplicates and skipped counts the rest, giving 1
        // and 2 here and 2 and 1 after the keep below.
        QCOMPARE(import.counts().toImport(), 1);
        QCOMPARE(import.counts().skipped(), 2);
        // records() yields a record only for rows that will be imported.
        QCOMPARE(import.records().size(), std::size_t(1));
        QCOMPARE(import.rows()[0].status, ImportRow::Status::Duplicate);
        import.setKeep(0, true);
        QCOMPARE(import.counts().toImport(), 2);
        QCOMPARE(import.counts().skipped(), 1);
        QCOMPARE(import.records().size(), std::size_t(2));
        // Keeping an unreadable row keeps nothing.
        import.setKeep(2, true);
        QCOMPARE(import.records().size(), std::size_t(2));
    }

    // Changing how the file is read guesses again; the kind choices stay.
    void changes()
    {
        // The format and settings are guessed from the file: a semicolon separator and day-first
        // dates.
        CsvImport import(fixture(QStringLiteral("german-bank.csv")), {});
        QCOMPARE(import.format().separator, ';');
        QCOMPARE(import.settings().dateOrder, DateOrder::DayMonthYear);
        // This is a copy; the changes take effect only through setSettings, which converts the
        // rows again.
        ImportSettings s = import.settings();
        s.business = true;
        s.dateOrder = DateOrder::MonthDayYear;
        import.setSettings(s);
        // 02.03.26 read as February 3rd; 20.03.26 is no date then.
        QCOMPARE(trimBlanks(import.rows().front().record.field(Field::Date)), "2/3/2026");
        QCOMPARE(import.rows()[5].status, ImportRow::Status::Unreadable);
        import.setHeader(false);
        // Without a header the columns are named from Column 1 on, and the header line is read as
        // a data row.
        QCOMPARE(import.table().columns.constFirst(), "Column 1");
        QCOMPARE(import.rows().front().status, ImportRow::Status::Unreadable); // the header
        QVERIFY(import.settings().business);
        import.setHeader(true);
        import.setFormat({TextEncoding::Windows1252, ';'});
        // Read as Windows-1252, each of the two UTF-8 bytes of ü becomes its own character in the
        // column name.
        QCOMPARE(import.table().columns[3], QStringLiteral("Auftraggeber / Beg\u00C3\u00BCnstigter"));
        import.setFormat({TextEncoding::Utf8, ','});
        // With a comma as separator the guessed columns no longer cover what a row needs, so
        // nothing is to be imported, yet business stays set.
        QCOMPARE(isComplete(import.settings().columns), false);
        QCOMPARE(import.counts().toImport(), 0);
        QVERIFY(import.settings().business);
    }
};

// A class with Q_OBJECT in a .cpp file needs the moc output included at its end, as below.
QUILLARY_CORE_TEST_MAIN(TestCsvImportRows)
#include "tst_csvimportrows.moc"
