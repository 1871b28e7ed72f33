// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tax/periods.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>

// Outside the namespace: the resource's initialiser is a global function.
static void registerEstimatedTaxResource()
{
    // Registers the compiled-in taxforms resource so that builtIn can open its
    // ":/quillary/taxforms/" path; builtIn calls this before reading.
    Q_INIT_RESOURCE(taxforms);
}

namespace quillary {

namespace {

// The day a holiday on date is observed: a Saturday's on the Friday
// before, a Sunday's on the Monday after.
QDate observed(QDate date)
{
    // A Saturday 4 July is kept on Friday 3 July and a Sunday one on Monday 5 July; any other
    // weekday is the holiday itself.
    switch (date.dayOfWeek()) {
    case Qt::Saturday:
        return date.addDays(-1);
    case Qt::Sunday:
        return date.addDays(1);
    default:
        return date;
    }
}

// The nth weekday of a month (n = -1: the last).
QDate nthWeekday(int year, int month, int weekday, int n)
{
    // The last such weekday: start on the month's final day and walk back, e.g. May 2026 ends on
    // Sunday the 31st, so the last Monday is 25 May.
    if (n < 0) {
        QDate date(year, month, QDate(year, month, 1).daysInMonth());
        while (date.dayOfWeek() != weekday)
            date = date.addDays(-1);
        return date;
    }
    // The first matching day falls in days 1 to 7 and whole weeks are then added, e.g. September
    // 2026 begins on a Tuesday, so the first Monday is the 7th. The callers pass n from 1 to 4,
    // which always stays within the month.
    QDate date(year, month, 1);
    while (date.dayOfWeek() != weekday)
        date = date.addDays(1);
    return date.addDays(7 * (n - 1));
}

// A fixed US English locale, so that dates and month names read the same whatever the user's
// locale; it is built once, on first use.
const QLocale& english()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

bool isLegalHoliday(QDate date)
{
    if (!date.isValid())
        return false;
    // Only the date's own year is built, plus the next year's 1 January: when that falls on a
    // Saturday it is kept on 31 December of this year.
    const int y = date.year();
    // 5 U.S.C. 6103(a), and 16 April in the District of Columbia, which
    // counts for a federal due date (26 U.S.C. 7503).
    const QDate fixed[] = {
        observed(QDate(y, 1, 1)),   observed(QDate(y + 1, 1, 1)), // 31 Dec for a Saturday
        observed(QDate(y, 4, 16)),  observed(QDate(y, 7, 4)),
        observed(QDate(y, 11, 11)), observed(QDate(y, 12, 25)),
    };
    for (const QDate& holiday : fixed)
        if (holiday == date)
            return true;
    // Juneteenth counts only from 2021 on.
    if (y >= 2021 && observed(QDate(y, 6, 19)) == date)
        return true;
    const QDate floating[] = {
        nthWeekday(y, 1, Qt::Monday, 3),   // Martin Luther King Jr.'s birthday
        nthWeekday(y, 2, Qt::Monday, 3),   // Washington's birthday
        nthWeekday(y, 5, Qt::Monday, -1),  // Memorial Day
        nthWeekday(y, 9, Qt::Monday, 1),   // Labor Day
        nthWeekday(y, 10, Qt::Monday, 2),  // Columbus Day
        nthWeekday(y, 11, Qt::Thursday, 4) // Thanksgiving
    };
    for (const QDate& holiday : floating)
        if (holiday == date)
            return true;
    return false;
}

QDate nextBusinessDay(QDate date)
{
    // Weekend days and legal holidays are skipped one day at a time. For example, 15 April 2023
    // was a Saturday, 16 April a Sunday, and Emancipation Day was kept on Monday the 17th, so the
    // result is Tuesday 18 April. An invalid date stops the loop and is returned unchanged.
    while (date.isValid()
           && (date.dayOfWeek() == Qt::Saturday || date.dayOfWeek() == Qt::Sunday
               || isLegalHoliday(date)))
        date = date.addDays(1);
    return date;
}

QDate ruleDueDate(int year, int n)
{
    // Any n outside 1 to 4 gives an invalid date. The fourth payment falls in the following year.
    switch (n) {
    case 1:
        return nextBusinessDay(QDate(year, 4, 15));
    case 2:
        return nextBusinessDay(QDate(year, 6, 15));
    case 3:
        return nextBusinessDay(QDate(year, 9, 15));
    case 4:
        return nextBusinessDay(QDate(year + 1, 1, 15));
    default:
        return {};
    }
}

const EstimatedTaxFacts& EstimatedTaxFacts::builtIn()
{
    // Read once, on first use. If the resource cannot be opened or parsed, an empty facts object
    // results, and its forYear then works out every year's dates by the rule.
    static const EstimatedTaxFacts facts = [] {
        registerEstimatedTaxResource();
        QFile file(QStringLiteral(":/quillary/taxforms/estimatedtax.json"));
        QString error;
        std::optional<EstimatedTaxFacts> read;
        if (file.open(QIODevice::ReadOnly))
            read = fromJson(file.readAll(), &error);
        // The facts are part of the program: the tests read them, so a
        // fault here never ships. Without them the rule still gives dates.
        return read ? *read : EstimatedTaxFacts();
    }();
    return facts;
}

std::optional<EstimatedTaxFacts> EstimatedTaxFacts::fromJson(const QByteArray& json, QString* error)
{
    // Stores the reason only when the caller asked for one, and gives back no facts.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::optional<EstimatedTaxFacts>();
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(parseError.errorString());
    // A document whose root is not an object gives an empty object here, so it fails the format
    // check below.
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != QStringLiteral("quillary-estimated-tax"))
        return fail(QStringLiteral("not the estimated tax facts"));
    EstimatedTaxFacts out;
    for (const QJsonValue& value : root.value(QStringLiteral("years")).toArray()) {
        const QJsonObject o = value.toObject();
        EstimatedTaxYear year;
        year.year = o.value(QStringLiteral("year")).toInt();
        // The years must run one after another without a gap; forYear relies on this to find a
        // year by its offset from the first.
        if (!out.years_.empty() && year.year != out.years_.back().year + 1)
            return fail(QStringLiteral("the years are not one after another at %1").arg(year.year));
        const QJsonArray due = o.value(QStringLiteral("due")).toArray();
        if (due.size() != 4)
            return fail(QStringLiteral("%1 does not have four due dates").arg(year.year));
        for (int n = 0; n < 4; ++n) {
            year.due[std::size_t(n)] = QDate::fromString(due.at(n).toString(), Qt::ISODate);
            if (!year.due[std::size_t(n)].isValid())
                return fail(QStringLiteral("%1 has a due date that is not a date").arg(year.year));
            // A due date on or before the first day of its period's last month is refused, e.g.
            // 2026's second payment must fall after 1 May 2026.
            if (year.due[std::size_t(n)] <= QDate(year.year, kInstalmentLastMonth[std::size_t(n)], 1))
                return fail(QStringLiteral("%1's payment %2 is due before its period ends").arg(year.year).arg(n + 1));
        }
        year.source = o.value(QStringLiteral("source")).toString();
        year.note = o.value(QStringLiteral("note")).toString();
        if (year.source.isEmpty())
            return fail(QStringLiteral("%1 names no source").arg(year.year));
        out.years_.push_back(std::move(year));
    }
    // Refusing an empty list means parsed facts always hold at least one year; only the fallback
    // in builtIn has none.
    if (out.years_.empty())
        return fail(QStringLiteral("no years"));
    return out;
}

EstimatedTaxLookup EstimatedTaxFacts::forYear(int year) const
{
    EstimatedTaxLookup out;
    if (!years_.empty() && year >= years_.front().year && year <= years_.back().year) {
        // This direct index is valid because fromJson accepted only consecutive years.
        const EstimatedTaxYear& known = years_[std::size_t(year - years_.front().year)];
        out.due = known.due;
        out.source = known.source;
        out.note = known.note;
        return out;
    }
    // Before the first known year the four due dates stay invalid and there is no source, so
    // periods of that year show no due date.
    if (!years_.empty() && year < years_.front().year)
        return out;
    // Past the last known year, or with no facts at all, the rule gives the dates. With no facts,
    // lastYear gives 0 in the caution.
    for (int n = 0; n < 4; ++n)
        out.due[std::size_t(n)] = ruleDueDate(year, n + 1);
    out.source = QStringLiteral("26 U.S.C. 6654(c) and 7503");
    out.caution = QStringLiteral("The program knows the estimated tax due dates up to %1; those of %2 "
                                 "are worked out by the rule (15 April, 15 June, 15 September, "
                                 "15 January, after a weekend or holiday the next business day): "
                                 "check them against the %2 Form 1040-ES.")
                      .arg(lastYear())
                      .arg(year);
    return out;
}

int EstimatedTaxFacts::firstYear() const
{
    return years_.empty() ? 0 : years_.front().year;
}

int EstimatedTaxFacts::lastYear() const
{
    return years_.empty() ? 0 : years_.back().year;
}

QString dayMonthText(QDate date, bool withYear)
{
    return english().toString(date, withYear ? QStringLiteral("d MMM yyyy") : QStringLiteral("d MMM"));
}

QString monthName(int month, bool shortName)
{
    return english().standaloneMonthName(month, shortName ? QLocale::ShortFormat : QLocale::LongFormat);
}

TaxPeriod wholeYearPeriod(int year)
{
    TaxPeriod period;
    period.year = year;
    period.first = QDate(year, 1, 1);
    period.last = QDate(year, 12, 31);
    return period;
}

TaxPeriod taxPeriod(int year, TaxPeriod::Kind kind, int number, const EstimatedTaxFacts& facts)
{
    // Starting from the whole year keeps 1 January as the first day for Year and FromJanuary.
    TaxPeriod period = wholeYearPeriod(year);
    period.kind = kind;
    period.number = number;
    // The first of the next month less one day, e.g. February 2024 gives 1 March less a day, 29
    // February.
    auto monthEnd = [year](int month) { return QDate(year, month, 1).addMonths(1).addDays(-1); };
    switch (kind) {
    case TaxPeriod::Kind::Year:
        period.number = 0;
        break;
    case TaxPeriod::Kind::Instalment:
    case TaxPeriod::Kind::FromJanuary: {
        // An out-of-range number is clamped, so 0 becomes period 1 and 9 becomes period 4.
        number = std::clamp(number, 1, 4);
        period.number = number;
        // A later instalment starts the month after the previous period ends: period 3 starts on 1
        // June, since period 2 ends with May, and it ends on 31 August.
        if (kind == TaxPeriod::Kind::Instalment && number > 1)
            period.first = QDate(year, kInstalmentLastMonth[std::size_t(number - 2)] + 1, 1);
        period.last = monthEnd(kInstalmentLastMonth[std::size_t(number - 1)]);
        // The due date is looked up on each call; it is invalid for a year before the known facts.
        period.due = facts.forYear(year).due[std::size_t(number - 1)];
        break;
    }
    case TaxPeriod::Kind::Quarter:
        number = std::clamp(number, 1, 4);
        period.number = number;
        // Quarter 2 runs from 1 April to the end of June.
        period.first = QDate(year, 3 * number - 2, 1);
        period.last = monthEnd(3 * number);
        break;
    case TaxPeriod::Kind::Month:
        number = std::clamp(number, 1, 12);
        period.number = number;
        period.first = QDate(year, number, 1);
        period.last = monthEnd(number);
        break;
    }
    return period;
}

TaxPeriod TaxPeriod::inYear(int otherYear, const EstimatedTaxFacts& facts) const
{
    // Rebuilt from kind and number, so first, last and due are worked out afresh for otherYear.
    return taxPeriod(otherYear, kind, number, facts);
}

QString TaxPeriod::name() const
{
    const QString span = dayMonthText(first, false) + QStringLiteral(" to ") + dayMonthText(last, false);
    switch (kind) {
    case Kind::Year:
        return QStringLiteral("Whole year");
    case Kind::Instalment:
    case Kind::FromJanuary:
        return span;
    case Kind::Quarter:
        return QStringLiteral("Quarter %1 (%2)").arg(number).arg(span);
    case Kind::Month:
        return monthName(number);
    }
    // Reached only for a kind value outside the enumeration.
    return {};
}

QString TaxPeriod::choiceText() const
{
    // Short enough to be read whole in the box beside the year on a small
    // screen: a period by its dates, alone or from 1 January, and the due
    // date without its year, which the period makes plain (the fourth's in
    // January of the next).
    if (!due.isValid())
        return name();
    return name() + QStringLiteral(", due ") + dayMonthText(due, false);
}

std::vector<TaxPeriod> periodChoices(int year, const EstimatedTaxFacts& facts)
{
    // 23 choices in this order: the whole year; periods 1, 2, from January to 2, 3, from January
    // to 3 and 4; the four quarters; then the twelve months.
    std::vector<TaxPeriod> out{wholeYearPeriod(year)};
    for (int n = 1; n <= 4; ++n) {
        out.push_back(taxPeriod(year, TaxPeriod::Kind::Instalment, n, facts));
        // From 1 January to the end of the first period is the period, and
        // to the end of the fourth the year.
        if (n == 2 || n == 3)
            out.push_back(taxPeriod(year, TaxPeriod::Kind::FromJanuary, n, facts));
    }
    for (int q = 1; q <= 4; ++q)
        out.push_back(taxPeriod(year, TaxPeriod::Kind::Quarter, q, facts));
    for (int m = 1; m <= 12; ++m)
        out.push_back(taxPeriod(year, TaxPeriod::Kind::Month, m, facts));
    return out;
}

TaxPeriod periodFromCode(int year, int code, const EstimatedTaxFacts& facts)
{
    // The hundreds give the kind, clamped to a valid one, and the rest gives the number; e.g. 302
    // is Quarter 2 and 104 is instalment period 4.
    return taxPeriod(year, TaxPeriod::Kind(std::clamp(code / 100, 0, int(TaxPeriod::Kind::Month))),
                     code % 100, facts);
}

QString periodText(YearChoice year, const std::optional<TaxPeriod>& period)
{
    // With no year chosen, no period, or the whole year, only the year's text is shown.
    if (!year || !period || period->wholeYear())
        return yearText(year);
    return QStringLiteral("%1, %2").arg(*year).arg(period->name());
}

} // namespace quillary
