// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tax/taxlines.h"

#include "records/categories.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QtGlobal>

#include <array>

// The table is compiled into the static library; such a library's resources
// are registered explicitly, and only from the global namespace.
static void registerTaxFormsResource()
{
    Q_INIT_RESOURCE(taxforms);
}

namespace quillary {

namespace {

constexpr std::array<TaxForm, 4> kForms{TaxForm::Form1040, TaxForm::Schedule1,
                                        TaxForm::ScheduleA, TaxForm::ScheduleC};

// The names of the kinds in the data file, chosen to read as words there.
QString kindKey(Kind kind)
{
    return QString::fromLatin1(kind.business ? "business " : "personal ")
           + QString::fromLatin1(kind.income ? "income" : "expense");
}

std::optional<Kind> kindFromKey(const QString& key)
{
    for (Kind kind : kKindsInOrder)
        if (kindKey(kind) == key)
            return kind;
    return std::nullopt;
}

std::optional<TaxForm> formFromName(const QString& name)
{
    for (TaxForm form : kForms)
        if (formName(form) == name)
            return form;
    return std::nullopt;
}

// "5a" and "4a/4b" as the forms number their lines; the order comes from the
// first number and letter, so the data cannot contradict the line itself.
std::optional<int> lineOrder(const QString& line)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{1,3})([a-z]?)(?:/[0-9]{1,3}[a-z]?)?$"));
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const QString letter = m.captured(2);
    return m.captured(1).toInt() * 100 + (letter.isEmpty() ? 0 : letter.at(0).unicode() - 'a' + 1);
}

bool onlyKeys(const QJsonObject& object, const QStringList& allowed, QString* unknown)
{
    for (const QString& key : object.keys()) {
        if (!allowed.contains(key)) {
            *unknown = key;
            return false;
        }
    }
    return true;
}

struct TxfCode {
    int format = 0;
    TxfSplit split = TxfSplit::None;
};

// The table's TXF reference numbers with their record formats; false with
// why on anything else. Only the two formats the writer knows are taken:
// a code of another format would be written wrongly.
bool parseTxfCodes(const QJsonValue& value, QHash<int, TxfCode>* codes, QString* why)
{
    if (value.isUndefined())
        return true; // a table without TXF reference numbers
    if (!value.isObject()) {
        *why = QStringLiteral("the \"txf\" table of reference numbers is not an object");
        return false;
    }
    const QJsonObject table = value.toObject();
    for (auto it = table.begin(); it != table.end(); ++it) {
        bool number = false;
        const int ref = it.key().toInt(&number);
        const QString at = QStringLiteral("txf \"%1\": ").arg(it.key());
        if (!number || ref < 1 || ref > 9999 || QString::number(ref) != it.key()) {
            *why = at + QStringLiteral("not a reference number");
            return false;
        }
        const QJsonObject code = it.value().toObject();
        QString unknown;
        if (!it.value().isObject() || !onlyKeys(code, {"format", "split"}, &unknown)) {
            *why = at + (unknown.isEmpty() ? QStringLiteral("not an object")
                                           : QStringLiteral("unknown key \"%1\"").arg(unknown));
            return false;
        }
        TxfCode entry;
        entry.format = code.value(QStringLiteral("format")).toInt(-1);
        if (entry.format != 1 && entry.format != 3) {
            *why = at + QStringLiteral("record format not 1 or 3");
            return false;
        }
        const QString split = code.value(QStringLiteral("split")).toString();
        if (entry.format == 3 && split == u"payer")
            entry.split = TxfSplit::Payer;
        else if (entry.format == 3 && split == u"description")
            entry.split = TxfSplit::Description;
        else if (entry.format == 3 || code.contains(QStringLiteral("split"))) {
            *why = at + QStringLiteral("format 3 takes a split by \"payer\" or \"description\", "
                                       "format 1 none");
            return false;
        }
        codes->insert(ref, entry);
    }
    return true;
}

