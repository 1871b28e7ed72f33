// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/register/registerwindow.h"

#include "forms/record/quillary.h"
#include "forms/register/registercommand.h"
#include "forms/register/registerdelegate.h"
#include "forms/register/registermodel.h"
#include "forms/split/splitdialog.h"
#include "platform/dialogs.h"
#include "records/split.h"
#include "records/splitfile.h"
#include "session/splitdocument.h"
#include "session/splitwrites.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QUndoStack>

#include <algorithm>

namespace quillary {

// A split or a join on the undo stack.
class RegroupCommand final : public RegisterCommand {
public:
    // Keeps the change it is given, with both its before and its after side, for as long as the
    // command stays on the undo stack.
    RegroupCommand(RegisterWindow& window, const QString& text, RegroupChange change)
        : RegisterCommand(window, text)
        , change_(std::move(change))
    {
    }

protected:
    // Undo and redo both go through writeRegroupStep, the step splitSelected and joinSelected take
    // themselves before they push a command. So undo and redo write the file, reload and select
    // just as the first write did, with undoing choosing which side of the change is written.
    bool perform(bool undoing) override { return window_.writeRegroupStep(change_, undoing); }

private:
    RegroupChange change_;
};

namespace {

const QString kSplitTitle = QStringLiteral("Split Record");
const QString kJoinTitle = QStringLiteral("Join Split Records");

} // namespace

// Toggling the box runs applyFilter, as the receipt filter's box does.
void RegisterWindow::buildSplitFilter(QHBoxLayout* row)
{
    splitFilter_ = new QCheckBox(QStringLiteral("Sp&lit payments"), this);
    splitFilter_->setObjectName(QStringLiteral("SplitFilter"));
    splitFilter_->setAccessibleName(QStringLiteral("Split payments"));
    splitFilter_->setToolTip(QStringLiteral("Only the parts of payments split among categories"));
    row->addSpacing(8);
    row->addWidget(splitFilter_);
    connect(splitFilter_, &QCheckBox::toggled, this, &RegisterWindow::applyFilter);
}

// Marks the records shown that belong to one of the document's current split payments, then
// updates the count. Does nothing while there is no document.
void RegisterWindow::refreshSplits()
{
    if (!document_)
        return;
    model_->setSplitPayments(splitKeysIn(document_->splits().current().payments,
                                         model_->records().records()));
    updateCount();
}

bool RegisterWindow::writeRegroupStep(const RegroupChange& change, bool undo)
{
    RegroupOutcome outcome;
    {
        // writing_ holds true only for the write itself and is set back when the block ends, so
        // that receiptsChanged, which returns while writing_ is set, takes no notice of what this
        // write stirs.
        const QScopedValueRollback guard(writing_, true);
        outcome = writeRegroup(state_.platform.files, file_, document_.get(), change, undo);
    }
    // A failed write returns what report gives back, and reloads and selects nothing.
    if (outcome.status != ChangeStatus::Ok)
        return report(outcome.status, outcome.error);
    // After the reload the records are selected where the change put them: the before side on
    // undo, the after side otherwise. Its numbers count from 1 and rows from 0, so after numbers 4
    // and 5 select rows 3 and 4.
    reload(Keep::ByContent);
    const PlacedRecords& in = undo ? change.before : change.after;
    std::vector<int> put;
    for (int n : in.numbers)
        put.push_back(n - 1);
    selectRecords(put);
    // The first of them becomes the current index without touching the selection, and only when
    // rowOf gives a row at or above zero.
    if (const int row = model_->rowOf(put.front()); row >= 0)
        table_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
    // Receipts that could not follow the records are told in a box, yet the step still returns
    // true, since the records were written.
    if (!outcome.receipts.isEmpty())
        state_.platform.dialogs.message(
            QStringLiteral("The records were written, but their receipts could not be kept with "
                           "them (%1). These receipts are no longer tied to a record: %2.")
                .arg(outcome.receiptsError, outcome.receipts.join(QStringLiteral(", "))),
            Buttons::Ok, Icon::Exclamation, QStringLiteral("Register"));
    return true;
}

void RegisterWindow::splitSelected()
{
    Dialogs& dialogs = state_.platform.dialogs;
    const std::vector<int> selected = selectedRecords();
    if (selected.size() != 1) {
        status_->setText(QStringLiteral("Select the one record to split."));
        return;
    }
    // prepareWrite may read the file anew, so the selection is taken again after it. If it no
    // longer holds one record, the command stops without a word.
    if (!prepareWrite())
        return;
    const std::vector<int> now = selectedRecords();
    if (now.size() != 1)
        return;
    const int index = now.front();
    const TaxRecord original = model_->records().record(std::size_t(index));
    const int count = int(model_->records().size());
    // Asked first with two parts, the fewest the dialog keeps, so that a refusal comes before the
    // dialog opens.
    QString why = splitRefusal(original, count, 2);
    if (!why.isEmpty()) {
        dialogs.message(QStringLiteral("Record %1 cannot be split. ").arg(index + 1) + why, Buttons::Ok,
                        Icon::Exclamation, kSplitTitle);
        return;
    }
    SplitDialog dialog(original, *splitWhole(original), splitWhat(original), this);
    dialogs.runModal(dialog);
    // A cancelled dialog, or one whose amounts do not share out the whole, leaves the file
    // untouched.
    if (dialog.result() != QDialog::Accepted || !dialog.canAccept())
        return;
    const std::vector<TaxRecord> parts = splitRecords(original, dialog.parts());
    // The dialog may have taken a while: the file as it is now.
    if (!prepareWrite())
        return;
    // The record must still stand at the same index and equal the copy taken before the dialog.
    // Otherwise the split is reported as changed meanwhile.
    if (std::size_t(index) >= model_->records().size()
        || !(model_->records().record(std::size_t(index)) == original)) {
        report(ChangeStatus::Changed, QStringLiteral("record %1 was changed meanwhile.").arg(index + 1));
        return;
    }
    // Asked again with the number of parts chosen in the dialog and the record count as it is now.
    why = splitRefusal(original, int(model_->records().size()), int(parts.size()));
    if (!why.isEmpty()) {
        dialogs.message(QStringLiteral("Record %1 cannot be split. ").arg(index + 1) + why, Buttons::Ok,
                        Icon::Exclamation, kSplitTitle);
        return;
    }
    RegroupChange change = splitChange(index + 1, original, parts);
    // The command goes on the undo stack only after the first write has succeeded, so a failed
    // split leaves nothing to undo.
    if (!writeRegroupStep(change, false))
        return;
    undo_->push(new RegroupCommand(*this, QStringLiteral("Split of Record %1").arg(index + 1),
                                   std::move(change)));
    status_->setText(QStringLiteral("Record %1 split into %2 parts.").arg(index + 1).arg(parts.size()));
}

void RegisterWindow::joinSelected()
{
    Dialogs& dialogs = state_.platform.dialogs;
    std::vector<int> selected = selectedRecords();
    // Sorted, so that the parts follow the file's order and numbers.front() is the lowest selected
    // number.
    std::sort(selected.begin(), selected.end());
    auto refuse = [&](const QString& text) {
        dialogs.message(text, Buttons::Ok, Icon::Exclamation, kJoinTitle);
    };
    if (selected.size() < 2) {
        status_->setText(QStringLiteral("Select two or more parts of one split payment to join."));
        return;
    }
    std::vector<TaxRecord> parts;
    for (int i : selected)
        parts.push_back(model_->records().record(std::size_t(i)));
    const QByteArray key = paymentKey(parts.front());
    const bool onePayment = std::all_of(parts.begin(), parts.end(),
                                        [&](const TaxRecord& r) { return paymentKey(r) == key; });
    // Every part must share the first part's payment key, and that key must be among the split
    // payments the model was given by refreshSplits.
    if (!onePayment || !model_->splitPayments().contains(key)) {
        refuse(QStringLiteral("Only parts of one split payment can be joined: the selected records "
                              "are not all parts of the same payment (its date, party, invoice "
                              "number and pay method)."));
        return;
    }
    QString why;
    // joinedRecord gives no record when the parts cannot be joined, and its reason goes to the
    // user as it is.
    const std::optional<TaxRecord> joined = joinedRecord(parts, &why);
    if (!joined) {
        refuse(why);
        return;
    }
    const std::optional<Kind> kind = kindFromCode(joined->kindCode());
    // section takes every piece of splitWhat but the last from the first part, and only the last
    // piece, the amount, from the joined record. So "date, party, 10.00" and "…, 25.00" give
    // "date, party" and "25.00".
    if (dialogs.message(QStringLiteral("Join the %1 selected parts of %2 into one record of %3, of "
                                       "the first part's kind and type (%4, %5)? Their receipts go "
                                       "with it; Undo splits it again.")
                            .arg(parts.size())
                            .arg(splitWhat(parts.front()).section(QStringLiteral(", "), 0, -2),
                                 splitWhat(*joined).section(QStringLiteral(", "), -1),
                                 kind ? kindChoiceText(*kind) : QStringLiteral("an unknown kind"),
                                 joined->field(Field::Type).trimmed()),
                        Buttons::YesNo, Icon::Exclamation, kJoinTitle)
        != Answer::Yes)
        return;
    if (!prepareWrite())
        return;
    // Each part must still stand at its sorted index and equal the copy taken before the question,
    // or nothing is written.
    for (std::size_t k = 0; k < selected.size(); ++k)
        if (std::size_t(selected[k]) >= model_->records().size()
            || !(model_->records().record(std::size_t(selected[k])) == parts[k])) {
            report(ChangeStatus::Changed, QStringLiteral("the parts were changed meanwhile."));
            return;
        }
    std::vector<int> numbers;
    for (int i : selected)
        numbers.push_back(i + 1);
    RegroupChange change = joinChange(numbers, parts, *joined);
    if (!writeRegroupStep(change, false))
        return;
    undo_->push(new RegroupCommand(*this, QStringLiteral("Join of %1 Parts").arg(parts.size()),
                                   std::move(change)));
    status_->setText(QStringLiteral("%1 parts joined into record %2.").arg(parts.size()).arg(numbers.front()));
}

} // namespace quillary
