// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the transactions of an OFX statement become as records: the date,
// the kind by the amount's sign, party and description from NAME, PAYEE and
// MEMO, the check number, the pay method by transaction and account type;
// what cannot be read and what is left out; the rows of a statement with
// the ids it repeats and the records of the file it repeats.

#include "statements/ofximport.h"
#include "records/categories.h"
#include "support/testenv.h"

using namespace quillary;

// Tests turning the transactions of an OFX statement into import rows, each with a status, a
// reason and a tax record. The data-driven rows test takes an account type, institution name, card
// name, business flag and one transaction, builds a one-account statement around it, runs
// ofxImportRow and compares status, reason and the record flattened by describe. The other tests
// cover the user's types, a German locale, and ofxImportRows over a whole statement with repeated
// ids, duplicate records, an account filter and the mapping back from row to transaction. init
// sets an en_US locale before each test so dates and amounts render predictably.
Q_DECLARE_METATYPE(quillary::ImportRow::Status)
Q_DECLARE_METATYPE(quillary::OfxTransaction)

namespace {

using Status = ImportRow::Status;

// Flattens a record into one comparable string: its kind code, then date, amount, invoice, pay
// method, type, party and description, each trimmed and joined by '|'. For example
// "0|3/5/2024|45.2|||Other|Shop|POS PURCHASE" has empty invoice and pay method fields.
QString describe(const TaxRecord& r)
{
    // The rows show 0 for money out, 1 for money in, and 3 for money in with the business setting.
    QStringList fields{QString(QChar(r.kindCode()))};
    for (Field f : {Field::Date, Field::Amount, Field::Invoice, Field::PayMethod, Field::Type,
                    Field::Party, Field::Description})
        fields << r.field(f).trimmed();
    return fields.join(u'|');
}

// Every transaction is dated 3/5/2024, which prints as March 5 under en_US; type and name default
// to DEBIT and Shop, and rows change other fields afterwards.
OfxTransaction transaction(const QString& account, const QString& fitId, const QString& amount,
                           const QString& type = QStringLiteral("DEBIT"),
                           const QString& name = QStringLiteral("Shop"))
{
    OfxTransaction t;
    t.account = account;
    t.fitId = fitId;
    t.date = QDate(2024, 3, 5);
    t.amount = amount;
    t.type = type;
    t.name = name;
    return t;
}

// The single account has the id "K", which matches the account that transaction() is given, so the
// transaction is found in this statement.
OfxStatement statementOf(const QString& accountType, const QString& fiOrg = {})
{
    OfxStatement s;
    s.fiOrg = fiOrg;
    s.accounts.push_back({QStringLiteral("K"), accountType, QStringLiteral("USD"),
                          QStringLiteral("1"), QString()});
    return s;
}

} // namespace

class TestOfxImport : public QObject {
    Q_OBJECT

private slots:
    // The expected strings assume this locale: month/day/year dates and a point as the decimal
    // mark.
    void init() { locale_ = std::make_unique<test::LocaleGuard>(QStringLiteral("en_US")); }
    void cleanup() { locale_.reset(); }

