// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/register/registerwindow.h"

#include "forms/record/quillary.h"
#include "forms/register/registerdelegate.h"
#include "forms/register/registercommand.h"
#include "forms/register/registermodel.h"
#include "platform/dialogs.h"
#include "platform/localeservices.h"
#include "receipts/receiptfollow.h"
#include "records/categories.h"
#include "records/recordentry.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

namespace quillary {

namespace {

const QString kTitle = QStringLiteral("Register");

// Exactly one gives "1 record"; any other count, zero included, is written in the user's locale
// with "records", so 1500 shows with the locale's group separator, for example "1,500 records".
QString recordsText(std::size_t count)
{
    return count == 1 ? QStringLiteral("1 record")
                      : QStringLiteral("%1 records").arg(QLocale().toString(qlonglong(count)));
}

// "Set Kind and Type": the kind, and the type from the kind's list.
class KindTypeDialog final : public QDialog {
public:
    // The kind box's items carry each kind's one-letter code as their data, and kind() turns that
    // code back into a Kind. The kind passed in is chosen by finding its code, the type list is
    // filled for it, and focus starts on the type.
    KindTypeDialog(std::size_t count, Kind kind, QWidget* parent)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("KindTypeDialog"));
        setWindowTitle(QStringLiteral("Set Kind and Type"));
        auto* note = new QLabel(
            QStringLiteral("The kind and type of the %1 selected are set to:")
                .arg(recordsText(count)),
            this);
        note->setWordWrap(true);
        kind_ = new QComboBox(this);
        kind_->setObjectName(QStringLiteral("SetKind"));
        kind_->setAccessibleName(QStringLiteral("Kind"));
        for (Kind k : kKindsInOrder)
            kind_->addItem(kindChoiceText(k), QString(QLatin1Char(kindCode(k))));
        type_ = new QComboBox(this);
        type_->setObjectName(QStringLiteral("SetType"));
        type_->setAccessibleName(QStringLiteral("Type"));
        auto* form = new QFormLayout;
        auto* kindLabel = new QLabel(QStringLiteral("&Kind:"), this);
        kindLabel->setBuddy(kind_);
        auto* typeLabel = new QLabel(QStringLiteral("&Type:"), this);
        typeLabel->setBuddy(type_);
        form->addRow(kindLabel, kind_);
        form->addRow(typeLabel, type_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->setObjectName(QStringLiteral("SetButtons"));
        buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("SetOk"));
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("SetCancel"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(note);
        layout->addLayout(form);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // Each change of kind refills the type list, so the type offered always belongs to the
        // kind shown.
        connect(kind_, &QComboBox::currentIndexChanged, this, [this] { fillTypes(); });
        kind_->setCurrentIndex(kind_->findData(QString(QLatin1Char(kindCode(kind)))));
        // Called directly as well, because setCurrentIndex emits nothing when the found index is
        // already current (the first item became current when it was added).
        fillTypes();
        type_->setFocus(Qt::OtherFocusReason);
    }

    // Reads back the one-character code kept as the current item's data; every item added in the
    // constructor holds a code taken from kindCode.
    Kind kind() const { return *kindFromCode(kind_->currentData().toString().at(0).toLatin1()); }
    QString type() const { return type_->currentText(); }

private:
    void fillTypes()
    {
        type_->clear();
        type_->addItems(typeList(kind()));
        // When the default type is not in the list, findText gives -1, nothing is selected, and
        // type() then returns an empty string.
        type_->setCurrentIndex(type_->findText(defaultType(kind())));
    }

    QComboBox* kind_ = nullptr;
    QComboBox* type_ = nullptr;
};

} // namespace

