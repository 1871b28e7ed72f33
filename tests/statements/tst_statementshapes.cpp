// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Statements of the shapes that names alone do not tell: debits and credits
// in two columns without a header, rows short of a field, a payment
// service's holds and releases; and every statement of tests/fixtures/csv
// imported as it is guessed, then imported again.

#include "statements/csvimport.h"
#include "statements/paymentholds.h"
#include "statements/statementshapes.h"
#include "support/records.h"
#include "support/testenv.h"

#include <QFile>
#include <QRegularExpression>

using namespace quillary;

// Declared so that QTest data columns can hold a HoldRole and a vector of records.
Q_DECLARE_METATYPE(quillary::HoldRole)
Q_DECLARE_METATYPE(std::vector<quillary::TaxRecord>)

namespace {

// Reads a fixture whole. A missing file ends the whole test run with qFatal instead of failing one
// row.
QByteArray fixture(const QString& name)
{
    // QUILLARY_FIXTURES is joined to the "/csv/" literal at compile time, so the macro must expand
    // to a string literal.
    QFile file(QStringLiteral(QUILLARY_FIXTURES "/csv/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", qPrintable(name));
    return file.readAll();
}

// A table as makeTable would give it: without a header the columns are
// numbered, as many as the widest row has.
ImportTable tableOf(const QStringList& header, const QList<QStringList>& rows)
{
    ImportTable t;
    t.header = !header.isEmpty();
    t.columns = header;
    int line = t.header ? 2 : 1;
    qsizetype widest = 0;
    for (const QStringList& row : rows) {
        t.rows.push_back({line++, row});
        widest = std::max(widest, row.size());
    }
    // Names are added only after the given ones, up to the widest row. With no header and a
    // five-field row this gives "Column 1" to "Column 5". The rows themselves are not padded,
    // which the short-row cases rely on.
    for (qsizetype i = t.columns.size(); i < widest; ++i)
        t.columns << QStringLiteral("Column %1").arg(i + 1);
    return t;
}

// A record as the import writes it: kind, date, amount, type, party,
// description.
QString describe(const TaxRecord& r)
{
    // trimBlanks removes the blanks around each field, so the expected strings hold only the text.
    // The expected descriptions are no more than 20 characters, e.g. "General Authorizatio".
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(QChar::fromLatin1(r.kindCode()), trimBlanks(r.field(Field::Date)),
             trimBlanks(r.field(Field::Amount)), trimBlanks(r.field(Field::Type)),
             trimBlanks(r.field(Field::Party)), trimBlanks(r.field(Field::Description)));
}

QString describe(const ImportRow& row)
{
    switch (row.status) {
    case ImportRow::Status::Ready:
        // A ready row that was repaired carries its note in brackets after the record; kRepaired
        // is that suffix.
        return describe(row.record) + (row.repaired ? QStringLiteral(" [%1]").arg(row.reason) : QString());
    case ImportRow::Status::Duplicate: return QStringLiteral("duplicate: ") + row.reason;
    case ImportRow::Status::Unreadable: return QStringLiteral("skipped: ") + row.reason;
    case ImportRow::Status::LeftOut: return QStringLiteral("left out: ") + row.reason;
    }
    // Reached only for a status value outside the four cases.
    return {};
}

QStringList describe(const std::vector<ImportRow>& rows)
{
    QStringList out;
    for (const ImportRow& row : rows)
        out << describe(row);
    return out;
}

// Starts with a blank, matching the " [%1]" that describe appends.
const QString kRepaired = QStringLiteral(" [a field is missing: read from both ends; check it]");

} // namespace

class TestStatementShapes : public QObject {
    Q_OBJECT

private slots:
    // Each test runs under en_US unless it sets its own guard; records then write dates as
    // month/day/year, e.g. "11/28/2025" from a German "28.11.2025".
    void init() { locale_ = std::make_unique<test::LocaleGuard>(QStringLiteral("en_US")); }
    void cleanup() { locale_.reset(); }

