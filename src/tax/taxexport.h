// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a year's records give tax software: one TXF summary record for each
// category that has records and a reference number in the year's table,
// with the records behind it as detail records; and, in words, what was
// left out and why, for the user to enter by hand.

#include "mileage/mileagefigures.h"
#include "tax/summary.h"
#include "tax/taxlines.h"
#include "tax/txf.h"

#include <QStringList>
#include <vector>

namespace quillary {

struct TxfExport {
    std::vector<TxfItem> items;
    // "Depreciation (business expense): no TXF reference number", one a
    // category, in the order of the summary; then the records not counted.
    QStringList leftOut;
    int details = 0; // records written as detail records
};

// The year's categories as TXF items, in the order of the summary; totals
// as the summary shows them, signed by the table. A reference number of
// record format 3 gets an item per payer (interest, dividends: the records'
// Paid to/by) or per description (other business expenses), each named in
// its P line, the records naming none under one item that says so.
//
// With the year's mileage log, where its vehicles are on the standard
// mileage rate, their business miles' value goes to the line of car and
// truck expenses as an item of its own after the categories, its one
// detail naming the miles.
TxfExport txfExport(const DatedRecords& records, int year, const TaxLineTable& table,
                    const QLocale& locale = QLocale(), const MileageOnForms* mileage = nullptr);

} // namespace quillary
