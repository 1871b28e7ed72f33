// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The totals window's listing: loading, the type list, the grid, the
// sorts, and the recovery from a file that cannot be opened.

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

// Each slot below follows the same steps: write a data file through the fresh environment, build a
// Taxtot on the environment's state and the address of presfile, then call load(). Building the
// window alone opens nothing (see failedOpenRecovers).
class TestTaxtot : public TaxtotFixture {
    Q_OBJECT

private slots:
    // QtTest runs init() before every test slot, so each test gets a new TotalsEnv with its own
    // files, dialogs and state, and nothing carries over from one test to the next.
    void init() { initCase(); }
    // Runs after every slot. It hands the environment's dialog records to the fixture's check
    // before dropping the environment, so the check sees what this test's window showed.
    void cleanup() { cleanupCase(); }

    // The default kind after load is personal (Option1) and expense (Option3), with type Other.
    // From the samples only books (10) and pens (7.25) match: refund is kind '1', paper is kind
    // '2', and dentist has another type. So the label reads 10 + 7.25 = $17.25, with the rows in
    // file order.
    void loadShowsPersonalExpensesOfTypeOther()
    {
        // useFile also sets state.filename, so the returned path is the one load() opens and puts
        // in the title.
        const QString path = env_->useFile(totalsSamples());
        Taxtot t(env_->state, &env_->presfile);
        t.load();

        QCOMPARE(t.windowTitle(), QStringLiteral("Tax Form Totals: ") + path);
        QCOMPARE(t.recordCount(), 5);
        // A file number above zero marks a successful open, and the files service maps it back to
        // the same path.
        QVERIFY(t.fileNumber() > 0);
        QCOMPARE(env_->files.path(t.fileNumber()), path);
        QVERIFY(child<QRadioButton>(t, "Option1")->isChecked());
        QVERIFY(child<QRadioButton>(t, "Option3")->isChecked());
        QCOMPARE(child<QComboBox>(t, "Expense")->currentText(), QStringLiteral("Other"));

        // The grid reports 2 records while its model holds 3 rows, because the model always keeps
        // a trailing empty row.
        QCOMPARE(t.gridRowCount(), 2);
        QCOMPARE(descriptions(t), (QStringList{"books", "pens"}));
        QCOMPARE(t.gridModel()->rowCount(), 3); // and the empty row
        QCOMPARE(label2(t), QStringLiteral("$17.25"));
        // A successful load never writes to the caller's file name. Only the failed-open path does
        // (see failedOpenRecovers).
        QCOMPARE(env_->presfile, QStringLiteral("caller.dat"));
    }

    // The listing goes out as shown: the selection's rows, with the running
    // totals as numbers and the total last.
    void exportsTheListingAsShown()
    {
        // The middle record is personal, so it is left out of the business listing. The third
        // record gives only four fields, and its expected CSV row shows the values the record
        // helper fills in for the rest.
        env_->useFile({totalsRecord('2', "Supplies", "10", "a, first", "1/2/1996", "Shop", "N1", "Check"),
                       totalsRecord('0', "Other", "99", "not listed"),
                       totalsRecord('2', "Supplies", "2.5", "b")});
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        // Switching to Business makes Supplies the selected type (see typeListForEachKind), so the
        // two Supplies records are the selection.
        QVERIFY(toggleOption(child<QRadioButton>(t, "Option2")));
        const QString out = env_->path(QStringLiteral("supplies.csv"));
        // The queued answers are used in order: the save dialog returns out, then Ok closes the
        // confirmation box.
        env_->dialogs.answerSaveFile(out).answerMessage(Answer::Ok);
        t.findChild<QAction*>(QStringLiteral("exportcsv"))->trigger();
        QCOMPARE(env_->dialogs.shown().at(0).title, QStringLiteral("Export to CSV"));
        // The suggested name is the data file's base name, "tax", joined with the selected type,
        // in the data file's folder.
        QCOMPARE(env_->dialogs.shown().at(0).suggested, env_->path(QStringLiteral("tax Supplies.csv")));
        // The count is 2, the records only; the Total line is not counted.
        QCOMPARE(env_->dialogs.last().text, QStringLiteral("2 records exported to '%1'.").arg(out));
        const QList<QStringList> expected{
            {"Description", "Date", "Invoice No.", "Amount", "Pay Method", "Payment To/By", "Total"},
            {"a, first", "1996-01-02", "N1", "10", "Check", "Shop", "10"},
            {"b", "1996-01-02", "A1", "2.5", "Cash", "Someone", "12.5"},
            {"Total", "", "", "", "", "", "12.5"}};
        // Reading the file back with Python's csv module checks that "a, first" is quoted, that
        // dates come out as 1996-01-02 rather than 1/2/1996, and that running totals go out as
        // plain numbers.
        QCOMPARE(readCsvWithPython(out), expected);
    }

