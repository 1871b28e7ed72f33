// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/mileage/vehicledialog.h"

#include "platform/localeservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

namespace quillary {

namespace {

enum YearColumn { YcYear, YcStart, YcEnd, YcMethod, kYearColumns };

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(QString(caption).remove(u'&'));
    b->setAutoDefault(false);
    return b;
}

QString reading(const std::optional<qint64>& v)
{
    return v ? milesText(*v, QLocale().decimalPoint().front()) : QString();
}

} // namespace

VehicleDialog::VehicleDialog(const std::vector<Vehicle>& vehicles, int year, QWidget* parent)
    : QDialog(parent)
    , vehicles_(vehicles)
    , year_(year ? year : QDate::currentDate().year())
{
    setObjectName(QStringLiteral("VehicleDialog"));
    setWindowTitle(QStringLiteral("Vehicles"));
    setAccessibleName(QStringLiteral("Vehicles"));
    for (const Vehicle& v : vehicles_)
        originalNames_.push_back(v.name);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("VehicleList"));
    list_->setAccessibleName(QStringLiteral("Vehicles"));
    for (const Vehicle& v : vehicles_)
        list_->addItem(v.name);
    auto* add = button(QStringLiteral("VehicleAdd"), QStringLiteral("&New Vehicle"), this);
    removeVehicle_ = button(QStringLiteral("VehicleRemove"), QStringLiteral("Re&move Vehicle"), this);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("VehicleName"));
    name_->setAccessibleName(QStringLiteral("Name"));
    name_->setMaxLength(kMaxTripText);
    dated_ = new QCheckBox(QStringLiteral("&Placed in service on:"), this);
    dated_->setObjectName(QStringLiteral("VehicleDated"));
    dated_->setAccessibleName(QStringLiteral("Placed in service"));
    inService_ = new QDateEdit(this);
    inService_->setObjectName(QStringLiteral("VehicleInService"));
    inService_->setAccessibleName(QStringLiteral("Date placed in service"));
    inService_->setCalendarPopup(true);
    inService_->setDisplayFormat(shortDateFormat());
    years_ = new QTableWidget(0, kYearColumns, this);
    years_->setObjectName(QStringLiteral("VehicleYears"));
    years_->setAccessibleName(QStringLiteral("Years"));
    years_->setHorizontalHeaderLabels({QStringLiteral("Year"), QStringLiteral("Odometer at start"),
                                       QStringLiteral("Odometer at end"), QStringLiteral("Method")});
    years_->verticalHeader()->hide();
    years_->setTabKeyNavigation(false);
    years_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    years_->horizontalHeader()->setStretchLastSection(true);
    auto* addYear = button(QStringLiteral("VehicleAddYear"), QStringLiteral("&Add Year"), this);
    auto* removeYear = button(QStringLiteral("VehicleRemoveYear"), QStringLiteral("Remove Y&ear"), this);

    auto* left = new QVBoxLayout;
    auto* listLabel = new QLabel(QStringLiteral("&Vehicles:"), this);
    listLabel->setBuddy(list_);
    left->addWidget(listLabel);
    left->addWidget(list_, 1);
    left->addWidget(add);
    left->addWidget(removeVehicle_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Na&me:"), name_);
    qobject_cast<QLabel*>(form->labelForField(name_))->setBuddy(name_);
    form->addRow(dated_, inService_);
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    auto* yearsLabel = new QLabel(QStringLiteral("Odometer readings and method &by year:"), this);
    yearsLabel->setBuddy(years_);
    right->addWidget(yearsLabel);
    right->addWidget(years_, 1);
    auto* yearButtons = new QHBoxLayout;
    yearButtons->addWidget(addYear);
    yearButtons->addWidget(removeYear);
    yearButtons->addStretch(1);
    right->addLayout(yearButtons);
    auto* note = new QLabel(QStringLiteral("The standard mileage rate must be chosen in the first "
                                           "year a vehicle is used for business."), this);
    note->setWordWrap(true);
    right->addWidget(note);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 2);
    columns->addLayout(right, 5);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("VehicleButtons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("VehicleOk"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("VehicleCancel"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    auto* layout = new QVBoxLayout(this);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("VehicleProblem"));
    problem_->setAccessibleName(QStringLiteral("Problem"));
    problem_->setWordWrap(true);
    layout->addLayout(columns, 1);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    resize(760, 420);

    connect(buttons, &QDialogButtonBox::accepted, this, &VehicleDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &VehicleDialog::reject);
    connect(add, &QPushButton::clicked, this, &VehicleDialog::addVehicle);
    connect(removeVehicle_, &QPushButton::clicked, this, &VehicleDialog::removeVehicle);
    connect(addYear, &QPushButton::clicked, this, &VehicleDialog::addYear);
    connect(removeYear, &QPushButton::clicked, this, &VehicleDialog::removeYear);
    connect(list_, &QListWidget::currentRowChanged, this, &VehicleDialog::showVehicle);
    connect(dated_, &QCheckBox::toggled, inService_, &QWidget::setEnabled);
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (QListWidgetItem* item = list_->item(shown_))
            item->setText(text);
    });
    if (vehicles_.empty())
        addVehicle();
    else
        list_->setCurrentRow(0);
    showVehicle(list_->currentRow());
}

