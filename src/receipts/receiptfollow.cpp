// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "receiptfollow.h"

#include "platform/fileservices.h"
#include "records/deletedrecords.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace quillary {

namespace {

// Where each link's record ends after the changes, by link: absent when
// the changes leave it where it is.
QHash<qsizetype, TaxRecord> movesOf(const ReceiptIndex& index,
                                    const std::vector<RecordChange>& changes, bool undo)
{
    // The links under their record's current content; a change moves every
    // link of its old content (records alike in every byte share links).
    // Only the links of contents a change names can move: the others are
    // passed over by their fingerprints, without a table of them all.
    QSet<quint64> named;
    for (const RecordChange& c : changes) {
        named.insert(c.before.fingerprint());
        named.insert(c.after.fingerprint());
    }
    QHash<QByteArray, QList<qsizetype>> at;
    for (qsizetype i = 0; i < qsizetype(index.links.size()); ++i) {
        const QByteArray& record = index.links[std::size_t(i)].record;
        if (named.contains(TaxRecord::fingerprintOf(record.constData(), record.size())))
            at[record] << i;
    }
    QHash<qsizetype, TaxRecord> moves;
    if (at.isEmpty())
        return moves;
    auto apply = [&](const TaxRecord& from, const TaxRecord& to) {
        // Looked up in place: most changed records of a large change have
        // no receipt, and copying each one's bytes would be most of the work.
        const QByteArray fromBytes = QByteArray::fromRawData(from.data(), kRecordLength);
        const QByteArray toBytes = QByteArray::fromRawData(to.data(), kRecordLength);
        if (fromBytes == toBytes)
            return;
        const auto found = at.find(fromBytes);
        if (found == at.end())
            return;
        const QList<qsizetype> moved = std::move(*found);
        at.erase(found);
        if (moved.isEmpty())
            return;
        for (qsizetype i : moved)
            moves.insert(i, to);
        at[to.bytes()] << moved;
    };
    if (undo) {
        for (auto c = changes.rbegin(); c != changes.rend(); ++c)
            apply(c->after, c->before);
    } else {
        for (const RecordChange& c : changes)
            apply(c.before, c.after);
    }
    // A record changed and changed back ends where it began.
    for (auto m = moves.begin(); m != moves.end();) {
        if (m.value().bytes() == index.links[std::size_t(m.key())].record)
            m = moves.erase(m);
        else
            ++m;
    }
    return moves;
}

} // namespace

namespace {

ReceiptIndex withMoves(const ReceiptIndex& index, const QHash<qsizetype, TaxRecord>& moves)
{
    ReceiptIndex result = index;
    for (auto m = moves.cbegin(); m != moves.cend(); ++m) {
        ReceiptLink& link = result.links[std::size_t(m.key())];
        link = linkTo(link.file, m.value());
    }
    return result;
}

ReceiptIndex bothWithMoves(const ReceiptIndex& index, const QHash<qsizetype, TaxRecord>& moves)
{
    // In the order of the index, each new tie after the old one; made in
    // one pass, for a change of thousands of records with receipts.
    ReceiptIndex result;
    result.problems = index.problems;
    result.links.reserve(index.links.size() + std::size_t(moves.size()));
    for (qsizetype i = 0; i < qsizetype(index.links.size()); ++i) {
        const ReceiptLink& link = index.links[std::size_t(i)];
        result.links.push_back(link);
        if (const auto move = moves.constFind(i); move != moves.cend())
            result.links.push_back(linkTo(link.file, *move));
    }
    // Two records that end alike tie a receipt to one content twice. Only
    // the files of moved links can be tied twice now.
    QSet<QString> movedFiles;
    for (auto m = moves.cbegin(); m != moves.cend(); ++m)
        movedFiles.insert(index.links[std::size_t(m.key())].file);
    QSet<std::pair<QString, QByteArray>> seen;
    std::erase_if(result.links, [&](const ReceiptLink& link) {
        if (!movedFiles.contains(link.file))
            return false;
        const std::pair<QString, QByteArray> key{link.file, link.record};
        if (seen.contains(key))
            return true;
        seen.insert(key);
        return false;
    });
    return result;
}

} // namespace

ReceiptIndex relinked(const ReceiptIndex& index, const std::vector<RecordChange>& changes,
                      bool undo)
{
    return withMoves(index, movesOf(index, changes, undo));
}

ReceiptIndex linkedToBoth(const ReceiptIndex& index, const std::vector<RecordChange>& changes,
                          bool undo)
{
    return bothWithMoves(index, movesOf(index, changes, undo));
}

