// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The receipts index: its text form, reading it as it is found on the disk
// (anything may be there), and the links kept with their records.

#include "receiptstore.h"

#include "platform/fileservices.h"
#include "platform/localeservices.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace quillary {

namespace {

// The format line: a name a person recognises, then the version. A later
// format gets a higher version, which this one does not read.
constexpr char kFormatName[] = "Quillary receipts index";
constexpr int kFormatVersion = 1;
constexpr int kFieldCount = 5;
// The longest date, party or amount text kept: the fields are narrower
// still, but a line edited by hand may hold anything.
constexpr int kMaxTextLength = 64;

// A field as the index keeps it: without tabs or line breaks, which would
// break the line, and trimmed after that, so that it reads back the same.
// Matching uses the same form.
QString indexText(const QString& field)
{
    QString text = field;
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    }
    return trimBlanks(text);
}

// indexText(field) in UTF-8 at the end of out, made in place: an index of
// thousands of lines is encoded twice for every change of a record with
// receipts.
void appendIndexText(QByteArray& out, QStringView field)
{
    auto blank = [](QChar c) {
        return c == u' ' || c.unicode() < 0x20 || c.unicode() == 0x7f;
    };
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && blank(field[begin]))
        ++begin;
    while (end > begin && blank(field[end - 1]))
        --end;
    const QStringView text = field.sliced(begin, end - begin);
    bool plain = true;
    for (QChar c : text)
        if (c.unicode() >= 0x7f || c.unicode() < 0x20) {
            plain = false;
            break;
        }
    if (plain) {
        const qsizetype at = out.size();
        out.resize(at + text.size());
        char* to = out.data() + at;
        for (QChar c : text)
            *to++ = char(c.unicode());
        return;
    }
    out += indexText(text.toString()).toUtf8();
}

struct Fuzzy {
    QString date, party, amount;
    friend bool operator==(const Fuzzy&, const Fuzzy&) = default;
};
size_t qHash(const Fuzzy& f, size_t seed = 0)
{
    return qHashMulti(seed, f.date, f.party, f.amount);
}
Fuzzy fuzzyOf(const TaxRecord& record)
{
    return {indexText(record.field(Field::Date)), indexText(record.field(Field::Party)),
            indexText(record.field(Field::Amount))};
}

// UTF-8 text, or nothing for bytes that are not UTF-8.
std::optional<QString> utf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isHex(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// One receipt's line, or why it is refused.
std::optional<ReceiptLink> parseLine(QByteArrayView line, QString* why)
{
    if (line.size() > kMaxIndexLineBytes) {
        *why = QStringLiteral("longer than %1 bytes").arg(kMaxIndexLineBytes);
        return std::nullopt;
    }
    QList<QByteArrayView> fields;
    qsizetype from = 0;
    for (;;) {
        const qsizetype tab = line.indexOf('\t', from);
        fields.push_back(line.sliced(from, (tab < 0 ? line.size() : tab) - from));
        if (tab < 0 || fields.size() > kFieldCount)
            break;
        from = tab + 1;
    }
    if (fields.size() != kFieldCount) {
        *why = QStringLiteral("not %1 fields separated by tabs").arg(kFieldCount);
        return std::nullopt;
    }
    const std::optional<QString> file = utf8(fields[0]);
    if (!file || !isPlainReceiptName(*file)) {
        *why = QStringLiteral("the file name is not a plain name inside the folder");
        return std::nullopt;
    }
    if (fields[1].size() != 2 * kRecordLength || !isHex(fields[1])) {
        *why = QStringLiteral("the record is not %1 bytes in hexadecimal").arg(kRecordLength);
        return std::nullopt;
    }
    ReceiptLink link;
    link.file = *file;
    link.record = QByteArray::fromHex(fields[1].toByteArray());
    QString* texts[] = {&link.date, &link.party, &link.amount};
    for (int i = 0; i < 3; ++i) {
        const std::optional<QString> text = utf8(fields[2 + i]);
        if (!text || text->size() > kMaxTextLength) {
            *why = QStringLiteral("the record's date, party or amount is no short UTF-8 text");
            return std::nullopt;
        }
        *texts[i] = indexText(*text);
    }
    return link;
}

} // namespace

ReceiptLink linkTo(const QString& file, const TaxRecord& record)
{
    const Fuzzy f = fuzzyOf(record);
    return {file, record.bytes(), f.date, f.party, f.amount};
}

