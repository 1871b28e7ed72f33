// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One payment shared out among parts: amounts and percentages read in the
// user's notation, what remains, equal parts to the cent, the records the
// parts become and why a record cannot be split.
#include "records/split.h"
#include "support/testenv.h"

using namespace quillary;
using namespace quillary::test;

namespace {

Currency cents(qint64 n)
{
    // As the equalParts rows show, 1,000,000 units make 100.00, so one cent is 100 units.
    return Currency{n * (Currency::kScale / 100)};
}

// The parts' amounts as plain text ("33.34"), "-" for a part that is none.
QStringList amountsText(const SplitShares& shares)
{
    QStringList out;
    for (const std::optional<Currency>& amount : shares.amounts)
        out << (amount ? currencyToText(*amount, QLocale::c()) : QStringLiteral("-"));
    return out;
}

TaxRecord payment(const QString& date, const QString& amount)
{
    TaxRecord r;
    // As partsBecomeRecords checks, Kind{true, false} is stored as kind code '2' and Kind{false,
    // false} as '0'.
    r.setKind(Kind{true, false});
    r.setField(Field::Date, date);
    r.setField(Field::Amount, amount);
    r.setField(Field::Invoice, QStringLiteral("INV-7"));
    r.setField(Field::PayMethod, QStringLiteral("VISA"));
    r.setField(Field::Type, QStringLiteral("Supplies"));
    r.setField(Field::Party, QStringLiteral("Warehouse Club"));
    r.setField(Field::Description, QStringLiteral("Weekly shop"));
    return r;
}

} // namespace

