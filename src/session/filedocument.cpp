// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/filedocument.h"

#include "session/mileagedocument.h"
#include "session/payeedocument.h"
#include "session/receiptreading.h"
#include "session/splitdocument.h"

#include "platform/filelock.h"
#include "receipts/receiptfollow.h"
#include "records/datafile.h"
#include "records/deletedrecords.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace quillary {

namespace {

// Beyond the records a data file can hold: a file this long is no data
// file this program opened.
constexpr qint64 kMaxDataBytes = qint64(kMaxRecords) * kRecordLength + kRecordLength;

} // namespace

FileDocument::FileDocument(const QString& path)
    : path_(QFileInfo(path).absoluteFilePath())
    , identity_(DataFileLock::identity(path))
    , indexPath_(QFileInfo(QDir(receiptFolder(path_)).filePath(QLatin1String(kReceiptIndexName)))
                     .absoluteFilePath())
    , deletedPath_(QFileInfo(deletedRecordsPath(path_)).absoluteFilePath())
{
    qRegisterMetaType<quillary::RecordsChange>();
}

FileDocument::~FileDocument() = default;

bool FileDocument::ensureCurrent(QString* error)
{
    const FileStamp now = fileStamp(path_);
    if (read_ && !mustRead_ && now == stamp_) {
        // The records are as this program left them; the index may still
        // have been changed by hand or by another program.
        if ((stored_ || indexBytes_) && fileStamp(indexPath_) != indexStamp_) {
            indexBytes_.reset();
            setStored(std::nullopt);
            receiptsMayHaveChanged();
        }
        return true;
    }
    if (read_ && !mustRead_
        && (!now.exists || now.inode != stamp_.inode || now.device != stamp_.device)) {
        // Removed or replaced by another program: the windows' handles still
        // have the file they opened, and so does the document, until the
        // user chooses to show the file as it is now (reopen()).
        return true;
    }
    const bool wasRead = read_;
    if (!readFile(error))
        return false;
    mustRead_ = false;
    // The index is read again too: its links were settled with the records
    // as they were.
    indexBytes_.reset();
    setStored(std::nullopt);
    receiptsMayHaveChanged();
    if (wasRead)
        changed(0, true, {});
    return true;
}

PayeeDocument& FileDocument::payees()
{
    if (!payees_)
        payees_ = new PayeeDocument(path_, this);
    return *payees_;
}

ReceiptReading& FileDocument::receiptReading(const FileServices& files)
{
    if (!reading_)
        reading_ = new ReceiptReading(path_, files, this);
    return *reading_;
}

SplitDocument& FileDocument::splits()
{
    if (!splits_)
        splits_ = new SplitDocument(path_, this);
    return *splits_;
}

MileageDocument& FileDocument::mileage()
{
    if (!mileage_)
        mileage_ = new MileageDocument(path_, this);
    return *mileage_;
}

bool FileDocument::reopen(QString* error)
{
    read_ = false;
    if (!ensureCurrent(error))
        return false;
    changed(0, true, {});
    return true;
}

bool FileDocument::readFile(QString* error)
{
    // Stamped before it is read: a write in between shows as a change.
    stamp_ = fileStamp(path_);
    // What cannot be read leaves what was read before as it was, to be
    // read again when next asked for.
    if (stamp_.size > kMaxDataBytes) {
        if (error)
            *error = QStringLiteral("the file holds more than %1 records").arg(kMaxRecords);
        mustRead_ = true;
        return false;
    }
    QByteArray contents;
    ++fileReads_;
    if (!FileServices::readFile(path_, contents, error)) {
        mustRead_ = true;
        return false;
    }
    setAllRecords(decodeRecords(contents));
    read_ = true;
    return true;
}

void FileDocument::setAllRecords(std::vector<TaxRecord> records)
{
    // The entries of records as they were are taken over, not read again.
    data_ = read_ ? RegisterData(std::move(records), data_) : RegisterData(std::move(records));
}

