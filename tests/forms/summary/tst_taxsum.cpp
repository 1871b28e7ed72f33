// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tax year summary window: its years, its rows, the records not counted,
// the keyboard, and the printed page read back from the PDF.
#include "forms/summary/summarymodel.h"
#include "forms/summary/taxsum.h"
#include "forms/totals/totalsfixture.h"
#include "records/categories.h"
#include "tax/summarylayout.h"
#include "support/pythoncsv.h"
#include "support/accessibility.h"
#include "support/smalldisk.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

using namespace quillary;
using namespace quillary::test;

namespace {

// Collects a combo box's item texts in index order, so a test can compare the whole list, order
// included, in one comparison.
QStringList comboEntries(QComboBox* combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

// Records of three years, the middle one holding two records that add to
// nothing.
std::vector<TaxRecord> threeYears()
{
    // Nine records over 1995 to 1997; 1996 holds six, of which four can be counted and two cannot:
    // one with an empty amount and one with kind code 5.
    return {
        totalsRecord('0', "Medical and Dental Fees", "120", "dentist", "3/1/1995"),
        totalsRecord('2', "Supplies", "45.5", "paper", "12/31/1995"),
        totalsRecord('1', "Wages, Salaries, Tips, etc.", "30000", "salary", "1/1/1996"),
        totalsRecord('2', "Travel", "410.25", "train", "6/1/1996"),
        totalsRecord('2', "Supplies", "12.5", "pens", "6/2/1996"),
        totalsRecord('3', "Receipts or Sales", "2500", "sales", "7/1/1996"),
        totalsRecord('0', "Other", "", "no amount", "8/1/1996"),
        totalsRecord('5', "Other", "10", "bad kind", "8/2/1996"),
        totalsRecord('0', "Gifts to Charity", "50", "charity", "1/15/1997"),
    };
}

// Reads the reason from the window's own summary, so expected CSV rows follow whatever wording the
// window gives rather than a copy of it.
QString notCountedReason(const Taxsum& s, std::size_t i)
{
    return s.summary().notCounted.at(i).reasonText();
}

} // namespace

// Each slot builds its own Taxsum on a fresh environment from init, loads it, then drives it
// through its child widgets and actions, found by object name.
class TestTaxsum : public QObject {
    Q_OBJECT

    std::unique_ptr<PinnedDay> day_;
    // The test data file, the queued dialog answers, the printer, the help and the open files all
    // come from this environment and are recreated for every slot.
    std::unique_ptr<TotalsEnv> env_;

private slots:
    void init()
    {
        // Today is pinned to 1 March 1997, so the window's starting year is 1996 and a printed
        // page's date reads 3/1/1997.
        day_ = std::make_unique<PinnedDay>(QDate(1997, 3, 1));
        env_ = std::make_unique<TotalsEnv>();
    }
    void cleanup()
    {
        // The dialog checks run while the environment still exists; the environment is then
        // dropped before the pinned day, the reverse of init's order.
        QUILLARY_VERIFY_DIALOGS(env_->dialogs);
        env_.reset();
        day_.reset();
    }