    void rows_data()
    {
        QTest::addColumn<QString>("accountType");
        QTest::addColumn<QString>("fiOrg");
        QTest::addColumn<QString>("cardName");
        QTest::addColumn<bool>("business");
        QTest::addColumn<OfxTransaction>("transaction");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("reason");
        // Only compared when the status is not Unreadable, so unreadable rows give an empty string
        // here.
        QTest::addColumn<QString>("record"); // describe() of it, when readable

        OfxTransaction t = transaction("K", "1", "-45.20");
        t.memo = QStringLiteral("POS PURCHASE");
        // NAME becomes the party and MEMO the description; with no memo, as in the next row, NAME
        // fills both.
        QTest::newRow("money out: an expense") << "CHECKING" << "" << "" << false << t
                                                << Status::Ready << ""
                                                << "0|3/5/2024|45.2|||Other|Shop|POS PURCHASE";
        t = transaction("K", "1", "2500.00", "DIRECTDEP", "ACME PAYROLL");
        QTest::newRow("money in: an income, NAME for the description")
            << "CHECKING" << "" << "" << false << t << Status::Ready << ""
            << "1|3/5/2024|2500|||Wages, Salaries, Tips, etc.|ACME PAYROLL|ACME PAYROLL";
        // The same payroll transaction with the business flag becomes kind 3 with a business
        // income type.
        QTest::newRow("business") << "CHECKING" << "" << "" << true << t << Status::Ready << ""
                                  << "3|3/5/2024|2500|||Receipts or Sales|ACME PAYROLL|ACME PAYROLL";
        t = transaction("K", "1", "-75.5", "PAYMENT", "");
        t.payee = QStringLiteral("City Water Dept");
        t.memo = QStringLiteral("BILL PAY");
        // An empty NAME lets PAYEE become the party.
        QTest::newRow("PAYEE when there is no NAME")
            << "CHECKING" << "" << "" << false << t << Status::Ready << ""
            << "0|3/5/2024|75.5|||Other|City Water Dept|BILL PAY";
        t.name = QStringLiteral("WATER");
        QTest::newRow("NAME before PAYEE") << "CHECKING" << "" << "" << false << t << Status::Ready
                                           << "" << "0|3/5/2024|75.5|||Other|WATER|BILL PAY";
        t = transaction("K", "1", "-120.00", "CHECK", "CHECK 1041");
        t.checkNumber = QStringLiteral("1041");
        // The check number goes into the invoice field, and the pay method reads "Check No:".
        QTest::newRow("a check") << "CHECKING" << "" << "" << false << t << Status::Ready << ""
                                 << "0|3/5/2024|120|1041|Check No:|Other|CHECK 1041|CHECK 1041";
        t = transaction("K", "1", "-60", "ATM", "ATM WITHDRAWAL");
        QTest::newRow("ATM") << "CHECKING" << "" << "" << false << t << Status::Ready << ""
                             << "0|3/5/2024|60||Cash|Other|ATM WITHDRAWAL|ATM WITHDRAWAL";
        t.type = QStringLiteral("CASH");
        // The transaction type wins over the account type: CASH on a card account still pays by
        // Cash.
        QTest::newRow("cash, on a card too") << "CREDITCARD" << "" << "" << false << t
                                             << Status::Ready << ""
                                             << "0|3/5/2024|60||Cash|Other|ATM WITHDRAWAL|ATM WITHDRAWAL";
        t = transaction("K", "1", "-42.17");
        // An institution name not recognised gives the generic "Credit card"; the next rows show
        // "American Express Co" and "AMEX" both mapping to American Express and "Discover Bank" to
        // Discover/Bravo.
        QTest::newRow("a card") << "CREDITCARD" << "Northwind" << "" << false << t
                                << Status::Ready << "" << "0|3/5/2024|42.17||Credit card|Other|Shop|Shop";
        QTest::newRow("a card the institution names")
            << "CREDITCARD" << "American Express Co" << "" << false << t << Status::Ready << ""
            << "0|3/5/2024|42.17||American Express|Other|Shop|Shop";
        QTest::newRow("AMEX") << "CREDITCARD" << "AMEX" << "" << false << t << Status::Ready << ""
                              << "0|3/5/2024|42.17||American Express|Other|Shop|Shop";
        QTest::newRow("Discover") << "CREDITCARD" << "Discover Bank" << "" << false << t
                                  << Status::Ready << ""
                                  << "0|3/5/2024|42.17||Discover/Bravo|Other|Shop|Shop";
        // The user's card name is trimmed and overrides what the institution name would give.
        QTest::newRow("a card the user names")
            << "CREDITCARD" << "AMEX" << "  Visa/Mastercard " << false << t << Status::Ready << ""
            << "0|3/5/2024|42.17||Visa/Mastercard|Other|Shop|Shop";
        t = transaction("K", "1", "500.00", "CREDIT", "PAYMENT - THANK YOU");
        // Money into a card account is left out, yet a record is still built, here with kind 3
        // because the business flag is set.
        QTest::newRow("money into a card account: left out")
            << "CREDITCARD" << "AMEX" << "" << true << t << Status::LeftOut
            << "a payment or refund to the card"
            << "3|3/5/2024|500||American Express|Receipts or Sales|PAYMENT - THANK YOU|"
               "PAYMENT - THANK YOU";
        t = transaction("K", "1", "-42.17");
        QTest::newRow("a line of credit is no card")
            << "CREDITLINE" << "AMEX" << "" << false << t << Status::Ready << ""
            << "0|3/5/2024|42.17|||Other|Shop|Shop";
        t = transaction("K", "1", "-12345678901.5");
        // 12345678901.5 is accepted; the row at -123456789012345.5 is refused as too large for a
        // record.
        QTest::newRow("the largest amount a record holds")
            << "CHECKING" << "" << "" << false << t << Status::Ready << ""
            << "0|3/5/2024|12345678901.5|||Other|Shop|Shop";
        t = transaction("K", "1", "-1.00005");
        // Rounded to four decimals, -1.00005 gives 1.0000, which prints as 1 with the trailing
        // zeros dropped.
        QTest::newRow("more than four decimals: rounded")
            << "CHECKING" << "" << "" << false << t << Status::Ready << ""
            << "0|3/5/2024|1|||Other|Shop|Shop";
        t = transaction("K", "1", "-1.23456");
        QTest::newRow("rounded half to even")
            << "CHECKING" << "" << "" << false << t << Status::Ready << ""
            << "0|3/5/2024|1.2346|||Other|Shop|Shop";
        t.name = QStringLiteral("  A\tvery   long name of a shop in town ");
        t.memo = QStringLiteral("memo");
        // Runs of spaces and tabs collapse, the ends are trimmed, and the party is cut to "A very
        // long name of"; the reason names each field that was cut.
        QTest::newRow("texts as a record holds them, cut visibly")
            << "CHECKING" << "" << "" << false << t << Status::Ready << "Paid to/by cut to fit"
            << "0|3/5/2024|1.2346|||Other|A very long name of|memo";
        t.type = QStringLiteral("CHECK");
        t.memo = QStringLiteral("A memo longer than twenty");
        t.checkNumber = QStringLiteral("12345678901");
        // Description and invoice are cut as well: the memo to twenty characters and the
        // eleven-digit check number to ten.
        QTest::newRow("every text cut")
            << "CHECKING" << "" << "" << false << t << Status::Ready
            << "Paid to/by and Description and Invoice No. cut to fit"
            << "0|3/5/2024|1.2346|1234567890|Check No:|Other|A very long name of|A memo longer than t";

        // Read, and left out.
        t = transaction("K", "2", "-10");
        t.correctFitId = QStringLiteral("1");
        t.correctAction = QStringLiteral("DELETE");
        // DELETE leaves the row out and names the withdrawn id; REPLACE in the next row keeps it
        // Ready and names the corrected id.
        QTest::newRow("the bank withdraws a transaction")
            << "CHECKING" << "" << "" << false << t << Status::LeftOut
            << QStringLiteral("the bank withdraws transaction \u201C1\u201D with it")
            << "0|3/5/2024|10|||Other|Shop|Shop";
        t.correctAction = QStringLiteral("REPLACE");
        QTest::newRow("the bank corrects a transaction")
            << "CHECKING" << "" << "" << false << t << Status::Ready
            << QStringLiteral("corrects transaction \u201C1\u201D") << "0|3/5/2024|10|||Other|Shop|Shop";
        t.correctFitId = t.fitId;
        // When the corrected id is the transaction's own, no reason is given.
        QTest::newRow("a correction of itself") << "CHECKING" << "" << "" << false << t
                                                << Status::Ready << ""
                                                << "0|3/5/2024|10|||Other|Shop|Shop";
        t = transaction("K", "3", "-1000", "BUYSTOCK");
        // A trade in an investment account is left out with its type in the reason, while
        // INVBANKTRAN cash movements are read.
        QTest::newRow("a trade") << "INVESTMENT" << "" << "" << false << t << Status::LeftOut
                                 << "a trade of an investment account (BUYSTOCK)"
                                 << "0|3/5/2024|1000|||Other|Shop|Shop";
        t.type = QStringLiteral("INVBANKTRAN");
        QTest::newRow("cash of an investment account")
            << "INVESTMENT" << "" << "" << false << t << Status::Ready << ""
            << "0|3/5/2024|1000|||Other|Shop|Shop";
        t.type = QString();
        // An empty type still gives a Ready row with the default pay method.
        QTest::newRow("a type libofx does not know") << "CHECKING" << "" << "" << false << t
                                                     << Status::Ready << ""
                                                     << "0|3/5/2024|1000|||Other|Shop|Shop";

        // Not read.
        t = transaction("K", "4", "");
        QTest::newRow("no amount") << "CHECKING" << "" << "" << false << t << Status::Unreadable
                                   << "no amount" << "";
        t = transaction("K", "4", "0.00");
        QTest::newRow("zero") << "CHECKING" << "" << "" << false << t << Status::Unreadable
                              << "the amount is 0" << "";
        t = transaction("K", "4", "-0.00001");
        // -0.00001 rounds to zero at four decimals, so it is refused like 0.00.
        QTest::newRow("zero once rounded") << "CHECKING" << "" << "" << false << t
                                           << Status::Unreadable << "the amount is 0" << "";
        t = transaction("K", "4", "-123456789012345.5");
        QTest::newRow("too large for a record")
            << "CHECKING" << "" << "" << false << t << Status::Unreadable
            << QStringLiteral("amount too large for a record: \u201C-123456789012345.5\u201D") << "";
        t = transaction("K", "4", QString(30, u'9'));
        // Thirty nines overflow any amount and get a different reason from one that is merely too
        // large for a record.
        QTest::newRow("too large for any amount")
            << "CHECKING" << "" << "" << false << t << Status::Unreadable
            << QStringLiteral("amount too large: \u201C") + QString(30, u'9') + u'\u201D' << "";
        t = transaction("K", "4", "-1");
        t.date = QDate();
        QTest::newRow("no date") << "CHECKING" << "" << "" << false << t << Status::Unreadable
                                 << "no date" << "";
        t.problem = QStringLiteral("the date posted \u201C20241131\u201D is not a date");
        // A problem set by the reader on the transaction passes through as the reason unchanged.
        QTest::newRow("the reader's problem") << "CHECKING" << "" << "" << false << t
                                              << Status::Unreadable << t.problem << "";
    }
    void rows()
    {
        QFETCH(QString, accountType);
        QFETCH(QString, fiOrg);
        QFETCH(QString, cardName);
        QFETCH(bool, business);
        QFETCH(OfxTransaction, transaction);
        QFETCH(Status, status);
        QFETCH(QString, reason);
        QFETCH(QString, record);
        OfxStatement s = statementOf(accountType, fiOrg);
        // Pushed into the statement so that the account looked up for the transaction is the one
        // built by statementOf.
        s.transactions.push_back(transaction);
        OfxImportSettings settings;
        settings.business = business;
        settings.cardName = cardName;
        const ImportRow row = ofxImportRow(transaction, s, settings);
        QCOMPARE(row.status, status);
        QCOMPARE(row.reason, reason);
        // Unreadable rows carry no meaningful record, so only the status and reason are checked.
        if (status != Status::Unreadable)
            QCOMPARE(describe(row.record), record);
    }