void FileDocument::replaceRecords(std::vector<TaxRecord> records)
{
    // The settled index stays as it is when every link named a record that
    // was there, and no record that came or went is one a link names:
    // records added, deleted or moved without receipts change nothing of
    // it. (By fingerprint: a false match only settles the index anew.)
    const bool keep = read_ && settled_ && settledAsStored_ && keptSettledWith_ == keptGeneration_;
    std::vector<quint64> comeOrGone;
    if (keep) {
        data_ = RegisterData(std::move(records), data_, &comeOrGone);
        if (std::none_of(comeOrGone.begin(), comeOrGone.end(),
                         [this](quint64 print) { return namedPrints_.contains(print); }))
            return;
    } else {
        setAllRecords(std::move(records));
    }
    receiptsMayHaveChanged();
}

void FileDocument::noteWrite(const FileServices::WriteNote& note)
{
    if (note.path == deletedPath_ && note.fileNo == 0) {
        // The deleted records changed: which links are kept back may too.
        kept_.reset();
        ++keptGeneration_;
        return;
    }
    if (note.path == indexPath_ && note.fileNo == 0) {
        // Kept as written, decoded when a view asks: a change of records
        // writes the index twice around its own write.
        indexBytes_ = note.bytes;
        setStored(std::nullopt);
        indexStamp_ = fileStamp(indexPath_);
        receiptsMayHaveChanged();
        return;
    }
    if (!read_ || mustRead_)
        return; // nothing held in step, nothing to keep in step
    const FileStamp before = stamp_;
    stamp_ = fileStamp(path_);
    if (note.whole) {
        if (note.bytes.size() / kRecordLength != qint64(data_.size())) {
            replaceRecords(decodeRecords(note.bytes));
            changed(note.fileNo, true, {});
            return;
        }
        // As many records as before, rewritten whole (a change of many
        // records): only those whose bytes differ changed.
        applyInPlace(note.fileNo, note.bytes, 0);
        return;
    }
    const qint64 size = qint64(data_.size());
    const qint64 first = note.offset / kRecordLength;
    const qint64 count = note.bytes.size() / kRecordLength;
    const qint64 end = std::max(size, first + count);
    // Written in place over the file this document read, record by whole
    // record: anything else (a file that another program replaced or cut
    // meanwhile, a write past a gap) is read again when next asked for.
    if (note.offset % kRecordLength != 0 || note.bytes.size() % kRecordLength != 0
        || first > size || stamp_.inode != before.inode || stamp_.device != before.device
        || stamp_.size != end * kRecordLength) {
        mustRead_ = true;
        return;
    }
    if (first + count > size) {
        // Records added: the entries of the years and the ranks change.
        std::vector<TaxRecord> records = data_.records();
        records.resize(std::size_t(first + count));
        for (qint64 i = 0; i < count; ++i)
            records[std::size_t(first + i)] = TaxRecord::fromBytes(
                note.bytes.constData() + i * kRecordLength, kRecordLength);
        replaceRecords(std::move(records));
        changed(note.fileNo, true, {});
        return;
    }
    applyInPlace(note.fileNo, note.bytes, first);
}

void FileDocument::applyInPlace(int fileNo, const QByteArray& bytes, qint64 first)
{
    const qint64 count = bytes.size() / kRecordLength;
    std::vector<int> indices;
    for (qint64 i = 0; i < count; ++i) {
        const std::size_t at = std::size_t(first + i);
        const char* now = bytes.constData() + i * kRecordLength;
        if (std::memcmp(now, data_.record(at).data(), kRecordLength) != 0)
            indices.push_back(int(at));
    }
    if (indices.empty())
        return;
    if (indices.size() > data_.size() / 2) {
        // Most of the file (a sort): read as a whole, told as a whole.
        std::vector<TaxRecord> records = data_.records();
        for (int at : indices)
            records[std::size_t(at)] = TaxRecord::fromBytes(
                bytes.constData() + (at - first) * kRecordLength, kRecordLength);
        replaceRecords(std::move(records));
        changed(fileNo, true, {});
        return;
    }
    // The index stays settled unless a link names a content that went or
    // came: most records of a large change have no receipt.
    bool linksTouched = !settled_;
    for (int at : indices) {
        const char* now = bytes.constData() + (at - first) * kRecordLength;
        if (!linksTouched
            && (namedPrints_.contains(TaxRecord::fingerprintOf(now, kRecordLength))
                || namedPrints_.contains(data_.fingerprint(std::size_t(at)))))
            linksTouched = true;
        data_.setRecord(std::size_t(at), TaxRecord::fromBytes(now, kRecordLength));
    }
    if (linksTouched) {
        settled_.reset();
        byRecord_.reset();
        data_.forgetReceiptCounts();
        ++receiptsGeneration_;
    }
    changed(fileNo, false, indices);
}