namespace {

// One undoable step of record changes, for a single cell edit and for a bulk change alike; perform
// writes the changes forward, or back when undoing, through RegisterWrites.
class EditCommand final : public RegisterCommand {
public:
    EditCommand(RegisterWindow& window, const QString& text, std::vector<RecordChange> changes)
        : RegisterCommand(window, text)
        , changes_(std::move(changes))
    {
    }

protected:
    bool perform(bool undoing) override;

private:
    std::vector<RecordChange> changes_;
};

// An undoable delete: kept_ holds the entries the deleted-records file took, with their positions
// and content. Undo puts them back at their own numbers; redo deletes them again and replaces
// kept_ with the entries of that new deletion.
class DeleteCommand final : public RegisterCommand {
public:
    DeleteCommand(RegisterWindow& window, const QString& text, std::vector<DeletedEntry> kept)
        : RegisterCommand(window, text)
        , kept_(std::move(kept))
    {
    }

protected:
    bool perform(bool undoing) override;

private:
    std::vector<DeletedEntry> kept_;
};

} // namespace

// The commands reach the window's writes through this one door.
struct RegisterWrites {
    // One change goes through writeOne, which sets just that row; several go through writeMany,
    // which follows the document and selects the changed rows.
    static bool edit(RegisterWindow& w, const std::vector<RecordChange>& changes, bool undo)
    {
        return changes.size() == 1 ? w.writeOne(changes.front(), undo) : w.writeMany(changes, undo);
    }
    // Before deleting again, every entry must still sit where it was restored, unchanged. An entry
    // at position 5, for example, needs at least 5 records, with record index 4 equal to the kept
    // record, and positions below 1 are refused. The first mismatch is reported as Changed, which
    // marks the last change lost and reloads, and nothing is written.
    static bool remove(RegisterWindow& w, std::vector<DeletedEntry>& kept, bool undo)
    {
        if (undo)
            return w.restoreKept(kept);
        // Deleted again only where they stand as they were put back: a
        // number alone could name another record by now.
        std::vector<int> numbers;
        const RegisterData& data = w.model_->records();
        for (const DeletedEntry& e : kept) {
            if (e.position < 1 || std::size_t(e.position) > data.size()
                || !(data.record(std::size_t(e.position - 1)) == e.record)) {
                w.report(ChangeStatus::Changed,
                         QStringLiteral("record %1 is no longer the record that was deleted.")
                             .arg(e.position));
                return false;
            }
            numbers.push_back(e.position);
        }
        // deleteKept refills kept with the entries of this new deletion, so the next undo restores
        // those.
        return w.deleteKept(numbers, kept);
    }
};

bool EditCommand::perform(bool undoing)
{
    return RegisterWrites::edit(window_, changes_, undoing);
}

bool DeleteCommand::perform(bool undoing)
{
    return RegisterWrites::remove(window_, kept_, undoing);
}

// Only Date and Amount entries get an explanation; other columns return empty. The text is tried
// on an empty TaxRecord, so the message depends on the text alone. The examples use the locale's
// short date and an amount with two decimals.
QString RegisterWindow::whyRefused(RegisterColumn column, const QString& text) const
{
    if (column != RegisterColumn::Date && column != RegisterColumn::Amount)
        return {};
    const ComposedRecord edited = editField(TaxRecord(), *registerField(column), text);
    switch (edited.status) {
    case EntryStatus::Ok:
        return {};
    case EntryStatus::BadDate:
        return QStringLiteral("'%1' is not a date. Type a date such as %2, or press Escape.")
            .arg(text, shortDate(QDate(2025, 3, 14)));
    case EntryStatus::BadAmount:
        return QStringLiteral("'%1' is not an amount. Type a number such as %2, or press Escape.")
            .arg(text, QLocale().toString(1234.5, 'f', 2));
    case EntryStatus::AmountTooLarge:
        return QStringLiteral("The amount %1 is larger than a record can hold.").arg(text);
    }
    // Reached for any status the switch does not name: no message.
    return {};
}

// Gives false without a message when the record window is gone or the file is not open. When the
// document had to read the file again, or another write moved its generation past the one the
// table shows, the table is reloaded with the selection kept by content. That reload's result
// decides, so callers that read the selection afterwards get the same records.
bool RegisterWindow::prepareWrite()
{
    if (!owner_ || !file_.isOpen())
        return false;
    // The record window's form first: written after the register's change
    // it would undo it.
    if (!owner_->saveStep())
        return false;
    if (!document_->ensureCurrent() || seenGeneration_ != document_->generation())
        return reload(Keep::ByContent);
    return true;
}

