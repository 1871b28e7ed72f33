// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the totals window on a full file of 32,767 records, all of which
// match its first selection:
//  - opening it: the load sequence with both of its fills, showing it and
//    its first paint (target: under 100 ms);
//  - filling the grid again, of all years and of one year (target: under
//    100 ms);
//  - "Print All" of every record into a PDF file (target: under 2 s).
#include "benchplatform.h"
#include "benchstats.h"

#include "forms/totals/taxtot.h"
#include "forms/totals/totalsmodel.h"
#include "platform/dialogs.h"
#include "platform/fileservices.h"
#include "platform/help.h"
#include "platform/localeservices.h"
#include "platform/printer.h"
#include "platform/settingsstore.h"
#include "records/datafile.h"
#include "reports/totals.h"
#include "session/appstate.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using namespace quillary;
using namespace quillary::bench;

TaxRecord record(int i)
{
    TaxRecord r;
    r.setKind({false, false});
    r.setField(Field::Type, QStringLiteral("Other"));
    r.setField(Field::Date, QStringLiteral("%1/%2/1996").arg(1 + i % 12).arg(1 + i % 28));
    r.setField(Field::Amount, currencyToText({qint64(i % 100000) * 100 + 25}));
    r.setField(Field::Invoice, QStringLiteral("N%1").arg(i));
    r.setField(Field::Description, QStringLiteral("Record %1").arg(i));
    r.setField(Field::Party, QStringLiteral("Payee %1").arg(i % 97));
    r.setField(Field::PayMethod, QStringLiteral("Check"));
    return r;
}

const char* verdict(double figure, double target)
{
    return figure < target ? "met" : "MISSED";
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));

    BenchPlatform platform(QStringLiteral("all.pdf"));
    std::vector<TaxRecord> records;
    for (int i = 0; i < kMaxRecords; ++i)
        records.push_back(record(i));
    if (!platform.writeData(records))
        return 1;
    AppState& state = platform.state;
    const QString& data = platform.dataPath;
    const QString& pdf = platform.pdfPath;
    QString presfile = data;

    // Opening the window as the record window does: build it, run its load
    // sequence, show it, and let it paint its grid for the first time.
    QElapsedTimer timer;
    constexpr int kOpenRuns = 7;
    std::vector<qint64> opens, loads;
    for (int run = 0; run < kOpenRuns; ++run) {
        timer.start();
        Taxtot window(state, &presfile);
        window.load();
        loads.push_back(timer.nsecsElapsed() / 1000);
        PaintWatch watch;
        QAbstractItemView* grid = window.findChild<QAbstractItemView*>(QStringLiteral("Grid1"));
        grid->viewport()->installEventFilter(&watch);
        window.show();
        while (!watch.painted && timer.elapsed() < 10000)
            QApplication::processEvents();
        opens.push_back(timer.nsecsElapsed() / 1000);
        grid->viewport()->removeEventFilter(&watch);
    }
    // The first opening also sets up what the process shares (fonts, the
    // style): the slowest, and the one the target is for.
    const qint64 firstOpen = opens.front();
    const qint64 firstLoad = loads.front();
    std::sort(opens.begin(), opens.end());
    std::sort(loads.begin(), loads.end());

    Taxtot totals(state, &presfile);
    totals.load();
    // The floor of the opening, F: every record read and a bare table of
    // the grid's rows and columns, of the window's size, painted.
    std::vector<double> floors;
    {
        const auto* grid = totals.findChild<QAbstractItemView*>(QStringLiteral("Grid1"));
        const int columns = grid->model()->columnCount();
        for (int run = 0; run < 5; ++run)
            floors.push_back(openingFloor(data, totals.sizeHint().expandedTo(totals.size()),
                                          kMaxRecords, columns));
    }
    const double floorOpen = median(floors);

    // Each fill reads the whole file, computes every row and resets the grid.
    constexpr int kRuns = 10;
    std::vector<qint64> fills;
    for (int run = 0; run < kRuns; ++run) {
        timer.restart();
        totals.Fillists();
        fills.push_back(timer.nsecsElapsed() / 1000);
    }
    std::sort(fills.begin(), fills.end());

    // The same with a year chosen: every record's date is read as well.
    totals.setYear(1996);
    std::vector<qint64> yearFills;
    for (int run = 0; run < kRuns; ++run) {
        timer.restart();
        totals.Fillists();
        yearFills.push_back(timer.nsecsElapsed() / 1000);
    }
    std::sort(yearFills.begin(), yearFills.end());
    const int yearRows = totals.gridRowCount();
    totals.setYear(std::nullopt);

    totals.show();
    QApplication::processEvents();

    // The part of a fill that reads the records; the grid makes the texts
    // of the rows it shows.
    timer.restart();
    const TotalsListing computed = listTotals(records, {'0', kAllTypes});
    const qint64 compute = timer.nsecsElapsed() / 1000;

    timer.restart();
    const QStringList lines = printAllListing(state.filename, records);
    const qint64 listing = timer.elapsed();
    timer.restart();
    totals.findChild<QAction*>(QStringLiteral("pall"))->trigger();
    const qint64 printAll = timer.elapsed();

    std::printf("records: %d, rows listed: %d\n", totals.recordCount(), totals.gridRowCount());
    std::printf("open (load sequence, both fills, first paint): first %.1f ms, then median "
                "%.1f ms (target under 100 ms: %s)\n",
                firstOpen / 1000.0, opens[kOpenRuns / 2] / 1000.0,
                verdict(firstOpen / 1000.0, 100));
    std::printf("  beside F, %.1f ms (every record read, a bare table painted): %.2f F, "
                "target 3 F: %s\n",
                floorOpen, opens[kOpenRuns / 2] / 1000.0 / floorOpen,
                opens[kOpenRuns / 2] / 1000.0 <= 3 * floorOpen ? "met" : "MISSED");
    std::printf("  of which the load sequence (open and two fills): first %.1f ms, then median "
                "%.1f ms\n",
                firstLoad / 1000.0, loads[kOpenRuns / 2] / 1000.0);
    std::printf("fill of %d matching records: median %.1f ms, best %.1f ms, worst %.1f ms "
                "(target under 100 ms)\n",
                totals.gridRowCount(), fills[kRuns / 2] / 1000.0, fills.front() / 1000.0,
                fills.back() / 1000.0);
    std::printf("  of which listing the %zu matching records: %.1f ms\n", computed.entries.size(),
                compute / 1000.0);
    std::printf("fill of the %d records of 1996: median %.1f ms (target under 100 ms)\n", yearRows,
                yearFills[kRuns / 2] / 1000.0);
    std::printf("Print All listing (%lld lines) built in %lld ms\n",
                static_cast<long long>(lines.size()), static_cast<long long>(listing));
    std::printf("Print All of %d records to PDF: %.2f s, %lld KiB (target under 2 s: %s)\n",
                totals.recordCount(), printAll / 1000.0,
                static_cast<long long>(QFileInfo(pdf).size() / 1024),
                verdict(printAll / 1000.0, 2));
    return platform.dialogs.failed || !QFileInfo::exists(pdf) ? 1 : 0;
}
