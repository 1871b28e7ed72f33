// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/deletedrecords.h"

#include "platform/errors.h"
#include "platform/fileservices.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocale>

#include <xxhash.h>

#include <algorithm>

namespace quillary {

namespace {

const QByteArray kTagSha256 = QByteArrayLiteral("QDELREC1");
const QByteArray kTagXxh3 = QByteArrayLiteral("QDELREC2");
const QString kTimeFormat = QStringLiteral("yyyyMMddHHmmsszzz");

// The header's fields: offset and width.
constexpr int kStateAt = 8;
constexpr int kTimeAt = 9, kTimeWidth = 17;
constexpr int kPositionAt = 26, kPositionWidth = 5;
constexpr int kBeforeLengthAt = 31, kLengthWidth = 10;
constexpr int kBeforeHashAt = 41, kHashWidth = 16;
constexpr int kAfterLengthAt = 57;
constexpr int kAfterHashAt = 67;
constexpr int kCheckAt = 83, kCheckWidth = 8;

// The first digits of the hash in lower-case hex, its bytes in the order
// each algorithm writes them (XXH3's canonical form is big-endian).
QByteArray hashHex(const char* data, qsizetype size, MarkHash hash, int digits)
{
    if (hash == MarkHash::Sha256)
        return QCryptographicHash::hash(QByteArrayView(data, size), QCryptographicHash::Sha256)
            .toHex()
            .left(digits);
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits(data, std::size_t(size)));
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest)
        .toHex()
        .left(digits);
}

QByteArray entryCheck(const QByteArray& header, const char* record, MarkHash hash)
{
    char checked[kCheckAt + kRecordLength];
    std::copy_n(header.constData(), kCheckAt, checked);
    std::copy_n(record, kRecordLength, checked + kCheckAt);
    return hashHex(checked, sizeof checked, hash, kCheckWidth);
}

QByteArray digits(qint64 value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0', true);
}

