// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the tax year summary on a full file of 32,767 records of ten
// years, every kind and category, a few records that add to nothing:
//  - computing the summary: reading the dates and counting one year
//    (target: under 30 ms);
//  - opening the summary window, file read and first year shown (under 150 ms);
//  - switching the year (under 30 ms);
//  - printing the summary to PDF (under 1 s);
//  - with 5,000 receipts attached, opening the window (under 150 ms, as
//    without), and the part of it that reads their index settled with the
//    records and counts them for a year;
// the openings also beside F, measured in the same run: every record read
// and a bare table of the window's rows painted (target: within 3 F).
#include "benchplatform.h"

#include "forms/summary/summaryreceipts.h"
#include "forms/summary/taxsum.h"
#include "platform/dialogs.h"
#include "platform/fileservices.h"
#include "platform/help.h"
#include "platform/localeservices.h"
#include "platform/printer.h"
#include "platform/settingsstore.h"
#include "receipts/receiptstore.h"
#include "records/categories.h"
#include "records/datafile.h"
#include "tax/summary.h"
#include "session/appstate.h"
#include "session/filedocument.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace quillary;
using namespace quillary::bench;

TaxRecord record(int i)
{
    TaxRecord r;
    const Kind kind{i % 3 == 0, i % 4 == 0};
    r.setKind(kind);
    const QStringList& types = typeList(kind);
    r.setField(Field::Type, types.at((i / 7) % int(types.size())));
    r.setField(Field::Date, shortDate(QDate(2015, 1, 1).addDays(i % 3650)));
    r.setField(Field::Amount,
               i % 1000 == 0 ? QStringLiteral("n/a") : currencyToText({qint64(i % 100000) * 100 + 25}));
    r.setField(Field::Invoice, QStringLiteral("N%1").arg(i));
    r.setField(Field::Description, QStringLiteral("Record %1").arg(i));
    r.setField(Field::Party, QStringLiteral("Party %1").arg(i % 97));
    r.setField(Field::PayMethod, QStringLiteral("Check"));
    return r;
}

// The median of runs of f, in milliseconds.
double medianMs(int runs, const std::function<void()>& f)
{
    std::vector<qint64> times;
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        timer.start();
        f();
        times.push_back(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2] / 1e6;
}