    // Two columns of amounts of which every row fills one are debits and
    // credits, found without names; every row is read, money out and in.
    void debitCreditByShape_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QList<QStringList>>("rows");
        // The guessed debitCredit flag as 0 or 1, then the column indices of amount, debit and
        // credit, with kNoColumn where there is none.
        QTest::addColumn<QList<int>>("map"); // debitCredit, amount, debit, credit
        QTest::addColumn<QStringList>("result");
        const int no = kNoColumn;
        const QStringList none;
        // Without a header, columns 2 and 3 each fill one row of two, while column 4 fills both.
        // Those two become debit and credit, and the balance stays unread. Each amount is read
        // unsigned: kind 0 is money out and kind 1 money in.
        QTest::newRow("debits, then credits")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "12.40", "", "987.60"},
                                  {"11/5/2025", "Transfer", "", "250.00", "1237.60"}}
            << QList<int>{1, no, 2, 3} << QStringList{"0|12.4", "1|250"};
        // The same shape in a German style. The minus sign on debits and the "." grouping do not
        // change the result, "0|12.4".
        QTest::newRow("debits written below 0")
            << none
            << QList<QStringList>{{"03.11.2025", "Shop", "-12,40", "", "987,60"},
                                  {"05.11.2025", "Transfer", "", "250,00", "1.237,60"}}
            << QList<int>{1, no, 2, 3} << QStringList{"0|12.4", "1|250"};
        // The credit column comes first, so debit is column 3 and credit column 2.
        QTest::newRow("credits first, debits below 0 beside them")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "", "-12.40"},
                                  {"11/5/2025", "Transfer", "250.00", ""}}
            << QList<int>{1, no, 3, 2} << QStringList{"0|12.4", "1|250"};
        // A zero on the other side counts as empty, so each row still fills exactly one column.
        QTest::newRow("0 on the other side counts as empty")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "12.40", "0.00"},
                                  {"11/5/2025", "Transfer", "0.00", "250.00"}}
            << QList<int>{1, no, 2, 3} << QStringList{"0|12.4", "1|250"};
        // A row with neither column filled does not undo the shape; it is skipped alone as "no
        // amount".
        QTest::newRow("a row of neither, the opening balance")
            << none
            << QList<QStringList>{{"11/1/2025", "Opening balance", "", "", "1000.00"},
                                  {"11/3/2025", "Shop", "12.40", "", "987.60"},
                                  {"11/5/2025", "Transfer", "", "250.00", "1237.60"}}
            << QList<int>{1, no, 2, 3} << QStringList{"skipped: no amount", "0|12.4", "1|250"};
        // Header names that fit no known name leave the choice to the shape.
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
        // The fee row fills both columns, so there is no pair. Column 2 becomes the amount, and
        // the transfer, empty there, is skipped.
        QTest::newRow("a row that fills both")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "-12.40", ""},
                                  {"11/4/2025", "Fee", "-1.00", "0.50"},
                                  {"11/5/2025", "Transfer", "", "250.00"}}
            << QList<int>{0, 2, no, no} << QStringList{"0|12.4", "0|1", "skipped: no amount"};
        // Column 3 never holds anything, so no pair is formed and column 2 is the amount.
        QTest::newRow("only debits: the other column is always empty")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "-12.40", ""},
                                  {"11/5/2025", "Kiosk", "-2.50", ""}}
            << QList<int>{0, 2, no, no} << QStringList{"0|12.4", "0|2.5"};
        // The shape would fit debit and credit, but a column named Balance is not taken as the
        // credit. The closing row, empty in the amount column, is skipped.
        QTest::newRow("a balance by its name is no credit")
            << QStringList{"When", "What", "Paid", "Balance"}
            << QList<QStringList>{{"11/3/2025", "Shop", "-12.40", ""},
                                  {"11/5/2025", "Closing", "", "975.20"}}
            << QList<int>{0, 2, no, no} << QStringList{"0|12.4", "skipped: no amount"};
    }
    void debitCreditByShape()
    {
        QFETCH(QStringList, header);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QList<int>, map);
        QFETCH(QStringList, result);
        const ImportTable t = tableOf(header, rows);
        const ImportSettings s = guessSettings(t);
        const ColumnMap& c = s.columns;
        // The guessed columns are compared in the same order as the map column.
        QCOMPARE((QList<int>{int(c.debitCredit), c.amount, c.debit, c.credit}), map);
        QStringList got;
        // Converted against an empty duplicate index, so no row can be a duplicate.
        for (const ImportRow& row : convertRows(t, s, {})) {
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
        // The column indices of date, amount, debit, credit, description and party, with kNoColumn
        // where there is none.
        QTest::addColumn<QList<int>>("map"); // date, amount or -1, debit, credit, description, party
        // "," selects day-month-year dates and a decimal comma; "." selects month-day-year dates
        // and a decimal point.
        QTest::addColumn<QString>("format"); // the decimal separator
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("result");
        const int no = kNoColumn;
        // A German account: the booking text and the currency are not read.
        const QStringList giro{"Buchung", "Auftraggeber", "Buchungstext", "Verwendungszweck",
                               "Betrag", "Währung"};
        const QList<QStringList> giroRows{
            {"05.12.2025", "Stadtwerke", "Lastschrift", "Strom Dezember", "-64,00", "EUR"},
            {"01.12.2025", "Hausverwaltung", "Dauerauftrag", "Miete", "-720,00", "EUR"}};
        const QList<int> giroMap{0, 4, no, no, 3, 1};
        // The five fields lack the booking text. Read from both ends, the front gives the date and
        // party and the back gives the description, amount and currency, each fitting its column.
        // So the row is read, with the note, as money in.
        QTest::newRow("a field missing in the middle, of a column not read")
            << giro << giroRows << giroMap << ","
            << QStringList{"28.11.2025", "Rentenkasse", "RENTE 11.2025", "1.250,00", "EUR"}
            << "1|11/28/2025|1250|Wages, Salaries, Tips, etc.|Rentenkasse|RENTE 11.2025" + kRepaired;
        // Only the currency at the end is missing; the front reading already gives every read
        // column its field, so no note is added.
        QTest::newRow("the last field left off: read as every row")
            << giro << giroRows << giroMap << ","
            << QStringList{"27.11.2025", "Kiosk", "Kartenzahlung", "Zeitung", "-2,50"}
            << "0|11/27/2025|2.5|Other|Kiosk|Zeitung";
        // Two fields are missing, and from the front column 4 does not exist in a four-field row,
        // so there is no amount.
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
        // From the front, the amount column 3 would be past the row's end. Reading from both ends
        // takes the date from the front and the text and amount from the back.
        QTest::newRow("the value date missing")
            << QStringList{"Date", "Valuta", "Text", "Amount"}
            << QList<QStringList>{{"1/5/2026", "1/6/2026", "Rent", "-700.00"},
                                  {"1/9/2026", "1/9/2026", "Wages", "2500.00"}}
            << QList<int>{0, 3, no, no, 2, no} << "."
            << QStringList{"1/13/2026", "Coffee", "-3.50"}
            << "0|1/13/2026|3.5|Other||Coffee" + kRepaired;
        // Either Note or Memo could be the missing field, and the two readings fit but differ, so
        // the front reading is used and column 4 is past the end.
        QTest::newRow("two readings that differ: as every row")
            << QStringList{"Date", "Note", "Text", "Memo", "Amount"}
            << QList<QStringList>{{"1/5/2026", "a", "Rent", "b", "-700.00"},
                                  {"1/9/2026", "c", "Wages", "d", "2500.00"}}
            << QList<int>{0, 4, no, no, 2, no} << "."
            << QStringList{"1/13/2026", "Coffee", "Tea", "-3.50"} << "skipped: no amount";
        // Whether 3.50 is a debit or a credit cannot be told from the shape. Read from the front,
        // 3.50 falls in debit and 3796.50 in credit.
        QTest::newRow("debit or credit missing cannot be told")
            << QStringList{"Date", "Text", "Debit", "Credit", "Balance"}
            << QList<QStringList>{{"1/5/2026", "Rent", "700.00", "", "1300.00"},
                                  {"1/9/2026", "Wages", "", "2500.00", "3800.00"}}
            << QList<int>{0, no, 2, 3, 1, no} << "."
            << QStringList{"1/13/2026", "Coffee", "3.50", "3796.50"}
            << "skipped: both a debit and a credit";
        // From both ends the last field would be the currency, but a date there does not fit the
        // column's "EUR". From the front it lands in the amount column.
        QTest::newRow("a field of no shape the column had")
            << giro << giroRows << giroMap << ","
            << QStringList{"23.11.2025", "Rentenkasse", "RENTE", "1.250,00", "12.12.2025"}
            << "skipped: not an amount: \u201C12.12.2025\u201D";
    }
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
        // The settings are set by hand rather than guessed, so only the reading of the short last
        // row is tested.
        ImportSettings s;
        s.columns.date = map[0];
        s.columns.amount = map[1];
        s.columns.debitCredit = map[2] != kNoColumn;
        s.columns.debit = map[2];
        s.columns.credit = map[3];
        s.columns.description = map[4];
        s.columns.party = map[5];
        s.dateOrder = format == "," ? DateOrder::DayMonthYear : DateOrder::MonthDayYear;
        s.number = format == "," ? NumberFormat{u',', u'.'} : NumberFormat{u'.', u','};
        const std::vector<ImportRow> converted = convertRows(t, s, {});
        // Every full row must be ready, so that only the last row's description is the case under
        // test.
        for (std::size_t i = 0; i + 1 < converted.size(); ++i)
            QCOMPARE(converted[i].status, ImportRow::Status::Ready);
        QCOMPARE(describe(converted.back()), result);
    }

    // A repaired row is a row read: counted among those to import, and a
    // likely duplicate when the file has it already, its note kept.
    void repairedRowsCountAsRead()
    {
        // The German locale holds only within this test and overrides the en_US one set by init.
        const test::LocaleGuard german(QStringLiteral("de_DE"));
        const CsvImport first(fixture(QStringLiteral("short-row.csv")), {});
        // The six ready rows include the one repaired row; the one unreadable row is not imported.
        QCOMPARE(first.counts().ready, 6);
        QCOMPARE(first.counts().unreadable, 1);
        QCOMPARE(first.counts().toImport(), 6);
        QCOMPARE(first.records().size(), std::size_t(6));
        // The repaired row, at index 2, becomes the existing file for the second import.
        const std::vector<TaxRecord> file{first.rows()[2].record};
        QVERIFY(first.rows()[2].repaired);
        const CsvImport again(fixture(QStringLiteral("short-row.csv")), file);
        const ImportRow& repeated = again.rows()[2];
        QCOMPARE(repeated.status, ImportRow::Status::Duplicate);
        // The duplicate's reason keeps the repair note after "same as record 1".
        QCOMPARE(repeated.reason,
                 QStringLiteral("same as record 1; a field is missing: read from both ends; "
                                "check it"));
        QCOMPARE(again.counts().ready, 5);
        QCOMPARE(again.counts().duplicates, 1);
        // skipped() counts the unreadable row and the duplicate together, giving 2.
        QCOMPARE(again.counts().skipped(), 2);
    }

    void holdRoles_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<HoldRole>("role");
        const auto hold = HoldRole::Hold, release = HoldRole::Release, none = HoldRole::None;
        // holdRole reads both the type and the status texts, in English and in German; a hold
        // withholds money.
        QTest::newRow("general authorization") << "General Authorization" << "Pending" << hold;
        QTest::newRow("authorization") << "Authorization" << "" << hold;
        QTest::newRow("account hold") << "Account Hold for Open Authorization" << "Completed"
                                      << hold;
        QTest::newRow("allgemeine Autorisierung") << "Allgemeine Autorisierung" << "Ausstehend"
                                                  << hold;
        QTest::newRow("Einbehaltung") << "Einbehaltung für offene Autorisierung" << "Ausstehend"
                                      << hold;
        // The British spelling "authorisation" is matched as well.
        QTest::newRow("British spelling") << "Card authorisation" << "" << hold;
        // Voids, reversals of a hold and outright releases give money back and are releases.
        QTest::newRow("void") << "Void of Authorization" << "Completed" << release;
        QTest::newRow("reversal of a hold") << "Reversal of General Account Hold" << "Completed"
                                            << release;
        QTest::newRow("Rückbuchung einer Einbehaltung")
            << "R\u00FCckbuchung allgemeiner Einbehaltung" << "Abgeschlossen" << release;
        QTest::newRow("Storno der Autorisierung") << "Stornierung der Autorisierung" << "" << release;
        QTest::newRow("a release outright") << "Payment Review Release" << "Completed" << release;
        // The words may stand in the status column while the type is empty.
        QTest::newRow("in the status column") << "" << "Authorization voided" << release;
        // Real payments, whatever their status.
        QTest::newRow("chargeback") << "Payment Reversal" << "Completed" << none;
        QTest::newRow("Rückbuchung alone") << "R\u00FCckbuchung" << "Abgeschlossen" << none;
        // A pending status alone does not make a payment a hold.
        QTest::newRow("payment pending") << "Express Checkout Payment" << "Pending" << none;
        QTest::newRow("Zahlung ausstehend") << "PayPal Express-Zahlung" << "Ausstehend" << none;
        // "hold" inside "Shareholder" is not matched; only the whole word counts.
        QTest::newRow("hold only as a whole word") << "Shareholder payout" << "Completed" << none;
        QTest::newRow("nothing") << "" << "" << none;
    }
    void holdRoles()
    {
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(HoldRole, role);
        QCOMPARE(holdRole(type, status), role);
    }

    // Holds are left out with their releases, in pairs of one amount and
    // the other sign; whatever is alone stays, as does every payment.
    void holds_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QList<QStringList>>("rows"); // date, name, type, status, gross
        QTest::addColumn<bool>("leaveOut");
        QTest::addColumn<std::vector<TaxRecord>>("existing");
        QTest::addColumn<QStringList>("result");
        const QStringList header{"Date", "Name", "Type", "Status", "Gross"};
        // The hold and the payment have the same amount and sign, -13.50, while the release gives
        // back +13.50.
        const QStringList hold{"4/3/2026", "PayPal", "Account Hold for Open Authorization",
                               "Pending", "-13.50"};
        const QStringList payment{"4/3/2026", "Paper Co", "Express Checkout Payment",
                                  "Completed", "-13.50"};
        const QStringList release{"4/3/2026", "PayPal", "Reversal of General Account Hold",
                                  "Completed", "13.50"};
        const QString heldBack = "left out: holds back money that line %1 releases: no payment";
        const QString released = "left out: releases the money held back in line %1: no payment";
        const QString paid = "0|4/3/2026|13.5|Other|Paper Co|";
        const QString holdRecord = "0|4/3/2026|13.5|Other|PayPal|";
        const QString releaseRecord = "1|4/3/2026|13.5|Wages, Salaries, Tips, etc.|PayPal|";
        const std::vector<TaxRecord> none;
        QTest::newRow("hold, payment, release")
            << header << QList<QStringList>{hold, payment, release} << true << none
            << QStringList{heldBack.arg(4), paid, released.arg(2)};
        QTest::newRow("release first")
            << header << QList<QStringList>{release, payment, hold} << true << none
            << QStringList{released.arg(4), paid, heldBack.arg(2)};
        // With leaveOutHolds false, the hold is read as money out and the release as money in.
        QTest::newRow("not left out when the settings say so")
            << header << QList<QStringList>{hold, payment, release} << false << none
            << QStringList{holdRecord, paid, releaseRecord};
        QTest::newRow("a hold without its release stays")
            << header << QList<QStringList>{hold, payment} << true << none
            << QStringList{holdRecord, paid};
        // 13.60 is not the hold's amount, so there is no pair.
        QTest::newRow("a release of another amount stays")
            << header
            << QList<QStringList>{hold, {"4/3/2026", "PayPal", "Reversal of General Account Hold",
                                         "Completed", "13.60"}}
            << true << none
            << QStringList{holdRecord, "1|4/3/2026|13.6|Wages, Salaries, Tips, etc.|PayPal|"};
        // A release of -13.50 has the hold's sign, so there is no pair and both are read as money
        // out.
        QTest::newRow("a release of the same sign stays")
            << header
            << QList<QStringList>{hold, {"4/3/2026", "PayPal", "Void of Authorization",
                                         "Completed", "-13.50"}}
            << true << none << QStringList{holdRecord, holdRecord};
        // A chargeback of +13.50 is a payment and does not release the hold.
        QTest::newRow("a chargeback of the same amount is a payment")
            << header
            << QList<QStringList>{hold, {"4/3/2026", "Paper Co", "Payment Reversal", "Completed",
                                         "13.50"}}
            << true << none
            << QStringList{holdRecord, "1|4/3/2026|13.5|Wages, Salaries, Tips, etc.|Paper Co|"};
        QTest::newRow("two holds, one release: the nearest")
            << header << QList<QStringList>{hold, payment, hold, release} << true << none
            << QStringList{holdRecord, paid, heldBack.arg(5), released.arg(4)};
        // Without type or status columns, matching words in the description make no pair.
        QTest::newRow("the words in a description are no type")
            << QStringList{"Date", "Description", "Amount"}
            << QList<QStringList>{{"4/3/2026", "General Authorization", "-13.50"},
                                  {"4/4/2026", "Void of Authorization", "13.50"}}
            << true << none
            << QStringList{"0|4/3/2026|13.5|Other||General Authorizatio",
                           "1|4/4/2026|13.5|Wages, Salaries, Tips, etc.||Void of Authorizatio"};
        // The record of the file is the payment's: a hold left out does not
        // take it from the payment.
        QTest::newRow("a hold left out repeats no record")
            << header << QList<QStringList>{hold, release, payment} << true
            << std::vector<TaxRecord>{test::makeRecord('0', "4/3/2026", "13.5", "", "", "Other",
                                                       "PayPal", "")}
            << QStringList{heldBack.arg(3), released.arg(2), paid};
        // Here the payment has party PayPal and matches the existing record; the left-out hold did
        // not use that match up.
        QTest::newRow("a payment still repeats its record")
            << header << QList<QStringList>{hold, release, {payment[0], "PayPal", payment[2],
                                                           payment[3], payment[4]}}
            << true
            << std::vector<TaxRecord>{test::makeRecord('0', "4/3/2026", "13.5", "", "", "Other",
                                                       "PayPal", "")}
            << QStringList{heldBack.arg(3), released.arg(2), "duplicate: same as record 1"};
    }
    void holds()
    {
        QFETCH(QStringList, header);
        QFETCH(QList<QStringList>, rows);
        QFETCH(bool, leaveOut);
        QFETCH(std::vector<TaxRecord>, existing);
        QFETCH(QStringList, result);
        const ImportTable t = tableOf(header, rows);
        ImportSettings base;
        base.leaveOutHolds = leaveOut;
        // The base settings are passed in, and the guess must keep their leaveOutHolds.
        const ImportSettings s = guessSettings(t, base);
        QCOMPARE(s.leaveOutHolds, leaveOut);
        const std::vector<ImportRow> converted = convertRows(t, s, DuplicateIndex(existing));
        QCOMPARE(describe(converted), result);
        // Left out whatever is kept, and counted apart.
        const std::vector<bool> keepAll(converted.size(), true);
        const ImportCounts counts = countRows(converted, keepAll);
        QCOMPARE(counts.leftOut, int(result.filter(QRegularExpression("^left out: ")).size()));
        QCOMPARE(int(recordsToImport(converted, keepAll).size()),
                 int(converted.size()) - counts.leftOut);
    }

    // Every statement of tests/fixtures/csv as the import guesses it, no
    // choice changed: how many records, the first and the last, what is
    // skipped and why. Imported again into a file of those records, every
    // one of them is a likely duplicate and the rest is skipped as before.
    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("unreadable");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<int>("repaired");
        // The file, the locale, the number of records, the first and last records, then the
        // unreadable, left-out and repaired counts.
        QTest::newRow("us bank") << "us-bank.csv" << "en_US" << 6
                                 << "0|1/5/2026|89.4|Other||ACME UTILITIES BILL"
                                 << "0|3/4/2026|150|Other||DR. SMITH DENTAL" << 1 << 0 << 0;
        QTest::newRow("german bank")
            << "german-bank.csv" << "de_DE" << 7
            << "0|02.03.2026|84|Other|Stadtwerke München|Strom März Kd-Nr. 47"
            << "0|31.03.2026|4,95|Other||Kontoführung" << 0 << 0 << 0;
        QTest::newRow("latin-1 debit and credit")
            << "latin1-bank.csv" << "fr_FR" << 4 << "0|14/01/2026|4,5|Other||CB CAFÉ DE LA GARE"
            << "0|03/02/2026|18,75|Other||CB PHARMACIE DU MARC" << 0 << 0 << 0;
        QTest::newRow("no header") << "no-header.csv" << "en_US" << 3
                                   << "0|1/15/2026|23.45|Other||Hardware store"
                                   << "0|1/31/2026|2.5|Other||Bank fee" << 0 << 0 << 0;
        QTest::newRow("card statement")
            << "card-statement.csv" << "en_US" << 5 << "0|2/1/2026|19.99|Other||AMAZON MKTPLACE PMTS"
            << "0|2/15/2026|1234.56|Other||HOTEL ZUM LOWEN MUNC" << 0 << 0 << 0;
        QTest::newRow("payment service")
            << "payment-service.csv" << "en_US" << 3
            << "1|3/14/2026|120|Wages, Salaries, Tips, etc.|Jane Doe|Handmade bowl (blue"
            << "0|3/20/2026|100|Other|Bank Account|" << 0 << 0 << 0;
        QTest::newRow("headerless debit and credit")
            << "headerless-debit-credit.csv" << "en_GB" << 6
            << "0|03/11/2025|12.4|Other||CARD PAYMENT TO CORN"
            << "0|17/11/2025|650|Other||STANDING ORDER RENT" << 0 << 0 << 0;
        QTest::newRow("short row") << "short-row.csv" << "de_DE" << 6
                                   << "0|05.12.2025|64|Other|Stadtwerke Beispiels|Abschlag Strom Dezem"
                                   << "1|21.11.2025|2100|Wages, Salaries, Tips, etc.|Lohnbüro Weber "
                                      "GmbH|Gehalt November"
                                   << 1 << 0 << 1;
        // Four rows are left out; the remaining five rows are records.
        QTest::newRow("payment holds")
            << "payment-holds.csv" << "en_US" << 5
            << "1|4/1/2026|250|Wages, Salaries, Tips, etc.|Client Studio|Logo design"
            << "0|4/29/2026|22|Other|PayPal|Ink cartridges" << 0 << 4 << 0;
    }
    void fixtures()
    {
        QFETCH(QString, file);
        QFETCH(QString, locale);
        QFETCH(int, records);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, unreadable);
        QFETCH(int, leftOut);
        QFETCH(int, repaired);
        // The locale chosen for each file decides how dates and amounts are guessed and written,
        // e.g. "02.03.2026" and "4,95" under de_DE.
        const test::LocaleGuard guard(locale);
        const CsvImport import(fixture(file), {});
        const std::vector<TaxRecord> imported = import.records();
        QCOMPARE(int(imported.size()), records);
        QCOMPARE(describe(imported.front()), first);
        QCOMPARE(describe(imported.back()), last);
        const ImportCounts counts = import.counts();
        QCOMPARE(counts.ready, records);
        QCOMPARE(counts.unreadable, unreadable);
        QCOMPARE(counts.leftOut, leftOut);
        QCOMPARE(counts.duplicates, 0);
        QCOMPARE(counts.skipped(), unreadable + leftOut);
        QCOMPARE(int(std::count_if(import.rows().begin(), import.rows().end(),
                                   [](const ImportRow& row) { return row.repaired; })),
                 repaired);

        // Imported again into a file of its own records: every ready row becomes a duplicate, and
        // the unreadable and left-out rows stay as they were.
        const CsvImport again(fixture(file), imported);
        const ImportCounts second = again.counts();
        QCOMPARE(second.ready, 0);
        QCOMPARE(second.duplicates, records);
        QCOMPARE(second.unreadable, unreadable);
        QCOMPARE(second.leftOut, leftOut);
        QCOMPARE(second.toImport(), 0);
        // Both imports read the same bytes, so rows line up by index, and a repaired row keeps its
        // note at the end of its duplicate reason.
        for (std::size_t i = 0; i < again.rows().size(); ++i) {
            if (import.rows()[i].repaired)
                QVERIFY(again.rows()[i].reason.endsWith(repairNote()));
        }
    }

private:
    std::unique_ptr<test::LocaleGuard> locale_;
};

QUILLARY_CORE_TEST_MAIN(TestStatementShapes)
#include "tst_statementshapes.moc"
