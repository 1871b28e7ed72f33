// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/totals/taxtot.h"

#include "forms/common.h"
#include "forms/csvexport.h"
#include "forms/focus.h"
#include "forms/formbuilder.h"
#include "forms/printdelivery.h"
#include "forms/totals/totalsgrid.h"
#include "forms/totals/totalsmodel.h"
#include "forms/totals/totalstexts.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/help.h"
#include "platform/localeservices.h"
#include "platform/printer.h"
#include "records/categories.h"
#include "records/maintenance.h"
#include "reports/exports.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace quillary {

namespace {

const QString kDesignedCaption = QStringLiteral("Tax Form Totals");

} // namespace

Taxtot::Taxtot(AppState& state, QString* callerPresfile, QWidget* parent)
    : QDialog(parent)
    , state_(state)
    , callerPresfile_(callerPresfile)
    , file_(state.platform.files)
{
    setObjectName(QStringLiteral("Taxtot"));
    setWindowTitle(kDesignedCaption);
    setModal(true);
    buildForm();
    buildMenus();
}

void Taxtot::load()
{
    // The load sequence. A failing step tells the user once, points the
    // record window at the default file and goes on with the next step.
    loading_ = true;
    gridrows = 0;
    if (file_.open(state_.filename) == OpenStatus::Ok) {
        totfilenum = file_.fileNumber();
        numrecs = file_.recordCount();
    } else {
        loadFailed();
    }
    showYear();
    fillYearMenu();
    setupGrid();
    listfil();
    Fillists();
    loading_ = false;
}

Taxtot::~Taxtot() = default;

void Taxtot::fillYearMenu()
{
    std::vector<int> years;
    std::vector<TaxRecord> records;
    if (numrecs > 0 && file_.readAll(records)) {
        if (records.size() > std::size_t(numrecs))
            records.resize(std::size_t(numrecs));
        years = recordYears(records);
    }
    yrmnu_->clear();
    auto* group = new QActionGroup(yrmnu_);
    for (const YearChoice& choice : yearChoices(years)) {
        QAction* a = addMenuItem(yrmnu_,
                                 QStringLiteral("year") + (choice ? QString::number(*choice)
                                                                  : QStringLiteral("All")),
                                 yearText(choice));
        a->setCheckable(true);
        a->setChecked(choice == year_);
        group->addAction(a);
        // A change of state, however it came: menu, keyboard or a screen
        // reader.
        connect(a, &QAction::toggled, this, [this, choice](bool checked) {
            if (checked)
                setYear(choice);
        });
    }
}

void Taxtot::setYear(YearChoice year)
{
    if (year == year_)
        return;
    year_ = year;
    for (QAction* a : yrmnu_->actions())
        if (a->text() == yearText(year) && !a->isChecked())
            a->setChecked(true);
    showYear();
    Fillists();
}

void Taxtot::showYear()
{
    QString caption = kDesignedCaption + QStringLiteral(": ") + state_.filename;
    if (year_)
        caption += QStringLiteral(" (%1)").arg(*year_);
    setWindowTitle(caption);
    // The label is printed with the form: the printout names the year too.
    Label3->setText(year_ ? QStringLiteral("Total %1:").arg(*year_) : QStringLiteral("Total:"));
}

void Taxtot::listfil()
{
    const Kind kind{!Option1->isChecked(), !Option3->isChecked()};
    {
        const QSignalBlocker block(Expense);
        Expense->clear();
        Expense->addItem(kAllTypes);
        Expense->addItems(typeList(kind));
        Expense->setCurrentIndex(Expense->findText(defaultType(kind)));
    }
    Fillists();
}

void Taxtot::Fillists()
{
    if (fill())
        return;
    if (loading_) {
        loadFailed();
        return;
    }
    state_.platform.dialogs.message(
        QStringLiteral("The records of the file '%1' could not be read.").arg(state_.filename),
        Buttons::Ok, Icon::Exclamation);
}

bool Taxtot::fill()
{
    if (numrecs == 0)
        return true;
    const TotalsSelection selection{
        selectionCode(Option1->isChecked(), Option3->isChecked(), Option4->isChecked()),
        Expense->currentText(), year_};
    gridrows = 0;
    std::vector<TaxRecord> records;
    if (!file_.readAll(records)) {
        model_->clear();
        Label2->clear();
        return false;
    }
    if (records.size() > std::size_t(numrecs))
        records.resize(std::size_t(numrecs));
    if (!records.empty())
        totrec = records.back();
    TotalsListing listing = listTotals(records, selection);
    gridrows = int(listing.entries.size());
    model_->setListing(std::move(records), std::move(listing.entries));
    Label2->setText(totalText(listing.total));
    return true;
}

