// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/deletedchanges.h"

#include "platform/errors.h"
#include "platform/fileservices.h"
#include "platform/localeservices.h"
#include "records/bulkchanges.h"
#include "records/maintenance.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace quillary {

namespace {

// The records of a file of `count` records after records were put in one
// after the other, the i-th at number numbers[i] (1 to the count at that
// moment plus one): each place is a record of the file as it was (0 to
// count - 1) or minus one minus i for the i-th put in. Worked out from the
// last put in to the first: the last keeps its number, each earlier one
// takes the numbers[i]-th place the later ones left free, and the file's
// own records fill the places left, in their order. A tree of counts of free
// places finds each in a few steps, where inserting into a list would move
// the whole file once for each record.
std::vector<int> finalOrder(int count, const std::vector<int>& numbers)
{
    const int total = count + int(numbers.size());
    // Fenwick tree over the places 1..total, each free (1) at first.
    std::vector<int> tree(std::size_t(total) + 1, 0);
    for (int i = 1; i <= total; ++i) {
        tree[std::size_t(i)] += 1;
        if (const int up = i + (i & -i); up <= total)
            tree[std::size_t(up)] += tree[std::size_t(i)];
    }
    int top = 1;
    while (top * 2 <= total)
        top *= 2;
    // The k-th free place, taken.
    auto take = [&](int k) {
        int at = 0;
        for (int step = top; step > 0; step /= 2) {
            if (at + step <= total && tree[std::size_t(at + step)] < k) {
                at += step;
                k -= tree[std::size_t(at)];
            }
        }
        const int place = at + 1;
        for (int i = place; i <= total; i += i & -i)
            tree[std::size_t(i)] -= 1;
        return place;
    };
    std::vector<int> order(std::size_t(total), count); // count: not yet filled
    for (int i = int(numbers.size()) - 1; i >= 0; --i)
        order[std::size_t(take(numbers[std::size_t(i)]) - 1)] = -1 - i;
    int next = 0;
    for (int& at : order)
        if (at == count)
            at = next++;
    return order;
}

QString sidecarOf(const DataFile& file)
{
    return deletedRecordsPath(file.path());
}

DeletedStatus load(const DataFile& file, const QByteArray& contents, DeletedFile& out,
                   QString* error)
{
    QString why;
    if (!readDeletedFile(sidecarOf(file), out, &why)) {
        setError(error, QStringLiteral("The deleted records kept in '%1' cannot be read: %2.")
                            .arg(sidecarOf(file), why));
        return DeletedStatus::Unreadable;
    }
    settlePending(out.entries, contents);
    if (out.damaged())
        setError(error, QStringLiteral("The deleted records kept in '%1' are damaged: %2.")
                            .arg(sidecarOf(file), out.problems.join(QStringLiteral("; "))));
    return out.damaged() ? DeletedStatus::Damaged : DeletedStatus::Ok;
}

// The damaged file as it is, beside it, before it is written anew.
bool keepDamagedCopy(const DataFile& file, QString* error)
{
    QByteArray bytes;
    QString why;
    if (FileServices::readFile(sidecarOf(file), bytes, &why)
        && file.files().writeFileAtomically(damagedCopyPath(file.path()), bytes, &why))
        return true;
    setError(error, QStringLiteral("The damaged deleted records could not be copied to '%1': %2.")
                        .arg(damagedCopyPath(file.path()), why));
    return false;
}

// The deleted-records file with these entries, the old ones pruned; with no
// entry left there is no file.
bool writeSidecar(const DataFile& file, std::vector<DeletedEntry> entries, QString* error)
{
    pruneDeleted(entries, Clock::today());
    const QString path = sidecarOf(file);
    QString why;
    const bool written = entries.empty()
        ? !QFileInfo::exists(path) || FileServices::deleteFile(path, &why)
        : file.files().writeFileAtomically(path, encodeDeleted(entries), &why);
    if (!written)
        setError(error, QStringLiteral("The deleted records could not be kept in '%1': %2.")
                            .arg(path, why));
    return written;
}

// The deleted records, read and settled, ready to be written anew.
DeletedStatus prepare(const DataFile& file, const QByteArray& contents, DeletedFile& sidecar,
                      QString* error, bool acceptDamaged)
{
    const DeletedStatus status = load(file, contents, sidecar, error);
    if (status != DeletedStatus::Damaged)
        return status;
    if (!acceptDamaged)
        return status;
    return keepDamagedCopy(file, error) ? DeletedStatus::Ok : DeletedStatus::Failed;
}

QDateTime toTheMillisecond(const QDateTime& when)
{
    // What the file keeps, so that an entry read back is the same entry.
    return QDateTime::fromString(when.toString(QStringLiteral("yyyyMMddHHmmsszzz")),
                                 QStringLiteral("yyyyMMddHHmmsszzz"));
}

} // namespace

