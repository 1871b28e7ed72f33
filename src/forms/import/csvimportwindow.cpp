// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/import/csvimportwindow.h"

#include "forms/import/importdelegate.h"
#include "forms/import/importpreview.h"
#include "forms/import/importwidgets.h"
#include "forms/import/recordchoices.h"
#include "records/categories.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QAction>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace quillary {

using namespace importform;

// This constructor builds a plan for the given import and hands ownership of it to the window.
CsvImportWindow::CsvImportWindow(CsvImport& import, const QString& fileName, int existingRecords,
                                 QWidget* parent)
    : CsvImportWindow(std::make_unique<ImportPlan>(import), nullptr, fileName, existingRecords,
                      parent)
{
}

// This constructor borrows a plan, which the caller must keep alive for the window's lifetime.
CsvImportWindow::CsvImportWindow(ImportPlan& plan, const QString& fileName, int existingRecords,
                                 QWidget* parent)
    : CsvImportWindow(nullptr, &plan, fileName, existingRecords, parent)
{
}

// import_ is bound by dereferencing the plan's CSV import without a check, so the plan must hold
// one.
CsvImportWindow::CsvImportWindow(std::unique_ptr<ImportPlan> own, ImportPlan* plan,
                                 const QString& fileName, int existingRecords, QWidget* parent)
    : ImportWindow(plan, std::move(own), fileName, existingRecords, parent)
    , import_(*plan_.csvImport())
{
    setObjectName(QStringLiteral("CsvImport"));
    setWindowTitle(kImportTitle + QStringLiteral(": ") + QFileInfo(fileName).fileName());
    // The controls are built first, then filled from the import. showResults comes last because it
    // reads the settings the first two calls displayed.
    buildForm();
    showFormat();
    showSettings();
    showResults();
}

CsvImportWindow::~CsvImportWindow() = default;

