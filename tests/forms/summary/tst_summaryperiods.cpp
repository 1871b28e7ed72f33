// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The summary's periods: the choice of part of a year and the figures that
// follow it, the periods table, the charts on screen, printed and saved.
#include "forms/summary/summarymodel.h"
#include "forms/summary/taxsum.h"
#include "forms/totals/totalsfixture.h"
#include "support/pythoncsv.h"
#include "support/smalldisk.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace quillary;
using namespace quillary::test;

namespace {

// 2026 with a record on the edges of the estimated-tax periods, 2025 for
// comparison, and one record whose date cannot be read.
std::vector<TaxRecord> twoYears()
{
    return {
        totalsRecord('3', "Gross Receipts or Sales", "1000", "Q1 sale", "1/1/2026"),
        totalsRecord('2', "Supplies", "100.10", "paper", "3/31/2026"),
        totalsRecord('3', "Gross Receipts or Sales", "2000", "May sale", "5/31/2026"),
        totalsRecord('2', "Advertising", "250.25", "ads", "6/1/2026"),
        totalsRecord('0', "Groceries", "80", "food", "8/31/2026"),
        totalsRecord('1', "Wages, Salaries, Tips, etc.", "3000", "salary", "9/1/2026"),
        totalsRecord('3', "Gross Receipts or Sales", "500", "December", "12/31/2026"),
        totalsRecord('2', "Supplies", "7", "undated", "2/30/2026"),
        totalsRecord('3', "Gross Receipts or Sales", "900", "last year", "4/4/2025"),
    };
}

int periodIndex(QComboBox* box, const QString& text)
{
    const int at = box->findText(text);
    if (at < 0) {
        QStringList all;
        for (int i = 0; i < box->count(); ++i)
            all << box->itemText(i);
        qWarning() << "no" << text << "among" << all;
    }
    return at;
}

QStringList column(QAbstractItemModel* model, int c)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, c).data().toString();
    return out;
}

} // namespace

class TestSummaryPeriods : public QObject {
    Q_OBJECT

    std::unique_ptr<PinnedDay> day_;
    std::unique_ptr<TotalsEnv> env_;

private slots:
    void init()
    {
        day_ = std::make_unique<PinnedDay>(QDate(2027, 2, 1));
        env_ = std::make_unique<TotalsEnv>();
    }
    void cleanup()
    {
        QUILLARY_VERIFY_DIALOGS(env_->dialogs);
        env_.reset();
        day_.reset();
    }

