// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/record/quillary.h"

#include "forms/common.h"
#include "forms/mileage/mileagewindow.h"
#include "mileage/mileagefile.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "session/filedocument.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace quillary {

void Quillary::buildMileageMenu()
{
    addMenuSeparator(recordsMenu_, QStringLiteral("mileagesep"));
    connect(addMenuItem(recordsMenu_, QStringLiteral("mileage"), QStringLiteral("&Mileage Log...")),
            &QAction::triggered, this, &Quillary::mileage_Click);
}

void Quillary::mileage_Click()
{
    if (mileage_) {
        if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(mileage_->parentWidget())) {
            sub->showNormal();
            windows_.area().setActiveSubWindow(sub);
        }
        mileage_->table()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!file_.isOpen())
        return;
    // The log is the document's, shared with the summary; a window made on
    // its own (no workspace keeping documents) has one of its own.
    std::shared_ptr<FileDocument> doc =
        state_.documents ? state_.documents->open(QFileInfo(presfile).absoluteFilePath())
                         : std::make_shared<FileDocument>(QFileInfo(presfile).absoluteFilePath());
    auto* view = new MileageWindow(state_, std::move(doc));
    view->showWindowMenu(windowMenu_);
    QMdiSubWindow* sub = windows_.area().addSubWindow(view);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setObjectName(QStringLiteral("MileageSubWindow"));
    if (!view->load()) {
        delete sub;
        return;
    }
    mileage_ = view;
    connect(view, &MileageWindow::closing, this, [this, view] {
        if (mileage_ == view)
            mileage_ = nullptr;
    });
    // The log belongs to the file open here: it goes when the window has
    // another file.
    connect(this, &RecordWindow::fileChanged, this, &Quillary::closeMileage);
    connect(this, &QObject::destroyed, sub, &QObject::deleteLater);
    showBesideRecords(windows_, sub);
    view->fitColumns();
    windows_.area().setActiveSubWindow(sub);
    view->table()->setFocus(Qt::OtherFocusReason);
}

MileageWindow* Quillary::mileageWindow() const
{
    return mileage_;
}

void Quillary::closeMileage()
{
    if (!mileage_)
        return;
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(mileage_->parentWidget()))
        sub->close();
    else
        mileage_->close();
}

void Quillary::takeMileageAlong(const QString& newName)
{
    QString error;
    if (copyMileageAlong(state_.platform.files, QFileInfo(presfile).absoluteFilePath(),
                         QFileInfo(newName).absoluteFilePath(), &error))
        return;
    state_.platform.dialogs.message(
        QStringLiteral("The records were saved as '%1', but the mileage log kept beside the "
                       "file could not be taken along (%2). It stays in '%3'.")
            .arg(newName, error, mileagePath(QFileInfo(presfile).absoluteFilePath())),
        Buttons::Ok, Icon::Exclamation, QStringLiteral("Save File as"));
}

} // namespace quillary
