// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/deletedrecords.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace quillary {

// "Deleted Records": the records deleted from a data file that are still
// kept beside it, newest first, with the day and time each was deleted.
// The user chooses some and presses Restore; the record window then puts
// them back at the end of its file. The window itself changes nothing.
class DeletedWindow : public QDialog {
    Q_OBJECT
public:
    DeletedWindow(std::vector<DeletedEntry> entries, QWidget* parent = nullptr);

    // The entries chosen when Restore was pressed, the first deleted
    // first; empty when the window was closed otherwise.
    const std::vector<DeletedEntry>& chosen() const { return chosen_; }
    // The entries listed, row by row.
    const std::vector<DeletedEntry>& entries() const { return entries_; }

private:
    void restore();
    void selectionChanged();

    std::vector<DeletedEntry> entries_;
    std::vector<DeletedEntry> chosen_;
    QLabel* note_ = nullptr;
    QTableWidget* list_ = nullptr;
    QPushButton* restoreButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

} // namespace quillary
