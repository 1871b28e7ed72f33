// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/record/quillary.h"

#include "forms/split/splitdialog.h"
#include "platform/dialogs.h"
#include "platform/fileservices.h"
#include "platform/menus.h"
#include "records/split.h"
#include "records/splitfile.h"
#include "session/splitwrites.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace quillary {

namespace {

const QString kSplitTitle = QStringLiteral("Split Record");
const QString kUndoSplitTitle = QStringLiteral("Undo Split");

} // namespace

void Quillary::buildSplitMenu()
{
    addMenuSeparator(recordsMenu_, QStringLiteral("splitsep"));
    connect(addMenuItem(recordsMenu_, QStringLiteral("splitrec"), QStringLiteral("Sp&lit Record...")),
            &QAction::triggered, this, &Quillary::splitrec_Click);
}

void Quillary::takeSplitsAlong(const QString& newName)
{
    const QString from = splitsPath(QFileInfo(presfile).absoluteFilePath());
    const QString to = splitsPath(QFileInfo(newName).absoluteFilePath());
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath() && QFileInfo::exists(to))
        return;
    QString error;
    // The new file's parts are this file's: a file of split payments left
    // there by another data file of that name would name others.
    const bool taken = QFileInfo::exists(from)
        ? state_.platform.files.copyFile(from, to, &error)
        : !QFileInfo::exists(to) || FileServices::deleteFile(to, &error);
    if (!taken)
        state_.platform.dialogs.message(
            QStringLiteral("The records were saved as '%1', but which of their payments are split "
                           "could not be taken along (%2): the parts show as records of their own.")
                .arg(newName, error),
            Buttons::Ok, Icon::Exclamation, QStringLiteral("Save File as"));
}

void Quillary::splitrec_Click()
{
    Dialogs& dialogs = state_.platform.dialogs;
    auto tell = [&](const QString& text) {
        dialogs.message(text, Buttons::Ok, Icon::Exclamation, kSplitTitle);
    };
    // The form first: the record split is the one stored.
    if (!saveStep())
        return;
    if (adding_ || Presrecord < 1 || Presrecord > Lastrecord) {
        tell(QStringLiteral("There is no stored record on display to split. Show the record to "
                            "split first."));
        return;
    }
    if (!fileInPlace())
        return;
    TaxRecord original;
    if (!file_.read(Presrecord, original)) {
        tell(QStringLiteral("Record %1 could not be read from '%2'.").arg(Presrecord).arg(presfile));
        return;
    }
    QString why = splitRefusal(original, file_.recordCount(), 2);
    if (!why.isEmpty()) {
        tell(QStringLiteral("The record cannot be split. ") + why);
        return;
    }
    SplitDialog dialog(original, *splitWhole(original), splitWhat(original), window());
    dialogs.runModal(dialog);
    if (dialog.result() != QDialog::Accepted || !dialog.canAccept())
        return;
    const std::vector<TaxRecord> parts = splitRecords(original, dialog.parts());
    why = splitRefusal(original, file_.recordCount(), int(parts.size()));
    if (!why.isEmpty()) {
        tell(QStringLiteral("The record cannot be split. ") + why);
        return;
    }
    const RegroupChange change = splitChange(Presrecord, original, parts);
    if (writeSplit(change, false, kSplitTitle) != ChangeStatus::Ok)
        return;
    undoStack_.push_back(UndoStep{std::nullopt, change});
    updateUndoDelete();
    adding_ = false;
    uprec();
}

ChangeStatus Quillary::writeSplit(const RegroupChange& change, bool undo, const QString& title)
{
    Dialogs& dialogs = state_.platform.dialogs;
    const RegroupOutcome outcome = writeRegroup(state_.platform.files, file_, document(), change, undo);
    receiptIndex_.reset();
    if (outcome.status != ChangeStatus::Ok) {
        if (file_.isOpen())
            Lastrecord = file_.recordCount();
        dialogs.message(file_.isOpen()
                            ? QStringLiteral("Nothing was written: %1\n\nThe data file is as it was "
                                             "before.")
                                  .arg(outcome.error)
                            : QStringLiteral("The data file could not be opened again after the "
                                             "change: %1\n\nClose this window and open the file "
                                             "anew.")
                                  .arg(outcome.error),
                        Buttons::Ok, Icon::Exclamation, title);
        if (!file_.isOpen())
            undoStack_.clear();
        Buttonupd();
        updateUndoDelete();
        return outcome.status;
    }
    Lastrecord = file_.recordCount();
    const PlacedRecords& in = undo ? change.before : change.after;
    Presrecord = in.numbers.front();
    if (!outcome.receipts.isEmpty())
        dialogs.message(QStringLiteral("The records were written, but their receipts could not be "
                                       "kept with them (%1). These receipts are no longer tied to "
                                       "a record: %2.")
                            .arg(outcome.receiptsError, outcome.receipts.join(QStringLiteral(", "))),
                        Buttons::Ok, Icon::Exclamation, title);
    return ChangeStatus::Ok;
}

void Quillary::undoSplit()
{
    const RegroupChange change = *undoStack_.back().split;
    // The parts are looked for where the split put them: a file changed
    // since by another program is not guessed at.
    const PathState place = file_.pathState();
    if (place != PathState::Same || file_.recordCount() != Lastrecord) {
        undoStack_.clear();
        updateUndoDelete();
        state_.platform.dialogs.message(
            QStringLiteral("The split cannot be taken back by Undo: %1 since it was made.")
                .arg(place != PathState::Same
                         ? pathStateError(place)
                         : QStringLiteral("the file '%1' was changed by another program").arg(presfile)),
            Buttons::Ok, Icon::Exclamation, kUndoSplitTitle);
        return;
    }
    if (!saveBeforeRestore())
        return;
    const ChangeStatus status = writeSplit(change, true, kUndoSplitTitle);
    // Parts no longer as the split left them leave nothing to take back; a
    // write that failed (a full disk) may be tried again.
    if (status == ChangeStatus::Changed) {
        undoStack_.pop_back();
        updateUndoDelete();
    }
    if (status != ChangeStatus::Ok)
        return;
    undoStack_.pop_back();
    updateUndoDelete();
    adding_ = false;
    uprec();
}

} // namespace quillary