class TestSplit : public QObject {
    Q_OBJECT
    LocaleGuard locale_{QStringLiteral("en_US")};

private slots:
    void shares_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("wholeCents");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<qint64>("remainingCents");
        QTest::addColumn<bool>("complete");
        QTest::newRow("three amounts") << "en_US" << qint64(10000) << QStringList{"33.34", "33.33", "33.33"}
                                       << QStringList{"33.34", "33.33", "33.33"} << qint64(0) << true;
        QTest::newRow("thirds as percentages")
            << "en_US" << qint64(10000) << QStringList{"33.3333%", "33.3333%", "33.3334%"}
            << QStringList{"33.33", "33.33", "33.34"} << qint64(0) << true;
        // 40% of 123.45 is 49.38, and the other 60% ("60 %", with a blank) is 74.07; the two add
        // up to the whole.
        QTest::newRow("40% and the rest") << "en_US" << qint64(12345) << QStringList{"40%", "60 %"}
                                          << QStringList{"49.38", "74.07"} << qint64(0) << true;
        QTest::newRow("a percentage and an amount")
            << "en_US" << qint64(20000) << QStringList{"15%", "170"} << QStringList{"30", "170"}
            << qint64(0) << true;
        QTest::newRow("something remains") << "en_US" << qint64(10000) << QStringList{"40", "50"}
                                           << QStringList{"40", "50"} << qint64(1000) << false;
        QTest::newRow("too much") << "en_US" << qint64(10000) << QStringList{"60", "50.5"}
                                  << QStringList{"60", "50.5"} << qint64(-1050) << false;
        // An empty part shows as "-". Nothing remains, but the split is still not complete.
        QTest::newRow("a part still empty") << "en_US" << qint64(10000) << QStringList{"100", ""}
                                            << QStringList{"100", "-"} << qint64(0) << false;
        // A single part takes the whole amount, but one part is not a split.
        QTest::newRow("one part is no split") << "en_US" << qint64(10000) << QStringList{"100"}
                                              << QStringList{"100"} << qint64(0) << false;
        QTest::newRow("a zero part") << "en_US" << qint64(10000) << QStringList{"100", "0"}
                                     << QStringList{"100", "0"} << qint64(0) << false;
        // A typed "30" takes the refund's sign and becomes -30, while "-70" stays -70.
        QTest::newRow("a refund") << "en_US" << qint64(-10000) << QStringList{"30", "-70"}
                                  << QStringList{"-30", "-70"} << qint64(0) << true;
        QTest::newRow("a refund by percentages")
            << "en_US" << qint64(-10001) << QStringList{"50%", "50%"}
            << QStringList{"-50.01", "-50"} << qint64(0) << true;
        QTest::newRow("German amounts") << "de_DE" << qint64(123450) << QStringList{"1.000,25", "234,25"}
                                        << QStringList{"1000.25", "234.25"} << qint64(0) << true;
        // 12.5% and 87.5% of 1000.00 give 125 and 875.
        QTest::newRow("German percentages") << "de_DE" << qint64(100000) << QStringList{"12,5 %", "87,5%"}
                                            << QStringList{"125", "875"} << qint64(0) << true;
        QTest::newRow("not a number") << "en_US" << qint64(10000) << QStringList{"forty", "60"}
                                      << QStringList{"-", "60"} << qint64(4000) << false;
        QTest::newRow("past a cent") << "en_US" << qint64(10000) << QStringList{"33.333", "66.667"}
                                     << QStringList{"-", "-"} << qint64(10000) << false;
        QTest::newRow("more than 100%") << "en_US" << qint64(10000) << QStringList{"120%", "-20"}
                                        << QStringList{"-", "-20"} << qint64(12000) << false;
    }
    void shares()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, wholeCents);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, amounts);
        QFETCH(qint64, remainingCents);
        QFETCH(bool, complete);
        const LocaleGuard guard(locale);
        const SplitShares shares = shareOut(cents(wholeCents), typed);
        QCOMPARE(amountsText(shares), amounts);
        QCOMPARE(shares.remaining, cents(remainingCents));
        QCOMPARE(shares.complete(), complete);
        // A part is free of problems exactly when it has an amount other than zero; both "-" and
        // "0" parts carry a problem.
        for (qsizetype i = 0; i < typed.size(); ++i)
            QCOMPARE(shares.problems.at(i).isEmpty(), amounts.at(i) != QStringLiteral("-") && amounts.at(i) != QStringLiteral("0"));
    }

    // What remains follows each keystroke of the last part.
    void remainingAsTyped()
    {
        QStringList seen;
        for (const char* typed : {"", "2", "25", "25.", "25.5", "25.50"})
            seen << currencyToText(shareOut(cents(7550), {QStringLiteral("50"), QString::fromLatin1(typed)}).remaining,
                                   QLocale::c());
        QCOMPARE(seen, (QStringList{"25.5", "23.5", "0.5", "0.5", "0", "0"}));
    }

    void equalParts_data()
    {
        QTest::addColumn<qint64>("wholeUnits");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QStringList>("expected");
        // 100.00 in three gives 33.33 each with one cent left over, which goes to the first part.
        QTest::newRow("100 in three") << qint64(1000000) << 3 << QStringList{"33.34", "33.33", "33.33"};
        QTest::newRow("a refund in three") << qint64(-1000000) << 3 << QStringList{"-33.34", "-33.33", "-33.33"};
        QTest::newRow("0.05 in two") << qint64(500) << 2 << QStringList{"0.03", "0.02"};
        // Of 100.005, each part gets 50.00 to the cent; the half cent left over stays with the
        // first part.
        QTest::newRow("a fraction of a cent") << qint64(1000050) << 2 << QStringList{"50.005", "50"};
        QTest::newRow("even") << qint64(900000) << 3 << QStringList{"30", "30", "30"};
    }
    void equalParts()
    {
        QFETCH(qint64, wholeUnits);
        QFETCH(int, parts);
        QFETCH(QStringList, expected);
        QStringList got;
        qint64 sum = 0;
        for (Currency share : equalShares(Currency{wholeUnits}, parts)) {
            got << currencyToText(share, QLocale::c());
            sum += share.units;
        }
        QCOMPARE(got, expected);
        // The parts always add up to the whole, down to the unit.
        QCOMPARE(sum, wholeUnits);
    }

    void partsBecomeRecords()
    {
        const TaxRecord original = payment(QStringLiteral("3/14/2026"), QStringLiteral("100"));
        const std::vector<TaxRecord> parts = splitRecords(
            original, {{Kind{true, false}, QStringLiteral("Office Expense"), cents(4000), QStringLiteral("Paper")},
                       {Kind{false, false}, QStringLiteral("Other"), cents(6000), QStringLiteral("Groceries")}});
        QCOMPARE(parts.size(), std::size_t(2));
        // Each part carries the original's date, invoice, pay method and party; only kind, type,
        // amount and description come from the part.
        for (const TaxRecord& part : parts)
            for (Field same : {Field::Date, Field::Invoice, Field::PayMethod, Field::Party})
                QCOMPARE(part.field(same), original.field(same));
        QCOMPARE(parts[0].kindCode(), '2');
        QCOMPARE(parts[1].kindCode(), '0');
        QCOMPARE(parts[0].field(Field::Amount).trimmed(), QStringLiteral("40"));
        QCOMPARE(parts[1].field(Field::Type).trimmed(), QStringLiteral("Other"));
        QCOMPARE(parts[1].field(Field::Description).trimmed(), QStringLiteral("Groceries"));
        // Under de_DE, 12.50 is written in German notation as "12,5".
        const LocaleGuard german(QStringLiteral("de_DE"));
        QCOMPARE(splitRecords(original, {{Kind{true, false}, QString(), cents(1250), QString()}})
                     .front().field(Field::Amount).trimmed(),
                 QStringLiteral("12,5"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QString>("starts"); // empty: allowed
        QTest::newRow("allowed") << "3/14/2026" << "100" << 10 << 3 << "";
        // kMaxRecords - 2 records plus two more from a three-way split reaches exactly
        // kMaxRecords, which is still allowed.
        QTest::newRow("up to the limit") << "3/14/2026" << "100" << kMaxRecords - 2 << 3 << "";
        QTest::newRow("past the limit") << "3/14/2026" << "100" << kMaxRecords - 1 << 3
                                        << "The file holds 32,766 records; split into 3 parts it would hold 32,768";
        QTest::newRow("at the limit") << "3/14/2026" << "100" << kMaxRecords << 2
                                      << "The file holds 32,767 records";
        QTest::newRow("unreadable date") << "2/30/2026" << "100" << 10 << 2
                                         << "The record's date \"2/30/2026\" cannot be read";
        QTest::newRow("no amount") << "3/14/2026" << "ten" << 10 << 2
                                   << "The record's amount \"ten\" is not a number";
    }
    void refusals()
    {
        QFETCH(QString, date);
        QFETCH(QString, amount);
        QFETCH(int, records);
        QFETCH(int, parts);
        QFETCH(QString, starts);
        // Only the start of the message is checked, so anything after it may change freely.
        const QString why = splitRefusal(payment(date, amount), records, parts);
        if (starts.isEmpty())
            QVERIFY2(why.isEmpty(), qPrintable(why));
        else
            QVERIFY2(why.startsWith(starts), qPrintable(why));
    }
};

QUILLARY_CORE_TEST_MAIN(TestSplit)
#include "tst_split.moc"
