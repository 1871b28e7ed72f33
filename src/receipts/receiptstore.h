// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// receipts/: the scans, photos and PDFs attached to records, kept in a
// folder beside the data file ("Taxrecs.dat receipts"), and the index that
// ties each of them to its record. No widgets; it uses the records and the
// platform's Core services only.
//
// A record has no number that stays with it (sorting, deleting and editing
// move and change records), so a receipt is tied to the record's content:
// the index keeps the whole 130 bytes of the record for the exact match and
// its date, party and amount as text to find it again when the record was
// changed where the program could not follow (another copy of the program,
// a kill between writes). Two records with the same 130 bytes cannot be told
// apart: they share one list of receipts.
//
// The folder holds copies: a receipt is copied in and never moved or linked,
// so the user's own file stays where it was and the folder can be backed up
// with the data file. Only the program holding the data file's lock writes
// the folder.

#include "records/taxrecord.h"

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quillary {

class FileServices;

// The receipts folder of a data file: "<data path> receipts".
QString receiptFolder(const QString& dataPath);
// The name of the index file inside that folder.
inline constexpr char kReceiptIndexName[] = "index.txt";

// A name a person finds a receipt by: "2025-03-14 Office Depot 123.45.pdf",
// the record's date in ISO form (the field as typed when it is no date),
// its party or, without one, its description, and its amount. Characters
// that some file system refuses become '-', leading dots go (no hidden
// file), and the name before the suffix is at most kMaxReceiptStem
// characters. suffix is the extension without its dot, may be empty.
inline constexpr int kMaxReceiptStem = 120;
QString receiptFileName(const TaxRecord& record, const QString& suffix,
                        const QLocale& locale = QLocale());
// Whether name is a plain file name receipts may have in the folder: not
// empty, no folder part, none of the characters receiptFileName replaces,
// no leading dot, not the index itself.
bool isPlainReceiptName(const QString& name);

// One receipt of the index and the record it belongs to.
struct ReceiptLink {
    QString file;      // a plain name inside the folder
    QByteArray record; // the record's 130 bytes
    // The record's date, party and amount, blanks trimmed.
    QString date;
    QString party;
    QString amount;
    friend bool operator==(const ReceiptLink&, const ReceiptLink&) = default;
};
ReceiptLink linkTo(const QString& file, const TaxRecord& record);

struct ReceiptIndex {
    std::vector<ReceiptLink> links;
    // The lines that were refused on reading, each with its number and why.
    QStringList problems;
};

enum class IndexStatus {
    Ok,         // read whole
    Missing,    // no index (no receipts yet)
    Damaged,    // read, but some lines (or the whole file) refused: see problems
    Unreadable, // not an ordinary file, a newer format, or the disk refused
};

struct ReadIndex {
    IndexStatus status = IndexStatus::Missing;
    ReceiptIndex index;
    QString why; // for Damaged and Unreadable
};

// Limits on what is read, so that a hostile or broken index costs little.
inline constexpr qint64 kMaxIndexBytes = 8 * 1024 * 1024;
inline constexpr int kMaxIndexLines = 100000;
inline constexpr int kMaxIndexLineBytes = 4096;

// The index as text: a format line, then one line per receipt of five
// fields separated by tabs: file name, the record's bytes in hexadecimal,
// date, party and amount.
QByteArray encodeIndex(const ReceiptIndex& index);
// Reads any bytes: lines that break the format are refused one by one and
// named in problems; the others are kept.
ReadIndex decodeIndex(const QByteArray& bytes);
// Reads the index of a receipts folder. Refuses anything but an ordinary
// file inside the folder (a named pipe, a device, a link leading out).
ReadIndex readIndex(const QString& folder);
// Writes the index atomically; refuses a link whose file is no plain name.
bool writeIndex(const FileServices& files, const QString& folder, const ReceiptIndex& index,
                QString* error = nullptr);

// name, or with " (2)", " (3)"... before the suffix the first that is free:
// taken by no file in the folder and no link of the index. Names that
// differ only in the case of letters count as the same (they are on some
// file systems).
QString uniqueReceiptName(const QString& folder, const ReceiptIndex& index, const QString& name);

// Copies source into the receipts folder of dataPath (making the folder)
// under a unique receiptFileName and adds it to the index. The copy is
// written under a temporary name and renamed once it is whole on the disk,
// so a kill or a full disk leaves no half file under a receipt's name. On
// failure nothing new stays in the folder and the index is unchanged. An
// index that is damaged or unreadable is not written over.
bool attachReceipt(const FileServices& files, const QString& dataPath, const TaxRecord& record,
                   const QString& source, QString* addedName = nullptr,
                   QString* error = nullptr);
// The same with the index as it is on the disk, known already (stored: the
// document of the file keeps it), which is then not read again; written
// (when given) receives the index as written.
bool attachReceipt(const FileServices& files, const QString& dataPath, const TaxRecord& record,
                   const QString& source, const std::optional<ReadIndex>& stored,
                   ReceiptIndex* written, QString* addedName = nullptr,
                   QString* error = nullptr);

// Removes from the receipts folder of dataPath the temporary files that a
// copy or an index write stopped in the middle (a kill, a power cut) left
// behind: hidden files named "." + a receipt's or the index's name + "." +
// six letters or digits, as the atomic writes name them. Only for the
// holder of the data file's lock. Answers how many went.
int removeReceiptLeftovers(const QString& dataPath);

// The receipts of record: those whose link holds exactly its 130 bytes.
QStringList receiptsOf(const ReceiptIndex& index, const TaxRecord& record);
// Settles the index with the records as they are now (the file's records
// in any order; deleted: those the deleted-records keeping holds). A link
// whose record is in none of records:
// - goes when its file is tied to a record that is there as well (the
//   other half of a change cut short by a kill);
// - stays as it is when its record was deleted, for a restore to bring back;
// - otherwise finds its record again by date, party and amount when they
//   pick out exactly one record content (the link then takes its bytes).
// Answers the receipts left without a record, each once.
QStringList refind(ReceiptIndex& index, const std::vector<TaxRecord>& records,
                   const std::vector<TaxRecord>& deleted = {});

// Each record content's receipts, for views that show many records.
QHash<QByteArray, QStringList> receiptsByRecord(const ReceiptIndex& index);

} // namespace quillary