// Every status but Ok gives false. Changed sets lastChangeLost_, so that a failed undo or redo
// clears the stack, then reloads. Failed leaves the file untouched; if the failure closed the
// file, the window closes, because it can no longer write, otherwise it reloads.
bool RegisterWindow::report(ChangeStatus status, const QString& error)
{
    switch (status) {
    case ChangeStatus::Ok:
        return true;
    case ChangeStatus::Changed:
        lastChangeLost_ = true;
        state_.platform.dialogs.message(
            QStringLiteral("Nothing was written: %1\n\nThe register now shows the records as "
                           "they are in the file.")
                .arg(error),
            Buttons::Ok, Icon::Exclamation, kTitle);
        reload(Keep::ByContent);
        return false;
    case ChangeStatus::Failed:
        state_.platform.dialogs.message(
            QStringLiteral("The change could not be written to '%1': %2\n\nThe file is as it "
                           "was before.")
                .arg(file_.path(), error),
            Buttons::Ok, Icon::Exclamation, kTitle);
        if (!file_.isOpen()) {
            close();
            return false;
        }
        reload(Keep::ByContent);
        return false;
    }
    return false;
}

bool RegisterWindow::writeOne(const RecordChange& change, bool undo)
{
    QString error;
    // writing_ stays true for the rest of this method; the rollback puts back the previous value
    // on every return, the early report included.
    const QScopedValueRollback guard(writing_, true);
    // Counting file reads before the write shows afterwards whether the document only followed
    // this write or had to read the file again.
    const int reads = document_->fileReads();
    // The receipts are tied to the record's content: they follow it in the
    // same step, whichever way the change goes.
    ReceiptFollow follow(state_.platform.files, file_.path(), {change}, undo,
                         document_->storedIndex());
    // An error here does not stop the write: the record is still written, and the error is handed
    // to finishFollow to tell.
    const QString followError = beginFollow(follow);
    const ChangeStatus status = writeChange(file_, change, undo, &error);
    if (status != ChangeStatus::Ok) {
        // Abandoned on a failed write, so the receipts stay tied to the content that is still in
        // the file.
        follow.abandon();
        return report(status, error);
    }
    const QString left = finishFollow(follow, followError);
    // Record number n is row n-1; undo puts back change.before, and a forward write puts
    // change.after.
    model_->setRecord(std::size_t(change.number - 1), undo ? change.before : change.after);
    // The document followed the write, and the table shows it now; unless
    // the document had to read the file anew, which another program
    // changed.
    if (document_->ensureCurrent() && document_->fileReads() == reads) {
        // Marks the table as current with the document, so the next prepareWrite does not reload
        // because of this window's own write.
        seenGeneration_ = document_->generation();
        seenReceipts_ = document_->receiptsGeneration();
        QHash<QByteArray, QStringList> receipts = readReceipts();
        // Only the receipts of the record's old and new content moved,
        // unless settling the index found others.
        if (document_->settledAsStored())
            model_->setReceiptsOf(std::move(receipts),
                                  {change.before.fingerprint(), change.after.fingerprint()});
        else
            model_->setReceipts(std::move(receipts), &document_->countedData());
        refreshSplits();
    } else {
        // ByNumber, because the change edits the record in place: the selection stays on the same
        // record numbers.
        reload(Keep::ByNumber);
    }
    // Told last, once the table shows the written record; 1 is the count of records written.
    tellReceiptsLeft(follow, left, 1);
    return true;
}

