// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/bulkchanges.h"

#include "platform/errors.h"
#include "records/maintenance.h"

#include <algorithm>
#include <cstring>

namespace quillary {

namespace {

QString changedError(int number)
{
    return QStringLiteral("Record %1 no longer holds what it held when the change was made: "
                          "another window or program has changed it.")
        .arg(number);
}

QString missingError(int number)
{
    return QStringLiteral("Record %1 is no longer in the data file.").arg(number);
}

} // namespace

std::vector<RecordChange> kindAndTypeChanges(const std::vector<TaxRecord>& records,
                                             const std::vector<int>& numbers, Kind kind,
                                             const QString& type)
{
    std::vector<int> chosen;
    chosen.reserve(numbers.size());
    for (int n : numbers)
        if (n >= 1 && std::size_t(n) <= records.size())
            chosen.push_back(n);
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());

    std::vector<RecordChange> changes;
    changes.reserve(chosen.size());
    for (int n : chosen) {
        const TaxRecord& before = records[std::size_t(n - 1)];
        TaxRecord after = before;
        after.setKind(kind);
        after.setField(Field::Type, type);
        // Compared as stored: a type longer than the field is cut as it
        // would be written, so a record holding it already stays out.
        if (after != before)
            changes.push_back(RecordChange{n, before, after});
    }
    return changes;
}

ChangeStatus applyChanges(DataFile& file, const std::vector<RecordChange>& changes, bool undo,
                          QString* error)
{
    if (changes.empty())
        return ChangeStatus::Ok;
    QByteArray contents;
    if (!readDataContents(file, contents, error))
        return ChangeStatus::Failed;
    const qsizetype count = contents.size() / kRecordLength;

    // Each change checked against the records as the changes before it left
    // them, so that two changes of one record follow each other; taken back
    // last first.
    QByteArray after = contents;
    char* bytes = after.data();
    auto apply = [&](const RecordChange& change) {
        const TaxRecord& expected = undo ? change.after : change.before;
        const TaxRecord& wanted = undo ? change.before : change.after;
        if (change.number < 1 || change.number > count) {
            setError(error, missingError(change.number));
            return false;
        }
        char* at = bytes + qsizetype(change.number - 1) * kRecordLength;
        if (std::memcmp(at, expected.data(), kRecordLength) != 0) {
            setError(error, changedError(change.number));
            return false;
        }
        std::memcpy(at, wanted.data(), kRecordLength);
        return true;
    };
    const bool checked = undo ? std::all_of(changes.rbegin(), changes.rend(), apply)
                              : std::all_of(changes.begin(), changes.end(), apply);
    if (!checked)
        return ChangeStatus::Changed;
    // Changes that change no byte leave the file unwritten, as a sort of a
    // file in order does.
    if (after == contents)
        return ChangeStatus::Ok;
    // The trailing fragment, if any, stays behind the records as it was.
    return replaceDataContents(file, after, error) ? ChangeStatus::Ok : ChangeStatus::Failed;
}

ChangeStatus writeChange(DataFile& file, const RecordChange& change, bool undo, QString* error)
{
    if (!file.isOpen()) {
        setError(error, QStringLiteral("No data file is open."));
        return ChangeStatus::Failed;
    }
    const TaxRecord& expected = undo ? change.after : change.before;
    const TaxRecord& wanted = undo ? change.before : change.after;
    if (change.number < 1 || change.number > file.recordCount()) {
        setError(error, missingError(change.number));
        return ChangeStatus::Changed;
    }
    TaxRecord there;
    if (!file.read(change.number, there)) {
        setError(error, QStringLiteral("Record %1 could not be read.").arg(change.number));
        return ChangeStatus::Failed;
    }
    if (there != expected) {
        setError(error, changedError(change.number));
        return ChangeStatus::Changed;
    }
    if (wanted == expected)
        return ChangeStatus::Ok;
    return file.write(change.number, wanted, error) ? ChangeStatus::Ok : ChangeStatus::Failed;
}

} // namespace quillary
