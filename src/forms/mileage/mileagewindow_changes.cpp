// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The mileage window's changes: each step made on the log and written
// whole, pushed on the undo stack, taken back and made again.

#include "forms/mileage/mileagewindow.h"

#include "forms/mileage/mileagemodel.h"
#include "platform/dialogs.h"
#include "session/mileagedocument.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QUndoStack>

namespace quillary {

namespace {

const QString kTitle = QStringLiteral("Mileage Log");

// One step of the log on the undo stack. The step was written before it
// was pushed, so the first redo() only moves the stack.
class LogCommand final : public QUndoCommand {
public:
    LogCommand(MileageWindow& window, LogStep step, const QString& text)
        : QUndoCommand(text)
        , window_(window)
        , step_(std::move(step))
    {
    }
    void undo() override { ok_ = window_.applyStep(step_, true); }
    void redo() override
    {
        if (first_) {
            first_ = false;
            return;
        }
        ok_ = window_.applyStep(step_, false);
    }
    bool ok() const { return ok_; }

private:
    MileageWindow& window_;
    LogStep step_;
    bool first_ = true;
    bool ok_ = true;
};

} // namespace

bool MileageWindow::mayWrite()
{
    if (status_ != MileageStatus::Ok && status_ != MileageStatus::Missing) {
        state_.platform.dialogs.message(
            QStringLiteral("The mileage log '%1' cannot be read, so nothing is written over it: %2.")
                .arg(QDir::toNativeSeparators(mileage_->path()), problems_.value(0)),
            Buttons::Ok, Icon::Exclamation, kTitle);
        return false;
    }
    if (problems_.isEmpty() || problemsAccepted_)
        return true;
    const QString keep = mileage_->path() + QStringLiteral(".damaged");
    const Answer answer = state_.platform.dialogs.message(
        QStringLiteral("Some of the mileage log could not be read:\n%1\n\nWriting the log leaves "
                       "that out. The file as it is now is kept as '%2'. Write the log?")
            .arg(problems_.mid(0, 5).join(u'\n'), QDir::toNativeSeparators(keep)),
        Buttons::YesNo, Icon::Exclamation, kTitle);
    if (answer != Answer::Yes)
        return false;
    QString error;
    if (!state_.platform.files.copyFile(mileage_->path(), keep, &error)) {
        state_.platform.dialogs.message(
            QStringLiteral("The mileage log could not be kept as '%1', so nothing was written: %2")
                .arg(QDir::toNativeSeparators(keep), error),
            Buttons::Ok, Icon::Exclamation, kTitle);
        return false;
    }
    problemsAccepted_ = true;
    return true;
}

bool MileageWindow::writeLog(QString* error)
{
    writing_ = true;
    const bool ok = mileage_->write(state_.platform.files, log_, error);
    writing_ = false;
    return ok;
}

namespace {

// The log with a step made or taken back; the model told row by row.
void change(MileageLog& log, MileageModel& model, const LogStep& step, bool undoing)
{
    using Op = LogStep::Op;
    const bool inserting = (step.op == Op::Insert) != undoing;
    switch (step.op) {
    case Op::Set:
        log.trips[std::size_t(step.rows.front())] = undoing ? step.before.front() : step.after.front();
        model.tripChanged(step.rows.front());
        break;
    case Op::Insert:
    case Op::Remove: {
        const std::vector<Trip>& trips = step.op == Op::Insert ? step.after : step.before;
        // By runs of neighbouring rows (an import is one run at the end), so
        // that the view hears of a thousand trips once, not a thousand times.
        // Inserted in ascending order, each at its final place; removed
        // from the last run back, so that the places before stay valid.
        std::vector<std::pair<std::size_t, std::size_t>> runs; // [first, end) in step.rows
        for (std::size_t i = 0; i < step.rows.size();) {
            std::size_t j = i + 1;
            while (j < step.rows.size() && step.rows[j] == step.rows[j - 1] + 1)
                ++j;
            runs.emplace_back(i, j);
            i = j;
        }
        if (inserting) {
            for (const auto& [i, j] : runs) {
                const int first = step.rows[i];
                model.beginTripsInserted(first, first + int(j - i) - 1);
                log.trips.insert(log.trips.begin() + first, trips.begin() + qsizetype(i),
                                 trips.begin() + qsizetype(j));
                model.endTripsInserted();
            }
        } else {
            for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
                const int first = step.rows[run->first];
                const int count = int(run->second - run->first);
                model.beginTripsRemoved(first, first + count - 1);
                log.trips.erase(log.trips.begin() + first, log.trips.begin() + first + count);
                model.endTripsRemoved();
            }
        }
        break;
    }
    case Op::Vehicles:
        log.vehicles = undoing ? step.vehiclesBefore : step.vehiclesAfter;
        for (std::size_t i = 0; i < step.renamedTrips.size(); ++i) {
            const int t = step.renamedTrips[i];
            log.trips[std::size_t(t)].vehicle = undoing ? step.namesBefore[i] : step.namesAfter[i];
            model.tripChanged(t);
        }
        break;
    }
}

} // namespace

