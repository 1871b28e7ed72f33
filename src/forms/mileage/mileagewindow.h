// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mileage/mileagefile.h"
#include "session/appstate.h"
#include "session/recordwindows.h"

#include <QTableView>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QUndoStack;

namespace quillary {

class FileDocument;
class MileageDocument;
class MileageModel;
class MileageView;

// One change of the log, as the undo stack keeps it: a trip changed, trips
// added or deleted, or the vehicles changed (with the trips a new name of
// a vehicle renamed).
struct LogStep {
    enum class Op { Set, Insert, Remove, Vehicles };
    Op op = Op::Set;
    std::vector<int> rows;     // ascending; Set: one
    std::vector<Trip> before;  // Set: the trip as it was; Remove: the trips removed
    std::vector<Trip> after;   // Set: as it is; Insert: the trips added
    std::vector<Vehicle> vehiclesBefore, vehiclesAfter;
    // Vehicles: the trips a new name of their vehicle renamed, and their
    // vehicle's name as each had it and as it has it now.
    std::vector<int> renamedTrips;
    std::vector<QString> namesBefore, namesAfter;
};

// The mileage log of a record window's file: its trips as a table, in the
// workspace beside the record window. Sorting and filtering only look; an
// edit of a cell, a new trip, a delete, an import and a change of the
// vehicles are each written at once, whole and atomically, and are each
// one step that Undo takes back. The log is the file's document's, shared
// with the summary, which shows its figures on the forms.
//
//   mileagewindow.cpp          the window, its filters and the count line
//   mileagewindow_changes.cpp  the changes, written and undone
//   mileagewindow_menus.cpp    the menus and their commands
class MileageWindow final : public WorkspaceWindow {
    Q_OBJECT
public:
    MileageWindow(AppState& state, std::shared_ptr<FileDocument> document,
                  QWidget* parent = nullptr);
    ~MileageWindow() override;

    static QString titleFor(const QString& dataPath);
    // Reads the log; false (the user was told) when the window cannot show it.
    bool load();
    const QList<QMenu*>& menus() const override { return menus_; }
    // The record window's Window menu, shown among this window's menus
    // before Help: the same list of open windows.
    void showWindowMenu(QMenu* menu);
    QSize sizeHint() const override;
    // Narrows the columns of text, as far as their captions allow, where
    // the window is narrower than they want (a small screen).
    void fitColumns();

    QTableView* table() const { return table_; }
    MileageModel* model() const { return model_; }
    MileageView* view() const { return view_; }
    QUndoStack* undoStack() const { return undo_; }
    const MileageLog& log() const { return log_; }
    // Runs a step: changes the log and writes it; false (the user was told,
    // the log is as it was) when it could not be written.
    bool applyStep(const LogStep& step, bool undoing);

public slots:
    void newTrip();
    void deleteSelected();
    void editVehicles();
    void importTrips();
    void exportShown();
    void printLog();
    void saveLogAsPdf();
    void undo();
    void redo();
    void clearFilters();

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildFilters();
    void buildTable();
    void buildMenus();
    void fillFilters();
    void applyFilters();
    void updateCount();
    // The log as the document has it now, after another program changed
    // it: shown anew, and the steps made on the old one forgotten.
    void reloadFromDocument();
    // Pushes a step already written as one step of the undo stack.
    void pushStep(const LogStep& step, const QString& text);
    bool writeLog(QString* error);
    // Asks before the first write over a log some of whose trips could not
    // be read (they would be lost), keeping the file as it is beside it.
    bool mayWrite();
    std::vector<int> selectedTrips() const;
    void selectTrips(const std::vector<int>& rows);
    QString dataPath() const;
    int shownYear() const;

    AppState& state_;
    std::shared_ptr<FileDocument> document_;
    MileageDocument* mileage_ = nullptr;
    MileageLog log_;
    MileageStatus status_ = MileageStatus::Missing;
    QStringList problems_;
    bool problemsAccepted_ = false;
    bool writing_ = false;
    bool reloadPending_ = false;

    MileageModel* model_ = nullptr;
    MileageView* view_ = nullptr;
    QTableView* table_ = nullptr;
    QComboBox* yearFilter_ = nullptr;
    QComboBox* vehicleFilter_ = nullptr;
    QComboBox* kindFilter_ = nullptr;
    QLineEdit* textFilter_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* vehicles_ = nullptr;
    QLabel* warnings_ = nullptr;
    QLabel* message_ = nullptr;
    QUndoStack* undo_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QList<QMenu*> menus_;
};

} // namespace quillary
