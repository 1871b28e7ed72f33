// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Rows split before they are imported: the shares of a split rule as a
// person types them and as the rules file keeps them, the parts a rule
// makes of a row (adding up to the cent), the user's split of a row, and
// what the summary counts and the import writes.

#include "records/splitchanges.h"
#include "statements/importplan.h"
#include "statements/importrulesfile.h"
#include "support/records.h"
#include "support/testenv.h"

using namespace quillary;
using Action = ImportRule::Action;

namespace {

const Kind kPersonalExpense{false, false};
const Kind kBusinessExpense{true, false};

// A utility bill, a refund from the same payee and a purchase elsewhere.
const QByteArray kStatement = "Date,Amount,Text\n"
                              "1/2/2026,-120.01,PG&E WEB ONLINE\n"
                              "1/3/2026,10.00,PG&E REFUND\n"
                              "1/4/2026,-7.00,BAKERY\n";

ImportRule pgeRule()
{
    ImportRule r;
    r.text = QStringLiteral("PG&E");
    r.action = Action::Split;
    r.shares = {{QStringLiteral("15"), kBusinessExpense, QStringLiteral("Utilities")},
                {QStringLiteral("85"), kPersonalExpense, QStringLiteral("Other")}};
    return r;
}

QStringList partsText(const std::vector<TaxRecord>& parts)
{
    QStringList out;
    for (const TaxRecord& p : parts)
        out << QStringLiteral("%1 %2 %3").arg(QChar::fromLatin1(p.kindCode()), trimBlanks(p.field(Field::Type)),
                                              trimBlanks(p.field(Field::Amount)));
    return out;
}

} // namespace

