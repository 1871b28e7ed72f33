// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The import window's choices for rows: ticks and kinds and types for the
// rows selected, the offer to make a choice a rule, and the summary line
// that counts what comes of them.

#include "forms/import/importwindow.h"

#include "forms/import/importpreview.h"
#include "forms/import/importwidgets.h"
#include "forms/split/splitdialog.h"
#include "platform/dialogs.h"
#include "platform/localeservices.h"
#include "records/categories.h"
#include "tax/summary.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace quillary {

using namespace importform;

QWidget* ImportWindow::buildRowChoices()
{
    auto* bar = new QWidget(this);
    auto* label = new QLabel(QStringLiteral("Selected rows:"), bar);
    importSelected_ = named(new QPushButton(QStringLiteral("Tick In"), bar), "ImportSelected",
                            QStringLiteral("Import the selected rows"));
    leaveOutSelected_ = named(new QPushButton(QStringLiteral("Leave Out"), bar),
                              "LeaveOutSelected", QStringLiteral("Leave out the selected rows"));
    selectedKind_ = named(new QComboBox(bar), "SelectedKind",
                          QStringLiteral("Kind for the selected rows"));
    for (Kind kind : kKindsInOrder)
        selectedKind_->addItem(sectionTitle(kind), QString(QLatin1Char(kindCode(kind))));
    selectedType_ = named(new QComboBox(bar), "SelectedType",
                          QStringLiteral("Type for the selected rows"));
    // The longest names would otherwise make the window wider than a
    // small screen.
    for (QComboBox* box : {selectedKind_, selectedType_}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
    }
    setCategory_ = named(new QPushButton(QStringLiteral("Set"), bar), "SetCategory",
                         QStringLiteral("Give the selected rows this kind and type"));
    splitRow_ = named(new QPushButton(QStringLiteral("Split by Cate&gory..."), bar), "SplitRow",
                      QStringLiteral("Split the current row among kinds and types"));
    splitRow_->setToolTip(QStringLiteral("Share the row's amount out among two or more parts, "
                                         "each with its own kind, type and description"));
    alwaysDoThis_ = named(new QPushButton(QStringLiteral("Always do this for rows li&ke this\u2026"),
                                          bar),
                          "AlwaysDoThis", QStringLiteral("Always do this for rows like this"));
    rulesButton_ = named(new QPushButton(QStringLiteral("Import Rules..."), bar), "Rules",
                         QStringLiteral("Import Rules"));
    for (QPushButton* button : {importSelected_, leaveOutSelected_, setCategory_, splitRow_,
                                alwaysDoThis_, rulesButton_})
        button->setAutoDefault(false);
    alwaysDoThis_->setEnabled(false);
    rulesButton_->setEnabled(false);
    splitRow_->setEnabled(false);
    rulesButton_->setToolTip(QStringLiteral("The rules that sort the rows of every statement "
                                            "imported into this file"));

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(importSelected_);
    row->addWidget(leaveOutSelected_);
    row->addSpacing(6);
    row->addWidget(selectedKind_);
    row->addWidget(selectedType_, 1);
    row->addWidget(setCategory_);
    row->addWidget(splitRow_);

    fillSelectedTypes();
    connect(selectedKind_, &QComboBox::currentIndexChanged, this,
            &ImportWindow::fillSelectedTypes);
    connect(importSelected_, &QPushButton::clicked, this, [this] { tickSelected(true); });
    connect(leaveOutSelected_, &QPushButton::clicked, this, [this] { tickSelected(false); });
    connect(setCategory_, &QPushButton::clicked, this, &ImportWindow::setSelectedCategory);
    connect(splitRow_, &QPushButton::clicked, this, &ImportWindow::splitCurrentRow);
    connect(alwaysDoThis_, &QPushButton::clicked, this, &ImportWindow::proposeRule);
    connect(rulesButton_, &QPushButton::clicked, this, &ImportWindow::editRules);
    return bar;
}