void CsvImportWindow::buildForm()
{
    // How the file is read.
    auto* file = named(new QGroupBox(QStringLiteral("File"), this), "FileFrame",
                       QStringLiteral("File"));
    // Each item's data is the enum value. select() and formatChanged read it back by that value.
    encoding_ = choices(file, "Encoding", QStringLiteral("Encoding"),
                        {{QStringLiteral("UTF-8"), int(TextEncoding::Utf8)},
                         {QStringLiteral("Windows-1252 (Latin-1)"), int(TextEncoding::Windows1252)}});
    // Separator items carry the character code, and formatChanged casts it back to char.
    separator_ = choices(file, "Separator", QStringLiteral("Separator"),
                         {{separatorName(','), int(',')},
                          {separatorName(';'), int(';')},
                          {separatorName('\t'), int('\t')}});
    header_ = named(new QCheckBox(QStringLiteral("First row is a &header"), file), "Header",
                    QStringLiteral("First row is a header"));
    skipped_ = named(new QLabel(file), "Skipped", QStringLiteral("Lines skipped"));
    skipped_->setAccessibleDescription(QStringLiteral("Lines skipped"));
    auto* encodingLabel = new QLabel(QStringLiteral("&Encoding:"), file);
    encodingLabel->setBuddy(encoding_);
    auto* separatorLabel = new QLabel(QStringLiteral("&Separator:"), file);
    separatorLabel->setBuddy(separator_);
    auto* fileRow = new QHBoxLayout(file);
    fileRow->addWidget(encodingLabel);
    fileRow->addWidget(encoding_);
    fileRow->addSpacing(12);
    fileRow->addWidget(separatorLabel);
    fileRow->addWidget(separator_);
    fileRow->addSpacing(12);
    fileRow->addWidget(header_);
    fileRow->addSpacing(12);
    fileRow->addWidget(skipped_, 1);

    // Which column holds what.
    auto* columns = named(new QGroupBox(QStringLiteral("Columns"), this), "ColumnsFrame",
                          QStringLiteral("Columns"));
    // Each column box gets a minimum width of 12 characters, so long header names do not stretch
    // the grid.
    auto column = [columns](const char* name, const QString& accessible) {
        auto* box = named(new QComboBox(columns), name, accessible);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
        return box;
    };
    dateColumn_ = column("DateColumn", QStringLiteral("Date column"));
    oneAmount_ = named(new QRadioButton(QStringLiteral("A&mount:"), columns), "OneAmount",
                       QStringLiteral("One amount column"));
    amountColumn_ = column("AmountColumn", QStringLiteral("Amount column"));
    debitCredit_ = named(new QRadioButton(QStringLiteral("De&bit:"), columns), "DebitCredit",
                         QStringLiteral("Debit and credit columns"));
    debitColumn_ = column("DebitColumn", QStringLiteral("Debit column"));
    creditColumn_ = column("CreditColumn", QStringLiteral("Credit column"));
    descriptionColumn_ = column("DescriptionColumn", QStringLiteral("Description column"));
    partyColumn_ = column("PartyColumn", QStringLiteral("Paid to/by column"));
    invoiceColumn_ = column("InvoiceColumn", QStringLiteral("Invoice No. column"));
    payMethodColumn_ = column("PayMethodColumn", QStringLiteral("Pay Method column"));
    // The button group makes "one amount column" and "debit and credit columns" exclusive choices.
    auto* amountKind = new QButtonGroup(this);
    amountKind->addButton(oneAmount_);
    amountKind->addButton(debitCredit_);
    auto* columnGrid = new QGridLayout(columns);
    auto label = [](QWidget* parent, const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, parent);
        l->setBuddy(buddy);
        return l;
    };
    columnGrid->addWidget(label(columns, QStringLiteral("&Date:"), dateColumn_), 0, 0);
    columnGrid->addWidget(dateColumn_, 0, 1);
    columnGrid->addWidget(oneAmount_, 1, 0);
    columnGrid->addWidget(amountColumn_, 1, 1);
    columnGrid->addWidget(debitCredit_, 2, 0);
    columnGrid->addWidget(debitColumn_, 2, 1);
    columnGrid->addWidget(label(columns, QStringLiteral("C&redit:"), creditColumn_), 3, 0,
                          Qt::AlignRight);
    columnGrid->addWidget(creditColumn_, 3, 1);
    columnGrid->addWidget(label(columns, QStringLiteral("Descri&ption:"), descriptionColumn_), 0, 2);
    columnGrid->addWidget(descriptionColumn_, 0, 3);
    columnGrid->addWidget(label(columns, QStringLiteral("Paid &to/by:"), partyColumn_), 1, 2);
    columnGrid->addWidget(partyColumn_, 1, 3);
    columnGrid->addWidget(label(columns, QStringLiteral("In&voice No.:"), invoiceColumn_), 2, 2);
    columnGrid->addWidget(invoiceColumn_, 2, 3);
    columnGrid->addWidget(label(columns, QStringLiteral("Pay Meth&od:"), payMethodColumn_), 3, 2);
    columnGrid->addWidget(payMethodColumn_, 3, 3);
    columnGrid->setColumnStretch(1, 1);
    columnGrid->setColumnStretch(3, 1);

    // How dates and amounts are written.
    auto* values = named(new QGroupBox(QStringLiteral("Dates and amounts"), this), "ValuesFrame",
                         QStringLiteral("Dates and amounts"));
    dateOrder_ = choices(values, "DateOrder", QStringLiteral("Date order"),
                         {{QStringLiteral("Day/Month/Year"), int(DateOrder::DayMonthYear)},
                          {QStringLiteral("Month/Day/Year"), int(DateOrder::MonthDayYear)},
                          {QStringLiteral("Year-Month-Day"), int(DateOrder::YearMonthDay)}});
    dateExample_ = named(new QLabel(values), "DateExample", QStringLiteral("How the first date reads"));
    dateExample_->setAccessibleDescription(QStringLiteral("How the first date reads"));
    // Decimal and group items carry the separator as a string. The empty string for "None" becomes
    // a null QChar in settingsFromControls.
    decimal_ = choices(values, "Decimal", QStringLiteral("Decimal separator"),
                       {{QStringLiteral("Point (1,234.56)"), QString(u'.')},
                        {QStringLiteral("Comma (1.234,56)"), QString(u',')}});
    group_ = choices(values, "Group", QStringLiteral("Group separator"),
                     {{QStringLiteral("None"), QString()},
                      {QStringLiteral("Comma"), QString(u',')},
                      {QStringLiteral("Point"), QString(u'.')},
                      {QStringLiteral("Blank"), QString(u' ')},
                      {QStringLiteral("Apostrophe"), QString(u'\'')}});
    auto* valueForm = new QFormLayout(values);
    valueForm->addRow(label(values, QStringLiteral("Dates &written as:"), dateOrder_), dateOrder_);
    valueForm->addRow(QString(), dateExample_);
    valueForm->addRow(label(values, QStringLiteral("Decim&al separator:"), decimal_), decimal_);
    valueForm->addRow(label(values, QStringLiteral("Gro&up separator:"), group_), group_);

    // What the rows become.
    records_ = recordChoices(this);
    auto* records = records_.group;
    kindRule_ = importform::choices(records, "KindRule", QStringLiteral("Expense or income"),
                                    {{QStringLiteral("Minus is an expense"),
                                      int(KindRule::MinusIsExpense)},
                                     {QStringLiteral("Plus is an expense"),
                                      int(KindRule::PlusIsExpense)},
                                     {QStringLiteral("All are expenses"),
                                      int(KindRule::AllExpenses)},
                                     {QStringLiteral("All are income"), int(KindRule::AllIncome)}});
    kindRule_->setToolTip(QStringLiteral("A bank account shows money out with a minus; a card "
                                         "statement shows charges without one."));
    kindRule_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    kindRule_->setMinimumContentsLength(18);
    // The rule is inserted as row 1 of the records form, directly below that form's first row.
    records_.form->insertRow(1, label(records, QStringLiteral("E&xpense or income:"), kindRule_),
                            kindRule_);

    // Side by side the three groups need some 1,200 pixels; on a narrower
    // screen the columns take a row of their own, so that the whole window,
    // its buttons included, stays on the screen.
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    auto* middle = new QGridLayout;
    if (available.width() >= 1240) {
        middle->addWidget(columns, 0, 0);
        middle->addWidget(values, 0, 1);
        middle->addWidget(records, 0, 2);
        middle->setColumnStretch(0, 3);
        middle->setColumnStretch(1, 2);
        middle->setColumnStretch(2, 2);
    } else {
        middle->addWidget(columns, 0, 0, 1, 2);
        middle->addWidget(values, 1, 0);
        middle->addWidget(records, 1, 1);
        middle->setColumnStretch(0, 1);
        middle->setColumnStretch(1, 1);
    }
    auto* top = new QVBoxLayout;
    top->addWidget(file);
    top->addLayout(middle);
    layOut(top, {encoding_, separator_, header_, dateColumn_, oneAmount_, amountColumn_,
                 debitCredit_, debitColumn_, creditColumn_, descriptionColumn_, partyColumn_,
                 invoiceColumn_, payMethodColumn_, dateOrder_, decimal_, group_,
                 records_.personal, records_.business, kindRule_, records_.expenseType,
                 records_.incomeType});

    // Every change counts, by mouse, keyboard or screen reader alike.
    connect(encoding_, &QComboBox::currentIndexChanged, this, &CsvImportWindow::formatChanged);
    connect(separator_, &QComboBox::currentIndexChanged, this, &CsvImportWindow::formatChanged);
    connect(header_, &QCheckBox::toggled, this, &CsvImportWindow::headerChanged);
    // The decimal box is left out of this list; its handler below calls settingsChanged itself.
    for (QComboBox* box : {dateColumn_, amountColumn_, debitColumn_, creditColumn_,
                           descriptionColumn_, partyColumn_, invoiceColumn_, payMethodColumn_,
                           dateOrder_, group_, kindRule_, records_.expenseType,
                           records_.incomeType})
        connect(box, &QComboBox::currentIndexChanged, this, &CsvImportWindow::settingsChanged);
    // If the new decimal separator equals the group one, the group switches to the other mark. For
    // example, group Comma with decimal changed to Comma makes the group Point. showing_ keeps
    // that switch from pushing settings early, so only the final call applies them.
    connect(decimal_, &QComboBox::currentIndexChanged, this, [this] {
        // A group separator like the decimal one would read no number.
        if (!showing_ && group_->currentData() == decimal_->currentData()) {
            showing_ = true;
            select(group_, decimal_->currentData().toString() == QStringLiteral(",")
                               ? QStringLiteral(".")
                               : QStringLiteral(","));
            showing_ = false;
        }
        settingsChanged();
    });
    for (QRadioButton* option : {oneAmount_, debitCredit_}) {
        // Only the option that becomes checked reports, so switching between the two gives a
        // single settingsChanged.
        connect(option, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                settingsChanged();
        });
    }
    // showing_ silences the type boxes while they are refilled, so their index changes do not
    // apply settings halfway. settingsChanged then reads all the controls once.
    connect(records_.business, &QRadioButton::toggled, this, [this] {
        if (showing_)
            return;
        showing_ = true;
        fillTypes();
        showing_ = false;
        settingsChanged();
    });
}