QByteArray encodeIndex(const ReceiptIndex& index)
{
    QByteArray out = QByteArray(kFormatName) + '\t' + QByteArray::number(kFormatVersion) + '\n';
    // Appended in place: the index is written twice around every change of
    // a record that has receipts, and a large one holds thousands of lines.
    out.reserve(out.size() + qsizetype(index.links.size()) * (2 * kRecordLength + 96));
    static constexpr char kHex[] = "0123456789abcdef";
    for (const ReceiptLink& link : index.links) {
        out += QStringView(link.file).toUtf8();
        out += '\t';
        const QByteArray record = link.record.size() == kRecordLength
            ? link.record
            : TaxRecord::fromBytes(link.record).bytes();
        const qsizetype at = out.size();
        out.resize(at + 2 * kRecordLength);
        char* hex = out.data() + at;
        for (const char c : record) {
            *hex++ = kHex[(uchar(c) >> 4) & 0xf];
            *hex++ = kHex[uchar(c) & 0xf];
        }
        out += '\t';
        appendIndexText(out, link.date);
        out += '\t';
        appendIndexText(out, link.party);
        out += '\t';
        appendIndexText(out, link.amount);
        out += '\n';
    }
    return out;
}

ReadIndex decodeIndex(const QByteArray& bytes)
{
    ReadIndex result;
    auto refuse = [&](IndexStatus status, const QString& why) {
        result.status = status;
        result.why = why;
        return result;
    };
    if (bytes.size() > kMaxIndexBytes)
        return refuse(IndexStatus::Damaged,
                      QStringLiteral("larger than %1 bytes").arg(kMaxIndexBytes));
    qsizetype end = bytes.indexOf('\n');
    QByteArrayView head = QByteArrayView(bytes).first(end < 0 ? bytes.size() : end);
    if (head.endsWith('\r'))
        head.chop(1);
    const QByteArray name = QByteArray(kFormatName) + '\t';
    if (!head.startsWith(name))
        return refuse(IndexStatus::Damaged, QStringLiteral("no receipts index"));
    bool ok = false;
    const int version = head.sliced(name.size()).toInt(&ok);
    if (!ok || version < 1)
        return refuse(IndexStatus::Damaged, QStringLiteral("no receipts index"));
    if (version > kFormatVersion)
        return refuse(IndexStatus::Unreadable,
                      QStringLiteral("written by a newer version of the program (format %1)")
                          .arg(version));

    QHash<QString, QString> names; // case folded: as spelled
    QSet<std::pair<QString, QByteArray>> tied;
    int number = 1;
    while (end >= 0) {
        const qsizetype from = end + 1;
        end = bytes.indexOf('\n', from);
        const qsizetype to = end < 0 ? bytes.size() : end;
        QByteArrayView line = QByteArrayView(bytes).sliced(from, to - from);
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (number > kMaxIndexLines) {
            result.index.problems << QStringLiteral("line %1 and after: more than %2 lines")
                                         .arg(number)
                                         .arg(kMaxIndexLines);
            break;
        }
        QString why;
        std::optional<ReceiptLink> link = parseLine(line, &why);
        // A file may be tied to two record contents (while a change of its
        // record is being written), but under one spelling only: on some
        // file systems two spellings are one file, on others two.
        if (link) {
            const QString folded = link->file.toCaseFolded();
            const auto spelled = names.constFind(folded);
            if ((spelled != names.cend() && *spelled != link->file)
                || tied.contains({link->file, link->record})) {
                link.reset();
                why = QStringLiteral("the file is named on an earlier line");
            } else {
                names.insert(folded, link->file);
            }
        }
        if (!link) {
            result.index.problems << QStringLiteral("line %1: %2").arg(number).arg(why);
            continue;
        }
        tied.insert({link->file, link->record});
        result.index.links.push_back(std::move(*link));
    }
    if (!result.index.problems.isEmpty())
        return refuse(IndexStatus::Damaged, result.index.problems.join(u'\n'));
    result.status = IndexStatus::Ok;
    return result;
}

ReadIndex readIndex(const QString& folder)
{
    ReadIndex result;
    auto refuse = [&](const QString& why) {
        result.status = IndexStatus::Unreadable;
        result.why = why;
        return result;
    };
    const QString path = QDir(folder).filePath(QLatin1String(kReceiptIndexName));
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return result; // Missing
    if (info.isSymLink()) {
        // A link may stay inside the folder (a user's own arrangement); one
        // leading out would make the program read or write a file elsewhere.
        const QString target = info.canonicalFilePath();
        const QString inside = QFileInfo(folder).canonicalFilePath() + u'/';
        if (target.isEmpty() || !target.startsWith(inside))
            return refuse(QStringLiteral("%1 is a link leading out of the folder").arg(path));
    }
    const QString notAFile = FileServices::whyNotAFile(path);
    if (!notAFile.isEmpty())
        return refuse(notAFile);
    // Not read at all when it is too large to be one.
    if (info.size() > kMaxIndexBytes) {
        result.status = IndexStatus::Damaged;
        result.why = QStringLiteral("larger than %1 bytes").arg(kMaxIndexBytes);
        return result;
    }
    QByteArray bytes;
    QString why;
    if (!FileServices::readFile(path, bytes, &why))
        return refuse(why);
    return decodeIndex(bytes);
}

