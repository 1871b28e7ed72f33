// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/mileage/mileagewindow.h"

#include "forms/mileage/mileagemodel.h"
#include "forms/tableviews.h"
#include "mileage/mileagefigures.h"
#include "platform/dialogs.h"
#include "reports/figures.h"
#include "session/filedocument.h"
#include "session/mileagedocument.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>
#include <set>

namespace quillary {

namespace {

const QString kTitle = QStringLiteral("Mileage Log");
const QString kAllVehicles = QStringLiteral("All vehicles");
const QString kAllKinds = QStringLiteral("All kinds");

QLabel* buddyLabel(const QString& caption, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

// The kind and the vehicle are chosen from their lists; the vehicle's list
// takes a name not in it too.
class TripDelegate final : public QStyledItemDelegate {
public:
    TripDelegate(const MileageLog& log, QObject* parent)
        : QStyledItemDelegate(parent)
        , log_(log)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const auto column = TripColumnShown(index.column());
        if (column == TripColumnShown::Kind || column == TripColumnShown::Vehicle) {
            auto* box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("TripCellChoice"));
            box->setAccessibleName(tripCaption(column));
            if (column == TripColumnShown::Kind) {
                box->addItems(tripKindNames());
            } else {
                box->setEditable(true);
                for (const Vehicle& v : log_.vehicles)
                    box->addItem(v.name);
            }
            return box;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setObjectName(QStringLiteral("TripCellEditor"));
        editor->setAccessibleName(tripCaption(column));
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QString text = index.data(Qt::EditRole).toString();
            const int at = box->findText(text);
            if (at >= 0)
                box->setCurrentIndex(at);
            else if (box->isEditable())
                box->setEditText(text);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const MileageLog& log_;
};

} // namespace

QString MileageWindow::titleFor(const QString& dataPath)
{
    return QStringLiteral("Mileage Log: ") + QFileInfo(dataPath).fileName();
}

MileageWindow::MileageWindow(AppState& state, std::shared_ptr<FileDocument> document,
                             QWidget* parent)
    : WorkspaceWindow(parent)
    , state_(state)
    , document_(std::move(document))
    , mileage_(&document_->mileage())
{
    setObjectName(QStringLiteral("MileageWindow"));
    setAccessibleName(kTitle);
    setWindowTitle(titleFor(document_->path()));
    undo_ = new QUndoStack(this);
    model_ = new MileageModel(log_, this);
    model_->setEditor([this](int row, const Trip& after) -> QString {
        LogStep step;
        step.op = LogStep::Op::Set;
        step.rows = {row};
        step.before = {log_.trips[std::size_t(row)]};
        step.after = {after};
        if (!applyStep(step, false))
            return QStringLiteral("The change was not written.");
        pushStep(step, QStringLiteral("Edit Trip"));
        return {};
    });
    view_ = new MileageView(this);
    view_->setSourceModel(model_);
    buildFilters();
    buildTable();
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("MileageCount"));
    count_->setAccessibleName(QStringLiteral("Trips shown"));
    count_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    vehicles_ = new QLabel(this);
    vehicles_->setObjectName(QStringLiteral("MileageVehicles"));
    vehicles_->setAccessibleName(QStringLiteral("Miles of each vehicle"));
    vehicles_->setWordWrap(true);
    vehicles_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    warnings_ = new QLabel(this);
    warnings_->setObjectName(QStringLiteral("MileageWarnings"));
    warnings_->setAccessibleName(QStringLiteral("Warnings"));
    warnings_->setWordWrap(true);
    warnings_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("MileageStatus"));
    message_->setAccessibleName(QStringLiteral("Last message"));
    message_->setWordWrap(true);
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(table_, 1);
    layout->addWidget(count_);
    layout->addWidget(vehicles_);
    layout->addWidget(warnings_);
    layout->addWidget(message_);
    buildMenus();

    connect(model_, &MileageModel::refused, message_, &QLabel::setText);
    // The count line follows each step and each filter as they are done
    // (applyStep, applyFilters); a sort changes nothing it says.
    // Another program's change, found when the log is next looked at: shown
    // once control is back in the event loop, never in the middle of a step.
    connect(mileage_, &MileageDocument::changed, this, [this] {
        if (writing_ || reloadPending_)
            return;
        reloadPending_ = true;
        QTimer::singleShot(0, this, &MileageWindow::reloadFromDocument);
    });
    setTabOrder(yearFilter_, vehicleFilter_);
    setTabOrder(vehicleFilter_, kindFilter_);
    setTabOrder(kindFilter_, textFilter_);
    setTabOrder(textFilter_, table_);
}

MileageWindow::~MileageWindow()
{
    QObject::disconnect(undo_, nullptr, this, nullptr);
}

QString MileageWindow::dataPath() const
{
    return document_->path();
}

