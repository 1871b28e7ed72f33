// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/mileage/mileagewindow.h"

#include "forms/common.h"
#include "forms/csvexport.h"
#include "forms/mileage/mileagemodel.h"
#include "forms/mileage/tripimportdialog.h"
#include "forms/mileage/vehicledialog.h"
#include "forms/printdelivery.h"
#include "mileage/mileageexport.h"
#include "platform/dialogs.h"
#include "platform/help.h"
#include "platform/menus.h"
#include "platform/printer.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QUndoStack>

namespace quillary {

namespace {

const QString kTitle = QStringLiteral("Mileage Log");
const QString kCsvFilter = QStringLiteral("CSV Files (*.csv *.txt)");
// The log of ten years of a busy driver is a few megabytes.
constexpr qint64 kMaxImportSize = 32 * 1024 * 1024;
// A year of a busy driver is a few thousand trips; the preview shows every
// row, which for far more would keep the user waiting.
constexpr int kMaxImportRows = 20000;

QString tripsText(std::size_t n)
{
    return n == 1 ? QStringLiteral("1 trip") : QStringLiteral("%1 trips").arg(QLocale().toString(qlonglong(n)));
}

} // namespace

void MileageWindow::buildMenus()
{
    auto command = [this](QMenu* menu, const char* name, const QString& caption,
                          const QKeySequence& key, auto slot) {
        return addWindowCommand(this, menu, name, caption, key, slot);
    };
    auto* file = new QMenu(QStringLiteral("&File"), this);
    file->setObjectName(QStringLiteral("milefile"));
    command(file, "mileimport", QStringLiteral("&Import Trips from CSV..."), {}, &MileageWindow::importTrips);
    command(file, "mileexport", QStringLiteral("&Export Shown Trips to CSV..."), {}, &MileageWindow::exportShown);
    addMenuSeparator(file, QStringLiteral("milefilesep1"));
    command(file, "mileprint", QStringLiteral("&Print Log"), QKeySequence::Print, &MileageWindow::printLog);
    command(file, "milepdf", QStringLiteral("Save Log as P&DF..."), {}, &MileageWindow::saveLogAsPdf);
    addMenuSeparator(file, QStringLiteral("milefilesep2"));
    command(file, "mileclose", QStringLiteral("&Close Mileage Log"), {}, [this] {
        if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });

    auto* edit = new QMenu(QStringLiteral("&Edit"), this);
    edit->setObjectName(QStringLiteral("mileedit"));
    undoAction_ = command(edit, "mileundo", QStringLiteral("&Undo"), QKeySequence::Undo, &MileageWindow::undo);
    redoAction_ = command(edit, "mileredo", QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y),
                          &MileageWindow::redo);
    followUndoStack(undo_, undoAction_, redoAction_);
    addMenuSeparator(edit, QStringLiteral("mileeditsep1"));
    command(edit, "milenew", QStringLiteral("&New Trip"), QKeySequence(Qt::CTRL | Qt::Key_N), &MileageWindow::newTrip);
    command(edit, "miledelete", QStringLiteral("&Delete Trips"), QKeySequence::Delete, &MileageWindow::deleteSelected);
    command(edit, "mileselectall", QStringLiteral("Select &All"), QKeySequence::SelectAll, [this] { table_->selectAll(); });
    addMenuSeparator(edit, QStringLiteral("mileeditsep2"));
    command(edit, "mileclearfilters", QStringLiteral("&Clear Filters"), {}, &MileageWindow::clearFilters);

