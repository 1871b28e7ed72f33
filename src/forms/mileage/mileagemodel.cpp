// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/mileage/mileagemodel.h"

#include "mileage/mileagefigures.h"
#include "reports/figures.h"

#include <array>

namespace quillary {

namespace {

constexpr std::array<const char16_t*, kTripColumnsShown> kCaptions{
    u"Date", u"Vehicle", u"Kind", u"From", u"To", u"Purpose", u"Odo. start",
    u"Odo. end", u"Miles", u"Value", u"Notes"};

bool numeric(TripColumnShown c)
{
    return c == TripColumnShown::OdometerStart || c == TripColumnShown::OdometerEnd
        || c == TripColumnShown::Miles || c == TripColumnShown::Value;
}

int compareText(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a, b);
}

} // namespace

QString tripCaption(TripColumnShown column)
{
    return QString::fromUtf16(kCaptions[std::size_t(column)]);
}

MileageModel::MileageModel(const MileageLog& log, QObject* parent)
    : QAbstractTableModel(parent)
    , log_(log)
{
}

int MileageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(log_.trips.size());
}

int MileageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kTripColumnsShown;
}

QString MileageModel::cellText(const Trip& t, TripColumnShown column) const
{
    const QChar point = locale_.decimalPoint().front();
    switch (column) {
    case TripColumnShown::Date:
        return shortDate(t.date, locale_);
    case TripColumnShown::Vehicle:
        return t.vehicle;
    case TripColumnShown::Kind:
        return tripKindName(t.kind);
    case TripColumnShown::From:
        return t.from;
    case TripColumnShown::To:
        return t.to;
    case TripColumnShown::Purpose:
        return t.purpose;
    case TripColumnShown::OdometerStart:
        return t.odometerStart ? milesText(*t.odometerStart, point) : QString();
    case TripColumnShown::OdometerEnd:
        return t.odometerEnd ? milesText(*t.odometerEnd, point) : QString();
    case TripColumnShown::Miles: {
        const std::optional<qint64> d = t.distance();
        return d ? milesFigure(*d, locale_) : QString();
    }
    case TripColumnShown::Value: {
        const std::optional<Currency> v = tripValue(t, rates());
        return v ? moneyText(*v, locale_) : QString();
    }
    case TripColumnShown::Notes:
        return t.notes;
    }
    return {};
}

QVariant MileageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Trip& t = log_.trips[std::size_t(index.row())];
    const auto column = TripColumnShown(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(t, column);
    case Qt::EditRole:
        if (column == TripColumnShown::Miles)
            return t.miles ? milesText(*t.miles, locale_.decimalPoint().front()) : QString();
        return cellText(t, column);
    case Qt::TextAlignmentRole:
        return numeric(column) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (column == TripColumnShown::Value) {
            const RateLookup rate = rates().at(t.date);
            if (!rate.rate)
                return QStringLiteral("No IRS rate is known for this date.");
            QString tip = QStringLiteral("%1 a mile (%2)").arg(rateText(rate.rate->of(t.kind)), rate.rate->source);
            if (!rate.caution.isEmpty())
                tip += QStringLiteral("\n") + rate.caution;
            return tip;
        }
        if (column == TripColumnShown::Miles && t.odometerStart && t.odometerEnd && *t.odometerEnd < *t.odometerStart)
            return QStringLiteral("The odometer readings are out of order: the miles given are used.");
        return {};
    default:
        return {};
    }
}

QVariant MileageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < kTripColumnsShown) {
        const auto column = TripColumnShown(section);
        if (role == Qt::DisplayRole)
            return tripCaption(column);
        // The short captions in words, for the pointer and the screen reader.
        if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
            if (column == TripColumnShown::OdometerStart)
                return QStringLiteral("Odometer at the trip's start");
            if (column == TripColumnShown::OdometerEnd)
                return QStringLiteral("Odometer at the trip's end");
            if (column == TripColumnShown::Value)
                return QStringLiteral("The miles at the IRS's standard rate of the trip's date and kind");
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MileageModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && TripColumnShown(index.column()) != TripColumnShown::Value)
        f |= Qt::ItemIsEditable;
    return f;
}

std::optional<Trip> MileageModel::withText(int row, TripColumnShown column, const QString& input,
                                           QString* why) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    Trip t = log_.trips[std::size_t(row)];
    const QString text = input.trimmed();
    auto refuse = [why](const QString& reason) -> std::optional<Trip> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    auto reading = [&](std::optional<qint64>& field) -> bool {
        if (text.isEmpty()) {
            field.reset();
            return true;
        }
        field = milesFromText(text, locale_.decimalPoint().front());
        return field.has_value();
    };
    const int limit = column == TripColumnShown::Notes ? kMaxNoteText : kMaxTripText;
    if (!numeric(column) && column != TripColumnShown::Date && column != TripColumnShown::Kind
        && text.size() > limit)
        return refuse(QStringLiteral("%1 can be at most %2 characters long.").arg(tripCaption(column)).arg(limit));
    switch (column) {
    case TripColumnShown::Date: {
        std::optional<QDate> d = dates_(QStringView(text));
        if (!d)
            d = QDate::fromString(text, Qt::ISODate);
        if (!d || !d->isValid())
            return refuse(QStringLiteral("\"%1\" is not a date.").arg(text.left(40)));
        t.date = *d;
        break;
    }
    case TripColumnShown::Vehicle:
        t.vehicle = text;
        break;
    case TripColumnShown::Kind: {
        const int k = tripKindNames().indexOf(text);
        if (k < 0)
            return refuse(QStringLiteral("\"%1\" is not a kind of trip.").arg(text.left(40)));
        t.kind = TripKind(k);
        break;
    }
    case TripColumnShown::From:
        t.from = text;
        break;
    case TripColumnShown::To:
        t.to = text;
        break;
    case TripColumnShown::Purpose:
        t.purpose = text;
        break;
    case TripColumnShown::Notes:
        t.notes = text;
        break;
    case TripColumnShown::OdometerStart:
        if (!reading(t.odometerStart))
            return refuse(QStringLiteral("\"%1\" is not an odometer reading.").arg(text.left(40)));
        break;
    case TripColumnShown::OdometerEnd:
        if (!reading(t.odometerEnd))
            return refuse(QStringLiteral("\"%1\" is not an odometer reading.").arg(text.left(40)));
        break;
    case TripColumnShown::Miles:
        if (!reading(t.miles))
            return refuse(QStringLiteral("\"%1\" is not a number of miles.").arg(text.left(40)));
        break;
    case TripColumnShown::Value:
        return refuse(QStringLiteral("The value follows from the miles and the IRS's rate."));
    }
    return t;
}