    void gridShowsFieldsAndRunningTotals()
    {
        env_->useFile({totalsRecord('2', "Supplies", "10", "a", "1/2/1996", "Shop", "N1", "Check"),
                       totalsRecord('2', "Supplies", "2.5", "b"),
                       totalsRecord('2', "Supplies", "7.25", "c")});
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        QVERIFY(toggleOption(child<QRadioButton>(t, "Option2")));

        const QTableView* grid = child<QTableView>(t, "Grid1");
        const QAbstractItemModel* m = grid->model();
        QCOMPARE(m, t.gridModel());
        // The grid has seven columns: the six record fields shown, plus the computed running
        // total.
        QCOMPARE(m->columnCount(), 7);
        QStringList headers;
        for (int c = 0; c < 7; ++c)
            headers << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Description", "Date", "Invoice No.", "Amount",
                                       "Pay Method", "Payment To/By", "Total"}));
        // The designed widths, widened only where a header or a date with a
        // four-digit year would be cut off.
        const QList<int> twips = {1900, 900, 800, 1000, 1400, 1900, 1100};
        // The width of a ten-character date with a four-digit year; the date column must be wider
        // than this.
        const int dateWidth = grid->fontMetrics().horizontalAdvance(QStringLiteral("12/28/2000"));
        for (int c = 0; c < 7; ++c) {
            const int header = grid->horizontalHeader()->sectionSizeHint(c);
            // Each column is at least its designed width and never narrower than its header's size
            // hint.
            QVERIFY(grid->columnWidth(c) >= t.px(twips[c]));
            QVERIFY(grid->columnWidth(c) >= header);
            // The exact designed width is required only where the header fits within it. The date
            // column is exempt, since it may widen for the date.
            if (c != ColDate && header <= t.px(twips[c]))
                QCOMPARE(grid->columnWidth(c), t.px(twips[c]));
        }
        QVERIFY(grid->columnWidth(ColDate) > dateWidth);

        QStringList first;
        for (int c = 0; c < 7; ++c)
            first << m->index(0, c).data().toString();
        // The model returns the stored fields with their blank padding: 20, 15, 10, 14, 20 and 20
        // characters. Only the computed total is unpadded.
        QCOMPARE(first, (QStringList{QStringLiteral("a").leftJustified(20),
                                     QStringLiteral("1/2/1996").leftJustified(15),
                                     QStringLiteral("N1").leftJustified(10),
                                     QStringLiteral("10").leftJustified(14),
                                     QStringLiteral("Check").leftJustified(20),
                                     QStringLiteral("Shop").leftJustified(20), "10"}));
        QStringList totals;
        for (int r = 0; r < m->rowCount(); ++r)
            totals << m->index(r, ColTotal).data().toString();
        // The running totals are 10, then 10 + 2.5 = 12.5, then 12.5 + 7.25 = 19.75. The trailing
        // empty row gets an empty total.
        QCOMPARE(totals, (QStringList{"10", "12.5", "19.75", ""}));
        QCOMPARE(label2(t), QStringLiteral("$19.75"));
    }

    // A cell too narrow for its text cuts it with an ellipsis and has the
    // whole text as its tooltip; the padding of the fields is never shown,
    // and amounts and totals stand at the right.
    void cellsCutWithAnEllipsis()
    {
        // The description is 18 characters, so a 60-pixel column cannot hold it.
        env_->useFile({totalsRecord('0', "Other", "10", "Insurance premiums", "1/2/1996",
                                  "American Express Co")});
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        // The grid is a TotalsGrid, which reports each cell's drawn text and tooltip so the test
        // can check them without painting.
        auto* grid = child<TotalsGrid>(t, "Grid1");
        QCOMPARE(descriptions(t), QStringList{"Insurance premiums"});

        grid->setColumnWidth(ColDescription, 60);
        const QString cut = grid->shownText(0, ColDescription);
        // U+2026 is the ellipsis character. A size above 1 proves some of the text is kept before
        // it.
        QVERIFY2(cut.endsWith(QChar(0x2026)), qPrintable(cut));
        QVERIFY(cut.size() > 1);
        QCOMPARE(grid->toolTipText(0, ColDescription), QStringLiteral("Insurance premiums"));

        // At 400 pixels the whole text fits, so nothing is cut and no tooltip is offered.
        grid->setColumnWidth(ColDescription, 400);
        QCOMPARE(grid->shownText(0, ColDescription), QStringLiteral("Insurance premiums"));
        QCOMPARE(grid->toolTipText(0, ColDescription), QString());
        // Blanks pad the stored field; a cell wide enough for the text is
        // not cut for them.
        grid->setColumnWidth(ColDescription,
                             grid->fontMetrics().horizontalAdvance("Insurance premiums") + 12);
        // The column is 12 pixels wider than the trimmed text but narrower than the full padded
        // field would need. An empty tooltip shows the padding is ignored when deciding whether to
        // cut.
        QCOMPARE(grid->toolTipText(0, ColDescription), QString());

        // The model holds the amount padded to 14 characters, but the cell shows it trimmed.
        QCOMPARE(grid->shownText(0, ColAmount), QStringLiteral("10"));
        QCOMPARE(grid->shownText(0, ColTotal), QStringLiteral("10"));
        // Only Amount and Total carry right alignment; every other column must lack it.
        for (int c = 0; c < kTotalsColumns; ++c) {
            const auto align = Qt::Alignment(
                t.gridModel()->index(0, c).data(Qt::TextAlignmentRole).toInt());
            const bool right = c == ColAmount || c == ColTotal;
            QCOMPARE(bool(align & Qt::AlignRight), right);
        }
    }

    // Each row is one of the four kinds, with the type the list selects after a switch to that
    // kind.
    void typeListForEachKind_data()
    {
        QTest::addColumn<bool>("business");
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("selected");
        QTest::newRow("personal expense") << false << false << "Other";
        QTest::newRow("personal income") << false << true << "Wages, Salaries, Tips, etc.";
        QTest::newRow("business expense") << true << false << "Supplies";
        QTest::newRow("business income") << true << true << "Receipts or Sales";
    }
    void typeListForEachKind()
    {
        QFETCH(bool, business);
        QFETCH(bool, income);
        QFETCH(QString, selected);
        env_->useFile(totalsSamples());
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        // Start from the other end so every change really changes the kind.
        QVERIFY(toggleOption(child<QRadioButton>(t, business ? "Option2" : "Option1")));
        QVERIFY(toggleOption(child<QRadioButton>(t, income ? "Option4" : "Option3")));

        QComboBox* combo = child<QComboBox>(t, "Expense");
        // The list is always the all-types entry followed by the types of the current kind, so it
        // changes when the kind changes.
        QCOMPARE(comboEntries(combo), QStringList{kAllTypes} + typeList(Kind{business, income}));
        QCOMPARE(combo->currentText(), selected);
        // The label's text stays " Expense Type:" for all four kinds, income ones included.
        QCOMPARE(child<QLabel>(t, "Label7")->text(), QStringLiteral(" Expense Type:"));
    }

    // A screen reader's toggle and the arrow keys change the kind as a click
    // does: the list is refilled for the kind and the grid for the type.
    void kindChangesRefillListAndGrid_data()
    {
        // "toggle" uses the accessibility toggle helper; "keyboard" sends arrow keys to the
        // focused button.
        QTest::addColumn<QString>("way");
        QTest::newRow("toggle") << "toggle";
        QTest::newRow("keyboard") << "keyboard";
    }
    void kindChangesRefillListAndGrid()
    {
        QFETCH(QString, way);
        env_->useFile(totalsSamples());
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        auto* income = child<QRadioButton>(t, "Option4");
        if (way == "toggle") {
            QVERIFY(toggleOption(income));
        } else {
            // Key events reach the button only in a shown, active window, so the keyboard path
            // waits for activation first.
            t.show();
            t.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&t));
            auto* expense = child<QRadioButton>(t, "Option3");
            expense->setFocus(Qt::TabFocusReason);
            // Down moves the check within the radio group from Expense (Option3) to Income
            // (Option4).
            QTest::keyClick(expense, Qt::Key_Down);
            QVERIFY(income->isChecked());
        }
        QComboBox* combo = child<QComboBox>(t, "Expense");
        QCOMPARE(comboEntries(combo), QStringList{kAllTypes} + typeList(Kind{false, true}));
        QCOMPARE(combo->currentText(), QStringLiteral("Wages, Salaries, Tips, etc."));
        // None of the samples is personal income of type Wages, the default type, so the grid is
        // empty.
        QCOMPARE(descriptions(t), QStringList{});

        // Kind 3 from here: Business, and the list follows.
        QVERIFY(toggleOption(child<QRadioButton>(t, "Option2")));
        // Only the business/personal choice changes here; income stays set, so the list becomes
        // the business income types.
        QCOMPARE(comboEntries(combo), QStringList{kAllTypes} + typeList(Kind{true, true}));
        QCOMPARE(combo->currentText(), QStringLiteral("Receipts or Sales"));
    }

    // The type list refills the grid on any change of its entry: the arrow
    // keys, or the program setting it.
    void typeChangesRefillTheGrid()
    {
        env_->useFile(totalsSamples());
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        QComboBox* combo = child<QComboBox>(t, "Expense");
        QCOMPARE(descriptions(t), (QStringList{"books", "pens"}));
        t.show();
        t.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&t));
        combo->setFocus(Qt::TabFocusReason);
        // Home selects the first entry, all types. The personal expenses then listed are books,
        // dentist and pens, in file order.
        QTest::keyClick(combo, Qt::Key_Home);
        QCOMPARE(combo->currentText(), kAllTypes);
        QCOMPARE(descriptions(t), (QStringList{"books", "dentist", "pens"}));
        QTest::keyClick(combo, Qt::Key_Down);
        // Down selects the second entry, which for personal expenses is Medical and Dental Fees;
        // dentist is its only sample.
        QCOMPARE(combo->currentText(), QStringLiteral("Medical and Dental Fees"));
        QCOMPARE(descriptions(t), QStringList{"dentist"});
        // A change made by the program, not the user, also refills the grid.
        combo->setCurrentIndex(combo->findText(QStringLiteral("Other")));
        QCOMPARE(descriptions(t), (QStringList{"books", "pens"}));
        QCOMPARE(label2(t), QStringLiteral("$17.25"));

        // A pick by mouse fills once; picking the shown entry again refills.
        int fills = 0;
        // Each refill resets the grid model once, so counting resets counts fills.
        connect(t.gridModel(), &QAbstractItemModel::modelReset, this, [&] { ++fills; });
        pickType(t, kAllTypes);
        // pickType both changes the current entry and emits activated, yet the grid fills only
        // once.
        QCOMPARE(fills, 1);
        // Pending events are processed between the two picks, so the second count starts after the
        // first pick has settled.
        QCoreApplication::processEvents();
        pickType(t, kAllTypes);
        // The second pick leaves the current entry unchanged. Its activation alone must still
        // refill the grid.
        QCOMPARE(fills, 2);
    }

    void incomeOfAPersonalKindListsItsOwnOther()
    {
        env_->useFile(totalsSamples());
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        QVERIFY(toggleOption(child<QRadioButton>(t, "Option4")));
        // The 12 entries are the all-types entry plus the 11 personal income types.
        QCOMPARE(comboEntries(child<QComboBox>(t, "Expense")).size(), 12);
        QCOMPARE(descriptions(t), QStringList{});
        // Personal income has its own entry named Other, and it selects refund (kind '1', 40)
        // rather than the expense records of the same type name.
        pickType(t, QStringLiteral("Other"));
        QCOMPARE(descriptions(t), QStringList{"refund"});
        QCOMPARE(label2(t), QStringLiteral("$40"));
    }

    void refillReplacesTheRows()
    {
        env_->useFile(totalsSamples());
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        pickType(t, kAllTypes);
        QCOMPARE(descriptions(t), (QStringList{"books", "dentist", "pens"}));
        // All personal expense types together total 10 + 2.5 + 7.25 = $19.75.
        QCOMPARE(label2(t), QStringLiteral("$19.75"));

        pickType(t, QStringLiteral("Medical and Dental Fees"));
        QCOMPARE(descriptions(t), QStringList{"dentist"});
        QCOMPARE(t.gridRowCount(), 1);
        // One record row plus the trailing empty row gives a model of 2 rows, and the extra row's
        // description is empty.
        QCOMPARE(t.gridModel()->rowCount(), 2);
        QCOMPARE(t.gridModel()->index(1, ColDescription).data().toString(), QString());

        pickType(t, QStringLiteral("Gifts to Charity"));
        QCOMPARE(t.gridRowCount(), 0);
        QCOMPARE(t.gridModel()->rowCount(), 1);
        // When records exist but none match the type, the label shows $0, not an empty text.
        QCOMPARE(label2(t), QStringLiteral("$0"));
    }

    void emptyFileShowsNothing()
    {
        env_->useFile({});
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        QCOMPARE(t.recordCount(), 0);
        QVERIFY(t.fileNumber() > 0);
        QCOMPARE(t.gridRowCount(), 0);
        QCOMPARE(t.gridModel()->rowCount(), 1);
        // With no records at all, the label stays empty, unlike the $0 shown when records exist
        // but none match. Changing the kind and type does not alter that.
        QCOMPARE(label2(t), QString());
        QVERIFY(toggleOption(child<QRadioButton>(t, "Option2")));
        pickType(t, kAllTypes);
        QCOMPARE(label2(t), QString());
    }

    void corruptFileStillFills()
    {
        // Bytes no version of the program wrote, and a trailing fragment.
        QByteArray bytes;
        // The buffer is 130 + 4 × 130 + 77 = 727 bytes, and load() counts 5 records from it.
        for (int i = 0; i < 130 * 4 + 77; ++i)
            bytes.append(char((i * 37 + 11) % 256));
        QByteArray garbage(130, '\xff');
        // The first byte is '0', so the first record's kind is personal. Under all types the grid
        // lists one row.
        garbage[0] = '0';
        bytes.prepend(garbage);
        env_->useBytes(bytes);
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        QCOMPARE(t.recordCount(), 5);
        pickType(t, kAllTypes);
        QCOMPARE(t.gridRowCount(), 1);
        QCOMPARE(label2(t), QStringLiteral("$0"));
        // An amount field that is not a number adds nothing to the total ($0), and its cell keeps
        // the full 14-character width.
        QCOMPARE(t.gridModel()->index(0, ColAmount).data().toString().size(), 14);
    }

    void failedOpenRecovers_data()
    {
        // Each row gives a file name that cannot be opened: none at all, one in a folder that does
        // not exist, and one under /proc.
        QTest::addColumn<QString>("filename");
        QTest::newRow("no file name") << QString();
        QTest::newRow("missing folder") << QStringLiteral("/no/such/folder/tax.dat");
        QTest::newRow("under /proc") << QStringLiteral("/proc/tax.dat");
    }
    void failedOpenRecovers()
    {
        QFETCH(QString, filename);
        env_->state.filename = filename;
        Taxtot t(env_->state, &env_->presfile);
        // Building the window neither opens the file nor shows a box.
        QVERIFY(env_->dialogs.shown().isEmpty());
        QCOMPARE(t.fileNumber(), 0);
        QCOMPARE(env_->presfile, QStringLiteral("caller.dat"));
        // This queues the Ok answer for the single box that load() shows when the open fails.
        env_->dialogs.answerMessage(Answer::Ok);
        t.load();

        QCOMPARE(env_->dialogs.shown().size(), 1);
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.text,
                 QStringLiteral("No file open, I will open the default file 'Taxrecs.dat' for you"));
        QCOMPARE(box.title, QStringLiteral("No file"));
        QCOMPARE(box.buttons, Buttons::Ok);
        QCOMPARE(box.icon, Icon::None);
        // After the failure, load() writes the default name through the presfile pointer. But the
        // file number stays 0 and nothing is read, and the title keeps the failed name.
        QCOMPARE(env_->presfile, QStringLiteral("Taxrecs.dat"));
        QCOMPARE(t.recordCount(), 0);
        QCOMPARE(t.fileNumber(), 0);
        QCOMPARE(t.gridRowCount(), 0);
        QCOMPARE(label2(t), QString());
        QCOMPARE(t.windowTitle(), QStringLiteral("Tax Form Totals: ") + filename);

        // The window goes on working without a file.
        QVERIFY(toggleOption(child<QRadioButton>(t, "Option4")));
        // A sort with no file open runs without showing anything new, and leaves the grid empty.
        t.srtdte_Click();
        QCOMPARE(t.gridRowCount(), 0);
    }

    void sortsReorderTheFileForEveryHandle_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("order");
        // By date: paper 1/1, refund 1/9, pens 1/20, dentist 2/1, books 3/5.
        QTest::newRow("by date") << "srtdte"
                                 << QStringList{"paper", "refund", "pens", "dentist", "books"};
        // By type: dentist's Medical and Dental Fees comes first, then the three Other records,
        // with paper's Supplies last.
        QTest::newRow("by type") << "srttyp"
                                 << QStringList{"dentist", "pens", "books", "refund", "paper"};
    }
    void sortsReorderTheFileForEveryHandle()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, order);
        const QString path = env_->useFile(totalsSamples());
        // The record window's own handle on the same file.
        DataFile recordWindow(env_->files);
        QCOMPARE(recordWindow.open(path), OpenStatus::Ok);

        Taxtot t(env_->state, &env_->presfile);
        t.load();
        pickType(t, kAllTypes);
        QCOMPARE(descriptions(t), (QStringList{"books", "dentist", "pens"}));
        // Each sort is an action found by the command name from the data row.
        action(t, qPrintable(command))->trigger();

        // The grid keeps the old order until it is filled again.
        QCOMPARE(descriptions(t), (QStringList{"books", "dentist", "pens"}));
        QStringList all;
        std::vector<TaxRecord> records;
        QVERIFY(recordWindow.readAll(records));
        for (const TaxRecord& r : records)
            all << trimBlanks(r.field(Field::Description));
        QCOMPARE(all, order);
        TaxRecord third;
        // read(3) returns order.at(2), so record numbers on this handle start at 1.
        QVERIFY(recordWindow.read(3, third));
        QCOMPARE(trimBlanks(third.field(Field::Description)), order.at(2));

        // Refilling filters the sorted file to personal expenses, so the grid follows the new
        // order of books, dentist and pens.
        pickType(t, kAllTypes);
        QStringList personalExpenses;
        for (const QString& d : order)
            if (d == "books" || d == "dentist" || d == "pens")
                personalExpenses << d;
        QCOMPARE(descriptions(t), personalExpenses);
        // Sorting reorders the records without changing how many there are.
        QCOMPARE(t.recordCount(), 5);
    }

    void sortOfOneRecordWritesNothing()
    {
        const QString path = env_->useFile({totalsRecord('0', "Other", "1", "only")});
        int writes = 0;
        // The injector runs on every write attempt and makes it fail. A count of 0 therefore
        // proves neither sort tried to write a single record.
        env_->files.setFaultInjector([&](const QString&) {
            ++writes;
            return true;
        });
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        action(t, "srtdte")->trigger();
        action(t, "srttyp")->trigger();
        QCOMPARE(writes, 0);
        // The file's bytes match a fresh encoding of the one record, so it is untouched.
        QCOMPARE(fileContents(path), encodeRecords({totalsRecord('0', "Other", "1", "only")}));
    }

    void failedSortLeavesTheFileIntact()
    {
        const QString path = env_->useFile(totalsSamples());
        const QByteArray before = fileContents(path);
        // Every write fails here. The box must show both the sort message and the system's error
        // text, with the exclamation icon.
        env_->files.setFaultInjector([](const QString&) { return true; });
        env_->dialogs.answerMessage(Answer::Ok);
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        action(t, "srtdte")->trigger();

        const ShownBox box = env_->dialogs.last();
        QVERIFY2(box.text.contains(QStringLiteral("could not be sorted")), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("No space left on device")), qPrintable(box.text));
        QCOMPARE(box.icon, Icon::Exclamation);
        // A failed sort leaves the data file byte for byte as it was, and a refill still shows the
        // original file order.
        QCOMPARE(fileContents(path), before);
        pickType(t, kAllTypes);
        QCOMPARE(descriptions(t), (QStringList{"books", "dentist", "pens"}));
    }
};

// The program runs TestTaxtot's slots in order, each wrapped by init and cleanup.
QUILLARY_TEST_MAIN(TestTaxtot)
#include "tst_taxtot.moc"