bool RegisterWindow::writeMany(const std::vector<RecordChange>& changes, bool undo,
                               const std::vector<int>* select)
{
    QString error;
    ChangeStatus status;
    const int reads = document_->fileReads();
    ReceiptFollow follow(state_.platform.files, file_.path(), changes, undo,
                         document_->storedIndex());
    // writing_ is set only inside this block, around the receipts' follow-up and the write, and is
    // false again before report, the reload and the selection run.
    QString left;
    {
        const QScopedValueRollback guard(writing_, true);
        const QString followError = beginFollow(follow);
        status = applyChanges(file_, changes, undo, &error);
        if (status == ChangeStatus::Ok)
            left = finishFollow(follow, followError);
        else
            follow.abandon();
    }
    if (status != ChangeStatus::Ok)
        return report(status, error);
    // The zero-based rows of the changes, sorted and without repeats: numbers 7, 3, 7 give rows 2
    // and 6. This is also the selection wanted when select is not given.
    std::vector<int> changed;
    for (const RecordChange& c : changes)
        changed.push_back(c.number - 1);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    // The document followed the write: the changed rows are taken from it
    // where they stand, unless it had to read the file anew (another
    // program changed it) or the rows must be placed anew.
    if (document_->ensureCurrent() && document_->fileReads() == reads
        && document_->data().size() == model_->records().size()) {
        seenGeneration_ = document_->generation();
        seenReceipts_ = document_->receiptsGeneration();
        // The years are compared before and after, so the year filter is refilled only when a
        // changed date adds or removes a year.
        const std::vector<int> years = model_->records().years();
        model_->followRecords(document_->data(), changed, readReceipts());
        refreshSplits();
        if (model_->records().years() != years)
            fillYearFilter();
    } else {
        reload(Keep::ByNumber);
    }
    // The changed records selected (or those asked for), unless they are
    // already: a change of the selection's own records leaves it as it was.
    const std::vector<int>& wanted = select ? *select : changed;
    std::vector<int> selected = selectedRecords();
    // selectedRecords answers in row order, and the view may be sorted; sorting makes the
    // comparison with the ascending wanted list exact.
    std::sort(selected.begin(), selected.end());
    if (selected != wanted)
        selectRecords(wanted);
    // The count told is the number of changes, not of distinct rows.
    tellReceiptsLeft(follow, left, changes.size());
    return true;
}

// Yes makes the caller retry with the damaged file written anew. No leaves the status Damaged,
// which callers end on without another message, since the user has just seen the problem.
bool RegisterWindow::acceptDamaged(const QString& problem)
{
    return state_.platform.dialogs.message(
               problem
                   + QStringLiteral("\n\nKeep a copy of the damaged file beside it and write the "
                                    "deleted records anew, without the damaged parts?"),
               Buttons::YesNo, Icon::Exclamation, kTitle)
        == Answer::Yes;
}

bool RegisterWindow::deleteKept(const std::vector<int>& numbers, std::vector<DeletedEntry>& kept)
{
    QString error;
    std::vector<DeletedEntry> done;
    DeletedStatus status;
    {
        const QScopedValueRollback guard(writing_, true);
        // The deletion is stamped with Clock's date and the current time of day. The retry passes
        // true, after the user agreed to write the damaged deleted-records file anew.
        status = deleteRecordsKept(file_, numbers, QDateTime(Clock::today(), QTime::currentTime()), &done, &error);
        if (status == DeletedStatus::Damaged && acceptDamaged(error))
            status = deleteRecordsKept(file_, numbers, QDateTime(Clock::today(), QTime::currentTime()), &done, &error, true);
    }
    // Damaged at this point means the user declined, so only the other failures are reported.
    if (status != DeletedStatus::Ok) {
        if (status != DeletedStatus::Damaged)
            report(ChangeStatus::Failed, error);
        return false;
    }
    // kept takes exactly the entries this deletion made, for DeleteCommand's undo. The reload
    // keeps the selection by content, since the rows after the deleted ones move up.
    kept = std::move(done);
    reload(Keep::ByContent);
    return true;
}

