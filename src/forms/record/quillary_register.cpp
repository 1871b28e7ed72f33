// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/record/quillary.h"

#include "forms/common.h"
#include "forms/register/registerwindow.h"
#include "platform/menus.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace quillary {

void Quillary::buildRegisterMenu()
{
    addMenuSeparator(recordsMenu_, QStringLiteral("regsep"));
    QAction* action = addMenuItem(recordsMenu_, QStringLiteral("register"),
                                  QStringLiteral("&Register"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(action, &QAction::triggered, this, &Quillary::register_Click);
    // The same command in the Window menu, beside the other windows.
    addMenuSeparator(windowMenu_, QStringLiteral("regwinsep"));
    windowMenu_->addAction(action);
    connect(&windows_, &RecordWindows::recordsWritten, this, &Quillary::followWrites);
}

void Quillary::register_Click()
{
    if (register_) {
        if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(register_->parentWidget())) {
            sub->showNormal();
            windows_.area().setActiveSubWindow(sub);
        }
        register_->table()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // What the form shows goes into the file first, so the register shows it.
    if (!file_.isOpen() || !saveStep())
        return;
    auto* view = new RegisterWindow(state_, windows_, *this);
    QMdiSubWindow* sub = windows_.area().addSubWindow(view);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setObjectName(QStringLiteral("RegisterSubWindow"));
    if (!view->load()) {
        delete sub;
        return;
    }
    register_ = view;
    connect(view, &RegisterWindow::closing, this, [this, view] {
        if (register_ == view)
            register_ = nullptr;
    });
    showBesideRecords(windows_, sub);
    view->fitColumns();
    windows_.area().setActiveSubWindow(sub);
    view->table()->setFocus(Qt::OtherFocusReason);
}

bool Quillary::showRecord(int n)
{
    if (!file_.isOpen() || !saveStep())
        return false;
    Lastrecord = file_.recordCount();
    if (n < 1 || n > Lastrecord)
        return false;
    Presrecord = n;
    uprec();
    if (QMdiSubWindow* sub = subWindow()) {
        sub->showNormal();
        windows_.area().setActiveSubWindow(sub);
    }
    Text2->setFocus(Qt::OtherFocusReason);
    return true;
}

void Quillary::followWrites(const QString& path, int fileNo)
{
    if (!file_.isOpen() || fileNo == file_.fileNumber())
        return;
    if (!RecordWindows::sameFile(path, file_.path()))
        return;
    // The register's changes take the records' receipts along in the
    // index: the receipts as last read may name the records as they were.
    receiptIndex_.reset();
    Lastrecord = file_.recordCount();
    // A record being typed in or changed stays on the form as the user has
    // it; only the count and the buttons follow the file.
    if (adding_) {
        Presrecord = Lastrecord + 1;
        Buttonupd();
        return;
    }
    if (entryChanged(shown_, entry())) {
        Presrecord = std::clamp(Presrecord, 1, std::max(Lastrecord, 1));
        Buttonupd();
        return;
    }
    if (Lastrecord == 0) {
        uprec();
        return;
    }
    Presrecord = std::clamp(Presrecord, 1, Lastrecord);
    uprec();
}

void Quillary::closeRegister()
{
    if (!register_)
        return;
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(register_->parentWidget()))
        sub->close();
    else
        register_->close();
}

} // namespace quillary
