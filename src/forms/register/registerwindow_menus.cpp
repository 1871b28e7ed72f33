// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/register/registerwindow.h"

#include "forms/common.h"
#include "forms/csvexport.h"
#include "forms/record/quillary.h"
#include "forms/register/registermodel.h"
#include "platform/help.h"
#include "platform/menus.h"
#include "reports/exports.h"
#include "tax/periods.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QUndoStack>

namespace quillary {

// Builds the File, Edit, View and Help menus and keeps them in menus_; each command becomes an
// action on its menu through the command helper.
void RegisterWindow::buildMenus()
{
    // Forwards to addWindowCommand with this window as owner and returns the created action, which
    // is how undoAction_ and redoAction_ are kept.
    auto command = [this](QMenu* menu, const char* name, const QString& caption,
                          const QKeySequence& key, auto slot) {
        return addWindowCommand(this, menu, name, caption, key, slot);
    };

    auto* file = new QMenu(QStringLiteral("&File"), this);
    file->setObjectName(QStringLiteral("regfile"));
    command(file, "regexport", QStringLiteral("E&xport Shown Rows to CSV..."), {},
            &RegisterWindow::exportShown);
    addMenuSeparator(file, QStringLiteral("regfilesep"));
    // When the register sits in an MDI subwindow, that subwindow is closed so its frame goes too;
    // otherwise the register widget closes itself.
    command(file, "regclose", QStringLiteral("&Close Register"), {}, [this] {
        if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });

    auto* edit = new QMenu(QStringLiteral("&Edit"), this);
    edit->setObjectName(QStringLiteral("regedit"));
    undoAction_ = command(edit, "regundo", QStringLiteral("&Undo"), QKeySequence::Undo,
                          &RegisterWindow::undo);
    redoAction_ = command(edit, "regredo", QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y),
                          &RegisterWindow::redo);
    // The undo and redo actions are handed to followUndoStack together with undo_, so they are
    // created before that call.
    followUndoStack(undo_, undoAction_, redoAction_);
    addMenuSeparator(edit, QStringLiteral("regeditsep1"));
    command(edit, "regcopy", QStringLiteral("&Copy"), QKeySequence::Copy,
            &RegisterWindow::copySelected);
    command(edit, "regselectall", QStringLiteral("Select &All"), QKeySequence::SelectAll,
            [this] { table_->selectAll(); });
    addMenuSeparator(edit, QStringLiteral("regeditsep2"));
    command(edit, "regkindtype", QStringLiteral("Set &Kind and Type..."),
            QKeySequence(Qt::CTRL | Qt::Key_T), &RegisterWindow::setKindAndType);
    command(edit, "regdelete", QStringLiteral("&Delete"), QKeySequence::Delete,
            &RegisterWindow::deleteSelected);
    addMenuSeparator(edit, QStringLiteral("regeditsep3"));
    // The tab and Enter in the caption only show the key in the menu; no shortcut is given here,
    // as the empty key sequence shows.
    command(edit, "regopen", QStringLiteral("&Open in Record Window\tEnter"), {},
            &RegisterWindow::openInRecordWindow);
    addMenuSeparator(edit, QStringLiteral("regeditsep4"));
    // "I": "R" is Redo's in this menu.
    command(edit, "applyrules", QStringLiteral("Apply &Import Rules"), {},
            &RegisterWindow::applyImportRules);
    addMenuSeparator(edit, QStringLiteral("regeditsep5"));
    command(edit, "regsplit", QStringLiteral("Sp&lit Record..."), {}, &RegisterWindow::splitSelected);
    command(edit, "regjoin", QStringLiteral("&Join Split Records"), {}, &RegisterWindow::joinSelected);

    auto* view = new QMenu(QStringLiteral("&View"), this);
    view->setObjectName(QStringLiteral("regview"));
    command(view, "regfileorder", QStringLiteral("&File Order"), {}, &RegisterWindow::fileOrder);
    auto* sortMenu = new QMenu(QStringLiteral("&Sort by"), view);
    sortMenu->setObjectName(QStringLiteral("regsort"));
    view->addMenu(sortMenu);
    // Each pair names a header section and its caption; the item's object name is "regsort"
    // followed by the column's number.
    const std::pair<RegisterColumn, QString> sorts[] = {
        {RegisterColumn::Kind, QStringLiteral("&Kind")},
        {RegisterColumn::Date, QStringLiteral("&Date")},
        {RegisterColumn::Description, QStringLiteral("D&escription")},
        {RegisterColumn::Invoice, QStringLiteral("&Invoice No.")},
        {RegisterColumn::Party, QStringLiteral("&Paid to / by")},
        {RegisterColumn::Amount, QStringLiteral("&Amount")},
        {RegisterColumn::PayMethod, QStringLiteral("Pay &Method")},
        {RegisterColumn::Type, QStringLiteral("&Type")},
        {RegisterColumn::Receipts, QStringLiteral("&Receipts")},
    };
    for (const auto& [column, caption] : sorts) {
        QAction* action = addMenuItem(sortMenu, QStringLiteral("regsort%1").arg(int(column)),
                                      caption);
        // The column's enum value is used as the header section index, so the enum order must
        // match the table's columns.
        const int section = int(column);
        // As a click on the column's header: ascending, again descending.
        connect(action, &QAction::triggered, this, [this, section] {
            QHeaderView* header = table_->horizontalHeader();
            // Descending only when this section already shows an ascending indicator; choosing
            // Amount three times gives ascending, descending, then ascending again.
            const Qt::SortOrder order = header->sortIndicatorSection() == section
                    && header->sortIndicatorOrder() == Qt::AscendingOrder
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
            table_->sortByColumn(section, order);
        });
    }
    command(view, "regclearfilters", QStringLiteral("&Clear Filters"), {},
            &RegisterWindow::clearFilters);