bool RegisterWindow::restoreKept(const std::vector<DeletedEntry>& kept)
{
    QString error;
    DeletedStatus status;
    {
        const QScopedValueRollback guard(writing_, true);
        // OwnNumber puts each entry back at the position it was deleted from.
        status = restoreDeleted(file_, kept, RestorePlace::OwnNumber, nullptr, &error);
        if (status == DeletedStatus::Damaged && acceptDamaged(error))
            status = restoreDeleted(file_, kept, RestorePlace::OwnNumber, nullptr, &error, true);
    }
    // NotKept (the entries are no longer among the deleted records) is reported as Changed, which
    // marks the last change lost, so a failed undo clears the stack.
    if (status == DeletedStatus::NotKept) {
        report(ChangeStatus::Changed, error);
        return false;
    }
    if (status != DeletedStatus::Ok) {
        if (status != DeletedStatus::Damaged)
            report(ChangeStatus::Failed, error);
        return false;
    }
    reload(Keep::ByContent);
    // The restored rows are selected by position minus one: positions 3 and 8 give rows 2 and 7.
    std::vector<int> back;
    for (const DeletedEntry& e : kept)
        back.push_back(e.position - 1);
    selectRecords(back);
    return true;
}

bool RegisterWindow::editCell(int recordIndex, RegisterColumn column, const QVariant& value)
{
    // Number and Receipts cells are never written. They are refused before prepareWrite, so no
    // form is saved for them; the index is checked after it, against records that may have been
    // reloaded.
    if (column == RegisterColumn::Number || column == RegisterColumn::Receipts || !prepareWrite())
        return false;
    if (recordIndex < 0 || std::size_t(recordIndex) >= model_->records().size())
        return false;
    const TaxRecord before = model_->records().record(std::size_t(recordIndex));
    TaxRecord after;
    // A Kind cell carries a kind code; an empty or unknown code writes nothing.
    if (column == RegisterColumn::Kind) {
        const QString code = value.toString();
        const std::optional<Kind> kind =
            code.isEmpty() ? std::nullopt : kindFromCode(code.at(0).toLatin1());
        if (!kind)
            return false;
        after = withKind(before, *kind);
    } else {
        const ComposedRecord edited = editField(before, *registerField(column), value.toString());
        if (edited.status != EntryStatus::Ok) {
            // The status line says why the entry was refused; it stays empty for columns
            // whyRefused does not explain.
            status_->setText(whyRefused(column, value.toString()));
            return false;
        }
        after = edited.record;
    }
    // An unchanged value writes nothing and puts no step on the undo stack.
    if (after == before)
        return false;
    RecordChange change{recordIndex + 1, before, after};
    if (!writeOne(change, false))
        return false;
    // The step is pushed only after the write succeeded, named by the one-based record number.
    undo_->push(new EditCommand(*this, QStringLiteral("Edit of Record %1").arg(recordIndex + 1),
                                {change}));
    status_->setText(QStringLiteral("Record %1 written.").arg(recordIndex + 1));
    return true;
}

void RegisterWindow::setKindAndType()
{
    std::vector<int> records = selectedRecords();
    if (records.empty()) {
        status_->setText(QStringLiteral("Select the records first."));
        return;
    }
    // The dialog starts at the kind of the first selected record, or at Kind{} when that record's
    // code names no kind.
    const std::optional<Kind> first =
        kindFromCode(model_->records().record(std::size_t(records.front())).kindCode());
    KindTypeDialog dialog(records.size(), first.value_or(Kind{}), this);
    state_.platform.dialogs.runModal(dialog);
    if (dialog.result() != QDialog::Accepted)
        return;
    if (!prepareWrite())
        return;
    // The selection may have been read anew: the same records by now.
    records = selectedRecords();
    std::vector<int> numbers;
    for (int i : records)
        numbers.push_back(i + 1);
    // kindAndTypeChanges yields changes only for records that differ, so there can be fewer
    // changes than selected records.
    const std::vector<RecordChange> changes =
        kindAndTypeChanges(model_->records().records(), numbers, dialog.kind(), dialog.type());
    if (changes.empty()) {
        status_->setText(QStringLiteral("The records have that kind and type already."));
        return;
    }
    // The rows the user chose stay chosen, those that had the kind and type
    // already among them.
    std::sort(records.begin(), records.end());
    if (!writeBulk(changes, QStringLiteral("Set Kind and Type"), &records))
        return;
    // The records left unchanged: 10 selected and 7 changed gives "Kind and type set for 7
    // records; 3 had them already."
    const std::size_t already = records.size() - changes.size();
    status_->setText(already == 0
                         ? QStringLiteral("Kind and type set for %1.").arg(recordsText(changes.size()))
                         : QStringLiteral("Kind and type set for %1; %2 had them already.")
                               .arg(recordsText(changes.size()))
                               .arg(QLocale().toString(qlonglong(already))));
}

