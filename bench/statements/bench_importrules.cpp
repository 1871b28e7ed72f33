// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Times the import rules on a statement of 10,000 rows and a list of 200
// rules, as the import window works them, and prints each figure beside
// its target:
//
//   deciding every row (which rule, if any, decides it): what the preview
//   does after every change of a rule, target under 100 ms;
//   the same when no rule matches any row, so every rule is tried on
//   every row;
//   the counts of the rules window (each rule tried on every row);
//   the rows of the import as the rules see them, made once per statement.
//
// Usage: bench_importrules

#include "benchstats.h"
#include "statements/importrules.h"

#include <QCoreApplication>
#include <QLocale>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <functional>

using namespace quillary;

namespace {

constexpr int kRuns = 7;
constexpr int kRows = 10000;
constexpr int kRules = 200;
constexpr double kTarget = 100; // ms, the preview after a change of a rule

const QStringList kColumns = {"Transaction Date", "Posted Date", "Card No.", "Description",
                              "Category", "Debit", "Credit"};
const QStringList kCategories = {"Merchandise", "Dining", "Gas/Automotive", "Travel/Entertainment",
                                 "Payment/Credit", "Fees & Adjustments", "Other Services"};
const QStringList kShapes = {"%1*%2", "%1 %2 HAMBURG", "PAYPAL *%1 %2", "POS %2 %1 0012",
                             "CHECKCARD 0312 %1 %2 HOUSTON TX", "%1 %2"};

// A payee's name as statements print it.
QString payee(int n)
{
    static const QStringList stems = {"AMAZON MKTPL", "SHELL OIL", "REWE MARKT", "SPOTIFY",
                                      "NETFLIX.COM", "STADTWERKE", "LUFTHANSA", "STARBUCKS",
                                      "OFFICE DEPOT", "TELEKOM"};
    const int k = int(stems.size());
    return stems[n % k] + u' ' + QChar(char16_t(u'A' + n / k % 26))
        + QChar(char16_t(u'A' + n / (k * 26) % 26));
}

// Rows of a card statement: a payee (of 400, so that a good share has no
// rule) in one of the shapes card issuers print, with the numbers that
// change from row to row. Strangers are payees whose names no rule holds.
std::vector<RuleRow> makeRows(QRandomGenerator& rng, bool strangers)
{
    std::vector<RuleRow> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        RuleRow r;
        r.columns = kColumns;
        const QString reference = QString::number(rng.bounded(100000000));
        const QString description =
            kShapes[rng.bounded(kShapes.size())].arg(strangers ? payee(rng.bounded(400)).replace(u' ', u'_')
                                     : payee(rng.bounded(400)),
                           reference);
        const bool refund = rng.bounded(10) == 0;
        const QString amount = QString::number(rng.bounded(100000) / 100.0, 'f', 2);
        r.cells = {"03/12/2024", "03/13/2024", "XXXX1234", description,
                   kCategories[rng.bounded(kCategories.size())], refund ? "" : amount,
                   refund ? amount : ""};
        r.description = fieldText(description);
        r.money = refund ? Money::In : Money::Out;
        rows.push_back(r);
    }
    return rows;
}

// Rules for 200 of the payees, in every place and sign, a few leaving out.
std::vector<ImportRule> makeRules(QRandomGenerator& rng)
{
    std::vector<ImportRule> rules;
    for (int i = 0; i < kRules; ++i) {
        ImportRule r;
        r.text = payee(i * 2).toLower();
        r.where = ImportRule::Where(rng.bounded(4));
        if (r.where == ImportRule::Where::Column)
            r.column = QStringLiteral("description");
        if (r.where == ImportRule::Where::Party)
            r.where = ImportRule::Where::AnyColumn; // card statements give no party
        r.sign = ImportRule::Sign(rng.bounded(3));
        r.action = rng.bounded(10) ? ImportRule::Action::Categorise : ImportRule::Action::LeaveOut;
        r.kind = Kind{true, false};
        r.type = QStringLiteral("Supplies");
        rules.push_back(r);
    }
    return rules;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QRandomGenerator rng(24);
    const std::vector<ImportRule> rules = makeRules(rng);
    const std::vector<RuleRow> rows = makeRows(rng, false);
    const std::vector<RuleRow> strangers = makeRows(rng, true);
    std::printf("Quillary import rules benchmark: %d statement rows, %d rules, %d runs each, "
                "median\n\n",
                kRows, kRules, kRuns);

    std::vector<int> decided;
    bench::printFigure("deciding every row (the preview after a change of a rule)",
           bench::medianMs(kRuns, [&] { decided = decide(rules, rows); }), kTarget);
    const auto matched = std::count_if(decided.begin(), decided.end(), [](int d) { return d >= 0; });
    std::printf("  (%lld of the %d rows have a rule)\n", static_cast<long long>(matched), kRows);
    bench::printFigure("deciding every row when no rule matches any", bench::medianMs(kRuns, [&] {
               decided = decide(rules, strangers);
           }),
           kTarget);
    if (std::any_of(decided.begin(), decided.end(), [](int d) { return d >= 0; })) {
        std::fprintf(stderr, "a rule matched a row it should not\n");
        return 1;
    }
    bench::printFigure("the counts of the rules window (every rule on every row)",
           bench::medianMs(kRuns, [&] { countMatches(rules, rows); }), kTarget);
    bench::printFigure("one row at a time through firstMatch, for comparison", bench::medianMs(kRuns, [&] {
               for (const RuleRow& row : rows)
                   firstMatch(rules, row);
           }));

    // The statement as a file, read as the import window reads it.
    QByteArray csv = kColumns.join(u',').toUtf8() + '\n';
    for (const RuleRow& row : rows)
        csv += row.cells.join(u',').toUtf8() + '\n';
    const CsvImport import(csv, {});
    std::vector<RuleRow> fromImport;
    bench::printFigure("the rows of the import as the rules see them", bench::medianMs(kRuns, [&] {
               fromImport = ruleRows(import);
           }));
    if (fromImport.size() != rows.size() || decide(rules, fromImport) != decide(rules, rows)) {
        std::fprintf(stderr, "the import's rows are decided differently\n");
        return 1;
    }
    return 0;
}
