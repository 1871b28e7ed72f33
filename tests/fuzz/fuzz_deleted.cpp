// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A deleted-records file's bytes, whatever they are, as the record window
// meets them beside its data file: read and settled, a record deleted into
// it and put back again. Nothing may crash, leak or hang; what was read
// must write back and read again the same; and the data file's records are
// never touched by what the file of deleted records holds: the delete takes
// out exactly its record, the restore puts exactly it back, and both files
// afterwards agree that it is in one of them only.

#include "fuzzing.h"

#include "platform/fileservices.h"
#include "platform/localeservices.h"
#include "records/datafile.h"
#include "records/deletedchanges.h"
#include "records/deletedrecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <unistd.h>

using namespace quillary;

namespace {

struct WorkFolder {
    QString data;
    WorkFolder()
    {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        const QString folder = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
        data = QStringLiteral("%1/quillary-fuzz-deleted-%2.dat").arg(folder).arg(::getpid());
    }
    ~WorkFolder()
    {
        for (const QString& p : {data, deletedRecordsPath(data), damagedCopyPath(data)})
            QFile::remove(p);
    }
};

const QString& dataPath()
{
    static const WorkFolder folder;
    return folder.data;
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readWhole(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TaxRecord sample(int n)
{
    TaxRecord r;
    r.setField(Field::Kind, QString::number(n % 4));
    r.setField(Field::Date, QStringLiteral("1/%1/2024").arg(n));
    r.setField(Field::Description, QStringLiteral("sample %1").arg(n));
    return r;
}

bool holds(const DeletedFile& f, const DeletedEntry& e)
{
    return std::any_of(f.entries.begin(), f.entries.end(),
                       [&](const DeletedEntry& x) { return x.sameAs(e); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The bytes alone.
    const DeletedFile read = decodeDeleted(bytes);
    FUZZ_CHECK(qsizetype(read.entries.size()) <= bytes.size() / kDeletedEntryLength,
               QString::number(read.entries.size()));
    FUZZ_CHECK(read.damaged() || bytes.size() % kDeletedEntryLength == 0, QString());
    const DeletedFile again = decodeDeleted(encodeDeleted(read.entries));
    FUZZ_CHECK(!again.damaged(), again.problems.join(u'|'));
    FUZZ_CHECK(encodeDeleted(again.entries) == encodeDeleted(read.entries), QString());
    std::vector<DeletedEntry> settled = read.entries;
    settlePending(settled, QByteArray("no data file"));
    for (const DeletedEntry& e : settled)
        FUZZ_CHECK(e.state == DeletedState::Kept, QString());
    pruneDeleted(settled, QDate(2024, 3, 14));

    // Beside a data file of three records.
    const QString path = dataPath();
    const QByteArray original = sample(1).bytes() + sample(2).bytes() + sample(3).bytes();
    QFile::remove(damagedCopyPath(path));
    if (!writeWhole(path, original) || !writeWhole(deletedRecordsPath(path), bytes))
        return 0;
    FileServices files;
    DataFile file(files);
    QString error;
    FUZZ_CHECK(file.open(path, &error) == OpenStatus::Ok, error);
    DeletedFile before;
    const DeletedStatus status = readDeletedOf(file, before, &error);
    FUZZ_CHECK(status == DeletedStatus::Ok || status == DeletedStatus::Damaged, error);
    FUZZ_CHECK((status == DeletedStatus::Damaged) == read.damaged(), error);

    // Deleted today: a later write prunes what is older than 30 days.
    const QDateTime when(Clock::today(), QTime(12, 0, 0, 7));
    DeletedEntry kept;
    if (status == DeletedStatus::Damaged) {
        // Not written anew without leave.
        FUZZ_CHECK(deleteRecordKept(file, 2, when, &kept, &error) == status, error);
        FUZZ_CHECK(readWhole(path) == original, QStringLiteral("changed without leave"));
        FUZZ_CHECK(readWhole(deletedRecordsPath(path)) == bytes, QString());
    }
    FUZZ_CHECK(deleteRecordKept(file, 2, when, &kept, &error, true) == DeletedStatus::Ok, error);
    FUZZ_CHECK(readWhole(path) == sample(1).bytes() + sample(3).bytes(), QString());
    FUZZ_CHECK(kept.record == sample(2) && kept.position == 2, QString());
    if (status == DeletedStatus::Damaged)
        FUZZ_CHECK(readWhole(damagedCopyPath(path)) == bytes, QStringLiteral("no damaged copy"));
    DeletedFile after;
    FUZZ_CHECK(readDeletedOf(file, after, &error) == DeletedStatus::Ok, error);
    FUZZ_CHECK(holds(after, kept), QString());

    int number = 0;
    FUZZ_CHECK(restoreDeleted(file, {kept}, RestorePlace::OwnNumber, &number, &error)
                   == DeletedStatus::Ok,
               error);
    FUZZ_CHECK(number == 2 && readWhole(path) == original, QString());
    DeletedFile last;
    FUZZ_CHECK(readDeletedOf(file, last, &error) == DeletedStatus::Ok, error);
    FUZZ_CHECK(!holds(last, kept), QString());
    FUZZ_CHECK(last.entries.size() + 1 == after.entries.size(), QString());
    return 0;
}
