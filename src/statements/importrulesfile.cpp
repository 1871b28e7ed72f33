// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "statements/importrulesfile.h"

#include "platform/errors.h"
#include "platform/fileservices.h"
#include "platform/sidefile.h"
#include "records/categories.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>

#include <optional>

namespace quillary {

namespace {

// The word the "format" field must hold: decodeRules refuses, as Damaged, a file whose "format" is
// anything else, a missing or non-text value included.
const QString kFormat = QStringLiteral("quillary-import-rules");

// The words of the file for each choice, in the order of the enums.
const QStringList kWhere = {QStringLiteral("any"), QStringLiteral("column"),
                            QStringLiteral("description"), QStringLiteral("party")};
const QStringList kSign = {QStringLiteral("any"), QStringLiteral("in"), QStringLiteral("out")};
// There is no default action: readRule passes no fallback for "action", so a rule without one is
// dropped.
const QStringList kAction = {QStringLiteral("leave-out"), QStringLiteral("categorise"),
                             QStringLiteral("split")};
// By kind code: personal expense, personal income, business expense,
// business income.
const QStringList kKinds = {QStringLiteral("personal-expense"), QStringLiteral("personal-income"),
                            QStringLiteral("business-expense"), QStringLiteral("business-income")};

// Takes kindCode's digit character as an index into kKinds, so it relies on kindCode giving '0' to
// '3' in that list's order; a kind with code '2' gives "business-expense".
QString kindWord(Kind kind)
{
    return kKinds[kindCode(kind) - '0'];
}

// A text as the user should see it in a reason: quoted, not too long.
QString quoted(const QString& text)
{
    // Cut to 40 UTF-16 units after fieldText and put in curly quotes, so that a long field cannot
    // swamp the reason it appears in.
    return u'\u201C' + fieldText(text).left(40) + u'\u201D';
}

// The first `width` characters of text; a character of two UTF-16 units
// that the width would cut in two is left out whole.
QString cut(const QString& text, int width)
{
    QString out = text.left(width);
    // For example, text "ab" followed by one emoji, with width 3: left(3) ends on the emoji's high
    // surrogate, which is chopped, giving "ab".
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

// Shared by decodeRules, with the size of the bytes it was given, and readRulesFile, with the size
// readSideFile reported; both numbers are formatted in the user's locale.
QString tooLarge(qint64 size)
{
    return QStringLiteral("it is %1 bytes long, more than a rules file can be (%2)")
        .arg(QLocale().toString(size), QLocale().toString(kMaxRulesFileSize));
}

// The text of key into value, or why there is none: the key is missing
// (and has no fallback) or holds another type of value.
QString textField(const QJsonObject& object, const QString& key, QString& value,
                  const std::optional<QString>& fallback = std::nullopt)
{
    // The fallback applies only to an absent key: a key present with null, a number or a list
    // still fails. For example, "where": 5 gives "its where is not a text in quotes". An empty
    // return means success; on failure value is left as it was.
    const QJsonValue field = object.value(key);
    if (field.isUndefined() && fallback) {
        value = *fallback;
        return QString();
    }
    if (field.isUndefined())
        return QStringLiteral("it has no %1").arg(key);
    if (!field.isString())
        return QStringLiteral("its %1 is not a text in quotes").arg(key);
    value = field.toString();
    return QString();
}

// One rule of the file, or why it cannot be taken.
QString readRule(const QJsonValue& value, ImportRule& rule)
{
    // Checks fields one after another and returns the first failure, so only one reason is given
    // per rule; the rule may be partly filled by then, but decodeRules keeps it only on an empty
    // return.
    if (!value.isObject())
        return QStringLiteral("it is not a rule (a list of fields in braces)");
    const QJsonObject o = value.toObject();

    if (QString why = textField(o, QStringLiteral("text"), rule.text); !why.isEmpty())
        return why;
    // Counted in UTF-16 units. An empty text passes this check.
    if (rule.text.size() > kMaxRuleText)
        return QStringLiteral("its text is longer than %1 characters").arg(kMaxRuleText);

    // One of words, or why not.
    auto choice = [&o](const QString& key, const QStringList& words,
                       const std::optional<QString>& fallback, int& index) {
        // The word must match exactly, letter case included: "where": "Column" fails with "its
        // where “Column” is none of any, column, description, party".
        QString word;
        if (QString why = textField(o, key, word, fallback); !why.isEmpty())
            return why;
        index = int(words.indexOf(word));
        if (index < 0)
            return QStringLiteral("its %1 %2 is none of %3")
                .arg(key, quoted(word), words.join(QStringLiteral(", ")));
        return QString();
    };
    // With kWhere[0] and kSign[0] as fallbacks, a missing "where" or "sign" reads as "any", index
    // 0.
    int where = 0, sign = 0, action = 0;
    if (QString why = choice(QStringLiteral("where"), kWhere, kWhere[0], where); !why.isEmpty())
        return why;
    if (QString why = choice(QStringLiteral("sign"), kSign, kSign[0], sign); !why.isEmpty())
        return why;
    if (QString why = choice(QStringLiteral("action"), kAction, std::nullopt, action);
        !why.isEmpty())
        return why;
    // These casts rely on each index being a position in its word list and on those lists
    // following the enums' order.
    rule.where = ImportRule::Where(where);
    rule.sign = ImportRule::Sign(sign);
    rule.action = ImportRule::Action(action);

    // The column is read only for a "column" rule; any "column" field on another rule is ignored.
    if (rule.where == ImportRule::Where::Column) {
        if (QString why = textField(o, QStringLiteral("column"), rule.column); !why.isEmpty())
            return why;
        // A name of only blanks is refused, but the name kept is the untrimmed one.
        if (rule.column.trimmed().isEmpty())
            return QStringLiteral("it names no column");
        if (rule.column.size() > kMaxRuleColumn)
            return QStringLiteral("its column name is longer than %1 characters")
                .arg(kMaxRuleColumn);
    }

    if (rule.action == ImportRule::Action::Categorise) {
        int kind = 0;
        if (QString why = choice(QStringLiteral("kind"), kKinds, std::nullopt, kind);
            !why.isEmpty())
            return why;
        // The kind's index turns back into its code character; the dereference relies on
        // kindFromCode accepting '0' to '3'.
        rule.kind = *kindFromCode(char('0' + kind));
        QString type;
        if (QString why = textField(o, QStringLiteral("type"), type); !why.isEmpty())
            return why;
        // Spelt as the list spells it, whatever letter case a person typed.
        const QString wanted = type.trimmed();
        // Matched without regard to letter case and stored in the list's spelling: "supplies"
        // becomes "Supplies" when the kind's list has that type.
        for (const QString& known : typeList(rule.kind))
            if (known.compare(wanted, Qt::CaseInsensitive) == 0)
                rule.type = known;
        if (rule.type.isEmpty())
            return QStringLiteral("its type %1 is not a type of %2")
                .arg(quoted(type), kindWord(rule.kind));
        QString pay;
        // An empty fallback makes a missing payMethod an empty one; a payMethod that is present
        // but not text still drops the rule.
        if (QString why = textField(o, QStringLiteral("payMethod"), pay, QString());
            !why.isEmpty())
            return why;
        // As the record's field would keep it, without a blank that the
        // cut leaves at the end (and reading it again would take away).
        rule.payMethod = fieldText(cut(fieldText(pay), layoutOf(Field::PayMethod).width));
    }
    // A split rule must hold a "shares" list. Its length is checked against kMaxRuleShares before
    // any share is read.
    if (rule.action == ImportRule::Action::Split) {
        const QJsonValue value = o.value(QStringLiteral("shares"));
        if (!value.isArray())
            return QStringLiteral("its shares are not a list");
        const QJsonArray list = value.toArray();
        if (list.size() > kMaxRuleShares)
            return QStringLiteral("it has more than %1 shares").arg(kMaxRuleShares);
        // One bad share drops the whole rule.
        for (const QJsonValue& item : list) {
            if (!item.isObject())
                return QStringLiteral("a share of it is not an object");
            const QJsonObject share = item.toObject();
            RuleShare made;
            int kind = 0;
            // Read without textField: a missing or non-text kind gives empty text, which matches
            // no word and is reported as a share's kind that is none of the list.
            const QString kindText = share.value(QStringLiteral("kind")).toString();
            kind = int(kKinds.indexOf(kindText));
            if (kind < 0)
                return QStringLiteral("a share's kind %1 is none of %2")
                    .arg(quoted(kindText), kKinds.join(QStringLiteral(", ")));
            made.kind = *kindFromCode(char('0' + kind));
            // The percent stays text here; sharesProblem judges the finished list as a whole.
            if (QString why = textField(share, QStringLiteral("percent"), made.percent); !why.isEmpty())
                return why;
            QString type;
            if (QString why = textField(share, QStringLiteral("type"), type); !why.isEmpty())
                return why;
            for (const QString& known : typeList(made.kind))
                if (known.compare(type.trimmed(), Qt::CaseInsensitive) == 0)
                    made.type = known;
            if (made.type.isEmpty())
                return QStringLiteral("a share's type %1 is not a type of %2")
                    .arg(quoted(type), kindWord(made.kind));
            rule.shares.push_back(made);
        }
        // Run only once every share has been read, so the reason comes from the complete list; it
        // is given after a fixed prefix.
        if (QString why = sharesProblem(rule.shares); !why.isEmpty())
            return QStringLiteral("its shares cannot split a row: ") + why;
    }
    return QString();
}

} // namespace

QString rulesPath(const QString& dataPath)
{
    return dataPath + QStringLiteral(".rules");
}

QString rulesProblemsText(const QStringList& problems)
{
    // At most ten problems are listed: with 13, ten lines and then "- and 3 more". An empty list
    // gives an empty text.
    constexpr int kNamed = 10;
    QStringList lines;
    for (int i = 0; i < problems.size() && i < kNamed; ++i)
        lines << QStringLiteral("- ") + problems[i];
    if (problems.size() > kNamed)
        lines << QStringLiteral("- and %1 more").arg(QLocale().toString(problems.size() - kNamed));
    return lines.join(u'\n');
}

// Writes only the fields readRule takes for a rule's where and action, so reading the output back
// gives the same rules.
QByteArray encodeRules(const std::vector<ImportRule>& rules)
{
    QJsonArray list;
    for (const ImportRule& rule : rules) {
        QJsonObject o;
        o.insert(QStringLiteral("text"), rule.text);
        // Enum values index the word lists, the reverse of readRule's casts.
        o.insert(QStringLiteral("where"), kWhere[int(rule.where)]);
        if (rule.where == ImportRule::Where::Column)
            o.insert(QStringLiteral("column"), rule.column);
        o.insert(QStringLiteral("sign"), kSign[int(rule.sign)]);
        o.insert(QStringLiteral("action"), kAction[int(rule.action)]);
        if (rule.action == ImportRule::Action::Categorise) {
            o.insert(QStringLiteral("kind"), kindWord(rule.kind));
            o.insert(QStringLiteral("type"), rule.type);
            o.insert(QStringLiteral("payMethod"), rule.payMethod);
        }
        if (rule.action == ImportRule::Action::Split) {
            QJsonArray shares;
            for (const RuleShare& share : rule.shares)
                shares.append(QJsonObject{{QStringLiteral("percent"), share.percent},
                                          {QStringLiteral("kind"), kindWord(share.kind)},
                                          {QStringLiteral("type"), share.type}});
            o.insert(QStringLiteral("shares"), shares);
        }
        list.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormat);
    root.insert(QStringLiteral("version"), kRulesVersion);
    root.insert(QStringLiteral("rules"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// A failure of the whole file goes through refuse, which sets the status and makes the reason the
// only problem. A result of Ok may still list rules that were left out.
RulesFile decodeRules(const QByteArray& bytes)
{
    RulesFile out;
    auto refuse = [&out](RulesStatus status, const QString& why) {
        out.status = status;
        out.problems = {why};
        return out;
    };
    // The size is checked before parsing, so an oversized buffer is never handed to the parser.
    if (bytes.size() > kMaxRulesFileSize)
        return refuse(RulesStatus::Damaged, tooLarge(bytes.size()));
    QJsonParseError parse{};
    // Qt's parser stops at a nesting deeper than 1,024 levels with an error
    // of its own, so a file of '[' neither runs out of stack nor hangs.
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError)
        return refuse(RulesStatus::Damaged,
                      QStringLiteral("it is not a file of import rules: %1 at byte %2")
                          .arg(parse.errorString())
                          .arg(parse.offset + 1));
    // object() of a document that is not an object is empty, and the isObject check refuses a
    // top-level list.
    const QJsonObject root = document.object();
    // Compared as a JSON value, so a "format" that is not text never matches.
    if (!document.isObject() || root.value(QStringLiteral("format")) != kFormat)
        return refuse(RulesStatus::Damaged,
                      QStringLiteral("it is not a file of import rules (it does not say "
                                     "\"format\": \"%1\")")
                          .arg(kFormat));
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble())
        return refuse(RulesStatus::Damaged,
                      QStringLiteral("it does not say which version of the rules file it is"));
    // Compared as a number: 1.0 counts as 1, and 2 is Unsupported. A version written as text, "1",
    // already failed above as Damaged.
    if (version.toDouble() != kRulesVersion)
        return refuse(RulesStatus::Unsupported,
                      QStringLiteral("it is a rules file of version %1, written by another "
                                     "version of Quillary; this one reads version %2 only")
                          .arg(version.toDouble())
                          .arg(kRulesVersion));
    const QJsonValue list = root.value(QStringLiteral("rules"));
    if (!list.isArray())
        return refuse(RulesStatus::Damaged, QStringLiteral("it holds no list of rules"));

    out.status = RulesStatus::Ok;
    const QJsonArray rules = list.toArray();
    // Only the first kMaxRules entries are read; the rest are not looked at, and a single problem
    // says how many there were.
    const qsizetype count = std::min<qsizetype>(rules.size(), kMaxRules);
    out.rules.reserve(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        ImportRule rule;
        const QString why = readRule(rules.at(i), rule);
        if (why.isEmpty()) {
            out.rules.push_back(std::move(rule));
            continue;
        }
        // The raw text is fetched again so that the problem can quote the rule; a non-object
        // entry, or one without a text, is named by its 1-based number alone.
        const QString text = rules.at(i).toObject().value(QStringLiteral("text")).toString();
        out.problems << (text.isEmpty()
                             ? QStringLiteral("rule %1 is left out: %2").arg(i + 1).arg(why)
                             : QStringLiteral("rule %1 (%2) is left out: %3")
                                   .arg(i + 1)
                                   .arg(quoted(text), why));
    }
    // Added after the problems of the individual rules, so it comes last in the list.
    if (rules.size() > kMaxRules)
        out.problems << QStringLiteral("it holds %1 rules; only the first %2 are read")
                            .arg(QLocale().toString(rules.size()), QLocale().toString(kMaxRules));
    return out;
}

RulesFile readRulesFile(const QString& path)
{
    RulesFile out;
    QByteArray bytes;
    QString why;
    qint64 size = 0;
    // readSideFile enforces the size limit itself. Missing returns the default result: status
    // Missing, no rules, no problems.
    switch (readSideFile(path, kMaxRulesFileSize, bytes, &why, &size)) {
    case SideFileRead::Missing:
        return out; // no rules yet
    // Reported as Damaged with the same wording as decodeRules' size check, so an oversized file
    // reads alike by either path.
    case SideFileRead::TooLarge:
        out.status = RulesStatus::Damaged;
        out.problems = {tooLarge(size)};
        return out;
    case SideFileRead::Unreadable:
        out.status = RulesStatus::Unreadable;
        out.problems = {why};
        return out;
    case SideFileRead::Read:
        break;
    }
    return decodeRules(bytes);
}

bool writeRulesFile(const FileServices& files, const QString& path,
                    const std::vector<ImportRule>& rules, QString* error)
{
    // The rules are encoded in full before writing begins; the error text, if any, comes from
    // FileServices.
    return files.writeFileAtomically(path, encodeRules(rules), error);
}

bool copyRulesAlong(const FileServices& files, const QString& fromData, const QString& toData,
                    QString* error)
{
    const QString from = rulesPath(fromData);
    const QString to = rulesPath(toData);
    const QFileInfo source(from);
    if (!source.exists())
        return true;
    // Saved under its own name: the rules are where they belong.
    const QString canonical = source.canonicalFilePath();
    if (!canonical.isEmpty() && canonical == QFileInfo(to).canonicalFilePath())
        return true;
    return files.copyFile(from, to, error);
}

} // namespace quillary
