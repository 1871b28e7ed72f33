// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "statements/ofxids.h"

#include <QHash>

#include "platform/fileservices.h"
#include "platform/sidefile.h"
#include "platform/localeservices.h"
#include "statements/ofximport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace quillary {

namespace {

// The word the "format" field must hold for decodeOfxIds to take the file.
const QString kFormat = QStringLiteral("quillary-ofx-ids");
// Both encode and decode use this format, so a date written out reads back as the same day.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Shared by decodeOfxIds and readOfxIdsFile, like the rules file's message.
QString tooLarge(qint64 size)
{
    return QStringLiteral("it is %1 bytes long, more than a file of imported transactions can "
                          "be (%2)")
        .arg(QLocale().toString(size), QLocale().toString(kMaxOfxIdsFileSize));
}

QString quoted(const QString& text)
{
    return u'\u201C' + fieldText(text).left(40) + u'\u201D';
}

} // namespace

QString ofxIdsPath(const QString& dataPath)
{
    return dataPath + QStringLiteral(".ofxids");
}

// index_ maps each account and fitId pair to a running number, and first_ is the number of
// entries_.front(): with first_ 5 and a stored 7, the entry is entries_[2].
std::optional<QDate> ImportedIds::find(const QString& account, const QString& fitId) const
{
    const auto it = index_.constFind(qMakePair(account, fitId));
    if (it == index_.cend())
        return std::nullopt;
    return entries_[std::size_t(*it - first_)].imported;
}

// Returns false for an empty fitId or a text over kMaxOfxIdText, and decodeOfxIds counts that
// entry as left out. A pair already known returns true and keeps its first date.
bool ImportedIds::add(const QString& account, const QString& fitId, QDate imported)
{
    if (fitId.isEmpty() || fitId.size() > kMaxOfxIdText || account.size() > kMaxOfxIdText)
        return false;
    const auto key = qMakePair(account, fitId);
    if (index_.contains(key))
        return true;
    // The new entry's number is first_ plus the current size, taken before push_back.
    index_.insert(key, first_ + qint64(entries_.size()));
    entries_.push_back({account, fitId, imported});
    // Past kMaxOfxIds the oldest entry goes. first_ moves up so that every stored number still
    // points at its entry without renumbering.
    if (entries_.size() > std::size_t(kMaxOfxIds)) {
        index_.remove(qMakePair(entries_.front().account, entries_.front().fitId));
        entries_.pop_front();
        ++first_;
    }
    return true;
}

// Entries are written in the order of entries(). Read back, they are added in the same order, so
// the oldest are still the first to go.
QByteArray encodeOfxIds(const ImportedIds& ids)
{
    QJsonArray list;
    for (const ImportedIds::Entry& e : ids.entries()) {
        QJsonObject o;
        o.insert(QStringLiteral("account"), e.account);
        o.insert(QStringLiteral("fitid"), e.fitId);
        // An invalid date is left out. On reading, a missing date parses to an invalid QDate
        // again.
        if (e.imported.isValid())
            o.insert(QStringLiteral("date"), e.imported.toString(kDateFormat));
        list.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormat);
    root.insert(QStringLiteral("version"), kOfxIdsVersion);
    root.insert(QStringLiteral("imported"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

OfxIdsFile decodeOfxIds(const QByteArray& bytes)
{
    OfxIdsFile out;
    auto refuse = [&out](OfxIdsStatus status, const QString& why) {
        out.status = status;
        out.problems = {why};
        return out;
    };
    // As in the rules file, the size is checked before parsing.
    if (bytes.size() > kMaxOfxIdsFileSize)
        return refuse(OfxIdsStatus::Damaged, tooLarge(bytes.size()));
    QJsonParseError parse{};
    // Qt's parser refuses nesting deeper than 1,024 levels on its own.
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError)
        return refuse(OfxIdsStatus::Damaged,
                      QStringLiteral("it is not a file of imported transactions: %1 at byte %2")
                          .arg(parse.errorString())
                          .arg(parse.offset + 1));
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QStringLiteral("format")) != kFormat)
        return refuse(OfxIdsStatus::Damaged,
                      QStringLiteral("it is not a file of imported transactions (it does not say "
                                     "\"format\": \"%1\")")
                          .arg(kFormat));
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble())
        return refuse(OfxIdsStatus::Damaged,
                      QStringLiteral("it does not say which version of the file it is"));
    if (version.toDouble() != kOfxIdsVersion)
        return refuse(OfxIdsStatus::Unsupported,
                      QStringLiteral("it is a file of imported transactions of version %1, "
                                     "written by another version of Quillary; this one reads "
                                     "version %2 only")
                          .arg(version.toDouble())
                          .arg(kOfxIdsVersion));
    const QJsonValue list = root.value(QStringLiteral("imported"));
    if (!list.isArray())
        return refuse(OfxIdsStatus::Damaged,
                      QStringLiteral("it holds no list of imported transactions"));

    // Each entry is judged on its own. Bad ones are counted, not named one by one as the rules
    // file does.
    out.status = OfxIdsStatus::Ok;
    int leftOut = 0;
    qsizetype taken = 0;
    for (const QJsonValue& value : list.toArray()) {
        const QJsonObject o = value.toObject();
        const QJsonValue account = o.value(QStringLiteral("account"));
        const QJsonValue fitId = o.value(QStringLiteral("fitid"));
        // The checks short-circuit, so add runs only for an object with text account and fitid. A
        // missing or malformed date does not drop the entry; it is stored as an invalid QDate.
        if (value.isObject() && account.isString() && fitId.isString()
            && out.ids.add(account.toString(), fitId.toString(),
                           QDate::fromString(o.value(QStringLiteral("date")).toString(),
                                             kDateFormat)))
            ++taken;
        else
            ++leftOut;
    }
    if (leftOut > 0)
        out.problems << QStringLiteral("%1 of its entries could not be read and are left out")
                            .arg(QLocale().toString(leftOut));
    // taken counts every entry add accepted. When it is over the cap, add has been dropping
    // entries from the front as it went.
    if (taken > kMaxOfxIds)
        out.problems << QStringLiteral("it holds more than %1 entries; the oldest are left out")
                            .arg(QLocale().toString(kMaxOfxIds));
    return out;
}

