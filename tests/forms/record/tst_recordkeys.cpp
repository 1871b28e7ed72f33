// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record window from the keyboard: the move keys with the save step and
// the buttons' enabled state, in every kind of control, but not in an open
// list or menu; the shortcuts of the menu commands; and where the focus goes
// after a move or a delete.

#include "recordfixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using namespace quillary;
using namespace quillary::test;

class TestRecordKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<PinnedDay> pinned_;
    std::unique_ptr<RecordEnv> env_;
    QString file_;

    // A window on five records, showing record start, its workspace the
    // active window so that the focus is real.
    Quillary* openAt(int start)
    {
        file_ = env_->path(QStringLiteral("five.dat"));
        writeBytes(file_, bytesOf(numberedRecords(5)));
        Quillary* w = env_->open(file_);
        if (!w)
            return nullptr;
        env_->area.activateWindow();
        if (!QTest::qWaitForWindowActive(&env_->area))
            return nullptr;
        w->Presrecord = start;
        w->uprec();
        return w;
    }
    static QWidget* control(Quillary* w, const QString& name)
    {
        return w->findChild<QWidget*>(name);
    }
    static QString focusName()
    {
        QWidget* focus = QApplication::focusWidget();
        // The editable list's text box stands for the list.
        if (focus && qobject_cast<QComboBox*>(focus->parentWidget()))
            focus = focus->parentWidget();
        return focus ? focus->objectName() : QStringLiteral("(none)");
    }