    void opensOnTheYearBeforeToday()
    {
        const QString path = env_->useFile(threeYears());
        // load() is called apart from construction, and every test calls it before reading any
        // summary, row or count.
        Taxsum s(env_->state);
        QVERIFY(s.load());
        QVERIFY(s.isLoaded());
        QCOMPARE(s.windowTitle(), QStringLiteral("Tax Year Summary: ") + path);
        QVERIFY(s.isModal());
        // While the window is loaded it holds the data file open under a positive number, which
        // the environment maps back to the path.
        QVERIFY(s.fileNumber() > 0);
        QCOMPARE(env_->files.path(s.fileNumber()), path);
        QCOMPARE(s.recordCount(), 9);

        QComboBox* year = child<QComboBox>(s, "Year");
        // Years run newest first with "All years" last, so Key_Down moves to an older year and
        // index 2 is 1995.
        QCOMPARE(comboEntries(year), (QStringList{"1997", "1996", "1995", "All years"}));
        // 1996 is chosen because it is the year before the pinned 1997 and it has records.
        QCOMPARE(year->currentText(), QStringLiteral("1996"));
        QCOMPARE(s.year(), YearChoice(1996));
        // 1996 gives 4 counted (wages, travel, supplies, sales), 2 not counted (no amount, bad
        // kind), and 9 across the file, whatever their year.
        QCOMPARE(child<QLabel>(s, "Counts")->text(),
                 QStringLiteral("1996: 4 records counted, 2 not counted, of 9 records in the file."));
        // A screen reader reads the figures themselves.
        QCOMPARE(child<QLabel>(s, "Counts")->accessibleName(), child<QLabel>(s, "Counts")->text());
        // Section 2 is business expense (the CSV's order): 410.25 + 12.50 = 422.75, held as
        // 4227500, that is four decimal places in the Currency value.
        QCOMPARE(s.summary().sections[2].total, std::optional<Currency>(Currency{4227500}));
        // Four section headings, every category (45 here), four section totals and the three
        // closing rows, with no category hidden.
        QCOMPARE(s.summaryModel()->rowCount(), 4 + 45 + 4 + 3);
        QCOMPARE(child<QLabel>(s, "NotCountedLabel")->text(),
                 QStringLiteral("&Not counted: 2 records"));
        // Row 1 is the kind-code-5 record, which comes after the empty-amount record in file
        // order.
        QCOMPARE(s.notCountedModel()->rowCount(), 2);
        QCOMPARE(s.notCountedModel()->index(1, NcReason).data().toString(),
                 QStringLiteral("Kind code is not 0 to 3"));

        // The window reads and never writes.
        s.close();
        // Closing releases the file number, so it drops back to 0.
        QCOMPARE(s.fileNumber(), 0);
        // The file on disk is compared byte for byte with the records as written, so the window
        // changed nothing.
        QCOMPARE(fileContents(path), encodeRecords(threeYears()));
    }

    // Each row sets the dates of the file's records; "expected" is the year the combo box starts
    // on with today pinned to 1997.
    void startingYear_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("expected");
        // When last year has records it wins over this year, even when this year has records too.
        QTest::newRow("last year has records") << QStringList{"5/5/1996", "2/2/1997"} << "1996";
        // With nothing last year the window falls back to a year that has records, here 1997.
        QTest::newRow("only this year") << QStringList{"2/2/1997"} << "1997";
        // Dates that cannot be read give no year at all, so only "All years" is left to start on.
        QTest::newRow("no date readable") << QStringList{"soon", ""} << "All years";
        QTest::newRow("empty file") << QStringList{} << "All years";
    }
    void startingYear()
    {
        QFETCH(QStringList, dates);
        QFETCH(QString, expected);
        std::vector<TaxRecord> records;
        for (const QString& date : dates)
            records.push_back(totalsRecord('0', "Other", "1", "x", date));
        env_->useFile(records);
        Taxsum s(env_->state);
        s.load();
        QCOMPARE(child<QComboBox>(s, "Year")->currentText(), expected);
    }

    void changingTheYearCountsAgain()
    {
        env_->useFile(threeYears());
        Taxsum s(env_->state);
        s.load();
        QComboBox* year = child<QComboBox>(s, "Year");
        // By the keyboard, as a user or a screen reader changes it.
        year->setFocus();
        // Down from 1996 selects the next entry in the list, 1995, and the summary must count
        // again from that key press alone.
        QTest::keyClick(year, Qt::Key_Down);
        QCOMPARE(s.year(), YearChoice(1995));
        // 1995 holds the dentist and the paper records, both countable.
        QCOMPARE(s.summary().counted, 2);
        QVERIFY2(child<QLabel>(s, "Counts")->accessibleName().startsWith(QStringLiteral("1995: 2 records counted")),
                 qPrintable(child<QLabel>(s, "Counts")->accessibleName()));
        QCOMPARE(s.notCountedModel()->rowCount(), 0);
        // With nothing in the not-counted list its table is disabled as well as empty, and the
        // label says "none".
        QVERIFY(!child<QTableView>(s, "NotCounted")->isEnabled());
        QCOMPARE(child<QLabel>(s, "NotCountedLabel")->text(), QStringLiteral("&Not counted: none"));

        year->setCurrentIndex(year->findText(kAllYears));
        QCOMPARE(s.year(), std::nullopt);
        // Over all years each of the 9 records is either counted or not counted, none twice and
        // none dropped.
        QCOMPARE(s.summary().counted + int(s.summary().notCounted.size()), 9);
        QVERIFY(child<QTableView>(s, "NotCounted")->isEnabled());
        const auto& rows = s.summaryModel()->rows();
        const auto supplies = std::find_if(rows.begin(), rows.end(), [](const SummaryRow& r) {
            return r.label == QStringLiteral("Supplies");
        });
        // All-years supplies add both years: 45.50 + 12.50 = 58.00 from 2 records.
        QCOMPARE(supplies->records, QStringLiteral("2"));
        QCOMPARE(supplies->figure, QStringLiteral("58.00"));
    }

