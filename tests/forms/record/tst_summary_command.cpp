// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record window's "Tax Year Summary..." command: the save step first,
// and a record chosen in the summary shown for correction.
#include "forms/record/recordfixture.h"
#include "forms/summary/taxsum.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

using namespace quillary;
using namespace quillary::test;

namespace {

// Only record 2, whose amount is "ten", is left out of the summary's count. It is therefore the
// single row of the NotCounted table.
std::vector<TaxRecord> records()
{
    return {
        makeRecord('0', "3/1/1996", "10", "", "Cash", "Other", "Shop", "fine"),
        makeRecord('2', "4/1/1996", "ten", "", "Cash", "Supplies", "Shop", "typed in words"),
        makeRecord('2', "5/1/1996", "7.5", "", "Cash", "Supplies", "Shop", "last one"),
    };
}

} // namespace

// init builds a fresh pinned day and environment for each case, so no case sees another's files or
// queued answers.
class TestSummaryCommand : public QObject {
    Q_OBJECT

    std::unique_ptr<PinnedDay> day_;
    // The environment gives the test folder, the recorded dialogs and the file fault injector.
    std::unique_ptr<RecordEnv> env_;
    // The path of the data file written by openRecords, read back after commands to see what was
    // saved.
    QString file_;

    // The window opens on the last record, number 3, which the tests expect to stay shown when
    // nothing is chosen.
    Quillary* openRecords()
    {
        file_ = env_->path(QStringLiteral("tax.dat"));
        writeBytes(file_, bytesOf(records()));
        return env_->open(file_);
    }
    // The menu caption is checked before the action is triggered. A failed check leaves only this
    // helper.
    void trigger(Quillary* w)
    {
        QAction* a = find<QAction>(w, "taxsum");
        QVERIFY(a);
        QCOMPARE(a->text(), QStringLiteral("Tax Year &Summary..."));
        a->trigger();
    }

private slots:
    void init()
    {
        day_ = std::make_unique<PinnedDay>(QDate(1997, 2, 1));
        env_ = std::make_unique<RecordEnv>();
    }
    // Moving env_ into a local means the environment is destroyed when cleanup returns, even when
    // the dialog check returns early. The day is reset only after that check passes.
    void cleanup()
    {
                auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
        day_.reset();
    }

    void savesTheRecordFirst()
    {
        Quillary* w = openRecords();
        find<QLineEdit>(w, "Text2")->setText(QStringLiteral("edited"));
        QByteArray seen;
        int year = 0;
        // The file is read inside the modal callback, at the moment the summary opens. An "edited"
        // text there shows the save came before the dialog.
        env_->dialogs.answerModal([&](QDialog& dialog) {
            seen = fileContents(file_);
            year = *static_cast<Taxsum&>(dialog).year();
        });
        trigger(w);
        QCOMPARE(env_->dialogs.last().title, QStringLiteral("Tax Year Summary: ") + file_);
        QVERIFY(seen.contains("edited"));
        QCOMPARE(year, 1996);
        // Nothing chosen: the record window shows what it showed.
        QCOMPARE(w->Presrecord, 3);
        QCOMPARE(find<QLineEdit>(w, "Text2")->text().trimmed(), QStringLiteral("edited"));
    }

    void aFailedSaveStopsIt()
    {
        Quillary* w = openRecords();
        find<QLineEdit>(w, "Text2")->setText(QStringLiteral("edited"));
        // Every path is reported as failing, so the save step cannot write. The one Ok answers its
        // error box.
        env_->files.setFaultInjector([](const QString&) { return true; });
        env_->dialogs.answerMessage(Answer::Ok);
        trigger(w);
        // Only the error box was shown, so the summary dialog never opened. The typed text is left
        // in the box.
        QCOMPARE(env_->dialogs.shown().size(), 1);
        QCOMPARE(env_->dialogs.last().kind, ShownBox::Kind::Message);
        QCOMPARE(find<QLineEdit>(w, "Text2")->text(), QStringLiteral("edited"));
    }

