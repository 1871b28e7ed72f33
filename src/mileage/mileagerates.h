// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The IRS's optional standard mileage rates by date, read from data
// (mileage/rates/mileagerates.json, compiled in): a new year is an entry
// there, not code. A rate holds from its date until the next one, so a
// change within a year (1 July 2022) is one more entry.

#include "mileage/mileagelog.h"
#include "platform/localeservices.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace quillary {

struct MileageRate {
    QDate from;
    // Per mile, in currency units (72.5 cents: 0.725).
    Currency business;
    Currency medical; // medical, and moving for members of the armed forces
    Currency charity;
    QString source;
    Currency of(TripKind kind) const; // commuting: nothing
};

struct RateLookup {
    const MileageRate* rate = nullptr; // none before the first rate
    // Set for a date after the last year the table knows: the last rate is
    // used, and the user must check the IRS's notice for the year.
    QString caution;
};

class MileageRates {
public:
    static const MileageRates& builtIn();
    static std::optional<MileageRates> parse(const QByteArray& json, QString* error);

    RateLookup at(QDate date) const;
    // The value of miles (tenths) of a kind driven on date; none when no
    // rate is known for the date (before the first).
    std::optional<Currency> value(QDate date, TripKind kind, qint64 tenths) const;
    int lastYear() const;
    const std::vector<MileageRate>& rates() const { return rates_; }
    // The caution for a year past the last known, empty otherwise.
    QString yearCaution(int year) const;

private:
    std::vector<MileageRate> rates_; // by date
};

// "72.5¢" for 0.725, as the window and the worksheet name a rate.
QString rateText(Currency perMile);
// Miles (tenths) times a rate, exact in currency units.
Currency milesValue(qint64 tenths, Currency perMile);

} // namespace quillary
