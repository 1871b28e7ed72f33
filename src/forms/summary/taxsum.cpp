// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/summary/taxsum.h"

#include "forms/csvexport.h"
#include "forms/printdelivery.h"
#include "forms/summary/summarycharts.h"
#include "forms/summary/summarymodel.h"
#include "forms/summary/summaryprint.h"
#include "forms/summary/summaryreceipts.h"
#include "platform/dialogs.h"
#include "platform/help.h"
#include "platform/localeservices.h"
#include "platform/menus.h"
#include "platform/printer.h"
#include "session/filedocument.h"
#include "session/mileagedocument.h"
#include "session/payeedocument.h"
#include "tax/mileagelines.h"
#include "reports/exports.h"
#include "tax/summarylayout.h"
#include "tax/summarytable.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace quillary {

namespace {

const QString kCaption = QStringLiteral("Tax Year Summary");

void setNames(QWidget* widget, const char* name, const QString& accessible)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessible);
}

void setUpTable(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setTabKeyNavigation(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* rows = view->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
}

} // namespace

Taxsum::Taxsum(AppState& state, QWidget* parent)
    : QDialog(parent)
    , state_(state)
    , file_(state.platform.files)
{
    setObjectName(QStringLiteral("Taxsum"));
    setWindowTitle(kCaption + QStringLiteral(": ") + state_.filename);
    setModal(true);
    buildForm();
    buildMenus();
}

Taxsum::~Taxsum() = default;

int Taxsum::fileNumber() const
{
    return file_.fileNumber();
}