// One entry of a kind's list; false with why on anything the loader would
// otherwise have to guess about.
bool parseEntry(const QJsonValue& value, Kind kind, const QHash<int, TxfCode>& codes,
                QString* type, TaxLine* out, QString* why)
{
    if (!value.isObject()) {
        *why = QStringLiteral("an entry is not an object");
        return false;
    }
    const QJsonObject e = value.toObject();
    QString unknown;
    if (!onlyKeys(e, {"type", "form", "line", "wording", "txf", "reduces", "note", "noLine"},
                  &unknown)) {
        *why = QStringLiteral("unknown key \"%1\"").arg(unknown);
        return false;
    }
    *type = e.value(QStringLiteral("type")).toString();
    if (!typeList(kind).contains(*type)) {
        *why = QStringLiteral("\"%1\" is not a type of this kind").arg(*type);
        return false;
    }
    const QString where = QStringLiteral("\"%1\": ").arg(*type);
    TaxLine line;
    const QJsonValue note = e.value(QStringLiteral("note"));
    if (!note.isUndefined() && !note.isString()) {
        *why = where + QStringLiteral("note is not text");
        return false;
    }
    line.note = note.toString();

    if (e.value(QStringLiteral("noLine")).toBool()) {
        for (const char* key : {"form", "line", "wording", "txf", "reduces"}) {
            if (e.contains(QLatin1String(key))) {
                *why = where + QStringLiteral("no line, yet \"%1\" is given").arg(QLatin1String(key));
                return false;
            }
        }
        if (line.note.trimmed().isEmpty()) {
            *why = where + QStringLiteral("no line and no note saying why");
            return false;
        }
        *out = line;
        return true;
    }

    const QString formText = e.value(QStringLiteral("form")).toString();
    const std::optional<TaxForm> form = formFromName(formText);
    if (!form) {
        *why = where + QStringLiteral("unknown form \"%1\"").arg(formText);
        return false;
    }
    line.hasLine = true;
    line.form = *form;
    line.line = e.value(QStringLiteral("line")).toString();
    const std::optional<int> order = lineOrder(line.line);
    if (!order) {
        *why = where + QStringLiteral("line \"%1\" is not numbered as a form numbers it").arg(line.line);
        return false;
    }
    line.order = *order;
    line.wording = e.value(QStringLiteral("wording")).toString();
    if (line.wording.trimmed().isEmpty()) {
        *why = where + QStringLiteral("no wording for the line");
        return false;
    }
    const QJsonValue reduces = e.value(QStringLiteral("reduces"));
    if (!reduces.isUndefined() && !reduces.isBool()) {
        *why = where + QStringLiteral("reduces is not true or false");
        return false;
    }
    line.reduces = reduces.toBool();
    const QJsonValue txf = e.value(QStringLiteral("txf"));
    if (!txf.isUndefined()) {
        const double n = txf.toDouble(-1);
        if (!txf.isDouble() || n != int(n) || n < 1 || n > 9999) {
            *why = where + QStringLiteral("txf is not a reference number");
            return false;
        }
        line.txfRef = int(n);
        const auto code = codes.constFind(line.txfRef);
        if (code == codes.constEnd()) {
            *why = where + QStringLiteral("txf %1 is not in the table of reference numbers").arg(line.txfRef);
            return false;
        }
        line.txfFormat = code->format;
        line.txfSplit = code->split;
        // TXF carries income as positive amounts and expenses, and what is
        // taken off income, as negative ones.
        line.txfSign = kind.income && !line.reduces ? 1 : -1;
    }
    *out = line;
    return true;
}

} // namespace

QString formName(TaxForm form)
{
    switch (form) {
    case TaxForm::Form1040: return QStringLiteral("Form 1040");
    case TaxForm::Schedule1: return QStringLiteral("Schedule 1");
    case TaxForm::ScheduleA: return QStringLiteral("Schedule A");
    case TaxForm::ScheduleC: return QStringLiteral("Schedule C");
    }
    return {};
}

QString formShortName(TaxForm form)
{
    switch (form) {
    case TaxForm::Form1040: return QStringLiteral("1040");
    case TaxForm::Schedule1: return QStringLiteral("Sch 1");
    case TaxForm::ScheduleA: return QStringLiteral("Sch A");
    case TaxForm::ScheduleC: return QStringLiteral("Sch C");
    }
    return {};
}

QString TaxLine::label() const
{
    return hasLine ? formShortName(form) + QLatin1Char(' ') + line : QString();
}

QString TaxLineTable::lineKey(Kind kind, const QString& type)
{
    return QLatin1Char(kindCode(kind)) + type.trimmed().toCaseFolded();
}

const TaxLineTable& TaxLineTable::builtIn()
{
    static const TaxLineTable table = [] {
        registerTaxFormsResource();
        QFile file(QStringLiteral(":/quillary/taxforms/taxlines.json"));
        QString error = QStringLiteral("the resource is missing");
        std::optional<TaxLineTable> parsed;
        if (file.open(QIODevice::ReadOnly))
            parsed = parse(file.readAll(), &error);
        if (!parsed) {
            qCritical("taxlines.json: %s", qPrintable(error));
            Q_ASSERT_X(false, "TaxLineTable::builtIn", "taxlines.json is malformed");
            return TaxLineTable();
        }
        return *parsed;
    }();
    return table;
}

