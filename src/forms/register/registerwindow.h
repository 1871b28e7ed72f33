// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/bulkchanges.h"
#include "records/splitchanges.h"
#include "records/datafile.h"
#include "reports/register.h"
#include "session/appstate.h"
#include "session/filedocument.h"
#include "session/recordwindows.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QUndoStack;

namespace quillary {

class Quillary;
class ReceiptFollow;
class RegisterDelegate;
class RegisterModel;

// The register's table: Enter on a row (not in a cell being edited) asks
// for the row's record in the record window.
class RegisterTable final : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The register: every record of a record window's file in one table, in
// the workspace beside it. Sorting and filtering change the view only; an
// edit of a cell, a change of kind and type of many records and a delete
// are written at once, each one step that Undo takes back.
//
// It shows the records as the file's document holds them, shared with the
// record window, and writes through a handle of its own as the record
// window does (on the disk before it answers, never over a file another
// program put in its place, the day's backup first), while the record
// window holds the file's lock. Before each write the record window saves
// the record on its form, so that neither window writes over the other's
// change; after a write by either, the document tells the other one which
// records changed, and it follows without reading the file.
//
// The code is split by subject:
//   registerwindow.cpp          the window and its filters
//   registerwindow_document.cpp the records as the file's document has them,
//                               and following its changes
//   registerwindow_menus.cpp    the menus, and the commands that only look
//                               (copy, export, the view's order, help)
//   registerwindow_changes.cpp  edits, Set Kind and Type, Delete, Undo
//   registerwindow_rules.cpp    Apply Import Rules
//   registerwindow_receipts.cpp the receipts column and filter, and the
//                               receipts following the records written
//   registerwindow_split.cpp    Split Record, Join Split Records, the
//                               parts' mark and filter
class RegisterWindow final : public WorkspaceWindow {
    Q_OBJECT
public:
    RegisterWindow(AppState& state, RecordWindows& windows, Quillary& owner,
                   QWidget* parent = nullptr);
    ~RegisterWindow() override;

    // "Register: " + the file's name.
    static QString titleFor(const QString& path);

    // Opens the record window's file and reads its records; false (the
    // user was told) when it cannot.
    bool load();
    QString filePath() const { return file_.path(); }
    Quillary* owner() const { return owner_; }

    const QList<QMenu*>& menus() const override { return menus_; }
    // Room for every column, the filters and the count below the table.
    QSize sizeHint() const override;
    // Narrows the columns of text, as far as their captions allow, so that
    // every column fits the table's width where the window is narrower
    // than they want (a small screen); the texts are then cut with "...".
    void fitColumns();

    QTableView* table() const { return table_; }
    RegisterModel* model() const { return model_; }
    QUndoStack* undoStack() const { return undo_; }
    // The records of the selected rows (indices in the file), in row order.
    std::vector<int> selectedRecords() const;
    // Selects the rows of these records (indices in the file).
    void selectRecords(const std::vector<int>& records);

public slots:
    void setKindAndType();
    // The categorising rules of the file's import rules (read, never
    // written) given to the selected records, as one change.
    void applyImportRules();
    void deleteSelected();
    // The record of the current row shared out among parts; the selected
    // parts of one split payment joined back into one record
    // (registerwindow_split.cpp).
    void splitSelected();
    void joinSelected();
    void copySelected();
    void exportShown();
    void fileOrder();
    void clearFilters();
    void openInRecordWindow();
    void undo();
    void redo();
    void help();

signals:
    // The window is closing: it has let its file go and is no longer the
    // register of the file.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend struct RegisterWrites;
    friend class RegroupCommand;
    enum class Keep { ByContent, ByNumber };

