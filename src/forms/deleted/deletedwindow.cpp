// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/deleted/deletedwindow.h"

#include "platform/localeservices.h"
#include "tax/summary.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quillary {

namespace {

// Looks up the section title for a record's one-character kind code. A code that kindFromCode does
// not know is still shown, quoted inside "(kind '…')", so the Kind cell is never blank.
QString kindText(char code)
{
    const std::optional<Kind> kind = kindFromCode(code);
    return kind ? sectionTitle(*kind) : QStringLiteral("(kind '%1')").arg(QLatin1Char(code));
}

} // namespace

// The window keeps its own sorted copy of the entries. From then on, table row i always shows
// entries_[i], since nothing here turns on sorting in the table. restore() relies on this to map a
// selected row straight back to its entry.
DeletedWindow::DeletedWindow(std::vector<DeletedEntry> entries, QWidget* parent)
    : QDialog(parent)
    , entries_(std::move(entries))
{
    setObjectName(QStringLiteral("DeletedWindow"));
    setWindowTitle(QStringLiteral("Deleted Records"));
    setAccessibleName(QStringLiteral("Deleted Records"));
    // Newest first: the record just deleted is the one looked for most.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const DeletedEntry& a, const DeletedEntry& b) {
                         // Comparing with > puts later deletion times first. stable_sort keeps
                         // entries deleted at the same moment in the order the caller passed them.
                         return a.deletedAt > b.deletedAt;
                     });

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("DeletedNote"));
    note_->setWordWrap(true);
    // With no entries the note says so, and Restore stays disabled because the list has no rows to
    // select.
    note_->setText(entries_.empty()
                       ? QStringLiteral("No deleted records are kept for this file.")
                       : QStringLiteral("Records deleted from this file are kept here for at "
                                        "least %1 days. Choose the records to put back (Shift "
                                        "or Ctrl with the arrow keys or Space chooses several) "
                                        "and press Restore: they go back at the end of the "
                                        "file.")
                             .arg(kDeletedKeepDays));
    note_->setAccessibleName(QStringLiteral("About the deleted records"));
    // The description repeats the whole note, so a screen reader gives the same guidance as the
    // visible text.
    note_->setAccessibleDescription(note_->text());

    const QStringList headers{QStringLiteral("Deleted"), QStringLiteral("Date"),
                              QStringLiteral("Description"), QStringLiteral("Amount"),
                              QStringLiteral("Type"), QStringLiteral("Kind"),
                              QStringLiteral("Was No.")};
    // The table gets one row per entry and one column per header. The cells built below must
    // follow the same column order as headers.
    list_ = new QTableWidget(int(entries_.size()), int(headers.size()), this);
    list_->setObjectName(QStringLiteral("DeletedList"));
    list_->setAccessibleName(QStringLiteral("Deleted records"));
    list_->setHorizontalHeaderLabels(headers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the Restore button instead of stepping from cell to cell, which
    // matches the tab order set further down.
    list_->setTabKeyNavigation(false);
    list_->verticalHeader()->hide();
    list_->setWordWrap(false);
    const QLocale locale;
    for (int row = 0; row < int(entries_.size()); ++row) {
        const DeletedEntry& e = entries_[std::size_t(row)];
        const TaxRecord& r = e.record;
        // The cells go in header order: deletion time, four trimmed fields of the record, the kind
        // title, and the record's former position.
        const QStringList cells{locale.toString(e.deletedAt, QLocale::ShortFormat),
                                trimBlanks(r.field(Field::Date)),
                                trimBlanks(r.field(Field::Description)),
                                trimBlanks(r.field(Field::Amount)),
                                trimBlanks(r.field(Field::Type)),
                                kindText(r.kindCode()),
                                locale.toString(e.position)};
        for (int column = 0; column < int(cells.size()); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Columns 3 and 6 are Amount and Was No., the numeric ones, so they are right-aligned.
            // If the headers are reordered, these indexes must change with them.
            if (column == 3 || column == 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            list_->setItem(row, column, item);
        }
    }
    list_->resizeColumnsToContents();
    list_->horizontalHeader()->setStretchLastSection(true);

    restoreButton_ = new QPushButton(QStringLiteral("&Restore"), this);
    restoreButton_->setObjectName(QStringLiteral("RestoreButton"));
    restoreButton_->setAccessibleName(QStringLiteral("Restore"));
    // As the default button, Restore is pressed by Enter while the list has focus.
    restoreButton_->setDefault(true);
    closeButton_ = new QPushButton(QStringLiteral("&Close"), this);
    closeButton_->setObjectName(QStringLiteral("CloseButton"));
    closeButton_->setAccessibleName(QStringLiteral("Close"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(restoreButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    connect(restoreButton_, &QPushButton::clicked, this, &DeletedWindow::restore);
    // Close rejects the dialog without touching chosen_, so the caller sees an empty choice.
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DeletedWindow::selectionChanged);
    // A double click has already selected the clicked row under SelectRows, so restore() finds at
    // least that row.
    connect(list_, &QTableWidget::cellDoubleClicked, this, &DeletedWindow::restore);
    // With SelectRows, making the first cell current also selects the first row. That fires
    // selectionChanged and enables Restore.
    if (!entries_.empty())
        list_->setCurrentCell(0, 0);
    // Called directly as well, because an empty list emits no selection signal and Restore must
    // still start disabled.
    selectionChanged();
    setTabOrder(list_, restoreButton_);
    setTabOrder(restoreButton_, closeButton_);
    list_->setFocus(Qt::OtherFocusReason);

    // The width is the total header length, plus the frame on both sides, the left and right
    // layout margins, and 24 spare pixels. For example, 700 + 2 + 22 + 24 gives 748, which is left
    // as it is. A 1200-pixel result would be held to 900.
    const int wanted = list_->horizontalHeader()->length() + list_->frameWidth() * 2
        + layout->contentsMargins().left() + layout->contentsMargins().right() + 24;
    resize(std::clamp(wanted, 480, 900), 360);
}

void DeletedWindow::selectionChanged()
{
    // Restore is enabled only while at least one whole row is selected.
    restoreButton_->setEnabled(!list_->selectionModel()->selectedRows().isEmpty());
}

void DeletedWindow::restore()
{
    // selectedRows gives one index per fully selected row, in the order the rows were chosen, not
    // by row number.
    QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The first deleted first: records deleted one after the other from the
    // same place go back in the order they stood in.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() > b.row(); });
    // chosen_ is rebuilt on each call rather than appended to.
    chosen_.clear();
    for (const QModelIndex& index : rows)
        chosen_.push_back(entries_[std::size_t(index.row())]);
    // Accepting closes the dialog with QDialog::Accepted. The caller then reads chosen().
    accept();
}

} // namespace quillary