QString damagedCopyPath(const QString& dataPath)
{
    return deletedRecordsPath(dataPath) + QStringLiteral(".damaged");
}

DeletedStatus readDeletedOf(const DataFile& file, DeletedFile& out, QString* error)
{
    QByteArray contents;
    if (!readDataContents(file, contents, error))
        return DeletedStatus::Failed;
    return load(file, contents, out, error);
}

bool settleDeletedOf(const DataFile& file, QString* error)
{
    QByteArray contents;
    DeletedFile sidecar;
    if (!readDataContents(file, contents, error)
        || !readDeletedFile(sidecarOf(file), sidecar, error))
        return false;
    const bool pending = std::any_of(sidecar.entries.begin(), sidecar.entries.end(),
                                     [](const DeletedEntry& e) {
                                         return e.state != DeletedState::Kept;
                                     });
    if (!pending)
        return true;
    settlePending(sidecar.entries, contents);
    if (sidecar.damaged() && !keepDamagedCopy(file, error))
        return false;
    return writeSidecar(file, sidecar.entries, error);
}

DeletedStatus deleteRecordKept(DataFile& file, int n, const QDateTime& when, DeletedEntry* kept,
                               QString* error, bool acceptDamaged)
{
    std::vector<DeletedEntry> entries;
    const DeletedStatus status =
        deleteRecordsKept(file, {n}, when, kept ? &entries : nullptr, error, acceptDamaged);
    if (status == DeletedStatus::Ok && kept)
        *kept = entries.front();
    return status;
}

DeletedStatus deleteRecordsKept(DataFile& file, const std::vector<int>& numbers,
                                const QDateTime& when, std::vector<DeletedEntry>* kept,
                                QString* error, bool acceptDamaged)
{
    std::vector<int> chosen = numbers;
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    if (kept)
        kept->clear();
    if (chosen.empty())
        return DeletedStatus::Ok;
    QByteArray contents;
    if (!readDataContents(file, contents, error))
        return DeletedStatus::Failed;
    const qsizetype count = contents.size() / kRecordLength;
    for (int n : chosen) {
        if (n < 1 || n > count) {
            setError(error, QStringLiteral("There is no record %1 in the data file.").arg(n));
            return DeletedStatus::Failed;
        }
    }
    DeletedFile sidecar;
    if (const DeletedStatus status = prepare(file, contents, sidecar, error, acceptDamaged);
        status != DeletedStatus::Ok)
        return status;

    // The records that stay, in one pass; the trailing fragment goes, as
    // with deleteRecord.
    QByteArray after;
    after.reserve((count - qsizetype(chosen.size())) * kRecordLength);
    qsizetype from = 0; // first record not yet copied, from 0
    for (int n : chosen) {
        after.append(contents.constData() + from * kRecordLength, (n - 1 - from) * kRecordLength);
        from = n;
    }
    after.append(contents.constData() + from * kRecordLength, (count - from) * kRecordLength);

    // All of them one change: one mark, one moment, so that whoever settles
    // an interruption keeps all of them or none.
    const ChangeMark mark = changeMark(contents, after);
    const QDateTime at = toTheMillisecond(when);
    std::vector<DeletedEntry> entries = std::move(sidecar.entries);
    const std::size_t first = entries.size();
    for (int n : chosen) {
        DeletedEntry entry;
        entry.record = TaxRecord::fromBytes(contents.constData() + qsizetype(n - 1) * kRecordLength,
                                            kRecordLength);
        entry.deletedAt = at;
        entry.position = n;
        entry.state = DeletedState::DeletePending;
        entry.mark = mark;
        entries.push_back(entry);
    }

    // 1. The records among the deleted ones, marked as a delete under way.
    if (!writeSidecar(file, entries, error))
        return DeletedStatus::Failed;
    // 2. The records out of the data file.
    const bool replaced = replaceDataContents(file, after, error);
    // 3. The marks settled: kept when the records left the data file, gone
    // when they are still there. Should this write fail, whoever reads the
    // file next settles the marks the same way.
    for (std::size_t i = first; i < entries.size(); ++i) {
        entries[i].mark = ChangeMark{};
        entries[i].state = DeletedState::Kept;
    }
    if (kept && replaced)
        kept->assign(entries.begin() + std::ptrdiff_t(first), entries.end());
    if (!replaced && file.isOpen())
        entries.resize(first);
    writeSidecar(file, entries, nullptr);
    return replaced ? DeletedStatus::Ok : DeletedStatus::Failed;
}

