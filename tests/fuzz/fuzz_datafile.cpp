// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A data file's bytes, whatever they are, as the program meets them: opened
// and counted, every record read as the record window reads it, listed as
// Print All lists it, searched, totalled for every kind and type, summed up
// for its years, exported as CSV, shown in the register (every order, a
// filter, every cell), the kind and type of many records changed and taken
// back, sorted both ways and a record deleted. Nothing may crash, leak or
// hang, and the results must be the ones a plain reading of the file gives:
// the sorts and the delete keep every record, in the order the file's own
// fields call for. Each of these is also fuzzed on its own, from memory, by
// a focused sibling (fuzz_records, fuzz_totals, fuzz_summary,
// fuzz_register, fuzz_registerview, fuzz_sorts, fuzz_export), which runs
// many times more inputs in the same time.

#include "recordchecks.h"

#include "platform/fileservices.h"
#include "records/bulkchanges.h"
#include "records/datafile.h"
#include "records/maintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using namespace quillary;
using namespace quillary::fuzz;

namespace {

// Every input is written, synced and renamed over: on a RAM disk where
// there is one, so that the disk does not set the pace.
struct WorkFile {
    QString path;
    WorkFile()
    {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        const QString folder = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
        path = QStringLiteral("%1/quillary-fuzz-%2.dat").arg(folder).arg(::getpid());
    }
    ~WorkFile() { QFile::remove(path); }
};

const QString& workFile()
{
    static const WorkFile file;
    return file.path;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString& path = workFile();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return 0;
    }
    // The locale the dates are read in, chosen by the bytes too.
    const QLocale& locale = localeOfBytes(data, size);

    FileServices files;
    DataFile file(files);
    QString error;
    FUZZ_CHECK(file.open(path, &error) == OpenStatus::Ok, error);
    const int count = file.recordCount();
    FUZZ_CHECK(count == int(size / kRecordLength), QString::number(count));

    // Record by record, as the record window shows them.
    std::vector<TaxRecord> records;
    const AmountReader readAmount(locale);
    for (int n = 1; n <= count; ++n) {
        TaxRecord r;
        FUZZ_CHECK(file.read(n, r), QString::number(n));
        FUZZ_CHECK(r.bytes() == bytes.mid(qsizetype(n - 1) * kRecordLength, kRecordLength),
                   QString::number(n));
        kindFromCode(r.kindCode());
        parseDate(r.field(Field::Date), locale);
        readAmount(r.field(Field::Amount));
        records.push_back(r);
    }
    TaxRecord beyond;
    FUZZ_CHECK(!file.read(count + 1, beyond), QString());
    FUZZ_CHECK(beyond == TaxRecord(), QString());

    std::vector<TaxRecord> all;
    FUZZ_CHECK(file.readAll(all) && all == records, QString());
    FUZZ_CHECK(printAllListing(path, records).size() == 3 + 9 * qsizetype(count), QString());
    checkSearch(records, data, size);
    checkTotals(records, locale);
    checkSummary(records, locale);
    checkExport(records, locale);
    checkRegister(records, data, size, locale);

    // The kind and type of every other record set in one change, and taken
    // back: the file as it was, fragment and all.
    std::vector<int> numbers;
    for (int n = 1; n <= count; n += 2)
        numbers.push_back(n);
    const std::vector<RecordChange> changes =
        kindAndTypeChanges(records, numbers, Kind{true, false}, QStringLiteral("Supplies"));
    FUZZ_CHECK(applyChanges(file, changes, false, &error) == ChangeStatus::Ok, error);
    FUZZ_CHECK(applyChanges(file, changes, true, &error) == ChangeStatus::Ok, error);
    FUZZ_CHECK(fileBytes(path) == bytes, QString());

    // The sorts keep every record and the fragment after them.
    const std::vector<QByteArray> original = recordsOf(bytes);
    const QByteArray fragment = bytes.mid(qsizetype(count) * kRecordLength);
    FUZZ_CHECK(sortFile(file, SortOrder::Date, &error, locale), error);
    FUZZ_CHECK(fileBytes(path) == joined(sortedByDate(original, locale)) + fragment, QString());
    FUZZ_CHECK(sortFile(file, SortOrder::Type, &error, locale), error);
    FUZZ_CHECK(fileBytes(path) == joined(sortedByType(sortedByDate(original, locale))) + fragment,
               QString());
    FUZZ_CHECK(file.recordCount() == count, QString());

    // Deleting one record takes exactly that one; the fragment goes too.
    if (count > 0) {
        std::vector<QByteArray> rest = recordsOf(fileBytes(path));
        const int n = 1 + int(data[0]) % count;
        FUZZ_CHECK(deleteRecord(file, n, &error), error);
        rest.erase(rest.begin() + (n - 1));
        FUZZ_CHECK(fileBytes(path) == joined(rest), QString());
        FUZZ_CHECK(file.recordCount() == count - 1, QString());
    }
    FUZZ_CHECK(!deleteRecord(file, 0) && !deleteRecord(file, file.recordCount() + 1), QString());
    file.close();
    return 0;
}
