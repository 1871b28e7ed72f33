// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where the mileage log's figures go on the year's forms, as rows of the
// worksheet: the business miles of the vehicles on the standard rate at the
// IRS's rates on Schedule C line 9, each vehicle's Part IV, medical miles
// on Schedule A line 1 and charity miles on line 11, moving miles of
// members of the armed forces through Form 3903. The program computes no
// tax: it shows the figures and where they go.

#include "mileage/mileagefigures.h"
#include "tax/summarylayout.h"
#include "tax/taxlines.h"

#include <QLocale>
#include <vector>

namespace quillary {

// A row and its place among the form's lines: after the categories of the
// same line (sub orders the rows of one place).
struct PlacedRow {
    TaxForm form = TaxForm::Form1040;
    int order = 0;
    int sub = 0;
    SummaryRow row;
};

// The categories whose lines the mileage figures share.
inline const QString kCarCategory = QStringLiteral("Car & Truck Expenses");
inline const QString kMedicalCategory = QStringLiteral("Medical and Dental Fees");
inline const QString kCharityCategory = QStringLiteral("Gifts to Charity");

// now: this year's log on the forms; last: the year before's, to set beside
// it (none: no comparison).
std::vector<PlacedRow> mileageRows(const MileageOnForms& now, const MileageOnForms* last,
                                   const TaxLineTable& table, const QLocale& locale = QLocale());

} // namespace quillary