void FileDocument::indexWritten(const std::optional<ReceiptIndex>& index)
{
    // Only right after a write of the index noted here, whose bytes are
    // then what this index encodes.
    if (!index || !indexBytes_)
        return;
    indexBytes_.reset();
    setStored(ReadIndex{IndexStatus::Ok, *index, {}});
}

void FileDocument::changed(int fileNo, bool all, const std::vector<int>& records)
{
    const quint64 from = generation_++;
    const bool scheduled = pending_.has_value();
    if (!pending_)
        pending_ = RecordsChange{from, generation_, {}, false, {}};
    RecordsChange& change = *pending_;
    change.to = generation_;
    if (fileNo != 0
        && std::find(change.fileNos.begin(), change.fileNos.end(), fileNo) == change.fileNos.end())
        change.fileNos.push_back(fileNo);
    if (all || change.all) {
        change.all = true;
        change.records.clear();
    } else {
        std::vector<int> merged;
        std::set_union(change.records.begin(), change.records.end(), records.begin(),
                       records.end(), std::back_inserter(merged));
        change.records = std::move(merged);
    }
    if (scheduled)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!pending_)
                return;
            const RecordsChange change = std::move(*pending_);
            pending_.reset();
            emit recordsChanged(change);
        },
        Qt::QueuedConnection);
}

void FileDocument::receiptsMayHaveChanged()
{
    settled_.reset();
    byRecord_.reset();
    data_.forgetReceiptCounts();
    ++receiptsGeneration_;
    if (receiptsPending_)
        return;
    receiptsPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            receiptsPending_ = false;
            emit receiptsChanged();
        },
        Qt::QueuedConnection);
}

void FileDocument::setStored(std::optional<ReadIndex> stored)
{
    stored_ = std::move(stored);
    storedPrints_.reset();
    settled_.reset();
    byRecord_.reset();
    data_.forgetReceiptCounts();
}

const ReadIndex& FileDocument::storedIndex()
{
    if (!stored_) {
        if (indexBytes_) {
            setStored(decodeIndex(*indexBytes_));
            indexBytes_.reset();
        } else {
            indexStamp_ = fileStamp(indexPath_);
            ++indexReads_;
            setStored(readIndex(receiptFolder(path_)));
        }
    }
    return *stored_;
}

const ReadIndex& FileDocument::settledIndex()
{
    if (settled_)
        return *settled_;
    const ReadIndex& stored = storedIndex();
    const std::vector<ReceiptLink>& links = stored.index.links;
    if (!storedPrints_) {
        // Once for each index as stored: the fingerprint of the record each
        // link names, and whether a file may be tied twice to one content
        // (a match of the file's hash too is only a may: settled by refind).
        std::vector<quint64> prints;
        prints.reserve(links.size());
        QSet<std::pair<size_t, quint64>> ties;
        for (const ReceiptLink& link : links) {
            prints.push_back(TaxRecord::fingerprintOf(link.record.constData(), link.record.size()));
            ties.insert({qHash(link.file), prints.back()});
        }
        storedTiedTwice_ = std::size_t(ties.size()) != links.size();
        storedPrints_ = std::move(prints);
    }
    // Which of them are among the records: one pass by fingerprint, each
    // found one confirmed by its bytes.
    namedPrints_ = QSet<quint64>(storedPrints_->begin(), storedPrints_->end());
    bool asStored = !storedTiedTwice_;
    if (asStored && !links.empty()) {
        QHash<quint64, std::size_t> found;
        for (std::size_t i = 0; i < data_.size(); ++i)
            if (const quint64 print = data_.fingerprint(i); namedPrints_.contains(print))
                found.insert(print, i);
        std::vector<std::size_t> absent;
        for (std::size_t k = 0; k < links.size(); ++k) {
            const auto it = found.constFind((*storedPrints_)[k]);
            const bool there = it != found.cend() && links[k].record.size() == kRecordLength
                && std::memcmp(links[k].record.constData(), data_.record(*it).data(),
                               kRecordLength)
                    == 0;
            if (!there)
                absent.push_back(k);
        }
        // A link whose record is among the deleted ones stays as it is,
        // for a restore to bring back, unless its file is tied to a record
        // that is there as well (the other half of a change cut short).
        if (!absent.empty()) {
            const QSet<QByteArray>& kept = keptContents();
            QSet<QString> tiedToPresent;
            std::size_t next = 0;
            for (std::size_t k = 0; k < links.size(); ++k) {
                if (next < absent.size() && absent[next] == k)
                    ++next;
                else
                    tiedToPresent.insert(links[k].file);
            }
            for (std::size_t k : absent)
                if (!kept.contains(links[k].record) || tiedToPresent.contains(links[k].file)) {
                    asStored = false;
                    break;
                }
        }
    }
    keptSettledWith_ = keptGeneration_;
    if (asStored) {
        settled_ = stored; // in step with the records: nothing to settle
        settledAsStored_ = true;
        return *settled_;
    }
    QSet<QByteArray> present;
    for (const TaxRecord& record : data_.records())
        if (namedPrints_.contains(record.fingerprint()))
            present.insert(record.bytes());
    settled_ = quillary::settledIndex(stored, path_, data_.records(),
                                      [&present](const QByteArray& bytes) {
                                          return present.contains(bytes);
                                      });
    // Settling may tie a link to another record: its content counts too.
    for (const ReceiptLink& link : settled_->index.links)
        namedPrints_.insert(TaxRecord::fingerprintOf(link.record.constData(), link.record.size()));
    settledAsStored_ = false;
    return *settled_;
}