void Taxsum::buildForm()
{
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("menuBar"));

    yearLabel_ = new QLabel(QStringLiteral("Tax &year:"), this);
    yearLabel_->setObjectName(QStringLiteral("yearLabel"));
    yearBox_ = new QComboBox(this);
    setNames(yearBox_, "Year", QStringLiteral("Tax year"));
    yearBox_->setEditable(false);
    yearBox_->setMinimumContentsLength(9);
    yearLabel_->setBuddy(yearBox_);

    // Part of the year: an estimated-tax period, a quarter or a month.
    periodLabel_ = new QLabel(QStringLiteral("&Period:"), this);
    periodLabel_->setObjectName(QStringLiteral("PeriodLabel"));
    periodBox_ = new QComboBox(this);
    setNames(periodBox_, "Period", QStringLiteral("Period"));
    periodBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    periodBox_->setMinimumContentsLength(12);
    periodLabel_->setBuddy(periodBox_);

    hideEmpty_ = new QCheckBox(QStringLiteral("Hide categories &without records"), this);
    setNames(hideEmpty_, "HideEmpty", QStringLiteral("Hide categories without records"));

    arrangementLabel_ = new QLabel(QStringLiteral("&Arrange:"), this);
    arrangementLabel_->setObjectName(QStringLiteral("ArrangementLabel"));
    arrangement_ = new QComboBox(this);
    setNames(arrangement_, "Arrangement", QStringLiteral("Arrange"));
    arrangement_->addItem(QStringLiteral("By kind"), int(Arrangement::ByKind));
    arrangement_->addItem(QStringLiteral("By tax form"), int(Arrangement::ByTaxForm));
    arrangementLabel_->setBuddy(arrangement_);

    close_ = new QPushButton(QStringLiteral("&Close"), this);
    setNames(close_, "Command1", QStringLiteral("Close"));
    // Enter in a list belongs to the list: no button takes it.
    close_->setAutoDefault(false);

    counts_ = new QLabel(this);
    setNames(counts_, "Counts", QStringLiteral("Records counted"));

    summaryModel_ = new SummaryModel(this);
    summaryView_ = new QTableView(this);
    setNames(summaryView_, "Grid1", QStringLiteral("Summary"));
    summaryView_->setModel(summaryModel_);
    summaryView_->setItemDelegate(new SummaryDelegate(summaryView_));
    setUpTable(summaryView_);
    QHeaderView* header = summaryView_->horizontalHeader();
    const QFontMetrics metrics = summaryView_->fontMetrics();
    QFont bold = summaryView_->font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    header->setSectionResizeMode(SummaryModel::ColCategory, QHeaderView::Interactive);
    header->setSectionResizeMode(SummaryModel::ColNote, QHeaderView::Stretch);
    header->setSectionResizeMode(SummaryModel::ColLine, QHeaderView::Fixed);
    header->setSectionResizeMode(SummaryModel::ColLastYear, QHeaderView::Fixed);
    header->setSectionResizeMode(SummaryModel::ColRecords, QHeaderView::Fixed);
    header->setSectionResizeMode(SummaryModel::ColTotal, QHeaderView::Fixed);
    header->setSectionResizeMode(SummaryModel::ColBar, QHeaderView::Fixed);
    header->setSectionResizeMode(SummaryModel::ColReceipts, QHeaderView::Fixed);
    summaryView_->setColumnWidth(
        SummaryModel::ColReceipts,
        std::max(boldMetrics.horizontalAdvance(QStringLiteral("Receipts")),
                 metrics.horizontalAdvance(receiptsText(9999, 9999)))
            + 24);
    summaryView_->setColumnWidth(SummaryModel::ColRecords,
                                 boldMetrics.horizontalAdvance(QStringLiteral("Records")) + 24);
    // Room for the largest total of amounts as wide as the field.
    summaryView_->setColumnWidth(
        SummaryModel::ColTotal,
        boldMetrics.horizontalAdvance(moneyText(Currency{-999999999999990000})) + 16);
    summaryView_->setColumnWidth(SummaryModel::ColBar,
                                 metrics.horizontalAdvance(QLatin1Char('M')) * 14);
    summaryView_->setColumnWidth(SummaryModel::ColLastYear,
                                 summaryView_->columnWidth(SummaryModel::ColTotal));
    summaryView_->setColumnWidth(SummaryModel::ColLine,
                                 boldMetrics.horizontalAdvance(QStringLiteral("Sch C 27b")) + 24);
    summaryView_->setColumnWidth(
        SummaryModel::ColCategory,
        boldMetrics.horizontalAdvance(QStringLiteral("Rent/Lease (Veh.,Mach.,Equip.)")) + 40);
    // The line after the category, last year after this year's total.
    header->moveSection(header->visualIndex(SummaryModel::ColLine), 1);
    header->moveSection(header->visualIndex(SummaryModel::ColLastYear),
                        header->visualIndex(SummaryModel::ColTotal) + 1);

    notCountedLabel_ = new QLabel(this);
    notCountedLabel_->setObjectName(QStringLiteral("NotCountedLabel"));
    QFont labelFont = notCountedLabel_->font();
    labelFont.setBold(true);
    notCountedLabel_->setFont(labelFont);
    notCountedHint_ = new QLabel(
        QStringLiteral("These records add to no figure. Double-click one, or select it and "
                       "press Enter, to correct it in the record window."),
        this);
    notCountedHint_->setObjectName(QStringLiteral("NotCountedHint"));
    notCountedHint_->setWordWrap(true);

    notCountedModel_ = new NotCountedModel(this);
    notCountedView_ = new QTableView(this);
    setNames(notCountedView_, "NotCounted", QStringLiteral("Records not counted"));
    notCountedView_->setModel(notCountedModel_);
    setUpTable(notCountedView_);
    notCountedLabel_->setBuddy(notCountedView_);
    QHeaderView* ncHeader = notCountedView_->horizontalHeader();
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    notCountedView_->setColumnWidth(NcNumber, boldMetrics.horizontalAdvance(QStringLiteral("Record")) + 20);
    notCountedView_->setColumnWidth(NcDate, metrics.horizontalAdvance(shortDate(QDate(2000, 12, 28))) + 40);
    notCountedView_->setColumnWidth(NcAmount, digit * 14 + 16);
    notCountedView_->setColumnWidth(NcDescription, metrics.horizontalAdvance(QLatin1Char('M')) * 13);
    ncHeader->setStretchLastSection(true);
    notCountedView_->setFixedHeight(ncHeader->sizeHint().height()
                                    + 5 * notCountedView_->verticalHeader()->defaultSectionSize()
                                    + 2 * notCountedView_->frameWidth());

    // The business expenses whose receipt is missing, under the records
    // not counted and in the same way: either is a thing to mend before
    // filing, from the record window.
    missingLabel_ = new QLabel(this);
    missingLabel_->setObjectName(QStringLiteral("MissingLabel"));
    missingLabel_->setFont(labelFont);
    missingLabel_->setWordWrap(true);
    missingHint_ = new QLabel(
        QStringLiteral("Business expenses of %1 or more without a receipt, which the IRS asks "
                       "for. Double-click one, or select it and press Enter, to show it in the "
                       "record window and attach its receipt there.")
            .arg(moneyText(kReceiptThreshold)),
        this);
    missingHint_->setObjectName(QStringLiteral("MissingHint"));
    missingHint_->setWordWrap(true);
    missingModel_ = new MissingReceiptsModel(this);
    missingView_ = new QTableView(this);
    setNames(missingView_, "ReceiptsMissing", kReceiptsMissing);
    missingView_->setModel(missingModel_);
    setUpTable(missingView_);
    missingLabel_->setBuddy(missingView_);
    const int em = metrics.horizontalAdvance(QLatin1Char('M'));
    missingView_->setColumnWidth(MrNumber, notCountedView_->columnWidth(NcNumber));
    missingView_->setColumnWidth(MrDate, notCountedView_->columnWidth(NcDate));
    missingView_->setColumnWidth(MrParty, em * 12);
    // The longest category whole: it says what the receipt is for.
    missingView_->setColumnWidth(
        MrCategory, metrics.horizontalAdvance(QStringLiteral("Rent/Lease (Veh.,Mach.,Equip.)")) + 24);
    missingView_->setColumnWidth(MrAmount, digit * 14 + 16);
    missingView_->horizontalHeader()->setSectionResizeMode(MrDescription, QHeaderView::Stretch);
    missingView_->setFixedHeight(notCountedView_->maximumHeight());

    // The summary's table, the periods and the charts share its place.
    tabs_ = new QTabWidget(this);
    setNames(tabs_, "Pages", QStringLiteral("Summary, periods and charts"));
    tabs_->addTab(summaryView_, QStringLiteral("&Summary"));
    tabs_->addTab(buildPeriodsPage(), QStringLiteral("Peri&ods"));
    tabs_->addTab(buildChartsPage(), QStringLiteral("Char&ts"));
    tabs_->setDocumentMode(true);
    tabs_->tabBar()->setObjectName(QStringLiteral("PagesBar"));
    tabs_->tabBar()->setAccessibleName(QStringLiteral("Pages"));

    auto* top = new QHBoxLayout;
    top->addWidget(yearLabel_);
    top->addWidget(yearBox_);
    top->addSpacing(8);
    top->addWidget(periodLabel_);
    top->addWidget(periodBox_);
    top->addSpacing(12);
    top->addWidget(hideEmpty_);
    top->addSpacing(16);
    top->addWidget(arrangementLabel_);
    top->addWidget(arrangement_);
    top->addStretch(1);
    top->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar_);
    layout->addLayout(top);
    layout->addWidget(counts_);
    layout->addWidget(tabs_, 1);
    layout->addSpacing(4);
    layout->addWidget(notCountedLabel_);
    layout->addWidget(notCountedHint_);
    layout->addWidget(notCountedView_);
    layout->addSpacing(4);
    layout->addWidget(missingLabel_);
    layout->addWidget(missingHint_);
    layout->addWidget(missingView_);

    setTabOrder(yearBox_, periodBox_);
    setTabOrder(periodBox_, hideEmpty_);
    setTabOrder(hideEmpty_, arrangement_);
    setTabOrder(arrangement_, tabs_->tabBar());
    setTabOrder(tabs_->tabBar(), summaryView_);
    setTabOrder(summaryView_, periodsView_);
    setTabOrder(periodsView_, chartBox_);
    setTabOrder(chartBox_, chartTableView_);
    setTabOrder(chartTableView_, notCountedView_);
    setTabOrder(notCountedView_, missingView_);
    setTabOrder(missingView_, close_);

    connect(yearBox_, &QComboBox::currentIndexChanged, this, [this] {
        offerPeriods();
        recount();
    });
    connect(periodBox_, &QComboBox::currentIndexChanged, this, &Taxsum::recount);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            showPeriodsTable();
        else if (page == 2)
            showChart();
    });
    connect(hideEmpty_, &QCheckBox::toggled, this, &Taxsum::showRows);
    connect(arrangement_, &QComboBox::currentIndexChanged, this, &Taxsum::showRows);
    connect(close_, &QPushButton::clicked, this, &Taxsum::exitf_Click);
    connect(notCountedView_, &QAbstractItemView::activated, this, &Taxsum::chooseRecord);
    connect(missingView_, &QAbstractItemView::activated, this, &Taxsum::chooseRecord);

    // Wide enough for the longest category and a large figure without a
    // horizontal scroll bar; as high as the screen allows, up to about every
    // row of a year at once.
    const int width = boldMetrics.horizontalAdvance(QStringLiteral("Rent/Lease (Veh.,Mach.,Equip.)"))
        + summaryView_->columnWidth(SummaryModel::ColRecords)
        + summaryView_->columnWidth(SummaryModel::ColTotal)
        + summaryView_->columnWidth(SummaryModel::ColBar)
        + summaryView_->columnWidth(SummaryModel::ColLine)
        + summaryView_->columnWidth(SummaryModel::ColLastYear)
        + summaryView_->columnWidth(SummaryModel::ColReceipts)
        + metrics.horizontalAdvance(QLatin1Char('M')) * 20 + 90;
    const int wanted = 34 * summaryView_->verticalHeader()->defaultSectionSize() + 300
        + missingView_->maximumHeight() + 3 * metrics.lineSpacing();
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::min(width, available.width() - 40), std::min(wanted, available.height() - 60));
    setMinimumSize(std::min(width, available.width() - 40) * 3 / 4, 360);
}

