// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/record/quillary.h"

#include "forms/common.h"
#include "forms/csvexport.h"
#include "forms/import/csvimportwindow.h"
#include "forms/import/ofximportwindow.h"
#include "forms/record/recordtexts.h"

#include "platform/dialogs.h"
#include "platform/help.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace quillary {

// The record window's menus, its entries of the open windows, and its help.

namespace {

QString aboutText()
{
    return programDescription();
}

QString basicHelpText()
{
    return QStringLiteral("Push the appropriate button in the 'Personal' and 'Business' option box to select ")
         + QStringLiteral("a record to be Personal or Business.  ")
         + QStringLiteral("Push the appropriate button in the 'Expense' and 'Income' option box to select ")
         + QStringLiteral("a record to be an Expense or Income.") + kCrLf + kCrLf
         + QStringLiteral("File menu: Standard file operations.") + kCrLf
         + QStringLiteral("Records menu: 'Undo Present Record Changes' undoes changes to displayed record.") + kCrLf
         + QStringLiteral("Sort Records...: Sort all records by type or date.") + kCrLf
         + QStringLiteral("Add: Adds a new record, push it and fill in the boxes.") + kCrLf
         + QStringLiteral("Delete: Deletes the present record.") + kCrLf
         + QStringLiteral("First: Moves to the first record.") + kCrLf
         + QStringLiteral("Previous: Moves to the previous record.") + kCrLf
         + QStringLiteral("Next: Moves to the next record.") + kCrLf
         + QStringLiteral("Last: Moves to the last record.") + kCrLf
         + QStringLiteral("The scroll bar at the bottom also simulates these moves.") + kCrLf
         + QStringLiteral("Keys: PageUp, PageDown, Ctrl+Home and Ctrl+End move as Previous, ")
         + QStringLiteral("Next, First and Last; Ctrl+F searches, Ctrl+Q quits, F1 shows the guide.")
         + kCrLf
         + QStringLiteral("Show Totals: Displays the 'Tax Form Totals' form.") + kCrLf
         + QStringLiteral("The information boxes are self explanatory, push one to activate it, then ")
         + QStringLiteral("enter the info.  Records are saved/updated upon moving to a different record.");
}

} // namespace

