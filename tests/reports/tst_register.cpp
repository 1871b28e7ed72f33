// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The register as plain functions: what each record is read as, the
// filters, the total, the cells and the clipboard's text; and their
// agreement with the summary and the search. The sorts are in
// tst_register_order.cpp.
#include "records/cp1252.h"
#include "records/search.h"
#include "reports/register.h"
#include "reports/registerfixture.h"
#include "reports/figures.h"
#include "support/testenv.h"

#include <QRandomGenerator>

using namespace quillary;
using namespace quillary::test;

using Col = RegisterColumn;

class TestRegister : public QObject {
    Q_OBJECT

    LocaleGuard locale_{QStringLiteral("en_US")};

private slots:
    // What one record is read as.
    void entries_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("amount"); // "none": not readable
        QTest::addColumn<bool>("typeListed");
        QTest::addColumn<unsigned>("notCounted");
        const QDate d(1996, 6, 15);
        QTest::newRow("a plain record") << "0|6/15/1996|12.5|Other" << d << "12.5" << true << 0u;
        QTest::newRow("two digits: 96") << "0|1/5/96" << QDate(1996, 1, 5) << "1" << true << 0u;
        QTest::newRow("two digits: 49 is 2049") << "0|1/5/49" << QDate(2049, 1, 5) << "1" << true
                                                << 0u;
        QTest::newRow("two digits: 50 is 1950") << "0|1/5/50" << QDate(1950, 1, 5) << "1" << true
                                                << 0u;
        QTest::newRow("ISO date") << "0|1996-03-01" << QDate(1996, 3, 1) << "1" << true << 0u;
        QTest::newRow("impossible date") << "0|2/30/1996" << QDate() << "1" << true
                                         << unsigned(UnreadableDate);
        QTest::newRow("no date") << "0|" << QDate() << "1" << true << unsigned(UnreadableDate);
        QTest::newRow("empty amount") << "0|6/15/1996|" << d << "none" << true
                                      << unsigned(EmptyAmount);
        QTest::newRow("amount no number") << "0|6/15/1996|12abc" << d << "none" << true
                                          << unsigned(AmountNotANumber);
        QTest::newRow("grouping and parentheses") << "0|6/15/1996|(1,234.5)" << d << "-1234.5"
                                                  << true << 0u;
        // No 14-byte field holds an amount beyond the currency range.
        QTest::newRow("the widest amount") << "0|6/15/1996|-9999999999999" << d
                                           << "-9999999999999" << true << 0u;
        QTest::newRow("type with blanks around") << "2|6/15/1996|1|  Travel  " << d << "1" << true
                                                 << 0u;
        QTest::newRow("type in another case") << "2|6/15/1996|1|travel" << d << "1" << false << 0u;
        QTest::newRow("Other is no business income") << "3|6/15/1996|1|Other" << d << "1" << false
                                                     << 0u;
        QTest::newRow("another kind's category") << "1|6/15/1996|1|Travel" << d << "1" << false
                                                 << 0u;
        QTest::newRow("unknown kind") << "7|6/15/1996|1|Other" << d << "1" << false
                                      << unsigned(UnknownKind);
        QTest::newRow("everything wrong") << "|x|y|Other" << QDate() << "none" << false
                                          << unsigned(UnknownKind | UnreadableDate
                                                      | AmountNotANumber);
    }
    void entries()
    {
        QFETCH(QString, record);
        QFETCH(QDate, date);
        QFETCH(QString, amount);
        QFETCH(bool, typeListed);
        QFETCH(unsigned, notCounted);
        const RegisterEntry e = registerEntry(rec(record), DateReader());
        QCOMPARE(e.date.value_or(QDate()), date);
        QCOMPARE(figure(e.amount), amount);
        QCOMPARE(e.typeListed, typeListed);
        QCOMPARE(e.notCounted, notCounted);
        QCOMPARE(e.needsAttention(), notCounted != 0 || !typeListed);
        QCOMPARE(e.kind.has_value(), !(notCounted & UnknownKind));
    }

    // Each filter alone and with others, over one small file.
    void filters_data()
    {
        QTest::addColumn<int>("year"); // 0: all years
        QTest::addColumn<QString>("kind"); // the code; empty: every kind
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("typeNotListed");
        QTest::addColumn<bool>("needsAttention");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("shown");
        const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("none") << 0 << "" << "" << false << false << "" << all;
        QTest::newRow("a year, two digits too") << 1996 << "" << "" << false << false << ""
                                                << QList<int>{1, 2, 4, 5, 7, 9};
        QTest::newRow("a year without the undated") << 1997 << "" << "" << false << false << ""
                                                    << QList<int>{3};
        QTest::newRow("a kind") << 0 << "0" << "" << false << false << "" << QList<int>{1, 5, 6};
        QTest::newRow("a type of every kind") << 0 << "" << "Other" << false << false << ""
                                              << QList<int>{1, 2, 5, 6, 9};
        QTest::newRow("a type of one kind") << 0 << "1" << "Other" << false << false << ""
                                            << QList<int>{2};
        QTest::newRow("a type stored with blanks, any code")
            << 0 << "" << "Travel" << false << false << "" << QList<int>{3, 4, 8};
        QTest::newRow("a type the code page lacks") << 0 << "" << "Trav\u2603" << false << false
                                                    << "" << QList<int>{};
        QTest::newRow("types not listed, the type ignored")
            << 0 << "" << "Travel" << true << false << "" << QList<int>{8, 9, 10};
        QTest::newRow("types not listed of a kind") << 0 << "2" << "" << true << false << ""
                                                    << QList<int>{10};
        QTest::newRow("needs attention") << 0 << "" << "" << false << true << ""
                                         << QList<int>{6, 7, 8, 9, 10};
        QTest::newRow("needs attention in a year") << 1996 << "" << "" << false << true << ""
                                                   << QList<int>{7, 9};
        QTest::newRow("text") << 0 << "" << "" << false << false << "lunch"
                              << QList<int>{1, 5, 6};
        QTest::newRow("text, kind and year") << 1996 << "0" << "" << false << false << "LUNCH"
                                             << QList<int>{1, 5};
        QTest::newRow("all but the year") << 0 << "2" << "" << true << true << "visa"
                                          << QList<int>{10};
        QTest::newRow("nothing left") << 1997 << "0" << "" << false << false << "" << QList<int>{};
    }
    void filters()
    {
        QFETCH(int, year);
        QFETCH(QString, kind);
        QFETCH(QString, type);
        QFETCH(bool, typeNotListed);
        QFETCH(bool, needsAttention);
        QFETCH(QString, text);
        QFETCH(QList<int>, shown);
        // kind|date|amount|type|description|party|invoice|pay
        const RegisterData data(recs({
            "0|1/5/1996|10|Other|Lunch", "1|2/5/96|20|Other|Dividend",
            "2|3/5/1997|30|Travel|Train", "2|4/5/1996|40|  Travel |Bus||I4|Visa",
            "0|5/5/1996|50|Other|Lunch again", "0|bad date|60|Other|Lunch?",
            "3|7/5/1996|abc|Receipts or Sales|Sale", "7|8/5/1995|80|Travel|Odd",
            "3|9/5/1996|90|Other|Sale", "2|2/30/1996||Garden|Paper|||Visa",
        }));
        RegisterFilter filter;
        if (year)
            filter.year = year;
        if (!kind.isEmpty())
            filter.kind = kindFromCode(kind.at(0).toLatin1());
        filter.type = type;
        filter.typeNotListed = typeNotListed;
        filter.needsAttention = needsAttention;
        filter.text = text;
        QCOMPARE(numbers(registerShown(data, fileOrder(data), filter)), shown);
        QList<int> accepted;
        for (std::size_t i = 0; i < data.size(); ++i)
            if (registerAccepts(data, i, filter))
                accepted << int(i) + 1;
        QCOMPARE(accepted, shown);
        // The order given is kept.
        QList<int> backwards(shown.rbegin(), shown.rend());
        const std::vector<int> reversed = registerOrder(data, Col::Number, Qt::DescendingOrder,
                                                        QCollator(QLocale()));
        QCOMPARE(numbers(registerShown(data, reversed, filter)), backwards);
    }

    // The text filter: the four fields only, any case, one field at a time.
    void textFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::newRow("description") << "coffee" << true;
        QTest::newRow("party, other case") << "ACME" << true;
        QTest::newRow("invoice") << "inv-77" << true;
        QTest::newRow("pay method") << "mastercard" << true;
        QTest::newRow("not the type") << "Gifts" << false;
        QTest::newRow("not the date") << "4/30" << false;
        QTest::newRow("not the amount") << "512" << false;
        QTest::newRow("not the kind") << "3" << false;
        QTest::newRow("a blank after the last word") << "beans " << true;
        QTest::newRow("byte E9 as é") << "CAFÉ" << true;
        QTest::newRow("Œ as œ") << "œuvre" << true;
        QTest::newRow("µ by the Greek capital") << "\u039C-1" << true;
        QTest::newRow("ß by the capital sharp s") << "STRA\u1E9EE" << true;
        QTest::newRow("not across two fields") << "beansacme" << false;
        QTest::newRow("not across a line break") << "uvre\nacme" << false;
        QTest::newRow("a line break inside a field") << "two\nlines" << true;
    }
    void textFilter()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QByteArray bytes = makeRecord('3', "4/30/1996", "512", "INV-77µ-1", "Mastercard Straße",
                                      "Gifts to Charity", "Acme two\nlines", "coffee beans")
                               .bytes();
        bytes.replace(130 - 6, 6, "\xC9\x8C" "uvre"); // description ends "ÉŒuvre"
        bytes.replace(110 - 4, 4, "caf\xE9");          // party ends "café"
        const RegisterData data({TaxRecord::fromBytes(bytes)});
        RegisterFilter filter;
        filter.text = text;
        QCOMPARE(registerAccepts(data, 0, filter), found);
    }

    // On records with every letter of the code page, the text filter finds
    // what the search finds in the four fields.
    void textFilterAgreesWithTheSearch()
    {
        QRandomGenerator random(5);
        QString letters;
        for (int b = 0x20; b < 0x100; ++b) {
            const char c = char(b);
            letters += fromCp1252(&c, 1);
        }
        // A line break, and letters beyond the code page that fold to its own.
        letters += QStringLiteral("\n\u039C\u212A\u017F\u1E9E");
        auto text = [&](int length) {
            QString out;
            for (int i = 0; i < length; ++i)
                out += letters.at(int(random.bounded(quint32(letters.size()))));
            return out;
        };
        for (int n = 0; n < 300; ++n) {
            // The fields the filter leaves out hold what no needle holds.
            TaxRecord r = makeRecord('0', "", "", text(10), text(20), "", text(20), text(20));
            r.setField(Field::Date, QString(15, u'#'));
            r.setField(Field::Amount, QString(14, u'#'));
            r.setField(Field::Type, QString(30, u'#'));
            const RegisterData data({r});
            for (int k = 0; k < 20; ++k) {
                // Part of a field in a random case, or a random text.
                QString needle;
                if (k % 2 == 0) {
                    const Field f = std::array{Field::Description, Field::Party, Field::Invoice,
                                               Field::PayMethod}[k / 2 % 4];
                    const QString field = r.field(f);
                    const int from = int(random.bounded(quint32(field.size())));
                    needle = field.mid(from, 1 + int(random.bounded(6)));
                    needle = random.bounded(2) ? needle.toUpper() : needle.toLower();
                } else {
                    needle = text(1 + int(random.bounded(2)));
                }
                needle.remove(u'#');
                if (needle.isEmpty())
                    continue;
                RegisterFilter filter;
                filter.text = needle;
                QVERIFY2(registerAccepts(data, 0, filter) == recordMatches(r, needle),
                         qPrintable(needle + u'|' + QString::fromLatin1(r.bytes().toHex())));
            }
        }
    }

    void cells_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        const QString fine = "0|6/15/1996|1234.5|Other|Lunch";
        QTest::newRow("number") << fine << int(Col::Number) << "1" << "";
        QTest::newRow("kind") << fine << int(Col::Kind) << "Personal expense" << "";
        QTest::newRow("business income") << "3" << int(Col::Kind) << "Business income" << "";
        QTest::newRow("unknown kind") << "9" << int(Col::Kind) << "9"
                                      << "Not one of the four kinds";
        QTest::newRow("blank kind") << "" << int(Col::Kind) << ""
                                    << "Not one of the four kinds";
        QTest::newRow("date as stored") << "0|  1/5/96 " << int(Col::Date) << "1/5/96" << "";
        QTest::newRow("date unreadable") << "0|2/30/1996" << int(Col::Date) << "2/30/1996"
                                         << "This date cannot be read";
        QTest::newRow("amount grouped") << fine << int(Col::Amount) << "1,234.50" << "";
        QTest::newRow("amount negative") << "0||(5)" << int(Col::Amount) << "-5.00" << "";
        QTest::newRow("amount rounded to cents") << "0||0.0051" << int(Col::Amount) << "0.01" << "";
        QTest::newRow("amount no number") << "0||12 abc" << int(Col::Amount) << "12 abc"
                                          << "This amount is not a number";
        QTest::newRow("amount empty") << "0||" << int(Col::Amount) << ""
                                      << "This amount is empty";
        QTest::newRow("type listed") << fine << int(Col::Type) << "Other" << "";
        QTest::newRow("type not listed") << "3||1|Other" << int(Col::Type) << "Other"
                                         << "Not one of the categories of this kind's list";
        QTest::newRow("type of an unknown kind")
            << "7||1|Other" << int(Col::Type) << "Other"
            << "No list of categories: the kind is not one of the four";
        QTest::newRow("description") << "0||1||  Lunch  " << int(Col::Description) << "Lunch"
                                     << "";
        QTest::newRow("party") << "0||1|||Acme" << int(Col::Party) << "Acme" << "";
        QTest::newRow("invoice") << "0||1||||A-7" << int(Col::Invoice) << "A-7" << "";
        QTest::newRow("pay method") << "0||1|||||Visa" << int(Col::PayMethod) << "Visa" << "";
    }
    void cells()
    {
        QFETCH(QString, record);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        const RegisterData data({rec(record)});
        QCOMPARE(registerCellText(data, 0, Col(column)), text);
        QCOMPARE(registerCellProblem(data, 0, Col(column)), problem);
    }

    // Bytes outside ASCII are shown as the code page has them; a German
    // user's amounts are read and shown the German way.
    void cellsOfOtherCodesAndLocales()
    {
        QByteArray bytes = rec("0|6/15/1996|1|Other").bytes();
        bytes.replace(110, 20, QByteArray("Caf\xE9 \x80").leftJustified(20, ' '));
        const RegisterData data({TaxRecord::fromBytes(bytes)});
        QCOMPARE(registerCellText(data, 0, Col::Description), QStringLiteral("Café €"));

        const LocaleGuard german(QStringLiteral("de_DE"));
        const RegisterData germanData(recs({"0|15.06.1996|1234,5", "0|6/15/1996|1234.5"}));
        QCOMPARE(registerCellText(germanData, 0, Col::Amount), QStringLiteral("1.234,50"));
        QCOMPARE(registerCellProblem(germanData, 0, Col::Date), QString());
        QCOMPARE(registerCellProblem(germanData, 1, Col::Date),
                 QStringLiteral("This date cannot be read"));
        QCOMPARE(registerCellProblem(germanData, 1, Col::Amount),
                 QStringLiteral("This amount is not a number"));
        QCOMPARE(registerCellText(germanData, 1, Col::Amount), QStringLiteral("1234.5"));
    }

    void total_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QList<int>>("indices"); // empty: all
        QTest::addColumn<QString>("total");
        QTest::newRow("unreadable left out") << QStringList{"10", "2.5", "abc", "", "-0.5"}
                                             << QList<int>{} << "12";
        QTest::newRow("the indices only") << QStringList{"10", "20", "40"} << QList<int>{2, 0}
                                          << "50";
        QTest::newRow("none") << QStringList{"10"} << QList<int>{-1} << "0";
        const QStringList huge(10, QStringLiteral("99999999999999"));
        QTest::newRow("out of range") << huge << QList<int>{} << "none";
        // The widest negative amount a field holds has one digit less.
        const QStringList back = huge + QStringList(10, QStringLiteral("-9999999999999"));
        QTest::newRow("once out, out for good") << back << QList<int>{} << "none";
        QTest::newRow("out of range below") << QStringList(100, QStringLiteral("-9999999999999"))
                                            << QList<int>{} << "none";
        QTest::newRow("nine are in range") << huge.mid(0, 9) << QList<int>{}
                                           << "899999999999991";
    }
    void total()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QList<int>, indices);
        QFETCH(QString, total);
        std::vector<TaxRecord> records;
        for (const QString& amount : amounts)
            records.push_back(rec(QStringLiteral("0|1/1/1996|") + amount));
        const RegisterData data(records);
        std::vector<int> chosen = fileOrder(data);
        if (!indices.isEmpty())
            chosen.assign(indices.begin(), indices.end());
        if (indices == QList<int>{-1})
            chosen.clear();
        QCOMPARE(figure(registerTotal(data, chosen)), total);
    }

    // Records read again after a change of many (added, deleted, moved,
    // changed) take over the entries and receipt counts of those that were
    // there: the same as reading them all anew.
    void takenOverAsReadAnew_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("some deleted") << 0;
        QTest::newRow("some added in the middle") << 1;
        QTest::newRow("all moved") << 2;
        QTest::newRow("moved, deleted, added and changed") << 3;
    }

    void takenOverAsReadAnew()
    {
        QFETCH(int, change);
        const std::vector<TaxRecord> before = randomRecords(7, 400);
        RegisterData previous(before);
        // Receipts go by content: records alike have as many.
        auto countOf = [](const TaxRecord& r) { return int(r.fingerprint() % 3); };
        std::vector<int> counts;
        for (const TaxRecord& r : before)
            counts.push_back(countOf(r));
        previous.setReceiptCounts(counts);
        std::vector<TaxRecord> after = before;
        const std::vector<TaxRecord> more = randomRecords(8, 300);
        switch (change) {
        case 0:
            for (int i = 390; i >= 0; i -= 13)
                after.erase(after.begin() + i);
            break;
        case 1:
            after.insert(after.begin() + 200, more.begin(), more.begin() + 150);
            break;
        case 2:
            std::reverse(after.begin(), after.end());
            break;
        default:
            std::rotate(after.begin(), after.begin() + 123, after.end());
            after.erase(after.begin() + 40, after.begin() + 90);
            after.insert(after.begin() + 10, more.begin(), more.begin() + 20);
            after[300].setField(Field::Description, QStringLiteral("changed"));
            break;
        }
        const RegisterData taken(after, previous);
        const RegisterData anew(after);
        QCOMPARE(taken.size(), anew.size());
        QCOMPARE(taken.years(), anew.years());
        // Where every record was found again, the counts are known.
        QCOMPARE(taken.receiptsCounted(), change == 0);
        for (std::size_t i = 0; i < taken.size(); ++i) {
            const RegisterEntry& a = taken.entry(i);
            const RegisterEntry& b = anew.entry(i);
            QVERIFY(a.kind == b.kind && a.date == b.date && a.amount == b.amount
                    && a.typeListed == b.typeListed && a.notCounted == b.notCounted
                    && a.haystack == b.haystack);
            QCOMPARE(taken.fingerprint(i), after[i].fingerprint());
            if (taken.receiptsCounted())
                QCOMPARE(taken.receiptCount(i), countOf(after[i]));
        }
    }

    void tabText()
    {
        const RegisterData data(recs({"2|1/5/1996|1234.5|Travel|Train\tfare|Rail\nways|A1|Visa",
                                      "7|someday|x|Garden|Seed\rs||",
                                      "1|2/5/1996|3|Other|Unused"}));
        QCOMPARE(registerTabText(data, {1, 0}),
                 QStringLiteral("No.\tKind\tDate\tDescription\tInvoice No.\tPaid to / by\tAmount\t"
                                "Pay Method\tType\tReceipts\n"
                                "2\t7\tsomeday\tSeed s\t\t\tx\tCash\tGarden\t\n"
                                "1\tBusiness expense\t1/5/1996\tTrain fare\tA1\tRail ways\t"
                                "1,234.50\tVisa\tTravel\t\n"));
        QCOMPARE(registerTabText(data, {}).count(u'\n'), 1);
        QCOMPARE(registerTabText(data, {0}, QLocale::c()).section(u'\n', 1, 1).section(u'\t', 6, 6),
                 QStringLiteral("1234.50"));
    }
};

QUILLARY_CORE_TEST_MAIN(TestRegister)
#include "tst_register.moc"