    void hidingEmptyCategories()
    {
        env_->useFile(threeYears());
        Taxsum s(env_->state);
        s.load();
        QCheckBox* hide = child<QCheckBox>(s, "HideEmpty");
        QVERIFY(!hide->isChecked());
        // toggleOption changes the check box without a mouse click, and the row list must still
        // rebuild.
        QVERIFY(toggleOption(hide)); // as a screen reader does, without a click
        QStringList shown;
        // Headings and totals always stay, so only category rows are collected to see which were
        // hidden.
        for (const SummaryRow& row : s.summaryModel()->rows())
            if (row.style != SummaryRow::Style::SectionHeading
                && row.style != SummaryRow::Style::SectionTotal
                && row.style != SummaryRow::Style::Total)
                shown << row.label;
        // A category with records only last year stays, flagged.
        QCOMPARE(shown, (QStringList{"Medical and Dental Fees", "Wages, Salaries, Tips, etc.",
                                     "Supplies", "Travel", "Receipts or Sales"}));
        // Row 0 is the personal expense heading, so row 1 is Medical: empty in 1996 but 120.00 in
        // 1995, hence kept and flagged.
        QCOMPARE(s.summaryModel()->rows()[1].flag,
                 QStringLiteral("Nothing this year: 120.00 last year"));
        // The choice stays when the year changes.
        // 1997 beside 1996: its one category, and the four of 1996.
        child<QComboBox>(s, "Year")->setCurrentIndex(0);
        // 1997 compared with 1996: the charity category plus the four 1996 categories still shown,
        // between 4 headings, 4 section totals and the 3 closing rows.
        QCOMPARE(s.summaryModel()->rowCount(), 4 + 1 + 4 + 4 + 3);
        hide->setChecked(false);
        // Unchecking restores the full 56-row layout seen on opening.
        QCOMPARE(s.summaryModel()->rowCount(), 4 + 45 + 4 + 3);
    }

