// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The summary's parts of a year: the choice of period, the periods table
// and the charts, shown, printed and saved.
#include "forms/summary/taxsum.h"

#include "forms/summary/summarycharts.h"
#include "platform/dialogs.h"
#include "platform/fileservices.h"
#include "reports/exports.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace quillary {

namespace {

const QString kChartTitle = QStringLiteral("Save Chart");

void fill(QStandardItemModel* model, const FigureTable& table)
{
    model->clear();
    model->setColumnCount(int(table.columns.size()));
    model->setHorizontalHeaderLabels(table.columns);
    for (const QStringList& cells : table.rows) {
        QList<QStandardItem*> row;
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QStandardItem(cells.at(c));
            item->setEditable(false);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row << item;
        }
        model->appendRow(row);
    }
}

QTableView* figuresView(QWidget* parent, QStandardItemModel* model, const char* name,
                        const QString& accessible)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setAccessibleName(accessible);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

} // namespace

QWidget* Taxsum::buildPeriodsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PeriodsPage"));
    periodsModel_ = new QStandardItemModel(this);
    periodsView_ = figuresView(page, periodsModel_, "PeriodsTable",
                               QStringLiteral("Estimated tax periods"));
    periodsNotes_ = new QLabel(page);
    periodsNotes_->setObjectName(QStringLiteral("PeriodsNotes"));
    periodsNotes_->setWordWrap(true);
    periodsNotes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(periodsView_, 1);
    layout->addWidget(periodsNotes_);
    return page;
}

