// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/fileservices.h"
#include "receipts/receiptstore.h"
#include "reports/register.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace quillary {

class MileageDocument;
class PayeeDocument;
class SplitDocument;
class ReceiptReading;

// Which records of a document changed between two of its generations.
struct RecordsChange {
    quint64 from = 0;
    quint64 to = 0;
    // The handles whose writes made the change (their file numbers); none
    // when the file was read anew because another program changed it.
    std::vector<int> fileNos;
    // Every record may have changed, moved, come or gone.
    bool all = false;
    // Otherwise: the indices (record number - 1) of the records changed in
    // place, ascending.
    std::vector<int> records;
};

// One open data file as every window of this program sees it: its records
// read once and their register entries, the receipts index as it is on the
// disk and as settled with the records. It is kept in step by every write
// of this program, whichever window or handle makes it (the file services
// tell it what each write put where), so that no window reads the file to
// learn what another wrote; and it tells its views which records changed.
// A change by another program is found by the file's stamp and read anew,
// and then every view is told that all records may have changed.
//
// Views get a document from Documents and share it while any of them
// holds it.
class FileDocument final : public QObject {
    Q_OBJECT
public:
    explicit FileDocument(const QString& path);
    ~FileDocument() override;

    // The data file's absolute path and its identity (DataFileLock's).
    const QString& path() const { return path_; }
    const QString& identity() const { return identity_; }

    // The records as they are now: read on first use and when another
    // program changed the file; false (error says why) when it cannot be
    // read. Cheap when nothing changed: a stat of the file and the index.
    bool ensureCurrent(QString* error = nullptr);
    // The file as it is at its path now, read anew: the user chose to show
    // it after another program replaced it. Every view is told.
    bool reopen(QString* error = nullptr);
    // As last made current.
    const RegisterData& data() const { return data_; }
    const std::vector<TaxRecord>& records() const { return data_.records(); }
    quint64 generation() const { return generation_; }

    // The receipts index as it is on the disk (read on first use, then
    // kept in step with this program's writes of it), and settled with the
    // records as readSettledIndex settles it; each record content's
    // receipts. Call ensureCurrent first.
    const ReadIndex& storedIndex();
    const ReadIndex& settledIndex();
    const QHash<QByteArray, QStringList>& receiptsByRecord();
    // data() with each record's count of receipts (RegisterData's).
    const RegisterData& countedData();
    // Whether the settled index is the stored one as it is (nothing needed
    // settling): the receipts of a record then changed only where a write
    // moved them.
    bool settledAsStored() { settledIndex(); return settledAsStored_; }
    // Counts up whenever the receipts of any record may have changed.
    quint64 receiptsGeneration() const { return receiptsGeneration_; }

    // How often the data file and the receipts index were read: for tests
    // and benchmarks that a change is followed without reading.
    int fileReads() const { return fileReads_; }
    int indexReads() const { return indexReads_; }

    // A write of this program (Documents passes on those of this file and
    // of the files beside it).
    void noteWrite(const FileServices::WriteNote& note);
    // The index a caller has just written whole (none: it wrote nothing, or
    // cannot tell what): taken as it is instead of decoding what was
    // written, which a large index would make most of a change's work.
    void indexWritten(const std::optional<ReceiptIndex>& index);
    // The paths of the receipts index and of the deleted records beside
    // the file.
    const QString& indexPath() const { return indexPath_; }
    const QString& deletedPath() const { return deletedPath_; }
    // The mileage log beside the file (read when first asked for).
    MileageDocument& mileage();
    // What is kept about the payees beside the file (read when first asked
    // for).
    PayeeDocument& payees();
    // Which payments were split into parts (read when first asked for).
    SplitDocument& splits();
    // The receipts of the file being read, and the words read from them
    // (made when first asked for; files writes the words beside the index).
    ReceiptReading& receiptReading(const FileServices& files);

signals:
    // Told once the event loop is back, so that no view hears of a change
    // in the middle of another one's; changes made meanwhile come as one.
    void recordsChanged(const quillary::RecordsChange& change);
    void receiptsChanged();

private:
    bool readFile(QString* error);
    void setAllRecords(std::vector<TaxRecord> records);
    // setAllRecords for a write of this program, the receipts told when
    // their links may have changed.
    void replaceRecords(std::vector<TaxRecord> records);
    // Records from first on rewritten with bytes, over as many as there
    // were: those that differ are taken and told.
    void applyInPlace(int fileNo, const QByteArray& bytes, qint64 first);
    void changed(int fileNo, bool all, const std::vector<int>& records);
    void receiptsMayHaveChanged();
    void setStored(std::optional<ReadIndex> stored);
    // The contents of the deleted records, read when a link needs them.
    const QSet<QByteArray>& keptContents();

    QString path_;
    QString identity_;
    QString indexPath_;
    QString deletedPath_;
    bool read_ = false;
    // A write was not one this document could follow: the file is read
    // again when next asked for, and every view told.
    bool mustRead_ = false;
    FileStamp stamp_;
    FileStamp indexStamp_;
    RegisterData data_;
    quint64 generation_ = 0;

    std::optional<QByteArray> indexBytes_; // as last written here, not yet decoded
    std::optional<ReadIndex> stored_;
    std::optional<ReadIndex> settled_;
    // The fingerprints of the records the links of settled_ name.
    QSet<quint64> namedPrints_;
    // settled_ is the stored index as it is: every link names a record that
    // is there, or one kept among the deleted records; made with the deleted
    // records as keptSettledWith_ counts them.
    bool settledAsStored_ = false;
    quint64 keptSettledWith_ = 0;
    // The contents of the deleted records (keptContents()).
    std::optional<QSet<QByteArray>> kept_;
    FileStamp keptStamp_;
    quint64 keptGeneration_ = 0;
    // Of the stored index: the fingerprint of each link's record, and
    // whether a file may be tied twice to one content.
    std::optional<std::vector<quint64>> storedPrints_;
    bool storedTiedTwice_ = false;
    std::optional<QHash<QByteArray, QStringList>> byRecord_;
    quint64 receiptsGeneration_ = 0;

    std::optional<RecordsChange> pending_;
    bool receiptsPending_ = false;

    int fileReads_ = 0;
    int indexReads_ = 0;
    MileageDocument* mileage_ = nullptr; // a child, made when first asked for
    PayeeDocument* payees_ = nullptr;    // the same
    SplitDocument* splits_ = nullptr;    // the same
    ReceiptReading* reading_ = nullptr;  // the same
};

// The documents of the open data files: one per file, however its path is
// spelled, shared by the views that hold it and gone when none does. Hears
// of every write through the file services it is given.
class Documents final : public QObject {
    Q_OBJECT
public:
    explicit Documents(FileServices& files, QObject* parent = nullptr);
    ~Documents() override;

    // The document of the data file at path: the one open already, or a new
    // one (which reads nothing until it is used).
    std::shared_ptr<FileDocument> open(const QString& path);
    // The document of path when one is open, else none.
    std::shared_ptr<FileDocument> find(const QString& path) const;

private:
    void noteWrite(const FileServices::WriteNote& note);

    FileServices& files_;
    std::vector<std::weak_ptr<FileDocument>> documents_;
};

} // namespace quillary

Q_DECLARE_METATYPE(quillary::RecordsChange)
