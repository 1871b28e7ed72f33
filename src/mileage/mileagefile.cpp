// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mileage/mileagefile.h"

#include "platform/fileservices.h"
#include "platform/sidefile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace quillary {

namespace {

const QString kFormat = QStringLiteral("quillary-mileage");

// The log of ten thousand trips is written whole on every change, so it is
// encoded by hand into one buffer: QJsonDocument, or a QByteArray grown a
// character at a time, took several times as long as the write itself.
class Writer {
public:
    explicit Writer(qsizetype reserve) { out_.resize(reserve); }

    void raw(const char* text)
    {
        const qsizetype n = qsizetype(std::strlen(text));
        room(n);
        std::memcpy(out_.data() + at_, text, std::size_t(n));
        at_ += n;
    }
    void string(const QString& text)
    {
        // At most six bytes for a character (an escape), and the quotes.
        room(text.size() * 6 + 2);
        char* o = out_.data() + at_;
        *o++ = '"';
        const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
        const char16_t* end = p + text.size();
        for (; p < end; ++p) {
            const char16_t c = *p;
            if (c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\') {
                *o++ = char(c);
                continue;
            }
            switch (c) {
            case u'"':
                *o++ = '\\';
                *o++ = '"';
                continue;
            case u'\\':
                *o++ = '\\';
                *o++ = '\\';
                continue;
            case u'\n':
                *o++ = '\\';
                *o++ = 'n';
                continue;
            case u'\r':
                *o++ = '\\';
                *o++ = 'r';
                continue;
            case u'\t':
                *o++ = '\\';
                *o++ = 't';
                continue;
            default:
                break;
            }
            const bool pair = QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1]);
            if (c < 0x20 || (QChar::isSurrogate(c) && !pair)) {
                // Control characters, and half of a pair alone, escaped so
                // that they read back as they were.
                std::snprintf(o, 7, "\\u%04x", unsigned(c));
                o += 6;
            } else if (c < 0x800) {
                *o++ = char(0xc0 | (c >> 6));
                *o++ = char(0x80 | (c & 0x3f));
            } else if (pair) {
                const char32_t u = QChar::surrogateToUcs4(c, p[1]);
                ++p;
                *o++ = char(0xf0 | (u >> 18));
                *o++ = char(0x80 | ((u >> 12) & 0x3f));
                *o++ = char(0x80 | ((u >> 6) & 0x3f));
                *o++ = char(0x80 | (u & 0x3f));
            } else {
                *o++ = char(0xe0 | (c >> 12));
                *o++ = char(0x80 | ((c >> 6) & 0x3f));
                *o++ = char(0x80 | (c & 0x3f));
            }
        }
        *o++ = '"';
        at_ = o - out_.data();
    }
    void field(const char* name, const QString& value, bool first = false)
    {
        name_(name, first);
        string(value);
    }
    // Tenths of a mile as "12.3", "12"; none as "".
    void reading(const char* name, const std::optional<qint64>& tenths)
    {
        name_(name, false);
        if (!tenths) {
            raw("\"\"");
            return;
        }
        char text[32];
        const long long t = static_cast<long long>(*tenths);
        const int n = t % 10 ? std::snprintf(text, sizeof text, "\"%lld.%lld\"", t / 10, t % 10)
                             : std::snprintf(text, sizeof text, "\"%lld\"", t / 10);
        append(text, n);
    }
    void date(const char* name, QDate d, bool first = false)
    {
        name_(name, first);
        if (!d.isValid()) {
            raw("\"\"");
            return;
        }
        int y = 0, m = 0, day = 0;
        d.getDate(&y, &m, &day);
        char text[24];
        append(text, std::snprintf(text, sizeof text, "\"%04d-%02d-%02d\"", y, m, day));
    }
    void number(qint64 n)
    {
        char text[24];
        append(text, std::snprintf(text, sizeof text, "%lld", static_cast<long long>(n)));
    }
    QByteArray bytes()
    {
        out_.truncate(at_);
        return out_;
    }