QWidget* Taxsum::buildChartsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ChartsPage"));
    auto* label = new QLabel(QStringLiteral("Cha&rt:"), page);
    label->setObjectName(QStringLiteral("ChartLabel"));
    chartBox_ = new QComboBox(page);
    chartBox_->setObjectName(QStringLiteral("Chart"));
    chartBox_->setAccessibleName(QStringLiteral("Chart"));
    chartBox_->addItem(QStringLiteral("Income and expenses by month"), int(ChartKind::IncomeAndExpenses));
    chartBox_->addItem(QStringLiteral("Expense categories by size"), int(ChartKind::ExpenseCategories));
    chartBox_->addItem(QStringLiteral("Business result from 1 January"), int(ChartKind::BusinessResult));
    label->setBuddy(chartBox_);
    chartView_ = new QChartView(page);
    chartView_->setObjectName(QStringLiteral("ChartView"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(360, 240);
    chartView_->setFocusPolicy(Qt::StrongFocus);
    chartView_->setAccessibleName(QStringLiteral("Chart"));
    chartModel_ = new QStandardItemModel(this);
    chartTableView_ = figuresView(page, chartModel_, "ChartFigures",
                                  QStringLiteral("Figures of the chart"));
    auto* choose = new QHBoxLayout;
    choose->addWidget(label);
    choose->addWidget(chartBox_);
    choose->addStretch(1);
    auto* sideBySide = new QHBoxLayout;
    sideBySide->addWidget(chartView_, 3);
    sideBySide->addWidget(chartTableView_, 2);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addLayout(choose);
    layout->addLayout(sideBySide, 1);
    connect(chartBox_, &QComboBox::currentIndexChanged, this, &Taxsum::showChart);
    return page;
}

std::optional<TaxPeriod> Taxsum::period() const
{
    const std::optional<int> chosenYear = year();
    const QVariant data = periodBox_->currentData();
    if (!chosenYear || !data.isValid())
        return std::nullopt;
    const TaxPeriod part = periodFromCode(*chosenYear, data.toInt());
    return part.wholeYear() ? std::nullopt : std::optional<TaxPeriod>(part);
}

void Taxsum::offerPeriods()
{
    const QSignalBlocker block(periodBox_);
    const QVariant was = periodBox_->currentData();
    periodBox_->clear();
    const std::optional<int> chosenYear = year();
    if (!chosenYear) {
        periodBox_->addItem(QStringLiteral("Whole years"));
        periodBox_->setEnabled(false);
        return;
    }
    periodBox_->setEnabled(true);
    for (const TaxPeriod& part : periodChoices(*chosenYear))
        periodBox_->addItem(part.choiceText(), part.code());
    // The same part of another year stays chosen.
    periodBox_->setCurrentIndex(std::max(0, was.isValid() ? periodBox_->findData(was) : 0));
}

void Taxsum::showWholeYear()
{
    if (period())
        periodBox_->setCurrentIndex(0);
}

const PeriodsTable* Taxsum::periodsOfYear()
{
    if (!summary_.year)
        return nullptr;
    if (!months_)
        months_ = yearInMonths(records_, *summary_.year);
    if (!periods_)
        periods_ = periodsTable(*months_);
    return &*periods_;
}

const ChartFigures* Taxsum::chartFigures()
{
    if (!summary_.year)
        return nullptr;
    if (!charts_) {
        if (!months_)
            months_ = yearInMonths(records_, *summary_.year);
        std::optional<YearInMonths> last;
        const std::vector<int>& years = records_.years();
        if (std::find(years.begin(), years.end(), *summary_.year - 1) != years.end())
            last = yearInMonths(records_, *summary_.year - 1);
        // The categories of the whole year, whatever part of it is shown.
        const Summary whole = summary_.period ? computeSummary(records_, *summary_.year) : Summary();
        charts_ = quillary::chartFigures(*months_, last ? &*last : nullptr,
                                         summary_.period ? whole : summary_);
    }
    return &*charts_;
}

void Taxsum::showPeriodsTable()
{
    const PeriodsTable* table = periodsOfYear();
    if (!table) {
        periodsModel_->clear();
        periodsNotes_->setText(QStringLiteral("Choose a tax year to see its estimated tax periods."));
        return;
    }
    fill(periodsModel_, periodsFigureTable(*table));
    periodsView_->resizeColumnsToContents();
    for (int c = 0; c < periodsModel_->columnCount(); ++c)
        periodsView_->setColumnWidth(c, periodsView_->columnWidth(c) + 12);
    QStringList notes;
    notes << QStringLiteral("Estimated tax is paid for each period by the date under it; the "
                            "annualized income method of Form 2210 asks for each period's figures "
                            "from 1 January. The program computes no tax.")
          << QStringLiteral("Due dates: ") + table->source + u'.';
    if (!table->note.isEmpty())
        notes << table->note;
    if (!table->caution.isEmpty())
        notes << table->caution;
    if (table->notCounted > 0)
        notes << QStringLiteral("%1 of the year's records are not counted: see the records not "
                                "counted below.")
                     .arg(table->notCounted);
    periodsNotes_->setText(notes.join(u'\n'));
}

void Taxsum::showChart()
{
    const ChartFigures* figures = chartFigures();
    const ChartKind kind = ChartKind(chartBox_->currentData().toInt());
    QChart* old = chartView_->chart();
    if (!figures) {
        chartView_->setChart(new QChart);
        delete old;
        chartModel_->clear();
        chartView_->setAccessibleName(QStringLiteral("No chart: choose a tax year"));
        chartView_->setAccessibleDescription(QString());
        return;
    }
    chartView_->setChart(makeChart(kind, *figures));
    delete old;
    chartView_->setAccessibleName(chartTitle(kind, figures->year));
    chartView_->setAccessibleDescription(chartDescription(kind, *figures));
    fill(chartModel_, chartTable(kind, *figures));
    chartTableView_->resizeColumnsToContents();
}

void Taxsum::savechart_Click()
{
    Dialogs& dialogs = state_.platform.dialogs;
    const ChartFigures* figures = chartFigures();
    if (!figures) {
        dialogs.message(QStringLiteral("The charts are of one tax year. Choose the year first."),
                        Buttons::Ok, Icon::Exclamation, kChartTitle);
        return;
    }
    const ChartKind kind = ChartKind(chartBox_->currentData().toInt());
    static const char* const words[] = {"income and expenses", "expense categories", "business result"};
    const QString suggested =
        suggestedSavePath(state_.filename,
                          {QString::number(figures->year), QLatin1String(words[int(kind)])},
                          QStringLiteral("png"));
    const std::optional<QString> path = dialogs.exportFileName(
        kChartTitle, QStringLiteral("PNG Images (*.png);;SVG Drawings (*.svg)"), suggested);
    if (!path)
        return;
    const bool svg = QFileInfo(*path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0;
    const QByteArray bytes = svg ? chartSvg(kind, *figures) : chartPng(kind, *figures);
    QString error;
    if (bytes.isEmpty())
        error = QStringLiteral("the chart could not be drawn");
    if (error.isEmpty() && state_.platform.files.writeFileAtomically(*path, bytes, &error)) {
        dialogs.message(QStringLiteral("The chart \"%1\" was saved to '%2'.")
                            .arg(chartTitle(kind, figures->year), *path),
                        Buttons::Ok, Icon::Information, kChartTitle);
        return;
    }
    dialogs.message(QStringLiteral("The chart could not be saved to '%1': %2.\n\nAn earlier file "
                                   "of that name is as it was.")
                        .arg(*path, error),
                    Buttons::Ok, Icon::Exclamation, kChartTitle);
}

} // namespace quillary