void CsvImportWindow::showFormat()
{
    // The previous flag is restored rather than cleared, so a call made while another show is in
    // progress leaves it set.
    const bool was = showing_;
    showing_ = true;
    select(encoding_, int(import_.format().encoding));
    select(separator_, int(import_.format().separator));
    header_->setChecked(import_.header());
    // The skipped label stays empty when no lines were skipped; the third text is what is read out
    // in that case.
    const int skipped = int(import_.table().skipped.size());
    showText(skipped_,
             skipped == 0 ? QString()
                          : plural(skipped, QStringLiteral("line above the table skipped"),
                                   QStringLiteral("lines above the table skipped")),
             QStringLiteral("No lines above the table skipped"));
    showing_ = was;
}

void CsvImportWindow::fillTypes()
{
    const ImportSettings& s = import_.settings();
    records_.fillTypes(s.business, s.expenseType, s.incomeType);
}

void CsvImportWindow::showSettings()
{
    const bool was = showing_;
    showing_ = true;
    const ImportSettings& s = import_.settings();
    const QStringList& names = import_.table().columns;
    // Each column box is rebuilt from the current column names: "(none)" with kNoColumn first,
    // then each name with its index. A format or header change renames columns, so the boxes are
    // never reused as they were.
    auto fill = [&names](QComboBox* box, int column) {
        box->clear();
        box->addItem(QStringLiteral("(none)"), kNoColumn);
        for (int i = 0; i < names.size(); ++i)
            box->addItem(names[i], i);
        select(box, column);
    };
    fill(dateColumn_, s.columns.date);
    fill(amountColumn_, s.columns.amount);
    fill(debitColumn_, s.columns.debit);
    fill(creditColumn_, s.columns.credit);
    fill(descriptionColumn_, s.columns.description);
    fill(partyColumn_, s.columns.party);
    fill(invoiceColumn_, s.columns.invoice);
    fill(payMethodColumn_, s.columns.payMethod);
    (s.columns.debitCredit ? debitCredit_ : oneAmount_)->setChecked(true);
    select(dateOrder_, int(s.dateOrder));
    select(decimal_, QString(s.number.decimal));
    // A null group separator selects the "None" item, whose data is the empty string.
    select(group_, s.number.group.isNull() ? QString() : QString(s.number.group));
    (s.business ? records_.business : records_.personal)->setChecked(true);
    select(kindRule_, int(s.kindRule));
    fillTypes();
    showing_ = was;
}