bool MileageWindow::applyStep(const LogStep& step, bool undoing)
{
    if (!mayWrite())
        return false;
    // The view keeps its order and filter as they are while the step goes
    // in; rows are placed anew once it is done.
    change(log_, *model_, step, undoing);
    QString error;
    if (writeLog(&error)) {
        // A trip changed in place keeps its row until the view is sorted or
        // filtered again, as a cell being worked on should not jump away;
        // trips that came or went are placed at once.
        // The year and vehicle lists take in a new year or name at once.
        fillFilters();
        if (step.op != LogStep::Op::Set) {
            applyFilters();
            view_->invalidate();
        }
        updateCount();
        return true;
    }
    change(log_, *model_, step, !undoing);
    if (step.op != LogStep::Op::Set)
        view_->invalidate();
    updateCount();
    state_.platform.dialogs.message(QStringLiteral("The mileage log could not be written; it is as "
                                                   "it was: %1")
                                        .arg(error),
                                    Buttons::Ok, Icon::Exclamation, kTitle);
    return false;
}

void MileageWindow::pushStep(const LogStep& step, const QString& text)
{
    undo_->push(new LogCommand(*this, step, text));
    message_->setText(QStringLiteral("Written: %1.").arg(text));
}

void MileageWindow::undo()
{
    if (!undo_->canUndo())
        return;
    auto* command = static_cast<const LogCommand*>(undo_->command(undo_->index() - 1));
    const QString text = command->text();
    undo_->undo();
    if (!command->ok()) {
        // The log on the disk is as the step left it, and so is the window.
        undo_->clear();
        message_->setText(QStringLiteral("Undo failed: nothing was changed, and Undo starts afresh."));
        return;
    }
    message_->setText(QStringLiteral("Undone: %1.").arg(text));
}

void MileageWindow::redo()
{
    if (!undo_->canRedo())
        return;
    auto* command = static_cast<const LogCommand*>(undo_->command(undo_->index()));
    const QString text = command->text();
    undo_->redo();
    if (!command->ok()) {
        undo_->clear();
        message_->setText(QStringLiteral("Redo failed: nothing was changed, and Undo starts afresh."));
        return;
    }
    message_->setText(QStringLiteral("Done again: %1.").arg(text));
}

std::vector<int> MileageWindow::selectedTrips() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        rows.push_back(view_->mapToSource(index).row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void MileageWindow::selectTrips(const std::vector<int>& rows)
{
    QItemSelection selection;
    for (const int row : rows) {
        const QModelIndex at = view_->mapFromSource(model_->index(row, 0));
        if (at.isValid())
            selection.select(at, at.siblingAtColumn(kTripColumnsShown - 1));
    }
    table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.empty()) {
        const QModelIndex first = view_->mapFromSource(model_->index(rows.front(), 0));
        table_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        table_->scrollTo(first);
    }
}

} // namespace quillary