void MileageWindow::buildFilters()
{
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    yearFilter_ = new QComboBox(this);
    yearFilter_->setObjectName(QStringLiteral("MileageYearFilter"));
    yearFilter_->setAccessibleName(QStringLiteral("Year"));
    vehicleFilter_ = new QComboBox(this);
    vehicleFilter_->setObjectName(QStringLiteral("MileageVehicleFilter"));
    vehicleFilter_->setAccessibleName(QStringLiteral("Vehicle"));
    vehicleFilter_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    vehicleFilter_->setMinimumContentsLength(12);
    kindFilter_ = new QComboBox(this);
    kindFilter_->setObjectName(QStringLiteral("MileageKindFilter"));
    kindFilter_->setAccessibleName(QStringLiteral("Kind"));
    kindFilter_->addItem(kAllKinds, -1);
    for (int k = 0; k < kTripKinds; ++k)
        kindFilter_->addItem(tripKindName(TripKind(k)), k);
    textFilter_ = new QLineEdit(this);
    textFilter_->setObjectName(QStringLiteral("MileageTextFilter"));
    textFilter_->setAccessibleName(QStringLiteral("Search"));
    textFilter_->setPlaceholderText(QStringLiteral("Places, purpose, notes"));
    textFilter_->setClearButtonEnabled(true);
    row->addWidget(buddyLabel(QStringLiteral("&Year:"), yearFilter_, this));
    row->addWidget(yearFilter_);
    row->addWidget(buddyLabel(QStringLiteral("Vehi&cle:"), vehicleFilter_, this));
    row->addWidget(vehicleFilter_);
    row->addWidget(buddyLabel(QStringLiteral("&Kind:"), kindFilter_, this));
    row->addWidget(kindFilter_);
    row->addWidget(buddyLabel(QStringLiteral("&Search:"), textFilter_, this));
    row->addWidget(textFilter_, 1);
    layout->addLayout(row);
    connect(yearFilter_, &QComboBox::currentIndexChanged, this, &MileageWindow::applyFilters);
    connect(vehicleFilter_, &QComboBox::currentIndexChanged, this, &MileageWindow::applyFilters);
    connect(kindFilter_, &QComboBox::currentIndexChanged, this, &MileageWindow::applyFilters);
    connect(textFilter_, &QLineEdit::textChanged, this, &MileageWindow::applyFilters);
}

void MileageWindow::buildTable()
{
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("MileageTable"));
    table_->setAccessibleName(QStringLiteral("Trips"));
    table_->setModel(view_);
    table_->setItemDelegate(new TripDelegate(log_, this));
    setUpRowTable(table_);
    QHeaderView* header = table_->horizontalHeader();
    const QFontMetrics m = table_->fontMetrics();
    const int digit = m.horizontalAdvance(QLatin1Char('0'));
    const int n = m.horizontalAdvance(QLatin1Char('n'));
    // Narrow enough that every column but the notes fits the frame as it
    // first opens; what is longer is cut with "..." and shown whole in its
    // editor.
    const int widths[kTripColumnsShown] = {digit * 10, n * 8, m.horizontalAdvance(QStringLiteral("Military moving")),
                                           n * 10, n * 13, n * 15, digit * 7, digit * 7, digit * 6, digit * 8, n * 14};
    for (int c = 0; c < kTripColumnsShown; ++c)
        header->resizeSection(c, std::max(widths[c], m.horizontalAdvance(tripCaption(TripColumnShown(c))) + 8) + 10);
    header->setStretchLastSection(true);
}

QSize MileageWindow::sizeHint() const
{
    return rowTableWindowSize(this, table_, 20, 180);
}

void MileageWindow::fitColumns()
{
    QHeaderView* header = table_->horizontalHeader();
    const QFontMetrics m = table_->fontMetrics();
    // The notes stretch to the table's edge: what counts is the room the
    // columns before them want.
    const int notes = header->sectionSize(int(TripColumnShown::Notes));
    const int least = m.horizontalAdvance(tripCaption(TripColumnShown::Notes)) + 24;
    // The places and the purpose vary most in length, then the vehicle.
    std::vector<NarrowedColumn> columns;
    for (const TripColumnShown c : {TripColumnShown::From, TripColumnShown::To,
                                    TripColumnShown::Purpose, TripColumnShown::Vehicle})
        columns.push_back({int(c), std::max(m.horizontalAdvance(tripCaption(c)) + 24,
                                            m.horizontalAdvance(QLatin1Char('n')) * 8)});
    narrowColumns(header, header->length() - notes + least - table_->viewport()->width(), columns);
}

bool MileageWindow::load()
{
    const MileageFile& file = mileage_->current();
    status_ = file.status;
    problems_ = file.problems;
    problemsAccepted_ = false;
    log_ = file.log;
    model_->resetAll();
    fillFilters();
    updateCount();
    Dialogs& dialogs = state_.platform.dialogs;
    if (!file.writable()) {
        dialogs.message(QStringLiteral("The mileage log '%1' cannot be read: %2.\n\nIt is left as "
                                       "it is; the window shows no trips and changes nothing "
                                       "until the file is mended or moved away.")
                            .arg(QDir::toNativeSeparators(mileage_->path()), problems_.value(0)),
                        Buttons::Ok, Icon::Exclamation, kTitle);
    } else if (!problems_.isEmpty()) {
        message_->setText(QStringLiteral("Some of the log could not be read and is not shown: ")
                          + problems_.mid(0, 3).join(QStringLiteral("; ")));
    }
    return true;
}

