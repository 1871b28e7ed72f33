// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/categories.h"
#include "records/taxrecord.h"
#include "tax/taxlines.h"
#include "support/testenv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <functional>
#include <map>

Q_DECLARE_METATYPE(quillary::Kind)
Q_DECLARE_METATYPE(quillary::TaxForm)

using namespace quillary;

namespace {

constexpr Kind kPersonalExpense{false, false};
constexpr Kind kPersonalIncome{false, true};
constexpr Kind kBusinessExpense{true, false};
constexpr Kind kBusinessIncome{true, true};

const TaxLineTable& table()
{
    return TaxLineTable::builtIn();
}

QString kindKey(Kind kind)
{
    return QString(kind.business ? "business " : "personal ") + (kind.income ? "income" : "expense");
}

// A small table that parse() accepts: 2018 with every category on a made-up
// line, 2019 with no change; each refusal below changes one thing of it.
QByteArray tableJson(const std::function<void(QJsonObject& root)>& change = {})
{
    QJsonObject lines;
    for (Kind kind : kKindsInOrder) {
        QJsonArray entries;
        for (const QString& type : typeList(kind))
            entries.append(QJsonObject{{"type", type}, {"form", "Schedule C"}, {"line", "6"},
                                       {"wording", "Other income"}});
        lines.insert(kindKey(kind), entries);
    }
    QJsonObject root{
        {"years", QJsonArray{QJsonObject{{"year", 2018}, {"source", "2018 forms"}, {"lines", lines}},
                             QJsonObject{{"year", 2019}, {"source", "2019 forms"},
                                         {"changes", QJsonObject{}}}}}};
    if (change)
        change(root);
    return QJsonDocument(root).toJson();
}

// Changes the first year's first entry of a kind.
void changeFirstEntry(QJsonObject& root, Kind kind, const std::function<void(QJsonObject&)>& change)
{
    QJsonArray years = root["years"].toArray();
    QJsonObject first = years[0].toObject();
    QJsonObject lines = first["lines"].toObject();
    QJsonArray entries = lines[kindKey(kind)].toArray();
    QJsonObject entry = entries[0].toObject();
    change(entry);
    entries[0] = entry;
    lines[kindKey(kind)] = entries;
    first["lines"] = lines;
    years[0] = first;
    root["years"] = years;
}

void setYears(QJsonObject& root, const std::function<void(QJsonArray&)>& change)
{
    QJsonArray years = root["years"].toArray();
    change(years);
    root["years"] = years;
}

} // namespace

class TestTaxLines : public QObject {
    Q_OBJECT

private slots:
    void builtInReadsAndSpansTheYears()
    {
        QCOMPARE(table().firstYear(), 2018);
        QCOMPARE(table().lastYear(), 2026);
    }

    // The guard of the shipped data: every category of every kind has, in
    // every year, either a line worded as the form has it or a reason why not.
    void everyCategoryEveryYear()
    {
        for (int year = table().firstYear(); year <= table().lastYear(); ++year) {
            for (Kind kind : kKindsInOrder) {
                for (const QString& type : typeList(kind)) {
                    const QString what = QStringLiteral("%1 %2 %3").arg(year).arg(kindKey(kind), type);
                    const std::optional<TaxLine> line = table().line(year, kind, type);
                    QVERIFY2(line, qPrintable(what));
                    if (line->hasLine) {
                        QVERIFY2(!line->wording.isEmpty(), qPrintable(what));
                        QVERIFY2(!line->label().isEmpty(), qPrintable(what));
                        QVERIFY2(line->order > 0, qPrintable(what));
                    } else {
                        QVERIFY2(!line->note.isEmpty(), qPrintable(what));
                        QVERIFY2(line->label().isEmpty(), qPrintable(what));
                        QCOMPARE(line->txfRef, 0);
                    }
                    QCOMPARE(line->txfSign == 0, line->txfRef == 0);
                }
            }
        }
    }

    void cells_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("txfRef");
        QTest::addColumn<int>("txfSign");

