// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/splitfile.h"

#include "platform/fileservices.h"
#include "platform/sidefile.h"
#include "records/splitchanges.h"
#include "records/taxrecord.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace quillary {

namespace {

const QByteArray kFormatLine = QByteArrayLiteral("Quillary split payments 1");
constexpr qsizetype kKeyLength = 65;

} // namespace

QString splitsPath(const QString& dataPath)
{
    return dataPath + QStringLiteral(".splits");
}

bool SplitPayments::contains(const QByteArray& key) const
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void SplitPayments::add(const QByteArray& key)
{
    if (!contains(key))
        keys.push_back(key);
}

QByteArray encodeSplits(const SplitPayments& payments)
{
    QByteArray out = kFormatLine + '\n';
    for (const QByteArray& key : payments.keys) {
        // The date and party for a person reading the file; tabs and line
        // ends in them would break the line, so they become blanks.
        QByteArray readable = key.left(15).trimmed() + ' ' + key.mid(45).trimmed();
        for (char& c : readable)
            if (c == '\t' || c == '\n' || c == '\r')
                c = ' ';
        out += key.toHex() + '\t' + readable + '\n';
    }
    return out;
}

SplitFile decodeSplits(const QByteArray& bytes)
{
    SplitFile out;
    out.status = SplitFileStatus::Ok;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.front().trimmed() != kFormatLine) {
        out.status = SplitFileStatus::Unreadable;
        out.problems << QStringLiteral("it is not a file of split payments of this program's format");
        return out;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QByteArray hex = line.left(line.indexOf('\t') < 0 ? line.size() : line.indexOf('\t'));
        const QByteArray key = QByteArray::fromHex(hex);
        const bool hexOnly = std::all_of(hex.begin(), hex.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
        if (!hexOnly || key.size() != kKeyLength) {
            out.status = SplitFileStatus::Damaged;
            if (out.problems.size() < 100)
                out.problems << QStringLiteral("line %1 names no payment").arg(i + 1);
            continue;
        }
        if (qsizetype(out.payments.keys.size()) >= kMaxSplitPayments) {
            out.status = SplitFileStatus::Damaged;
            out.problems << QStringLiteral("more than %1 payments; the rest are left out")
                                .arg(QLocale().toString(kMaxSplitPayments));
            break;
        }
        out.payments.add(key);
    }
    return out;
}

SplitFile readSplitFile(const QString& path)
{
    SplitFile out;
    QByteArray bytes;
    QString why;
    qint64 size = 0;
    switch (readSideFile(path, kMaxSplitFileSize, bytes, &why, &size)) {
    case SideFileRead::Missing:
        return out;
    case SideFileRead::TooLarge:
        out.status = SplitFileStatus::Unreadable;
        out.problems << QStringLiteral("it holds %1 bytes, more than a file of split payments can")
                            .arg(QLocale().toString(size));
        return out;
    case SideFileRead::Unreadable:
        out.status = SplitFileStatus::Unreadable;
        out.problems << why;
        return out;
    case SideFileRead::Read:
        break;
    }
    return decodeSplits(bytes);
}

bool writeSplitFile(const FileServices& files, const QString& path, const SplitPayments& payments,
                    QString* error)
{
    return files.writeFileAtomically(path, encodeSplits(payments), error);
}

QSet<QByteArray> splitKeysIn(const SplitPayments& payments, const std::vector<TaxRecord>& records)
{
    QSet<QByteArray> out;
    if (payments.keys.empty())
        return out;
    // Looked up without a key made for each record: most are of no split.
    const PaymentSet named(payments.keys);
    QHash<QByteArray, int> counts;
    for (const TaxRecord& record : records) {
        if (!named.contains(record))
            continue;
        QByteArray key = paymentKey(record);
        if (++counts[key] == 2)
            out.insert(std::move(key));
    }
    return out;
}

SplitPayments withoutStale(const SplitPayments& payments, const std::vector<TaxRecord>& records)
{
    if (payments.keys.empty())
        return payments;
    const PaymentSet named(payments.keys);
    QSet<QByteArray> present;
    for (const TaxRecord& record : records)
        if (named.contains(record))
            present.insert(paymentKey(record));
    SplitPayments out;
    for (const QByteArray& key : payments.keys)
        if (present.contains(key))
            out.keys.push_back(key);
    return out;
}

} // namespace quillary
