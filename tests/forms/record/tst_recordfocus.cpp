// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record window's focus: where it starts, where it goes after an add
// and a move, the tab stops and the focus ring; texts shown from their
// start and further windows cascaded.

#include "recordformfixture.h"

#include "forms/focus.h"
#include "platform/fonts.h"
#include "platform/localeservices.h"
#include "records/categories.h"
#include "support/accessibility.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using namespace quillary;
using namespace quillary::test;
using namespace quillary::test::recordform;

class TestRecordFocus : public RecordFormFixture {
    Q_OBJECT

private slots:
    void initTestCase() { initFixture(); }
    void cleanupTestCase() { pinned_.reset(); }
    void init() { initCase(); }
    void cleanup() { cleanupCase(); }

    // Where the keyboard focus starts: on the checked one of Personal and
    // Business (the first tab stop), or in the Description box when the
    // window starts a new record.
    void focusAtStart_data()
    {
        QTest::addColumn<QString>("last"); // kind of the last record, "" for an empty file
        QTest::addColumn<QString>("focused");
        QTest::newRow("personal record") << "1" << "Option1";
        QTest::newRow("business record") << "3" << "Option2";
        QTest::newRow("empty file") << "" << "Text2";
    }
    void focusAtStart()
    {
        QFETCH(QString, last);
        QFETCH(QString, focused);
        activateArea();
        const QString file = env_->path(QStringLiteral("focus.dat"));
        if (last.isEmpty()) {
            writeBytes(file, {});
            env_->dialogs.answerMessage(Answer::Ok);
        } else {
            std::vector<TaxRecord> records = sampleRecords();
            records.back() = makeRecord(last.at(0).toLatin1(), "4/30/2024", "10", "", "Cash",
                                        last == "1" ? "Other" : "Receipts or Sales", "X", "Y");
            writeBytes(file, bytesOf(records));
        }
        Quillary* w = env_->open(file);
        QVERIFY(w);
        QCOMPARE(w->focusWidget()->objectName(), focused);
        QTRY_COMPARE(QApplication::focusWidget(), w->focusWidget());
    }

    // After Add the cursor is in the Description box, wherever the focus
    // was: typed text with blanks goes there, and the kind stays.
    void focusAfterAdd()
    {
        activateArea();
        std::vector<TaxRecord> records = sampleRecords();
        records.back() = makeRecord('2', "5/1/2024", "12.5", "", "Visa/Mastercard",
                                    "Interest (Other)", "First Bank", "Loan interest");
        const QString file = env_->path(QStringLiteral("add.dat"));
        writeBytes(file, bytesOf(records));
        Quillary* w = env_->open(file);
        View v(w);
        QTRY_COMPARE(QApplication::focusWidget(), v.option("Option2"));
        v.option("Option1")->setFocus(Qt::OtherFocusReason); // the program's focus goes on
        QTRY_COMPARE(QApplication::focusWidget(), v.option("Option2"));

        // Add, pressed the way a screen reader does.
        QVERIFY(doAccessibleAction(v.button("Command3"),
                                   QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(w->isAdding());
        QCOMPARE(QApplication::focusWidget(), v.text("Text2"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" new  desk"));
        QCOMPARE(v.text("Text2")->text(), QStringLiteral(" new  desk"));
        QCOMPARE(v.kindShown(), QStringLiteral("Business/Expense"));
        QCOMPARE(v.combo("Expense")->currentText(), QStringLiteral("Supplies"));
    }

    // A move keeps the focus where it was; on an option it goes along to
    // the option the new record checks.
    void focusAfterAMove()
    {
        activateArea();
        Quillary* w = openSample(); // record 3: Personal income
        View v(w);
        v.text("Text3")->setFocus(Qt::TabFocusReason);
        w->Command6_Click(); // record 2: Business expense
        QCOMPARE(QApplication::focusWidget(), v.text("Text3"));

        w->Command8_Click(); // record 3 again
        v.option("Option1")->setFocus(Qt::TabFocusReason);
        w->Command6_Click(); // Business now checked
        QCOMPARE(QApplication::focusWidget(), v.option("Option2"));
        // A Space there changes nothing.
        QTest::keyClick(v.option("Option2"), Qt::Key_Space);
        QCOMPARE(v.kindShown(), QStringLiteral("Business/Expense"));
        QCOMPARE(v.combo("Expense")->currentText(), QStringLiteral("Supplies"));
    }

    // Tab stops at the checked option of each pair only.
    void tabVisitsTheCheckedOptions()
    {
        activateArea();
        Quillary* w = openSample(); // record 3: Personal income
        View v(w);
        QTRY_COMPARE(QApplication::focusWidget(), v.option("Option1"));
        QStringList visited;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, (QStringList{"Option4", "Command3", "Command4", "Command7"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), v.option("Option4"));
    }

    // Every focused control carries the focus ring, just outside it.
    void focusedControlIsMarked_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* n : {"Option1", "Option4", "Command3", "Command9", "Text2", "Paymethod",
                              "Expense", "Command1", "HScroll1"})
            QTest::newRow(n) << n;
    }
    void focusedControlIsMarked()
    {
        QFETCH(QString, name);
        activateArea();
        Quillary* w = openSample();
        auto* control = w->findChild<QWidget*>(name);
        control->setFocus(Qt::TabFocusReason);
        auto* mark = w->findChild<FocusMark*>(QStringLiteral("focusMark"));
        QVERIFY(mark);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused == control || control->isAncestorOf(focused));
        QCOMPARE(mark->marked(), focused);
        QVERIFY(mark->isVisible());
        const QRect at(focused->mapTo(w, QPoint(0, 0)), focused->size());
        QVERIFY(mark->ring().contains(at));
        QVERIFY(mark->ring() != at);
        // Nothing is marked once the focus leaves the form.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(mark->marked(), nullptr);
    }

    // Stored texts show from their first character: the cursor at the start
    // keeps a box narrower than its text from showing only the end.
    void shownTextsStartAtTheirFirstCharacter()
    {
        Quillary* w = openSample();
        View v(w);
        w->Command6_Click(); // record 2, Visa/Mastercard
        QCOMPARE(v.combo("Paymethod")->currentText(), QStringLiteral("Visa/Mastercard"));
        QLineEdit* pay = v.combo("Paymethod")->lineEdit();
        QCOMPARE(pay->cursorPosition(), 0);
        for (const char* name : {"Text1", "Text6", "Text3", "Text5", "Text2"})
            QVERIFY2(v.text(name)->cursorPosition() == 0, name);
    }

    // A further window opens cascaded from the last one, never exactly over
    // it; the first one goes to its designed spot.
    void furtherWindowsAreCascaded()
    {
        QList<QMdiSubWindow*> subs;
        for (const char* name : {"one.dat", "two.dat", "three.dat"}) {
            const QString file = env_->path(QString::fromLatin1(name));
            writeBytes(file, bytesOf(sampleRecords()));
            Quillary* w = env_->open(file);
            QVERIFY(w);
            subs << w->subWindow();
        }
        QCOMPARE(subs[0]->pos(), QPoint(twipsToPixels(2310), twipsToPixels(1515)));
        const QPoint step = subs[1]->pos() - subs[0]->pos();
        QVERIFY(step.x() > 0 && step.y() > 0);
        QCOMPARE(subs[2]->pos() - subs[1]->pos(), step);
        for (QMdiSubWindow* sub : subs)
            QVERIFY(QRect(QPoint(), env_->area.viewport()->size()).contains(sub->geometry()));
    }
};

QUILLARY_TEST_MAIN(TestRecordFocus)
#include "tst_recordfocus.moc"
