// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Splitting a record of a full file (32,766 records, a split into two
// parts making 32,767; 5,000 of them with receipts), the record split
// having receipts of its own, through the windows as the user does it, the
// other window following:
//  - Split Record in the record window, and its Undo;
//  - Split Record in the register, its parts joined again, and the join's
//    Undo;
// each within 2 W + 16 ms. W, the floor, is the whole data file written
// atomically and flushed to disk, measured in the same run; each figure is
// printed beside it as a ratio, with the target as one. Medians of runs.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_split

#include "benchplatform.h"
#include "benchstats.h"
#include "forms/benchfile.h"

#include "forms/record/quillary.h"
#include "forms/record/recordwindows.h"
#include "forms/register/registerwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <cstdio>
#include <functional>

using namespace quillary;
using namespace quillary::bench;

namespace {

double timed(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    // What is left for the event loop: the other window following.
    QApplication::processEvents();
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BenchPlatform platform(QStringLiteral("split.pdf"));
    std::vector<TaxRecord> records;
    for (int i = 0; i < kMaxRecords - 1; ++i)
        records.push_back(fileRecord(i));
    if (!platform.writeData(records) || !writeReceiptsOf(platform, records, 5000))
        return 1;

    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    QuillaryWindows windows(platform.state, area);
    auto* owner = qobject_cast<Quillary*>(windows.load());
    if (!owner)
        return 1;
    owner->findChild<QAction*>(QStringLiteral("register"))->trigger();
    RegisterWindow* view = owner->registerWindow();
    if (!view)
        return 1;
    QApplication::processEvents();

    const QByteArray wholeFile = encodeRecords(records);
    const QString floorPath = QDir(platform.dir.path()).filePath(QStringLiteral("floor.dat"));
    const double w = medianMs(7, [&] { platform.files.writeFileAtomically(floorPath, wholeFile); });

    // The split dialog is taken as it opens: the whole in two equal parts.
    platform.dialogs.acceptModal = true;
    platform.dialogs.answer = Answer::Yes;
    std::vector<double> splits, undos, registerSplits, joins, joinUndos;
    for (int run = 0; run < 5; ++run) {
        // Records 6k (from 0) have receipts.
        const int number = 6 * (100 + 50 * run) + 1;
        owner->showRecord(number);
        QApplication::processEvents();
        splits.push_back(timed([&] { owner->splitrec_Click(); }));
        if (owner->Lastrecord != kMaxRecords)
            return 1;
        undos.push_back(timed([&] { owner->undodel_Click(); }));

        view->selectRecords({number + 5});
        registerSplits.push_back(timed([&] { view->splitSelected(); }));
        view->selectRecords({number + 5, number + 6});
        joins.push_back(timed([&] { view->joinSelected(); }));
        joinUndos.push_back(timed([&] { view->undo(); }));
        view->undo(); // the split too: the file as it was
        QApplication::processEvents();
        if (owner->Lastrecord != kMaxRecords - 1)
            return 1;
    }
    platform.dialogs.answer.reset();

    std::printf("Split records in a file of %d records, 5,000 of them with receipts, the other "
                "window following:\n",
                kMaxRecords - 1);
    std::printf("  floor W: %.1f ms (the whole file written atomically and flushed)\n", w);
    printAgainstFloor("Split Record (record window), receipts to both parts", median(splits), w, "W", 2, 16);
    printAgainstFloor("Undo Split (record window)", median(undos), w, "W", 2, 16);
    printAgainstFloor("Split Record (register)", median(registerSplits), w, "W", 2, 16);
    printAgainstFloor("Join Split Records (register)", median(joins), w, "W", 2, 16);
    printAgainstFloor("Undo of the join (register)", median(joinUndos), w, "W", 2, 16);
    return platform.dialogs.failed ? 1 : 0;
}
