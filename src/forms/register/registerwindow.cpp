// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/register/registerwindow.h"

#include "forms/record/quillary.h"
#include "forms/register/registerdelegate.h"
#include "forms/register/registermodel.h"
#include "forms/tableviews.h"
#include "platform/dialogs.h"
#include "records/categories.h"
#include "session/receiptreading.h"
#include "session/splitdocument.h"
#include "tax/summary.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMultiHash>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace quillary {

namespace {

// The type filter's two entries that are no type.
const QString kAnyType = QStringLiteral("All types");
const QString kNotListed = QStringLiteral("Not in the list");
const QString kAllKinds = QStringLiteral("All kinds");
// Marks the type filter's entry for the types not listed.
const int kNotListedData = 1;

// A narrow filter's list opens as wide as its longest entry.
void listAsWideAsItsItems(QComboBox* box)
{
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    box->view()->setMinimumWidth(widest + 32);
}

QLabel* buddyLabel(const QString& caption, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

QString RegisterWindow::titleFor(const QString& path)
{
    return QStringLiteral("Register: ") + QFileInfo(path).fileName();
}

RegisterWindow::RegisterWindow(AppState& state, RecordWindows& windows, Quillary& owner,
                               QWidget* parent)
    : WorkspaceWindow(parent)
    , state_(state)
    , windows_(windows)
    , owner_(&owner)
    , file_(state.platform.files)
{
    setObjectName(QStringLiteral("RegisterWindow"));
    setAccessibleName(QStringLiteral("Register"));
    undo_ = new QUndoStack(this);
    model_ = new RegisterModel(this);
    model_->setEditor([this](int record, RegisterColumn column, const QVariant& value) {
        return editCell(record, column, value);
    });
    buildFilters();
    buildTable();
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("RegisterCount"));
    count_->setAccessibleName(QStringLiteral("Records shown"));
    count_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("RegisterStatus"));
    status_->setAccessibleName(QStringLiteral("Last message"));
    status_->setWordWrap(true);

    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(table_, 1);
    layout->addWidget(count_);
    layout->addWidget(status_);
    buildMenus();

    connect(model_, &RegisterModel::rowsShownChanged, this, &RegisterWindow::updateCount);
    connect(&owner, &RecordWindow::fileChanged, this, &RegisterWindow::followOwner);
    // A record window closes its register before it goes; one deleted
    // without closing takes it along once control is back in the event
    // loop, never from inside its own destruction.
    connect(&owner, &QObject::destroyed, this, [this] {
        if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->deleteLater();
        else
            deleteLater();
    });

    setTabOrder(yearFilter_, periodFilter_);
    setTabOrder(periodFilter_, kindFilter_);
    setTabOrder(kindFilter_, typeFilter_);
    setTabOrder(typeFilter_, attentionFilter_);
    setTabOrder(attentionFilter_, textFilter_);
    setTabOrder(textFilter_, receiptFilter_);
    setTabOrder(receiptFilter_, splitFilter_);
    setTabOrder(splitFilter_, table_);
}

RegisterWindow::~RegisterWindow()
{
    // The stack clears itself as it goes, and says so: by then the window
    // it would tell is half gone.
    QObject::disconnect(undo_, nullptr, this, nullptr);
}