    auto* vehicles = new QMenu(QStringLiteral("&Vehicles"), this);
    vehicles->setObjectName(QStringLiteral("milevehicles"));
    command(vehicles, "milevehicleedit", QStringLiteral("&Vehicles..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
            &MileageWindow::editVehicles);
    auto* helpMenu = new QMenu(QStringLiteral("&Help"), this);
    helpMenu->setObjectName(QStringLiteral("milehelp"));
    command(helpMenu, "milehelpguide", QStringLiteral("&Help"), QKeySequence(Qt::Key_F1),
            [this] { state_.platform.help.showSection(guide::kMileage); });
    menus_ = {file, edit, vehicles, helpMenu};
}

void MileageWindow::showWindowMenu(QMenu* menu)
{
    if (menu && !menus_.contains(menu))
        menus_.insert(menus_.size() - 1, menu);
}

void MileageWindow::newTrip()
{
    Trip trip;
    trip.date = QDate::currentDate();
    // The vehicle and kind of the filter, or of the last trip entered:
    // most trips follow the one before.
    if (!log_.trips.empty()) {
        trip.vehicle = log_.trips.back().vehicle;
        trip.kind = log_.trips.back().kind;
    } else if (log_.vehicles.size() == 1) {
        trip.vehicle = log_.vehicles.front().name;
    }
    if (const QString v = vehicleFilter_->currentData().toString(); !v.isEmpty())
        trip.vehicle = v;
    if (const int k = kindFilter_->currentData().toInt(); k >= 0)
        trip.kind = TripKind(k);
    if (const int y = yearFilter_->currentData().toInt(); y && y != trip.date.year())
        trip.date = QDate(y, 12, 31);
    if (log_.trips.size() >= std::size_t(kMaxTrips)) {
        state_.platform.dialogs.message(QStringLiteral("The log holds %1 trips, as many as it can.")
                                            .arg(QLocale().toString(kMaxTrips)),
                                        Buttons::Ok, Icon::Exclamation, kTitle);
        return;
    }
    LogStep step;
    step.op = LogStep::Op::Insert;
    step.rows = {int(log_.trips.size())};
    step.after = {trip};
    if (!applyStep(step, false))
        return;
    pushStep(step, QStringLiteral("New Trip"));
    selectTrips(step.rows);
    // Straight into the first cell a new trip wants: where it went.
    const QModelIndex to = view_->mapFromSource(model_->index(step.rows.front(), int(TripColumnShown::To)));
    if (to.isValid()) {
        table_->setCurrentIndex(to);
        table_->setFocus(Qt::OtherFocusReason);
    }
}

void MileageWindow::deleteSelected()
{
    const std::vector<int> rows = selectedTrips();
    if (rows.empty()) {
        message_->setText(QStringLiteral("Select the trips to delete first."));
        return;
    }
    if (rows.size() > 1
        && state_.platform.dialogs.message(QStringLiteral("Delete the %1 selected? Undo takes them back.")
                                               .arg(tripsText(rows.size())),
                                           Buttons::YesNo, Icon::Exclamation, kTitle)
            != Answer::Yes)
        return;
    LogStep step;
    step.op = LogStep::Op::Remove;
    step.rows = rows;
    for (const int r : rows)
        step.before.push_back(log_.trips[std::size_t(r)]);
    if (applyStep(step, false))
        pushStep(step, rows.size() == 1 ? QStringLiteral("Delete Trip") : QStringLiteral("Delete Trips"));
}

void MileageWindow::editVehicles()
{
    VehicleDialog dialog(log_.vehicles, shownYear(), this);
    state_.platform.dialogs.runModal(dialog);
    if (dialog.result() != QDialog::Accepted || dialog.vehicles() == log_.vehicles)
        return;
    LogStep step;
    step.op = LogStep::Op::Vehicles;
    step.vehiclesBefore = log_.vehicles;
    step.vehiclesAfter = dialog.vehicles();
    for (std::size_t i = 0; i < log_.trips.size(); ++i) {
        for (const auto& [from, to] : dialog.renamed()) {
            if (log_.trips[i].vehicle.compare(from, Qt::CaseInsensitive) == 0) {
                step.renamedTrips.push_back(int(i));
                step.namesBefore.push_back(log_.trips[i].vehicle);
                step.namesAfter.push_back(to);
                break;
            }
        }
    }
    if (applyStep(step, false))
        pushStep(step, QStringLiteral("Vehicles"));
}

void MileageWindow::importTrips()
{
    Dialogs& dialogs = state_.platform.dialogs;
    const std::optional<QString> path = dialogs.importFileName(QStringLiteral("Import Trips"), kCsvFilter);
    if (!path || path->isEmpty())
        return;
    QByteArray bytes;
    QString error;
    if (const QFileInfo info(*path); info.exists() && info.size() > kMaxImportSize) {
        dialogs.message(QStringLiteral("'%1' is %2 bytes, more than a file of trips can be.")
                            .arg(QDir::toNativeSeparators(*path), QLocale().toString(info.size())),
                        Buttons::Ok, Icon::Exclamation, kTitle);
        return;
    }
    if (!FileServices::readFile(*path, bytes, &error)) {
        dialogs.message(QStringLiteral("'%1' cannot be read: %2").arg(QDir::toNativeSeparators(*path), error),
                        Buttons::Ok, Icon::Exclamation, kTitle);
        return;
    }
    MileageCsv csv = readMileageCsv(bytes);
    if (csv.rows.size() > std::size_t(kMaxImportRows) || csv.tooManyRows) {
        dialogs.message(QStringLiteral("'%1' holds more than %2 rows, more than a file of trips is "
                                       "read at once. Export a year or less at a time.")
                            .arg(QDir::toNativeSeparators(*path), QLocale().toString(kMaxImportRows)),
                        Buttons::Ok, Icon::Exclamation, kTitle);
        return;
    }
    TripImportDialog preview(std::move(csv), log_, QFileInfo(*path).fileName(), this);
    dialogs.runModal(preview);
    if (preview.result() != QDialog::Accepted)
        return;
    std::vector<Trip> trips = preview.chosen();
    if (trips.empty())
        return;
    if (log_.trips.size() + trips.size() > std::size_t(kMaxTrips)) {
        dialogs.message(QStringLiteral("The log can hold %1 trips; with these it would hold %2. "
                                       "Nothing was imported.")
                            .arg(QLocale().toString(kMaxTrips), QLocale().toString(qlonglong(log_.trips.size() + trips.size()))),
                        Buttons::Ok, Icon::Exclamation, kTitle);
        return;
    }
    LogStep step;
    step.op = LogStep::Op::Insert;
    for (std::size_t i = 0; i < trips.size(); ++i)
        step.rows.push_back(int(log_.trips.size() + i));
    step.after = std::move(trips);
    if (!applyStep(step, false))
        return;
    pushStep(step, QStringLiteral("Import Trips"));
    selectTrips(step.rows);
    dialogs.message(QStringLiteral("%1 imported into the mileage log.").arg(tripsText(step.rows.size())),
                    Buttons::Ok, Icon::Information, kTitle);
}

void MileageWindow::exportShown()
{
    const std::vector<int> trips = view_->shownTrips();
    exportCsv(state_.platform.dialogs, state_.platform.files,
              mileageCsvTable(log_, trips, MileageRates::builtIn()), tripsText(trips.size()),
              QFileInfo(dataPath()).dir().filePath(QFileInfo(dataPath()).completeBaseName()
                                                  + QStringLiteral(" mileage.csv")));
}

void MileageWindow::printLog()
{
    const QStringList lines = mileageListing(log_, view_->shownTrips(), yearFilter_->currentData().toInt(),
                                             QDir::toNativeSeparators(dataPath()), QDate::currentDate(),
                                             MileageRates::builtIn());
    Printer& printer = state_.platform.printer;
    deliverPrintJob(state_.platform.dialogs, printer, QStringLiteral("mileage log"),
                    [&](const PrintTarget& target, QString* error) {
                        return printer.printLines(lines, windowTitle(), target, error);
                    });
}

void MileageWindow::saveLogAsPdf()
{
    Dialogs& dialogs = state_.platform.dialogs;
    const QFileInfo data(dataPath());
    const std::optional<QString> path = dialogs.exportFileName(
        QStringLiteral("Save Log as PDF"), kPdfFileFilter,
        data.dir().filePath(data.completeBaseName() + QStringLiteral(" mileage.pdf")));
    if (!path || path->isEmpty())
        return;
    const QStringList lines = mileageListing(log_, view_->shownTrips(), yearFilter_->currentData().toInt(),
                                             QDir::toNativeSeparators(dataPath()), QDate::currentDate(),
                                             MileageRates::builtIn());
    QString error;
    if (!state_.platform.printer.printLines(lines, windowTitle(), PrintTarget::pdf(*path), &error)) {
        dialogs.message(QStringLiteral("The PDF file could not be saved: %1").arg(error), Buttons::Ok,
                        Icon::Exclamation, kTitle);
        return;
    }
    dialogs.message(QStringLiteral("The mileage log was saved as the PDF file '%1'.").arg(*path),
                    Buttons::Ok, Icon::Information, kTitle);
}

} // namespace quillary