namespace {

std::vector<TaxRecord> deletedRecordsOf(const QString& path)
{
    // What cannot be read of the deleted records only means that fewer
    // links are kept back for a restore.
    DeletedFile deleted;
    readDeletedFile(deletedRecordsPath(path), deleted);
    std::vector<TaxRecord> kept;
    kept.reserve(deleted.entries.size());
    for (const DeletedEntry& entry : deleted.entries)
        kept.push_back(entry.record);
    return kept;
}

} // namespace

ReadIndex readSettledIndex(const QString& dataPath, const std::vector<TaxRecord>& records,
                           QStringList* orphans)
{
    const QString path = QFileInfo(dataPath).absoluteFilePath();
    ReadIndex read = readIndex(receiptFolder(path));
    if (orphans)
        orphans->clear();
    if (read.index.links.empty())
        return read;
    const QStringList left = refind(read.index, records, deletedRecordsOf(path));
    if (orphans)
        *orphans = left;
    return read;
}

ReadIndex settledIndex(ReadIndex read, const QString& dataPath,
                       const std::vector<TaxRecord>& records,
                       const std::function<bool(const QByteArray&)>& isPresent)
{
    if (read.index.links.empty())
        return read;
    // The usual case after a write of this program: every receipt tied to
    // a record that is there, once; refind() would change nothing.
    bool settled = true;
    QSet<std::pair<QString, QByteArray>> ties;
    ties.reserve(qsizetype(read.index.links.size()));
    for (const ReceiptLink& link : read.index.links) {
        std::pair<QString, QByteArray> tie{link.file, link.record};
        if (!isPresent(link.record) || ties.contains(tie)) {
            settled = false;
            break;
        }
        ties.insert(std::move(tie));
    }
    if (!settled)
        refind(read.index, records, deletedRecordsOf(QFileInfo(dataPath).absoluteFilePath()));
    return read;
}

std::vector<OrphanReceipt> receiptsWithoutRecord(const QString& dataPath,
                                                 const std::vector<TaxRecord>& records,
                                                 ReadIndex* settled)
{
    const QString path = QFileInfo(dataPath).absoluteFilePath();
    const QString folder = receiptFolder(path);
    ReadIndex read = readIndex(folder);
    std::vector<OrphanReceipt> orphans;
    if (!read.index.links.empty()) {
        const std::vector<TaxRecord> deleted = deletedRecordsOf(path);
        const QStringList left = refind(read.index, records, deleted);
        QSet<QByteArray> kept;
        for (const TaxRecord& record : deleted)
            kept.insert(record.bytes());
        for (const QString& file : left) {
            const auto link = std::find_if(read.index.links.begin(), read.index.links.end(),
                                           [&](const ReceiptLink& l) { return l.file == file; });
            const QFileInfo info(QDir(folder).filePath(file));
            orphans.push_back({file, link->date, link->party, link->amount,
                               kept.contains(link->record), info.isSymLink() || !info.isFile()});
        }
    }
    if (settled)
        *settled = std::move(read);
    return orphans;
}

void tieTo(ReceiptIndex& index, const QString& file, const TaxRecord& record)
{
    const auto first = std::find_if(index.links.begin(), index.links.end(),
                                    [&](const ReceiptLink& l) { return l.file == file; });
    if (first == index.links.end()) {
        index.links.push_back(linkTo(file, record));
        return;
    }
    // In the place of its first link, so the index keeps its order.
    *first = linkTo(file, record);
    const auto from = first - index.links.begin() + 1;
    index.links.erase(std::remove_if(index.links.begin() + from, index.links.end(),
                                     [&](const ReceiptLink& l) { return l.file == file; }),
                      index.links.end());
}

void untie(ReceiptIndex& index, const QString& file)
{
    std::erase_if(index.links, [&](const ReceiptLink& l) { return l.file == file; });
}

ReceiptFollow::ReceiptFollow(const FileServices& files, const QString& dataPath,
                             std::vector<RecordChange> changes, bool undo)
    : files_(files)
    , folder_(receiptFolder(QFileInfo(dataPath).absoluteFilePath()))
    , changes_(std::move(changes))
    , undo_(undo)
{
}

ReceiptFollow::ReceiptFollow(const FileServices& files, const QString& dataPath,
                             std::vector<RecordChange> changes, bool undo,
                             const ReadIndex& stored)
    : ReceiptFollow(files, dataPath, std::move(changes), undo)
{
    stored_ = stored;
}

ReceiptFollow::ReceiptFollow(const FileServices& files, const QString& dataPath,
                             const RegroupChange& regroup, bool undo, const ReadIndex& stored)
    : ReceiptFollow(files, dataPath, std::vector<RecordChange>{}, undo)
{
    regroup_ = regroup;
    stored_ = stored;
}