// A field of decimal digits only; -1 otherwise.
qint64 readDigits(const QByteArray& header, int at, int width)
{
    const QByteArray field = header.mid(at, width);
    if (!std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return field.toLongLong();
}

// The moment of a deletion as kTimeFormat writes it, read digit by digit:
// QDateTime::fromString would take most of the reading of a file of
// thousands of entries, which every delete and restore reads.
QDateTime readTime(const QByteArray& header)
{
    const qint64 year = readDigits(header, kTimeAt, 4);
    const qint64 month = readDigits(header, kTimeAt + 4, 2);
    const qint64 dayOfMonth = readDigits(header, kTimeAt + 6, 2);
    const qint64 hour = readDigits(header, kTimeAt + 8, 2);
    const qint64 minute = readDigits(header, kTimeAt + 10, 2);
    const qint64 second = readDigits(header, kTimeAt + 12, 2);
    const qint64 ms = readDigits(header, kTimeAt + 14, 3);
    if (year < 0 || month < 0 || dayOfMonth < 0 || hour < 0 || minute < 0 || second < 0 || ms < 0)
        return {};
    const QDate day{int(year), int(month), int(dayOfMonth)};
    const QTime clock{int(hour), int(minute), int(second), int(ms)};
    if (!day.isValid() || !clock.isValid())
        return {};
    return QDateTime(day, clock);
}

bool isHex(const QByteArray& field)
{
    return std::all_of(field.begin(), field.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

char stateCode(DeletedState state)
{
    switch (state) {
    case DeletedState::Kept: return 'K';
    case DeletedState::DeletePending: return 'D';
    case DeletedState::RestorePending: return 'R';
    }
    return 'K';
}

QByteArray header(const DeletedEntry& e)
{
    const bool pending = e.state != DeletedState::Kept;
    // An unsettled change of version 1 keeps its version: its marks are
    // SHA-256 hashes.
    const MarkHash hash = pending ? e.mark.hash : MarkHash::Xxh3;
    QByteArray h = hash == MarkHash::Sha256 ? kTagSha256 : kTagXxh3;
    h += stateCode(e.state);
    h += e.deletedAt.toString(kTimeFormat).toLatin1().leftJustified(kTimeWidth, '0', true);
    h += digits(e.position, kPositionWidth);
    h += digits(pending ? e.mark.beforeLength : 0, kLengthWidth);
    h += (pending ? e.mark.beforeHash : QByteArray()).leftJustified(kHashWidth, '0', true);
    h += digits(pending ? e.mark.afterLength : 0, kLengthWidth);
    h += (pending ? e.mark.afterHash : QByteArray()).leftJustified(kHashWidth, '0', true);
    h += entryCheck(h, e.record.data(), hash);
    return h.leftJustified(kRecordLength, ' ');
}

// The entry at its place in the file, or why it cannot be read.
QString readEntry(const char* at, DeletedEntry& e)
{
    const QByteArray h(at, kRecordLength);
    const char* record = at + kRecordLength;
    MarkHash hash = MarkHash::Xxh3;
    if (h.startsWith(kTagSha256))
        hash = MarkHash::Sha256;
    else if (!h.startsWith(kTagXxh3))
        return QStringLiteral("it does not start with a header");
    if (h.mid(kCheckAt, kCheckWidth) != entryCheck(h, record, hash))
        return QStringLiteral("its check does not match its bytes");
    switch (h.at(kStateAt)) {
    case 'K': e.state = DeletedState::Kept; break;
    case 'D': e.state = DeletedState::DeletePending; break;
    case 'R': e.state = DeletedState::RestorePending; break;
    default: return QStringLiteral("its state is unknown");
    }
    e.deletedAt = readTime(h);
    if (!e.deletedAt.isValid())
        return QStringLiteral("its date of deletion cannot be read");
    const qint64 position = readDigits(h, kPositionAt, kPositionWidth);
    if (position < 1 || position > kMaxRecords)
        return QStringLiteral("its record number is out of range");
    e.position = int(position);
    e.mark.hash = hash;
    e.mark.beforeLength = readDigits(h, kBeforeLengthAt, kLengthWidth);
    e.mark.afterLength = readDigits(h, kAfterLengthAt, kLengthWidth);
    e.mark.beforeHash = h.mid(kBeforeHashAt, kHashWidth);
    e.mark.afterHash = h.mid(kAfterHashAt, kHashWidth);
    if (e.mark.beforeLength < 0 || e.mark.afterLength < 0 || !isHex(e.mark.beforeHash)
        || !isHex(e.mark.afterHash))
        return QStringLiteral("its marks of a change under way cannot be read");
    if (e.state == DeletedState::Kept)
        e.mark = ChangeMark{};
    e.record = TaxRecord::fromBytes(record, kRecordLength);
    return QString();
}

} // namespace

QString deletedRecordsPath(const QString& dataPath)
{
    return dataPath + QStringLiteral(".deleted");
}

QByteArray contentHash(const QByteArray& contents, MarkHash hash)
{
    return hashHex(contents.constData(), contents.size(), hash, kHashWidth);
}

ChangeMark changeMark(const QByteArray& before, const QByteArray& after)
{
    return {MarkHash::Xxh3, before.size(), contentHash(before), after.size(), contentHash(after)};
}

QByteArray encodeDeleted(const std::vector<DeletedEntry>& entries)
{
    QByteArray out;
    out.reserve(qsizetype(entries.size()) * kDeletedEntryLength);
    for (const DeletedEntry& e : entries) {
        out += header(e);
        out.append(e.record.data(), kRecordLength);
    }
    return out;
}

DeletedFile decodeDeleted(const QByteArray& bytes)
{
    DeletedFile out;
    const qsizetype whole = bytes.size() / kDeletedEntryLength;
    const qsizetype count = std::min<qsizetype>(whole, kMaxDeletedEntries);
    out.entries.reserve(std::size_t(count));
    // Damaged entries in a row are told as one run.
    qsizetype runStart = -1;
    QString runWhy;
    auto endRun = [&](qsizetype end) {
        if (runStart < 0)
            return;
        out.problems << (end - runStart == 1
                             ? QStringLiteral("entry %1 cannot be read: %2").arg(runStart + 1).arg(runWhy)
                             : QStringLiteral("entries %1 to %2 cannot be read (the first: %3)")
                                   .arg(runStart + 1)
                                   .arg(end)
                                   .arg(runWhy));
        runStart = -1;
    };
    for (qsizetype i = 0; i < count; ++i) {
        DeletedEntry e;
        const QString why = readEntry(bytes.constData() + i * kDeletedEntryLength, e);
        if (why.isEmpty()) {
            endRun(i);
            out.entries.push_back(std::move(e));
        } else if (runStart < 0) {
            runStart = i;
            runWhy = why;
        }
    }
    endRun(count);
    if (whole > count)
        out.problems << QStringLiteral("it holds more than %1 entries; the rest are left out")
                            .arg(QLocale().toString(kMaxDeletedEntries));
    else if (const qsizetype rest = bytes.size() % kDeletedEntryLength; rest != 0)
        out.problems << QStringLiteral("it ends in the middle of an entry (%1 bytes too many or "
                                       "too few): it was cut short")
                            .arg(rest);
    return out;
}

bool settlePending(std::vector<DeletedEntry>& entries, const QByteArray& dataContents)
{
    const qint64 length = dataContents.size();
    QByteArray hashes[2]; // by MarkHash, each computed once, when needed
    auto is = [&](const ChangeMark& mark, qint64 wantedLength, const QByteArray& wantedHash) {
        if (length != wantedLength)
            return false;
        QByteArray& hash = hashes[mark.hash == MarkHash::Sha256 ? 0 : 1];
        if (hash.isEmpty())
            hash = contentHash(dataContents, mark.hash);
        return hash == wantedHash;
    };
    bool changed = false;
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->state == DeletedState::Kept) {
            ++it;
            continue;
        }
        changed = true;
        const bool before = is(it->mark, it->mark.beforeLength, it->mark.beforeHash);
        const bool after = !before && is(it->mark, it->mark.afterLength, it->mark.afterHash);
        // A delete that never reached the data file, or a restore that did:
        // the record is in the data file, and only there.
        const bool inDataFile = it->state == DeletedState::DeletePending ? before : after;
        if (inDataFile) {
            it = entries.erase(it);
        } else {
            it->state = DeletedState::Kept;
            it->mark = ChangeMark{};
            ++it;
        }
    }
    return changed;
}