    auto* helpMenu = new QMenu(QStringLiteral("&Help"), this);
    helpMenu->setObjectName(QStringLiteral("reghelp"));
    command(helpMenu, "reghelpguide", QStringLiteral("&Help"), QKeySequence(Qt::Key_F1),
            &RegisterWindow::help);

    // Order of the menu list: File, Edit, View, then the owner's second menu when the owner has
    // more than one, then Help last.
    menus_ = {file, edit, view};
    // The record window's Window menu: the same list of open windows.
    if (owner_ && owner_->menus().size() > 1)
        menus_.append(owner_->menus().at(1));
    menus_.append(helpMenu);
}

void RegisterWindow::copySelected()
{
    const std::vector<int> records = selectedRecords();
    // With no selected records nothing is copied and the status line is left as it was.
    if (records.empty())
        return;
    QApplication::clipboard()->setText(registerTabText(model_->records(), records));
    // One row gives "1 row copied."; larger counts are written with the locale's digit grouping.
    status_->setText(records.size() == 1
                         ? QStringLiteral("1 row copied.")
                         : QStringLiteral("%1 rows copied.").arg(QLocale().toString(qlonglong(records.size()))));
}

// Exports the rows the model currently shows, in their shown order, not the whole file.
void RegisterWindow::exportShown()
{
    const RegisterData& data = model_->records();
    std::vector<TaxRecord> records;
    std::vector<int> numbers;
    records.reserve(model_->shown().size());
    numbers.reserve(model_->shown().size());
    for (int i : model_->shown()) {
        records.push_back(data.record(std::size_t(i)));
        // Numbers are 1-based record positions in the file: the record at index 4 is exported as
        // number 5.
        numbers.push_back(i + 1);
    }
    QStringList words{QStringLiteral("register")};
    // The file name words become year, period name, "register" when both filters are set, e.g.
    // year 2023 and a chosen period give "2023", the period's name, "register"; a period is only
    // added when a year is chosen.
    if (const QVariant year = yearFilter_->currentData(); year.isValid()) {
        if (const QVariant code = periodFilter_->currentData(); code.isValid())
            words.prepend(periodFromCode(year.toInt(), code.toInt()).name());
        words.prepend(year.toString());
    }
    // The receipts named as the record window's export names them.
    std::vector<TaxRecord> all;
    // addReceiptNames gets every record of the file as well as the shown ones.
    all.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        all.push_back(data.record(i));
    CsvTable table = recordsTable(records, numbers);
    const QString note = addReceiptNames(table, file_.path(), all, records);
    exportCsv(state_.platform.dialogs, state_.platform.files, table,
              records.size() == 1 ? QStringLiteral("1 record")
                                  : QStringLiteral("%1 records").arg(records.size()),
              suggestedSavePath(file_.path(), words, QStringLiteral("csv")), note);
}

void RegisterWindow::fileOrder()
{
    // Section -1 means no column: the header shows no sort indicator and the table sorts by no
    // column.
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table_->sortByColumn(-1, Qt::AscendingOrder);
}

void RegisterWindow::clearFilters()
{
    // filling_ stays raised while every control is reset, and applyFilter runs once at the end.
    // The period list is refilled after the year is reset, and the type list after the kind is
    // reset, so each list matches the choice it depends on.
    filling_ = true;
    yearFilter_->setCurrentIndex(0);
    fillPeriodFilter();
    kindFilter_->setCurrentIndex(0);
    fillTypeFilter();
    typeFilter_->setCurrentIndex(0);
    attentionFilter_->setChecked(false);
    textFilter_->clear();
    receiptFilter_->setChecked(false);
    splitFilter_->setChecked(false);
    filling_ = false;
    applyFilter();
}

void RegisterWindow::openInRecordWindow()
{
    const QModelIndex current = table_->currentIndex();
    // Does nothing without a current cell or without an owning record window.
    if (!current.isValid() || !owner_)
        return;
    // The record window counts from 1, so the row's 0-based record index is raised by one: index 0
    // opens record 1.
    const int number = model_->recordAt(current.row()) + 1;
    owner_->showRecord(number);
}

void RegisterWindow::help()
{
    // Opens the help at the register's section of the guide.
    state_.platform.help.showSection(guide::kRegister);
}

} // namespace quillary
