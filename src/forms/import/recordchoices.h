// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QRadioButton;
class QWidget;

namespace quillary {

// The "Records" group of every import window: Personal or Business, and the
// expense and income types the rows get. A window adds its own rows to the
// form (the CSV window's rule for expense or income goes second).
struct RecordChoices {
    QGroupBox* group = nullptr;
    QFormLayout* form = nullptr;
    QRadioButton* personal = nullptr;
    QRadioButton* business = nullptr;
    QComboBox* expenseType = nullptr;
    QComboBox* incomeType = nullptr;

    // The types of the scope chosen; those of the settings current when the
    // settings are of that scope, else the defaults.
    void fillTypes(bool settingsBusiness, const QString& expenseType,
                   const QString& incomeType) const;
};

RecordChoices recordChoices(QWidget* window);

} // namespace quillary