private:
    void room(qsizetype n)
    {
        if (at_ + n > out_.size())
            out_.resize(std::max(out_.size() * 2, at_ + n));
    }
    void append(const char* text, int n)
    {
        room(n);
        std::memcpy(out_.data() + at_, text, std::size_t(n));
        at_ += n;
    }
    void name_(const char* name, bool first)
    {
        raw(first ? "\"" : ", \"");
        raw(name);
        raw("\": ");
    }
    QByteArray out_;
    qsizetype at_ = 0;
};

QString methodWord(CarMethod m)
{
    return m == CarMethod::StandardRate ? QStringLiteral("standard") : QStringLiteral("actual");
}

// A text field of at most limit characters; absent is empty.
bool textField(const QJsonObject& o, const char* name, int limit, QString& out, QString& why)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull()) {
        out.clear();
        return true;
    }
    if (!v.isString()) {
        why = QStringLiteral("its %1 is not a text").arg(QLatin1String(name));
        return false;
    }
    out = v.toString();
    if (out.size() > limit) {
        why = QStringLiteral("its %1 is longer than %2 characters").arg(QLatin1String(name)).arg(limit);
        return false;
    }
    return true;
}

bool readingField(const QJsonObject& o, const char* name, std::optional<qint64>& out, QString& why)
{
    QString text;
    if (!textField(o, name, kMaxMileText, text, why))
        return false;
    out.reset();
    if (text.isEmpty())
        return true;
    out = milesFromText(text);
    if (!out) {
        why = QStringLiteral("its %1 is not a number of miles").arg(QLatin1String(name));
        return false;
    }
    return true;
}

QString readTrip(const QJsonValue& value, Trip& trip)
{
    if (!value.isObject())
        return QStringLiteral("it is not a trip");
    const QJsonObject o = value.toObject();
    QString why;
    QString date, kind;
    if (!textField(o, "date", 10, date, why))
        return why;
    trip.date = QDate::fromString(date, Qt::ISODate);
    if (!trip.date.isValid())
        return QStringLiteral("it has no date");
    if (!textField(o, "kind", 20, kind, why))
        return why;
    const auto k = tripKindFromWord(kind);
    if (!k)
        return QStringLiteral("its kind \"%1\" is none of the log's").arg(kind.left(20));
    trip.kind = *k;
    if (!textField(o, "vehicle", kMaxTripText, trip.vehicle, why)
        || !textField(o, "from", kMaxTripText, trip.from, why)
        || !textField(o, "to", kMaxTripText, trip.to, why)
        || !textField(o, "purpose", kMaxTripText, trip.purpose, why)
        || !textField(o, "notes", kMaxNoteText, trip.notes, why)
        || !readingField(o, "odometerStart", trip.odometerStart, why)
        || !readingField(o, "odometerEnd", trip.odometerEnd, why)
        || !readingField(o, "miles", trip.miles, why))
        return why;
    // Trips find their vehicle by name: blanks around it are no part of it.
    trip.vehicle = trip.vehicle.trimmed();
    return {};
}

