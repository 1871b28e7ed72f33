// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The OFX import on a checking account's statement of 10,000 transactions,
// as the user meets it:
//   - the file read by the quillary-ofx helper in its own process (libofx)
//     and its output read back (no target of its own);
//   - the whole way from the file to the import window shown and its rows
//     painted: reading, the rows made and marked against the ids of 5,000
//     transactions imported before, the window built (target: under 300 ms);
//   - the other account chosen in the window: rows anew, painted (no target);
// each printed beside its target.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_ofximport

#include "benchplatform.h"
#include "benchstats.h"

#include "forms/import/ofximportwindow.h"
#include "statements/ofxsource.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

using namespace quillary;
using namespace quillary::bench;

namespace {

constexpr int kRuns = 5;
constexpr int kTransactions = 10000;
constexpr double kTarget = 300; // ms
const QString kHelper = QStringLiteral(QUILLARY_OFX_HELPER);

// An OFX 1.02 statement as US banks write it, SGML without end tags: a
// checking account with most of the transactions and a savings account
// with the rest.
QByteArray statement(QRandomGenerator& rng)
{
    static const char* payees[] = {"AMAZON MKTPL", "SHELL OIL",   "WHOLE FOODS", "SPOTIFY",
                                   "NETFLIX.COM",  "CITY POWER",  "DELTA AIR",   "STARBUCKS",
                                   "OFFICE DEPOT", "VERIZON WRLS"};
    QByteArray text = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\n"
                      "ENCODING:USASCII\nCHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\n"
                      "NEWFILEUID:NONE\n\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0"
                      "<SEVERITY>INFO</STATUS><DTSERVER>20250105120000<LANGUAGE>ENG"
                      "<FI><ORG>Bench Bank<FID>1234</FI></SONRS></SIGNONMSGSRSV1>"
                      "<BANKMSGSRSV1>\n";
    const int checking = kTransactions * 9 / 10;
    auto account = [&](const char* id, const char* type, int first, int count) {
        text += QByteArray("<STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>"
                           "<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>111000025<ACCTID>")
            + id + "<ACCTTYPE>" + type
            + "</BANKACCTFROM><BANKTRANLIST><DTSTART>20240101<DTEND>20241231\n";
        for (int i = first; i < first + count; ++i) {
            const QDate day = QDate(2024, 1, 1).addDays(i % 366);
            const bool in = rng.bounded(8) == 0;
            text += QByteArray("<STMTTRN><TRNTYPE>") + (in ? "CREDIT" : "DEBIT") + "<DTPOSTED>"
                + day.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "120000.000[-5:EST]"
                + "<TRNAMT>" + (in ? "" : "-")
                + QByteArray::number(1 + rng.bounded(100000) / 100.0, 'f', 2) + "<FITID>"
                + QByteArray::number(900000000 + i) + "<NAME>" + payees[rng.bounded(10)] + ' '
                + QByteArray::number(rng.bounded(10000)) + "<MEMO>POS PURCHASE "
                + QByteArray::number(i) + "</STMTTRN>\n";
        }
        text += "</BANKTRANLIST><LEDGERBAL><BALAMT>100.00<DTASOF>20241231</LEDGERBAL>"
                "</STMTRS></STMTTRNRS>\n";
    };
    account("4400123", "CHECKING", 0, checking);
    account("4400999", "SAVINGS", checking, kTransactions - checking);
    text += "</BANKMSGSRSV1></OFX>\n";
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QRandomGenerator rng(28);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("statement.ofx"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(statement(rng)) < 0)
        return 1;
    out.close();

    const OfxStatement first = readOfxStatement(kHelper, file);
    if (!first.readable() || int(first.transactions.size()) != kTransactions) {
        std::fprintf(stderr, "the statement could not be read: %s\n",
                     qPrintable(first.errors.join(u' ')));
        return 1;
    }
    // Half of the file came in before.
    ImportedIds ids;
    for (int i = 0; i < kTransactions / 2; ++i)
        ids.add(first.transactions[std::size_t(i)].account,
                first.transactions[std::size_t(i)].fitId, QDate(2025, 1, 5));
    std::printf("Quillary OFX import benchmark: %d transactions in 2 accounts, %d imported "
                "before, %d runs each, median\n\n",
                kTransactions, ids.size(), kRuns);

    const double read =
        bench::medianMs(kRuns, [&] { const OfxStatement s = readOfxStatement(kHelper, file); });
    bench::printFigure("the file read by the helper and its output read back", read);

    std::unique_ptr<OfxImport> import;
    std::unique_ptr<ImportPlan> plan;
    std::unique_ptr<OfxImportWindow> window;
    const double shown = bench::medianOf(kRuns, [&] {
        window.reset();
        plan.reset();
        import.reset();
        PaintWatch watch;
        QElapsedTimer timer;
        timer.start();
        import = std::make_unique<OfxImport>(readOfxStatement(kHelper, file),
                                             std::vector<TaxRecord>{}, ids);
        plan = std::make_unique<ImportPlan>(*import);
        window = std::make_unique<OfxImportWindow>(*import, *plan,
                                                   QStringLiteral("statement.ofx"), 0);
        auto* table = window->findChild<QTableView*>(QStringLiteral("Preview"));
        table->viewport()->installEventFilter(&watch);
        window->show();
        while (!watch.painted && timer.elapsed() < 10000)
            QApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        table->viewport()->removeEventFilter(&watch);
        return ms;
    });
    bench::printFigure("from the file to the import window shown, its rows painted", shown,
                       kTarget);

    // Where the time goes, once more step by step (medians).
    std::vector<double> steps[5];
    for (int i = 0; i < kRuns; ++i) {
        window.reset();
        plan.reset();
        import.reset();
        QElapsedTimer timer;
        timer.start();
        OfxStatement s = readOfxStatement(kHelper, file);
        steps[0].push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        import = std::make_unique<OfxImport>(std::move(s), std::vector<TaxRecord>{}, ids);
        steps[1].push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        plan = std::make_unique<ImportPlan>(*import);
        steps[2].push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        window = std::make_unique<OfxImportWindow>(*import, *plan,
                                                   QStringLiteral("statement.ofx"), 0);
        steps[3].push_back(timer.nsecsElapsed() / 1e6);
        PaintWatch watch;
        auto* table = window->findChild<QTableView*>(QStringLiteral("Preview"));
        table->viewport()->installEventFilter(&watch);
        timer.restart();
        window->show();
        while (!watch.painted && timer.elapsed() < 10000)
            QApplication::processEvents();
        steps[4].push_back(timer.nsecsElapsed() / 1e6);
        table->viewport()->removeEventFilter(&watch);
    }
    const char* names[] = {"  of which: the helper run and its output read",
                           "  of which: the rows made and marked against the ids",
                           "  of which: the plan (the rules' view of the rows, the fates)",
                           "  of which: the window built and its preview filled",
                           "  of which: the window shown and painted"};
    for (int i = 0; i < 5; ++i)
        bench::printFigure(names[i], bench::median(steps[i]));

    auto* table = window->findChild<QTableView*>(QStringLiteral("Preview"));
    auto* account = window->findChild<QComboBox*>(QStringLiteral("Account"));
    int run = 0;
    const double switched = bench::medianOf(kRuns, [&] {
        const int to = 1 + run++ % 2;
        return untilPainted(table, [&] { account->setCurrentIndex(to); });
    });
    bench::printFigure("an account chosen: its rows made anew and painted", switched);
    std::printf("\n  in the window: %d rows imported, %d imported before\n",
                plan->counts().imported, plan->counts().importedBefore);
    return 0;
}
