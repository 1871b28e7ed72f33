// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The receipts' names and copying a receipt into the folder.

#include "receiptstore.h"
#include "receipts/receipttexts.h"

#include "platform/fileservices.h"
#include "platform/localeservices.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace quillary {

namespace {

// Characters Windows, macOS or a Linux file system refuse in a name (or
// that a shell or a file manager gives a meaning), and control characters.
bool refusedInName(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"/\\:*?\"<>|").contains(c);
}

QString replaceRefused(QString text)
{
    for (QChar& c : text) {
        if (refusedInName(c))
            c = u'-';
    }
    return text;
}

// Cuts text to at most length characters without splitting a surrogate pair.
QString cutTo(const QString& text, int length)
{
    if (text.size() <= length)
        return text;
    qsizetype end = length;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

// Leading blanks and dots (a hidden file, "." or ".."), trailing blanks
// and dots (Windows drops them, so two names would become one).
QString trimEnds(const QString& text)
{
    qsizetype from = 0;
    while (from < text.size() && (text.at(from) == u'.' || text.at(from).isSpace()))
        ++from;
    qsizetype to = text.size();
    while (to > from && (text.at(to - 1) == u'.' || text.at(to - 1).isSpace()))
        --to;
    return text.mid(from, to - from);
}

// The amount with at least two decimals, as a price is written; the
// field's own text when it is no amount.
QString amountForName(const QString& field, const QLocale& locale)
{
    const QString text = trimBlanks(field);
    const CurrencyResult amount = textToCurrency(text, locale);
    if (!amount.ok())
        return text;
    const qint64 units = amount.value.units;
    // Written from the magnitude as unsigned: the most negative amount has
    // no positive counterpart.
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    const quint64 whole = magnitude / Currency::kScale;
    quint64 fraction = magnitude % Currency::kScale;
    int decimals = 4;
    while (decimals > 2 && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    return QStringLiteral("%1%2%3%4")
        .arg(units < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(locale.decimalPoint())
        .arg(fraction, decimals, 10, QChar(u'0'));
}

QString dateForName(const QString& field, const QLocale& locale)
{
    const QString text = trimBlanks(field);
    const std::optional<QDate> date = parseDate(text, locale);
    return date ? date->toString(Qt::ISODate) : text;
}

} // namespace

QString receiptFolder(const QString& dataPath)
{
    return dataPath + QStringLiteral(" receipts");
}

QString receiptFileName(const TaxRecord& record, const QString& suffix, const QLocale& locale)
{
    QString who = trimBlanks(record.field(Field::Party));
    if (who.isEmpty())
        who = trimBlanks(record.field(Field::Description));
    QStringList parts;
    for (const QString& part : {dateForName(record.field(Field::Date), locale), who,
                                amountForName(record.field(Field::Amount), locale)}) {
        if (!part.isEmpty())
            parts << part;
    }
    QString stem = trimEnds(cutTo(trimEnds(replaceRefused(parts.join(u' '))), kMaxReceiptStem));
    if (stem.isEmpty())
        stem = QStringLiteral("receipt");
    // The suffix only says what kind of file it is: short, and plain.
    const QString kind = trimEnds(cutTo(replaceRefused(suffix), 16));
    const QString name = kind.isEmpty() ? stem : stem + u'.' + kind;
    // A date field of dots and a party "index" must not make the index.
    return isPlainReceiptName(name) ? name : QStringLiteral("receipt ") + name;
}

bool isPlainReceiptName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'.') || name.size() > kMaxReceiptStem + 40)
        return false;
    if (name.compare(QLatin1String(kReceiptIndexName), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String(kReceiptTextName), Qt::CaseInsensitive) == 0)
        return false;
    for (QChar c : name) {
        if (refusedInName(c))
            return false;
    }
    return true;
}

QString uniqueReceiptName(const QString& folder, const ReceiptIndex& index, const QString& name)
{
    QSet<QString> taken;
    for (const ReceiptLink& link : index.links)
        taken.insert(link.file.toCaseFolded());
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
        taken.insert(entry.toCaseFolded());
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    QString candidate = name;
    for (int n = 2; taken.contains(candidate.toCaseFolded()); ++n)
        candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
    return candidate;
}

bool attachReceipt(const FileServices& files, const QString& dataPath, const TaxRecord& record,
                   const QString& source, QString* addedName, QString* error)
{
    return attachReceipt(files, dataPath, record, source, std::nullopt, nullptr, addedName,
                         error);
}

bool attachReceipt(const FileServices& files, const QString& dataPath, const TaxRecord& record,
                   const QString& source, const std::optional<ReadIndex>& stored,
                   ReceiptIndex* written, QString* addedName, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QByteArray contents;
    QString why;
    // A named pipe or a device offered as a receipt would never end.
    if (!FileServices::readFile(source, contents, &why))
        return fail(QStringLiteral("Cannot read %1: %2").arg(source, why));

    const QString folder = receiptFolder(dataPath);
    const QFileInfo folderInfo(folder);
    const bool made = !folderInfo.exists() && !folderInfo.isSymLink();
    if (made && !QDir().mkdir(folder))
        return fail(QStringLiteral("Cannot make the folder %1").arg(folder));
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("%1 is not a folder").arg(folder));
    // What this attach made goes again when it cannot be finished.
    auto undo = [&](const QString& copy) {
        if (!copy.isEmpty())
            QFile::remove(QDir(folder).filePath(copy));
        if (made)
            QDir().rmdir(folder);
    };

    ReadIndex read = stored ? *stored : readIndex(folder);
    if (read.status == IndexStatus::Damaged || read.status == IndexStatus::Unreadable) {
        undo(QString());
        // Writing it anew would drop the receipts of the lines it refused.
        return fail(QStringLiteral("The receipts index in %1 cannot be used: %2")
                        .arg(folder, read.why));
    }
    ReceiptIndex index = std::move(read.index);
    const QString name = uniqueReceiptName(
        folder, index, receiptFileName(record, QFileInfo(source).suffix()));

    // writeFileAtomically writes a temporary file beside the target, flushes
    // it to the disk and renames it: the receipt's name never holds part of
    // a copy.
    if (!files.writeFileAtomically(QDir(folder).filePath(name), contents, &why)) {
        undo(QString());
        return fail(QStringLiteral("Cannot copy the receipt into %1: %2").arg(folder, why));
    }
    index.links.push_back(linkTo(name, record));
    if (!writeIndex(files, folder, index, &why)) {
        undo(name);
        return fail(QStringLiteral("Cannot write the receipts index in %1: %2").arg(folder, why));
    }
    if (addedName)
        *addedName = name;
    if (written)
        *written = std::move(index);
    return true;
}

int removeReceiptLeftovers(const QString& dataPath)
{
    const QDir folder(receiptFolder(QFileInfo(dataPath).absoluteFilePath()));
    const QFileInfo folderInfo(folder.path());
    if (folderInfo.isSymLink() || !folderInfo.isDir())
        return 0;
    static const QRegularExpression temporary(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{6}$"));
    int removed = 0;
    for (const QString& entry :
         folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = temporary.match(entry);
        if (!match.hasMatch())
            continue;
        const QString name = match.captured(1);
        if ((name == QLatin1String(kReceiptIndexName) || name == QLatin1String(kReceiptTextName)
             || isPlainReceiptName(name))
            && QFile::remove(folder.filePath(entry)))
            ++removed;
    }
    return removed;
}

} // namespace quillary
