// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The writes a user makes with the record window and the register open on
// one full file (32,767 records, 5,000 of them with receipts), each through
// the windows as the user makes it, and what the other window then does:
//  - the record window's save of one record (its receipts following it),
//    and a receipt attached to it: within W + 16 ms;
//  - the register's refresh after that save: within 5 ms;
//  - a delete of one record through the register, kept among the deleted
//    records, and its Undo; a sort of the file from the record window: each
//    within 2 W + 16 ms;
//  - 1,000 records deleted in one change through the register, and put
//    back by Undo: each within 3 W + 16 ms.
// W, the floor, is the whole data file written atomically and flushed to
// disk, measured in the same run; each figure is printed beside it as a
// ratio, with the target as one. Medians of several runs.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_document

#include "benchplatform.h"
#include "benchstats.h"
#include "forms/benchfile.h"

#include "forms/record/quillary.h"
#include "forms/record/recordwindows.h"
#include "forms/register/registermodel.h"
#include "forms/register/registerwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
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
    return double(timer.nsecsElapsed()) / 1e6;
}

// What is left for the event loop (the other window following) after a
// step, until nothing is left.
double settling()
{
    return timed([] {
        QApplication::processEvents();
        QApplication::processEvents();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BenchPlatform platform(QStringLiteral("document.pdf"));
    std::vector<TaxRecord> records;
    for (int i = 0; i < kMaxRecords; ++i)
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

    // The record window's save of a record with receipts, another text
    // each time; then the register following.
    std::vector<double> saves;
    std::vector<double> follows;
    auto* description = owner->findChild<QLineEdit*>(QStringLiteral("Text2"));
    for (int run = 0; run < 7; ++run) {
        owner->showRecord(6 * (run + 1) + 1);
        QApplication::processEvents();
        description->setText(QStringLiteral("Saved %1").arg(run));
        saves.push_back(timed([&] { owner->saveStep(); }));
        follows.push_back(settling());
    }

    // A small receipt attached to the record on display.
    const QString source = QDir(platform.dir.path()).filePath(QStringLiteral("scan.pdf"));
    {
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(2048, 'r'));
    }
    platform.dialogs.files = {source};
    QAction* attach = owner->findChild<QAction*>(QStringLiteral("attachreceipt"));
    std::vector<double> attaches;
    for (int run = 0; run < 7; ++run) {
        owner->showRecord(6 * (run + 10) + 1);
        QApplication::processEvents();
        attaches.push_back(timed([&] { attach->trigger(); }) + settling());
    }
    platform.dialogs.files.clear();

    // A delete of one record kept, and its Undo, through the register.
    platform.dialogs.answer = Answer::Yes;
    std::vector<double> deletes;
    std::vector<double> undos;
    for (int run = 0; run < 5; ++run) {
        view->selectRecords({100 + 7 * run});
        deletes.push_back(timed([&] { view->deleteSelected(); }) + settling());
        undos.push_back(timed([&] { view->undo(); }) + settling());
    }

    // 1,000 records deleted in one change and put back.
    std::vector<double> manyDeletes;
    std::vector<double> manyUndos;
    for (int run = 0; run < 3; ++run) {
        std::vector<int> chosen;
        for (int i = 0; i < 1000; ++i)
            chosen.push_back(i * 31 + run);
        view->selectRecords(chosen);
        manyDeletes.push_back(timed([&] { view->deleteSelected(); }) + settling());
        manyUndos.push_back(timed([&] { view->undo(); }) + settling());
    }
    platform.dialogs.answer.reset();

    // The file sorted from the record window, by date and by type in turn,
    // so that each sort moves records; the register follows.
    std::vector<double> sorts;
    for (int run = 0; run < 4; ++run)
        sorts.push_back(timed([&] {
            if (run % 2)
                owner->sorttype_Click();
            else
                owner->sortdate_Click();
        }) + settling());

    std::printf("The record window and the register on %d records, 5,000 of them with "
                "receipts:\n",
                kMaxRecords);
    std::printf("  floor W: %.1f ms (the whole file written atomically and flushed)\n", w);
    printAgainstFloor("the record window's save of one record", median(saves), w, "W", 1, 16);
    std::printf("  %-52s %7.1f ms   target 5 ms: %s\n", "then the register following it",
                median(follows), median(follows) <= 5 ? "met" : "MISSED");
    printAgainstFloor("a receipt attached, the windows following", median(attaches), w, "W", 1,
                      16);
    printAgainstFloor("one record deleted, kept (register)", median(deletes), w, "W", 2, 16);
    printAgainstFloor("Undo Delete of it", median(undos), w, "W", 2, 16);
    printAgainstFloor("the file sorted (record window)", median(sorts), w, "W", 2, 16);
    printAgainstFloor("1,000 records deleted in one change", median(manyDeletes), w, "W", 3, 16);
    printAgainstFloor("and put back by Undo", median(manyUndos), w, "W", 3, 16);
    return platform.dialogs.failed ? 1 : 0;
}