    void emptyCategoriesAreQuieter()
    {
        env_->useFile(threeYears());
        Taxsum s(env_->state);
        s.load();
        SummaryModel* model = s.summaryModel();
        // With nothing hidden, row 1 is Medical (no 1996 records) and row 11 is Wages (one
        // record).
        const QModelIndex empty = model->index(1, SummaryModel::ColCategory); // Medical, 1996
        const QModelIndex full = model->index(11, SummaryModel::ColCategory); // Wages
        QCOMPARE(full.data().toString(), QStringLiteral("Wages, Salaries, Tips, etc."));
        // Only the empty category gets a foreground colour; a category with records keeps the
        // view's default.
        QVERIFY(empty.data(Qt::ForegroundRole).isValid());
        QVERIFY(!full.data(Qt::ForegroundRole).isValid());
        QCOMPARE(empty.data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Medical and Dental Fees, no records"));
        // Wages is the only personal income category with a 1996 total, so its bar is the
        // section's largest: 100%.
        QCOMPARE(model->index(11, SummaryModel::ColBar).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("100% of the section's largest total"));
        // Row 0 is a section heading and is drawn bold.
        QVERIFY(model->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    }

    void choosingANotCountedRecord_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Enter") << false;
        QTest::newRow("double click") << true;
    }
    // Both ways of choosing a not-counted record must accept the dialog with that record's number.
    void choosingANotCountedRecord()
    {
        QFETCH(bool, doubleClick);
        env_->useFile(threeYears());
        Taxsum s(env_->state);
        s.load();
        // The window is shown so the view has a geometry for visualRect and can take the mouse.
        s.show();
        QTableView* view = child<QTableView>(s, "NotCounted");
        const QModelIndex second = view->model()->index(1, NcDescription);
        QCOMPARE(second.data().toString(), QStringLiteral("bad kind"));
        if (doubleClick) {
            const QPoint at = view->visualRect(second).center();
            // A single click selects the row first, as a user's double click would begin.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            view->setFocus();
            view->setCurrentIndex(second);
            QTest::keyClick(view, Qt::Key_Return);
        }
        // "bad kind" is the eighth record in the file, counted from 1.
        QCOMPARE(s.chosenRecord(), 8);
        QCOMPARE(s.result(), int(QDialog::Accepted));
        QVERIFY(!s.isVisible());
    }

    void keyboardReachesEveryControl()
    {
        env_->useFile(threeYears());
        Taxsum s(env_->state);
        s.load();
        s.show();
        // Tab moves focus only in an active window, so the test waits for activation first.
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QStringList names;
        QWidget* w = child<QComboBox>(s, "Year");
        w->setFocus();
        // Seven Tab presses from Year record the tab order of the seven focusable controls.
        for (int i = 0; i < 7; ++i) {
            names << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(names, (QStringList{"Year", "Period", "HideEmpty", "Arrangement", "PagesBar",
                                     "Grid1", "NotCounted"}));
        for (const char* name : {"Year", "Period", "HideEmpty", "Arrangement", "PagesBar", "Grid1",
                                 "NotCounted", "Command1", "Counts", "Chart", "ChartView",
                                 "ChartFigures", "PeriodsTable"})
            QVERIFY2(!child<QWidget>(s, name)->accessibleName().isEmpty(), name);
        // An auto-default button becomes the default when focused and may take Return; this keeps
        // Return for the not-counted table.
        QVERIFY(!child<QPushButton>(s, "Command1")->autoDefault());

        // No two access keys alike, menus included.
        QStringList captions;
        // Labels, buttons, menu titles and tab captions are all gathered, since an access key may
        // sit on any of them.
        for (const QLabel* label : s.findChildren<QLabel*>())
            captions << label->text();
        for (const QAbstractButton* button : s.findChildren<QAbstractButton*>())
            captions << button->text();
        for (const QMenu* menu : s.findChildren<QMenu*>())
            captions << menu->title();
        const QTabBar* pages = child<QTabBar>(s, "PagesBar");
        for (int i = 0; i < pages->count(); ++i)
            captions << pages->tabText(i);
        QStringList keys;
        for (const QString& caption : captions) {
            // The letter after the first '&' is the access key, lowercased so "&P" and "&p" count
            // as the same key.
            const qsizetype at = caption.indexOf(u'&');
            if (at >= 0 && at + 1 < caption.size())
                keys << caption.at(at + 1).toLower();
        }
        // Exactly 13 captions carry a key, and the set comparison shows no two share one.
        QCOMPARE(keys.size(), 13);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());

        // Escape closes the window with no record chosen, which chosenRecord reports as 0.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!s.isVisible());
        QCOMPARE(s.chosenRecord(), 0);
    }

    void menusAndHelp()
    {
        env_->useFile(threeYears());
        Taxsum s(env_->state);
        s.load();
        QStringList items;
        // Each action is written as objectName=text and each separator as "-", so names, captions,
        // access keys and order are checked together.
        for (QAction* a : child<QMenu>(s, "fl")->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + '=' + a->text());
        QCOMPARE(items, (QStringList{"prn=&Print", "exportcsv=&Export to CSV...", "-",
                                     "exitf=E&xit", "-",
                                     "exporttxf=Export for Tax &Software (TXF)...",
                                     "exportpackage=Export Tax &Package...",
                                   "-", "payees=&Payees...", "-",
                                   "savechart=Save C&hart as Image..."}));
        QAction* help = child<QAction>(s, "h");
        // F1 triggers the help action, which opens the guide once at the summary section.
        QCOMPARE(help->shortcut(), QKeySequence(Qt::Key_F1));
        help->trigger();
        QCOMPARE(env_->help.opened, 1);
        QCOMPARE(env_->help.sections, QStringList{guide::kSummary});
        s.show();
        // The exit action hides the window the same way closing it does.
        child<QAction>(s, "exitf")->trigger();
        QVERIFY(!s.isVisible());
    }

    // The summary goes out as shown: the year chosen, empty categories left
    // out when they are hidden, the records with receipts last, the records
    // not counted and the receipts missing at the end.
    void exportsTheSummaryAsShown()
    {
        env_->useFile(threeYears());
        Taxsum s(env_->state);
        s.load();
        QComboBox* years = child<QComboBox>(s, "Year");
        // 1996 is chosen by its text rather than by index, so the test does not rest on the list's
        // order.
        years->setCurrentIndex(years->findText(QStringLiteral("1996")));
        QVERIFY(toggleOption(child<QCheckBox>(s, "HideEmpty")));
        const QString out = env_->path(QStringLiteral("1996.csv"));
        // Answers are queued in the order the dialogs come: the save path first, then OK on the
        // confirmation.
        env_->dialogs.answerSaveFile(out).answerMessage(Answer::Ok);
        child<QAction>(s, "exportcsv")->trigger();
        // The suggested file name carries the chosen year and lies in the environment's folder.
        QCOMPARE(env_->dialogs.shown().first().suggested, env_->path("tax 1996 summary.csv"));
        QCOMPARE(env_->dialogs.last().text,
                 QStringLiteral("The summary of 1996 exported to '%1'.").arg(out));
        // "Down 73%" is (45.50 - 12.50) / 45.50 = 72.5%, rounded to 73; last year's total expenses
        // are 120.00 + 45.50 = 165.50; the business result is 2500.00 - 422.75 = 2077.25 and last
        // year 0 - 45.50 = -45.50.
        const QList<QStringList> expected{
            {"Tax Year Summary", "1996"},
            {},
            {"Section", "Category", "Records", "Total", "Form line", "Last year", "Check", "Note",
             "Records with receipts"},
            {"Personal expense", "Medical and Dental Fees", "0", "0.00", "", "120.00",
             "Nothing this year: 120.00 last year", "", ""},
            {"Personal expense", "Total personal expense", "0", "0.00", "", "120.00", "", "", ""},
            {"Personal income", "Wages, Salaries, Tips, etc.", "1", "30000.00", "", "0.00", "",
             "", "0"},
            {"Personal income", "Total personal income", "1", "30000.00", "", "0.00", "", "", ""},
            {"Business expense", "Supplies", "1", "12.50", "", "45.50",
             "Down 73% on last year's 45.50", "", "0"},
            {"Business expense", "Travel", "1", "410.25", "", "0.00", "", "", "0"},
            {"Business expense", "Total business expense", "2", "422.75", "", "45.50", "", "",
             ""},
            {"Business income", "Receipts or Sales", "1", "2500.00", "", "0.00", "", "", "0"},
            {"Business income", "Total business income", "1", "2500.00", "", "0.00", "", "", ""},
            {"", "Total income", "2", "32500.00", "", "0.00", "", "", ""},
            {"", "Total expenses", "2", "422.75", "", "165.50", "", "", ""},
            {"", "Business result", "", "2077.25", "", "-45.50", "", "", ""},
            {},
            {"Not counted", "Record", "Date", "Amount", "Description", "Why not counted"},
            {"Not counted", "7", "8/1/1996", "", "no amount", notCountedReason(s, 0)},
            {"Not counted", "8", "8/2/1996", "10", "bad kind", notCountedReason(s, 1)},
            {},
            {"Receipts missing", "Record", "Date", "Paid to", "Description", "Category",
             "Amount"},
            {"Receipts missing", "4", "6/1/1996", "Someone", "train", "Travel", "410.25"}};
        // The CSV is read back with Python's csv module, so quoting and separators are checked by
        // an independent reader.
        QCOMPARE(readCsvWithPython(out), expected);
    }

    // A German user's summary: the window, its page and its CSV show
    // cents; the window and the page as the locale writes amounts, the CSV
    // as plain numbers.
    void amountsOfAGermanUser()
    {
        // The guard sets the German locale for this test only, so dates are written day first and
        // amounts with decimal commas.
        const LocaleGuard german(QStringLiteral("de_DE"));
        // Two personal expenses and one business expense, all in 1996, which the CSV's header row
        // confirms is the year shown.
        env_->useFile({totalsRecord('0', "Other", "1456,7", "a", "02.03.1996"),
                       totalsRecord('0', "Other", "2318,7", "b", "03.03.1996"),
                       totalsRecord('2', "Supplies", "0,125", "c", "04.03.1996")});
        Taxsum s(env_->state);
        QVERIFY(s.load());
        // A label's figure is returned only when its screen reader text equals the displayed text;
        // otherwise the lookup yields "missing".
        const auto figureOf = [&s](const QString& label) {
            const SummaryModel* model = s.summaryModel();
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex total = model->index(row, SummaryModel::ColTotal);
                // What a screen reader reads is what the window shows.
                if (model->index(row, SummaryModel::ColCategory).data().toString() == label
                    && total.data(Qt::AccessibleTextRole) == total.data())
                    return total.data().toString();
            }
            return QStringLiteral("missing");
        };
        // 1456.70 + 2318.70 = 3775.40, written with a dot for thousands and a comma for cents.
        QCOMPARE(figureOf(QStringLiteral("Other")), QStringLiteral("3.775,40"));
        // 0.125 is shown to two places as 0,13.
        QCOMPARE(figureOf(QStringLiteral("Supplies")), QStringLiteral("0,13"));
        QCOMPARE(figureOf(QStringLiteral("Total personal income")), QStringLiteral("0,00"));
        // Total expenses add both sections: 3775.40 + 0.125 = 3775.525, shown as 3.775,53.
        QCOMPARE(figureOf(QStringLiteral("Total expenses")), QStringLiteral("3.775,53"));
        // No business income, so the result is 0 - 0.125, shown as -0,13.
        QCOMPARE(figureOf(QStringLiteral("Business result  (income less expense)")),
                 QStringLiteral("-0,13"));

        // The printer gets one document, whose text is pulled from the PDF and split into lines.
        child<QAction>(s, "prn")->trigger();
        QCOMPARE(env_->printer.documents.size(), 1);
        const QStringList lines = textLines(pdfText(env_->printer.documents.first()));
        QVERIFY2(lines.contains(QStringLiteral("Other 2 3.775,40")), qPrintable(lines.join(u'\n')));
        QVERIFY(lines.contains(QStringLiteral("Total personal income 0 0,00")));

        const QString out = env_->path(QStringLiteral("1996.csv"));
        env_->dialogs.answerSaveFile(out).answerMessage(Answer::Ok);
        child<QAction>(s, "exportcsv")->trigger();
        const QList<QStringList> rows = readCsvWithPython(out);
        QCOMPARE(rows.value(0), (QStringList{"Tax Year Summary", "1996"}));
        // The last column: how many have receipts (the file has none).
        QVERIFY(rows.contains(QStringList{"Personal expense", "Other", "2", "3775.40", "0"}));
        QVERIFY(rows.contains(QStringList{"Business expense", "Supplies", "1", "0.13", "0"}));
        QVERIFY(rows.contains(QStringList{"", "Total expenses", "3", "3775.53", ""}));
        QVERIFY(rows.contains(QStringList{"", "Business result", "", "-0.13", ""}));
    }

