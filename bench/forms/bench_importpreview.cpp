// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The import window's preview on a card statement of 10,000 rows with a
// list of 200 import rules, as the user meets it:
//   - the rules set anew (a rule added, edited or moved in the rules
//     window, or made from a row): every row decided again, the preview
//     shown anew and painted (target: under 100 ms);
//   - the rows selected ticked out, and given a kind and type, until the
//     preview has painted (no target: it is what follows a key);
// each printed beside its target.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_importpreview

#include "benchplatform.h"
#include "benchstats.h"

#include "forms/import/csvimportwindow.h"
#include "forms/import/importpreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <cstdio>
#include <functional>

using namespace quillary;
using namespace quillary::bench;

namespace {

constexpr int kRuns = 7;
constexpr int kRows = 10000;
constexpr int kRules = 200;
constexpr double kTarget = 100; // ms

QString payee(int n)
{
    static const QStringList stems = {"AMAZON MKTPL", "SHELL OIL", "REWE MARKT", "SPOTIFY",
                                      "NETFLIX.COM", "STADTWERKE", "LUFTHANSA", "STARBUCKS",
                                      "OFFICE DEPOT", "TELEKOM"};
    const int k = int(stems.size());
    return stems[n % k] + u' ' + QChar(char16_t(u'A' + n / k % 26))
        + QChar(char16_t(u'A' + n / (k * 26) % 26));
}

// A card statement: charges of 400 payees, every tenth row a refund.
QByteArray statement(QRandomGenerator& rng)
{
    QByteArray text = "Transaction Date,Description,Category,Amount\n";
    for (int i = 0; i < kRows; ++i) {
        const QDate day = QDate(2024, 1, 1).addDays(i % 366);
        const bool refund = rng.bounded(10) == 0;
        text += day.toString(QStringLiteral("MM/dd/yyyy")).toLatin1() + ",\""
            + (payee(rng.bounded(400)) + QStringLiteral(" %1").arg(rng.bounded(100000000))).toUtf8()
            + "\",Merchandise," + (refund ? "-" : "")
            + QByteArray::number(rng.bounded(100000) / 100.0, 'f', 2) + '\n';
    }
    return text;
}

std::vector<ImportRule> rules(QRandomGenerator& rng)
{
    std::vector<ImportRule> list;
    for (int i = 0; i < kRules; ++i) {
        ImportRule r;
        r.text = payee(i * 2).toLower();
        r.where = rng.bounded(2) ? ImportRule::Where::AnyColumn : ImportRule::Where::Description;
        r.sign = ImportRule::Sign(rng.bounded(3));
        r.action = rng.bounded(10) ? ImportRule::Action::Categorise : ImportRule::Action::LeaveOut;
        r.kind = Kind{true, false};
        r.type = QStringLiteral("Supplies");
        list.push_back(r);
    }
    return list;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QRandomGenerator rng(24);
    CsvImport import(statement(rng), {});
    ImportPlan plan(import);
    CsvImportWindow window(plan, QStringLiteral("card.csv"), 0);
    window.show();
    auto* table = window.findChild<QTableView*>(QStringLiteral("Preview"));
    const std::vector<ImportRule> list = rules(rng);
    std::printf("Quillary import preview benchmark: %d statement rows, %d rules, %d runs each, "
                "median\n\n",
                int(plan.size()), kRules, kRuns);

    int run = 0;
    const double changed = bench::medianOf(kRuns, [&] {
        // Each run another rule's text, as an edit in the rules window.
        std::vector<ImportRule> edited = list;
        edited[std::size_t(run++ % kRules)].text = QStringLiteral("spotify");
        return untilPainted(table, [&] { window.setRules(edited); });
    });
    bench::printFigure("rules changed: rows decided, preview shown and painted", changed, kTarget);

    table->selectAll();
    bool out = true;
    const double ticked = bench::medianOf(kRuns, [&] {
        auto* button = window.findChild<QPushButton*>(out ? QStringLiteral("LeaveOutSelected")
                                                          : QStringLiteral("ImportSelected"));
        out = !out;
        return untilPainted(table, [&] { button->click(); });
    });
    bench::printFigure("every row ticked in or out (all selected)", ticked);
    const double categorised = bench::medianOf(kRuns, [&] {
        return untilPainted(table, [&] {
            window.findChild<QPushButton*>(QStringLiteral("SetCategory"))->click();
        });
    });
    bench::printFigure("every row given a kind and type (all selected)", categorised);
    std::printf("\n  after the runs: %d rows imported, %d left out, %d unreadable\n",
                plan.counts().imported,
                plan.counts().leftOut, plan.counts().unreadable);
    return 0;
}