void Taxsum::buildMenus()
{
    QMenu* fl = addMenuBarMenu(menuBar_, QStringLiteral("fl"), QStringLiteral("&File"));
    addMenuCommand(fl, QStringLiteral("prn"), QStringLiteral("&Print"), this, &Taxsum::prn_Click)
        ->setShortcut(QKeySequence::Print);
    addMenuCommand(fl, QStringLiteral("exportcsv"), kExportMenuCaption, this,
                   &Taxsum::exportcsv_Click);
    addMenuSeparator(fl, QStringLiteral("hyph"));
    addMenuCommand(fl, QStringLiteral("exitf"), QStringLiteral("E&xit"), this,
                   &Taxsum::exitf_Click);
    addMenuSeparator(fl, QStringLiteral("txfsep"));
    addMenuCommand(fl, QStringLiteral("exporttxf"),
                   QStringLiteral("Export for Tax &Software (TXF)..."), this,
                   &Taxsum::exporttxf_Click);
    addMenuCommand(fl, QStringLiteral("exportpackage"), QStringLiteral("Export Tax &Package..."),
                   this, &Taxsum::exportpackage_Click);
    addMenuSeparator(fl, QStringLiteral("payeessep"));
    addMenuCommand(fl, QStringLiteral("payees"), QStringLiteral("&Payees..."), this,
                   &Taxsum::payees_Click);
    addMenuSeparator(fl, QStringLiteral("chartsep"));
    addMenuCommand(fl, QStringLiteral("savechart"), QStringLiteral("Save C&hart as Image..."), this,
                   &Taxsum::savechart_Click);
    QMenu* hl = addMenuBarMenu(menuBar_, QStringLiteral("hl"), QStringLiteral("&Help"));
    addMenuCommand(hl, QStringLiteral("h"), QStringLiteral("&Help"), this, &Taxsum::h_Click)
        ->setShortcut(Qt::Key_F1);
}

