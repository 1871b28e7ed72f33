// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the register window on a full file of 32,767 records, as the
// user meets it in the workspace beside the record window:
//  - opening it (Records, Register): the records and their values as the
//    file's document holds them, the table's first paint (target: under
//    100 ms);
//  - a keystroke in its search box, until the table has painted the rows
//    it now shows (target: under 30 ms);
//  - sorting by date, by amount and by description from the header, until
//    the table has painted (target: under 50 ms each);
//  - Set Kind and Type of 10,000 selected records: the save step of the
//    record window, the check of every record, the whole-file rewrite with
//    its flush, and the changed rows taken from the document (target: under
//    100 ms);
// each printed beside its target. The first opening also sets up what the
// process shares (fonts, the style); it is the one the target is for.
//
// Then the same on a file of which 5,000 records have receipts (some two),
// to the same targets: opening it counts each record's receipts from the
// index the document settled; sorting by the receipts column; Set Kind and Type with
// the receipts of the changed records following them (the index written
// twice around the records); and an edit in a cell with its receipts
// (no target of its own: Set Kind and Type's is the one for a write).
//
// Beside them, the floors measured in the same run, so that a slower or
// busier machine does not move the verdict: W, the whole data file written
// atomically and flushed to disk, for the writes (Set Kind and Type within
// 2 W + 16 ms, a cell edit within W + 16 ms); and for the opening, every
// record read plus a bare paint of a table as large with nothing behind its
// cells (within 3 floors).
//
// Usage: QT_QPA_PLATFORM=offscreen bench_register_window

#include "benchplatform.h"
#include "benchstats.h"
#include "forms/benchfile.h"

#include "forms/record/quillary.h"
#include "forms/record/recordwindows.h"
#include "forms/register/registermodel.h"
#include "forms/register/registerwindow.h"
#include "platform/localeservices.h"
#include "receipts/receiptfollow.h"
#include "receipts/receiptstore.h"
#include "records/categories.h"
#include "records/datafile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QUndoStack>
#include <cstdio>
#include <functional>

using namespace quillary;
using namespace quillary::bench;

namespace {

// Runs step, then the event loop until the table has painted.
double untilPainted(QTableView* table, const std::function<void()>& step)
{
    PaintWatch watch;
    table->viewport()->installEventFilter(&watch);
    table->viewport()->update();
    QElapsedTimer timer;
    timer.start();
    step();
    while (!watch.painted && timer.elapsed() < 10000)
        QApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    table->viewport()->removeEventFilter(&watch);
    return ms;
}

void print(const char* what, double ms, double target)
{
    std::printf("  %-58s %7.1f ms   target: under %.0f ms -> %s\n", what, ms, target,
                ms < target ? "met" : "MISSED");
}

// One run of the figures on a full file; receipts: how many records have
// receipts. Answers false when the run went wrong.
bool measure(int receipts)
{
    BenchPlatform platform(QStringLiteral("unused.pdf"));
    std::vector<TaxRecord> records;
    for (int i = 0; i < kMaxRecords; ++i)
        records.push_back(fileRecord(i));
    if (!platform.writeData(records))
        return false;
    if (receipts > 0 && !writeReceiptsOf(platform, records, receipts))
        return false;

    // What the file's document does once, when the record window opens the
    // file: no opening of the register, nor any write, does it again.
    std::vector<double> readingIndex;
    std::vector<double> settling;
    if (receipts > 0) {
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            const ReadIndex read = readIndex(receiptFolder(platform.dataPath));
            readingIndex.push_back(timer.nsecsElapsed() / 1e6);
            timer.start();
            const auto byRecord = receiptsByRecord(readSettledIndex(platform.dataPath, records).index);
            settling.push_back(timer.nsecsElapsed() / 1e6);
            if (read.index.links.empty() || byRecord.isEmpty())
                return false;
        }
    }

    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    QuillaryWindows windows(platform.state, area);
    auto* owner = qobject_cast<Quillary*>(windows.load());
    if (!owner)
        return false;
    QApplication::processEvents();
    QAction* open = owner->findChild<QAction*>(QStringLiteral("register"));