    void buildFilters();
    void buildReceiptFilter(QHBoxLayout* row);
    void buildSplitFilter(QHBoxLayout* row);
    // The parts of split payments marked anew, after any change of the
    // records or of the file of split payments.
    void refreshSplits();
    // A split or a join written (undo: taken back), the records put in
    // selected; false (the user was told) when it was not.
    bool writeRegroupStep(const RegroupChange& change, bool undo);
    void buildTable();
    void buildMenus();
    void fillTypeFilter();
    // The parts of the year chosen, offered anew with each year.
    void fillPeriodFilter();
    void fillYearFilter();
    void applyFilter();
    void updateCount();
    // Shows the records as the document has them now (it reads the file
    // only when another program changed it), keeping the selection on the
    // same records: by their content after a change that may move them, by
    // their numbers after one that changes them in place.
    bool reload(Keep keep);
    // The document's records changed: those of another window's write are
    // followed row by row where they can be.
    void documentChanged(const RecordsChange& change);
    // The file's document, for the tests.
public:
    FileDocument* document() const { return document_.get(); }

private:
    // The record window's file has a new name (Save File As).
    void followOwner();
    // The receipts of the document's records, by record content, from the
    // receipts index settled with them. Only reads.
    QHash<QByteArray, QStringList> readReceipts();
    // The receipts column anew after a write of the records here.
    void refreshReceipts();
    // The receipts index of the file was written without records (a
    // receipt attached or removed) or changed by hand.
    void receiptsChanged();
    // Around each write of changed records, their receipts follow them
    // (ReceiptFollow): beginFollow before the write answers why they could
    // not (empty: they could); after a write that was made, finishFollow
    // answers what to tell of receipts left behind (empty: nothing), which
    // tellReceiptsLeft tells once the table shows the change.
    QString beginFollow(ReceiptFollow& follow);
    QString finishFollow(ReceiptFollow& follow, const QString& beginError);
    void tellReceiptsLeft(const ReceiptFollow& follow, const QString& error,
                          std::size_t records);

    // The steps before every write: the record window's form saved, the
    // records read anew when anything wrote since they were read; false
    // (the user was told) when the write must not go on.
    bool prepareWrite();
    // What the writes answered, told to the user; false unless Ok.
    bool report(ChangeStatus status, const QString& error);
    QString whyRefused(RegisterColumn column, const QString& text) const;
    bool editCell(int recordIndex, RegisterColumn column, const QVariant& value);
    // The writes the commands make, also when undone or done again.
    bool writeOne(const RecordChange& change, bool undo);
    // Selects the changed records after the write, or those of select
    // (indices in the file, ascending) when given.
    bool writeMany(const std::vector<RecordChange>& changes, bool undo,
                   const std::vector<int>* select = nullptr);
    // A change of many records written and put on the undo stack as one
    // step named text; false (the user was told) when it was not written.
    bool writeBulk(const std::vector<RecordChange>& changes, const QString& text,
                   const std::vector<int>* select = nullptr);
    bool deleteKept(const std::vector<int>& numbers, std::vector<DeletedEntry>& kept);
    bool restoreKept(const std::vector<DeletedEntry>& kept);
    // Whether to write a damaged deleted-records file anew (the user asked).
    bool acceptDamaged(const QString& problem);
    // The step of the undo stack that could not be taken: the stack stays
    // where it was, or is cleared when the records it knows are gone.
    void undoStepFailed(bool undoing);

    AppState& state_;
    RecordWindows& windows_;
    QPointer<Quillary> owner_;
    DataFile file_;
    std::shared_ptr<FileDocument> document_;
    // The records whose receipts' words hold text, for the text filter.
    std::shared_ptr<const QSet<quint64>> recordsByReceiptWords(const QString& text);
    // The document's generations the table shows.
    quint64 seenGeneration_ = 0;
    quint64 seenReceipts_ = 0;
    // Set while a command runs, whose writes the window reads itself.
    bool writing_ = false;
    // What the last command that failed found: the records it expects are
    // no longer there, so nothing on the stack can be undone.
    bool lastChangeLost_ = false;

    RegisterModel* model_ = nullptr;
    RegisterDelegate* delegate_ = nullptr;
    RegisterTable* table_ = nullptr;
    QComboBox* yearFilter_ = nullptr;
    QComboBox* periodFilter_ = nullptr;
    QComboBox* kindFilter_ = nullptr;
    QComboBox* typeFilter_ = nullptr;
    QCheckBox* attentionFilter_ = nullptr;
    QLineEdit* textFilter_ = nullptr;
    QCheckBox* receiptFilter_ = nullptr;
    QCheckBox* splitFilter_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* status_ = nullptr;
    QUndoStack* undo_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QList<QMenu*> menus_;
    bool filling_ = false;
    // Why the receipts index could not be read, as last told.
    QString receiptsProblem_;
};

} // namespace quillary
