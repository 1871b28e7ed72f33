// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// An OFX statement as the import window's source: the table of the fields
// the file names, the rows of the account chosen, what the rules see of
// each row (the whole texts, not the cut ones), the plan's counts of rows
// imported before, and the ids of the rows taken in.

#include "statements/ofxsource.h"

#include "support/testenv.h"

#include <QTest>

using namespace quillary;

namespace {

OfxStatement statement()
{
    OfxStatement s;
    s.accounts.push_back({QStringLiteral("A"), QStringLiteral("CHECKING"), QStringLiteral("USD"),
                          QStringLiteral("1111"), QString()});
    s.accounts.push_back({QStringLiteral("B"), QStringLiteral("CREDITCARD"),
                          QStringLiteral("USD"), QStringLiteral("2222"), QString()});
    auto add = [&s](const char* account, const char* fitId, const char* amount, const char* name,
                    const char* memo) {
        OfxTransaction t;
        t.account = QString::fromLatin1(account);
        t.fitId = QString::fromLatin1(fitId);
        t.date = QDate(2024, 5, 6);
        t.amount = QString::fromLatin1(amount);
        t.type = QStringLiteral("DEBIT");
        t.name = QString::fromLatin1(name);
        t.memo = QString::fromLatin1(memo);
        s.transactions.push_back(t);
    };
    add("A", "1", "-10.00", "THE CORNER HARDWARE STORE #12", "");
    add("B", "1", "-20.00", "CLOUD HOST", "MONTHLY PLAN FOR THE OFFICE SERVER");
    add("A", "2", "30.00", "ACME PAYROLL", "SALARY");
    add("B", "", "-40.00", "NO ID SHOP", "");
    add("B", "3", "50.00", "PAYMENT THANK YOU", "");
    return s;
}

QStringList lines(const OfxImport& import)
{
    QStringList out;
    for (const CsvInputRow& row : import.table().rows)
        out << QString::number(row.line) + u':' + row.fields.join(u'|');
    return out;
}

} // namespace

class TestOfxSource : public QObject {
    Q_OBJECT

private slots:
    void init() { locale_ = std::make_unique<test::LocaleGuard>(QStringLiteral("en_US")); }
    void cleanup() { locale_.reset(); }

    void tableOfTheAccountChosen()
    {
        OfxImport import(statement(), {});
        QCOMPARE(import.table().columns, ofxColumns());
        QCOMPARE(import.transactionCount({}), 5);
        QCOMPARE(import.transactionCount(QStringLiteral("B")), 3);
        QVERIFY(import.showsCreditCard());
        QCOMPARE(lines(import).value(1),
                 QStringLiteral("2:2024-05-06|-20.00|DEBIT|CLOUD HOST||MONTHLY PLAN FOR THE "
                                "OFFICE SERVER||1|2222"));
        import.setAccount(QStringLiteral("A"));
        QCOMPARE(lines(import),
                 (QStringList{"1:2024-05-06|-10.00|DEBIT|THE CORNER HARDWARE STORE #12||||1|1111",
                              "3:2024-05-06|30.00|DEBIT|ACME PAYROLL||SALARY||2|1111"}));
        QVERIFY(!import.showsCreditCard());
        QCOMPARE(import.rows().size(), std::size_t(2));
        QCOMPARE(import.rows()[1].line, 3);
    }

    // The rules look at the whole texts of the file and at its columns by
    // name; money in and out by the row's kind.
    void rulesSeeTheWholeTexts()
    {
        OfxImport import(statement(), {});
        const std::vector<RuleRow> rows = import.ruleRows();
        QCOMPARE(rows.size(), std::size_t(5));
        QCOMPARE(rows[0].party, QStringLiteral("THE CORNER HARDWARE STORE #12"));
        QCOMPARE(rows[0].description, QStringLiteral("THE CORNER HARDWARE STORE #12"));
        QCOMPARE(rows[1].description, QStringLiteral("MONTHLY PLAN FOR THE OFFICE SERVER"));
        QCOMPARE(int(rows[0].money), int(Money::Out));
        QCOMPARE(int(rows[2].money), int(Money::In));

        ImportRule server;
        server.text = QStringLiteral("office server");
        server.where = ImportRule::Where::Column;
        server.column = QStringLiteral("memo");
        server.kind = Kind{true, false};
        server.type = QStringLiteral("Utilities");
        ImportRule store;
        store.text = QStringLiteral("hardware store");
        store.where = ImportRule::Where::Party;
        store.action = ImportRule::Action::LeaveOut;
        ImportPlan plan(import, {server, store});
        QCOMPARE(plan.fate(1).rule, 0);
        QCOMPARE(plan.fate(1).record.field(Field::Type).trimmed(), QStringLiteral("Utilities"));
        QCOMPARE(plan.fate(0).rule, 1);
        QVERIFY(!plan.fate(0).imported);
    }

    // Rows imported before are counted apart from likely duplicates, and
    // only the rows taken in are remembered, each once.
    void importedBeforeAndRemembered()
    {
        ImportedIds ids;
        ids.add(QStringLiteral("B"), QStringLiteral("1"), QDate(2025, 1, 2));
        const std::vector<TaxRecord> existing = {[] {
            TaxRecord r;
            r.setKind(Kind{false, true});
            r.setField(Field::Date, QStringLiteral("5/6/2024"));
            r.setField(Field::Amount, QStringLiteral("30"));
            r.setField(Field::Party, QStringLiteral("ACME PAYROLL"));
            return r;
        }()};
        OfxImport import(statement(), existing, ids);
        ImportPlan plan(import);
        PlanCounts counts;
        counts.imported = 2;     // 1 and 4
        counts.holds = 1;        // the card's payment
        counts.duplicates = 1;   // the payroll, in the file already
        counts.importedBefore = 1;
        QCOMPARE(plan.counts(), counts);
        QVERIFY(import.rows()[1].importedBefore);
        // Imported, but no record of the file is like it any more.
        QCOMPARE(import.rows()[1].reason,
                 QStringLiteral("already imported on 1/2/2025; not in the file now"));

        // Ticked in again, an id known already is not remembered twice;
        // the row without an id is not remembered.
        plan.setImported({1}, true);
        ImportedIds after = ids;
        QCOMPARE(rememberImported(after, import, plan, QDate(2026, 4, 2)), 1);
        QCOMPARE(after.size(), 2);
        QCOMPARE(after.find(QStringLiteral("A"), QStringLiteral("1")), QDate(2026, 4, 2));
        QCOMPARE(after.find(QStringLiteral("B"), QStringLiteral("1")), QDate(2025, 1, 2));
        QVERIFY(!after.find(QStringLiteral("A"), QStringLiteral("2")));
    }

private:
    std::unique_ptr<test::LocaleGuard> locale_;
};

QUILLARY_CORE_TEST_MAIN(TestOfxSource)
#include "tst_ofxsource.moc"