// Written first and pushed only on success, so a failed write leaves no step on the stack.
bool RegisterWindow::writeBulk(const std::vector<RecordChange>& changes, const QString& text,
                               const std::vector<int>* select)
{
    if (!writeMany(changes, false, select))
        return false;
    undo_->push(new EditCommand(*this, text, changes));
    return true;
}

void RegisterWindow::deleteSelected()
{
    const std::vector<int> records = selectedRecords();
    if (records.empty())
        return;
    if (state_.platform.dialogs.message(
            QStringLiteral("Delete the %1 selected? They are kept among the deleted records "
                           "for at least %2 days; Undo puts them back.")
                .arg(recordsText(records.size()))
                .arg(kDeletedKeepDays),
            Buttons::YesNo, Icon::Exclamation, QStringLiteral("Delete Records"))
        != Answer::Yes)
        return;
    // The selection is read again after prepareWrite, which may have reloaded the table.
    if (!prepareWrite())
        return;
    std::vector<int> numbers;
    for (int i : selectedRecords())
        numbers.push_back(i + 1);
    std::vector<DeletedEntry> kept;
    // kept comes back with the entries made, and the DeleteCommand takes ownership of them.
    if (!deleteKept(numbers, kept))
        return;
    undo_->push(new DeleteCommand(*this, QStringLiteral("Delete"), std::move(kept)));
    status_->setText(QStringLiteral("%1 deleted.").arg(recordsText(numbers.size())));
}

void RegisterWindow::undo()
{
    if (!undo_->canUndo() || !prepareWrite())
        return;
    // The step to undo is the one just below the index, taken before undo() moves the index.
    auto* command =
        static_cast<RegisterCommand*>(const_cast<QUndoCommand*>(undo_->command(undo_->index() - 1)));
    // Cleared first, so that only a Changed found by this step counts in undoStepFailed.
    lastChangeLost_ = false;
    undo_->undo();
    if (!command->ok())
        undoStepFailed(true);
    else
        status_->setText(QStringLiteral("Undone: %1.").arg(command->text()));
}

void RegisterWindow::redo()
{
    if (!undo_->canRedo() || !prepareWrite())
        return;
    // The step to redo is the one at the index, the next to be done.
    auto* command =
        static_cast<RegisterCommand*>(const_cast<QUndoCommand*>(undo_->command(undo_->index())));
    lastChangeLost_ = false;
    undo_->redo();
    if (!command->ok())
        undoStepFailed(false);
    else
        status_->setText(QStringLiteral("Done again: %1.").arg(command->text()));
}

void RegisterWindow::undoStepFailed(bool undoing)
{
    // A change whose records are no longer as it left them (another window
    // or program changed them) can never be taken back: nor can any before
    // it. A write that failed (a full disk) can be tried again.
    const int index = undo_->index();
    // A failed undo has already moved the index down, so its command sits at index; a failed redo
    // moved it up, so its command sits at index - 1.
    auto* command = static_cast<RegisterCommand*>(
        const_cast<QUndoCommand*>(undo_->command(undoing ? index : index - 1)));
    // Once the records a step expects are gone, no step before it can be trusted to apply, so the
    // whole stack is cleared.
    if (lastChangeLost_) {
        undo_->clear();
        status_->setText(QStringLiteral("The records have changed since; nothing can be undone."));
        return;
    }
    // Back to where the stack stood, without writing anything.
    command->skipNext();
    if (undoing)
        undo_->redo();
    else
        undo_->undo();
}

} // namespace quillary
