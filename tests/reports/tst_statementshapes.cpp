// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Statements of the shapes that names alone do not tell: debits and credits
// in two columns without a header.

#include "reports/csvimport.h"
#include "support/records.h"
#include "support/testenv.h"


using namespace quillary;

namespace {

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
    for (qsizetype i = t.columns.size(); i < widest; ++i)
        t.columns << QStringLiteral("Column %1").arg(i + 1);
    return t;
}

// A record as the import writes it: kind, date, amount, type, party,
// description.
QString describe(const TaxRecord& r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(QChar::fromLatin1(r.kindCode()), trimBlanks(r.field(Field::Date)),
             trimBlanks(r.field(Field::Amount)), trimBlanks(r.field(Field::Type)),
             trimBlanks(r.field(Field::Party)), trimBlanks(r.field(Field::Description)));
}

QString describe(const ImportRow& row)
{
    switch (row.status) {
    case ImportRow::Status::Ready: return describe(row.record);
    case ImportRow::Status::Duplicate: return QStringLiteral("duplicate: ") + row.reason;
    case ImportRow::Status::Unreadable: return QStringLiteral("skipped: ") + row.reason;
    }
    return {};
}

} // namespace

class TestStatementShapes : public QObject {
    Q_OBJECT

private slots:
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
        const int no = kNoColumn;
        const QStringList none;
        QTest::newRow("debits, then credits")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "12.40", "", "987.60"},
                                  {"11/5/2025", "Transfer", "", "250.00", "1237.60"}}
            << QList<int>{1, no, 2, 3} << QStringList{"0|12.4", "1|250"};
        QTest::newRow("debits written below 0")
            << none
            << QList<QStringList>{{"03.11.2025", "Shop", "-12,40", "", "987,60"},
                                  {"05.11.2025", "Transfer", "", "250,00", "1.237,60"}}
            << QList<int>{1, no, 2, 3} << QStringList{"0|12.4", "1|250"};
        QTest::newRow("credits first, debits below 0 beside them")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "", "-12.40"},
                                  {"11/5/2025", "Transfer", "250.00", ""}}
            << QList<int>{1, no, 3, 2} << QStringList{"0|12.4", "1|250"};
        QTest::newRow("0 on the other side counts as empty")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "12.40", "0.00"},
                                  {"11/5/2025", "Transfer", "0.00", "250.00"}}
            << QList<int>{1, no, 2, 3} << QStringList{"0|12.4", "1|250"};
        QTest::newRow("a row of neither, the opening balance")
            << none
            << QList<QStringList>{{"11/1/2025", "Opening balance", "", "", "1000.00"},
                                  {"11/3/2025", "Shop", "12.40", "", "987.60"},
                                  {"11/5/2025", "Transfer", "", "250.00", "1237.60"}}
            << QList<int>{1, no, 2, 3} << QStringList{"skipped: no amount", "0|12.4", "1|250"};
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
        QTest::newRow("a row that fills both")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "-12.40", ""},
                                  {"11/4/2025", "Fee", "-1.00", "0.50"},
                                  {"11/5/2025", "Transfer", "", "250.00"}}
            << QList<int>{0, 2, no, no} << QStringList{"0|12.4", "0|1", "skipped: no amount"};
        QTest::newRow("only debits: the other column is always empty")
            << none
            << QList<QStringList>{{"11/3/2025", "Shop", "-12.40", ""},
                                  {"11/5/2025", "Kiosk", "-2.50", ""}}
            << QList<int>{0, 2, no, no} << QStringList{"0|12.4", "0|2.5"};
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
        QCOMPARE((QList<int>{int(c.debitCredit), c.amount, c.debit, c.credit}), map);
        QStringList got;
        for (const ImportRow& row : convertRows(t, s, {})) {
            got << (row.status == ImportRow::Status::Ready
                        ? QChar::fromLatin1(row.record.kindCode()) + u'|'
                            + trimBlanks(row.record.field(Field::Amount))
                        : describe(row));
        }
        QCOMPARE(got, result);
    }

private:
    std::unique_ptr<test::LocaleGuard> locale_;
};

QUILLARY_CORE_TEST_MAIN(TestStatementShapes)
#include "tst_statementshapes.moc"
