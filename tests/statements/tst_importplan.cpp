// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every row's fate in an import: what the reading, the rules and the user's
// choices make of it, in that order of weight; the counts of the summary
// line; which changes keep the user's choices and which forget them.

#include "statements/importplan.h"
#include "support/records.h"
#include "support/testenv.h"

using namespace quillary;
using Where = ImportRule::Where;
using Action = ImportRule::Action;

Q_DECLARE_METATYPE(std::vector<quillary::ImportRule>)
Q_DECLARE_METATYPE(quillary::PlanCounts)

namespace {

const Kind kPersonalExpense{false, false};
const Kind kPersonalIncome{false, true};
const Kind kBusinessExpense{true, false};

// Five rows: a purchase, a card payment (money in), a likely duplicate of
// the file's record, an unreadable row and a refund.
const QByteArray kStatement = "Date,Amount,Text\n"
                              "1/2/2026,-5.00,AMAZON MKTPL 2K4HJ8\n"
                              "1/3/2026,100.00,AUTOPAY PAYMENT - THANK YOU\n"
                              "1/4/2026,-7.00,rent\n"
                              "1/5/2026,x,bad\n"
                              "1/6/2026,12.00,AMAZON REFUND\n";

std::vector<TaxRecord> existing()
{
    return {test::makeRecord('0', "1/4/2026", "7.00", "", "", "Other", "", "rent")};
}

ImportRule categorising(const QString& text, Kind kind, const QString& type,
                        const QString& pay = {})
{
    ImportRule r;
    r.text = text;
    r.action = Action::Categorise;
    r.kind = kind;
    r.type = type;
    r.payMethod = pay;
    return r;
}

ImportRule leavingOut(const QString& text)
{
    ImportRule r;
    r.text = text;
    r.action = Action::LeaveOut;
    return r;
}

// A row's fate in a few words: imported or not, kind code, type, pay
// method, the deciding rule and what the user chose.
QString describe(const RowFate& fate)
{
    if (!fate.readable)
        return QStringLiteral("unreadable");
    QString text = QStringLiteral("%1 %2 %3")
                       .arg(fate.imported ? QStringLiteral("in") : QStringLiteral("out"))
                       .arg(QChar::fromLatin1(fate.record.kindCode()))
                       .arg(trimBlanks(fate.record.field(Field::Type)));
    const QString pay = trimBlanks(fate.record.field(Field::PayMethod));
    if (!pay.isEmpty())
        text += QStringLiteral(" pay ") + pay;
    if (fate.rule >= 0)
        text += QStringLiteral(" rule %1").arg(fate.rule);
    if (fate.tickChosen)
        text += QStringLiteral(" ticked");
    if (fate.categoryChosen)
        text += QStringLiteral(" chosen");
    return text;
}

QStringList describe(const ImportPlan& plan)
{
    QStringList fates;
    for (std::size_t i = 0; i < plan.size(); ++i)
        fates << describe(plan.fate(i));
    return fates;
}

} // namespace