const QSet<QByteArray>& FileDocument::keptContents()
{
    const FileStamp stamp = fileStamp(deletedPath_);
    if (!kept_ || stamp != keptStamp_) {
        // What cannot be read of it only means that fewer links are kept
        // back for a restore, as when settling from the disk.
        DeletedFile deleted;
        readDeletedFile(deletedPath_, deleted);
        QSet<QByteArray> kept;
        for (const DeletedEntry& entry : deleted.entries)
            kept.insert(entry.record.bytes());
        kept_ = std::move(kept);
        keptStamp_ = stamp;
    }
    return *kept_;
}

const QHash<QByteArray, QStringList>& FileDocument::receiptsByRecord()
{
    if (!byRecord_)
        byRecord_ = quillary::receiptsByRecord(settledIndex().index);
    return *byRecord_;
}

const RegisterData& FileDocument::countedData()
{
    // Counted once for every view of the file.
    const QHash<QByteArray, QStringList>& receipts = receiptsByRecord();
    if (!data_.receiptsCounted())
        data_.countReceiptsFrom(receipts);
    return data_;
}

Documents::Documents(FileServices& files, QObject* parent)
    : QObject(parent)
    , files_(files)
{
    files_.setContentObserver([this](const FileServices::WriteNote& note) { noteWrite(note); });
}

Documents::~Documents()
{
    files_.setContentObserver({});
}

std::shared_ptr<FileDocument> Documents::find(const QString& path) const
{
    const QString identity = DataFileLock::identity(path);
    for (const std::weak_ptr<FileDocument>& weak : documents_)
        if (std::shared_ptr<FileDocument> document = weak.lock();
            document && document->identity() == identity)
            return document;
    return nullptr;
}

std::shared_ptr<FileDocument> Documents::open(const QString& path)
{
    if (std::shared_ptr<FileDocument> document = find(path))
        return document;
    std::erase_if(documents_, [](const std::weak_ptr<FileDocument>& weak) { return weak.expired(); });
    auto document = std::make_shared<FileDocument>(path);
    documents_.push_back(document);
    return document;
}

void Documents::noteWrite(const FileServices::WriteNote& note)
{
    QString identity; // of the note's path, made once and only when needed
    for (const std::weak_ptr<FileDocument>& weak : documents_) {
        const std::shared_ptr<FileDocument> document = weak.lock();
        if (!document)
            continue;
        if (note.fileNo == 0
            && (note.path == document->indexPath() || note.path == document->deletedPath())) {
            document->noteWrite(note);
            continue;
        }
        if (note.path != document->path()) {
            if (identity.isEmpty())
                identity = DataFileLock::identity(note.path);
            if (identity != document->identity())
                continue;
        }
        document->noteWrite(note);
    }
}

} // namespace quillary