namespace {

// The index with each receipt of a record of `from` tied as well to every
// record of `to` (both), and then no longer to `from` (after). A content
// in both lists keeps its ties.
struct Retied {
    ReceiptIndex both;
    ReceiptIndex after;
    QStringList files;
};

Retied retied(const ReceiptIndex& index, const std::vector<TaxRecord>& from,
              const std::vector<TaxRecord>& to)
{
    QSet<QByteArray> leaving;
    for (const TaxRecord& r : from)
        leaving.insert(r.bytes());
    QSet<QByteArray> coming;
    std::vector<TaxRecord> targets;
    for (const TaxRecord& r : to)
        if (!coming.contains(r.bytes())) {
            coming.insert(r.bytes());
            targets.push_back(r);
        }
    for (const QByteArray& b : coming)
        leaving.remove(b);

    Retied out;
    QSet<QString> moved;
    for (const ReceiptLink& link : index.links)
        if (leaving.contains(link.record) && !moved.contains(link.file)) {
            moved.insert(link.file);
            out.files << link.file;
        }
    if (moved.isEmpty())
        return out;
    out.both.problems = index.problems;
    out.after.problems = index.problems;
    QSet<std::pair<QString, QByteArray>> tied;
    for (const ReceiptLink& link : index.links)
        tied.insert({link.file, link.record});
    auto add = [&](const ReceiptLink& link) {
        out.both.links.push_back(link);
        if (!(moved.contains(link.file) && leaving.contains(link.record)))
            out.after.links.push_back(link);
    };
    QSet<QString> placed;
    for (const ReceiptLink& link : index.links) {
        add(link);
        // The new ties of a receipt come after its first old one.
        if (moved.contains(link.file) && !placed.contains(link.file)) {
            placed.insert(link.file);
            for (const TaxRecord& r : targets)
                if (!tied.contains({link.file, r.bytes()})) {
                    tied.insert({link.file, r.bytes()});
                    add(linkTo(link.file, r));
                }
        }
    }
    return out;
}

} // namespace

bool ReceiptFollow::begin(QString* error)
{
    begun_ = false;
    receipts_.clear();
    if (!stored_ && !QFileInfo(folder_).isDir())
        return true;
    const ReadIndex read = stored_ ? *std::exchange(stored_, std::nullopt) : readIndex(folder_);
    if (read.status == IndexStatus::Missing)
        return true;
    if (regroup_) {
        const PlacedRecords& out = undo_ ? regroup_->after : regroup_->before;
        const PlacedRecords& in = undo_ ? regroup_->before : regroup_->after;
        Retied ties = retied(read.index, out.records, in.records);
        receipts_ = ties.files;
        if (receipts_.isEmpty())
            return true;
        if (read.status != IndexStatus::Ok) {
            if (error)
                *error = QStringLiteral("the receipts index cannot be read: ")
                    + (read.why.isEmpty() ? read.index.problems.value(0) : read.why);
            return false;
        }
        before_ = read.index;
        after_ = std::move(ties.after);
        if (!writeIndex(files_, folder_, ties.both, error))
            return false;
        written_ = std::move(ties.both);
        begun_ = true;
        return true;
    }
    // Which receipts the changes touch, even when the index cannot be used:
    // the user is told which ones lose their record.
    const QHash<qsizetype, TaxRecord> moves = movesOf(read.index, changes_, undo_);
    QSet<QString> named;
    for (auto m = moves.cbegin(); m != moves.cend(); ++m) {
        const QString& file = read.index.links[std::size_t(m.key())].file;
        if (!named.contains(file)) {
            named.insert(file);
            receipts_ << file;
        }
    }
    if (moves.isEmpty())
        return true;
    if (read.status != IndexStatus::Ok) {
        // A damaged index is not written over: the refused lines may still
        // tell a person something.
        if (error)
            *error = QStringLiteral("the receipts index cannot be read: ")
                + (read.why.isEmpty() ? read.index.problems.value(0) : read.why);
        return false;
    }
    before_ = read.index;
    // Worked out once: the two writes differ only in keeping the old ties.
    after_ = withMoves(before_, moves);
    ReceiptIndex both = bothWithMoves(before_, moves);
    if (!writeIndex(files_, folder_, both, error))
        return false;
    written_ = std::move(both);
    begun_ = true;
    return true;
}

bool ReceiptFollow::finish(QString* error)
{
    if (!begun_)
        return true;
    begun_ = false;
    const bool done = writeIndex(files_, folder_, after_, error);
    if (done)
        written_ = after_;
    else
        written_.reset();
    return done;
}

void ReceiptFollow::abandon()
{
    if (!begun_)
        return;
    begun_ = false;
    // Should this fail too, the extra ties are settled by refind().
    if (writeIndex(files_, folder_, before_, nullptr))
        written_ = before_;
    else
        written_.reset();
}

} // namespace quillary
