// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/import/importwindow.h"

#include "forms/import/importdelegate.h"
#include "forms/import/importpreview.h"
#include "forms/import/named.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace quillary {

ImportWindow::ImportWindow(ImportPlan* plan, std::unique_ptr<ImportPlan> own,
                           const QString& fileName, int existingRecords, QWidget* parent)
    : QDialog(parent)
    , ownPlan_(std::move(own))
    , plan_(plan ? *plan : *ownPlan_)
    , fileName_(fileName)
    , existingRecords_(existingRecords)
{
    setModal(true);
    // Every row and what it becomes.
    preview_ = new ImportPreview(plan_, this);
    previewView_ = named(new QTableView(this), "Preview", QStringLiteral("Preview of the rows"));
    previewView_->setModel(preview_);
    previewView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    previewView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // F2 or a double click opens a row's kind or type; typing is left to
    // the list's search by letters.
    previewView_->setEditTriggers(QAbstractItemView::DoubleClicked
                                  | QAbstractItemView::EditKeyPressed);
    previewView_->setItemDelegate(new ImportDelegate(previewView_));
    previewView_->setWordWrap(false);
    previewView_->setTabKeyNavigation(false);
    previewView_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    previewView_->verticalHeader()->hide();
    previewView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    previewView_->verticalHeader()->setDefaultSectionSize(previewView_->fontMetrics().height() + 6);
    previewView_->horizontalHeader()->setHighlightSections(false);
    previewView_->horizontalHeader()->setResizeContentsPrecision(200);
    previewView_->installEventFilter(this);
    previewLabel_ = new QLabel(QStringLiteral("Rows of the &file (Space ticks the selected "
                                              "rows in or out, F2 changes a kind or type):"),
                               this);
    previewLabel_->setBuddy(previewView_);

    rowChoices_ = buildRowChoices();
    summary_ = named(new QLabel(this), "Summary", QStringLiteral("Summary"));
    summary_->setAccessibleDescription(QStringLiteral("What the import does"));
    summary_->setWordWrap(true);
    importButton_ = named(new QPushButton(QStringLiteral("&Import"), this), "ImportButton",
                          QStringLiteral("Import"));
    cancelButton_ = named(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton",
                          QStringLiteral("Cancel"));
    // Enter in the lists belongs to them; Import is pressed on purpose.
    importButton_->setAutoDefault(false);
    cancelButton_->setAutoDefault(false);

    connect(preview_, &ImportPreview::ticked, this, [this](std::size_t row, bool imported) {
        showSummary();
        // Leaving a row out is a choice a rule can repeat; taking in a row
        // the reading left out is not.
        if (!imported)
            choiceMade(row, true);
    });
    connect(preview_, &ImportPreview::categoryChosen, this, [this](std::size_t row) {
        showSummary();
        choiceMade(row, false);
    });
    connect(importButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // F1 asks for the guide, as in every window.
    auto* help = new QAction(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("h"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(help);
    connect(help, &QAction::triggered, this, &ImportWindow::helpRequested);
}

ImportWindow::~ImportWindow()
{
    // The plan a window owns goes before the QDialog hides its children,
    // which asks the list for its headers once more.
    previewView_->setModel(nullptr);
}

void ImportWindow::layOut(QLayout* top, const std::vector<QWidget*>& tabOrder)
{
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(summary_, 1);
    bottom->addWidget(importButton_);
    bottom->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The rules stand over the rows they sort.
    auto* previewTop = new QHBoxLayout;
    previewTop->addWidget(previewLabel_, 1);
    previewTop->addWidget(alwaysDoThis_);
    previewTop->addWidget(rulesButton_);
    layout->addLayout(previewTop);
    layout->addWidget(previewView_, 1);
    layout->addWidget(rowChoices_);
    layout->addLayout(bottom);

    std::vector<QWidget*> order = tabOrder;
    order.insert(order.end(), {alwaysDoThis_, rulesButton_, previewView_, importSelected_,
                               leaveOutSelected_, selectedKind_, selectedType_, setCategory_,
                               splitRow_, importButton_, cancelButton_});
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    resize(std::min(1040, available.width() - 40), std::min(720, available.height() - 60));
}

bool ImportWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == previewView_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // Ticks every selected row in, unless all of them are in already:
        // then out. On one row, Space turns its tick over.
        bool allIn = true;
        for (std::size_t row : selectedRows())
            allIn = allIn && plan_.fate(row).imported;
        tickSelected(!allIn);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ImportWindow::showResults()
{
    // The row the user was at stays current.
    const QModelIndex current = previewView_->currentIndex();
    preview_->refresh();
    if (current.isValid() && current.row() < preview_->rowCount())
        previewView_->setCurrentIndex(preview_->index(current.row(), current.column()));
    previewView_->resizeColumnsToContents();
    const int widest = fontMetrics().averageCharWidth() * 44;
    for (int c = 0; c < preview_->columnCount(); ++c) {
        if (previewView_->columnWidth(c) > widest)
            previewView_->setColumnWidth(c, widest);
    }
    showSummary();
}

} // namespace quillary