    void aFileThatCannotBeOpened()
    {
        // A folder passed as the data file cannot be read as records.
        env_->state.filename = env_->dir.path(); // a folder
        env_->dialogs.answerMessage(Answer::Ok);
        Taxsum s(env_->state);
        // load() fails and shows one exclamation message, titled as the window and naming the
        // path; the queued OK answers it.
        QVERIFY(!s.load());
        QVERIFY(!s.isLoaded());
        QCOMPARE(env_->dialogs.shown().size(), 1);
        QCOMPARE(env_->dialogs.last().title, QStringLiteral("Tax Year Summary"));
        QCOMPARE(env_->dialogs.last().icon, Icon::Exclamation);
        QVERIFY(env_->dialogs.last().text.contains(env_->dir.path()));
    }

    void aDamagedFileStillHasItsSummary()
    {
        // Bytes no program wrote as records, and a fragment at the end.
        QByteArray bytes;
        // Four whole records' worth of bytes and 50 more, too few for a fifth record.
        for (int i = 0; i < 4 * kRecordLength + 50; ++i)
            bytes += char((i * 37) % 256);
        env_->useBytes(bytes);
        Taxsum s(env_->state);
        QVERIFY(s.load());
        QVERIFY(s.isLoaded());
        QComboBox* year = child<QComboBox>(s, "Year");
        year->setCurrentIndex(year->findText(kAllYears));
        // The four whole records are all accounted for, counted or not; the 50-byte fragment adds
        // none.
        QCOMPARE(s.summary().counted + int(s.summary().notCounted.size()), 4);
    }

