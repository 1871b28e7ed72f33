// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mileage/mileagelog.h"

#include <QDialog>
#include <vector>

class QDateEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace quillary {

// The vehicles of the log: each one's name, the date it was placed in
// service, and per year the odometer at the year's start and end and the
// method (the standard mileage rate or actual expenses). OK keeps every
// change as one step.
class VehicleDialog final : public QDialog {
    Q_OBJECT
public:
    VehicleDialog(const std::vector<Vehicle>& vehicles, int year, QWidget* parent = nullptr);

    const std::vector<Vehicle>& vehicles() const { return vehicles_; }
    // The vehicles renamed: each one's old name and new one.
    const std::vector<std::pair<QString, QString>>& renamed() const { return renamed_; }
    // Why the vehicles as entered cannot be kept; empty when they can.
    QString problem() const;
    void accept() override;

private:
    void showVehicle(int row);
    void keepShown();
    void addVehicle();
    void removeVehicle();
    void addYear();
    void removeYear();

    std::vector<Vehicle> vehicles_;
    std::vector<QString> originalNames_; // by vehicle; empty for a new one
    std::vector<std::pair<QString, QString>> renamed_;
    int shown_ = -1;
    int year_ = 0;
    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QCheckBox* dated_ = nullptr;
    QDateEdit* inService_ = nullptr;
    QTableWidget* years_ = nullptr;
    QPushButton* removeVehicle_ = nullptr;
    QLabel* problem_ = nullptr;
};

} // namespace quillary