    // The user's types; one not of the kind's list is the kind's default.
    void types()
    {
        OfxStatement s = statementOf(QStringLiteral("CHECKING"));
        OfxImportSettings settings;
        settings.business = true;
        settings.expenseType = QStringLiteral("Office Expense");
        settings.incomeType = QStringLiteral("Other Income");
        // With the business flag, the expense and income types are taken from the settings.
        QCOMPARE(ofxImportRow(transaction("K", "1", "-1"), s, settings).record.field(Field::Type).trimmed(),
                 QStringLiteral("Office Expense"));
        QCOMPARE(ofxImportRow(transaction("K", "1", "1"), s, settings).record.field(Field::Type).trimmed(),
                 QStringLiteral("Other Income"));
        settings.business = false; // neither is a personal type
        // Office Expense is not on the personal expense list, so the personal default type is
        // used.
        QCOMPARE(ofxImportRow(transaction("K", "1", "-1"), s, settings).record.field(Field::Type).trimmed(),
                 defaultType({false, false}));
    }

    // In the user's locale: the date's format and the decimal mark.
    void locale()
    {
        // Overrides the en_US guard from init for this test only: day.month.year dates and a
        // decimal comma.
        const test::LocaleGuard german(QStringLiteral("de_DE"));
        OfxStatement s = statementOf(QStringLiteral("CHECKING"));
        const ImportRow row = ofxImportRow(transaction("K", "1", "-1234.5"), s, {});
        QCOMPARE(describe(row.record), QStringLiteral("0|05.03.2024|1234,5|||Other|Shop|Shop"));
    }