QString readVehicle(const QJsonValue& value, Vehicle& vehicle)
{
    if (!value.isObject())
        return QStringLiteral("it is not a vehicle");
    const QJsonObject o = value.toObject();
    QString why, inService;
    if (!textField(o, "name", kMaxTripText, vehicle.name, why)
        || !textField(o, "inService", 10, inService, why))
        return why;
    vehicle.name = vehicle.name.trimmed();
    if (vehicle.name.isEmpty())
        return QStringLiteral("it has no name");
    vehicle.inService = QDate::fromString(inService, Qt::ISODate);
    const QJsonArray years = o.value(QStringLiteral("years")).toArray();
    std::set<int> seen;
    for (const QJsonValue& y : years) {
        if (vehicle.years.size() >= 200)
            break;
        const QJsonObject yo = y.toObject();
        VehicleYear entry;
        entry.year = yo.value(QStringLiteral("year")).toInt(0);
        QString method;
        if (entry.year < 1900 || entry.year > 9999 || !seen.insert(entry.year).second)
            return QStringLiteral("a year of it is not a year, or given twice");
        if (!readingField(yo, "odometerStart", entry.odometerStart, why)
            || !readingField(yo, "odometerEnd", entry.odometerEnd, why)
            || !textField(yo, "method", 10, method, why))
            return why;
        if (method == QStringLiteral("actual"))
            entry.method = CarMethod::ActualExpenses;
        else if (method == QStringLiteral("standard") || method.isEmpty())
            entry.method = CarMethod::StandardRate;
        else
            return QStringLiteral("its method \"%1\" is neither \"standard\" nor \"actual\"").arg(method);
        vehicle.years.push_back(entry);
    }
    std::sort(vehicle.years.begin(), vehicle.years.end(),
              [](const VehicleYear& a, const VehicleYear& b) { return a.year < b.year; });
    return {};
}

QString tooLarge(qint64 size)
{
    return QStringLiteral("it is %1 bytes, more than a mileage log can be (%2 bytes)")
        .arg(QLocale().toString(size), QLocale().toString(kMaxMileageFileSize));
}

} // namespace

QString mileagePath(const QString& dataPath)
{
    return dataPath + QStringLiteral(".mileage");
}

QByteArray encodeMileage(const MileageLog& log)
{
    Writer w(qsizetype(log.trips.size()) * 300 + 1024);
    w.raw("{\n    \"format\": \"quillary-mileage\",\n    \"version\": 1,\n    \"vehicles\": [");
    for (std::size_t i = 0; i < log.vehicles.size(); ++i) {
        const Vehicle& v = log.vehicles[i];
        w.raw(i ? ",\n        {" : "\n        {");
        w.field("name", v.name, true);
        w.date("inService", v.inService);
        w.raw(", \"years\": [");
        for (std::size_t y = 0; y < v.years.size(); ++y) {
            const VehicleYear& year = v.years[y];
            w.raw(y ? ", {\"year\": " : "{\"year\": ");
            w.number(year.year);
            w.reading("odometerStart", year.odometerStart);
            w.reading("odometerEnd", year.odometerEnd);
            w.field("method", methodWord(year.method));
            w.raw("}");
        }
        w.raw("]}");
    }
    w.raw(log.vehicles.empty() ? "],\n    \"trips\": [" : "\n    ],\n    \"trips\": [");
    for (std::size_t i = 0; i < log.trips.size(); ++i) {
        const Trip& t = log.trips[i];
        w.raw(i ? ",\n        {" : "\n        {");
        w.date("date", t.date, true);
        w.field("vehicle", t.vehicle);
        w.field("kind", tripKindWord(t.kind));
        w.field("from", t.from);
        w.field("to", t.to);
        w.field("purpose", t.purpose);
        w.reading("odometerStart", t.odometerStart);
        w.reading("odometerEnd", t.odometerEnd);
        w.reading("miles", t.miles);
        w.field("notes", t.notes);
        w.raw("}");
    }
    w.raw(log.trips.empty() ? "]\n}\n" : "\n    ]\n}\n");
    return w.bytes();
}