    // Every category and figure of a year, on one page, with the heading.
    void printsAYearOnOnePage()
    {
        // Nothing is changed first, so the page shows 1996 with every category.
        const QString path = env_->useFile(threeYears());
        Taxsum s(env_->state);
        s.load();
        child<QAction>(s, "prn")->trigger();
        QCOMPARE(env_->printer.documents.size(), 1);
        const QString pdf = env_->printer.documents.first();
        // The whole year, nine-dozen-free of breaks, fits a single page.
        QCOMPARE(pdfPages(pdf), 1);
        const QStringList lines = textLines(pdfText(pdf));
        QVERIFY2(lines.size() > 60, qPrintable(lines.join(u'\n')));
        QCOMPARE(lines[0], QStringLiteral("Tax Year Summary: 1996"));
        QVERIFY(lines.contains(QStringLiteral("File: ") + path));
        QVERIFY(lines.contains(QStringLiteral("Year: 1996 Printed: 3/1/1997")));

        // Each row's line, from the left: its label, its count, its figure
        // and last year's.
        int at = 0;
        // Each row's expected line is found after the previous row's match, so the rows must
        // appear in the window's order too.
        for (const SummaryRow& row : s.summaryModel()->rows()) {
            QString expected = row.label;
            if (!row.note.isEmpty())
                expected += QStringLiteral(" (") + row.note + u')';
            if (!row.records.isEmpty())
                expected += u' ' + row.records;
            expected += u' ' + row.figure;
            if (!row.lastYear.isEmpty())
                expected += u' ' + row.lastYear;
            // A heading line holds only its label, with no count or figure.
            if (row.style == SummaryRow::Style::SectionHeading)
                expected = row.label;
            const qsizetype found = lines.indexOf(expected, at);
            QVERIFY2(found >= 0, qPrintable(expected + "\n---\n" + lines.join(u'\n')));
            at = int(found) + 1;
        }
        QVERIFY(lines.contains(QStringLiteral("Not counted: 2 records")));
        // A not-counted line reads record, date, amount (left out when empty), description, then
        // the reason.
        QVERIFY(lines.contains(QStringLiteral("7 8/1/1996 no amount No amount")));
        QVERIFY(lines.contains(QStringLiteral("8 8/2/1996 10 bad kind Kind code is not 0 to 3")));

        // Readable: the rows are at least 8 points apart, every category
        // on the first page.
        QList<double> tops;
        // The page positions of the words Advertising and Bad are gathered, a category row and a
        // later one.
        for (const PdfWord& w : pdfWords(pdf))
            if (w.text == QStringLiteral("Advertising") || w.text == QStringLiteral("Bad"))
                tops << w.y;
        QCOMPARE(tops.size(), 2);
        // Their vertical gap must be at least 8 points, so the rows are not squeezed to fit the
        // page.
        QVERIFY2(tops[1] - tops[0] >= 8.0, qPrintable(QString::number(tops[1] - tops[0])));
        // Printing leaves the data file open.
        QCOMPARE(s.fileNumber() > 0, true);
    }