    void aChosenRecordIsShown()
    {
        Quillary* w = openRecords();
        env_->dialogs.answerModal([](QDialog& dialog) {
            // Enter on the chosen row must close the dialog and move the window to that record.
            auto* view = dialog.findChild<QTableView*>(QStringLiteral("NotCounted"));
            QVERIFY(view);
            QCOMPARE(view->model()->rowCount(), 1);
            view->setFocus();
            view->setCurrentIndex(view->model()->index(0, 0));
            QTest::keyClick(view, Qt::Key_Enter);
            QVERIFY(!dialog.isVisible());
        });
        trigger(w);
        QCOMPARE(w->Presrecord, 2);
        QCOMPARE(find<QLineEdit>(w, "Text2")->text().trimmed(), QStringLiteral("typed in words"));
        QCOMPARE(find<QLineEdit>(w, "Text6")->text().trimmed(), QStringLiteral("ten"));
        // The record label shows the chosen number out of three.
        QCOMPARE(find<QLabel>(w, "Label9")->text(), QStringLiteral("Record No.   2  0f   3"));
    }

    // A record chosen from the records not counted comes with the focus in
    // the box that needs the correction, its text selected to be typed
    // over.
    void theFocusGoesWhereTheCorrectionIs_data()
    {
        // Rows of NotCounted follow file order over the five bad records, 2 to 6. Row 4 is record
        // 6, where both date and amount are bad: the date box gets the focus.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("focus");
        QTest::newRow("amount not a number") << 0 << 2 << "Text6";
        QTest::newRow("date unreadable") << 1 << 3 << "Text1";
        QTest::newRow("kind code unknown") << 2 << 4 << "Option1";
        QTest::newRow("no amount") << 3 << 5 << "Text6";
        QTest::newRow("date and amount: the date first") << 4 << 6 << "Text1";
    }
    void theFocusGoesWhereTheCorrectionIs()
    {
        QFETCH(int, row);
        QFETCH(int, record);
        QFETCH(QString, focus);
        // Seven records: 1 and 7 are counted, and 2 to 6 each have a different fault.
        file_ = env_->path(QStringLiteral("tax.dat"));
        writeBytes(file_, bytesOf({
            makeRecord('0', "3/1/1996", "10", "", "Cash", "Other", "Shop", "fine"),
            makeRecord('2', "4/1/1996", "ten", "", "Cash", "Supplies", "Shop", "in words"),
            makeRecord('2', "someday", "7.5", "", "Cash", "Supplies", "Shop", "no date"),
            makeRecord('7', "5/1/1996", "3", "", "Cash", "Supplies", "Shop", "odd kind"),
            makeRecord('0', "5/2/1996", "", "", "Cash", "Other", "Shop", "no amount"),
            makeRecord('0', "later", "lots", "", "Cash", "Other", "Shop", "both"),
            // The window opens here; its save step has nothing to ask.
            makeRecord('0', "6/1/1996", "4", "", "Cash", "Other", "Shop", "fine too"),
        }));
        Quillary* w = env_->open(file_);
        QVERIFY(w);
        env_->dialogs.answerModal([row](QDialog& dialog) {
            auto* view = dialog.findChild<QTableView*>(QStringLiteral("NotCounted"));
            QVERIFY(view);
            // Five rows, one for each record not counted.
            QCOMPARE(view->model()->rowCount(), 5);
            view->setFocus();
            view->setCurrentIndex(view->model()->index(row, 0));
            QTest::keyClick(view, Qt::Key_Enter);
        });
        trigger(w);
        QCOMPARE(w->Presrecord, record);
        QWidget* focused = w->focusWidget();
        QVERIFY(focused);
        // An unknown kind code has no text box to select. The focus is taken by a checked radio
        // button in Frame1 instead.
        if (focus == QStringLiteral("Option1")) {
            // The checked one of Personal and Business: the kind is chosen
            // again there.
            auto* option = qobject_cast<QRadioButton*>(focused);
            QVERIFY2(option && option->isChecked()
                         && option->parentWidget()->objectName() == QStringLiteral("Frame1"),
                     qPrintable(focused->objectName()));
        } else {
            QCOMPARE(focused->objectName(), focus);
            auto* box = qobject_cast<QLineEdit*>(focused);
            // All of the box's text must be selected, so typing replaces it.
            QCOMPARE(box->selectedText(), box->text());
        }
    }
};

QUILLARY_TEST_MAIN(TestSummaryCommand)
#include "tst_summary_command.moc"
