// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The register window on a record window's file: opened once per file,
// looking (sorting, filtering, copying) never writes, an edit in a cell is
// checked as the record window checks it and written at once, Set Kind and
// Type and Delete change the chosen records only, every change can be
// undone, and the keyboard and the clipboard reach everything.

#include "forms/register/registerwindowfixture.h"

#include "forms/register/registermodel.h"
#include "forms/register/registerwindow.h"
#include "receipts/receiptstore.h"
#include "platform/localeservices.h"
#include "platform/menus.h"
#include "records/categories.h"
#include "records/deletedrecords.h"
#include "support/smalldisk.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QUndoStack>

using namespace quillary;
using namespace quillary::test;
using namespace quillary::test::registerwindow;

class TestRegisterWindow : public RegisterWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { initFixture(); }
    void cleanupTestCase() { pinned_.reset(); }
    void init() { initCase(); }
    void cleanup() { cleanupCase(); }

    // After its separator in the Records menu (Import Rules and the
    // receipts follow it), with Ctrl+L, and in the Window menu too; one
    // register per file.
    void opensOncePerFile()
    {
        Quillary* w = openWith(registerRecords());
        QMenu* records = w->findChild<QMenu*>(QStringLiteral("rec"));
        const QList<QAction*> items = records->actions();
        qsizetype sep = -1;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i]->objectName() == QStringLiteral("regsep"))
                sep = i;
        }
        QVERIFY(sep > 0 && sep + 2 < items.size());
        QVERIFY(items.at(sep)->isSeparator());
        QCOMPARE(items.at(sep + 2)->objectName(), QStringLiteral("importrules"));
        QAction* reg = items.at(sep + 1);
        QCOMPARE(reg->text(), QStringLiteral("&Register"));
        QCOMPARE(reg->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QVERIFY(w->findChild<QMenu*>(QStringLiteral("windo"))->actions().contains(reg));

        RegisterWindow* r = openRegister(w);
        QVERIFY(r);
        QCOMPARE(r->windowTitle(), QStringLiteral("Register: tax.dat"));
        QCOMPARE(r->model()->rowCount(), 6);
        QCOMPARE(shownNumbers(r), (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(env_->area.activeSubWindow()->widget(), r);
        // Again: the same window comes to the front.
        env_->area.setActiveSubWindow(w->subWindow());
        reg->trigger();
        QCOMPARE(w->registerWindow(), r);
        QCOMPARE(env_->area.activeSubWindow()->widget(), r);
        int registers = 0;
        for (QMdiSubWindow* sub : env_->area.subWindowList())
            registers += qobject_cast<RegisterWindow*>(sub->widget()) != nullptr;
        QCOMPARE(registers, 1);
        // It goes with its record window.
        w->subWindow()->close();
        settle();
        QTRY_VERIFY(!w->registerWindow());
    }

    // The cells as stored, the odd ones marked with the reason.
    void showsWhatIsStored()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        QCOMPARE(cell(r, 0, RegisterColumn::Kind), QStringLiteral("Personal expense"));
        QCOMPARE(cell(r, 1, RegisterColumn::Amount), QStringLiteral("2,500.00"));
        QCOMPARE(r->model()->index(1, int(RegisterColumn::Amount)).data(Qt::TextAlignmentRole)
                     .toInt() & Qt::AlignRight,
                 int(Qt::AlignRight));
        QCOMPARE(cell(r, 4, RegisterColumn::Amount), QStringLiteral("ten"));
        QCOMPARE(cell(r, 5, RegisterColumn::Date), QStringLiteral("31/31/2024"));
        QCOMPARE(cell(r, 5, RegisterColumn::Type), QStringLiteral("Garden"));
        const auto tip = [r](int row, RegisterColumn column) {
            return r->model()->index(row, int(column)).data(Qt::ToolTipRole).toString();
        };
        QVERIFY(!tip(4, RegisterColumn::Amount).isEmpty());
        QVERIFY(!tip(5, RegisterColumn::Date).isEmpty());
        QVERIFY(!tip(5, RegisterColumn::Type).isEmpty());
        QVERIFY(tip(0, RegisterColumn::Amount).isEmpty());
        QVERIFY(r->model()->index(5, int(RegisterColumn::Type)).data(Qt::BackgroundRole).isValid());
        QVERIFY(!r->model()->index(0, int(RegisterColumn::Type)).data(Qt::BackgroundRole).isValid());
    }

    // Sorting by every column both ways, File Order, every filter, copying
    // and closing leave the file as it was, and no box appears.
    void lookingWritesNothing()
    {
        Quillary* w = openWith(registerRecords());
        const QByteArray before = fileBytes();
        RegisterWindow* r = openRegister(w);
        for (int column = 0; column < kRegisterColumns; ++column) {
            r->table()->sortByColumn(column, Qt::AscendingOrder);
            r->table()->sortByColumn(column, Qt::DescendingOrder);
        }
        r->table()->sortByColumn(int(RegisterColumn::Date), Qt::AscendingOrder);
        QCOMPARE(shownNumbers(r).mid(0, 5), (QList<int>{3, 2, 1, 4, 5}));
        QCOMPARE(shownNumbers(r).last(), 6); // the unreadable date last
        r->fileOrder();
        QCOMPARE(shownNumbers(r), (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(r->table()->horizontalHeader()->sortIndicatorSection(), -1);
        find<QComboBox>(r, "YearFilter")->setCurrentIndex(1);
        find<QComboBox>(r, "KindFilter")->setCurrentIndex(2);
        find<QCheckBox>(r, "AttentionFilter")->setChecked(true);
        find<QLineEdit>(r, "TextFilter")->setText(QStringLiteral("x"));
        find<QCheckBox>(r, "ReceiptFilter")->setChecked(true);
        r->table()->selectAll();
        r->copySelected();
        r->clearFilters();
        w->subWindow()->close();
        settle();
        QCOMPARE(fileBytes(), before);
        QVERIFY(env_->dialogs.shown().isEmpty());
    }

    // Filters combine; the line under the table counts and totals the rows
    // shown; the type filter offers the chosen kind's list.
    void filtersAndCount()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        auto* count = find<QLabel>(r, "RegisterCount");
        QCOMPARE(count->text(), QStringLiteral("6 of 6 records shown, total 3,850.49"));
        auto* year = find<QComboBox>(r, "YearFilter");
        QCOMPARE(year->itemText(0), QStringLiteral("All years"));
        auto* period = find<QComboBox>(r, "PeriodFilter");
        QVERIFY(!period->isEnabled());
        year->setCurrentIndex(year->findText(QStringLiteral("2024")));
        QCOMPARE(shownNumbers(r), (QList<int>{1, 2, 4, 5}));
        // Part of the year: an estimated-tax period, a month; the same part
        // of another year; the whole year again.
        QVERIFY(period->isEnabled());
        QCOMPARE(period->count(), 23);
        period->setCurrentIndex(period->findText(QStringLiteral("1 Jan to 31 Mar, due 15 Apr")));
        QCOMPARE(shownNumbers(r), (QList<int>{1, 2}));
        QCOMPARE(count->text(), QStringLiteral("2 of 6 records shown, total 2,510.50"));
        period->setCurrentIndex(period->findText(QStringLiteral("May")));
        QCOMPARE(shownNumbers(r), (QList<int>{4}));
        year->setCurrentIndex(year->findText(QStringLiteral("2023")));
        QCOMPARE(period->currentText(), QStringLiteral("May"));
        QCOMPARE(shownNumbers(r), (QList<int>{}));
        period->setCurrentIndex(period->findText(QStringLiteral("February")));
        QCOMPARE(shownNumbers(r), (QList<int>{3}));
        year->setCurrentIndex(year->findText(QStringLiteral("2024")));
        period->setCurrentIndex(0);
        QCOMPARE(shownNumbers(r), (QList<int>{1, 2, 4, 5}));
        auto* kind = find<QComboBox>(r, "KindFilter");
        kind->setCurrentIndex(kind->findText(QStringLiteral("Personal expense")));
        QCOMPARE(shownNumbers(r), (QList<int>{1, 5}));
        auto* type = find<QComboBox>(r, "TypeFilter");
        const QStringList& personal = typeList(Kind{false, false});
        QCOMPARE(type->count(), int(personal.size()) + 2);
        QCOMPARE(type->itemText(1), personal.first());
        QCOMPARE(type->itemText(type->count() - 1), QStringLiteral("Not in the list"));
        type->setCurrentIndex(type->findText(QStringLiteral("Medical and Dental Fees")));
        QCOMPARE(shownNumbers(r), (QList<int>{1}));
        QCOMPARE(count->text(), QStringLiteral("1 of 6 records shown, total 10.50"));
        r->clearFilters();
        find<QCheckBox>(r, "AttentionFilter")->setChecked(true);
        QCOMPARE(shownNumbers(r), (QList<int>{5, 6}));
        find<QCheckBox>(r, "AttentionFilter")->setChecked(false);
        find<QLineEdit>(r, "TextFilter")->setText(QStringLiteral("CLIENT"));
        QCOMPARE(shownNumbers(r), (QList<int>{4}));
        find<QLineEdit>(r, "TextFilter")->setText(QStringLiteral("b7"));
        QCOMPARE(shownNumbers(r), (QList<int>{3}));
    }

    // A cell is checked as the record window checks its boxes: what passes
    // is written at once with the record window's corrections, what does
    // not is refused with the reason and writes nothing.
    void editCell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // the field as written; empty: refused
        QTest::newRow("date") << int(RegisterColumn::Date) << "3/14/25" << "3/14/2025";
        QTest::newRow("leading zeros") << int(RegisterColumn::Date) << "03/04/2025" << "3/4/2025";
        QTest::newRow("no date") << int(RegisterColumn::Date) << "13/45/2025" << "";
        QTest::newRow("amount") << int(RegisterColumn::Amount) << "1,234.5" << "1234.5";
        QTest::newRow("negative") << int(RegisterColumn::Amount) << "-7" << "-7";
        QTest::newRow("no amount") << int(RegisterColumn::Amount) << "12x" << "";
        QTest::newRow("description") << int(RegisterColumn::Description) << " dentist "
                                     << "dentist";
        QTest::newRow("party") << int(RegisterColumn::Party) << "Dr Green" << "Dr Green";
        QTest::newRow("invoice") << int(RegisterColumn::Invoice) << "Z-1" << "Z-1";
        QTest::newRow("pay method") << int(RegisterColumn::PayMethod) << "Visa" << "Visa";
        QTest::newRow("type") << int(RegisterColumn::Type) << "Dental" << "Dental";
    }
    void editCell()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        const QByteArray before = fileBytes();
        const QModelIndex index = r->model()->index(0, column);
        const bool written = r->model()->setData(index, typed);
        QCOMPARE(written, !stored.isEmpty());
        const Field field = column == int(RegisterColumn::Date)          ? Field::Date
                            : column == int(RegisterColumn::Amount)      ? Field::Amount
                            : column == int(RegisterColumn::Description) ? Field::Description
                            : column == int(RegisterColumn::Party)       ? Field::Party
                            : column == int(RegisterColumn::Invoice)     ? Field::Invoice
                            : column == int(RegisterColumn::PayMethod)   ? Field::PayMethod
                                                                         : Field::Type;
        if (stored.isEmpty()) {
            QCOMPARE(fileBytes(), before);
            QVERIFY(!find<QLabel>(r, "RegisterStatus")->text().isEmpty());
            QVERIFY(!r->undoStack()->canUndo());
        } else {
            QCOMPARE(fileBytes(), withField(before, 1, field, stored));
            QVERIFY(r->undoStack()->canUndo());
        }
        QVERIFY(env_->dialogs.shown().isEmpty());
    }

    // The kind from its list; a type not in the new kind's list becomes
    // its default, as in the record window.
    void editKind()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        QByteArray expected = fileBytes();
        QVERIFY(r->model()->setData(r->model()->index(0, int(RegisterColumn::Kind)),
                                    QStringLiteral("2")));
        expected[0] = '2';
        expected = withField(expected, 1, Field::Type, defaultType(Kind{true, false}));
        QCOMPARE(fileBytes(), expected);
        QCOMPARE(cell(r, 0, RegisterColumn::Kind), QStringLiteral("Business expense"));
    }

    // Enter on a date that is none keeps the editor open and says why;
    // Escape gives the edit up and nothing is written.
    void enterRefusesInTheCell()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        r->window()->show();
        const QByteArray before = fileBytes();
        const QModelIndex index = r->model()->index(0, int(RegisterColumn::Date));
        r->table()->setCurrentIndex(index);
        r->table()->edit(index);
        auto* editor = r->table()->findChild<QLineEdit*>(QStringLiteral("CellEditor"));
        QVERIFY(editor);
        QCOMPARE(editor->maxLength(), 15);
        editor->setText(QStringLiteral("45/45/45"));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(r->table()->findChild<QLineEdit*>(QStringLiteral("CellEditor")));
        QVERIFY(find<QLabel>(r, "RegisterStatus")->text().contains(QStringLiteral("not a date")));
        QVERIFY(editor->toolTip().contains(QStringLiteral("not a date")));
        QTest::keyClick(editor, Qt::Key_Escape);
        settle();
        QCOMPARE(fileBytes(), before);
        QCOMPARE(cell(r, 0, RegisterColumn::Date), QStringLiteral("3/1/2024"));
    }

    // Each edit is one step: undone last first, the file comes back byte
    // for byte; done again, it is as after the edits.
    void undoAndRedoEdits()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        const QByteArray before = fileBytes();
        QVERIFY(r->model()->setData(r->model()->index(1, int(RegisterColumn::Amount)),
                                    QStringLiteral("2600")));
        QVERIFY(r->model()->setData(r->model()->index(2, int(RegisterColumn::Description)),
                                    QStringLiteral("toner")));
        const QByteArray after = fileBytes();
        QCOMPARE(r->undoStack()->count(), 2);
        QCOMPARE(action(r, "regundo")->text(), QStringLiteral("&Undo Edit of Record 3"));
        r->undo();
        r->undo();
        QCOMPARE(fileBytes(), before);
        QCOMPARE(cell(r, 1, RegisterColumn::Amount), QStringLiteral("2,500.00"));
        r->redo();
        r->redo();
        QCOMPARE(fileBytes(), after);
        QCOMPARE(cell(r, 2, RegisterColumn::Description), QStringLiteral("toner"));
    }

    // Set Kind and Type changes the kind code and the type of the chosen
    // records and no other byte, in one step that Undo takes back whole.
    void setKindAndTypeOfMany()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        const QByteArray before = fileBytes();
        r->selectRecords({0, 2, 4});
        answerKindAndType(Kind{true, false}, QStringLiteral("Office Expense"));
        r->setKindAndType();
        QByteArray expected = before;
        for (int n : {1, 3, 5}) {
            expected[(n - 1) * kRecordLength] = '2';
            expected = withField(expected, n, Field::Type, QStringLiteral("Office Expense"));
        }
        QCOMPARE(fileBytes(), expected);
        QCOMPARE(r->selectedRecords(), (std::vector<int>{0, 2, 4}));
        QCOMPARE(r->undoStack()->count(), 1);
        r->undo();
        QCOMPARE(fileBytes(), before);
        QVERIFY(env_->dialogs.shown().size() == 1); // the Set Kind and Type window only
    }

    // Delete keeps the records among the deleted ones; Undo puts each back
    // at its number, and the deleted records are gone again.
    void deleteManyAndUndo()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        const QByteArray before = fileBytes();
        r->selectRecords({1, 3, 4});
        env_->dialogs.answerMessage(Answer::Yes);
        r->deleteSelected();
        QCOMPARE(env_->dialogs.last().title, QStringLiteral("Delete Records"));
        QCOMPARE(fileBytes(), before.mid(0, kRecordLength) + before.mid(2 * kRecordLength, kRecordLength)
                                  + before.mid(5 * kRecordLength));
        DeletedFile kept;
        QVERIFY(readDeletedFile(deletedRecordsPath(file_), kept));
        QCOMPARE(int(kept.entries.size()), 3);
        settle();
        QCOMPARE(w->Lastrecord, 3);
        r->undo();
        QCOMPARE(fileBytes(), before);
        QVERIFY(readDeletedFile(deletedRecordsPath(file_), kept));
        QVERIFY(kept.entries.empty());
        settle();
        QCOMPARE(w->Lastrecord, 6);
        // No: nothing happens.
        env_->dialogs.answerMessage(Answer::No);
        r->deleteSelected();
        QCOMPARE(fileBytes(), before);
    }

    // From the keyboard: Tab goes from filter to filter to the table; the
    // access keys of the filters and the menu titles are all different;
    // Ctrl+Z in the register undoes its own change, not a delete of the
    // record window, and Ctrl+T and Ctrl+A reach their commands.
    void keyboard()
    {
        Quillary* w = openWith(registerRecords());
        env_->area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&env_->area));
        RegisterWindow* r = openRegister(w);
        QList<QWidget*> chain;
        QWidget* at = find<QComboBox>(r, "YearFilter");
        for (int i = 0; i < 9 && at; ++i, at = at->nextInFocusChain()) {
            while (at && !(at->focusPolicy() & Qt::TabFocus))
                at = at->nextInFocusChain();
            chain << at;
        }
        QCOMPARE(chain.mid(0, 9),
                 (QList<QWidget*>{find<QComboBox>(r, "YearFilter"), find<QComboBox>(r, "PeriodFilter"),
                                  find<QComboBox>(r, "KindFilter"),
                                  find<QComboBox>(r, "TypeFilter"),
                                  find<QCheckBox>(r, "AttentionFilter"),
                                  find<QLineEdit>(r, "TextFilter"),
                                  find<QCheckBox>(r, "ReceiptFilter"),
                                  find<QCheckBox>(r, "SplitFilter"), r->table()}));
        QStringList keys;
        for (QLabel* label : r->findChildren<QLabel*>())
            if (label->buddy())
                keys << accessKey(label->text());
        keys << accessKey(find<QCheckBox>(r, "AttentionFilter")->text());
        keys << accessKey(find<QCheckBox>(r, "ReceiptFilter")->text());
        keys << accessKey(find<QCheckBox>(r, "SplitFilter")->text());
        for (QMenu* menu : r->menus())
            keys << accessKey(menu->title());
        QCOMPARE(keys.size(), 13);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        QVERIFY(!keys.contains(QString()));

        const QByteArray before = fileBytes();
        r->table()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), r->table());
        QVERIFY(r->model()->setData(r->model()->index(2, int(RegisterColumn::Invoice)),
                                    QStringLiteral("K9")));
        QTest::keyClick(r->table(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(fileBytes(), before);
        QTest::keyClick(r->table(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(int(r->selectedRecords().size()), 6);
        env_->dialogs.answerModal([](QDialog& dialog) { dialog.reject(); });
        QTest::keyClick(r->table(), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(env_->dialogs.last().title, QStringLiteral("Set Kind and Type"));
        QCOMPARE(fileBytes(), before);
    }

    // Copy gives a header line and the selected rows, tab-separated;
    // Export Shown Rows writes the rows shown with their record numbers.
    void copyAndExport()
    {
        Quillary* w = openWith(registerRecords());
        RegisterWindow* r = openRegister(w);
        r->selectRecords({2, 3});
        r->copySelected();
        const QStringList lines =
            QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(QStringLiteral("No.\tKind\tDate\t")));
        QVERIFY(lines[1].startsWith(QStringLiteral("3\tBusiness expense\t2/2/2023\tpaper\t")));

        // The record shown has a receipt: its name in the last column.
        QString receipt;
        const QString scan = env_->path(QStringLiteral("invoice.pdf"));
        writeBytes(scan, "%PDF-1.4 invoice");
        QVERIFY(attachReceipt(env_->files, QFileInfo(file_).absoluteFilePath(),
                              registerRecords()[3], scan, &receipt));
        find<QLineEdit>(r, "TextFilter")->setText(QStringLiteral("Client"));
        const QString csv = env_->path(QStringLiteral("shown.csv"));
        env_->dialogs.answerSaveFile(csv).answerMessage(Answer::Ok);
        r->exportShown();
        const QList<QByteArray> rows = fileContents(csv).split('\n');
        QVERIFY(rows.size() >= 2);
        QVERIFY2(rows[0].trimmed().endsWith("Receipts"), rows[0].constData());
        QVERIFY2(rows[1].startsWith("4,Business,Income,2024-05-05,1200"), rows[1].constData());
        QVERIFY2(rows[1].trimmed().endsWith(',' + receipt.toUtf8()), rows[1].constData());
    }
};

QUILLARY_TEST_MAIN(TestRegisterWindow)
#include "tst_registerwindow.moc"