bool Taxsum::load()
{
    Dialogs& dialogs = state_.platform.dialogs;
    QString error;
    std::vector<TaxRecord> records;
    if (file_.open(state_.filename, &error) != OpenStatus::Ok) {
        dialogs.message(QStringLiteral("The file '%1' could not be opened, so there is no summary "
                                       "to show.%2")
                            .arg(state_.filename, error.isEmpty() ? QString() : u' ' + error),
                        Buttons::Ok, Icon::Exclamation, kCaption);
        return false;
    }
    const int count = file_.recordCount();
    // The records and their receipts as the file's document has them, read
    // and settled once for every window on the file; without one (a window
    // of its own), from the file.
    std::shared_ptr<FileDocument> document =
        state_.documents ? state_.documents->open(state_.filename) : nullptr;
    const bool fromDocument = document && document->ensureCurrent();
    if (fromDocument) {
        records = document->records();
        receipts_ = receiptCounts(document->settledIndex(), document->receiptsByRecord(),
                                  records, document->indexPath());
        records_ = DatedRecords(std::move(records));
    } else if (count > 0 && !file_.readAll(records)) {
        dialogs.message(QStringLiteral("The records of the file '%1' could not be read, so there "
                                       "is no summary to show.")
                            .arg(state_.filename),
                        Buttons::Ok, Icon::Exclamation, kCaption);
        file_.close();
        return false;
    }
    // The log as the mileage window last wrote it, through the document
    // they share.
    mileageFile_ = document ? document->mileage().current()
                            : readMileageFile(mileagePath(QFileInfo(state_.filename).absoluteFilePath()));
    // What is kept about the payees, for Schedule C's questions on Forms
    // 1099; a file that cannot be read counts as none.
    const PayeeFile payees = document ? document->payees().current()
                                      : readPayeeFile(payeesPath(QFileInfo(state_.filename).absoluteFilePath()));
    payeeBook_ = payees.book;
    payeesUnread_ = payees.writable() ? QString() : payees.problems.value(0);
    if (!fromDocument) {
        if (records.size() > std::size_t(count))
            records.resize(std::size_t(count));
        // With the records they belong to: the index settled with them.
        receipts_ = readReceiptCounts(state_.filename, records);
        records_ = DatedRecords(std::move(records));
    }
    loaded_ = true;

    const YearChoice start = defaultYearChoice(records_.years(), Clock::today());
    {
        const QSignalBlocker block(yearBox_);
        for (const YearChoice& year : yearChoices(records_.years()))
            yearBox_->addItem(yearText(year), year ? QVariant(*year) : QVariant());
        yearBox_->setCurrentIndex(yearBox_->findText(yearText(start)));
    }
    offerPeriods();
    recount();
    return true;
}

