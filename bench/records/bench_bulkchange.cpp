// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Times the changes the register window makes to many records at once, on
// a data file of 32,767 records (the most a data file can hold), and prints
// each figure beside its target and beside W, the whole file written
// atomically and flushed to disk in the same run:
//
//   the kind and type of 10,000 records spread through the file set in one
//   change, end to end: each record checked, the whole file written anew
//   atomically and flushed to disk; and the undo of that change;
//   1,000 records deleted in one change and kept among the deleted records
//   (the deleted records written twice around the data file's rewrite), and
//   putting them back at their own numbers.
//
// Usage: bench_bulkchange [folder]
//   folder: where the test file goes (default: the system's temporary folder)

#include "benchstats.h"
#include "platform/fileservices.h"
#include "platform/localeservices.h"
#include "records/bulkchanges.h"
#include "records/datafile.h"
#include "records/deletedchanges.h"
#include "records/deletedrecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

using namespace quillary;

namespace {

constexpr int kFull = kMaxRecords;
constexpr int kRuns = 7;
constexpr int kTypeChanged = 10000;
constexpr int kDeleted = 1000;
constexpr double kTarget = 100; // ms, for each of the changes
// The targets beside the floor: 2 W + 16 ms for the change of 10,000
// records and its undo, 3 W + 16 ms for 1,000 records deleted or put back.
constexpr double kAllowanceMs = 16;

const QStringList kTypes = {
    "Advertising", "Car and truck expenses", "Commissions and fees", "Insurance",
    "Interest", "Legal and professional services", "Office expense", "Rent or lease",
    "Repairs and maintenance", "Supplies", "Taxes and licenses", "Travel", "Utilities",
    "Wages", "Other", "Receipts or Sales", "Wages, Salaries, Tips, etc.", "Medical and Dental",
};

// Records as a household or business enters them over five years.
QByteArray makeFile(int n)
{
    QRandomGenerator rng(1);
    std::vector<TaxRecord> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        TaxRecord r;
        r.setKind(Kind{rng.bounded(2) == 1, rng.bounded(4) == 0});
        r.setField(Field::Date, shortDate(QDate(1994, 1, 1).addDays(rng.bounded(365 * 5))));
        r.setField(Field::Amount, QString::number(rng.bounded(100000) / 100.0, 'f', 2));
        r.setField(Field::Invoice, QString::number(rng.bounded(5000)));
        r.setField(Field::PayMethod, rng.bounded(2) ? "Visa/Mastercard" : "Cash");
        r.setField(Field::Type, kTypes[rng.bounded(kTypes.size())]);
        r.setField(Field::Party, QStringLiteral("Vendor %1").arg(rng.bounded(300)));
        r.setField(Field::Description, QStringLiteral("Item %1").arg(i));
        out.push_back(r);
    }
    return encodeRecords(out);
}

// `count` record numbers spread evenly through the file.
std::vector<int> spread(int count)
{
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(1 + int(qint64(i) * kFull / count));
    return numbers;
}

// Writes the test file and puts it on disk before anything is timed, so its
// own flush is not charged to the change that follows.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size()
        && f.flush() && ::fsync(f.handle()) == 0;
}

// Runs `prepare` (untimed) and `run` (timed) kRuns times; the median and
// the best, in milliseconds.
std::pair<double, double> timeRuns(const std::function<void()>& prepare,
                                   const std::function<bool()>& run)
{
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        if (!run()) {
            std::fprintf(stderr, "the change failed\n");
            std::exit(1);
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return {bench::median(ms), *std::min_element(ms.begin(), ms.end())};
}

// The figure against the target in milliseconds and against the floor.
void report(const char* what, std::pair<double, double> f, double target, double floorMs,
            double floors)
{
    std::printf("  %-58s %8.1f ms  (best %7.1f)  target < %.0f ms: %s\n", what, f.first, f.second,
                target, f.first < target ? "met" : "MISSED");
    bench::printAgainstFloor("  the same beside the floor", f.first, floorMs, "W", floors,
                             kAllowanceMs);
}

void report(const char* what, std::pair<double, double> f, double target = 0)
{
    if (target > 0)
        std::printf("  %-58s %8.1f ms  (best %7.1f)  target < %.0f ms: %s\n", what, f.first,
                    f.second, target, f.first < target ? "met" : "MISSED");
    else
        std::printf("  %-58s %8.1f ms  (best %7.1f)\n", what, f.first, f.second);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const QStringList args = app.arguments().mid(1);
    QTemporaryDir tmp(!args.isEmpty() ? QDir(args.first()).filePath("bench-XXXXXX")
                                      : QDir::tempPath() + "/bench-XXXXXX");
    const QString path = tmp.filePath(QStringLiteral("tax.dat"));
    const QString kept = deletedRecordsPath(path);
    std::printf("Quillary bulk change benchmark: %d records (%lld bytes), %d runs each, "
                "median; folder %s\n",
                kFull, qint64(kFull) * kRecordLength, kRuns, qPrintable(tmp.path()));

    FileServices files;
    DataFile file(files);
    const QByteArray typical = makeFile(kFull);
    auto openFresh = [&] {
        file.close();
        QFile::remove(kept);
        writeFile(path, typical);
        file.open(path);
    };

    // The floor, W: the whole file written atomically and flushed to disk.
    const QString floorPath = tmp.filePath(QStringLiteral("floor.dat"));
    const double w = timeRuns([] {},
                              [&] { return files.writeFileAtomically(floorPath, typical); })
                         .first;
    std::printf("\nThe floor W, the whole file written atomically and flushed to disk: %.1f ms\n",
                w);

    std::printf("\nKind and type of %d records spread through the file, in one change:\n",
                kTypeChanged);
    std::vector<RecordChange> changes;
    report("reading the records and working out the changes",
           timeRuns(openFresh, [&] {
               std::vector<TaxRecord> records;
               if (!file.readAll(records))
                   return false;
               changes = kindAndTypeChanges(records, spread(kTypeChanged), Kind{true, false},
                                            QStringLiteral("Office expense"));
               return !changes.empty();
           }));
    std::printf("  (%zu of the %d records change; the rest hold that kind and type already)\n",
                changes.size(), kTypeChanged);
    report("the change: check, atomic rewrite, flush to disk",
           timeRuns(openFresh,
                    [&] { return applyChanges(file, changes, false) == ChangeStatus::Ok; }),
           kTarget, w, 2);
    report("its undo",
           timeRuns([&] {
               openFresh();
               applyChanges(file, changes, false);
           },
                    [&] { return applyChanges(file, changes, true) == ChangeStatus::Ok; }),
           kTarget, w, 2);

    std::printf("\n%d records spread through the file deleted in one change, kept among the "
                "deleted records:\n",
                kDeleted);
    const std::vector<int> deleted = spread(kDeleted);
    std::vector<DeletedEntry> entries;
    report("the delete: both files written, the data file flushed",
           timeRuns(openFresh, [&] {
               return deleteRecordsKept(file, deleted, QDateTime::currentDateTime(), &entries)
                   == DeletedStatus::Ok;
           }),
           kTarget, w, 3);
    report("putting them back at their own numbers",
           timeRuns([&] {
               openFresh();
               deleteRecordsKept(file, deleted, QDateTime::currentDateTime(), &entries);
           },
                    [&] {
                        return restoreDeleted(file, entries, RestorePlace::OwnNumber)
                            == DeletedStatus::Ok;
                    }),
           kTarget, w, 3);
    return 0;
}