    void aLongNotCountedListGoesOnNextPages()
    {
        std::vector<TaxRecord> records;
        // 300 records whose amount is not a number, all from 1996, then one countable business
        // expense.
        for (int i = 0; i < 300; ++i)
            records.push_back(totalsRecord('0', "Other", "oops", QStringLiteral("bad %1").arg(i),
                                         "5/5/1996"));
        records.push_back(totalsRecord('2', "Garden", "5", "outside", "5/5/1996"));
        env_->useFile(records);
        Taxsum s(env_->state);
        s.load();
        child<QAction>(s, "prn")->trigger();
        const QString pdf = env_->printer.documents.value(0);
        const int pages = pdfPages(pdf);
        // The long not-counted list needs at least two more pages after the summary.
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QSet<QString> onFirst;
        for (const PdfWord& w : pdfWords(pdf))
            if (w.page == 1)
                onFirst << w.text;
        // Words from throughout the summary table, its closing "Business result" row included,
        // must all sit on page 1.
        for (const char* word : {"Supplies", "Utilities", "Wages", "Garden", "Pensions",
                                    "Receipts", "Business", "result"})
            QVERIFY2(onFirst.contains(QString::fromLatin1(word)), word);
        const QStringList lines = textLines(pdfText(pdf));
        // Every page has a "Page n of N" footer, with N the final count.
        QVERIFY(lines.contains(QStringLiteral("Page 1 of %1").arg(pages)));
        QVERIFY(lines.contains(QStringLiteral("Page %1 of %1").arg(pages)));
        // The list's title is not left alone at the foot of a page.
        const qsizetype title = lines.indexOf(QStringLiteral("Not counted: 300 records"));
        // The list's title is directly followed by its column heading line.
        QCOMPARE(lines.value(title + 1), QStringLiteral("Record Date Amount Description Why not counted"));
        // The last bad record is number 300 in the file, created at loop index 299.
        QVERIFY(lines.contains(QStringLiteral("300 5/5/1996 oops bad 299 Amount is not a number")));
    }