bool MileageModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !editor_)
        return false;
    QString why;
    const std::optional<Trip> after = withText(index.row(), TripColumnShown(index.column()),
                                               value.toString(), &why);
    if (!after) {
        emit refused(why);
        return false;
    }
    if (*after == log_.trips[std::size_t(index.row())])
        return false;
    why = editor_(index.row(), *after);
    if (!why.isEmpty()) {
        emit refused(why);
        return false;
    }
    return true;
}

void MileageModel::tripChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, kTripColumnsShown - 1));
}

void MileageModel::resetAll()
{
    beginResetModel();
    endResetModel();
}


MileageView::MileageView(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(false);
}

const MileageLog& MileageView::log() const
{
    return static_cast<const MileageModel*>(sourceModel())->log();
}

void MileageView::setYear(int year)
{
    year_ = year;
    invalidateRowsFilter();
}

void MileageView::setVehicle(const QString& v)
{
    vehicle_ = v;
    invalidateRowsFilter();
}

void MileageView::setKind(int kind)
{
    kind_ = kind;
    invalidateRowsFilter();
}

void MileageView::setText(const QString& text)
{
    text_ = text.trimmed();
    invalidateRowsFilter();
}

bool MileageView::filterAcceptsRow(int row, const QModelIndex&) const
{
    const Trip& t = log().trips[std::size_t(row)];
    if (year_ && t.date.year() != year_)
        return false;
    if (!vehicle_.isEmpty() && t.vehicle.compare(vehicle_, Qt::CaseInsensitive) != 0)
        return false;
    if (kind_ >= 0 && int(t.kind) != kind_)
        return false;
    if (!text_.isEmpty()) {
        for (const QString* s : {&t.from, &t.to, &t.purpose, &t.notes, &t.vehicle}) {
            if (s->contains(text_, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }
    return true;
}

bool MileageView::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const Trip& a = log().trips[std::size_t(left.row())];
    const Trip& b = log().trips[std::size_t(right.row())];
    auto reading = [](const std::optional<qint64>& v) { return v.value_or(-1); };
    int c = 0;
    switch (TripColumnShown(left.column())) {
    case TripColumnShown::Date:
        c = a.date < b.date ? -1 : b.date < a.date ? 1 : 0;
        break;
    case TripColumnShown::Vehicle:
        c = compareText(a.vehicle, b.vehicle);
        break;
    case TripColumnShown::Kind:
        c = int(a.kind) - int(b.kind);
        break;
    case TripColumnShown::From:
        c = compareText(a.from, b.from);
        break;
    case TripColumnShown::To:
        c = compareText(a.to, b.to);
        break;
    case TripColumnShown::Purpose:
        c = compareText(a.purpose, b.purpose);
        break;
    case TripColumnShown::Notes:
        c = compareText(a.notes, b.notes);
        break;
    case TripColumnShown::OdometerStart:
        c = reading(a.odometerStart) < reading(b.odometerStart) ? -1 : reading(a.odometerStart) > reading(b.odometerStart);
        break;
    case TripColumnShown::OdometerEnd:
        c = reading(a.odometerEnd) < reading(b.odometerEnd) ? -1 : reading(a.odometerEnd) > reading(b.odometerEnd);
        break;
    case TripColumnShown::Miles:
    case TripColumnShown::Value: {
        // The value follows the miles within a kind; across kinds by value.
        const qint64 x = reading(a.distance()), y = reading(b.distance());
        if (TripColumnShown(left.column()) == TripColumnShown::Value) {
            const qint64 vx = tripValue(a, MileageRates::builtIn()).value_or(Currency{-1}).units;
            const qint64 vy = tripValue(b, MileageRates::builtIn()).value_or(Currency{-1}).units;
            c = vx < vy ? -1 : vx > vy;
        } else {
            c = x < y ? -1 : x > y;
        }
        break;
    }
    }
    // Equal values keep the log's order, whichever way the column sorts.
    return c != 0 ? c < 0 : left.row() < right.row();
}

std::vector<int> MileageView::shownTrips() const
{
    std::vector<int> out;
    out.reserve(std::size_t(rowCount()));
    for (int r = 0; r < rowCount(); ++r)
        out.push_back(mapToSource(index(r, 0)).row());
    return out;
}

} // namespace quillary