void Quillary::buildMenus()
{
    fileMenu_ = new QMenu(QStringLiteral("&File"), this);
    fileMenu_->setObjectName(QStringLiteral("fil"));
    connect(addMenuItem(fileMenu_, "nefil", QStringLiteral("&New File")), &QAction::triggered, this,
            &Quillary::nefil_Click);
    connect(addMenuItem(fileMenu_, "opfil", QStringLiteral("&Open File")), &QAction::triggered, this,
            &Quillary::opfil_Click);
    connect(addMenuItem(fileMenu_, "clfil", QStringLiteral("&Close and Save File")),
            &QAction::triggered, this, &Quillary::clfil_Click);
    connect(addMenuItem(fileMenu_, "safil", QStringLiteral("&Save File As")), &QAction::triggered,
            this, &Quillary::safil_Click);
    connect(addMenuItem(fileMenu_, "exportcsv", kExportMenuCaption), &QAction::triggered, this,
            &Quillary::exportcsv_Click);
    connect(addMenuItem(fileMenu_, "importcsv", kImportMenuCaption), &QAction::triggered, this,
            &Quillary::importcsv_Click);
    connect(addMenuItem(fileMenu_, "importofx", kOfxImportMenuCaption), &QAction::triggered, this,
            &Quillary::importofx_Click);
    addMenuSeparator(fileMenu_, "filsep");
    connect(addMenuItem(fileMenu_, "exit", QStringLiteral("E&xit")), &QAction::triggered, this,
            &Quillary::Command9_Click);
    // Element 0 of the recent-file entries: the separator above them,
    // shown once the list has an entry.
    mnuFileArray_[0] = addMenuSeparator(fileMenu_, "mnuFileArray");
    mnuFileArray_[0]->setVisible(false);

    windowMenu_ = new QMenu(QStringLiteral("&Window"), this);
    windowMenu_->setObjectName(QStringLiteral("windo"));
    connect(addMenuItem(windowMenu_, "cas", QStringLiteral("&Cascade")), &QAction::triggered, this,
            [this] { windows_.area().cascadeSubWindows(); });
    connect(addMenuItem(windowMenu_, "til", QStringLiteral("&Tile")), &QAction::triggered, this,
            [this] { windows_.area().tileSubWindows(); });
    connect(addMenuItem(windowMenu_, "arr", QStringLiteral("&Arrange Icons")), &QAction::triggered,
            this, &Quillary::arrangeIcons);
    connect(windowMenu_, &QMenu::aboutToShow, this, &Quillary::fillWindowList);

    recordsMenu_ = new QMenu(QStringLiteral("&Records"), this);
    recordsMenu_->setObjectName(QStringLiteral("rec"));
    connect(addMenuItem(recordsMenu_, "srch", QStringLiteral("Search for...")), &QAction::triggered,
            this, &Quillary::srch_Click);
    connect(addMenuItem(recordsMenu_, "addre", QStringLiteral("&Add a Record")), &QAction::triggered,
            this, &Quillary::Command3_Click);
    connect(addMenuItem(recordsMenu_, "remrec", QStringLiteral("&Remove Current Record")),
            &QAction::triggered, this, &Quillary::Command4_Click);
    connect(addMenuItem(recordsMenu_, "undolast", QStringLiteral("&Undo Present Record Changes")),
            &QAction::triggered, this, &Quillary::undolast_Click);
    connect(addMenuItem(recordsMenu_, "sortdate", QStringLiteral("Sort Records by &Date")),
            &QAction::triggered, this, &Quillary::sortdate_Click);
    connect(addMenuItem(recordsMenu_, "sorttype", QStringLiteral("Sort Records by &Type")),
            &QAction::triggered, this, &Quillary::sorttype_Click);
    addMenuSeparator(recordsMenu_, "sumsep");
    connect(addMenuItem(recordsMenu_, "taxsum", QStringLiteral("Tax Year &Summary...")),
            &QAction::triggered, this, &Quillary::taxsum_Click);
    buildUndoMenu();
    buildRegisterMenu();
    buildRulesMenu();
    buildReceiptsMenu();
    buildMileageMenu();
    buildPayeesMenu();
    buildSplitMenu();
    buildReadingMenu();

    helpMenu_ = new QMenu(QStringLiteral("&Help"), this);
    helpMenu_->setObjectName(QStringLiteral("hp"));
    connect(addMenuItem(helpMenu_, "abt", QStringLiteral("&About")), &QAction::triggered, this,
            &Quillary::abt_Click);
    addMenuSeparator(helpMenu_, "hpsep");
    connect(addMenuItem(helpMenu_, "hel", QStringLiteral("&Basic Help")), &QAction::triggered, this,
            &Quillary::hel_Click);
    QAction* helpfl = addMenuItem(helpMenu_, "helpfl", QStringLiteral("&Help"));
    helpfl->setShortcut(QKeySequence(Qt::Key_F1));
    connect(helpfl, &QAction::triggered, this, &Quillary::helpfl_Click);

    menus_ = {fileMenu_, windowMenu_, recordsMenu_, helpMenu_};
}

void Quillary::fillWindowList()
{
    for (QAction* action : std::as_const(windowListActions_)) {
        windowMenu_->removeAction(action);
        delete action;
    }
    windowListActions_.clear();
    QMdiArea* area = &windows_.area();
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    if (windows.isEmpty())
        return;
    windowListActions_.append(addMenuSeparator(windowMenu_, QStringLiteral("windowListSeparator")));
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        QString title = window->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = addMenuItem(
            windowMenu_, QStringLiteral("windowListEntry%1").arg(number),
            number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                        : QStringLiteral("%1 %2").arg(number).arg(title));
        action->setCheckable(true);
        action->setChecked(window == area->currentSubWindow());
        QPointer<QMdiSubWindow> target(window);
        connect(action, &QAction::triggered, this, [area, target] {
            if (target)
                area->setActiveSubWindow(target);
        });
        windowListActions_.append(action);
    }
}

void Quillary::arrangeIcons()
{
    QMdiArea* area = &windows_.area();
    // Minimised windows are lined up along the bottom of the workspace,
    // left to right, wrapping upwards when a row is full.
    const QSize space = area->viewport()->size();
    int x = 0;
    int y = space.height();
    int rowHeight = 0;
    for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        if (x > 0 && x + size.width() > space.width()) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        window->move(x, std::max(0, y - size.height()));
        x += size.width();
    }
}

void Quillary::abt_Click()
{
    showHelpBox(state_.platform.dialogs, aboutText(), kAboutTitle);
}

void Quillary::hel_Click()
{
    showHelpBox(state_.platform.dialogs, basicHelpText(), QStringLiteral("Quillary Help"));
}

void Quillary::helpfl_Click()
{
    state_.platform.help.showSection(guide::kRecords);
}

} // namespace quillary
