// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mileage/mileagerates.h"
#include "platform/localeservices.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <functional>
#include <optional>

namespace quillary {

enum class TripColumnShown { Date, Vehicle, Kind, From, To, Purpose, OdometerStart, OdometerEnd,
                             Miles, Value, Notes };
inline constexpr int kTripColumnsShown = 11;
QString tripCaption(TripColumnShown column);

// The trips of the window's log, one a row in the log's order. Texts are
// made for the cells shown only. An edit is handed to the window, which
// makes it one step of its undo stack and writes the log; the model never
// changes the log itself.
class MileageModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // Answers why the edit was refused; empty when it was made.
    using Editor = std::function<QString(int row, const Trip& after)>;

    explicit MileageModel(const MileageLog& log, QObject* parent = nullptr);
    void setEditor(Editor editor) { editor_ = std::move(editor); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const MileageLog& log() const { return log_; }
    const MileageRates& rates() const { return MileageRates::builtIn(); }
    // The trip of row with a cell's text taken in; why not, when it
    // cannot be.
    std::optional<Trip> withText(int row, TripColumnShown column, const QString& text,
                                 QString* why) const;
    QString cellText(const Trip& trip, TripColumnShown column) const;

    // The log changes under the model: a trip changed, all of it anew, and
    // trips coming or going, told before and after the log changes.
    void tripChanged(int row);
    void resetAll();
    void beginTripsInserted(int first, int last) { beginInsertRows({}, first, last); }
    void endTripsInserted() { endInsertRows(); }
    void beginTripsRemoved(int first, int last) { beginRemoveRows({}, first, last); }
    void endTripsRemoved() { endRemoveRows(); }

signals:
    void refused(const QString& why);

private:
    const MileageLog& log_;
    Editor editor_;
    QLocale locale_;
    DateReader dates_;
};

// The window's view of the trips: sorted by a column's values (dates as
// dates, miles as numbers) and filtered by year, vehicle, kind and a text.
class MileageView final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit MileageView(QObject* parent = nullptr);
    void setYear(int year);             // 0: every year
    void setVehicle(const QString& v);  // empty: every vehicle
    void setKind(int kind);             // -1: every kind
    void setText(const QString& text);  // found in any text of a trip
    // The trips shown, as indexes of the log, in the order shown.
    std::vector<int> shownTrips() const;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    const MileageLog& log() const;
    int year_ = 0;
    QString vehicle_;
    int kind_ = -1;
    QString text_;
};

} // namespace quillary