void MileageWindow::reloadFromDocument()
{
    reloadPending_ = false;
    undo_->clear();
    load();
    message_->setText(QStringLiteral("The mileage log was changed by another program: it is shown "
                                     "as it is now, and Undo starts afresh."));
}

void MileageWindow::fillFilters()
{
    const QSignalBlocker a(yearFilter_), b(vehicleFilter_);
    const int year = yearFilter_->currentData().toInt();
    const QString vehicle = vehicleFilter_->currentData().toString();
    std::set<int, std::greater<>> years;
    std::set<QString> names;
    for (const Trip& t : log_.trips) {
        years.insert(t.date.year());
        if (!t.vehicle.isEmpty())
            names.insert(t.vehicle);
    }
    for (const Vehicle& v : log_.vehicles)
        names.insert(v.name);
    yearFilter_->clear();
    yearFilter_->addItem(kAllYears, 0);
    for (const int y : years)
        yearFilter_->addItem(QString::number(y), y);
    vehicleFilter_->clear();
    vehicleFilter_->addItem(kAllVehicles, QString());
    for (const QString& n : names)
        vehicleFilter_->addItem(n, n);
    yearFilter_->setCurrentIndex(std::max(0, yearFilter_->findData(year)));
    vehicleFilter_->setCurrentIndex(std::max(0, vehicleFilter_->findData(vehicle)));
}

void MileageWindow::applyFilters()
{
    view_->setYear(yearFilter_->currentData().toInt());
    view_->setVehicle(vehicleFilter_->currentData().toString());
    view_->setKind(kindFilter_->currentData().toInt());
    view_->setText(textFilter_->text());
    updateCount();
}

void MileageWindow::clearFilters()
{
    yearFilter_->setCurrentIndex(0);
    vehicleFilter_->setCurrentIndex(0);
    kindFilter_->setCurrentIndex(0);
    textFilter_->clear();
}

int MileageWindow::shownYear() const
{
    if (const int y = yearFilter_->currentData().toInt())
        return y;
    int latest = 0;
    for (const Trip& t : log_.trips)
        latest = std::max(latest, t.date.year());
    return latest;
}

void MileageWindow::updateCount()
{
    const QLocale locale;
    const MileageRates& rates = MileageRates::builtIn();
    qint64 miles = 0;
    Currency value;
    const int shown = view_->rowCount();
    for (int r = 0; r < shown; ++r) {
        const Trip& t = log_.trips[std::size_t(view_->mapToSource(view_->index(r, 0)).row())];
        const std::optional<qint64> d = t.distance();
        miles += d.value_or(0);
        if (const std::optional<Currency> v = d ? rates.value(t.date, t.kind, *d) : std::nullopt)
            value.units += v->units;
    }
    const QString trips = shown == 1 ? QStringLiteral("1 trip shown")
                                     : QStringLiteral("%1 trips shown").arg(locale.toString(shown));
    count_->setText(QStringLiteral("%1 of %2: %3, worth %4 at the IRS's rates")
                        .arg(trips, locale.toString(qlonglong(log_.trips.size())),
                             milesPhrase(miles, locale), moneyText(value, locale)));
    const int year = shownYear();
    // Each vehicle's year as Schedule C Part IV asks it.
    QStringList vehicles;
    const std::vector<VehicleYearMiles> years = year ? vehicleYears(log_, year)
                                                     : std::vector<VehicleYearMiles>();
    if (year) {
        for (const VehicleYearMiles& v : years) {
            const std::optional<qint64> other = v.other();
            vehicles << QStringLiteral("%1: business %2, commuting %3, other %4")
                            .arg(v.vehicle.isEmpty() ? QStringLiteral("(no vehicle)") : v.vehicle,
                                 milesFigure(v.business(), locale), milesFigure(v.commuting(), locale),
                                 other ? milesFigure(*other, locale) : QStringLiteral("(no odometer readings)"));
        }
    }
    vehicles_->setText(vehicles.isEmpty() ? QString()
                                          : QStringLiteral("Miles in %1 by vehicle: ").arg(year)
                           + vehicles.join(QStringLiteral("; ")));
    vehicles_->setVisible(!vehicles.isEmpty());
    QStringList warnings = year ? mileageWarnings(log_, year, false, years) : QStringList();
    if (year) {
        if (const QString caution = rates.yearCaution(year); !caution.isEmpty())
            warnings.prepend(caution);
    }
    warnings_->setText(warnings.isEmpty() ? QString() : QStringLiteral("Check: ") + warnings.join(QStringLiteral("\nCheck: ")));
    warnings_->setVisible(!warnings.isEmpty());
}

void MileageWindow::closeEvent(QCloseEvent* event)
{
    emit closing();
    event->accept();
}

bool MileageWindow::event(QEvent* event)
{
    // Another program's change is looked for whenever the window comes to
    // the front (a stat of the file).
    if (event->type() == QEvent::WindowActivate && !writing_)
        mileage_->current();
    return WorkspaceWindow::event(event);
}

} // namespace quillary