DeletedStatus restoreDeleted(DataFile& file, const std::vector<DeletedEntry>& wanted,
                             RestorePlace place, int* firstNumber, QString* error,
                             bool acceptDamaged)
{
    QByteArray contents;
    if (!readDataContents(file, contents, error))
        return DeletedStatus::Failed;
    const qsizetype count = contents.size() / kRecordLength;
    DeletedFile sidecar;
    if (const DeletedStatus status = prepare(file, contents, sidecar, error, acceptDamaged);
        status != DeletedStatus::Ok)
        return status;
    std::vector<DeletedEntry> entries = std::move(sidecar.entries);

    // Each entry wanted is the first of the same entries kept, looked for
    // among those kept from its number only (in file order): thousands
    // put back at once are not each compared with all the others.
    std::vector<std::size_t> byNumber(entries.size());
    std::iota(byNumber.begin(), byNumber.end(), 0);
    std::stable_sort(byNumber.begin(), byNumber.end(), [&](std::size_t a, std::size_t b) {
        return entries[a].position < entries[b].position;
    });
    std::vector<bool> taken(entries.size(), false);
    std::vector<std::size_t> chosen;
    chosen.reserve(wanted.size());
    for (const DeletedEntry& w : wanted) {
        const auto from = std::lower_bound(
            byNumber.begin(), byNumber.end(), w.position,
            [&](std::size_t i, int position) { return entries[i].position < position; });
        const auto it = std::find_if(from, byNumber.end(), [&](std::size_t i) {
            return entries[i].position != w.position || entries[i].sameAs(w);
        });
        if (it == byNumber.end() || entries[*it].position != w.position || taken[*it]) {
            setError(error, QStringLiteral("The record is no longer among the deleted records."));
            return DeletedStatus::NotKept;
        }
        taken[*it] = true;
        chosen.push_back(*it);
    }
    if (chosen.empty())
        return DeletedStatus::Ok;
    if (count + qsizetype(chosen.size()) > kMaxRecords) {
        setError(error, QStringLiteral("The file would hold %1 records, more than the %2 a data "
                                       "file can hold.")
                            .arg(QLocale().toString(count + qsizetype(chosen.size())),
                                 QLocale().toString(kMaxRecords)));
        return DeletedStatus::TooMany;
    }

    // Each record is put back where it would go were they put back one
    // after the other: at its own number in the file as it stands then, or
    // at its end. Where that leaves each one in the end is worked out on
    // numbers (see finalOrder) and the bytes are moved once.
    std::vector<int> numbers;
    numbers.reserve(chosen.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const int records = int(count) + int(i);
        numbers.push_back(place == RestorePlace::End
                              ? records + 1
                              : std::min(entries[chosen[i]].position, records + 1));
    }
    const int first = numbers.front();
    const std::vector<int> order = finalOrder(int(count), numbers);
    QByteArray after;
    after.reserve(qsizetype(order.size()) * kRecordLength);
    for (int from : order)
        after.append(from >= 0 ? contents.constData() + qsizetype(from) * kRecordLength
                               : entries[chosen[std::size_t(-1 - from)]].record.data(),
                     kRecordLength);
    const ChangeMark mark = changeMark(contents, after);
    for (std::size_t index : chosen) {
        entries[index].state = DeletedState::RestorePending;
        entries[index].mark = mark;
    }

    // 1. The entries marked as a restore under way; 2. the records back in
    // the data file; 3. the entries gone, or kept again when the data file
    // did not take them.
    if (!writeSidecar(file, entries, error))
        return DeletedStatus::Failed;
    const bool replaced = replaceDataContents(file, after, error);
    const bool back = replaced || !file.isOpen();
    for (std::size_t index : chosen) {
        entries[index].state = DeletedState::Kept;
        entries[index].mark = ChangeMark{};
    }
    if (back) {
        std::vector<DeletedEntry> left;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!taken[i])
                left.push_back(std::move(entries[i]));
        entries = std::move(left);
    }
    writeSidecar(file, entries, nullptr);
    if (!replaced)
        return DeletedStatus::Failed;
    if (firstNumber)
        *firstNumber = first;
    return DeletedStatus::Ok;
}

} // namespace quillary