    void withoutAPrinterOffersAPdf()
    {
        env_->useFile(threeYears());
        Taxsum s(env_->state);
        s.load();
        // With no printer, printing first asks whether to save a PDF instead.
        env_->printer.available = false;
        const QString pdf = env_->path("summary.pdf");
        // Three answers in order: Yes to the offer, the file path, then OK on the confirmation.
        env_->dialogs.answerMessage(Answer::Yes).answerSaveFile(pdf).answerMessage(Answer::Ok);
        child<QAction>(s, "prn")->trigger();
        QCOMPARE(env_->dialogs.shown().first().text,
                 QStringLiteral("No printer is set up on this computer, so the summary was not "
                                "printed. Do you want to save it as a PDF file instead?"));
        // The year shown is the newest; the dialog starts beside the data
        // file, and the window says where the file went.
        QCOMPARE(env_->dialogs.shown().at(1).suggested,
                 env_->path(QStringLiteral("tax %1 summary.pdf").arg(s.year().value_or(0))));
        // The last message names the PDF's path, with an information icon.
        QCOMPARE(env_->dialogs.last().text,
                 QStringLiteral("The summary was saved as the PDF file '%1'.").arg(pdf));
        QCOMPARE(env_->dialogs.last().icon, Icon::Information);
        // Only that one file was written.
        QCOMPARE(env_->printer.written, QStringList{pdf});
        QCOMPARE(pdfPages(pdf), 1);
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Tax Year Summary: 1996")));
    }

    void aPdfOnAFullDiskIsReported()
    {
        SmallDisk disk;
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        // The small disk is filled first, so the PDF write fails and the window must report it.
        QVERIFY(disk.fill());
        env_->useFile(threeYears());
        Taxsum s(env_->state);
        s.load();
        env_->printer.available = false;
        env_->dialogs.answerMessage(Answer::Yes)
            .answerSaveFile(disk.filePath(QStringLiteral("summary.pdf")))
            .answerMessage(Answer::Ok);
        child<QAction>(s, "prn")->trigger();
        // The message starts with a fixed phrase followed by the reason for the failure.
        QVERIFY2(env_->dialogs.last().text.startsWith(
                     QStringLiteral("The PDF file could not be saved: ")),
                 qPrintable(env_->dialogs.last().text));
        QCOMPARE(env_->dialogs.last().icon, Icon::Exclamation);
    }

    void printsWhatIsShown()
    {
        env_->useFile(threeYears());
        Taxsum s(env_->state);
        s.load();
        child<QCheckBox>(s, "HideEmpty")->setChecked(true);
        // After 1997 and 1996, index 2 is 1995.
        child<QComboBox>(s, "Year")->setCurrentIndex(2); // 1995
        child<QAction>(s, "prn")->trigger();
        const QString text = pdfText(env_->printer.documents.value(0));
        QVERIFY(text.contains(QStringLiteral("Tax Year Summary: 1995")));
        QVERIFY(text.contains(QStringLiteral("Medical and Dental Fees")));
        // With empty categories hidden, Advertising, which has no 1995 records, is left off the
        // page.
        QVERIFY(!text.contains(QStringLiteral("Advertising")));
        // 1995 has no not-counted records, and the page says so as the window does.
        QVERIFY(text.contains(QStringLiteral("Not counted: none")));
    }
};

// Creates the test application and runs every private slot of TestTaxsum in turn.
QUILLARY_TEST_MAIN(TestTaxsum)
#include "tst_taxsum.moc"
