// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mileage/mileageimport.h"

#include <QHash>
#include <QRegularExpression>

namespace quillary {

namespace {

constexpr std::array<const char16_t*, kTripColumns> kColumnNames{
    u"Date", u"Kind", u"From", u"To", u"Miles", u"Purpose", u"Vehicle", u"Notes",
    u"Odometer start", u"Odometer end", u"Parking", u"Tolls"};

QString folded(const QString& header)
{
    QString h = header.trimmed().toLower();
    h.remove(u'*');
    h.replace(u'_', u' ');
    return h.simplified();
}

// The names each field goes by in the apps' exports and in spreadsheets.
std::optional<TripColumn> columnFor(const QString& header)
{
    static const QHash<QString, TripColumn> names{
        {QStringLiteral("start date"), TripColumn::Date},
        {QStringLiteral("date"), TripColumn::Date},
        {QStringLiteral("trip date"), TripColumn::Date},
        {QStringLiteral("category"), TripColumn::Kind},
        {QStringLiteral("classification"), TripColumn::Kind},
        {QStringLiteral("type"), TripColumn::Kind},
        {QStringLiteral("kind"), TripColumn::Kind},
        {QStringLiteral("start"), TripColumn::From},
        {QStringLiteral("from"), TripColumn::From},
        {QStringLiteral("start location"), TripColumn::From},
        {QStringLiteral("origin"), TripColumn::From},
        {QStringLiteral("stop"), TripColumn::To},
        {QStringLiteral("to"), TripColumn::To},
        {QStringLiteral("end location"), TripColumn::To},
        {QStringLiteral("destination"), TripColumn::To},
        {QStringLiteral("miles"), TripColumn::Miles},
        {QStringLiteral("distance"), TripColumn::Miles},
        {QStringLiteral("distance (mi)"), TripColumn::Miles},
        {QStringLiteral("purpose"), TripColumn::Purpose},
        {QStringLiteral("business purpose"), TripColumn::Purpose},
        {QStringLiteral("vehicle"), TripColumn::Vehicle},
        {QStringLiteral("car"), TripColumn::Vehicle},
        {QStringLiteral("notes"), TripColumn::Notes},
        {QStringLiteral("note"), TripColumn::Notes},
        {QStringLiteral("odometer start"), TripColumn::OdometerStart},
        {QStringLiteral("start odometer"), TripColumn::OdometerStart},
        {QStringLiteral("odometer end"), TripColumn::OdometerEnd},
        {QStringLiteral("end odometer"), TripColumn::OdometerEnd},
        {QStringLiteral("parking"), TripColumn::Parking},
        {QStringLiteral("tolls"), TripColumn::Tolls},
    };
    const auto found = names.constFind(folded(header));
    if (found == names.cend())
        return std::nullopt;
    return *found;
}

QString cell(const CsvInputRow& row, int column)
{
    return column >= 0 && column < row.fields.size() ? row.fields[column].trimmed() : QString();
}

// The kind a row's category names; none: a personal trip.
std::optional<TripKind> kindOf(const QString& text, bool* personal)
{
    const QString t = text.trimmed().toLower();
    *personal = false;
    if (t.isEmpty() || t.contains(QStringLiteral("business")) || t == QStringLiteral("work"))
        return TripKind::Business;
    if (t.contains(QStringLiteral("medical")))
        return TripKind::Medical;
    if (t.contains(QStringLiteral("charit")))
        return TripKind::Charity;
    if (t.contains(QStringLiteral("moving")))
        return TripKind::Moving;
    if (t.contains(QStringLiteral("commut")))
        return TripKind::Commuting;
    *personal = true;
    return std::nullopt;
}

QString cut(const QString& text, int limit)
{
    return text.size() > limit ? text.left(limit) : text;
}

} // namespace

QString tripColumnName(TripColumn column)
{
    return QString::fromUtf16(kColumnNames[std::size_t(column)]);
}

QString mileageAppName(MileageApp app)
{
    switch (app) {
    case MileageApp::MileIQ:
        return QStringLiteral("MileIQ");
    case MileageApp::Everlance:
        return QStringLiteral("Everlance");
    case MileageApp::Other:
        break;
    }
    return QStringLiteral("another program");
}

TripColumns guessTripColumns(const QStringList& headers, MileageApp* app)
{
    TripColumns columns;
    columns.fill(-1);
    bool mileiq = false, everlance = false;
    for (int i = 0; i < headers.size(); ++i) {
        const QString h = headers[i].trimmed();
        mileiq = mileiq || h == QStringLiteral("MILES*") || h == QStringLiteral("START_DATE*");
        everlance = everlance || h == QStringLiteral("Deduction");
        const std::optional<TripColumn> c = columnFor(h);
        if (c && columns[std::size_t(*c)] < 0)
            columns[std::size_t(*c)] = i;
    }
    if (app)
        *app = mileiq ? MileageApp::MileIQ : everlance ? MileageApp::Everlance : MileageApp::Other;
    return columns;
}

MileageCsv readMileageCsv(const QByteArray& bytes)
{
    MileageCsv out;
    out.format = detectCsvFormat(bytes).format;
    CsvText text = readCsv(bytes, out.format);
    out.tooManyRows = text.tooManyRows;
    // The header is the first row, among the first twenty, that names a
    // date and miles: apps put a title and the account above it.
    for (std::size_t i = 0; i < text.rows.size() && i < 20; ++i) {
        const TripColumns c = guessTripColumns(text.rows[i].fields);
        if (c[std::size_t(TripColumn::Date)] >= 0
            && (c[std::size_t(TripColumn::Miles)] >= 0 || c[std::size_t(TripColumn::OdometerEnd)] >= 0)) {
            out.headerRow = int(i);
            break;
        }
    }
    if (out.headerRow < 0) {
        out.columns.fill(-1);
        if (!text.rows.empty())
            out.headers = text.rows.front().fields;
        out.rows = std::move(text.rows);
        return out;
    }
    out.headers = text.rows[std::size_t(out.headerRow)].fields;
    out.columns = guessTripColumns(out.headers, &out.app);
    out.rows.assign(std::make_move_iterator(text.rows.begin() + out.headerRow + 1),
                    std::make_move_iterator(text.rows.end()));
    return out;
}

QDate appDate(const QString& input)
{
    QString text = input.trimmed();
    if (const int space = text.indexOf(u' '); space > 0)
        text = text.left(space);
    if (const int t = text.indexOf(u'T'); t == 10)
        text = text.left(10);
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return iso;
    static const QRegularExpression numeric(QStringLiteral(R"(^(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})$)"));
    const QRegularExpressionMatch m = numeric.match(text);
    if (!m.hasMatch())
        return {};
    int a = m.captured(1).toInt(), b = m.captured(2).toInt(), y = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        y += 2000;
    // Month first, as the US apps write it, unless it cannot be; a dot
    // is the European day first.
    const bool dayFirst = a > 12 || text.contains(u'.');
    return dayFirst ? QDate(y, b, a) : QDate(y, a, b);
}

bool sameTrip(const Trip& a, const Trip& b)
{
    return a.date == b.date && a.kind == b.kind && a.distance() == b.distance()
        && a.from.trimmed().compare(b.from.trimmed(), Qt::CaseInsensitive) == 0
        && a.to.trimmed().compare(b.to.trimmed(), Qt::CaseInsensitive) == 0;
}

std::vector<ImportedTrip> planTripImport(const MileageCsv& csv, const TripColumns& c,
                                         const MileageLog& log, const QString& vehicle)
{
    std::vector<ImportedTrip> out;
    out.reserve(csv.rows.size());
    // The log's trips by date, for the ones already there.
    QMultiHash<QDate, const Trip*> byDate;
    for (const Trip& t : log.trips)
        byDate.insert(t.date, &t);
    QMultiHash<QDate, std::size_t> fromFile;
    auto col = [&c](TripColumn t) { return c[std::size_t(t)]; };
    for (const CsvInputRow& row : csv.rows) {
        ImportedTrip item;
        item.line = row.line;
        Trip& trip = item.trip;
        const QString dateText = cell(row, col(TripColumn::Date));
        trip.date = appDate(dateText);
        if (!trip.date.isValid()) {
            item.why = dateText.startsWith(QStringLiteral("Total"), Qt::CaseInsensitive)
                ? QStringLiteral("the file's totals")
                : dateText.isEmpty() ? QStringLiteral("no date")
                                     : QStringLiteral("\"%1\" is not a date").arg(cut(dateText, 40));
            out.push_back(item);
            continue;
        }
        bool personal = false;
        const QString kindText = cell(row, col(TripColumn::Kind));
        const std::optional<TripKind> kind = kindOf(kindText, &personal);
        trip.from = cut(cell(row, col(TripColumn::From)), kMaxTripText);
        trip.to = cut(cell(row, col(TripColumn::To)), kMaxTripText);
        trip.purpose = cut(cell(row, col(TripColumn::Purpose)), kMaxTripText);
        trip.vehicle = cut(cell(row, col(TripColumn::Vehicle)), kMaxTripText);
        if (trip.vehicle.isEmpty())
            trip.vehicle = vehicle;
        trip.odometerStart = milesFromText(cell(row, col(TripColumn::OdometerStart)));
        trip.odometerEnd = milesFromText(cell(row, col(TripColumn::OdometerEnd)));
        trip.miles = milesFromText(cell(row, col(TripColumn::Miles)));
        QStringList notes;
        if (const QString n = cell(row, col(TripColumn::Notes)); !n.isEmpty())
            notes << n;
        // With the standard rate, parking and tolls are deducted besides
        // the miles: kept in the trip's notes so that they are not lost.
        if (const QString p = cell(row, col(TripColumn::Parking)); !p.isEmpty() && p != QStringLiteral("0") && p != QStringLiteral("0.00"))
            notes << QStringLiteral("Parking ") + p;
        if (const QString t = cell(row, col(TripColumn::Tolls)); !t.isEmpty() && t != QStringLiteral("0") && t != QStringLiteral("0.00"))
            notes << QStringLiteral("Tolls ") + t;
        trip.notes = cut(notes.join(QStringLiteral("; ")), kMaxNoteText);
        if (!trip.distance() || *trip.distance() == 0) {
            item.why = QStringLiteral("no miles");
            out.push_back(item);
            continue;
        }
        if (!kind) {
            item.fate = TripFate::Personal;
            item.why = kindText.isEmpty() ? QStringLiteral("personal")
                                          : QStringLiteral("\"%1\": personal").arg(cut(kindText, 40));
            out.push_back(item);
            continue;
        }
        trip.kind = *kind;
        item.fate = TripFate::New;
        for (auto it = byDate.constFind(trip.date); it != byDate.cend() && it.key() == trip.date; ++it) {
            if (sameTrip(**it, trip))
                item.fate = TripFate::InLog;
        }
        for (auto it = fromFile.constFind(trip.date); it != fromFile.cend() && it.key() == trip.date; ++it) {
            if (sameTrip(out[*it].trip, trip))
                item.fate = TripFate::InLog;
        }
        if (item.fate == TripFate::New)
            fromFile.insert(trip.date, out.size());
        out.push_back(item);
    }
    return out;
}

} // namespace quillary
