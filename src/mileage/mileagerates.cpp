// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mileage/mileagerates.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace quillary {

namespace {

// Cents with at most two decimals ("72.5") as currency units per mile.
std::optional<Currency> centsPerMile(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const CurrencyResult cents = textToCurrency(value.toString(), QLocale::c());
    if (!cents.ok() || cents.value.units < 0 || cents.value.units % 100 != 0)
        return std::nullopt;
    return Currency{cents.value.units / 100};
}

} // namespace
} // namespace quillary

// Outside the namespace: the resource's initialiser is a global function.
static void registerRatesResource()
{
    Q_INIT_RESOURCE(mileagerates);
}

namespace quillary {

Currency MileageRate::of(TripKind kind) const
{
    switch (kind) {
    case TripKind::Business:
        return business;
    case TripKind::Medical:
    case TripKind::Moving:
        return medical;
    case TripKind::Charity:
        return charity;
    case TripKind::Commuting:
        break;
    }
    return Currency{};
}

const MileageRates& MileageRates::builtIn()
{
    static const MileageRates rates = [] {
        registerRatesResource();
        QFile file(QStringLiteral(":/quillary/mileage/mileagerates.json"));
        QString error;
        std::optional<MileageRates> read;
        if (file.open(QIODevice::ReadOnly))
            read = parse(file.readAll(), &error);
        if (!read)
            qCritical("mileagerates.json: %s", qPrintable(error));
        Q_ASSERT_X(read, "MileageRates::builtIn", "mileagerates.json is malformed");
        return read.value_or(MileageRates{});
    }();
    return rates;
}

std::optional<MileageRates> MileageRates::parse(const QByteArray& json, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(parseError.errorString());
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")) != QStringLiteral("quillary-mileage-rates")
        || root.value(QStringLiteral("version")).toInt() != 1)
        return fail(QStringLiteral("not a table of mileage rates of version 1"));
    MileageRates out;
    const QJsonArray rates = root.value(QStringLiteral("rates")).toArray();
    for (const QJsonValue& v : rates) {
        const QJsonObject o = v.toObject();
        MileageRate rate;
        rate.from = QDate::fromString(o.value(QStringLiteral("from")).toString(), Qt::ISODate);
        const auto business = centsPerMile(o.value(QStringLiteral("business")));
        const auto medical = centsPerMile(o.value(QStringLiteral("medical")));
        const auto charity = centsPerMile(o.value(QStringLiteral("charity")));
        rate.source = o.value(QStringLiteral("source")).toString();
        if (!rate.from.isValid() || !business || !medical || !charity || rate.source.isEmpty())
            return fail(QStringLiteral("rate %1 lacks a date, a rate or its source")
                            .arg(out.rates_.size() + 1));
        if (!out.rates_.empty() && rate.from <= out.rates_.back().from)
            return fail(QStringLiteral("rate %1 is not after the one before it")
                            .arg(out.rates_.size() + 1));
        rate.business = *business;
        rate.medical = *medical;
        rate.charity = *charity;
        out.rates_.push_back(rate);
    }
    if (out.rates_.empty())
        return fail(QStringLiteral("no rates"));
    return out;
}

int MileageRates::lastYear() const
{
    return rates_.empty() ? 0 : rates_.back().from.year();
}

QString MileageRates::yearCaution(int year) const
{
    if (rates_.empty() || year <= lastYear())
        return {};
    const MileageRate& last = rates_.back();
    return QStringLiteral("No IRS mileage rate for %1 is known to this version: the rates of %2 "
                          "(business %3, medical and moving %4, charity %5) are used. Check the "
                          "IRS's notice for %1.")
        .arg(year)
        .arg(last.from.year())
        .arg(rateText(last.business), rateText(last.medical), rateText(last.charity));
}

RateLookup MileageRates::at(QDate date) const
{
    RateLookup out;
    if (!date.isValid() || rates_.empty() || date < rates_.front().from)
        return out;
    const auto after = std::upper_bound(rates_.begin(), rates_.end(), date,
                                        [](QDate d, const MileageRate& r) { return d < r.from; });
    out.rate = &*(after - 1);
    out.caution = yearCaution(date.year());
    return out;
}

std::optional<Currency> MileageRates::value(QDate date, TripKind kind, qint64 tenths) const
{
    const RateLookup found = at(date);
    if (!found.rate)
        return std::nullopt;
    return milesValue(tenths, found.rate->of(kind));
}

QString rateText(Currency perMile)
{
    // Units are ten-thousandths of a dollar: 100 to a cent.
    const qint64 hundredths = perMile.units; // of a cent
    QString text = QString::number(hundredths / 100);
    if (const qint64 rest = hundredths % 100; rest != 0) {
        text += u'.' + QString::number(rest).rightJustified(2, u'0');
        while (text.endsWith(u'0'))
            text.chop(1);
    }
    return text + QStringLiteral("¢");
}

Currency milesValue(qint64 tenths, Currency perMile)
{
    return Currency{tenths * perMile.units / 10};
}

} // namespace quillary