OfxIdsFile readOfxIdsFile(const QString& path)
{
    OfxIdsFile out;
    QByteArray bytes;
    QString why;
    qint64 size = 0;
    // readOfxIdsFile follows readRulesFile: Missing keeps the default-made result, and TooLarge is
    // Damaged, worded as by decodeOfxIds.
    switch (readSideFile(path, kMaxOfxIdsFileSize, bytes, &why, &size)) {
    case SideFileRead::Missing:
        return out; // nothing imported yet
    case SideFileRead::TooLarge:
        out.status = OfxIdsStatus::Damaged;
        out.problems = {tooLarge(size)};
        return out;
    case SideFileRead::Unreadable:
        out.status = OfxIdsStatus::Unreadable;
        out.problems = {why};
        return out;
    case SideFileRead::Read:
        break;
    }
    return decodeOfxIds(bytes);
}

bool writeOfxIdsFile(const FileServices& files, const QString& path, const ImportedIds& ids,
                     QString* error)
{
    // The entries are encoded in full before the atomic write.
    return files.writeFileAtomically(path, encodeOfxIds(ids), error);
}

bool copyOfxIdsAlong(const FileServices& files, const QString& fromData, const QString& toData,
                     QString* error)
{
    const QString from = ofxIdsPath(fromData);
    const QString to = ofxIdsPath(toData);
    const QFileInfo source(from);
    // Checked first, so saving under the file's own name neither copies the file onto itself nor
    // deletes it.
    const QString canonical = source.canonicalFilePath();
    if (!canonical.isEmpty() && canonical == QFileInfo(to).canonicalFilePath())
        return true; // saved under its own name
    // Unlike copyRulesAlong, a missing source does not leave the target alone: any ids file at
    // toData is deleted, so no entries stay there that were not recorded for fromData.
    if (source.exists())
        return files.copyFile(from, to, error);
    // exists() follows links and is false for a link whose target is gone; isSymLink lets such a
    // link be deleted too.
    if (!QFileInfo(to).exists() && !QFileInfo(to).isSymLink())
        return true;
    return FileServices::deleteFile(to, error);
}

void markImported(std::vector<ImportRow>& rows, const OfxStatement& statement,
                  const ImportedIds& ids, const QLocale& locale)
{
    // Most rows came in on the same few days: each day's text made once.
    QHash<QDate, QString> days;
    auto when = [&locale, &days](const QDate& day) {
        // An invalid day adds nothing to the reason, which then reads "already imported".
        if (!day.isValid())
            return QString();
        auto known = days.constFind(day);
        if (known == days.cend())
            known = days.insert(day, QStringLiteral(" on ") + shortDate(day, locale));
        return *known;
    };
    for (ImportRow& row : rows) {
        // Rows that cannot be read or are left out keep their status.
        if (row.status == ImportRow::Status::Unreadable || row.status == ImportRow::Status::LeftOut)
            continue;
        const OfxTransaction* t = ofxTransactionOf(statement, row);
        // Without a transaction or a fitId, a row cannot be looked up among the imported ids.
        if (!t || t->fitId.isEmpty())
            continue;
        // A row ofxImportRows found among the file's records is in it
        // still; one that is not was deleted since, or the file was put
        // back as it was before that import: the user may want it again.
        const bool inFile = row.status == ImportRow::Status::Duplicate;
        if (const std::optional<QDate> day = ids.find(t->account, t->fitId)) {
            row.status = ImportRow::Status::Duplicate;
            row.importedBefore = true;
            // For example: "already imported on " followed by the short date, then "; not in the
            // file now" when the row is no longer in the file.
            row.reason = QStringLiteral("already imported") + when(*day)
                + (inFile ? QString() : QStringLiteral("; not in the file now"));
        } else if (t->correctAction == QLatin1String("REPLACE") && !t->correctFitId.isEmpty()) {
            // A REPLACE whose corrected fitId was imported before is marked as a duplicate too.
            // Otherwise the row is left as it was.
            if (const std::optional<QDate> corrected = ids.find(t->account, t->correctFitId)) {
                row.status = ImportRow::Status::Duplicate;
                row.importedBefore = true;
                row.reason = QStringLiteral("corrects transaction %1, already imported%2")
                                 .arg(quoted(t->correctFitId), when(*corrected));
            }
        }
    }
}

} // namespace quillary
