// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/tableviews.h"

#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace quillary {

void setUpRowTable(QTableView* table)
{
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked
                           | QAbstractItemView::AnyKeyPressed);
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    QHeaderView* rows = table->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(table->fontMetrics().height() + 6);
    QHeaderView* header = table->horizontalHeader();
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    table->setSortingEnabled(true);
}

QSize rowTableWindowSize(const QWidget* window, const QTableView* table, int rows, int extra)
{
    const QMargins margins = window->layout()->contentsMargins();
    const int width = table->horizontalHeader()->length() + 2 * table->frameWidth()
        + table->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right();
    return {std::max(width, window->layout()->minimumSize().width()),
            table->verticalHeader()->defaultSectionSize() * rows + extra};
}

int narrowColumns(QHeaderView* header, int excess, const std::vector<NarrowedColumn>& columns)
{
    if (excess <= 0)
        return excess;
    int spare = 0;
    for (const NarrowedColumn& c : columns)
        spare += std::max(0, header->sectionSize(c.column) - c.floor);
    if (spare <= 0)
        return excess;
    const int taken = std::min(excess, spare);
    for (const NarrowedColumn& c : columns) {
        const int size = header->sectionSize(c.column);
        const int give = std::max(0, size - c.floor);
        header->resizeSection(c.column, size - int(qint64(give) * taken / spare) - 1);
    }
    return excess - taken;
}

} // namespace quillary