void Taxtot::loadFailed()
{
    if (!loadFailed_) {
        loadFailed_ = true;
        state_.platform.dialogs.message(
            QStringLiteral("No file open, I will open the default file '%1' for you")
                .arg(kDefaultDataFile),
            Buttons::Ok, Icon::None, QStringLiteral("No file"));
    }
    if (callerPresfile_)
        *callerPresfile_ = kDefaultDataFile;
}

void Taxtot::Option1_Click() { listfil(); }
void Taxtot::Option2_Click() { listfil(); }
void Taxtot::Option3_Click() { listfil(); }
void Taxtot::Option4_Click() { listfil(); }
void Taxtot::Expense_Click() { Fillists(); }
void Taxtot::Command1_Click() { close(); }
void Taxtot::exitf_Click() { close(); }

void Taxtot::h_Click()
{
    state_.platform.help.showSection(guide::kTotals);
}

void Taxtot::abt_Click()
{
    showHelpBox(state_.platform.dialogs, totalsAboutText(), kTotalsAboutTitle);
}

void Taxtot::helpb_Click()
{
    showHelpBox(state_.platform.dialogs, totalsHelpText(), kTotalsHelpTitle);
}

void Taxtot::srtdte_Click()
{
    sortRecords(SortOrder::Date);
}

void Taxtot::srttyp_Click()
{
    sortRecords(SortOrder::Type);
}

void Taxtot::sortRecords(SortOrder order)
{
    if (numrecs < 2)
        return;
    // The whole file is replaced at once, so a failure leaves every record
    // where it was, and the record window's handle reads the new order.
    QString error;
    if (!sortFile(file_, order, &error))
        state_.platform.dialogs.message(sortFailedText(file_, error), Buttons::Ok,
                                        Icon::Exclamation, kSortFailedTitle);
}

void Taxtot::prn_Click()
{
    deliverPrintJob(state_.platform.dialogs, state_.platform.printer, QStringLiteral("form"),
                    [this](const PrintTarget& target, QString* error) {
                        return printForm(target, error);
                    },
                    savePath(QStringLiteral("pdf")));
}

bool Taxtot::printForm(const PrintTarget& target, QString* error)
{
    // The button is not part of the printout, and every listed row is, from
    // the first; the scroll bar has nothing left to scroll.
    Command1->hide();
    const int scrolled = Grid1->verticalScrollBar()->value();
    const Qt::ScrollBarPolicy policy = Grid1->verticalScrollBarPolicy();
    const int extra = gridrows > kDesignedRows ? kRowTwips * (gridrows - kDesignedRows) : 0;
    setExtraHeight(extra);
    Grid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->verticalScrollBar()->setValue(0);
    const bool ok = state_.platform.printer.printWidget(*client_, windowTitle(), target, error);
    Grid1->setVerticalScrollBarPolicy(policy);
    setExtraHeight(0);
    Grid1->verticalScrollBar()->setValue(scrolled);
    Command1->show();
    return ok;
}

void Taxtot::exportcsv_Click()
{
    QStringList header;
    for (const TotalsColumnLayout& column : totalsColumns())
        header << column.header;
    const std::vector<TotalsRow> rows = model_->rows();
    exportCsv(state_.platform.dialogs, state_.platform.files, totalsTable(header, rows),
              rows.size() == 1 ? QStringLiteral("1 record")
                               : QStringLiteral("%1 records").arg(rows.size()),
              savePath(QStringLiteral("csv")));
}

QString Taxtot::savePath(const QString& suffix) const
{
    // The listing's year and category, as its caption names them.
    return suggestedSavePath(state_.filename,
                             {year_ ? QString::number(*year_) : QString(), Expense->currentText()},
                             suffix);
}

void Taxtot::pall_Click()
{
    std::vector<TaxRecord> records;
    if (numrecs > 0 && !file_.readAll(records)) {
        state_.platform.dialogs.message(
            QStringLiteral("The records of the file '%1' could not be read, so nothing was printed.")
                .arg(state_.filename),
            Buttons::Ok, Icon::Exclamation);
        return;
    }
    if (records.size() > std::size_t(numrecs))
        records.resize(std::size_t(numrecs));
    if (!records.empty())
        totrec = records.back();
    const QStringList lines = printAllListing(state_.filename, records);
    deliverPrintJob(state_.platform.dialogs, state_.platform.printer,
                    QStringLiteral("record listing"),
                    [&](const PrintTarget& target, QString* error) {
                        return state_.platform.printer.printLines(lines, windowTitle(), target,
                                                                  error);
                    },
                    suggestedSavePath(state_.filename, {QStringLiteral("all records")},
                                      QStringLiteral("pdf")));
}

void Taxtot::closeFile()
{
    file_.close();
    totfilenum = 0;
}

void Taxtot::done(int result)
{
    closeFile();
    QDialog::done(result);
}

void Taxtot::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted())
        closeFile();
}

} // namespace quillary