ImportSettings CsvImportWindow::settingsFromControls() const
{
    // The current settings are the starting point, so any setting without a control here keeps its
    // value.
    ImportSettings s = import_.settings();
    s.columns.date = dateColumn_->currentData().toInt();
    s.columns.debitCredit = debitCredit_->isChecked();
    s.columns.amount = amountColumn_->currentData().toInt();
    s.columns.debit = debitColumn_->currentData().toInt();
    s.columns.credit = creditColumn_->currentData().toInt();
    s.columns.description = descriptionColumn_->currentData().toInt();
    s.columns.party = partyColumn_->currentData().toInt();
    s.columns.invoice = invoiceColumn_->currentData().toInt();
    s.columns.payMethod = payMethodColumn_->currentData().toInt();
    s.dateOrder = DateOrder(dateOrder_->currentData().toInt());
    // at(0) is taken on the decimal item's data, which holds one character for each item filled in
    // buildForm.
    s.number.decimal = decimal_->currentData().toString().at(0);
    const QString group = group_->currentData().toString();
    // An empty group string gives a null QChar, meaning no group separator.
    s.number.group = group.isEmpty() ? QChar() : group.at(0);
    s.business = records_.business->isChecked();
    s.kindRule = KindRule(kindRule_->currentData().toInt());
    s.expenseType = records_.expenseType->currentText();
    s.incomeType = records_.incomeType->currentText();
    return s;
}

