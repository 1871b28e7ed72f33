// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The totals window as a window: its help texts, the year chosen, its
// menus, its controls as designed, the keyboard, and closing.

#include "forms/totals/taxtotfixture.h"
#include "forms/totals/totalsgrid.h"
#include "forms/totals/totalstexts.h"
#include "platform/fonts.h"
#include "records/categories.h"
#include "support/accessibility.h"
#include "support/pythoncsv.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace quillary;
using namespace quillary::test;

class TestTaxtotWindow : public TaxtotFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after every test function, so each slot starts from
    // what initCase sets up rather than from what the previous slot left behind.
    void init() { initCase(); }
    void cleanup() { cleanupCase(); }

    // Each row names the action by its object name, plus the title and text its information box
    // must show. The texts come from the same functions that helpAndAboutTexts pins down word for
    // word.
    void helpTexts_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("basic help") << "helpb" << kTotalsHelpTitle << totalsHelpText();
        QTest::newRow("about") << "abt" << kTotalsAboutTitle << totalsAboutText();
    }
    void helpTexts()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        QFETCH(QString, text);
        env_->useFile({});
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        // The box is modal, so the dialog stub must be given its Ok answer before the action
        // fires. last() then reports the box that was shown.
        env_->dialogs.answerMessage(Answer::Ok);
        action(t, qPrintable(command))->trigger();
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.title, title);
        QCOMPARE(box.text, text);
        QCOMPARE(box.buttons, Buttons::Ok);
        QCOMPARE(box.icon, Icon::Information);
    }

    // Help (F1) opens the guide at the totals, and shows no box.
    void helpEntryOpensTheGuideAtTheTotals()
    {
        env_->useFile({});
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        // The entry must carry F1 as its shortcut. Triggering it must only open the guide once at
        // the totals section, with no message box shown.
        QAction* h = action(t, "h");
        QCOMPARE(h->shortcut(), QKeySequence(Qt::Key_F1));
        h->trigger();
        QCOMPARE(env_->dialogs.shown().size(), 0);
        QCOMPARE(env_->help.opened, 1);
        QCOMPARE(env_->help.sections, QStringList{guide::kTotals});
    }

    // The Year menu: the years of the records, all years at first, and the
    // grid, running totals, total, caption and total label of one year.
    void yearChoice()
    {
        // Years: 1995, 1996 (both "1/1/1996" and the two-digit "3/3/96"), and 1997 for the income
        // record. "sometime" has no year, so it adds no menu entry but is still listed under All
        // years.
        const QString path = env_->useFile({
            totalsRecord('0', "Other", "10", "old", "12/31/1995"),
            totalsRecord('0', "Other", "2.5", "new", "1/1/1996"),
            totalsRecord('1', "Other", "100", "income", "7/7/1997"),
            totalsRecord('0', "Other", "4", "undated", "sometime"),
            totalsRecord('0', "Other", "1.25", "newer", "3/3/96"),
        });
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        // Each entry is recorded as objectName=text, with a trailing * when checked. The menu must
        // list years newest first, with All years last and checked.
        QStringList entries;
        for (QAction* a : child<QMenu>(t, "yrmnu")->actions())
            entries << a->objectName() + u'=' + a->text() + (a->isChecked() ? "*" : "");
        QCOMPARE(entries, (QStringList{"year1997=1997", "year1996=1996", "year1995=1995",
                                       "yearAll=All years*"}));
        // All years: as the window has always been.
        QCOMPARE(t.year(), std::nullopt);
        QCOMPARE(t.windowTitle(), QStringLiteral("Tax Form Totals: ") + path);
        QCOMPARE(child<QLabel>(t, "Label3")->text(), QStringLiteral("Total:"));
        // The default view leaves out the income record. The expense total is 10 + 2.5 + 4 + 1.25
        // = 17.75.
        QCOMPARE(descriptions(t), (QStringList{"old", "new", "undated", "newer"}));
        QCOMPARE(label2(t), QStringLiteral("$17.75"));

        // Only the two 1996 expenses remain. Their running total in the last row, the label, and
        // the total are all 2.5 + 1.25 = 3.75.
        action(t, "year1996")->trigger();
        QCOMPARE(t.year(), YearChoice(1996));
        QCOMPARE(descriptions(t), (QStringList{"new", "newer"}));
        QCOMPARE(t.gridRowCount(), 2);
        QCOMPARE(t.gridModel()->rows().back()[ColTotal], QStringLiteral("3.75"));
        QCOMPARE(label2(t), QStringLiteral("$3.75"));
        QCOMPARE(t.windowTitle(), QStringLiteral("Tax Form Totals: ") + path + " (1996)");
        QLabel* label3 = child<QLabel>(t, "Label3");
        QCOMPARE(label3->text(), QStringLiteral("Total 1996:"));
        // The longer "Total 1996:" caption must still fit inside the label's designed width.
        QVERIFY(label3->fontMetrics().horizontalAdvance(label3->text()) <= label3->width());

        // The year stays when the kind and type change.
        QVERIFY(toggleOption(child<QRadioButton>(t, "Option4")));
        pickType(t, QStringLiteral("All"));
        QCOMPARE(descriptions(t), QStringList{});
        QCOMPARE(label2(t), QStringLiteral("$0"));

        // Chosen the way a screen reader or the keyboard does: the entry's
        // state changes.
        action(t, "year1997")->setChecked(true);
        QCOMPARE(descriptions(t), QStringList{"income"});
        QVERIFY(!action(t, "year1996")->isChecked());

        // Going back to All years keeps the Income kind. The only income record, dated 1997, is
        // still the one listed.
        action(t, "yearAll")->trigger();
        QCOMPARE(t.year(), std::nullopt);
        QCOMPARE(t.windowTitle(), QStringLiteral("Tax Form Totals: ") + path);
        QCOMPARE(child<QLabel>(t, "Label3")->text(), QStringLiteral("Total:"));
        QCOMPARE(descriptions(t), QStringList{"income"});
    }

    // The menu bar is flattened into top menus (objectName=text) with their entries indented by
    // one space. Separators show an empty text, as hyph and yrsep do. yrmnuAction is the entry
    // that opens the Year submenu.
    void menus()
    {
        env_->useFile({});
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        QMenuBar* bar = t.findChild<QMenuBar*>();
        QVERIFY(bar);
        QStringList layout;
        for (QAction* top : bar->actions()) {
            layout << top->menu()->objectName() + u'=' + top->text();
            for (QAction* a : top->menu()->actions())
                layout << u' ' + a->objectName() + u'=' + a->text();
        }
        QCOMPARE(layout, (QStringList{"fl=&File", " prn=&Print", " pall=Print &All", " exportcsv=&Export to CSV...", " hyph=",
                                      " exitf=E&xit", "recmnu=&Records",
                                      " srtdte=Sort by &Date", " srttyp=Sort by &Type",
                                      " yrsep=", " yrmnuAction=&Year",
                                      "hl=&Help", " abt=&About", " helpb=&Basic Help",
                                      " h=&Help"}));
        QVERIFY(action(t, "hyph")->isSeparator());
    }

    // Each control is checked against its designed geometry in twips, converted with t.px, and
    // against its font size, design family and caption.
    void controlsAsDesigned()
    {
        env_->useFile({});
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        // twips holds left, top, width and height. A height of 0 means the height is not compared.
        struct Expect {
            const char* name;
            QString text;
            QRect twips; // height 0: as the control needs
            qreal points;
        };
        const QList<Expect> expected = {
            {"Frame1", {}, {0, 0, 1695, 855}, 8},
            {"Option1", "Personal", {120, 240, 1095, 195}, 8},
            {"Option2", "Business", {120, 480, 1095, 195}, 8},
            {"Frame2", {}, {1800, 0, 1695, 855}, 8},
            {"Option3", "Expense", {120, 240, 975, 195}, 8},
            {"Option4", "Income", {120, 480, 975, 195}, 8},
            {"Label7", " Expense Type:", {3720, 0, 1575, 375}, 9.75},
            {"Expense", {}, {5280, 0, 4095, 0}, 9.75},
            {"Label3", "Total:", {3720, 480, 1575, 375}, 12},
            {"Label2", {}, {5280, 480, 1695, 375}, 9.75},
            {"Command1", "Return to &Main Form", {7560, 480, 1815, 375}, 8},
            {"Grid1", {}, {0, 960, 9375, 4335}, 8},
        };
        // The grid and the form are wider by what the columns were widened.
        const QTableView* table = child<QTableView>(t, "Grid1");
        // extra adds up how much wider than designed each grid column now is. For example, a
        // Description column designed at 1900 twips that now shows 5 px wider adds 5. The grid and
        // the form must widen by exactly that amount.
        int extra = 0;
        const QList<int> columnTwips = {1900, 900, 800, 1000, 1400, 1900, 1100};
        for (int c = 0; c < 7; ++c)
            extra += table->columnWidth(c) - t.px(columnTwips[c]);
        QVERIFY(extra >= 0);
        for (const Expect& e : expected) {
            QWidget* w = child<QWidget>(t, e.name);
            const QRect g = w->geometry();
            QCOMPARE(g.topLeft(), QPoint(t.px(e.twips.left()), t.px(e.twips.top())));
            // Radio buttons may grow past the designed width to fit their caption. They must still
            // end at least one pixel inside their frame's right edge.
            if (auto* option = qobject_cast<QRadioButton*>(w)) {
                // Grown inside its frame where the caption needs it.
                QVERIFY(g.width() >= t.px(e.twips.width()));
                QVERIFY(option->sizeHint().width() <= g.width());
                QVERIFY(g.right() < w->parentWidget()->width() - 1);
            } else {
                QCOMPARE(g.width(),
                         t.px(e.twips.width()) + (w->objectName() == "Grid1" ? extra : 0));
            }
            // Only designed heights above zero are enforced; the combo box keeps the height it
            // needs.
            if (e.twips.height() > 0)
                QCOMPARE(g.height(), t.px(e.twips.height()));
            QCOMPARE(w->font().pointSizeF(), e.points);
            QCOMPARE(w->font().family(), kDesignFamily);
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                QCOMPARE(b->text(), e.text);
            if (auto* l = qobject_cast<QLabel*>(w))
                QCOMPARE(l->text(), e.text);
        }
        // The frames must carry no title, and the Expense type list must not accept typed text.
        // Each option must sit inside its own frame.
        QVERIFY(child<QGroupBox>(t, "Frame1")->title().isEmpty());
        QVERIFY(!child<QComboBox>(t, "Expense")->isEditable());
        QCOMPARE(child<QRadioButton>(t, "Option1")->parentWidget()->objectName(), "Frame1");
        QCOMPARE(child<QRadioButton>(t, "Option4")->parentWidget()->objectName(), "Frame2");
        // The client area is the designed size; the menu bar sits above it.
        QCOMPARE(t.width(), t.px(Taxtot::kClientWidth) + extra);
        QCOMPARE(t.height(), t.findChild<QMenuBar*>()->height() + t.px(Taxtot::kClientHeight));
        // 17 data rows and the empty row fit the designed grid.
        const QTableView* grid = child<QTableView>(t, "Grid1");
        // The header plus 18 row heights (17 data rows and the empty one) must fit inside the
        // grid, minus its frame on both sides.
        QVERIFY(grid->horizontalHeader()->height() + 18 * grid->verticalHeader()->defaultSectionSize()
                <= grid->height() - 2 * grid->frameWidth());
    }

    // The focus chain is walked from Expense until it wraps back to Expense. Only the first visit
    // of each named control is kept, so other widgets in the chain are skipped. The designed order
    // must result.
    void tabOrder()
    {
        env_->useFile({});
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        const QStringList focusable = {"Expense", "Option3", "Option2", "Option4",
                                       "Option1", "Grid1",   "Command1"};
        QStringList order;
        QWidget* w = child<QWidget>(t, "Expense");
        do {
            if (focusable.contains(w->objectName()) && !order.contains(w->objectName()))
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != child<QWidget>(t, "Expense"));
        QCOMPARE(order, focusable);
    }

    // Tab follows the designed order, stopping at the checked option of
    // each pair and leaving the grid at once.
    void tabWalksTheDesignedOrder_data()
    {
        // With the chain Expense, Option3, Option2, Option4, Option1, Grid1, Command1, Tab lands
        // only on each frame's checked option. For personal expense that gives Option3 then
        // Option1. For business income it gives Option2 then Option4. The last Tab wraps back to
        // Expense.
        QTest::addColumn<bool>("business");
        QTest::addColumn<bool>("income");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("personal expense") << false << false
            << QStringList{"Option3", "Option1", "Grid1", "Command1", "Expense"};
        QTest::newRow("business income") << true << true
            << QStringList{"Option2", "Option4", "Grid1", "Command1", "Expense"};
    }
    void tabWalksTheDesignedOrder()
    {
        QFETCH(bool, business);
        QFETCH(bool, income);
        QFETCH(QStringList, order);
        env_->useFile(totalsSamples());
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        if (business)
            QVERIFY(toggleOption(child<QRadioButton>(t, "Option2")));
        if (income)
            QVERIFY(toggleOption(child<QRadioButton>(t, "Option4")));
        // Key clicks only move focus in a shown, active window, so the test waits for activation
        // before sending Tab.
        t.show();
        t.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&t));
        child<QWidget>(t, "Expense")->setFocus(Qt::TabFocusReason);
        QStringList visited;
        // There is one Tab per expected stop. The stop after Grid1 must be Command1, so the grid
        // must not keep Tab for moving between its cells.
        for (int i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, order);
    }

    // No button is the default: Enter after choosing a type keeps the window
    // open, Escape closes it.
    void enterKeepsTheWindowEscapeCloses()
    {
        // The checks run inside the answerModal callback while runModal shows the window, matching
        // how the window is used.
        env_->useFile(totalsSamples());
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        env_->dialogs.answerModal([&](QDialog&) {
            t.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&t));
            QComboBox* combo = child<QComboBox>(t, "Expense");
            combo->setFocus(Qt::TabFocusReason);
            // Down picks a type, and both Return and Enter on the combo box must leave the window
            // open.
            QTest::keyClick(combo, Qt::Key_Down);
            QTest::keyClick(combo, Qt::Key_Return);
            QTest::keyClick(combo, Qt::Key_Enter);
            QVERIFY(t.isVisible());
            // Return on a focused option or on the Return to Main Form button must not close the
            // window either. The name is printed if one of them does.
            for (const char* name : {"Option1", "Command1"}) {
                child<QWidget>(t, name)->setFocus(Qt::TabFocusReason);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QVERIFY2(t.isVisible(), name);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!t.isVisible());
        });
        env_->dialogs.runModal(t);
        // After the window closes, no push button may be default or auto-default.
        for (QPushButton* b : t.findChildren<QPushButton*>())
            QVERIFY(!b->isDefault() && !b->autoDefault());
    }

    // The window can be closed by the button, by File > Exit, or, in the empty row, by being
    // destroyed without ever being shown.
    void closingReleasesTheHandle_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Return to Main Form") << "Command1";
        QTest::newRow("Exit") << "exitf";
        QTest::newRow("destroyed") << "";
    }
    void closingReleasesTheHandle()
    {
        QFETCH(QString, how);
        env_->useFile(totalsSamples());
        // fileNo is kept outside the window's scope, so the handle can still be checked after the
        // destructor has run.
        int fileNo = 0;
        {
            Taxtot t(env_->state, &env_->presfile);
            t.load();
            fileNo = t.fileNumber();
            QVERIFY(env_->files.isOpen(fileNo));
            if (!how.isEmpty()) {
                // Shown the way the record window shows it.
                env_->dialogs.answerModal([&](QDialog&) {
                    if (how == "Command1")
                        child<QPushButton>(t, "Command1")->click();
                    else
                        action(t, "exitf")->trigger();
                    QVERIFY(!t.isVisible());
                    QVERIFY(!env_->files.isOpen(fileNo));
                });
                env_->dialogs.runModal(t);
                // A closed window reports file number 0.
                QCOMPARE(t.fileNumber(), 0);
            }
        }
        // Every way out, destruction included, must leave the file handle closed.
        QVERIFY(!env_->files.isOpen(fileNo));
    }

    // The texts and column captions the window shows.
    void gridColumns()
    {
        // These widths must match columnTwips in controlsAsDesigned, which measures the widening
        // against them.
        QStringList headers;
        QList<int> widths;
        for (const TotalsColumnLayout& c : totalsColumns()) {
            headers << c.header;
            widths << c.widthTwips;
        }
        QCOMPARE(headers, (QStringList{"Description", "Date", "Invoice No.", "Amount",
                                       "Pay Method", "Payment To/By", "Total"}));
        QCOMPARE(widths, (QList<int>{1900, 900, 800, 1000, 1400, 1900, 1100}));
    }

    // The exact texts, with their \r\n line breaks, are compared against the functions that the
    // help and about boxes show.
    void helpAndAboutTexts()
    {
        QCOMPARE(totalsHelpText(),
                 QStringLiteral(
                     "To display a Expense total make sure that the Expense button is chosen "
                     "(Push 'Expense' to do this) and then select the appropriate expense to "
                     "display from the drop down list.\r\n"
                     "To display an Income total make sure that the Income button is chosen "
                     "(Push 'Income' to do this) and then select the appropriate expense to "
                     "display from the drop down list.\r\n"
                     "Choose whether the Income/Expense is Personal or Business by pushing the "
                     "appropriate button.\r\n\r\n"
                     "The lists will automatically fill with the appropriate info, sorted by "
                     "their input times, and a total will be shown.  Also, there is a running "
                     "total displayed following each item.\r\n"
                     "The information is displayed in table form with column headers on top."
                     "\r\n\r\n"
                     "'File' menu: 'Print' prints the displayed form while 'Print All' merely "
                     "prints all records. 'Exit' exits the form.\r\n\r\n"
                     "Records: Sort all records by date or type.\r\n"
                     "All information here is given read only.  Make changes on main form."));
        QCOMPARE(totalsAboutText(),
                 QStringLiteral("Quillary v2\r\n\r\n"
                                "This program is an easy to use Tax record compiler. It enables "
                                "the user to input records for both incomes and expenses.  It "
                                "also enables the user to view/print totals for all types of "
                                "these.\r\n\r\n"));
    }
};

// The moc include that follows is needed because a Q_OBJECT class is declared in this .cpp file.
QUILLARY_TEST_MAIN(TestTaxtotWindow)
#include "tst_taxtotwindow.moc"
