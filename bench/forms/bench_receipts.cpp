// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the receipts kept beside a full data file of 32,767 records, of
// which 5,000 have a receipt:
//  - attaching a 10 MB PDF: the copy written and flushed, the index of
//    5,000 links written anew (target: under 500 ms);
//  - the record window's Sort Records by Date, end to end, with those
//    receipts and without them: links follow content, so a sort does no
//    receipt work; what the receipts add must stay under 1 ms, so that the
//    sort of the file keeps to its own target (15 ms, bench_maintenance);
//  - the first look at the receipts after opening: the index read and
//    settled with every record (target: under 50 ms);
//  - the receipts following 10,000 records changed at once (Set Kind and
//    Type in the register): the index written before and after the
//    records (target: under 100 ms).
//
// Usage: QT_QPA_PLATFORM=offscreen bench_receipts

#include "benchplatform.h"
#include "benchstats.h"

#include "forms/record/quillary.h"
#include "forms/record/recordwindows.h"
#include "platform/localeservices.h"
#include "receipts/receiptfollow.h"
#include "records/categories.h"
#include "records/maintenance.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <cstdio>

using namespace quillary;
using namespace quillary::bench;

namespace {

constexpr int kWithReceipts = 5000;

TaxRecord record(int i)
{
    TaxRecord r;
    const Kind kind{i % 2 == 1, i % 5 == 0};
    r.setKind(kind);
    r.setField(Field::Date, shortDate(QDate(2016, 1, 1).addDays((i * 37) % 3650)));
    r.setField(Field::Amount, QString::number(((i * 7919) % 100000) / 100.0, 'f', 2));
    const QStringList& types = typeList(kind);
    r.setField(Field::Type, types.at(i % types.size()));
    r.setField(Field::Description, QStringLiteral("Purchase %1").arg(i));
    r.setField(Field::Party, QStringLiteral("Payee %1").arg(i % 97));
    r.setField(Field::PayMethod, QStringLiteral("Visa/Mastercard"));
    return r;
}

// Every few records one has a receipt, each a small file of its own.
ReceiptIndex receiptsFor(const std::vector<TaxRecord>& records, const QString& folder)
{
    ReceiptIndex index;
    const int step = int(records.size()) / kWithReceipts;
    for (int i = 0; i < kWithReceipts; ++i) {
        const TaxRecord& r = records[std::size_t(i * step)];
        const QString name = QStringLiteral("%1 %2.pdf").arg(i).arg(receiptFileName(r, {}));
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write("%PDF-1.4 receipt\n");
        index.links.push_back(linkTo(name, r));
    }
    return index;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    BenchPlatform platform(QStringLiteral("unused.pdf"));
    std::vector<TaxRecord> records;
    for (int i = 0; i < kMaxRecords; ++i)
        records.push_back(record(i));
    if (!platform.writeData(records))
        return 1;
    const QString folder = receiptFolder(platform.dataPath);
    QDir().mkpath(folder);
    const ReceiptIndex index = receiptsFor(records, folder);
    if (!writeIndex(platform.files, folder, index))
        return 1;
    std::printf("A file of %d records, %d of them with a receipt:\n", kMaxRecords, kWithReceipts);

    // Attaching a 10 MB PDF to the middle record, five times (each a copy
    // of its own under a new name).
    const QString pdf = platform.dir.filePath(QStringLiteral("scan.pdf"));
    {
        QFile f(pdf);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("%PDF-1.4\n" + QByteArray(10 * 1024 * 1024, 'x'));
    }
    bool attached = true;
    printFigure("attaching a 10 MB PDF (copy flushed, index of 5,000 rewritten)",
                medianMs(5, [&] {
                    attached &= attachReceipt(platform.files, platform.dataPath,
                                              records[kMaxRecords / 2], pdf);
                }),
                500);

    printFigure("first look: the index read and settled with every record",
                medianMs(7, [&] { readSettledIndex(platform.dataPath, records); }), 50);

    // The change of 10,000 records, every third, as Set Kind and Type makes it.
    std::vector<RecordChange> changes;
    for (int i = 0; i < kMaxRecords && changes.size() < 10000; i += 3) {
        TaxRecord after = records[std::size_t(i)];
        after.setField(Field::Type, QStringLiteral("Supplies"));
        changes.push_back({i + 1, records[std::size_t(i)], after});
    }
    printFigure("receipts following 10,000 changed records (both index writes)",
                medianMs(5, [&] {
                    ReceiptFollow follow(platform.files, platform.dataPath, changes);
                    follow.begin();
                    follow.finish();
                    // Back again, so that every run moves the same links.
                    ReceiptFollow back(platform.files, platform.dataPath, changes, true);
                    back.begin();
                    back.finish();
                }) / 2,
                100);

    // The record window's sort, with the receipts and with the folder moved
    // away; the file is put back out of order before each run.
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    QuillaryWindows windows(platform.state, area);
    auto* window = qobject_cast<Quillary*>(windows.load());
    if (!window)
        return 1;
    QApplication::processEvents();
    QAction* sort = window->findChild<QAction*>(QStringLiteral("sortdate"));
    // A second handle on the file puts it back out of order before each
    // run; the window's own handle sees the new content.
    DataFile reset(platform.files);
    if (reset.open(platform.dataPath) != OpenStatus::Ok)
        return 1;
    auto windowSort = [&] {
        std::vector<double> runs;
        for (int run = 0; run < 7; ++run) {
            reset.replaceAll(records);
            QApplication::processEvents();
            runs.push_back(medianMs(1, [&] {
                sort->trigger();
                QApplication::processEvents();
            }));
        }
        return median(runs);
    };
    const double withReceipts = windowSort();
    const QString away = folder + QStringLiteral(" away");
    QDir().rename(folder, away);
    const double without = windowSort();
    QDir().rename(away, folder);
    printFigure("record window: Sort Records by Date, with 5,000 receipts", withReceipts);
    printFigure("record window: Sort Records by Date, no receipts", without);
    printFigure("what the receipts add to the sort", withReceipts - without, 1);
    std::printf("  (the sort of the file itself is bench_maintenance's, target < 15 ms: it\n"
                "   neither reads nor writes the receipts)\n");
    if (!attached || platform.dialogs.failed) {
        std::fprintf(stderr, "a step failed\n");
        return 1;
    }
    return 0;
}
