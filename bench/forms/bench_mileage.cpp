// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The mileage log window on a log of 10,000 trips over five vehicles:
//  - the window opened from the record window's menu until its table has
//    painted; a sort by date and by miles; a keystroke in the search box;
//    the year's totals (figures, Part IV and warnings for the worksheet):
//    each under 100 ms, and each beside a floor of the same run (a bare
//    table of 10,000 rows painted; the log read);
//  - a trip's change written: within L + 20 ms, L being the log's bytes
//    written atomically and flushed to disk in the same run; and with the
//    window painted after it, beside L + P (P: the bare table painted).
// Medians of several runs.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_mileage

#include "benchplatform.h"
#include "benchstats.h"

#include "forms/mileage/mileagemodel.h"
#include "forms/mileage/mileagewindow.h"
#include "forms/record/quillary.h"
#include "forms/record/recordwindows.h"
#include "mileage/mileagefigures.h"
#include "mileage/mileagefile.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdio>

using namespace quillary;
using namespace quillary::bench;

namespace {

MileageLog bigLog()
{
    MileageLog log;
    for (int v = 0; v < 5; ++v)
        log.vehicles.push_back({QStringLiteral("Vehicle %1").arg(v + 1), QDate(2020, 1 + v, 1),
                                {{2025, 100000 * v, 100000 * v + 400000, CarMethod::StandardRate}}});
    const TripKind kinds[] = {TripKind::Business, TripKind::Business, TripKind::Business,
                              TripKind::Commuting, TripKind::Medical, TripKind::Charity};
    for (int i = 0; i < 10000; ++i) {
        Trip t;
        t.date = QDate(2023, 1, 1).addDays((i * 7) % 1090);
        t.vehicle = log.vehicles[std::size_t(i % 5)].name;
        t.kind = kinds[i % 6];
        t.from = QStringLiteral("Office %1").arg(i % 13);
        t.to = QStringLiteral("Client %1, Main Street %2").arg(i % 211).arg(i % 97);
        t.purpose = QStringLiteral("Delivery and install for order %1").arg(10000 + i);
        t.miles = 15 + (i * 37) % 900;
        log.trips.push_back(t);
    }
    return log;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BenchPlatform platform(QStringLiteral("mileage.pdf"));
    TaxRecord record;
    record.setField(Field::Kind, QStringLiteral("2"));
    record.setField(Field::Date, QStringLiteral("3/1/2025"));
    record.setField(Field::Amount, QStringLiteral("12.00"));
    record.setField(Field::Type, QStringLiteral("Car & Truck Expenses"));
    if (!platform.writeData({record}))
        return 1;
    const MileageLog log = bigLog();
    const QString logPath = mileagePath(platform.dataPath);
    const QByteArray bytes = encodeMileage(log);
    if (!platform.files.writeFileAtomically(logPath, bytes))
        return 1;
    std::printf("Mileage log of %zu trips over 5 vehicles (%lld bytes)\n", log.trips.size(),
                qlonglong(bytes.size()));

    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    QuillaryWindows windows(platform.state, area);
    auto* owner = qobject_cast<Quillary*>(windows.load());
    if (!owner)
        return 1;

    // Floors: a bare table of as many rows painted; the log read.
    const double bareFloor = openingFloor(platform.dataPath, QSize(1100, 600), int(log.trips.size()), 11, &area);
    const double readFloor = medianMs(5, [&] { readMileageFile(logPath); });
    const double writeFloor = medianMs(9, [&] { platform.files.writeFileAtomically(logPath + QStringLiteral(".floor"), bytes); });

    MileageWindow* m = nullptr;
    std::vector<double> opens;
    const double open = medianOf(5, [&] {
        if (MileageWindow* old = owner->mileageWindow()) {
            old->parentWidget()->close();
            QApplication::processEvents();
            QApplication::processEvents();
        }
        PaintWatch watch;
        QElapsedTimer timer;
        timer.start();
        owner->findChild<QAction*>(QStringLiteral("mileage"))->trigger();
        m = owner->mileageWindow();
        m->table()->viewport()->installEventFilter(&watch);
        while (!watch.painted && timer.elapsed() < 10000)
            QApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        m->table()->viewport()->removeEventFilter(&watch);
        opens.push_back(ms);
        return ms;
    });
    if (!m || m->model()->rowCount() != 10000)
        return 1;
    const double encode = medianMs(5, [&] { encodeMileage(log); });
    std::printf("The log encoded: %.1f ms\n", encode);
    std::printf("Floors: a bare table of 10,000 rows painted %.1f ms; the log read %.1f ms; "
                "written atomically (L) %.1f ms\n",
                bareFloor, readFloor, writeFloor);
    auto print = [&](const char* what, double ms) {
        std::printf("  %-44s %7.1f ms = %5.2f bare tables + reads  target < 100 ms: %s\n", what, ms,
                    ms / (bareFloor + readFloor), ms < 100 ? "met" : "MISSED");
    };
    // The first opening reads the log; later ones find it in the file's
    // document.
    print("window first opened (the log read), painted", opens.front());
    print("window opened again, painted", open);
    int column = 0;
    const double sort = medianOf(5, [&] {
        const int c = (column++ % 2) ? int(TripColumnShown::Miles) : int(TripColumnShown::Date);
        return untilPainted(m->table(), [&] { m->table()->sortByColumn(c, Qt::AscendingOrder); });
    });
    print("sort by a column, painted", sort);
    auto* search = m->findChild<QLineEdit*>(QStringLiteral("MileageTextFilter"));
    int key = 0;
    const double filter = medianOf(7, [&] {
        return untilPainted(m->table(), [&] {
            if (key++ % 2)
                search->clear();
            else
                search->setText(QStringLiteral("client 1"));
        });
    });
    print("a keystroke in the search box, painted", filter);
    search->clear();
    const double totals = medianMs(7, [&] {
        mileageOnForms(m->log(), 2025, MileageRates::builtIn(), true);
    });
    print("the year's totals, Part IV and warnings", totals);

    // The change as the cell's editor hands it over: on the disk when
    // setData answers; then the table and the count line painted anew.
    int n = 0;
    std::vector<double> writes, painted;
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QModelIndex at = m->model()->index(5000, int(TripColumnShown::Purpose));
        m->model()->setData(at, QStringLiteral("changed %1").arg(++n), Qt::EditRole);
        writes.push_back(double(timer.nsecsElapsed()) / 1e6);
        painted.push_back(writes.back() + untilPainted(m->table(), [] {}));
    }
    printAgainstFloor("a trip's change written", median(writes), writeFloor, "L", 1, 20);
    // No target of its own: what the user waits for, beside its floor.
    std::printf("  %-52s %7.1f ms = %5.2f (L + P)\n", "the same, and the window painted",
                median(painted), median(painted) / (writeFloor + bareFloor));
    if (readMileageFile(logPath).log.trips[5000].purpose != QStringLiteral("changed %1").arg(n))
        return 1;
    return 0;
}
