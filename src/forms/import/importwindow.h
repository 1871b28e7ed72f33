// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "statements/importplan.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLayout;
class QPushButton;
class QTableView;

namespace quillary {

class Dialogs;
class ImportPreview;

// What every import window has, whatever the statement's format: a preview
// of every row with what it becomes, in which each row can be ticked in or
// out and given its kind and type, alone or with the rows selected; the
// import rules, which decide the rows first; and a summary of what the
// import does. The window changes no data file: "Import" closes it
// accepted, and the caller appends plan().records().
//
// A window of a format builds the choices of how its file is read
// (buildForm) and lays them out above the rows (layOut).
class ImportWindow : public QDialog {
    Q_OBJECT
public:
    ~ImportWindow() override;

    // Rules can be made and edited from the window once it knows how to
    // ask (dialogs runs the rule windows), whose they are (the data file's
    // name) and how to keep them: save writes the whole list, and says why
    // when it cannot (returning false).
    using SaveRules = std::function<bool(const std::vector<ImportRule>&)>;
    void allowRules(Dialogs* dialogs, const QString& dataFileName, SaveRules save);

    // Sorts the rows by these rules (the user's changes of rows stay).
    void setRules(std::vector<ImportRule> rules);

    ImportPreview* preview() const { return preview_; }
    const ImportPlan& plan() const { return plan_; }
    // The import rows (from 0) selected in the preview, in order.
    std::vector<std::size_t> selectedRows() const;
    // What the summary line says, and whether Import can be pressed.
    QString summaryText() const;
    bool canImport() const;

signals:
    // F1: the user asks for the guide's section on the import.
    void helpRequested();

protected:
    // On plan, or on own when plan is null (the window keeps it).
    ImportWindow(ImportPlan* plan, std::unique_ptr<ImportPlan> own, const QString& fileName,
                 int existingRecords, QWidget* parent);

    // The window's layout: the format's choices (top) over the rows of
    // the file; tabOrder is the order of the format's controls, which come
    // before the rows'.
    void layOut(QLayout* top, const std::vector<QWidget*>& tabOrder);
    // The rows as they are now, after a change of how they are read.
    virtual void showResults();
    void showSummary();
    // Why no row can be imported yet (a choice is missing), if it cannot.
    virtual QString missingChoice() const { return {}; }
    // Why no row can be imported with the choices made.
    virtual QString nothingToImport() const = 0;
    // The rows the reading leaves out that are not duplicates, one and many.
    virtual std::pair<QString, QString> heldRows() const = 0;

    // Space in the list ticks the row selected, whichever cell is current.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<ImportPlan> ownPlan_;

protected:
    ImportPlan& plan_;
    QString fileName_;
    int existingRecords_;

private:
    QWidget* buildRowChoices();
    void fillSelectedTypes();
    void tickSelected(bool imported);
    void setSelectedCategory();
    // The current row shared out among parts, with the split dialog.
    void splitCurrentRow();
    // The user made a choice for row: offer to make it a rule.
    void choiceMade(std::size_t row, bool leftOut);
    void proposeRule();
    void editRules();

    Dialogs* dialogs_ = nullptr;
    SaveRules saveRules_;
    QString dataFileName_;
    // The row of the user's last choice, which a rule may repeat, and
    // whether the choice was to leave it out.
    std::optional<std::size_t> lastChoice_;
    bool lastChoiceLeftOut_ = false;

    ImportPreview* preview_ = nullptr;
    QTableView* previewView_ = nullptr;
    QLabel* previewLabel_ = nullptr;
    QWidget* rowChoices_ = nullptr;
    QPushButton* importSelected_ = nullptr;
    QPushButton* leaveOutSelected_ = nullptr;
    QComboBox* selectedKind_ = nullptr;
    QComboBox* selectedType_ = nullptr;
    QPushButton* setCategory_ = nullptr;
    QPushButton* splitRow_ = nullptr;
    QPushButton* alwaysDoThis_ = nullptr;
    QPushButton* rulesButton_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace quillary
