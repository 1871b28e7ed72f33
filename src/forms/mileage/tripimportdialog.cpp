// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/mileage/tripimportdialog.h"

#include "mileage/mileagefigures.h"
#include "platform/localeservices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quillary {

namespace {

enum RowColumn { RcLine, RcFate, RcDate, RcKind, RcFrom, RcTo, RcMiles, RcPurpose, RcVehicle, kRowColumns };

QString fateText(const ImportedTrip& t)
{
    switch (t.fate) {
    case TripFate::New:
        return QStringLiteral("New trip");
    case TripFate::InLog:
        return QStringLiteral("In the log already");
    case TripFate::Personal:
        return QStringLiteral("Personal: not imported");
    case TripFate::NotATrip:
        return QStringLiteral("Not a trip: ") + t.why;
    }
    return {};
}

} // namespace

TripImportDialog::TripImportDialog(MileageCsv csv, const MileageLog& log, const QString& fileName,
                                   QWidget* parent)
    : QDialog(parent)
    , csv_(std::move(csv))
    , log_(log)
{
    setObjectName(QStringLiteral("TripImportDialog"));
    setWindowTitle(QStringLiteral("Import Trips: ") + fileName);
    setAccessibleName(QStringLiteral("Import Trips"));
    auto* layout = new QVBoxLayout(this);
    auto* found = new QLabel(csv_.headerRow >= 0
                                 ? QStringLiteral("A trip export of %1: its columns are chosen below.").arg(mileageAppName(csv_.app))
                                 : QStringLiteral("The file's columns were not recognised: choose at least the date and the miles."),
                             this);
    found->setObjectName(QStringLiteral("TripImportFound"));
    found->setWordWrap(true);
    layout->addWidget(found);

    auto* grid = new QGridLayout;
    QStringList headers;
    for (int i = 0; i < csv_.headers.size(); ++i)
        headers << QStringLiteral("%1: %2").arg(i + 1).arg(csv_.headers[i].left(30));
    for (int c = 0; c < kTripColumns; ++c) {
        const auto column = TripColumn(c);
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("TripImportColumn%1").arg(c));
        box->setAccessibleName(tripColumnName(column) + QStringLiteral(" column"));
        box->addItem(QStringLiteral("(none)"), -1);
        for (int i = 0; i < headers.size(); ++i)
            box->addItem(headers[i], i);
        box->setCurrentIndex(std::max(0, box->findData(csv_.columns[std::size_t(c)])));
        auto* label = new QLabel(tripColumnName(column) + u':', this);
        label->setBuddy(box);
        grid->addWidget(label, c / 4, (c % 4) * 2);
        grid->addWidget(box, c / 4, (c % 4) * 2 + 1);
        choices_[std::size_t(c)] = box;
        connect(box, &QComboBox::currentIndexChanged, this, &TripImportDialog::replan);
    }
    vehicle_ = new QComboBox(this);
    vehicle_->setObjectName(QStringLiteral("TripImportVehicle"));
    vehicle_->setAccessibleName(QStringLiteral("Vehicle of trips that name none"));
    vehicle_->addItem(QStringLiteral("(none)"), QString());
    for (const Vehicle& v : log.vehicles)
        vehicle_->addItem(v.name, v.name);
    auto* vehicleLabel = new QLabel(QStringLiteral("&Vehicle of trips that name none:"), this);
    vehicleLabel->setBuddy(vehicle_);
    grid->addWidget(vehicleLabel, 3, 0, 1, 3);
    grid->addWidget(vehicle_, 3, 3, 1, 2);
    connect(vehicle_, &QComboBox::currentIndexChanged, this, &TripImportDialog::replan);
    layout->addLayout(grid);

    rows_ = new QTableWidget(0, kRowColumns, this);
    rows_->setObjectName(QStringLiteral("TripImportRows"));
    rows_->setAccessibleName(QStringLiteral("Rows of the file"));
    rows_->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Fate"), QStringLiteral("Date"),
                                      QStringLiteral("Kind"), QStringLiteral("From"), QStringLiteral("To"),
                                      QStringLiteral("Miles"), QStringLiteral("Purpose"), QStringLiteral("Vehicle")});
    rows_->verticalHeader()->hide();
    rows_->setTabKeyNavigation(false);
    rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(rows_, 1);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("TripImportCount"));
    count_->setAccessibleName(QStringLiteral("Trips to import"));
    count_->setWordWrap(true);
    layout->addWidget(count_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("TripImportButtons"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("TripImportCancel"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    import_ = buttons->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
    import_->setObjectName(QStringLiteral("TripImportOk"));
    import_->setAccessibleName(QStringLiteral("Import"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(rows_, &QTableWidget::itemChanged, this, &TripImportDialog::updateCount);
    resize(900, 520);
    replan();
}

void TripImportDialog::replan()
{
    TripColumns columns;
    for (int c = 0; c < kTripColumns; ++c)
        columns[std::size_t(c)] = choices_[std::size_t(c)]->currentData().toInt();
    plan_ = planTripImport(csv_, columns, log_, vehicle_->currentData().toString());
    const QSignalBlocker block(rows_);
    rows_->setRowCount(int(plan_.size()));
    const QLocale locale;
    for (int r = 0; r < int(plan_.size()); ++r) {
        const ImportedTrip& t = plan_[std::size_t(r)];
        auto* line = new QTableWidgetItem(QString::number(t.line));
        line->setFlags(t.fate == TripFate::NotATrip || t.fate == TripFate::Personal
                           ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                           : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        if (t.fate == TripFate::New || t.fate == TripFate::InLog)
            line->setCheckState(t.fate == TripFate::New ? Qt::Checked : Qt::Unchecked);
        rows_->setItem(r, RcLine, line);
        const bool trip = t.fate == TripFate::New || t.fate == TripFate::InLog || t.fate == TripFate::Personal;
        const std::optional<qint64> miles = t.trip.distance();
        const QString cells[] = {fateText(t),
                                 t.trip.date.isValid() ? shortDate(t.trip.date, locale) : QString(),
                                 trip && t.fate != TripFate::Personal ? tripKindName(t.trip.kind) : QString(),
                                 t.trip.from, t.trip.to,
                                 miles ? milesFigure(*miles, locale) : QString(),
                                 t.trip.purpose, t.trip.vehicle};
        for (int c = RcFate; c < kRowColumns; ++c) {
            auto* item = new QTableWidgetItem(cells[c - RcFate]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            rows_->setItem(r, c, item);
        }
    }
    rows_->resizeColumnsToContents();
    updateCount();
}

void TripImportDialog::updateCount()
{
    int ticked = 0, inLog = 0, personal = 0, notTrips = 0;
    qint64 miles = 0;
    for (int r = 0; r < int(plan_.size()); ++r) {
        const ImportedTrip& t = plan_[std::size_t(r)];
        if (rows_->item(r, RcLine)->checkState() == Qt::Checked) {
            ++ticked;
            miles += t.trip.distance().value_or(0);
        }
        inLog += t.fate == TripFate::InLog;
        personal += t.fate == TripFate::Personal;
        notTrips += t.fate == TripFate::NotATrip;
    }
    const QLocale locale;
    count_->setText(QStringLiteral("To import: %1 trips, %2. In the log already: %3. Personal, not "
                                   "imported: %4. Not trips: %5.")
                        .arg(locale.toString(ticked), milesPhrase(miles, locale), locale.toString(inLog),
                             locale.toString(personal), locale.toString(notTrips)));
    import_->setEnabled(ticked > 0);
}

std::vector<Trip> TripImportDialog::chosen() const
{
    std::vector<Trip> out;
    for (int r = 0; r < int(plan_.size()); ++r) {
        if (rows_->item(r, RcLine)->checkState() == Qt::Checked)
            out.push_back(plan_[std::size_t(r)].trip);
    }
    return out;
}

} // namespace quillary