private slots:
    void initTestCase() { pinned_ = std::make_unique<PinnedDay>(QDate(2024, 3, 14)); }
    void cleanupTestCase() { pinned_.reset(); }
    void init() { env_ = std::make_unique<RecordEnv>(); }
    void cleanup()
    {
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }

    void moveKeys_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("focusAfter");

        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("PageDown in Description") << 3 << "Text2" << int(Qt::Key_PageDown) << none << 4 << "Text2";
        QTest::newRow("PageUp in Amount") << 3 << "Text6" << int(Qt::Key_PageUp) << none << 2 << "Text6";
        QTest::newRow("Ctrl+Home in Date") << 3 << "Text1" << int(Qt::Key_Home) << ctrl << 1 << "Text1";
        QTest::newRow("Ctrl+End in Invoice No") << 3 << "Text3" << int(Qt::Key_End) << ctrl << 5 << "Text3";
        QTest::newRow("Ctrl+End in Paid to") << 1 << "Text5" << int(Qt::Key_End) << ctrl << 5 << "Text5";
        QTest::newRow("keypad PageDown") << 3 << "Text2" << int(Qt::Key_PageDown) << int(Qt::KeypadModifier) << 4 << "Text2";
        // The closed lists would change their entry, the record's type or
        // pay method, without a word.
        QTest::newRow("PageDown in the type list") << 3 << "Expense" << int(Qt::Key_PageDown) << none << 4 << "Expense";
        QTest::newRow("PageUp in the type list") << 3 << "Expense" << int(Qt::Key_PageUp) << none << 2 << "Expense";
        QTest::newRow("Ctrl+Home in the type list") << 3 << "Expense" << int(Qt::Key_Home) << ctrl << 1 << "Expense";
        QTest::newRow("PageUp in Pay Method") << 3 << "Paymethod" << int(Qt::Key_PageUp) << none << 2 << "Paymethod";
        // On the scroll bar too, the moves of the buttons.
        QTest::newRow("PageUp on the scroll bar") << 3 << "HScroll1" << int(Qt::Key_PageUp) << none << 2 << "HScroll1";
        QTest::newRow("PageDown on the scroll bar") << 3 << "HScroll1" << int(Qt::Key_PageDown) << none << 4 << "HScroll1";
        QTest::newRow("Ctrl+End on the scroll bar") << 3 << "HScroll1" << int(Qt::Key_End) << ctrl << 5 << "HScroll1";
        QTest::newRow("PageDown on an option") << 3 << "Option1" << int(Qt::Key_PageDown) << none << 4 << "Option1";
        QTest::newRow("PageUp on Show Totals") << 3 << "Command1" << int(Qt::Key_PageUp) << none << 2 << "Command1";
        // Disabled buttons: no move.
        QTest::newRow("PageUp at the first record") << 1 << "Text2" << int(Qt::Key_PageUp) << none << 1 << "Text2";
        QTest::newRow("Ctrl+Home at the first record") << 1 << "Text6" << int(Qt::Key_Home) << ctrl << 1 << "Text6";
        QTest::newRow("PageDown at the last record") << 5 << "Text2" << int(Qt::Key_PageDown) << none << 5 << "Text2";
        QTest::newRow("Ctrl+End at the last record") << 5 << "HScroll1" << int(Qt::Key_End) << ctrl << 5 << "HScroll1";
        // Other keys are the controls' own.
        QTest::newRow("Shift+PageDown is no move") << 3 << "Text2" << int(Qt::Key_PageDown) << int(Qt::ShiftModifier) << 3 << "Text2";
        QTest::newRow("Home alone is no move in a box") << 3 << "Text2" << int(Qt::Key_Home) << none << 3 << "Text2";
    }
    void moveKeys()
    {
        QFETCH(int, start);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, record);
        QFETCH(QString, focusAfter);
        Quillary* w = openAt(start);
        QVERIFY(w);
        QWidget* target = control(w, focus);
        QVERIFY(target);
        target->setFocus(Qt::OtherFocusReason);
        QCOMPARE(focusName(), focus);
        const QString type = find<QComboBox>(w, "Expense")->currentText();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w->Presrecord, record);
        QCOMPARE(find<QLineEdit>(w, "Text2")->text().trimmed(),
                 QStringLiteral("Item %1").arg(record));
        QCOMPARE(find<QScrollBar>(w, "HScroll1")->value(), record);
        QCOMPARE(focusName(), focusAfter);
        QCOMPARE(find<QComboBox>(w, "Expense")->currentText(), type);
    }

    // As the buttons do: the record on display is saved first.
    void aMoveKeySavesFirst()
    {
        Quillary* w = openAt(2);
        QVERIFY(w);
        auto* amount = find<QLineEdit>(w, "Text6");
        amount->setFocus();
        amount->setText(QStringLiteral("77.5"));
        QTest::keyClick(amount, Qt::Key_PageDown);
        QCOMPARE(w->Presrecord, 3);
        TaxRecord second;
        QVERIFY(w->dataFile().read(2, second));
        QCOMPARE(second.field(Field::Amount).trimmed(), QStringLiteral("77.5"));
    }

    // While a new record is entered, Next and Last are disabled; PageUp
    // stores the new record and goes to the one before it.
    void whileAddingOnlyBackwards()
    {
        Quillary* w = openAt(5);
        QVERIFY(w);
        find<QPushButton>(w, "Command3")->click();
        QVERIFY(w->isAdding());
        auto* description = find<QLineEdit>(w, "Text2");
        QCOMPARE(focusName(), QStringLiteral("Text2"));
        description->setText(QStringLiteral("Typed by keys"));
        find<QLineEdit>(w, "Text6")->setText(QStringLiteral("3"));
        QTest::keyClick(description, Qt::Key_PageDown);
        QTest::keyClick(description, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(w->isAdding());
        QCOMPARE(w->Presrecord, 6);
        QTest::keyClick(description, Qt::Key_PageUp);
        QVERIFY(!w->isAdding());
        QCOMPARE(w->Lastrecord, 6);
        QCOMPARE(w->Presrecord, 5);
    }

    // An open list or menu keeps its keys: they page through its entries,
    // and the record stays.
    void openListsAndMenusKeepTheirKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("PageUp") << int(Qt::Key_PageUp) << int(Qt::NoModifier);
        QTest::newRow("PageDown") << int(Qt::Key_PageDown) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier);
    }
    void openListsAndMenusKeepTheirKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Quillary* w = openAt(3);
        QVERIFY(w);
        for (const char* name : {"Expense", "Paymethod"}) {
            auto* list = find<QComboBox>(w, name);
            list->setFocus();
            list->showPopup();
            QAbstractItemView* view = list->view();
            QVERIFY(QTest::qWaitForWindowExposed(view->window()));
            view->setCurrentIndex(view->model()->index(3, 0));
            QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(w->Presrecord, 3);
            QVERIFY2(view->currentIndex().row() != 3, name);
            list->hidePopup();
        }
        QMenu* menu = find<QMenu>(w, "rec");
        menu->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w->Presrecord, 3);
        menu->hide();
    }

    void menuShortcuts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("New File") << "nefil" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("Open File") << "opfil" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("Exit") << "exit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("Search for...") << "srch" << QKeySequence(Qt::CTRL | Qt::Key_F);
        QTest::newRow("Help") << "helpfl" << QKeySequence(Qt::Key_F1);
    }
    void menuShortcuts()
    {
        QFETCH(QString, action);
        QFETCH(QKeySequence, key);
        Quillary* w = openAt(3);
        QVERIFY(w);
        QAction* a = w->findChild<QAction*>(action);
        QVERIFY(a);
        QCOMPARE(a->shortcut(), key);
        // Shown in the menu beside the item.
        QVERIFY(!a->shortcut().toString(QKeySequence::NativeText).isEmpty());
    }

    // A move that greys out its own button, and a delete, leave the focus
    // on Description, not on the next button still enabled (Quit at the
    // end); a move that keeps its button enabled keeps the focus on it.
    void focusAfterMovesAndDelete_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("focusAfter");
        QTest::newRow("First") << 3 << "Command7" << 1 << "Text2";
        QTest::newRow("Last") << 3 << "Command8" << 5 << "Text2";
        QTest::newRow("Next to the last record") << 4 << "Command5" << 5 << "Text2";
        QTest::newRow("Previous to the first record") << 2 << "Command6" << 1 << "Text2";
        QTest::newRow("Next in the middle") << 2 << "Command5" << 3 << "Command5";
        QTest::newRow("Previous in the middle") << 4 << "Command6" << 3 << "Command6";
        QTest::newRow("Delete") << 3 << "Command4" << 2 << "Text2";
        QTest::newRow("Delete the last record") << 5 << "Command4" << 4 << "Text2";
        QTest::newRow("Delete the first record") << 1 << "Command4" << 1 << "Text2";
    }
    void focusAfterMovesAndDelete()
    {
        QFETCH(int, start);
        QFETCH(QString, button);
        QFETCH(int, record);
        QFETCH(QString, focusAfter);
        Quillary* w = openAt(start);
        QVERIFY(w);
        auto* b = qobject_cast<QPushButton*>(control(w, button));
        QVERIFY(b);
        b->setFocus(Qt::OtherFocusReason);
        // By the keyboard, as a user without a mouse presses it.
        QTest::keyClick(b, Qt::Key_Space);
        QCOMPARE(w->Presrecord, record);
        QCOMPARE(focusName(), focusAfter);
    }

    void focusAfterDeleteFromTheMenuAndByItsKey()
    {
        Quillary* w = openAt(4);
        QVERIFY(w);
        find<QPushButton>(w, "Command9")->setFocus();
        w->findChild<QAction*>(QStringLiteral("remrec"))->trigger();
        QCOMPARE(w->Presrecord, 3);
        QCOMPARE(focusName(), QStringLiteral("Text2"));

        // Alt+D, the button's access key, from the scroll bar.
        find<QScrollBar>(w, "HScroll1")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
        QTRY_COMPARE(w->Lastrecord, 3);
        QTRY_COMPARE(focusName(), QStringLiteral("Text2"));
    }
};

QUILLARY_TEST_MAIN(TestRecordKeys)
#include "tst_recordkeys.moc"