int pruneDeleted(std::vector<DeletedEntry>& entries, const QDate& today)
{
    const std::size_t before = entries.size();
    const QDate oldest = today.addDays(-kDeletedKeepDays);
    std::erase_if(entries, [&](const DeletedEntry& e) {
        return e.state == DeletedState::Kept && e.deletedAt.date() < oldest;
    });
    if (entries.size() > std::size_t(kMaxDeletedEntries)) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const DeletedEntry& a, const DeletedEntry& b) {
                             return a.deletedAt < b.deletedAt;
                         });
        entries.erase(entries.begin(), entries.end() - kMaxDeletedEntries);
    }
    return int(before - entries.size());
}

bool readDeletedFile(const QString& path, DeletedFile& out, QString* error)
{
    out = DeletedFile{};
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    // It is written where it stands, beside the data file; a link could
    // send that write anywhere.
    if (info.isSymLink()) {
        setError(error, QStringLiteral("it is a symbolic link, not a file of deleted records"));
        return false;
    }
    if (const QString why = FileServices::whyNotAFile(path); !why.isEmpty()) {
        setError(error, why);
        return false;
    }
    constexpr qint64 kLimit = qint64(kMaxDeletedEntries) * kDeletedEntryLength;
    if (info.size() > kLimit) {
        setError(error, QStringLiteral("it is %1 bytes long, larger than a file of deleted "
                                       "records can be")
                            .arg(QLocale().toString(info.size())));
        return false;
    }
    QByteArray bytes;
    QString why;
    if (!FileServices::readFile(path, bytes, &why)) {
        // Gone between the look and the read: nothing is kept.
        if (!QFileInfo::exists(path))
            return true;
        setError(error, why);
        return false;
    }
    if (bytes.size() > kLimit) {
        setError(error, QStringLiteral("it grew beyond the size a file of deleted records can "
                                       "have while it was read"));
        return false;
    }
    out = decodeDeleted(bytes);
    return true;
}

} // namespace quillary
