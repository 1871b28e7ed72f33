// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/record/quillary.h"
#include "receipts/receiptstore.h"

#include "forms/deleted/deletedwindow.h"
#include "platform/dialogs.h"
#include "platform/fileservices.h"
#include "platform/localeservices.h"
#include "platform/menus.h"
#include "records/deletedchanges.h"
#include "records/recordentry.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

namespace quillary {

namespace {

const QString kUndoTitle = QStringLiteral("Undo Delete");
const QString kDeletedTitle = QStringLiteral("Deleted Records");

// Ctrl+Z undoes the typing in a box that has typing of its own to undo;
// otherwise it is Undo Delete. A line edit claims every Ctrl+Z for itself,
// even with nothing to undo; this hands such a one on to the window.
class OwnTypingFirst final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* edit = qobject_cast<QLineEdit*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        return edit && key->matches(QKeySequence::Undo)
            && !(edit->isUndoAvailable() && !edit->isReadOnly());
    }
};

} // namespace

void Quillary::buildUndoMenu()
{
    addMenuSeparator(recordsMenu_, QStringLiteral("undosep"));
    undodel_ = addMenuItem(recordsMenu_, QStringLiteral("undodel"), QStringLiteral("Undo &Delete"));
    undodel_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The window's own action too, so that the shortcut works in the
    // window whether its menus are on show or not; among several record
    // windows only the active one's answers.
    addAction(undodel_);
    connect(undodel_, &QAction::triggered, this, &Quillary::undodel_Click);
    connect(addMenuItem(recordsMenu_, QStringLiteral("delrecs"),
                        QStringLiteral("Deleted Records...")),
            &QAction::triggered, this, &Quillary::delrecs_Click);
    auto* filter = new OwnTypingFirst(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(filter);
    updateUndoDelete();
}

void Quillary::updateUndoDelete()
{
    if (!undodel_)
        return;
    undodel_->setEnabled(!undoStack_.empty());
    // Says what it takes back: a split is no delete.
    const bool split = !undoStack_.empty() && undoStack_.back().split;
    undodel_->setText(split ? QStringLiteral("Undo Sp&lit") : QStringLiteral("Undo &Delete"));
}

void Quillary::settleDeleted()
{
    // Should it fail (a read-only folder), every later read settles the
    // marks the same way.
    settleDeletedOf(file_);
    // A receipt copy or an index write a kill stopped is never a receipt.
    removeReceiptLeftovers(presfile);
}

bool Quillary::acceptDamagedDeleted(const QString& problem, const QString& title)
{
    return state_.platform.dialogs.message(
               problem
                   + QStringLiteral("\n\nGo on anyway? The damaged file is first copied to '%1'; "
                                    "the deleted records that can be read are kept, the "
                                    "damaged parts are left out.")
                         .arg(damagedCopyPath(presfile)),
               Buttons::YesNo, Icon::Exclamation, title)
        == Answer::Yes;
}

bool Quillary::saveBeforeRestore()
{
    // A new record left blank is given up without a word, as Delete gives
    // it up; anything else on the form is stored first, as before a sort.
    if (adding_ && isBlankEntry(entry(), shortDate(Clock::today()))) {
        adding_ = false;
        Presrecord = Lastrecord;
        return true;
    }
    return saveStep();
}

bool Quillary::deleteKeeping(int n, QString* error)
{
    const QDateTime when(Clock::today(), QTime::currentTime());
    DeletedEntry kept;
    DeletedStatus status = deleteRecordKept(file_, n, when, &kept, error);
    if (status == DeletedStatus::Damaged) {
        if (!acceptDamagedDeleted(*error, QStringLiteral("Deleted records damaged"))) {
            error->clear();
            return false;
        }
        status = deleteRecordKept(file_, n, when, &kept, error, true);
    }
    if (status != DeletedStatus::Ok)
        return false;
    undoStack_.push_back(UndoStep{kept, std::nullopt});
    updateUndoDelete();
    return true;
}

void Quillary::undodel_Click()
{
    if (undoStack_.empty())
        return;
    if (undoStack_.back().split) {
        undoSplit();
        return;
    }
    Dialogs& dialogs = state_.platform.dialogs;
    // Put back at its number into a file that is no longer the one it was
    // deleted from, the record would land among strange records.
    const PathState place = file_.pathState();
    const int count = file_.recordCount();
    if (place != PathState::Same || count != Lastrecord) {
        undoStack_.clear();
        updateUndoDelete();
        dialogs.message(
            QStringLiteral("The deleted record cannot be put back by Undo Delete: %1 since it "
                           "was deleted.\n\nThe deleted records stay listed under 'Deleted "
                           "Records...' in the Records menu.")
                .arg(place != PathState::Same
                         ? pathStateError(place)
                         : QStringLiteral("the file '%1' was changed by another program (it "
                                          "holds %2 records where this window counted %3)")
                               .arg(presfile)
                               .arg(count)
                               .arg(Lastrecord)),
            Buttons::Ok, Icon::Exclamation, kUndoTitle);
        return;
    }
    if (!saveBeforeRestore())
        return;

    QString error;
    int number = 0;
    const DeletedEntry entry = *undoStack_.back().deleted;
    DeletedStatus status = restoreDeleted(file_, {entry}, RestorePlace::OwnNumber, &number, &error);
    if (status == DeletedStatus::Damaged) {
        if (!acceptDamagedDeleted(error, kUndoTitle)) {
            Lastrecord = file_.recordCount();
            Buttonupd();
            return;
        }
        status = restoreDeleted(file_, {entry}, RestorePlace::OwnNumber, &number, &error, true);
    }
    Lastrecord = file_.recordCount();
    switch (status) {
    case DeletedStatus::Ok:
        undoStack_.pop_back();
        adding_ = false;
        Presrecord = number;
        uprec();
        Text2->setFocus(Qt::OtherFocusReason);
        break;
    case DeletedStatus::NotKept:
        undoStack_.pop_back();
        dialogs.message(QStringLiteral("The record deleted last is no longer among the deleted "
                                       "records: it was put back already through 'Deleted "
                                       "Records...', or its file of deleted records was "
                                       "removed. Nothing has been changed."),
                        Buttons::Ok, Icon::Exclamation, kUndoTitle);
        Buttonupd();
        break;
    case DeletedStatus::TooMany:
        dialogs.message(QStringLiteral("The record cannot be put back: %1").arg(error),
                        Buttons::Ok, Icon::Exclamation, kUndoTitle);
        Buttonupd();
        break;
    default:
        dialogs.message(file_.isOpen()
                            ? QStringLiteral("The record could not be put back: %1\n\nThe data "
                                             "file has not been changed.")
                                  .arg(error)
                            : QStringLiteral("The record was put back, but the data file could "
                                             "not be opened again: %1\n\nClose this window and "
                                             "open the file anew.")
                                  .arg(error),
                        Buttons::Ok, Icon::Exclamation, kUndoTitle);
        if (!file_.isOpen())
            undoStack_.clear();
        Buttonupd();
        break;
    }
    updateUndoDelete();
}

void Quillary::delrecs_Click()
{
    Dialogs& dialogs = state_.platform.dialogs;
    if (!saveBeforeRestore() || !fileInPlace())
        return;
    DeletedFile kept;
    QString error;
    const DeletedStatus status = readDeletedOf(file_, kept, &error);
    if (status != DeletedStatus::Ok && status != DeletedStatus::Damaged) {
        dialogs.message(error, Buttons::Ok, Icon::Exclamation, kDeletedTitle);
        return;
    }
    if (status == DeletedStatus::Damaged)
        dialogs.message(error + QStringLiteral("\n\nThe deleted records that can be read are "
                                               "listed."),
                        Buttons::Ok, Icon::Exclamation, kDeletedTitle);

    DeletedWindow window(std::move(kept.entries), this->window());
    dialogs.runModal(window);
    const std::vector<DeletedEntry> chosen = window.chosen();
    if (chosen.empty())
        return;
    const int wanted = Lastrecord + int(chosen.size());
    if (wanted > kMaxRecords) {
        dialogs.message(QStringLiteral("The file holds %1 records; with the %2 chosen it would "
                                       "hold %3, more than the %4 a data file can hold. Nothing "
                                       "has been put back.")
                            .arg(QLocale().toString(Lastrecord),
                                 QLocale().toString(qlonglong(chosen.size())),
                                 QLocale().toString(wanted), QLocale().toString(kMaxRecords)),
                        Buttons::Ok, Icon::Exclamation, QStringLiteral("Too many records"));
        return;
    }

    int first = 0;
    DeletedStatus restored = restoreDeleted(file_, chosen, RestorePlace::End, &first, &error);
    if (restored == DeletedStatus::Damaged) {
        if (!acceptDamagedDeleted(error, kDeletedTitle))
            return;
        restored = restoreDeleted(file_, chosen, RestorePlace::End, &first, &error, true);
    }
    Lastrecord = file_.recordCount();
    if (restored != DeletedStatus::Ok) {
        dialogs.message(file_.isOpen()
                            ? QStringLiteral("The records could not be put back: %1\n\nThe data "
                                             "file has not been changed.")
                                  .arg(error)
                            : QStringLiteral("The records were put back, but the data file "
                                             "could not be opened again: %1\n\nClose this "
                                             "window and open the file anew.")
                                  .arg(error),
                        Buttons::Ok, Icon::Exclamation, kDeletedTitle);
        Buttonupd();
        return;
    }
    // Put back here, they are no longer this window's to undo.
    std::erase_if(undoStack_, [&](const UndoStep& e) {
        return e.deleted && std::any_of(chosen.begin(), chosen.end(), [&](const DeletedEntry& c) {
                   return c.sameAs(*e.deleted);
               });
    });
    updateUndoDelete();
    adding_ = false;
    Presrecord = first;
    uprec();
}

void Quillary::takeDeletedAlong(const QString& newName)
{
    const QString from = deletedRecordsPath(presfile);
    const QString to = deletedRecordsPath(newName);
    QString error;
    // The new file starts with this file's deleted records, or with none:
    // those of a file it replaced were never deleted from it.
    const bool taken = QFileInfo::exists(from)
        ? state_.platform.files.copyFile(from, to, &error)
        : !QFileInfo::exists(to) || FileServices::deleteFile(to, &error);
    if (!taken)
        state_.platform.dialogs.message(
            QStringLiteral("The records were saved as '%1', but the deleted records kept beside "
                           "the file could not be taken along (%2). They stay in '%3'.")
                .arg(newName, error, from),
            Buttons::Ok, Icon::Exclamation, QStringLiteral("Save File as"));
}

} // namespace quillary