void report(const char* what, double ms, double targetMs)
{
    std::printf("%-52s %8.1f ms   (target under %.0f ms)%s\n", what, ms, targetMs,
                ms < targetMs ? "" : "   MISSED");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    Clock::setFixedToday(QDate(2025, 3, 1));

    BenchPlatform platform(QStringLiteral("summary.pdf"));
    std::vector<TaxRecord> records;
    for (int i = 0; i < kMaxRecords; ++i)
        records.push_back(record(i));
    if (!platform.writeData(records))
        return 1;
    AppState& state = platform.state;
    const QString& pdf = platform.pdfPath;

    int counted = 0;
    const double compute = medianMs(11, [&] {
        const DatedRecords dated(records);
        const Summary s = computeSummary(dated, defaultYearChoice(dated.years(), Clock::today()));
        counted = s.counted;
    });
    const DatedRecords dated(records);
    const double countOnly = medianMs(11, [&] { computeSummary(dated, std::nullopt); });

    const double open = medianMs(5, [&] {
        Taxsum summary(state);
        summary.load();
        summary.show();
        QApplication::processEvents();
    });

    Taxsum summary(state);
    summary.load();
    summary.show();
    QApplication::processEvents();
    // The floor of the opening, F: the records read and a bare table as
    // large as the window, with as many rows as its table, painted.
    auto* table = summary.findChild<QTableView*>(QStringLiteral("Grid1"));
    const int rows = table && table->model() ? table->model()->rowCount() : 80;
    const int columns = table && table->model() ? table->model()->columnCount() : 8;
    std::vector<double> floors;
    for (int run = 0; run < 5; ++run)
        floors.push_back(openingFloor(platform.dataPath, summary.size(), rows, columns));
    std::sort(floors.begin(), floors.end());
    const double floorOpen = floors[floors.size() / 2];
    auto* year = summary.findChild<QComboBox*>(QStringLiteral("Year"));
    int next = 0;
    const double change = medianMs(std::max(3, year->count()), [&] {
        next = (next + 1) % year->count();
        year->setCurrentIndex(next);
        QApplication::processEvents();
    });
    year->setCurrentIndex(year->findText(QStringLiteral("2024")));
    QApplication::processEvents();
    const double print = medianMs(3, [&] {
        summary.findChild<QAction*>(QStringLiteral("prn"))->trigger();
    });

    std::printf("records: %d over %zu years; %d counted in %s\n", summary.recordCount(),
                dated.years().size(), counted,
                qPrintable(yearText(defaultYearChoice(dated.years(), Clock::today()))));
    report("computing the summary (dates read, one year counted)", compute, 30);
    std::printf("  counting all years, dates already read: %.1f ms\n", countOnly);
    report("opening the summary window", open, 150);
    std::printf("  beside F, %.1f ms (every record read, a bare table of %d rows painted): "
                "%.2f F, target 3 F: %s\n",
                floorOpen, rows, open / floorOpen, open <= 3 * floorOpen ? "met" : "MISSED");
    report("switching the year", change, 30);
    report("printing the summary to PDF", print, 1000);
    std::printf("PDF: %lld KiB\n", static_cast<long long>(QFileInfo(pdf).size() / 1024));

    // 5,000 receipts, one for every sixth record or so; the index names
    // them (the summary reads no receipt file).
    ReceiptIndex index;
    for (int i = 0; i < 5000; ++i)
        index.links.push_back(
            linkTo(QStringLiteral("receipt %1.pdf").arg(i), records[std::size_t(i) * 6]));
    const QString folder = receiptFolder(platform.dataPath);
    QString error;
    if (!QDir().mkpath(folder) || !writeIndex(platform.files, folder, index, &error)) {
        std::fprintf(stderr, "the receipts index could not be written: %s\n", qPrintable(error));
        return 1;
    }
    int missing = 0;
    const double receipts = medianMs(11, [&] {
        const ReceiptCounts counts = readReceiptCounts(platform.dataPath, records);
        missing = int(computeSummary(dated, 2024, counts).receiptsMissing.size());
    });
    const double openWithReceipts = medianMs(5, [&] {
        Taxsum withReceipts(state);
        withReceipts.load();
        withReceipts.show();
        QApplication::processEvents();
    });
    // As the program opens it: from the record window of the file, whose
    // document has the records and the receipts index settled already.
    Documents documents(platform.files);
    state.documents = &documents;
    const std::shared_ptr<FileDocument> held = documents.open(platform.dataPath);
    held->ensureCurrent();
    held->settledIndex();
    const double openWithDocument = medianMs(5, [&] {
        Taxsum withReceipts(state);
        withReceipts.load();
        withReceipts.show();
        QApplication::processEvents();
    });
    state.documents = nullptr;
    std::printf("receipts: %zu; %d receipts missing in 2024\n", index.links.size(), missing);
    report("opening the summary window, 5,000 receipts", openWithDocument, 150);
    std::printf("  beside F, %.1f ms: %.2f F, target 3 F: %s\n", floorOpen,
                openWithDocument / floorOpen, openWithDocument <= 3 * floorOpen ? "met" : "MISSED");
    std::printf("  (the file's document open, as from its record window; read and settled "
                "by the summary alone: %.1f ms, %.2f F)\n",
                openWithReceipts, openWithReceipts / floorOpen);
    std::printf("  reading the receipts index, settled, and counting a year: %.1f ms\n", receipts);
    return platform.dialogs.failed || !QFileInfo::exists(pdf) ? 1 : 0;
}