bool writeIndex(const FileServices& files, const QString& folder, const ReceiptIndex& index,
                QString* error)
{
    for (const ReceiptLink& link : index.links) {
        if (!isPlainReceiptName(link.file)) {
            if (error)
                *error = QStringLiteral("\"%1\" is no receipt's name").arg(link.file);
            return false;
        }
    }
    return files.writeFileAtomically(QDir(folder).filePath(QLatin1String(kReceiptIndexName)),
                                     encodeIndex(index), error);
}

QStringList receiptsOf(const ReceiptIndex& index, const TaxRecord& record)
{
    const QByteArray bytes = record.bytes();
    QStringList files;
    for (const ReceiptLink& link : index.links) {
        if (link.record == bytes)
            files << link.file;
    }
    return files;
}

QStringList refind(ReceiptIndex& index, const std::vector<TaxRecord>& records,
                   const std::vector<TaxRecord>& deleted)
{
    QSet<QByteArray> present;
    present.reserve(qsizetype(records.size()));
    for (const TaxRecord& record : records)
        present.insert(record.bytes());
    QSet<QByteArray> kept;
    for (const TaxRecord& record : deleted)
        kept.insert(record.bytes());

    // A file tied to a record that is there and to one that is not: the
    // second is the other half of a change that was cut short.
    QSet<QString> found;
    for (const ReceiptLink& link : index.links) {
        if (present.contains(link.record))
            found.insert(link.file);
    }
    std::erase_if(index.links, [&](const ReceiptLink& link) {
        return !present.contains(link.record) && found.contains(link.file);
    });

    // The distinct record contents under each date, party and amount, made
    // only when a link has lost its record: an index in step with the file
    // (the usual case, and a large file's) needs no texts of its records.
    QHash<Fuzzy, QList<QByteArray>> byFuzzy;
    bool fuzzyMade = false;
    auto makeFuzzy = [&] {
        QSet<QByteArray> seen;
        for (const TaxRecord& record : records) {
            const QByteArray bytes = record.bytes();
            if (seen.contains(bytes))
                continue;
            seen.insert(bytes);
            byFuzzy[fuzzyOf(record)].push_back(bytes);
        }
        fuzzyMade = true;
    };
    for (ReceiptLink& link : index.links) {
        if (present.contains(link.record))
            continue;
        if (!fuzzyMade && !kept.contains(link.record))
            makeFuzzy();
        // A deleted record comes back with its receipts when it is put
        // back; another record like it must not take them meanwhile.
        const auto candidates = kept.contains(link.record)
            ? byFuzzy.cend()
            : byFuzzy.constFind(Fuzzy{link.date, link.party, link.amount});
        if (candidates != byFuzzy.cend() && candidates->size() == 1) {
            link = linkTo(link.file, TaxRecord::fromBytes(candidates->front()));
            found.insert(link.file);
        }
    }
    // A file found again by one of its ties needs none of its others, nor
    // a second tie to the same record.
    QSet<std::pair<QString, QByteArray>> ties;
    std::erase_if(index.links, [&](const ReceiptLink& link) {
        if (!present.contains(link.record) && found.contains(link.file))
            return true;
        const std::pair<QString, QByteArray> tie{link.file, link.record};
        if (ties.contains(tie))
            return true;
        ties.insert(tie);
        return false;
    });
    // Two halves of a change both gone: the receipt is listed once, but
    // both ties stay for whichever record comes back.
    QStringList orphans;
    QSet<QString> listed;
    for (const ReceiptLink& link : index.links) {
        if (!present.contains(link.record) && !listed.contains(link.file)) {
            listed.insert(link.file);
            orphans << link.file;
        }
    }
    return orphans;
}

QHash<QByteArray, QStringList> receiptsByRecord(const ReceiptIndex& index)
{
    QHash<QByteArray, QStringList> byRecord;
    byRecord.reserve(qsizetype(index.links.size()));
    for (const ReceiptLink& link : index.links)
        byRecord[link.record] << link.file;
    return byRecord;
}

} // namespace quillary
