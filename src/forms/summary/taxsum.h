// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "session/appstate.h"
#include "records/datafile.h"
#include "mileage/mileagefile.h"
#include "payees/payeefile.h"
#include "payees/payeefigures.h"
#include "reports/register.h"
#include "tax/periodfigures.h"
#include "tax/summary.h"
#include "tax/worksheet.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenuBar;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QChartView;

namespace quillary {

struct PrintTarget;
class MissingReceiptsModel;
class NotCountedModel;
class SummaryModel;

// The tax year summary: every category of the four kinds with its number of
// records, its total and how many of them have receipts for one year of the
// file named by state.filename, the totals of income, expenses and the
// business result, the records that add to no figure and the business
// expenses whose receipt is missing. It reads the file and its receipts
// index once, the file through a handle of its own opened by load() and
// kept until it is closed, and changes neither.
class Taxsum : public QDialog {
    Q_OBJECT
public:
    // Builds the form; load() then reads the file.
    Taxsum(AppState& state, QWidget* parent = nullptr);
    ~Taxsum() override;

    // Reads the file and shows the summary of the year to start with. When
    // the file cannot be read the user is told and the answer is false: the
    // window is not to be shown.
    bool load();
    bool isLoaded() const { return loaded_; }
    int fileNumber() const;
    int recordCount() const { return int(records_.size()); }

    YearChoice year() const;
    // The part of the year chosen; none for all years or the whole year.
    std::optional<TaxPeriod> period() const;
    const Summary& summary() const { return summary_; }
    // How the rows are arranged and what they show, as on the screen.
    SummaryOptions options() const;
    SummaryModel* summaryModel() const { return summaryModel_; }
    NotCountedModel* notCountedModel() const { return notCountedModel_; }
    MissingReceiptsModel* missingReceiptsModel() const { return missingModel_; }

    // The record the user chose from the records not counted or the
    // receipts missing, to be shown in the record window; 0 when none was
    // chosen.
    int chosenRecord() const { return chosen_; }
    // Whether the user chose the payees from the File menu.
    bool payeesWanted() const { return payeesWanted_; }
    // Why it was not counted: the field to be corrected first.
    FieldToCorrect chosenField() const { return fieldToCorrect(chosenReasons_); }

public slots:
    void prn_Click();
    // The summary as shown, as CSV.
    void exportcsv_Click();
    // The chosen year's totals for tax software, as a TXF file.
    void exporttxf_Click();
    // The chosen year for the preparer: summary, worksheet, records, TXF
    // file and receipts in one ZIP file.
    void exportpackage_Click();
    // Closes the summary for the payees of its year (payeesWanted()).
    void payees_Click();
    // The chart shown, as a PNG image or an SVG drawing.
    void savechart_Click();
    void exitf_Click();
    void h_Click();

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void buildMenus();
    // The pages of the periods table and of the charts.
    QWidget* buildPeriodsPage();
    QWidget* buildChartsPage();
    // The periods of the year chosen, offered anew when it changes.
    void offerPeriods();
    // The whole year of a package or a TXF file: a part of it chosen, the
    // whole year is shown first.
    void showWholeYear();
    // Worked out when their page is shown, once per year.
    void showPeriodsTable();
    void showChart();
    const ChartFigures* chartFigures();
    const PeriodsTable* periodsOfYear();
    // Counts again for the chosen year and shows the result.
    void recount();
    // Shows the receipts missing, or the line that stands for them.
    void showReceiptsMissing();
    // Shows the rows of the summary, with or without the empty categories.
    void showRows();
    void chooseRecord(const QModelIndex& index);
    bool print(const PrintTarget& target, QString* error);
    // Where a save dialog starts for the summary shown: beside the data
    // file, named for it and the year ("Taxrecs 2025 summary.pdf").
    QString savePath(const QString& suffix) const;

    AppState& state_;
    DataFile file_;
    bool loaded_ = false;
    DatedRecords records_;
    // The receipts of records_, read with them.
    ReceiptCounts receipts_;
    Summary summary_;
    // The year before the chosen one, to set beside it.
    std::optional<Summary> lastYear_;
    // The file's mileage log, read with the records; its figures for the
    // year chosen and the year before.
    MileageFile mileageFile_;
    std::optional<MileageOnForms> mileage_;
    std::optional<MileageOnForms> mileageLast_;
    void countMileage();
    // The records as the payees count them, what is kept about the payees
    // and the year's Forms 1099, for Schedule C's questions I and J.
    std::unique_ptr<RegisterData> payeeData_;
    PayeeBook payeeBook_;
    QString payeesUnread_; // why the payee file could not be read, if so
    std::optional<FormsOfYear> forms1099_;
    // The year's Forms 1099, when the rows shown are by tax form (or
    // whateverShown: for the worksheet of the tax package).
    void countForms1099(bool whateverShown = false);
    // The year's figures by month, for the periods table and the charts,
    // counted when either is first shown for the year.
    std::optional<YearInMonths> months_;
    std::optional<PeriodsTable> periods_;
    std::optional<ChartFigures> charts_;
    bool payeesWanted_ = false;
    int chosen_ = 0;
    unsigned chosenReasons_ = 0;

    SummaryModel* summaryModel_ = nullptr;
    NotCountedModel* notCountedModel_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QLabel* yearLabel_ = nullptr;
    QComboBox* yearBox_ = nullptr;
    QLabel* periodLabel_ = nullptr;
    QComboBox* periodBox_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableView* periodsView_ = nullptr;
    QStandardItemModel* periodsModel_ = nullptr;
    QLabel* periodsNotes_ = nullptr;
    QComboBox* chartBox_ = nullptr;
    QChartView* chartView_ = nullptr;
    QTableView* chartTableView_ = nullptr;
    QStandardItemModel* chartModel_ = nullptr;
    QCheckBox* hideEmpty_ = nullptr;
    QLabel* arrangementLabel_ = nullptr;
    QComboBox* arrangement_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* counts_ = nullptr;
    QTableView* summaryView_ = nullptr;
    QLabel* notCountedLabel_ = nullptr;
    QLabel* notCountedHint_ = nullptr;
    QTableView* notCountedView_ = nullptr;
    MissingReceiptsModel* missingModel_ = nullptr;
    QLabel* missingLabel_ = nullptr;
    QLabel* missingHint_ = nullptr;
    QTableView* missingView_ = nullptr;
};

} // namespace quillary