void CsvImportWindow::formatChanged()
{
    if (showing_)
        return;
    // A new encoding or separator can change the columns and rows read. For that reason all three
    // displays are redrawn, not just the results.
    plan_.setFormat({TextEncoding(encoding_->currentData().toInt()),
                       char(separator_->currentData().toInt())});
    showFormat();
    showSettings();
    showResults();
}

void CsvImportWindow::headerChanged(bool header)
{
    if (showing_)
        return;
    // A header row changes the column names and the row count, so the column boxes are rebuilt as
    // well.
    plan_.setHeader(header);
    showFormat();
    showSettings();
    showResults();
}

void CsvImportWindow::settingsChanged()
{
    if (showing_)
        return;
    // Only the results change here; the controls already show these settings.
    plan_.setSettings(settingsFromControls());
    showResults();
}

void CsvImportWindow::showResults()
{
    const ImportSettings& s = import_.settings();
    // The first date as it reads under the chosen order, to check it by.
    QString example;
    for (const CsvInputRow& row : import_.table().rows) {
        // Rows without a date column, or too short to reach it, are passed over.
        if (s.columns.date == kNoColumn || s.columns.date >= row.fields.size())
            continue;
        const QString text = row.fields[s.columns.date].trimmed();
        const DateRead read = readStatementDate(text, s.dateOrder);
        // The example uses the first row whose date reads correctly under the chosen order. If no
        // row qualifies, the fallback text is shown.
        if (read.status != DateStatus::Ok)
            continue;
        // The month by its name, which no order can mistake.
        example = QStringLiteral("%1 is %2").arg(text, QLocale().toString(read.date, QStringLiteral("d MMMM yyyy")));
        break;
    }
    showText(dateExample_, example, QStringLiteral("No date to show as an example"));
    ImportWindow::showResults();
}

QString CsvImportWindow::missingChoice() const
{
    const ColumnMap& map = import_.settings().columns;
    // The date column is checked first, then the amount columns. The message names the first thing
    // still missing.
    if (map.date == kNoColumn)
        return QStringLiteral("Choose the column that holds the dates.");
    // Which message appears depends on the amount layout: debit-and-credit asks for both columns,
    // the single-column layout asks for the amount column.
    if (!isComplete(map))
        return map.debitCredit ? QStringLiteral("Choose the debit and the credit column.")
                               : QStringLiteral("Choose the column that holds the amounts.");
    return {};
}

QString CsvImportWindow::nothingToImport() const
{
    return QStringLiteral("No row can be imported as the columns and formats are chosen.");
}

std::pair<QString, QString> CsvImportWindow::heldRows() const
{
    return {QStringLiteral("hold or release"), QStringLiteral("holds and releases")};
}

} // namespace quillary