    // Opening, first and again (each time a new window on the file).
    std::vector<double> opens;
    for (int run = 0; run < 5; ++run) {
        PaintWatch watch;
        QElapsedTimer timer;
        timer.start();
        open->trigger();
        RegisterWindow* view = owner->registerWindow();
        if (!view)
            return false;
        view->table()->viewport()->installEventFilter(&watch);
        while (!watch.painted && timer.elapsed() < 10000)
            QApplication::processEvents();
        opens.push_back(timer.nsecsElapsed() / 1e6);
        view->table()->viewport()->removeEventFilter(&watch);
        if (run < 4) {
            qobject_cast<QMdiSubWindow*>(view->parentWidget())->close();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    RegisterWindow* view = owner->registerWindow();
    QTableView* table = view->table();
    const QSize registerSize = qobject_cast<QMdiSubWindow*>(view->parentWidget())->size();
    std::vector<double> openingFloors;
    for (int run = 0; run < 5; ++run)
        openingFloors.push_back(
            openingFloor(platform.dataPath, registerSize, kMaxRecords, kRegisterColumns, &area));
    const QByteArray wholeFile = encodeRecords(records);
    const QString floorPath = QDir(platform.dir.path()).filePath(QStringLiteral("floor.dat"));
    const double w = medianMs(5, [&] { platform.files.writeFileAtomically(floorPath, wholeFile); });

    std::vector<double> keys;
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("TextFilter"));
    for (const QString& typed : {QStringLiteral("purchase 4"), QStringLiteral("payee 9")}) {
        for (qsizetype n = 1; n <= typed.size(); ++n)
            keys.push_back(untilPainted(table, [&] { search->setText(typed.left(n)); }));
        search->clear();
    }
    const double slowestKey = *std::max_element(keys.begin(), keys.end());

    std::vector<std::pair<const char*, double>> sorts;
    std::vector<std::pair<RegisterColumn, const char*>> columns = {
        {RegisterColumn::Date, "sorting by date from the header"},
        {RegisterColumn::Amount, "sorting by amount from the header"},
        {RegisterColumn::Description, "sorting by description from the header"}};
    if (receipts > 0)
        columns.emplace_back(RegisterColumn::Receipts, "sorting by receipts from the header");
    for (const auto& [column, name] : columns) {
        std::vector<double> runs;
        for (int run = 0; run < 5; ++run) {
            const Qt::SortOrder order = run % 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
            runs.push_back(untilPainted(table, [&] { table->sortByColumn(int(column), order); }));
        }
        sorts.emplace_back(name, median(runs));
    }
    view->fileOrder();

    // Set Kind and Type of 10,000 records, the kind of the first chosen and
    // its default type; again on other records each time, so every run
    // writes.
    platform.dialogs.acceptModal = true;
    std::vector<double> bulks;
    for (int run = 0; run < 3; ++run) {
        std::vector<int> chosen;
        for (int i = 0; i < 10000; ++i)
            chosen.push_back((i * 3 + run) % kMaxRecords);
        view->selectRecords(chosen);
        QElapsedTimer timer;
        timer.start();
        view->setKindAndType();
        bulks.push_back(timer.nsecsElapsed() / 1e6);
    }

    // An edit in a cell of a record with receipts, each run another text.
    std::vector<double> edits;
    if (receipts > 0) {
        RegisterModel* model = view->model();
        for (int run = 0; run < 5; ++run) {
            const QModelIndex cell = model->index(model->rowOf(6 * run), int(RegisterColumn::Invoice));
            QElapsedTimer timer;
            timer.start();
            model->setData(cell, QStringLiteral("E%1").arg(run));
            edits.push_back(timer.nsecsElapsed() / 1e6);
        }
    }

    if (receipts > 0)
        std::printf("Register window, %d records, %d of them with receipts:\n", kMaxRecords,
                    receipts);
    else
        std::printf("Register window, %d records:\n", kMaxRecords);
    if (receipts > 0)
        print("opening it, until the table's first paint (median)",
              median(std::vector<double>(opens.begin() + 1, opens.end())), 100);
    else
        print("opening it, until the table's first paint (first time)", opens.front(), 100);
    std::printf("  %-58s %7.1f ms\n", "opening it again (median)",
                median(std::vector<double>(opens.begin() + 1, opens.end())));
    if (receipts > 0) {
        std::printf("  %-58s %7.1f ms\n", "  once per file: reading the receipts index (median)",
                    median(readingIndex));
        std::printf("  %-58s %7.1f ms\n", "  once per file: the index read and settled",
                    median(settling));
    }
    print("one keystroke of the search, until painted (slowest)", slowestKey, 30);
    for (const auto& [name, ms] : sorts)
        print(name, ms, 50);
    print("Set Kind and Type of 10,000 records, written (median)", median(bulks), 100);
    if (!edits.empty())
        std::printf("  %-58s %7.1f ms\n", "an edit in a cell, written with its receipts (median)",
                    median(edits));
    const double floorOpen = median(openingFloors);
    std::printf("  beside the floors: W %.1f ms (the file written atomically and flushed); "
                "F %.1f ms (every record read, a bare table painted)\n",
                w, floorOpen);
    const double opening = median(std::vector<double>(opens.begin() + 1, opens.end()));
    std::printf("  %-52s %7.1f ms = %5.2f F  target 3 F (%.1f ms): %s\n",
                "  opening it again (median)", opening, opening / floorOpen, 3 * floorOpen,
                opening <= 3 * floorOpen ? "met" : "MISSED");
    printAgainstFloor("  Set Kind and Type of 10,000 records (median)", median(bulks), w, "W", 2,
                      16);
    if (!edits.empty())
        printAgainstFloor("  an edit in a cell (median)", median(edits), w, "W", 1, 16);
    std::printf("  (undo steps: %d)\n", view->undoStack()->count());
    // The windows go before the owner and the services they use.
    for (QMdiSubWindow* sub : area.subWindowList())
        delete sub;
    return !platform.dialogs.failed;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    if (!measure(0))
        return 1;
    return measure(5000) ? 0 : 1;
}