MileageFile decodeMileage(const QByteArray& bytes)
{
    MileageFile out;
    auto refuse = [&out](MileageStatus status, const QString& why) {
        out.status = status;
        out.problems = {why};
        out.log = {};
        return out;
    };
    if (bytes.size() > kMaxMileageFileSize)
        return refuse(MileageStatus::Damaged, tooLarge(bytes.size()));
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError)
        return refuse(MileageStatus::Damaged,
                      QStringLiteral("it is not a mileage log: %1 at byte %2")
                          .arg(parse.errorString())
                          .arg(parse.offset + 1));
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QStringLiteral("format")) != kFormat)
        return refuse(MileageStatus::Damaged,
                      QStringLiteral("it is not a mileage log (it does not say \"format\": \"%1\")")
                          .arg(kFormat));
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble())
        return refuse(MileageStatus::Damaged,
                      QStringLiteral("it does not say which version of the mileage log it is"));
    if (version.toDouble() != kMileageVersion)
        return refuse(MileageStatus::Unsupported,
                      QStringLiteral("it is a mileage log of version %1, written by another "
                                     "version of Quillary; this one reads version %2 only")
                          .arg(version.toDouble())
                          .arg(kMileageVersion));
    const QJsonValue vehicles = root.value(QStringLiteral("vehicles"));
    const QJsonValue trips = root.value(QStringLiteral("trips"));
    if (!vehicles.isArray() || !trips.isArray())
        return refuse(MileageStatus::Damaged, QStringLiteral("it holds no list of vehicles or trips"));
    out.status = MileageStatus::Ok;
    const QJsonArray vs = vehicles.toArray();
    for (qsizetype i = 0; i < vs.size(); ++i) {
        if (out.log.vehicles.size() >= std::size_t(kMaxVehicles)) {
            out.problems << QStringLiteral("it holds more than %1 vehicles; only the first are read")
                                .arg(kMaxVehicles);
            break;
        }
        Vehicle v;
        QString why = readVehicle(vs.at(i), v);
        if (why.isEmpty() && out.log.vehicle(v.name))
            why = QStringLiteral("a vehicle of its name comes before it");
        if (why.isEmpty())
            out.log.vehicles.push_back(std::move(v));
        else
            out.problems << QStringLiteral("vehicle %1 is left out: %2").arg(i + 1).arg(why);
    }
    const QJsonArray ts = trips.toArray();
    out.log.trips.reserve(std::size_t(std::min<qsizetype>(ts.size(), kMaxTrips)));
    for (qsizetype i = 0; i < ts.size(); ++i) {
        if (out.log.trips.size() >= std::size_t(kMaxTrips)) {
            out.problems << QStringLiteral("it holds more than %1 trips; only the first are read")
                                .arg(QLocale().toString(kMaxTrips));
            break;
        }
        Trip t;
        const QString why = readTrip(ts.at(i), t);
        if (why.isEmpty())
            out.log.trips.push_back(std::move(t));
        else
            out.problems << QStringLiteral("trip %1 is left out: %2").arg(i + 1).arg(why);
    }
    return out;
}

MileageFile readMileageFile(const QString& path)
{
    MileageFile out;
    QByteArray bytes;
    QString why;
    qint64 size = 0;
    switch (readSideFile(path, kMaxMileageFileSize, bytes, &why, &size)) {
    case SideFileRead::Missing:
        return out;
    case SideFileRead::TooLarge:
        out.status = MileageStatus::Damaged;
        out.problems = {tooLarge(size)};
        return out;
    case SideFileRead::Unreadable:
        out.status = MileageStatus::Unreadable;
        out.problems = {why};
        return out;
    case SideFileRead::Read:
        break;
    }
    return decodeMileage(bytes);
}

bool writeMileageFile(const FileServices& files, const QString& path, const MileageLog& log,
                      QString* error)
{
    return files.writeFileAtomically(path, encodeMileage(log), error);
}

bool copyMileageAlong(const FileServices& files, const QString& fromData, const QString& toData,
                      QString* error)
{
    const QString from = mileagePath(fromData);
    const QFileInfo source(from);
    if (!source.exists())
        return true;
    const QString to = mileagePath(toData);
    const QString canonical = source.canonicalFilePath();
    if (!canonical.isEmpty() && canonical == QFileInfo(to).canonicalFilePath())
        return true;
    return files.copyFile(from, to, error);
}

} // namespace quillary
