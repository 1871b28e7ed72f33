// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "receipts/receipttexts.h"

#include "platform/fileservices.h"
#include "receipts/receiptstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quillary {

namespace {

// The first line a file must hold; decodeReceiptTexts marks a file whose first line differs
// Unreadable and reads none of its entries.
constexpr char kFormatLine[] = "Quillary receipt text 1";
constexpr int kMaxLines = 200000;

// Keeps each receipt on one line with exactly two tabs: the text's own tabs and line ends become
// two-byte escapes. UTF-8 bytes of non-ASCII characters are all 0x80 or above, so they pass
// unchanged. Example: "a\tb" is written as the four bytes a, \, t, b.
QByteArray escaped(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.left(kMaxKeptWords).toUtf8();
    out.reserve(utf8.size() + 16);
    for (char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// The reverse of escaped. It returns false on a backslash at the end of the field or before any
// letter but \, t, n or r, so the caller refuses the whole line. The result is cut again because a
// file can hold longer text than escaped writes.
bool unescaped(const QByteArray& field, QString* text)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= field.size())
            return false;
        switch (field[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    *text = QString::fromUtf8(out).left(kMaxKeptWords);
    return true;
}

} // namespace

QByteArray encodeReceiptTexts(const ReceiptTexts& texts)
{
    QByteArray out = QByteArray(kFormatLine) + '\n';
    // In the order of the names, so that the same texts make the same file.
    QStringList names = texts.byFile.keys();
    names.sort();
    for (const QString& name : names)
    {
        const KeptWords words = texts.byFile.value(name);
        // The name is written unescaped, and reading takes everything before the first tab as the
        // name; writeReceiptTexts checks each name with isPlainReceiptName before this is called.
        out += name.toUtf8() + (words.exact ? "\tpdf-text\t" : "\tocr\t") + escaped(words.text)
            + '\n';
    }
    return out;
}

ReadTexts decodeReceiptTexts(const QByteArray& bytes)
{
    ReadTexts result;
    const qsizetype firstEnd = bytes.indexOf('\n');
    // Without a newline, firstEnd is -1 and the whole input is compared; the loop's firstEnd >= 0
    // then reads no entries.
    if (bytes.left(firstEnd < 0 ? bytes.size() : firstEnd) != kFormatLine) {
        result.status = TextsStatus::Unreadable;
        result.why = QStringLiteral("it is not a file of receipts' words of this program");
        return result;
    }
    result.status = TextsStatus::Ok;
    qsizetype at = firstEnd + 1;
    int number = 1;
    while (firstEnd >= 0 && at < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size();
        const QByteArray line = bytes.mid(at, end - at);
        at = end + 1;
        ++number;
        if (number > kMaxLines) {
            result.texts.problems << QStringLiteral("more than %1 lines: the rest is not read")
                                         .arg(kMaxLines);
            break;
        }
        // Blank lines are skipped without a problem being noted.
        if (line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf('\t');
        const qsizetype second = tab < 0 ? -1 : line.indexOf('\t', tab + 1);
        const QString name = QString::fromUtf8(line.left(tab));
        const QByteArray how = second < 0 ? QByteArray() : line.mid(tab + 1, second - tab - 1);
        KeptWords words;
        words.exact = how == "pdf-text";
        QString why;
        // Checked in this order, so only the first reason a line fails is reported.
        if (second < 0)
            why = QStringLiteral("it has no words");
        else if (!isPlainReceiptName(name))
            why = QStringLiteral("no receipt's name");
        else if (how != "pdf-text" && how != "ocr")
            why = QStringLiteral("it does not say how the words were read");
        else if (!unescaped(line.mid(second + 1), &words.text))
            why = QStringLiteral("a broken escape");
        if (!why.isEmpty()) {
            result.texts.problems << QStringLiteral("line %1 is refused: %2").arg(number).arg(why);
            continue;
        }
        // If a name appears twice, the later line replaces the earlier one.
        result.texts.byFile.insert(name, words);
    }
    // Lines that pass are still returned; one refused line makes the whole result Damaged, with
    // the first problem as why.
    if (!result.texts.problems.isEmpty()) {
        result.status = TextsStatus::Damaged;
        result.why = result.texts.problems.front();
    }
    return result;
}

ReadTexts readReceiptTexts(const QString& folder)
{
    ReadTexts result;
    const QString path = QDir(folder).filePath(QLatin1String(kReceiptTextName));
    const QFileInfo info(path);
    // A link whose target is missing does not exist but is still a link, so both are tested.
    // Neither leaves the status Missing.
    if (!info.exists() && !info.isSymLink())
        return result;
    if (info.isSymLink()) {
        result.status = TextsStatus::Unreadable;
        result.why = QStringLiteral("%1 is a link").arg(path);
        return result;
    }
    const QString notAFile = FileServices::whyNotAFile(path);
    if (!notAFile.isEmpty() || info.size() > kMaxReceiptTextsBytes) {
        result.status = TextsStatus::Unreadable;
        result.why = notAFile.isEmpty() ? QStringLiteral("larger than %1 bytes").arg(kMaxReceiptTextsBytes)
                                        : notAFile;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = TextsStatus::Unreadable;
        result.why = file.errorString();
        return result;
    }
    // The read is capped as well, in case the file grew after its size was checked.
    return decodeReceiptTexts(file.read(kMaxReceiptTextsBytes));
}

bool writeReceiptTexts(const FileServices& files, const QString& folder, const ReceiptTexts& texts,
                       QString* error)
{
    // Every name is checked before anything is written, so one bad name leaves the file as it was.
    for (auto it = texts.byFile.cbegin(); it != texts.byFile.cend(); ++it) {
        if (!isPlainReceiptName(it.key())) {
            if (error)
                *error = QStringLiteral("\"%1\" is no receipt's name").arg(it.key());
            return false;
        }
    }
    return files.writeFileAtomically(QDir(folder).filePath(QLatin1String(kReceiptTextName)),
                                     encodeReceiptTexts(texts), error);
}

QStringList receiptsWithWords(const ReceiptTexts& texts, const QString& needle)
{
    QStringList out;
    // Without this, an empty or blank needle would match every receipt.
    if (needle.trimmed().isEmpty())
        return out;
    for (auto it = texts.byFile.cbegin(); it != texts.byFile.cend(); ++it)
        if (it.value().text.contains(needle, Qt::CaseInsensitive))
            out << it.key();
    return out;
}

ReceiptWordsIndex::ReceiptWordsIndex(const ReceiptTexts& texts)
{
    qsizetype size = 0;
    for (auto it = texts.byFile.cbegin(); it != texts.byFile.cend(); ++it)
        size += it.value().text.size() + 1;
    all_.reserve(size);
    for (auto it = texts.byFile.cbegin(); it != texts.byFile.cend(); ++it) {
        starts_.push_back(all_.size());
        names_ << it.key();
        QString folded = it.value().text.toCaseFolded();
        // A NUL inside would let a match run on into the next receipt's words.
        folded.replace(QChar(u'\0'), QChar(u' '));
        all_ += folded;
        all_ += QChar(u'\0');
    }
}

QStringList ReceiptWordsIndex::receiptsWith(const QString& needle) const
{
    QStringList out;
    // A needle holding a NUL could match across the end of one receipt into the next.
    if (needle.trimmed().isEmpty() || needle.contains(QChar(u'\0')))
        return out;
    const QString folded = needle.toCaseFolded();
    // Case-sensitive because both the needle and all_ are already folded.
    qsizetype at = all_.indexOf(folded, 0, Qt::CaseSensitive);
    while (at >= 0) {
        // upper_bound gives the first start after the match, so the start before it is the match's
        // receipt. Example: starts {0, 10, 25} and at 12 give next at 25 and receipt 1.
        const auto next = std::upper_bound(starts_.begin(), starts_.end(), at);
        const std::size_t receipt = std::size_t(next - starts_.begin()) - 1;
        out << names_[qsizetype(receipt)];
        // On from the next receipt's words: each receipt once.
        if (next == starts_.end())
            break;
        // The search goes on from the next receipt's start and skips the rest of this one.
        at = all_.indexOf(folded, *next, Qt::CaseSensitive);
    }
    return out;
}

} // namespace quillary