void VehicleDialog::keepShown()
{
    if (shown_ < 0 || std::size_t(shown_) >= vehicles_.size())
        return;
    Vehicle& v = vehicles_[std::size_t(shown_)];
    v.name = name_->text().trimmed();
    v.inService = dated_->isChecked() ? inService_->date() : QDate();
    v.years.clear();
    std::set<int> seen;
    for (int r = 0; r < years_->rowCount(); ++r) {
        VehicleYear y;
        auto text = [&](int c) { return years_->item(r, c) ? years_->item(r, c)->text().trimmed() : QString(); };
        y.year = text(YcYear).toInt();
        y.odometerStart = milesFromText(text(YcStart), QLocale().decimalPoint().front());
        y.odometerEnd = milesFromText(text(YcEnd), QLocale().decimalPoint().front());
        if (auto* box = qobject_cast<QComboBox*>(years_->cellWidget(r, YcMethod)))
            y.method = CarMethod(box->currentIndex());
        if (y.year >= 1900 && y.year <= 9999 && seen.insert(y.year).second)
            v.years.push_back(y);
    }
    std::sort(v.years.begin(), v.years.end(), [](const VehicleYear& a, const VehicleYear& b) { return a.year < b.year; });
}

void VehicleDialog::showVehicle(int row)
{
    keepShown();
    shown_ = row;
    const bool any = row >= 0 && std::size_t(row) < vehicles_.size();
    name_->setEnabled(any);
    dated_->setEnabled(any);
    years_->setEnabled(any);
    removeVehicle_->setEnabled(any);
    years_->setRowCount(0);
    if (!any) {
        name_->clear();
        return;
    }
    const Vehicle& v = vehicles_[std::size_t(row)];
    name_->setText(v.name);
    dated_->setChecked(v.inService.isValid());
    inService_->setEnabled(v.inService.isValid());
    inService_->setDate(v.inService.isValid() ? v.inService : QDate(year_, 1, 1));
    for (const VehicleYear& y : v.years) {
        const int r = years_->rowCount();
        years_->insertRow(r);
        years_->setItem(r, YcYear, new QTableWidgetItem(QString::number(y.year)));
        years_->setItem(r, YcStart, new QTableWidgetItem(reading(y.odometerStart)));
        years_->setItem(r, YcEnd, new QTableWidgetItem(reading(y.odometerEnd)));
        auto* method = new QComboBox(years_);
        method->setObjectName(QStringLiteral("VehicleMethod"));
        method->setAccessibleName(QStringLiteral("Method"));
        method->addItems({carMethodName(CarMethod::StandardRate), carMethodName(CarMethod::ActualExpenses)});
        method->setCurrentIndex(int(y.method));
        years_->setCellWidget(r, YcMethod, method);
    }
}

void VehicleDialog::addVehicle()
{
    keepShown();
    Vehicle v;
    QString name = QStringLiteral("Vehicle %1").arg(vehicles_.size() + 1);
    v.name = name;
    v.years.push_back({year_, {}, {}, CarMethod::StandardRate});
    vehicles_.push_back(v);
    originalNames_.emplace_back();
    shown_ = -1;
    list_->addItem(name);
    list_->setCurrentRow(list_->count() - 1);
    name_->setFocus();
    name_->selectAll();
}

void VehicleDialog::removeVehicle()
{
    const int row = list_->currentRow();
    if (row < 0)
        return;
    shown_ = -1;
    vehicles_.erase(vehicles_.begin() + row);
    originalNames_.erase(originalNames_.begin() + row);
    delete list_->takeItem(row);
    showVehicle(list_->currentRow());
}

void VehicleDialog::addYear()
{
    if (shown_ < 0)
        return;
    keepShown();
    Vehicle& v = vehicles_[std::size_t(shown_)];
    int year = year_;
    while (v.year(year))
        ++year;
    v.years.push_back({year, {}, {}, CarMethod::StandardRate});
    const int keep = shown_;
    shown_ = -1;
    showVehicle(keep);
    years_->setFocus();
}

void VehicleDialog::removeYear()
{
    const int r = years_->currentRow();
    if (r >= 0)
        years_->removeRow(r);
}

QString VehicleDialog::problem() const
{
    std::set<QString> names;
    for (const Vehicle& v : vehicles_) {
        if (v.name.isEmpty())
            return QStringLiteral("Every vehicle needs a name.");
        if (!names.insert(v.name.toCaseFolded()).second)
            return QStringLiteral("Two vehicles are named \"%1\": each needs a name of its own.").arg(v.name);
    }
    if (vehicles_.size() > std::size_t(kMaxVehicles))
        return QStringLiteral("A log holds at most %1 vehicles.").arg(kMaxVehicles);
    return {};
}

void VehicleDialog::accept()
{
    keepShown();
    if (const QString why = problem(); !why.isEmpty()) {
        // Said in the dialog itself, beside the buttons: a box over a box
        // would hide the field to mend.
        problem_->setText(why);
        name_->setFocus();
        return;
    }
    renamed_.clear();
    for (std::size_t i = 0; i < vehicles_.size(); ++i) {
        if (!originalNames_[i].isEmpty() && originalNames_[i] != vehicles_[i].name)
            renamed_.emplace_back(originalNames_[i], vehicles_[i].name);
    }
    QDialog::accept();
}

} // namespace quillary