std::optional<TaxLineTable> TaxLineTable::parse(const QByteArray& json, QString* error)
{
    QString why;
    const auto refuse = [&](const QString& text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    QJsonParseError jsonError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &jsonError);
    if (jsonError.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("not JSON: %1 at byte %2")
                          .arg(jsonError.errorString())
                          .arg(jsonError.offset));
    if (!doc.isObject())
        return refuse(QStringLiteral("not a JSON object"));
    const QJsonObject root = doc.object();
    QString unknown;
    if (!onlyKeys(root, {"about", "years", "txf"}, &unknown))
        return refuse(QStringLiteral("unknown key \"%1\"").arg(unknown));
    QHash<int, TxfCode> codes;
    if (!parseTxfCodes(root.value(QStringLiteral("txf")), &codes, &why))
        return refuse(why);
    const QJsonArray years = root.value(QStringLiteral("years")).toArray();
    if (years.isEmpty())
        return refuse(QStringLiteral("no years"));

    TaxLineTable table;
    for (qsizetype i = 0; i < years.size(); ++i) {
        const QJsonObject y = years.at(i).toObject();
        const double number = y.value(QStringLiteral("year")).toDouble(0);
        if (number != int(number) || number < 1900 || number > 9999)
            return refuse(QStringLiteral("entry %1 of the years has no year").arg(i + 1));
        const int year = int(number);
        const QString at = QStringLiteral("%1: ").arg(year);
        if (i == 0) {
            table.firstYear_ = year;
        } else {
            // Each year once and in order: a later year takes the lines of
            // the one before, so a gap or a repeat would be read wrongly.
            const int expected = table.firstYear_ + int(i);
            if (year < expected)
                return refuse(at + QStringLiteral("the year is given twice or out of order"));
            if (year > expected)
                return refuse(at + QStringLiteral("the year %1 is missing").arg(expected));
        }
        const QString linesKey = i == 0 ? QStringLiteral("lines") : QStringLiteral("changes");
        if (!onlyKeys(y, {"year", "source", "checked", "caution", linesKey}, &unknown))
            return refuse(at + QStringLiteral("unknown key \"%1\"").arg(unknown));
        Year entry;
        entry.source = y.value(QStringLiteral("source")).toString().trimmed();
        if (entry.source.isEmpty())
            return refuse(at + QStringLiteral("no source named"));
        const QJsonValue caution = y.value(QStringLiteral("caution"));
        if (!caution.isUndefined() && (!caution.isString() || caution.toString().trimmed().isEmpty()))
            return refuse(at + QStringLiteral("the caution is not a text"));
        entry.caution = caution.toString().trimmed();
        if (!y.value(linesKey).isObject())
            return refuse(at + QStringLiteral("no \"%1\"").arg(linesKey));
        if (i > 0)
            entry.lines = table.years_.back().lines;

        const QJsonObject kinds = y.value(linesKey).toObject();
        QSet<QString> given;
        for (auto it = kinds.begin(); it != kinds.end(); ++it) {
            const std::optional<Kind> kind = kindFromKey(it.key());
            if (!kind)
                return refuse(at + QStringLiteral("unknown kind \"%1\"").arg(it.key()));
            if (!it.value().isArray())
                return refuse(at + it.key() + QStringLiteral(": not a list"));
            for (const QJsonValue& value : it.value().toArray()) {
                QString type;
                TaxLine line;
                if (!parseEntry(value, *kind, codes, &type, &line, &why))
                    return refuse(at + it.key() + QStringLiteral(", ") + why);
                const QString key = lineKey(*kind, type);
                if (given.contains(key))
                    return refuse(at + it.key() + QStringLiteral(", \"%1\" is given twice").arg(type));
                given.insert(key);
                entry.lines.insert(key, line);
            }
        }
        if (i == 0) {
            for (Kind kind : kKindsInOrder)
                for (const QString& type : typeList(kind))
                    if (!entry.lines.contains(lineKey(kind, type)))
                        return refuse(at + kindKey(kind)
                                      + QStringLiteral(", \"%1\" is missing").arg(type));
        }
        table.years_.push_back(std::move(entry));
    }
    return table;
}

int TaxLineTable::firstYear() const
{
    return firstYear_;
}

int TaxLineTable::lastYear() const
{
    return years_.empty() ? 0 : firstYear_ + int(years_.size()) - 1;
}

TaxYearInfo TaxLineTable::yearInfo(int year) const
{
    TaxYearInfo info;
    info.year = year;
    if (years_.empty()) {
        info.caution = QStringLiteral("No form lines are known");
        return info;
    }
    if (year < firstYear_) {
        info.caution = QStringLiteral("Form lines are known for the tax years %1 to %2")
                           .arg(firstYear_)
                           .arg(lastYear());
        return info;
    }
    info.tableYear = qMin(year, lastYear());
    const Year& used = years_[std::size_t(info.tableYear - firstYear_)];
    info.source = used.source;
    if (year > info.tableYear)
        info.caution = QStringLiteral("Lines of the %1 forms: check them against the %2 forms before you file")
                           .arg(info.tableYear)
                           .arg(year);
    else
        info.caution = used.caution;
    return info;
}

std::optional<TaxLine> TaxLineTable::line(int year, Kind kind, const QString& type) const
{
    if (years_.empty() || year < firstYear_)
        return std::nullopt;
    const Year& y = years_[std::size_t(qMin(year, lastYear()) - firstYear_)];
    // Only the types of the kind's list are keys, so anything else is not found.
    const auto it = y.lines.constFind(lineKey(kind, type));
    if (it == y.lines.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace quillary