class TestImportSplits : public QObject {
    Q_OBJECT
    test::LocaleGuard locale_{QStringLiteral("en_US")};

private slots:
    // Shares typed as a person types them, read or refused with the reason.
    void readShares_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written"); // sharesText of what was read; empty: refused
        QTest::addColumn<QString>("why");
        QTest::newRow("the issue's example") << "en_US" << "15% Business Utilities, 85% Personal Other"
                                             << "15% Business Utilities, 85% Personal expense Other" << "";
        QTest::newRow("letter case and blanks") << "en_US" << " 40 %  business   supplies ;60% PERSONAL gifts to charity"
                                                << "40% Business Supplies, 60% Personal Gifts to Charity" << "";
        QTest::newRow("decimals") << "en_US" << "12.5% Business Travel, 87.5% Business Meals & Entertainment"
                                  << "12.5% Business Travel, 87.5% Business Meals & Entertainment" << "";
        QTest::newRow("German notation") << "de_DE" << "12,5% Business Travel; 87,5% Personal Other"
                                         << "12,5% Business Travel; 87,5% Personal expense Other" << "";
        QTest::newRow("income said") << "en_US" << "50% Personal income Other, 50% Business income Other Income"
                                     << "50% Personal income Other, 50% Business income Other Income" << "";
        QTest::newRow("not 100") << "en_US" << "15% Business Utilities, 80% Personal Other" << ""
                                 << "the percentages add up to 95%, not 100%";
        QTest::newRow("one part") << "en_US" << "100% Business Utilities" << "" << "a split needs two parts or more";
        QTest::newRow("three decimals") << "en_US" << "33.333% Business Utilities, 66.667% Personal Other" << ""
                                        << "is not a percentage above 0 and up to 100, with at most two decimals";
        QTest::newRow("unknown type") << "en_US" << "50% Business Groceries, 50% Personal Other" << ""
                                      << "\"Groceries\" is not a type of Business";
        QTest::newRow("no scope") << "en_US" << "50% Office Supplies, 50% Personal Other" << ""
                                  << "\"Office\" is neither Business nor Personal";
        QTest::newRow("no percent") << "en_US" << "Business Utilities, Personal Other" << ""
                                    << "is not a share such as";
    }
    void readShares()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, why);
        const QLocale l(locale);
        QString reason;
        const std::vector<RuleShare> shares = quillary::readShares(typed, &reason, l);
        QCOMPARE(shares.empty(), written.isEmpty());
        if (written.isEmpty()) {
            QVERIFY2(reason.contains(why), qPrintable(reason));
            return;
        }
        QCOMPARE(sharesText(shares, l), written);
        // Read back from its own words, the same shares.
        QCOMPARE(quillary::readShares(sharesText(shares, l), nullptr, l), shares);
    }

    // A split rule kept in the rules file and read back; one whose shares
    // cannot split a row is left out and named.
    void rulesFile()
    {
        ImportRule rule = pgeRule();
        const QByteArray bytes = encodeRules({rule});
        QVERIFY(bytes.contains("\"action\": \"split\""));
        QVERIFY(bytes.contains("\"percent\": \"15\""));
        const RulesFile read = decodeRules(bytes);
        QCOMPARE(read.status, RulesStatus::Ok);
        QCOMPARE(read.rules.size(), std::size_t(1));
        QVERIFY(read.rules.front() == rule);

        QByteArray broken = bytes;
        broken.replace("\"percent\": \"85\"", "\"percent\": \"80\"");
        const RulesFile refused = decodeRules(broken);
        QVERIFY(refused.rules.empty());
        QCOMPARE(refused.problems.size(), 1);
        QVERIFY2(refused.problems.front().contains(QStringLiteral("add up to 95%")), qPrintable(refused.problems.front()));
        QByteArray noShares = bytes;
        noShares.replace("\"shares\"", "\"sharez\"");
        QVERIFY(decodeRules(noShares).rules.empty());
    }

    // The rule's parts: the row's amount shared out to the cent, adding up
    // to it; a rule of either sign splits money in too, as a categorising
    // rule of either sign categorises it; the user's choice of a kind and
    // type over the rule; the user's own split over both.
    void planSplits()
    {
        CsvImport import(kStatement, {});
        ImportPlan plan(import, {pgeRule()});
        QCOMPARE(partsText(plan.fate(0).parts), (QStringList{"2 Utilities 18", "0 Other 102.01"}));
        QCOMPARE(partsText(plan.fate(1).parts), (QStringList{"2 Utilities 1.5", "0 Other 8.5"}));
        QVERIFY(plan.fate(2).parts.empty());
        for (const TaxRecord& p : plan.fate(0).parts) {
            QCOMPARE(paymentKey(p), paymentKey(plan.fate(0).record));
            QCOMPARE(trimBlanks(p.field(Field::Description)), trimBlanks(plan.fate(0).record.field(Field::Description)));
        }
        PlanCounts counts = plan.counts();
        QCOMPARE(counts.imported, 3);
        QCOMPARE(counts.split, 2);
        QCOMPARE(counts.parts, 4);
        QCOMPARE(counts.records(), 5);
        QCOMPARE(plan.records().size(), std::size_t(5));
        QCOMPARE(plan.records()[2], plan.fate(1).parts[0]);
        QCOMPARE(plan.splitPayments().size(), std::size_t(2));

        // The user's kind and type for the refund take the rule's place.
        plan.setCategory({1}, kBusinessExpense, QStringLiteral("Supplies"));
        QVERIFY(plan.fate(1).parts.empty());
        QCOMPARE(plan.counts().records(), 4);

        // The user's split of the bakery row, then taken back.
        const TaxRecord bakery = plan.fate(2).record;
        const std::vector<TaxRecord> parts =
            splitRecords(bakery, {{kBusinessExpense, QStringLiteral("Meals & Entertainment"), Currency{40000}, QStringLiteral("coffee")},
                                  {kPersonalExpense, QStringLiteral("Other"), Currency{30000}, QStringLiteral("bread")}});
        plan.setSplit(2, parts);
        QVERIFY(plan.fate(2).splitChosen);
        QCOMPARE(plan.fate(2).parts, parts);
        QCOMPARE(plan.records().back(), parts.back());
        // Left out, its parts do not come in, nor is its payment named.
        plan.setImported({2}, false);
        QCOMPARE(plan.splitPayments().size(), std::size_t(1));
        plan.setImported({2}, true);
        plan.setSplit(2, {});
        QVERIFY(plan.fate(2).parts.empty());
        // Parts that do not add up to the row are not taken.
        std::vector<TaxRecord> wrong = parts;
        wrong.pop_back();
        wrong.push_back(wrong.front());
        plan.setSplit(2, wrong);
        QVERIFY(plan.fate(2).parts.empty());
    }

    // The register's Apply Import Rules passes a split rule over: records
    // are split in the split window.
    void recordsNotSplitByRules()
    {
        const std::vector<TaxRecord> records{
            test::makeRecord('0', "1/2/2026", "120.01", "", "", "Other", "PG&E", "bill")};
        QVERIFY(ruleChanges(records, {1}, {pgeRule()}).empty());
    }

    // The shares a rule would need to split as the user split a row: to two
    // decimals, the last the rest, adding up to 100.
    void sharesOfTheUsersParts()
    {
        const TaxRecord row = test::makeRecord('0', "1/2/2026", "120.01", "", "", "Other", "PG&E", "bill");
        const std::vector<TaxRecord> parts =
            splitRecords(row, {{kBusinessExpense, QStringLiteral("Utilities"), Currency{180000}, {}},
                               {kPersonalExpense, QStringLiteral("Other"), Currency{1020100}, {}}});
        const std::vector<RuleShare> shares = sharesOfParts(parts);
        QCOMPARE(sharesText(shares), QStringLiteral("15% Business Utilities, 85% Personal expense Other"));
        const std::vector<TaxRecord> thirds =
            splitRecords(row, {{kBusinessExpense, QStringLiteral("Utilities"), Currency{400000}, {}},
                               {kBusinessExpense, QStringLiteral("Supplies"), Currency{400000}, {}},
                               {kPersonalExpense, QStringLiteral("Other"), Currency{400100}, {}}});
        QCOMPARE(sharesText(sharesOfParts(thirds)),
                 QStringLiteral("33.33% Business Utilities, 33.33% Business Supplies, 33.34% Personal expense Other"));
    }
};

QUILLARY_CORE_TEST_MAIN(TestImportSplits)
#include "tst_importsplits.moc"
