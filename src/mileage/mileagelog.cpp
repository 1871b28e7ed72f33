// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mileage/mileagelog.h"

#include <array>

namespace quillary {

namespace {

struct KindText {
    const char16_t* name;
    const char16_t* word;
};
constexpr std::array<KindText, kTripKinds> kKinds{{
    {u"Business", u"business"},
    {u"Medical", u"medical"},
    {u"Charity", u"charity"},
    {u"Military moving", u"moving"},
    {u"Commuting", u"commuting"},
}};

// Whether the comma at i groups thousands: three digits follow it, then
// no further digit.
bool groupAt(const QString& text, int i)
{
    int n = 0;
    for (int j = i + 1; j < text.size() && text[j].isDigit(); ++j)
        ++n;
    return n == 3;
}

} // namespace

QString tripKindName(TripKind kind)
{
    return QString::fromUtf16(kKinds[std::size_t(kind)].name);
}

QString tripKindWord(TripKind kind)
{
    return QString::fromUtf16(kKinds[std::size_t(kind)].word);
}

std::optional<TripKind> tripKindFromWord(const QString& word)
{
    for (int k = 0; k < kTripKinds; ++k) {
        if (word == QString::fromUtf16(kKinds[std::size_t(k)].word))
            return TripKind(k);
    }
    return std::nullopt;
}

QStringList tripKindNames()
{
    QStringList names;
    for (int k = 0; k < kTripKinds; ++k)
        names << tripKindName(TripKind(k));
    return names;
}

std::optional<qint64> milesFromText(const QString& input, QChar decimalPoint)
{
    const QString text = input.trimmed();
    if (text.isEmpty() || text.size() > kMaxMileText)
        return std::nullopt;
    qint64 whole = 0;
    int digits = 0;
    int i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            whole = whole * 10 + (c.unicode() - u'0');
            ++digits;
        } else if (c == u',' && decimalPoint != u',' && digits > 0 && groupAt(text, i)) {
            continue; // grouping: "1,234.5"
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    qint64 tenths = whole * 10;
    if (i < text.size()) {
        // A comma that groups no thousands is a decimal comma ("12,5"), as
        // spreadsheets of a European locale write it.
        if (text[i] != decimalPoint && text[i] != u'.' && text[i] != u',')
            return std::nullopt;
        ++i;
        // One decimal kept, the next rounds it (half up); more are allowed
        // as apps write "12.35", but only digits.
        int place = 0;
        int next = 0;
        for (; i < text.size(); ++i, ++place) {
            const QChar c = text[i];
            if (!c.isDigit() || c.unicode() >= 128)
                return std::nullopt;
            if (place == 0)
                tenths += c.unicode() - u'0';
            else if (place == 1)
                next = c.unicode() - u'0';
        }
        if (next >= 5)
            ++tenths;
    }
    if (tenths > kMaxTenths)
        return std::nullopt;
    return tenths;
}

QString milesText(qint64 tenths, QChar decimalPoint)
{
    const bool negative = tenths < 0;
    const qint64 t = negative ? -tenths : tenths;
    QString text = QString::number(t / 10);
    if (t % 10 != 0)
        text += decimalPoint + QString::number(t % 10);
    return negative ? u'-' + text : text;
}

std::optional<qint64> Trip::distance() const
{
    if (odometerStart && odometerEnd && *odometerEnd >= *odometerStart)
        return *odometerEnd - *odometerStart;
    return miles;
}

QString carMethodName(CarMethod method)
{
    return method == CarMethod::StandardRate ? QStringLiteral("Standard mileage rate")
                                             : QStringLiteral("Actual expenses");
}

const VehicleYear* Vehicle::year(int y) const
{
    for (const VehicleYear& v : years) {
        if (v.year == y)
            return &v;
    }
    return nullptr;
}

MileageLog MileageLog::between(QDate first, QDate last) const
{
    MileageLog out;
    out.vehicles = vehicles;
    for (const Trip& trip : trips)
        if (trip.date >= first && trip.date <= last)
            out.trips.push_back(trip);
    return out;
}

const Vehicle* MileageLog::vehicle(const QString& name) const
{
    for (const Vehicle& v : vehicles) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

} // namespace quillary