void RegisterWindow::buildFilters()
{
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    yearFilter_ = new QComboBox(this);
    yearFilter_->setObjectName(QStringLiteral("YearFilter"));
    yearFilter_->setAccessibleName(QStringLiteral("Year"));
    yearFilter_->addItem(kAllYears);
    // Part of the chosen year: an estimated-tax period, a quarter, a month.
    periodFilter_ = new QComboBox(this);
    periodFilter_->setObjectName(QStringLiteral("PeriodFilter"));
    periodFilter_->setAccessibleName(QStringLiteral("Period"));
    periodFilter_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    periodFilter_->setMinimumContentsLength(10);
    kindFilter_ = new QComboBox(this);
    kindFilter_->setObjectName(QStringLiteral("KindFilter"));
    kindFilter_->setAccessibleName(QStringLiteral("Kind"));
    kindFilter_->addItem(kAllKinds);
    for (Kind kind : kKindsInOrder)
        kindFilter_->addItem(kindChoiceText(kind), QString(QLatin1Char(kindCode(kind))));
    typeFilter_ = new QComboBox(this);
    typeFilter_->setObjectName(QStringLiteral("TypeFilter"));
    typeFilter_->setAccessibleName(QStringLiteral("Type"));
    // Narrow in the row of filters; its list opens as wide as its longest
    // type.
    typeFilter_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    typeFilter_->setMinimumContentsLength(14);
    attentionFilter_ = new QCheckBox(QStringLiteral("Needs &attention"), this);
    attentionFilter_->setObjectName(QStringLiteral("AttentionFilter"));
    attentionFilter_->setAccessibleName(QStringLiteral("Needs attention"));
    attentionFilter_->setToolTip(QStringLiteral(
        "Only records the tax year summary cannot count (no readable date, amount or kind) "
        "and records whose type is not one of their kind's list"));
    textFilter_ = new QLineEdit(this);
    textFilter_->setObjectName(QStringLiteral("TextFilter"));
    textFilter_->setAccessibleName(QStringLiteral("Search"));
    textFilter_->setAccessibleDescription(
        QStringLiteral("Shows the records whose description, paid to / by, invoice number or "
                       "pay method holds this text"));
    textFilter_->setPlaceholderText(QStringLiteral("Description, party, invoice, pay method"));
    textFilter_->setClearButtonEnabled(true);
    textFilter_->setMinimumWidth(textFilter_->fontMetrics().horizontalAdvance(QLatin1Char('n')) * 14);

    row->addWidget(buddyLabel(QStringLiteral("&Year:"), yearFilter_, this));
    row->addWidget(yearFilter_);
    row->addSpacing(8);
    row->addWidget(buddyLabel(QStringLiteral("&Period:"), periodFilter_, this));
    row->addWidget(periodFilter_);
    row->addSpacing(8);
    row->addWidget(buddyLabel(QStringLiteral("&Kind:"), kindFilter_, this));
    row->addWidget(kindFilter_);
    row->addSpacing(8);
    row->addWidget(buddyLabel(QStringLiteral("&Type:"), typeFilter_, this));
    row->addWidget(typeFilter_);
    row->addStretch(1);
    // The filters of what a record lacks and the search on a row of their
    // own: on one row they would not keep their captions whole on a small
    // screen.
    auto* second = new QHBoxLayout;
    second->addWidget(attentionFilter_);
    second->addSpacing(8);
    second->addWidget(buddyLabel(QStringLiteral("&Search:"), textFilter_, this));
    second->addWidget(textFilter_, 1);
    buildReceiptFilter(second);
    buildSplitFilter(second);
    layout->addLayout(row);
    layout->addLayout(second);
    fillTypeFilter();
    fillPeriodFilter();

    connect(yearFilter_, &QComboBox::currentIndexChanged, this, [this] {
        fillPeriodFilter();
        applyFilter();
    });
    connect(periodFilter_, &QComboBox::currentIndexChanged, this, &RegisterWindow::applyFilter);
    connect(kindFilter_, &QComboBox::currentIndexChanged, this, [this] {
        fillTypeFilter();
        applyFilter();
    });
    connect(typeFilter_, &QComboBox::currentIndexChanged, this, &RegisterWindow::applyFilter);
    connect(attentionFilter_, &QCheckBox::toggled, this, &RegisterWindow::applyFilter);
    connect(textFilter_, &QLineEdit::textChanged, this, &RegisterWindow::applyFilter);
}

void RegisterWindow::fillTypeFilter()
{
    const QString was = typeFilter_->currentText();
    const bool notListed = typeFilter_->currentData().toInt() == kNotListedData;
    QStringList types;
    const QString code = kindFilter_->currentData().toString();
    if (!code.isEmpty()) {
        types = typeList(*kindFromCode(code.at(0).toLatin1()));
    } else {
        for (Kind kind : kKindsInOrder)
            for (const QString& type : typeList(kind))
                if (!types.contains(type))
                    types.append(type);
    }
    const bool wasFilling = filling_;
    filling_ = true;
    typeFilter_->clear();
    typeFilter_->addItem(kAnyType);
    for (const QString& type : std::as_const(types))
        typeFilter_->addItem(type, type);
    typeFilter_->addItem(kNotListed, kNotListedData);
    listAsWideAsItsItems(typeFilter_);
    int at = notListed ? typeFilter_->count() - 1 : typeFilter_->findData(was);
    typeFilter_->setCurrentIndex(std::max(at, 0));
    filling_ = wasFilling;
}

void RegisterWindow::fillPeriodFilter()
{
    const QVariant was = periodFilter_->currentData();
    const bool wasFilling = filling_;
    filling_ = true;
    periodFilter_->clear();
    periodFilter_->addItem(QStringLiteral("Whole year"));
    const QVariant year = yearFilter_->currentData();
    periodFilter_->setEnabled(year.isValid());
    if (year.isValid()) {
        for (const TaxPeriod& part : periodChoices(year.toInt()))
            if (!part.wholeYear())
                periodFilter_->addItem(part.choiceText(), part.code());
    }
    listAsWideAsItsItems(periodFilter_);
    // The same part of another year stays chosen.
    periodFilter_->setCurrentIndex(std::max(0, was.isValid() ? periodFilter_->findData(was) : 0));
    filling_ = wasFilling;
}

