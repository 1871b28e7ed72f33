// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mileage/mileageimport.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QTableWidget;
class QPushButton;

namespace quillary {

// The preview of an import of trips: the file's columns as found (each can
// be chosen anew), every row with its fate and a tick, the trips already
// in the log marked and not ticked. Nothing is written here: Import
// answers the ticked trips.
class TripImportDialog final : public QDialog {
    Q_OBJECT
public:
    TripImportDialog(MileageCsv csv, const MileageLog& log, const QString& fileName,
                     QWidget* parent = nullptr);
    // The ticked trips, in the file's order.
    std::vector<Trip> chosen() const;
    const std::vector<ImportedTrip>& plan() const { return plan_; }
    QTableWidget* rows() const { return rows_; }
    QComboBox* columnChoice(TripColumn column) const { return choices_[std::size_t(column)]; }

private:
    void replan();
    void updateCount();

    MileageCsv csv_;
    const MileageLog& log_;
    std::vector<ImportedTrip> plan_;
    std::array<QComboBox*, kTripColumns> choices_{};
    QComboBox* vehicle_ = nullptr;
    QTableWidget* rows_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* import_ = nullptr;
};

} // namespace quillary