        const auto row = [](const char* name, int year, Kind kind, const char* type,
                            const char* label, int ref, int sign) {
            QTest::newRow(name) << year << kind << QString(type) << QString(label) << ref << sign;
        };
        const Kind pi = kPersonalIncome, pe = kPersonalExpense, be = kBusinessExpense,
                   bi = kBusinessIncome;
        row("wages 2021", 2021, pi, "Wages, Salaries, Tips, etc.", "1040 1", 460, 1);
        row("wages 2022", 2022, pi, "Wages, Salaries, Tips, etc.", "1040 1a", 460, 1);
        row("IRA 2018, shared with pensions", 2018, pi, "IRA Distributions", "1040 4a/4b", 477, 1);
        row("IRA 2019", 2019, pi, "IRA Distributions", "1040 4a/4b", 477, 1);
        row("pensions 2018", 2018, pi, "Pensions & Annuities", "1040 4a/4b", 475, 1);
        row("pensions 2019", 2019, pi, "Pensions & Annuities", "1040 4c/4d", 475, 1);
        row("pensions 2020", 2020, pi, "Pensions & Annuities", "1040 5a/5b", 475, 1);
        row("pensions 2025", 2025, pi, "Pensions & Annuities", "1040 5a/5b", 475, 1);
        row("wages 2026", 2026, pi, "Wages, Salaries, Tips, etc.", "1040 1a", 460, 1);
        row("income taxes 2026", 2026, pe, "State & Local Income Taxes", "Sch A 5a", 275, -1);
        row("charity 2026", 2026, pe, "Gifts to Charity", "Sch A 11", 280, -1);
        row("other interest 2026", 2026, be, "Interest (Other)", "Sch C 16b", 312, -1);
        row("other expenses 2026", 2026, be, "Other", "Sch C 27b", 302, -1);
        row("social security 2019", 2019, pi, "Social Security", "1040 5a/5b", 266, 1);
        row("social security 2020", 2020, pi, "Social Security", "1040 6a/6b", 266, 1);
        row("taxable interest", 2023, pi, "Taxable Interest Income", "1040 2b", 287, 1);
        row("tax-exempt interest", 2023, pi, "Tax-exempt Interest", "1040 2a", 489, 1);
        row("dividends", 2023, pi, "Dividend Income", "1040 3b", 286, 1);
        row("refunds 2018", 2018, pi, "Taxable Tax Refunds or Credits", "Sch 1 10", 260, 1);
        row("refunds 2019", 2019, pi, "Taxable Tax Refunds or Credits", "Sch 1 1", 260, 1);
        row("alimony 2018", 2018, pi, "Alimony Received", "Sch 1 11", 261, 1);
        row("alimony 2019", 2019, pi, "Alimony Received", "Sch 1 2a", 261, 1);
        row("unemployment 2018", 2018, pi, "Unemployment Compensation", "Sch 1 19", 479, 1);
        row("unemployment 2019", 2019, pi, "Unemployment Compensation", "Sch 1 7", 479, 1);
        row("other income 2018", 2018, pi, "Other", "Sch 1 21", 257, 1);
        row("other income 2020", 2020, pi, "Other", "Sch 1 8", 257, 1);
        row("other income 2021", 2021, pi, "Other", "Sch 1 8z", 257, 1);
        row("medical", 2018, pe, "Medical and Dental Fees", "Sch A 1", 484, -1);
        row("income taxes", 2025, pe, "State & Local Income Taxes", "Sch A 5a", 275, -1);
        row("real estate taxes", 2018, pe, "Real Estate Taxes", "Sch A 5b", 276, -1);
        row("property taxes", 2018, pe, "Personal Property Taxes", "Sch A 5c", 535, -1);
        row("charity", 2020, pe, "Gifts to Charity", "Sch A 11", 280, -1);
        row("other deductions", 2020, pe, "Other", "Sch A 16", 523, -1);
        row("receipts", 2018, bi, "Receipts or Sales", "Sch C 1", 293, 1);
        row("returns, negative", 2018, bi, "Returns & Allowances", "Sch C 2", 296, -1);
        row("other business income", 2025, bi, "Other Income", "Sch C 6", 303, 1);
        row("advertising", 2018, be, "Advertising", "Sch C 8", 304, -1);
        row("depreciation, no TXF", 2018, be, "Depreciation", "Sch C 13", 0, 0);
        row("mortgage interest", 2018, be, "Interest (Mortgage)", "Sch C 16a", 311, -1);
        row("legal", 2018, be, "Legal & Professional Services", "Sch C 17", 298, -1);
        row("equipment rent", 2018, be, "Rent/Lease (Veh.,Mach.,Equip.)", "Sch C 20a", 299, -1);
        row("meals", 2022, be, "Meals & Entertainment", "Sch C 24b", 294, -1);
        row("business wages", 2018, be, "Wages", "Sch C 26", 297, -1);
        row("other expenses 2024", 2024, be, "Other", "Sch C 27a", 302, -1);
        row("other expenses 2025", 2025, be, "Other", "Sch C 27b", 302, -1);
        row("bad debts 2018", 2018, be, "Bad Debts from Sales/Services", "Sch C 27a", 305, -1);
        row("bad debts 2025", 2025, be, "Bad Debts from Sales/Services", "Sch C 27b", 305, -1);
        row("letter case aside", 2019, be, "sUPPLIES", "Sch C 22", 301, -1);
        row("padding of the record field", 2019, be, "Supplies          ", "Sch C 22", 301, -1);
    }

    void cells()
    {
        QFETCH(int, year);
        QFETCH(Kind, kind);
        QFETCH(QString, type);
        QFETCH(QString, label);
        QFETCH(int, txfRef);
        QFETCH(int, txfSign);
        const std::optional<TaxLine> line = table().line(year, kind, type);
        QVERIFY(line);
        QCOMPARE(line->label(), label);
        QCOMPARE(line->txfRef, txfRef);
        QCOMPARE(line->txfSign, txfSign);
        QCOMPARE(line->reduces, type == "Returns & Allowances");
    }

    void noDeductionInAnyYear()
    {
        for (int year = 2018; year <= 2026; ++year) {
            for (const char* type : {"Unreimbursed Employee Expenses", "Tax Preparation Fees"}) {
                const std::optional<TaxLine> line = table().line(year, kPersonalExpense, type);
                QVERIFY(line);
                QVERIFY(!line->hasLine);
                QVERIFY(line->note.contains("2%"));
                // Suspended while the 2017 law said so, ended for good after.
                QCOMPARE(line->note.contains("suspended for 2018 to 2025"), year <= 2025);
                QCOMPARE(line->note.contains("for good from 2026"), year == 2026);
            }
        }
    }

    // Each code's record format as TXF V042 gives it, and what a format-3
    // code's summary records stand for.
    void txfFormatsOfTheCodes()
    {
        for (int year = table().firstYear(); year <= table().lastYear(); ++year) {
            for (Kind kind : kKindsInOrder) {
                for (const QString& type : typeList(kind)) {
                    const TaxLine line = *table().line(year, kind, type);
                    const QString what = QStringLiteral("%1 %2").arg(year).arg(type);
                    if (line.txfRef == 0) {
                        QCOMPARE(line.txfFormat, 0);
                        continue;
                    }
                    const bool payer = line.txfRef == 286 || line.txfRef == 287 || line.txfRef == 489;
                    const bool description = line.txfRef == 302;
                    QVERIFY2(line.txfFormat == (payer || description ? 3 : 1), qPrintable(what));
                    QVERIFY2(line.txfSplit == (payer ? TxfSplit::Payer
                                               : description ? TxfSplit::Description
                                                             : TxfSplit::None),
                             qPrintable(what));
                }
            }
        }
    }

    // What 2026 changes from 2025, and nothing else: the cells whose line,
    // reference or note differ.
    void cellsChangedIn2026()
    {
        QStringList changed;
        for (Kind kind : kKindsInOrder) {
            for (const QString& type : typeList(kind)) {
                const TaxLine before = *table().line(2025, kind, type);
                const TaxLine after = *table().line(2026, kind, type);
                if (before.label() != after.label() || before.txfRef != after.txfRef
                    || before.wording != after.wording || before.note != after.note)
                    changed << type;
            }
        }
        QCOMPARE(changed, (QStringList{"State & Local Income Taxes", "Real Estate Taxes",
                                       "Personal Property Taxes", "Gifts to Charity",
                                       "Unreimbursed Employee Expenses", "Tax Preparation Fees",
                                       "Other", "Interest (Other)"}));
    }

    void notesFollowTheYear_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("contains");
        const Kind be = kBusinessExpense, pe = kPersonalExpense;
        QTest::newRow("meals 2020") << 2020 << be << "Meals & Entertainment" << "100%" << false;
        QTest::newRow("meals 2021") << 2021 << be << "Meals & Entertainment" << "100%" << true;
        QTest::newRow("meals 2022") << 2022 << be << "Meals & Entertainment" << "100%" << true;
        QTest::newRow("meals 2023") << 2023 << be << "Meals & Entertainment" << "100%" << false;
        QTest::newRow("tax cap 2024") << 2024 << pe << "Real Estate Taxes" << "$10,000 (" << true;
        const QString cap2025 = "limited to $40,000 ($20,000 if married filing separately), reduced by 30% "
                                "of modified adjusted gross income above $500,000 ($250,000 if married "
                                "filing separately), but not below $10,000 ($5,000)";
        const QString cap2026 = "limited to $40,400 ($20,200 if married filing separately), reduced by 30% "
                                "of modified adjusted gross income above $505,000 ($252,500 if married "
                                "filing separately), but not below $10,000 ($5,000)";
        for (const char* type : {"State & Local Income Taxes", "Real Estate Taxes", "Personal Property Taxes"}) {
            QTest::addRow("tax cap 2025, %s", type) << 2025 << pe << type << cap2025 << true;
            QTest::addRow("tax cap 2026, %s", type) << 2026 << pe << type << cap2026 << true;
        }
        QTest::newRow("tax cap 2027") << 2027 << pe << "Real Estate Taxes" << cap2026 << true;
        QTest::newRow("gifts without itemizing 2019") << 2019 << pe << "Gifts to Charity" << "do not itemize" << false;
        QTest::newRow("gifts without itemizing 2020") << 2020 << pe << "Gifts to Charity" << "up to $300 of cash gifts" << true;
        QTest::newRow("gifts without itemizing 2021") << 2021 << pe << "Gifts to Charity" << "$600 married filing jointly" << true;
        QTest::newRow("gifts without itemizing 2022") << 2022 << pe << "Gifts to Charity" << "do not itemize" << false;
        QTest::newRow("gifts without itemizing 2026") << 2026 << pe << "Gifts to Charity" << "up to $1,000 ($2,000 married filing jointly)" << true;
        QTest::newRow("gifts floor 2025") << 2025 << pe << "Gifts to Charity" << "0.5%" << false;
        QTest::newRow("gifts floor 2026") << 2026 << pe << "Gifts to Charity" << "above 0.5% of your income" << true;
        QTest::newRow("tips 2024") << 2024 << kPersonalIncome << "Wages, Salaries, Tips, etc." << "Schedule 1-A" << false;
        QTest::newRow("tips 2025") << 2025 << kPersonalIncome << "Wages, Salaries, Tips, etc." << "Tips and overtime pay stay in wages here" << true;
        QTest::newRow("tips 2026") << 2026 << kPersonalIncome << "Wages, Salaries, Tips, etc." << "Schedule 1-A" << true;
        QTest::newRow("65 or older 2026") << 2026 << kPersonalIncome << "Social Security" << "65 or older" << true;
        QTest::newRow("car loan 2025") << 2025 << pe << "Other" << "new personal car" << true;
        QTest::newRow("gambling 2025") << 2025 << pe << "Other" << "90%" << false;
        QTest::newRow("gambling 2026") << 2026 << pe << "Other" << "90%" << true;
        QTest::newRow("educators 2026") << 2026 << pe << "Unreimbursed Employee Expenses" << "educators" << true;
        QTest::newRow("vehicle loan line 2025") << 2025 << be << "Interest (Other)" << "vehicle-loan" << false;
        QTest::newRow("vehicle loan line 2026") << 2026 << be << "Interest (Other)" << "vehicle-loan" << true;
        QTest::newRow("alimony") << 2022 << kPersonalIncome << "Alimony Received" << "before 2019" << true;
    }

    void notesFollowTheYear()
    {
        QFETCH(int, year);
        QFETCH(Kind, kind);
        QFETCH(QString, type);
        QFETCH(QString, phrase);
        QFETCH(bool, contains);
        QCOMPARE(table().line(year, kind, type)->note.contains(phrase), contains);
    }

    void laterYearUsesTheLastOne()
    {
        const TaxYearInfo info = table().yearInfo(2027);
        QCOMPARE(info.year, 2027);
        QCOMPARE(info.tableYear, 2026);
        QCOMPARE(info.source, table().yearInfo(2026).source);
        QCOMPARE(info.caution,
                 QString("Lines of the 2026 forms: check them against the 2027 forms before you file"));
        QCOMPARE(table().yearInfo(2031).tableYear, 2026);
        for (Kind kind : kKindsInOrder) {
            for (const QString& type : typeList(kind)) {
                const std::optional<TaxLine> later = table().line(2027, kind, type);
                QVERIFY(later);
                QCOMPARE(later->label(), table().line(2026, kind, type)->label());
                QCOMPARE(later->note, table().line(2026, kind, type)->note);
            }
        }
    }

    void earlierYearHasNoLines()
    {
        const TaxYearInfo info = table().yearInfo(2017);
        QCOMPARE(info.tableYear, 0);
        QVERIFY(info.source.isEmpty());
        QCOMPARE(info.caution, QString("Form lines are known for the tax years 2018 to 2026"));
        for (Kind kind : kKindsInOrder)
            for (const QString& type : typeList(kind))
                QVERIFY(!table().line(2017, kind, type));
    }

    void yearsOfTheTableNeedNoCaution()
    {
        for (int year = 2018; year <= 2025; ++year) {
            const TaxYearInfo info = table().yearInfo(year);
            QCOMPARE(info.tableYear, year);
            QVERIFY(info.caution.isEmpty());
            QVERIFY2(info.source.contains(QString::number(year)), qPrintable(info.source));
            QVERIFY(info.source.contains("irs.gov"));
        }
        // 2026's lines could not be checked against its forms: the year says
        // so itself, and names what it stands on.
        const TaxYearInfo info = table().yearInfo(2026);
        QCOMPARE(info.tableYear, 2026);
        QVERIFY(info.caution.startsWith("The 2026 forms were not seen"));
        QVERIFY(info.caution.endsWith("Check them against the 2026 forms before you file"));
        QVERIFY(info.source.contains("Public Law 119-21"));
    }

    void typeOutsideTheKindsList()
    {
        QVERIFY(!table().line(2020, kPersonalExpense, "Advertising"));
        QVERIFY(!table().line(2020, kBusinessIncome, "Other"));
        QVERIFY(!table().line(2020, kBusinessExpense, ""));
    }

    void labels_data()
    {
        QTest::addColumn<TaxForm>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("1040") << TaxForm::Form1040 << "Form 1040" << "1040 1a";
        QTest::newRow("Sch 1") << TaxForm::Schedule1 << "Schedule 1" << "Sch 1 1a";
        QTest::newRow("Sch A") << TaxForm::ScheduleA << "Schedule A" << "Sch A 1a";
        QTest::newRow("Sch C") << TaxForm::ScheduleC << "Schedule C" << "Sch C 1a";
    }

    void labels()
    {
        QFETCH(TaxForm, form);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QCOMPARE(formName(form), name);
        TaxLine line;
        line.form = form;
        line.line = "1a";
        QCOMPARE(line.label(), QString());
        line.hasLine = true;
        QCOMPARE(line.label(), label);
    }

    // No two categories export to the same TXF reference in a year: a
    // program reading the file could not tell them apart.
    void txfReferencesUniquePerYear()
    {
        for (int year = table().firstYear(); year <= table().lastYear(); ++year) {
            std::map<int, QString> seen;
            for (Kind kind : kKindsInOrder) {
                for (const QString& type : typeList(kind)) {
                    const int ref = table().line(year, kind, type)->txfRef;
                    if (ref == 0)
                        continue;
                    const auto [it, added] = seen.emplace(ref, type);
                    QVERIFY2(added, qPrintable(QString("%1: N%2 for %3 and %4")
                                                   .arg(year).arg(ref).arg(it->second, type)));
                }
            }
        }
    }

    // Listing a form by order gives its lines as the form prints them.
    void ordersFollowTheForm()
    {
        for (int year = table().firstYear(); year <= table().lastYear(); ++year) {
            std::map<TaxForm, std::map<int, QString>> byForm;
            for (Kind kind : kKindsInOrder) {
                for (const QString& type : typeList(kind)) {
                    const TaxLine line = *table().line(year, kind, type);
                    if (!line.hasLine)
                        continue;
                    const auto [it, added] = byForm[line.form].emplace(line.order, line.line);
                    // Categories sharing an order share the line itself.
                    QVERIFY2(added || it->second == line.line,
                             qPrintable(QString("%1 %2").arg(year).arg(line.label())));
                }
            }
            QStringList scheduleC;
            for (const auto& [order, line] : byForm[TaxForm::ScheduleC])
                scheduleC << line;
            const QString other = year < 2025 ? "27a" : "27b";
            QCOMPARE(scheduleC, QStringList({"1", "2", "6", "8", "9", "10", "12", "13", "14",
                                              "15", "16a", "16b", "17", "18", "19", "20a", "20b",
                                              "21", "22", "23", "24a", "24b", "25", "26", other}));
            QStringList scheduleA;
            for (const auto& [order, line] : byForm[TaxForm::ScheduleA])
                scheduleA << line;
            QCOMPARE(scheduleA, QStringList({"1", "5a", "5b", "5c", "11", "16"}));
        }
    }

    void parseAcceptsTheSmallTable()
    {
        QString error;
        const std::optional<TaxLineTable> parsed = TaxLineTable::parse(tableJson(), &error);
        QVERIFY2(parsed, qPrintable(error));
        QCOMPARE(parsed->lastYear(), 2019);
        QCOMPARE(parsed->line(2019, kBusinessIncome, "Other Income")->label(), QString("Sch C 6"));
    }

    void parseRefuses_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("why");

        QTest::newRow("not JSON") << QByteArray("{\"years\": [") << "not JSON";
        QTest::newRow("no years") << QByteArray("{\"years\": []}") << "no years";
        QTest::newRow("a category missing") << tableJson([](QJsonObject& root) {
            setYears(root, [](QJsonArray& years) {
                QJsonObject first = years[0].toObject();
                QJsonObject lines = first["lines"].toObject();
                QJsonArray entries = lines["personal expense"].toArray();
                entries.removeLast();
                lines["personal expense"] = entries;
                first["lines"] = lines;
                years[0] = first;
            });
        }) << "\"Other\" is missing";
        QTest::newRow("unknown form") << tableJson([](QJsonObject& root) {
            changeFirstEntry(root, kBusinessExpense, [](QJsonObject& e) { e["form"] = "Schedule Z"; });
        }) << "unknown form \"Schedule Z\"";
        QTest::newRow("a category twice") << tableJson([](QJsonObject& root) {
            setYears(root, [](QJsonArray& years) {
                QJsonObject second = years[1].toObject();
                const QJsonObject entry{{"type", "Travel"}, {"form", "Schedule C"},
                                        {"line", "24a"}, {"wording", "Travel"}};
                second["changes"] = QJsonObject{{"business expense", QJsonArray{entry, entry}}};
                years[1] = second;
            });
        }) << "\"Travel\" is given twice";
        QTest::newRow("a year twice") << tableJson([](QJsonObject& root) {
            setYears(root, [](QJsonArray& years) { years.append(years[1]); });
        }) << "given twice or out of order";
        QTest::newRow("a year left out") << tableJson([](QJsonObject& root) {
            setYears(root, [](QJsonArray& years) {
                QJsonObject second = years[1].toObject();
                second["year"] = 2020;
                years[1] = second;
            });
        }) << "the year 2019 is missing";
        QTest::newRow("no source") << tableJson([](QJsonObject& root) {
            setYears(root, [](QJsonArray& years) {
                QJsonObject second = years[1].toObject();
                second.remove("source");
                years[1] = second;
            });
        }) << "2019: no source named";
        QTest::newRow("no line, no reason") << tableJson([](QJsonObject& root) {
            changeFirstEntry(root, kPersonalExpense, [](QJsonObject& e) {
                e = QJsonObject{{"type", e["type"]}, {"noLine", true}};
            });
        }) << "no note saying why";
        QTest::newRow("line not numbered") << tableJson([](QJsonObject& root) {
            changeFirstEntry(root, kPersonalIncome, [](QJsonObject& e) { e["line"] = "line 7"; });
        }) << "\"line 7\" is not numbered";
        QTest::newRow("type of another kind") << tableJson([](QJsonObject& root) {
            changeFirstEntry(root, kBusinessIncome, [](QJsonObject& e) { e["type"] = "Advertising"; });
        }) << "\"Advertising\" is not a type of this kind";
        QTest::newRow("unknown kind") << tableJson([](QJsonObject& root) {
            setYears(root, [](QJsonArray& years) {
                QJsonObject second = years[1].toObject();
                second["changes"] = QJsonObject{{"farm income", QJsonArray{}}};
                years[1] = second;
            });
        }) << "unknown kind \"farm income\"";
        QTest::newRow("misspelt key") << tableJson([](QJsonObject& root) {
            changeFirstEntry(root, kBusinessIncome, [](QJsonObject& e) { e["txfref"] = 293; });
        }) << "unknown key \"txfref\"";
        QTest::newRow("TXF not a number") << tableJson([](QJsonObject& root) {
            changeFirstEntry(root, kBusinessIncome, [](QJsonObject& e) { e["txf"] = "N293"; });
        }) << "not a reference number";
        QTest::newRow("TXF code without its format") << tableJson([](QJsonObject& root) {
            changeFirstEntry(root, kBusinessIncome, [](QJsonObject& e) { e["txf"] = 293; });
        }) << "txf 293 is not in the table of reference numbers";
        const auto codes = [](QJsonObject code) {
            return tableJson([code](QJsonObject& root) {
                root["txf"] = QJsonObject{{"293", code}};
                changeFirstEntry(root, kBusinessIncome, [](QJsonObject& e) { e["txf"] = 293; });
            });
        };
        QTest::newRow("format the writer does not know") << codes({{"format", 4}}) << "record format not 1 or 3";
        QTest::newRow("format 3 without its split") << codes({{"format", 3}}) << "format 3 takes a split";
        QTest::newRow("format 1 with a split") << codes({{"format", 1}, {"split", "payer"}}) << "format 3 takes a split";
        QTest::newRow("split by what is not kept") << codes({{"format", 3}, {"split", "account"}}) << "format 3 takes a split";
        QTest::newRow("code not a number") << tableJson([](QJsonObject& root) {
            root["txf"] = QJsonObject{{"N293", QJsonObject{{"format", 1}}}};
        }) << "txf \"N293\": not a reference number";
        QTest::newRow("caution not a text") << tableJson([](QJsonObject& root) {
            setYears(root, [](QJsonArray& years) {
                QJsonObject second = years[1].toObject();
                second["caution"] = 1;
                years[1] = second;
            });
        }) << "2019: the caution is not a text";
    }

    // A year's own caution is shown for it, and only for it.
    void parseKeepsAYearsCaution()
    {
        const QByteArray json = tableJson([](QJsonObject& root) {
            root["txf"] = QJsonObject{{"293", QJsonObject{{"format", 1}}}};
            setYears(root, [](QJsonArray& years) {
                QJsonObject second = years[1].toObject();
                second["caution"] = " From the draft forms of 2019-08-01: check against the final forms before you file ";
                years[1] = second;
            });
        });
        QString error;
        const std::optional<TaxLineTable> parsed = TaxLineTable::parse(json, &error);
        QVERIFY2(parsed, qPrintable(error));
        QVERIFY(parsed->yearInfo(2018).caution.isEmpty());
        QCOMPARE(parsed->yearInfo(2019).caution,
                 QString("From the draft forms of 2019-08-01: check against the final forms before you file"));
        QCOMPARE(parsed->yearInfo(2020).caution,
                 QString("Lines of the 2019 forms: check them against the 2020 forms before you file"));
    }

    void parseRefuses()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, why);
        QString error;
        QVERIFY(!TaxLineTable::parse(json, &error));
        QVERIFY2(error.contains(why), qPrintable(error));
    }
};

QUILLARY_CORE_TEST_MAIN(TestTaxLines)
#include "tst_taxlines.moc"
