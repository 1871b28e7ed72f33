// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the windows with a table of many rows share (the register, the
// mileage log): the table's behaviour, the window's size, and columns
// narrowed to fit a small screen.

#include <QSize>
#include <vector>

class QHeaderView;
class QTableView;
class QWidget;

namespace quillary {

// Whole rows selected, one or many; a cell edited by typing, F2 or a
// double click; Tab leaving the table for the next control, as everywhere
// else; rows of one fixed height without numbers; sorting by a click on a
// column's heading, none at first.
void setUpRowTable(QTableView* table);

// A window of the table and the controls in its layout: as wide as the
// table's columns, and rows rows high plus extra for the rest.
QSize rowTableWindowSize(const QWidget* window, const QTableView* table, int rows, int extra);

// One column that may give up width, down to its floor.
struct NarrowedColumn {
    int column = 0;
    int floor = 0;
};

// Takes excess pixels off the columns given, each in proportion to what it
// can give above its floor; answers what could not be taken.
int narrowColumns(QHeaderView* header, int excess, const std::vector<NarrowedColumn>& columns);

} // namespace quillary