void ImportWindow::fillSelectedTypes()
{
    const QString code = selectedKind_->currentData().toString();
    const std::optional<Kind> kind = code.size() == 1 ? kindFromCode(code.at(0).toLatin1())
                                                      : std::nullopt;
    const QString was = selectedType_->currentText();
    selectedType_->clear();
    if (!kind)
        return;
    selectedType_->addItems(typeList(*kind));
    const int at = selectedType_->findText(was);
    selectedType_->setCurrentIndex(at >= 0 ? at : selectedType_->findText(defaultType(*kind)));
}

std::vector<std::size_t> ImportWindow::selectedRows() const
{
    std::vector<std::size_t> rows;
    const QModelIndexList selected = previewView_->selectionModel()->selectedRows();
    for (const QModelIndex& index : selected) {
        const int row = preview_->importRow(index.row());
        if (row >= 0)
            rows.push_back(std::size_t(row));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ImportWindow::tickSelected(bool imported)
{
    const std::vector<std::size_t> rows = selectedRows();
    if (rows.empty())
        return;
    preview_->setImported(rows, imported);
    showSummary();
    // A rule is made from one row: the one the user is at.
    const int current = preview_->importRow(previewView_->currentIndex().row());
    if (!imported && current >= 0
        && std::find(rows.begin(), rows.end(), std::size_t(current)) != rows.end())
        choiceMade(std::size_t(current), true);
}

void ImportWindow::setSelectedCategory()
{
    const std::vector<std::size_t> rows = selectedRows();
    const QString code = selectedKind_->currentData().toString();
    const std::optional<Kind> kind = code.size() == 1 ? kindFromCode(code.at(0).toLatin1())
                                                      : std::nullopt;
    if (rows.empty() || !kind)
        return;
    preview_->setCategory(rows, *kind, selectedType_->currentText());
    showSummary();
    const int current = preview_->importRow(previewView_->currentIndex().row());
    const bool atSelected =
        current >= 0 && std::find(rows.begin(), rows.end(), std::size_t(current)) != rows.end();
    choiceMade(atSelected ? std::size_t(current) : rows.front(), false);
}

void ImportWindow::splitCurrentRow()
{
    const int current = preview_->importRow(previewView_->currentIndex().row());
    if (!dialogs_ || current < 0 || !plan_.fate(std::size_t(current)).readable)
        return;
    const std::size_t row = std::size_t(current);
    // The row as it comes in unsplit: a split is made of the whole again.
    const TaxRecord record = plan_.fate(row).record;
    const std::optional<Currency> whole = splitWhole(record);
    if (!whole) {
        dialogs_->message(QStringLiteral("The row's amount \"%1\" cannot be read, so there is "
                                         "nothing to share out.")
                              .arg(trimBlanks(record.field(Field::Amount))),
                          Buttons::Ok, Icon::Exclamation, QStringLiteral("Split Row"));
        return;
    }
    SplitDialog dialog(record, *whole, splitWhat(record), this);
    dialog.setWindowTitle(QStringLiteral("Split Row"));
    dialogs_->runModal(dialog);
    if (dialog.result() != QDialog::Accepted || !dialog.canAccept())
        return;
    preview_->setSplit(row, splitRecords(record, dialog.parts()));
    // The row's status and its parts are longer than what the columns
    // were made wide for.
    const int widest = fontMetrics().averageCharWidth() * 44;
    for (const int column : {int(ImportPreview::ColStatus), int(ImportPreview::ColKind),
                             int(ImportPreview::ColType)}) {
        const int was = previewView_->columnWidth(column);
        previewView_->resizeColumnToContents(column);
        previewView_->setColumnWidth(column, std::max(was, std::min(previewView_->columnWidth(column), widest)));
    }
    showSummary();
    choiceMade(row, false);
}

void ImportWindow::choiceMade(std::size_t row, bool leftOut)
{
    lastChoice_ = row;
    lastChoiceLeftOut_ = leftOut;
    alwaysDoThis_->setEnabled(dialogs_ && saveRules_);
    alwaysDoThis_->setToolTip(QStringLiteral("Make a rule of what you chose for line %1")
                                  .arg(plan_.table().rows[row].line));
}

QString ImportWindow::summaryText() const
{
    if (const QString missing = missingChoice(); !missing.isEmpty())
        return missing;
    const PlanCounts counts = plan_.counts();
    const int total = existingRecords_ + counts.records();
    if (total > kMaxRecords)
        return QStringLiteral("With these %1 the file would hold %2 records, more than the %3 "
                              "a data file can hold. Import fewer rows, or import into a new "
                              "file.")
            .arg(plural(counts.imported, QStringLiteral("row"), QStringLiteral("rows")),
                 QLocale().toString(total), QLocale().toString(kMaxRecords));
    const int inFile = counts.duplicates + counts.importedBefore;
    if (counts.imported == 0 && inFile > 0 && counts.leftOut == 0) {
        // Read right, but in the file already: a statement imported again.
        const QString why = counts.importedBefore == 0
            ? QStringLiteral("each is a likely duplicate of a record in it")
            : counts.duplicates == 0
            ? QStringLiteral("each was imported before")
            : QStringLiteral("each was imported before or is a likely duplicate of a record in "
                             "it");
        if (counts.unreadable == 0)
            return QStringLiteral("Every row is already in the file: ") + why + u'.';
        return QStringLiteral("Every readable row is already in the file: ") + why
            + QStringLiteral(". Skipped: ")
            + plural(counts.unreadable, QStringLiteral("unreadable row"),
                     QStringLiteral("unreadable rows"))
            + u'.';
    }
    if (counts.imported == 0 && counts.leftOut > 0)
        return QStringLiteral("Every row is left out: tick the rows to import.");
    if (counts.imported == 0)
        return nothingToImport();
    QStringList skipped;
    if (counts.unreadable > 0)
        skipped << plural(counts.unreadable, QStringLiteral("unreadable row"),
                          QStringLiteral("unreadable rows"));
    if (counts.holds > 0) {
        const auto [one, many] = heldRows();
        skipped << plural(counts.holds, one, many);
    }
    if (counts.duplicates > 0)
        skipped << plural(counts.duplicates, QStringLiteral("likely duplicate"),
                          QStringLiteral("likely duplicates"));
    if (counts.importedBefore > 0)
        skipped << plural(counts.importedBefore, QStringLiteral("imported before"),
                          QStringLiteral("imported before"));
    if (counts.leftOut > 0)
        skipped << plural(counts.leftOut, QStringLiteral("row left out"),
                          QStringLiteral("rows left out"));
    QString text = counts.records() == 1
        ? QStringLiteral("1 row is imported as record %1 of the file.")
              .arg(QLocale().toString(existingRecords_ + 1))
        : plural(counts.imported, QStringLiteral("row is"), QStringLiteral("rows are"))
            + QStringLiteral(" imported as records %1 to %2 of the file.")
                  .arg(QLocale().toString(existingRecords_ + 1), QLocale().toString(total));
    if (counts.split > 0) {
        text.chop(1); // the full stop goes after the split rows
        text += QStringLiteral(" (%1 split into %2 parts).")
                    .arg(plural(counts.split, QStringLiteral("row"), QStringLiteral("rows")),
                         QLocale().toString(counts.parts));
    }
    if (!skipped.isEmpty())
        text += QStringLiteral(" Skipped: ") + skipped.join(QStringLiteral(", ")) + u'.';
    return text;
}

bool ImportWindow::canImport() const
{
    const PlanCounts counts = plan_.counts();
    return missingChoice().isEmpty() && counts.imported > 0
        && existingRecords_ + counts.records() <= kMaxRecords;
}

void ImportWindow::showSummary()
{
    showText(summary_, summaryText(), QStringLiteral("Summary"));
    importButton_->setEnabled(canImport());
}

} // namespace quillary