    void everyFigureFollowsThePeriod()
    {
        const QString path = env_->useFile(twoYears());
        Taxsum s(env_->state);
        QVERIFY(s.load());
        QComboBox* period = child<QComboBox>(s, "Period");
        QVERIFY(period->isEnabled());
        QCOMPARE(period->count(), 23);
        QCOMPARE(period->currentText(), QStringLiteral("Whole year"));
        QCOMPARE(s.summary().counted, 7);

        period->setCurrentIndex(periodIndex(period, "1 Jan to 31 May, due 15 Jun"));
        QCOMPARE(s.summary().counted, 3);
        QCOMPARE(*s.summary().businessResult, Currency{(3000'00 - 100'10) * 100});
        QCOMPARE(child<QLabel>(s, "Counts")->text(),
                 QStringLiteral("2026, 1 Jan to 31 May: 3 records counted, 1 not counted, of 9 records in the file."));
        // The record whose date cannot be read is not counted in any part.
        QCOMPARE(s.summary().notCounted.size(), std::size_t(1));
        // Last year is the same part of it: its April sale is in, its
        // record of another part would not be.
        QVERIFY(s.options().lastYear);
        QCOMPARE(s.options().lastYear->counted, 1);
        QCOMPARE(*s.options().lastYear->sections[3].total, Currency{900'00 * 100});

        period->setCurrentIndex(periodIndex(period, "1 Jun to 31 Aug, due 15 Sep"));
        QCOMPARE(s.summary().counted, 2);
        QCOMPARE(*s.summary().expenses, Currency{(250'25 + 80'00) * 100});
        QCOMPARE(s.options().lastYear->counted, 0);

        period->setCurrentIndex(periodIndex(period, "December"));
        QCOMPARE(s.summary().counted, 1);

        // Another year keeps the part chosen; all years have none.
        QComboBox* year = child<QComboBox>(s, "Year");
        year->setCurrentIndex(year->findText(QStringLiteral("2025")));
        QCOMPARE(period->currentText(), QStringLiteral("December"));
        QCOMPARE(s.summary().counted, 0);
        period->setCurrentIndex(periodIndex(period, "Quarter 2 (1 Apr to 30 Jun)"));
        QCOMPARE(s.summary().counted, 1);
        year->setCurrentIndex(year->findText(kAllYears));
        QVERIFY(!period->isEnabled());
        QVERIFY(!s.period());
        // Of all years every record counts, the undated one too.
        QCOMPARE(s.summary().counted, 9);

        s.close();
        QCOMPARE(fileContents(path), encodeRecords(twoYears()));
    }

    void csvAndPrintoutSayWhichPeriod()
    {
        env_->useFile(twoYears());
        Taxsum s(env_->state);
        QVERIFY(s.load());
        QComboBox* period = child<QComboBox>(s, "Period");
        period->setCurrentIndex(periodIndex(period, "1 Jan to 31 May, due 15 Jun"));

        const QString csv = env_->path("period.csv");
        env_->dialogs.answerSaveFile(csv).answerMessage(Answer::Ok);
        child<QAction>(s, "exportcsv")->trigger();
        QCOMPARE(env_->dialogs.shown().first().suggested, env_->path("tax 2026 1 Jan to 31 May summary.csv"));
        const QList<QStringList> rows = readCsvWithPython(csv);
        QCOMPARE(rows.value(0), (QStringList{"Tax Year Summary", "2026, 1 Jan to 31 May"}));

        child<QAction>(s, "prn")->trigger();
        const QString pdf = env_->printer.documents.value(0);
        QCOMPARE(pdfPages(pdf), 1);
        const QStringList lines = textLines(pdfText(pdf));
        QCOMPARE(lines.value(0), QStringLiteral("Tax Year Summary: 2026, 1 Jan to 31 May"));
        QVERIFY2(lines.contains(QStringLiteral("Period: 1 Jan 2026 to 31 May 2026 only, not the whole year")),
                 qPrintable(lines.join(u'\n')));
    }

    void periodsTableByKeyboard()
    {
        env_->useFile(twoYears());
        Taxsum s(env_->state);
        QVERIFY(s.load());
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QTest::keyClick(&s, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(child<QTabWidget>(s, "Pages")->currentIndex(), 1);
        QTableView* view = child<QTableView>(s, "PeriodsTable");
        QAbstractItemModel* model = view->model();
        QCOMPARE(model->columnCount(), 6);
        QCOMPARE(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Year 2026"));
        QCOMPARE(column(model, 0),
                 (QStringList{"Dates", "Payment due", "Business income",
                              "Business income from 1 January", "Business expenses",
                              "Business expenses from 1 January", "Business result",
                              "Business result from 1 January", "Personal income",
                              "Personal income from 1 January", "Personal expenses",
                              "Personal expenses from 1 January"}));
        QCOMPARE(column(model, 2).mid(0, 4),
                 (QStringList{"1 Apr to 31 May", "15 Jun 2026", "2,000.00", "3,000.00"}));
        QCOMPARE(column(model, 4).value(1), QStringLiteral("15 Jan 2027"));
        QCOMPARE(column(model, 5).value(6), QStringLiteral("3,149.65"));
        QVERIFY(child<QLabel>(s, "PeriodsNotes")->text().contains(QStringLiteral("2026 Form 1040-ES")));

        // Another year, and its table follows.
        QComboBox* year = child<QComboBox>(s, "Year");
        year->setCurrentIndex(year->findText(QStringLiteral("2025")));
        QCOMPARE(column(model, 5).value(2), QStringLiteral("900.00"));
        QCOMPARE(column(model, 1).value(1), QStringLiteral("15 Apr 2025"));
    }

    void chartsWithTheirFiguresBeside()
    {
        const QString path = env_->useFile(twoYears());
        Taxsum s(env_->state);
        QVERIFY(s.load());
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QTest::keyClick(&s, Qt::Key_T, Qt::AltModifier);
        QCOMPARE(child<QTabWidget>(s, "Pages")->currentIndex(), 2);
        QChartView* view = child<QChartView>(s, "ChartView");
        QCOMPARE(view->accessibleName(), QStringLiteral("Income and expenses by month, 2026"));
        QVERIFY2(view->accessibleDescription().contains(QStringLiteral("with 2025's income and expenses")),
                 qPrintable(view->accessibleDescription()));
        QCOMPARE(view->chart()->series().size(), 3);
        QAbstractItemModel* figures = child<QTableView>(s, "ChartFigures")->model();
        QCOMPARE(figures->rowCount(), 13);
        QCOMPARE(figures->columnCount(), 5);
        QCOMPARE(figures->index(4, 1).data().toString(), QStringLiteral("2,000.00"));
        QCOMPARE(figures->index(3, 3).data().toString(), QStringLiteral("900.00"));

        QComboBox* chart = child<QComboBox>(s, "Chart");
        chart->setCurrentIndex(1);
        QCOMPARE(view->accessibleName(), QStringLiteral("Expense categories of 2026 by size"));
        QCOMPARE(column(figures, 0), (QStringList{"Advertising", "Supplies", "Groceries (personal)"}));
        chart->setCurrentIndex(2);
        QCOMPARE(column(figures, 1).value(11), QStringLiteral("3,149.65"));

        // Saved as an image and as a drawing; looking wrote nothing else.
        const QString png = env_->path("chart.png");
        const QString svg = env_->path("chart.svg");
        env_->dialogs.answerSaveFile(png).answerMessage(Answer::Ok).answerSaveFile(svg).answerMessage(Answer::Ok);
        child<QAction>(s, "savechart")->trigger();
        child<QAction>(s, "savechart")->trigger();
        QCOMPARE(env_->dialogs.shown().first().suggested, env_->path("tax 2026 business result.png"));
        QImage image(png);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(1920, 1080));
        const QByteArray drawing = fileContents(svg);
        QVERIFY(drawing.contains("<title>Business result from 1 January, 2026</title>"));
        QVERIFY(drawing.contains("<desc>"));

        // A folder that cannot be written: told, nothing left.
        const QString missing = env_->path("no such folder/chart.png");
        env_->dialogs.answerSaveFile(missing).answerMessage(Answer::Ok);
        child<QAction>(s, "savechart")->trigger();
        QVERIFY(env_->dialogs.last().text.startsWith(QStringLiteral("The chart could not be saved")));
        QCOMPARE(env_->dialogs.last().icon, Icon::Exclamation);
        s.close();
        QCOMPARE(fileContents(path), encodeRecords(twoYears()));
    }

    // A chart that does not fit on the disk is told, and no part of it is
    // left there.
    void aChartOnAFullDisk()
    {
        SmallDisk disk;
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        QVERIFY(disk.fill());
        env_->useFile(twoYears());
        Taxsum s(env_->state);
        QVERIFY(s.load());
        const QString svg = disk.filePath(QStringLiteral("chart.svg"));
        env_->dialogs.answerSaveFile(svg).answerMessage(Answer::Ok);
        child<QAction>(s, "savechart")->trigger();
        QVERIFY2(env_->dialogs.last().text.startsWith(QStringLiteral("The chart could not be saved to '%1'").arg(svg)),
                 qPrintable(env_->dialogs.last().text));
        QCOMPARE(QDir(disk.path()).entryList({QStringLiteral("chart*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Printed from the charts, the summary ends with two pages of periods
    // and charts.
    void chartPagesPrinted()
    {
        env_->useFile(twoYears());
        Taxsum s(env_->state);
        QVERIFY(s.load());
        child<QTabWidget>(s, "Pages")->setCurrentIndex(2);
        child<QAction>(s, "prn")->trigger();
        const QString pdf = env_->printer.documents.value(0);
        QCOMPARE(pdfPages(pdf), 3);
        const QStringList lines = textLines(pdfText(pdf));
        for (const char* line : {"2026 in estimated-tax periods", "Payment due 15 Apr 2026 15 Jun 2026 15 Sep 2026 15 Jan 2027",
                                 "Income and expenses by month, 2026", "Expense categories of 2026 by size",
                                 "Business result from 1 January, 2026", "Periods and charts, page 2 of 2"})
            QVERIFY2(lines.contains(QString::fromLatin1(line)), qPrintable(QString::fromLatin1(line) + "\n--\n" + lines.join(u'\n')));
    }

    // The package and the TXF file hold the whole year, whatever part was
    // shown.
    void aPackageIsOfTheWholeYear()
    {
        env_->useFile(twoYears());
        Taxsum s(env_->state);
        QVERIFY(s.load());
        QComboBox* period = child<QComboBox>(s, "Period");
        period->setCurrentIndex(periodIndex(period, "March"));
        env_->dialogs.answerSaveFile(std::nullopt);
        child<QAction>(s, "exporttxf")->trigger();
        QCOMPARE(period->currentText(), QStringLiteral("Whole year"));
        QCOMPARE(s.summary().counted, 7);
    }
};

QUILLARY_TEST_MAIN(TestSummaryPeriods)
#include "tst_summaryperiods.moc"