void RegisterWindow::applyFilter()
{
    if (filling_)
        return;
    RegisterFilter filter;
    if (const QVariant year = yearFilter_->currentData(); year.isValid()) {
        filter.year = year.toInt();
        if (const QVariant code = periodFilter_->currentData(); code.isValid()) {
            const TaxPeriod part = periodFromCode(year.toInt(), code.toInt());
            filter.first = part.first;
            filter.last = part.last;
        }
    }
    if (const QString code = kindFilter_->currentData().toString(); !code.isEmpty())
        filter.kind = kindFromCode(code.at(0).toLatin1());
    const QVariant type = typeFilter_->currentData();
    if (type.typeId() == QMetaType::Int && type.toInt() == kNotListedData)
        filter.typeNotListed = true;
    else if (type.isValid())
        filter.type = type.toString();
    filter.needsAttention = attentionFilter_->isChecked();
    filter.text = textFilter_->text();
    filter.textInReceipts = recordsByReceiptWords(filter.text);
    filter.withoutReceipt = receiptFilter_->isChecked();
    if (splitFilter_->isChecked())
        filter.splitPayments = std::make_shared<const QSet<QByteArray>>(model_->splitPayments());
    const std::vector<int> selected = selectedRecords();
    const QModelIndex current = table_->currentIndex();
    const int currentRecord = current.isValid() ? model_->recordAt(current.row()) : -1;
    model_->setFilter(filter);
    selectRecords(selected);
    if (const int row = model_->rowOf(currentRecord); row >= 0)
        table_->selectionModel()->setCurrentIndex(model_->index(row, std::max(current.column(), 0)),
                                                  QItemSelectionModel::NoUpdate);
}

std::shared_ptr<const QSet<quint64>> RegisterWindow::recordsByReceiptWords(const QString& text)
{
    if (text.isEmpty() || !document_)
        return {};
    // Only what was read already: nothing is read, nor any file written,
    // for a search.
    const QStringList names = document_->receiptReading(state_.platform.files).receiptsWith(text);
    if (names.isEmpty())
        return {};
    const QSet<QString> wanted(names.begin(), names.end());
    auto records = std::make_shared<QSet<quint64>>();
    for (const ReceiptLink& link : document_->settledIndex().index.links)
        if (wanted.contains(link.file))
            records->insert(TaxRecord::fingerprintOf(link.record.constData(), link.record.size()));
    return records;
}

void RegisterWindow::buildTable()
{
    table_ = new RegisterTable(this);
    table_->setObjectName(QStringLiteral("RegisterTable"));
    table_->setAccessibleName(QStringLiteral("Records"));
    table_->setModel(model_);
    delegate_ = new RegisterDelegate(
        [this](RegisterColumn column, const QString& text) { return whyRefused(column, text); },
        this);
    table_->setItemDelegate(delegate_);
    connect(delegate_, &RegisterDelegate::refused, this,
            [this](const QString& why) { status_->setText(why); });
    setUpRowTable(table_);
    QHeaderView* header = table_->horizontalHeader();
    // Widths from the font, never from the rows: on 32,767 rows measuring
    // the contents would cost more than opening the window.
    const QFontMetrics metrics = table_->fontMetrics();
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    const int pad = 16;
    const std::pair<RegisterColumn, int> widths[] = {
        {RegisterColumn::Number, digit * 6},
        {RegisterColumn::Kind, metrics.horizontalAdvance(QStringLiteral("Business expense"))},
        {RegisterColumn::Date, digit * 10},
        {RegisterColumn::Description, metrics.horizontalAdvance(QLatin1Char('n')) * 20},
        {RegisterColumn::Invoice, digit * 8},
        {RegisterColumn::Party, metrics.horizontalAdvance(QLatin1Char('n')) * 16},
        {RegisterColumn::Amount, digit * 11},
        {RegisterColumn::PayMethod, metrics.horizontalAdvance(QLatin1Char('n')) * 11},
        {RegisterColumn::Type, metrics.horizontalAdvance(QLatin1Char('n')) * 24},
        // The paperclip, a gap and a count of two digits.
        {RegisterColumn::Receipts, table_->iconSize().width() + 6 + digit * 2},
    };
    for (const auto& [column, width] : widths)
        header->resizeSection(int(column), std::max(width, metrics.horizontalAdvance(
                                                               registerCaption(column)) + 8)
                                               + pad);
    header->setStretchLastSection(true);
    connect(table_, &RegisterTable::enterPressed, this, &RegisterWindow::openInRecordWindow);
}

QSize RegisterWindow::sizeHint() const
{
    return rowTableWindowSize(this, table_, 24, 160);
}