    // The rows of one account or of all, with the ids a statement repeats
    // and the records of the file it repeats.
    void statementRows()
    {
        OfxStatement s = statementOf(QStringLiteral("CHECKING"));
        s.accounts.push_back({"L", "SAVINGS", "USD", "2", ""});
        s.transactions = {transaction("K", "A", "-1"),  transaction("L", "A", "1"),
                          transaction("K", "A", "-1"),  transaction("K", "", "-2"),
                          transaction("K", "", "-2"),   transaction("K", "B", "0"),
                          transaction("K", "B", "-3"),  transaction("K", "C", "-9.99")};
        TaxRecord existing;
        existing.setKind({false, false});
        existing.setField(Field::Date, QStringLiteral("3/5/2024"));
        existing.setField(Field::Amount, QStringLiteral("9.99"));
        existing.setField(Field::Party, QStringLiteral("SHOP"));
        const DuplicateIndex index({existing});

        // An empty account id takes the rows of every account. The numbers printed are Status
        // values as ints: 0 Ready, 1 Unreadable, 2 a repeat.
        std::vector<ImportRow> rows = ofxImportRows(s, QString(), {}, index);
        QStringList read;
        for (const ImportRow& r : rows)
            read << QStringLiteral("%1 %2 %3").arg(r.line).arg(int(r.status)).arg(r.reason);
        QCOMPARE(read, (QStringList{"1 0 ", "2 0 ",
                                    "3 2 the same transaction id as line 1",
                                    // No id, no repeat: two purchases of one day.
                                    "4 0 ", "5 0 ",
                                    "6 1 the amount is 0",
                                    // The first of an id was unreadable: this one is read.
                                    "7 0 ",
                                    "8 2 same as record 1"}));
        // A row's line is its 1-based position in the statement's transactions, so each row maps
        // back to that element.
        for (const ImportRow& r : rows)
            QCOMPARE(ofxTransactionOf(s, r), &s.transactions[std::size_t(r.line - 1)]);

        rows = ofxImportRows(s, QStringLiteral("L"), {}, index);
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0].line, 2);
        QCOMPARE(rows[0].status, Status::Ready);

        // Line numbers outside 1 to the number of transactions give no transaction.
        ImportRow stray;
        stray.line = 99;
        QCOMPARE(ofxTransactionOf(s, stray), nullptr);
        stray.line = 0;
        QCOMPARE(ofxTransactionOf(s, stray), nullptr);
    }

private:
    std::unique_ptr<test::LocaleGuard> locale_;
};

QUILLARY_CORE_TEST_MAIN(TestOfxImport)
#include "tst_ofximport.moc"