class TestImportPlan : public QObject {
    Q_OBJECT

private slots:
    // The reading, then the rules, then the user's ticks and categories.
    void fates_data()
    {
        QTest::addColumn<std::vector<ImportRule>>("rules");
        QTest::addColumn<QList<int>>("tickIn");
        QTest::addColumn<QList<int>>("tickOut");
        QTest::addColumn<QList<int>>("chooseBusinessSupplies");
        QTest::addColumn<QStringList>("fates");
        QTest::addColumn<PlanCounts>("counts");

        const QString wages = QStringLiteral("Wages, Salaries, Tips, etc.");
        QTest::newRow("as read") << std::vector<ImportRule>{} << QList<int>{} << QList<int>{}
                                 << QList<int>{}
                                 << QStringList{"in 0 Other", "in 1 " + wages, "out 0 Other",
                                                "unreadable", "in 1 " + wages}
                                 << PlanCounts{3, 1, 0, 1, 0};
        QTest::newRow("rules decide, the first that matches")
            << std::vector<ImportRule>{leavingOut("autopay"),
                                       categorising("amazon refund", kPersonalExpense,
                                                    "Medical and Dental Fees", "Visa"),
                                       categorising("AMAZON", kBusinessExpense, "Supplies")}
            << QList<int>{} << QList<int>{} << QList<int>{}
            << QStringList{"in 2 Supplies rule 2", "out 1 " + wages + " rule 0", "out 0 Other",
                           "unreadable", "in 0 Medical and Dental Fees pay Visa rule 1"}
            << PlanCounts{2, 1, 0, 1, 1};
        QTest::newRow("a rule does not bring in a duplicate")
            << std::vector<ImportRule>{categorising("rent", kPersonalExpense, "Real Estate Taxes")}
            << QList<int>{} << QList<int>{} << QList<int>{}
            << QStringList{"in 0 Other", "in 1 " + wages, "out 0 Real Estate Taxes rule 0", "unreadable",
                           "in 1 " + wages}
            << PlanCounts{3, 1, 0, 1, 0};
        QTest::newRow("the user's ticks over reading and rules")
            << std::vector<ImportRule>{leavingOut("autopay")} << QList<int>{1, 2, 3}
            << QList<int>{0} << QList<int>{}
            << QStringList{"out 0 Other ticked", "in 1 " + wages + " rule 0 ticked",
                           "in 0 Other ticked", "unreadable", "in 1 " + wages}
            << PlanCounts{3, 1, 0, 0, 1};
        QTest::newRow("the user's category over the rule's, its pay method too")
            << std::vector<ImportRule>{categorising("AMAZON", kPersonalIncome, "Taxable Interest Income", "Visa")}
            << QList<int>{} << QList<int>{} << QList<int>{0, 3}
            << QStringList{"in 2 Supplies rule 0 chosen", "in 1 " + wages, "out 0 Other",
                           "unreadable", "in 1 Taxable Interest Income pay Visa rule 0"}
            << PlanCounts{3, 1, 0, 1, 0};
    }
    void fates()
    {
        QFETCH(std::vector<ImportRule>, rules);
        QFETCH(QList<int>, tickIn);
        QFETCH(QList<int>, tickOut);
        QFETCH(QList<int>, chooseBusinessSupplies);
        CsvImport import(kStatement, existing());
        ImportPlan plan(import, rules);
        auto rows = [](const QList<int>& list) {
            return std::vector<std::size_t>(list.begin(), list.end());
        };
        plan.setImported(rows(tickIn), true);
        plan.setImported(rows(tickOut), false);
        plan.setCategory(rows(chooseBusinessSupplies), kBusinessExpense, QStringLiteral("Supplies"));
        QFETCH(QStringList, fates);
        QFETCH(PlanCounts, counts);
        QCOMPARE(describe(plan), fates);
        QCOMPARE(plan.counts(), counts);
        // The records are those ticked in, as their rows show them.
        std::vector<TaxRecord> expected;
        for (std::size_t i = 0; i < plan.size(); ++i) {
            if (plan.fate(i).imported)
                expected.push_back(plan.fate(i).record);
        }
        QCOMPARE(plan.records(), expected);
    }

    // A type not in the kind's list becomes the kind's default.
    void typeOutsideTheKindsList()
    {
        CsvImport import(kStatement, {});
        ImportPlan plan(import);
        plan.setCategory({0}, kBusinessExpense, QStringLiteral("Wages, Salaries, Tips, etc."));
        QCOMPARE(describe(plan.fate(0)), QStringLiteral("in 2 Supplies chosen"));
    }

    // New columns or formats read the same rows: the choices stay, and the
    // rules decide on the rows as they now read. A new format or header
    // makes other rows: the choices go.
    void changesKeepOrForgetChoices()
    {
        CsvImport import(kStatement, {});
        ImportPlan plan(import, {leavingOut("AMAZON")});
        plan.setImported({4}, true);
        plan.setCategory({1}, kBusinessExpense, QStringLiteral("Supplies"));
        QCOMPARE(describe(plan.fate(0)), QStringLiteral("out 0 Other rule 0"));

        ImportSettings s = import.settings();
        s.kindRule = KindRule::PlusIsExpense;
        plan.setSettings(s);
        QCOMPARE(describe(plan),
                 (QStringList{"out 1 Wages, Salaries, Tips, etc. rule 0", "in 2 Supplies chosen",
                              "in 1 Wages, Salaries, Tips, etc.", "unreadable", "in 0 Other rule 0 ticked"}));

        plan.setRules({});
        QCOMPARE(describe(plan.fate(0)), QStringLiteral("in 1 Wages, Salaries, Tips, etc."));

        plan.setHeader(false);
        QCOMPARE(plan.size(), std::size_t(6));
        plan.setHeader(true);
        QCOMPARE(describe(plan.fate(1)), QStringLiteral("in 0 Other"));
        QCOMPARE(describe(plan.fate(4)), QStringLiteral("in 0 Other"));

        plan.setImported({2}, false);
        plan.setFormat({TextEncoding::Utf8, ';'});
        for (std::size_t i = 0; i < plan.size(); ++i)
            QVERIFY(!plan.fate(i).tickChosen);
    }

    // Out-of-range and unreadable rows take no choice.
    void choicesOnRowsThatCannotTakeThem()
    {
        CsvImport import(kStatement, {});
        ImportPlan plan(import);
        const QStringList before = describe(plan);
        plan.setImported({3, 99}, true);
        plan.setCategory({3, 99}, kBusinessExpense, QStringLiteral("Supplies"));
        QCOMPARE(describe(plan), before);
        QCOMPARE(plan.counts().unreadable, 1);
    }
};

QUILLARY_CORE_TEST_MAIN(TestImportPlan)
#include "tst_importplan.moc"