void RegisterWindow::fitColumns()
{
    QHeaderView* header = table_->horizontalHeader();
    const int room = table_->viewport()->width();
    int excess = header->length() - room;
    if (excess <= 0)
        return;
    auto least = [this](RegisterColumn column) {
        return table_->fontMetrics().horizontalAdvance(registerCaption(column)) + 24;
    };
    // The texts that vary most in length first, each in proportion to what
    // it can give; the pay method, whose common values fill its column,
    // only when they cannot give enough.
    const std::vector<std::vector<RegisterColumn>> rounds = {
        {RegisterColumn::Description, RegisterColumn::Party, RegisterColumn::Type},
        {RegisterColumn::PayMethod}};
    for (const std::vector<RegisterColumn>& narrowed : rounds) {
        std::vector<NarrowedColumn> columns;
        for (RegisterColumn column : narrowed)
            columns.push_back({int(column), least(column)});
        excess = narrowColumns(header, excess, columns);
        if (excess <= 0)
            return;
    }
}

bool RegisterWindow::load()
{
    if (!owner_)
        return false;
    QString error;
    const OpenStatus status = file_.open(owner_->filePath(), &error);
    if (status != OpenStatus::Ok) {
        state_.platform.dialogs.message(
            QStringLiteral("The register cannot open '%1': %2.")
                .arg(owner_->filePath(), error.isEmpty() ? QStringLiteral("it cannot be read")
                                                         : error),
            Buttons::Ok, Icon::Exclamation, QStringLiteral("Register"));
        return false;
    }
    setWindowTitle(titleFor(file_.path()));
    document_ = windows_.documents().open(file_.path());
    connect(document_.get(), &FileDocument::recordsChanged, this,
            &RegisterWindow::documentChanged);
    connect(document_.get(), &FileDocument::receiptsChanged, this,
            &RegisterWindow::receiptsChanged);
    // Which payments are split changes with another window's split too.
    connect(&document_->splits(), &SideDocumentSignals::changed, this, [this] {
        if (!writing_)
            refreshSplits();
    });
    if (!reload(Keep::ByContent))
        return false;
    if (model_->rowCount() > 0)
        table_->selectionModel()->setCurrentIndex(model_->index(0, int(RegisterColumn::Date)),
                                                  QItemSelectionModel::NoUpdate);
    return true;
}

std::vector<int> RegisterWindow::selectedRecords() const
{
    std::vector<int> records;
    const QItemSelection selection = table_->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection)
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (row < model_->rowCount())
                records.push_back(model_->recordAt(row));
    std::sort(records.begin(), records.end(), [this](int a, int b) {
        return model_->rowOf(a) < model_->rowOf(b);
    });
    records.erase(std::unique(records.begin(), records.end()), records.end());
    return records;
}

void RegisterWindow::selectRecords(const std::vector<int>& records)
{
    std::vector<int> rows;
    for (int record : records)
        if (const int row = model_->rowOf(record); row >= 0)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    // Runs of rows as one range each: 10,000 rows one by one would make
    // the selection slow to build and to paint.
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.select(model_->index(rows[i], 0),
                         model_->index(rows[j], kRegisterColumns - 1));
        i = j + 1;
    }
    // Cleared first: Qt compares a selection it replaces with the new one
    // range by range, which for thousands of ranges takes long; from none
    // it compares nothing.
    QItemSelectionModel* model = table_->selectionModel();
    if (selection == model->selection())
        return;
    model->clearSelection();
    model->select(selection, QItemSelectionModel::Select);
}

void RegisterWindow::updateCount()
{
    const QLocale locale;
    const std::vector<int>& shown = model_->shown();
    const std::optional<Currency> total = registerTotal(model_->records(), shown);
    count_->setText(QStringLiteral("%1 of %2 records shown, total %3")
                        .arg(locale.toString(qlonglong(shown.size())),
                             locale.toString(qlonglong(model_->records().size())),
                             moneyFigureText(total, locale)));
}

void RegisterWindow::followOwner()
{
    if (!owner_)
        return;
    // The record window goes on with its file under the new name; so does
    // its register. What could be undone was done to the old file.
    file_.close();
    undo_->clear();
    if (!load())
        close();
}

void RegisterTable::keyPressEvent(QKeyEvent* event)
{
    // While a cell is edited its editor has the keys: Enter there commits.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier && state() != EditingState) {
        emit enterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void RegisterWindow::closeEvent(QCloseEvent* event)
{
    // The undo stack goes with the window, later: a window closed by a
    // step of the stack that found its file gone must not delete that
    // step while it runs.
    event->accept();
    file_.close();
    emit closing();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->isVisible()) {
        QPointer<QMdiSubWindow> guard(sub);
        QMetaObject::invokeMethod(
            sub, [guard] {
                if (guard && guard->isVisible())
                    guard->close();
            },
            Qt::QueuedConnection);
    }
}

} // namespace quillary