YearChoice Taxsum::year() const
{
    const QVariant data = yearBox_->currentData();
    return data.isValid() ? YearChoice(data.toInt()) : std::nullopt;
}

void Taxsum::recount()
{
    const std::optional<TaxPeriod> part = period();
    summary_ = part ? computeSummary(records_, *part, receipts_) : computeSummary(records_, year(), receipts_);
    // Beside the year before, when the file holds records of it: a year
    // compared with nothing would flag nothing and show zeros. A part of
    // the year is set beside the same part of the year before.
    lastYear_.reset();
    const std::vector<int>& years = records_.years();
    if (summary_.year && std::find(years.begin(), years.end(), *summary_.year - 1) != years.end())
        lastYear_ = part ? computeSummary(records_, part->inYear(*summary_.year - 1))
                         : computeSummary(records_, *summary_.year - 1);
    // The periods and the charts are of the year: counted again only for
    // another one.
    if (months_ && (!summary_.year || months_->year != *summary_.year)) {
        months_.reset();
        periods_.reset();
        charts_.reset();
    }
    countMileage();
    forms1099_.reset();
    counts_->setText(countsText(summary_, recordCount()));
    // Read by its text, the figures, not only by its name.
    counts_->setAccessibleName(counts_->text());
    notCountedLabel_->setText(u'&' + notCountedTitle(summary_));
    notCountedModel_->setRecords(summary_.notCounted);
    notCountedView_->setEnabled(!summary_.notCounted.empty());
    notCountedHint_->setVisible(!summary_.notCounted.empty());
    showReceiptsMissing();
    showRows();
    if (tabs_->currentIndex() == 1)
        showPeriodsTable();
    else if (tabs_->currentIndex() == 2)
        showChart();
}

void Taxsum::showReceiptsMissing()
{
    const bool list = !summary_.receiptsMissing.empty();
    QString title = receiptsMissingTitle(summary_);
    // A path in the line may hold an '&', which is no mnemonic.
    title.replace(u'&', QStringLiteral("&&"));
    if (list)
        title.insert(kReceiptsMissing.indexOf(u'm'), u'&');
    missingLabel_->setText(title);
    missingModel_->setRecords(summary_.receiptsMissing);
    missingHint_->setVisible(list);
    missingView_->setVisible(list);
    summaryModel_->setReceiptsUnknown(summary_.receiptsWhy);
}

