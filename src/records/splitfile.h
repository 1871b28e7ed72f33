// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Which payments of a data file were split into parts, beside the data file
// under its name with ".splits" added ("Taxrecs.dat.splits"). The data file
// has no room to mark a record as a part, and a record has no number that
// stays with it; so a payment is named by what its parts share and keep
// whatever else is changed in them: the date, invoice number, pay method
// and party as stored (paymentKey). The records of the file that share a
// named payment's key, two or more, are its parts, wherever a sort or an
// edit puts them. A part whose date or party is changed leaves the payment;
// a payment whose parts were all joined or deleted names no part and is
// left out of the file at the next split or join.
//
// The file is text: a format line, then one line per payment: its key in
// hexadecimal, a tab, and its date and party for a person to read (not
// read back). The reader takes it for hostile input: a size limit, an
// ordinary file only, and each line that breaks the format refused alone.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace quillary {

class FileServices;
class TaxRecord;

inline constexpr qint64 kMaxSplitFileSize = 4 * 1024 * 1024;
inline constexpr int kMaxSplitPayments = 32767;

QString splitsPath(const QString& dataPath);

enum class SplitFileStatus { Ok, Missing, Damaged, Unreadable };

struct SplitPayments {
    // The payments' keys, in the order they were split.
    std::vector<QByteArray> keys;
    bool contains(const QByteArray& key) const;
    void add(const QByteArray& key);
    friend bool operator==(const SplitPayments&, const SplitPayments&) = default;
};

struct SplitFile {
    SplitFileStatus status = SplitFileStatus::Missing;
    SplitPayments payments;
    QStringList problems;
    // A damaged file's readable lines are kept when it is written again;
    // only a file that could not be read at all is never written over.
    bool writable() const { return status != SplitFileStatus::Unreadable; }
};

QByteArray encodeSplits(const SplitPayments& payments);
SplitFile decodeSplits(const QByteArray& bytes);
SplitFile readSplitFile(const QString& path);
bool writeSplitFile(const FileServices& files, const QString& path, const SplitPayments& payments,
                    QString* error = nullptr);

// The payments of records that are split: their keys that two or more of
// records share and payments names.
QSet<QByteArray> splitKeysIn(const SplitPayments& payments, const std::vector<TaxRecord>& records);
// payments without the keys no record of records has: kept small.
SplitPayments withoutStale(const SplitPayments& payments, const std::vector<TaxRecord>& records);

} // namespace quillary