void Taxsum::showRows()
{
    countForms1099();
    summaryModel_->setRows(arrangedRows(summary_, options()));
    summaryView_->clearSpans();
    const auto& rows = summaryModel_->rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].style == SummaryRow::Style::SectionHeading
            || rows[i].style == SummaryRow::Style::Remark)
            summaryView_->setSpan(int(i), 0, 1, SummaryModel::kColumns);
    // Lines and last year belong to a year; the lines of a form have no
    // bars, and their wording takes the bars' room.
    const bool byForm = options().arrangement == Arrangement::ByTaxForm;
    summaryView_->setColumnHidden(SummaryModel::ColLine, !summary_.year);
    summaryView_->setColumnHidden(SummaryModel::ColLastYear, !lastYear_);
    if (byForm != summaryView_->isColumnHidden(SummaryModel::ColBar)) {
        // The width the bars were given (a hidden column has none).
        const int bar = summaryView_->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 14;
        const int category = summaryView_->columnWidth(SummaryModel::ColCategory);
        summaryView_->setColumnHidden(SummaryModel::ColBar, byForm);
        summaryView_->setColumnWidth(SummaryModel::ColCategory,
                                     byForm ? category + bar : category - bar);
    }
}

SummaryOptions Taxsum::options() const
{
    SummaryOptions options;
    options.hideEmpty = hideEmpty_->isChecked();
    options.arrangement = Arrangement(arrangement_->currentData().toInt());
    options.lastYear = lastYear_ ? &*lastYear_ : nullptr;
    options.lines = &TaxLineTable::builtIn();
    options.mileage = mileage_ ? &*mileage_ : nullptr;
    options.mileageLastYear = mileageLast_ ? &*mileageLast_ : nullptr;
    options.forms1099 = forms1099_ ? &*forms1099_ : nullptr;
    return options;
}

void Taxsum::chooseRecord(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Both lists give the record's number under the same role.
    static_assert(int(NotCountedModel::RecordRole) == int(MissingReceiptsModel::RecordRole));
    chosen_ = index.data(NotCountedModel::RecordRole).toInt();
    chosenReasons_ = 0;
    for (const NotCountedRecord& record : summary_.notCounted)
        if (record.number == chosen_)
            chosenReasons_ = record.reasons;
    accept();
}

void Taxsum::exportcsv_Click()
{
    exportCsv(state_.platform.dialogs, state_.platform.files,
              summaryTable(summary_, options()),
              summary_.year ? QStringLiteral("The summary of %1").arg(summaryPeriodText(summary_))
                            : QStringLiteral("The summary of all years"),
              savePath(QStringLiteral("csv")));
}

QString Taxsum::savePath(const QString& suffix) const
{
    return suggestedSavePath(
        state_.filename,
        {summary_.year ? QString::number(*summary_.year) : QString(),
         summary_.period ? summary_.period->name() : QString(), QStringLiteral("summary")},
        suffix);
}

void Taxsum::prn_Click()
{
    deliverPrintJob(state_.platform.dialogs, state_.platform.printer, QStringLiteral("summary"),
                    [this](const PrintTarget& target, QString* error) {
                        return print(target, error);
                    },
                    savePath(QStringLiteral("pdf")));
}

bool Taxsum::print(const PrintTarget& target, QString* error)
{
    const SummaryPrintout printout =
        summaryPrintout(summary_, options(), QFileInfo(state_.filename).absoluteFilePath(),
                        Clock::today());
    // Printed from the periods or the charts, a year's printout ends with
    // them, on pages of their own.
    const bool withCharts = tabs_->currentIndex() != 0;
    const PeriodsTable* periods = withCharts ? periodsOfYear() : nullptr;
    const ChartFigures* charts = withCharts ? chartFigures() : nullptr;
    return state_.platform.printer.printPages(
        windowTitle(), target,
        [&](PageCanvas& canvas) {
            if (!paintSummary(canvas, printout))
                return false;
            return !periods || !charts || paintPeriodsAndCharts(canvas, *periods, *charts);
        },
        error);
}

void Taxsum::payees_Click()
{
    // The payees are a window of the workspace, which this modal summary
    // would keep out of reach: it closes, and the record window opens them
    // on the year shown here.
    payeesWanted_ = true;
    accept();
}

void Taxsum::exitf_Click()
{
    reject();
}

void Taxsum::h_Click()
{
    state_.platform.help.showSection(guide::kSummary);
}

void Taxsum::done(int result)
{
    file_.close();
    QDialog::done(result);
}

void Taxsum::closeEvent(QCloseEvent* event)
{
    // Closed before it was shown, the dialog does not pass through done().
    QDialog::closeEvent(event);
    if (event->isAccepted())
        file_.close();
}

} // namespace quillary
