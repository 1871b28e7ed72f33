// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record window's save step: how fields are stored, blank records,
// the correction boxes of date and amount, failed writes and adds.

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

// Checks the record window's save step: how each box becomes a fixed-width field on disk, when
// nothing is written, and what the date and amount correction boxes and a failing write do. Tests
// call saveStep directly, or reach it through a move button or Show Totals, which save before they
// act. openTarget supplies either the third of three existing records or a fresh add on a file
// with no records, together with its file, the file's bytes before the test and the record number
// n. The checks compare the file with that snapshot, and Lastrecord and Presrecord with the
// expected counts.
class TestRecordStore : public RecordFormFixture {
    Q_OBJECT

private slots:
    void initTestCase() { initFixture(); }
    void cleanupTestCase() { pinned_.reset(); }
    void init() { initCase(); }
    void cleanup() { cleanupCase(); }

    // How the boxes are stored: trimmed, padded, cut; the type untrimmed.
    void fieldsAreStoredInTheirWidths()
    {
        Quillary* w = openSample();
        View v(w);
        // Business together with Income is stored as kind code '3'.
        QVERIFY(toggleOption(v.option("Option2")));
        QVERIFY(toggleOption(v.option("Option4")));
        v.combo("Expense")->setCurrentIndex(v.combo("Expense")->findText("Returns & Allowances"));
        v.text("Text1")->setText(QStringLiteral(" 5/6/24 "));
        v.text("Text6")->setText(QStringLiteral("$1,234.50"));
        v.text("Text3")->setText(QStringLiteral("  INV-2024-000123  "));
        v.combo("Paymethod")->setEditText(QStringLiteral("  Cash  "));
        v.text("Text5")->setText(QStringLiteral("A payer with a long name indeed"));
        v.text("Text2")->setText(QStringLiteral("  rent"));
        // The Invoice No box takes the field's 10 characters, blanks
        // included, and cuts the rest where the user sees it.
        QCOMPARE(v.text("Text3")->text(), QStringLiteral("  INV-2024"));
        // Moving to the first record saves the third one first.
        v.button("Command7")->click();

        const TaxRecord stored = TaxRecord::fromBytes(sampleBytes().mid(2 * kRecordLength));
        QCOMPARE(stored.kindCode(), '3');
        // The date is stored with a four-digit year and padded to 15 characters; the amount loses
        // the dollar sign, the comma and the trailing zero, and is padded to 14.
        QCOMPARE(stored.field(Field::Date), QStringLiteral("5/6/2024       "));
        QCOMPARE(stored.field(Field::Amount), QStringLiteral("1234.5        "));
        // Invoice, pay method, party and description are trimmed, then padded or cut to 10, 20, 20
        // and 20 characters, while the type keeps its text and fills 30.
        QCOMPARE(stored.field(Field::Invoice), QStringLiteral("INV-2024  "));
        QCOMPARE(stored.field(Field::PayMethod), QStringLiteral("Cash") + QString(16, ' '));
        QCOMPARE(stored.field(Field::Type), QStringLiteral("Returns & Allowances          "));
        QCOMPARE(stored.field(Field::Party), QStringLiteral("A payer with a long "));
        QCOMPARE(stored.field(Field::Description), QStringLiteral("rent") + QString(16, ' '));
        // Saving an existing record rewrites it in place, so the file still holds three records.
        QCOMPARE(sampleBytes().size(), 3 * kRecordLength);
    }

    void blankRecordIsNotSaved_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("new record") << true;
        QTest::newRow("existing record") << false;
    }
    void blankRecordIsNotSaved()
    {
        QFETCH(bool, adding);
        const Target t = openTarget(adding);
        View v(t.w);
        for (const char* name : {"Text6", "Text3", "Text5", "Text2"})
            v.text(name)->clear();
        v.combo("Paymethod")->setEditText(QString());
        // Today's date alone in Text1, with every other box empty, still makes the record count as
        // blank.
        v.text("Text1")->setText(kToday);
        // The OK answer dismisses the notice that a blank record is not saved.
        env_->dialogs.answerMessage(Answer::Ok);
        t.w->saveStep();
        QCOMPARE(env_->dialogs.last().text, kBlank);
        QCOMPARE(env_->dialogs.last().title, QStringLiteral("Quillary2"));
        // A blank record leaves the file byte-for-byte as it was, both for an add and for a
        // change.
        QCOMPARE(fileContents(t.file), t.before);
        QVERIFY(!t.w->isAdding());
        // A given-up add goes back to the last record.
        QCOMPARE(t.w->Lastrecord, adding ? 0 : 3);
        QCOMPARE(t.w->Presrecord, adding ? 0 : 3);
    }

    // An amount of 0 and a description of one blank are enough to make the record count as
    // content, and the blank description is stored as 20 blanks.
    void oneBlankIsContent()
    {
        Quillary* w = openSample();
        View v(w);
        for (const char* name : {"Text3", "Text5"})
            v.text(name)->clear();
        v.combo("Paymethod")->setEditText(QString());
        v.text("Text1")->setText(kToday);
        v.text("Text6")->setText(QStringLiteral("0"));
        v.text("Text2")->setText(QStringLiteral(" "));
        w->saveStep();
        const TaxRecord stored = TaxRecord::fromBytes(sampleBytes().mid(2 * kRecordLength));
        QCOMPARE(stored.field(Field::Amount).trimmed(), QStringLiteral("0"));
        QCOMPARE(stored.field(Field::Description), QString(20, ' '));
    }

    // The correction boxes: a good answer is taken, an empty one (OK on an
    // empty field, or Cancel) gives up the save; the move still happens.
    void invalidDateAsksForOne_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("stored"); // empty: nothing written
        QTest::newRow("change, good answer") << false << QStringList{"3/15/2024"} << "3/15/2024";
        // The first answer is refused and the prompt comes back; the second, given as 2024-01-02,
        // is stored as 1/2/2024.
        QTest::newRow("change, bad then good") << false << QStringList{"13/45/96", "2024-01-02"}
                                               << "1/2/2024";
        QTest::newRow("change, Cancel (an empty answer)") << false << QStringList{""} << "";
        // A two-digit year in the answer is stored as four digits.
        QTest::newRow("add, good answer") << true << QStringList{"3/15/24"} << "3/15/2024";
        QTest::newRow("add, Cancel (an empty answer)") << true << QStringList{""} << "";
    }
    void invalidDateAsksForOne()
    {
        QFETCH(bool, adding);
        QFETCH(QStringList, answers);
        QFETCH(QString, stored);
        const Target t = openTarget(adding);
        View v(t.w);
        v.text("Text1")->setText(QStringLiteral("13/45/96"));
        for (const QString& a : answers)
            env_->dialogs.answerInput(a);
        // An add is saved directly; a change goes through First, which saves and then moves.
        if (adding)
            t.w->saveStep();
        else
            v.button("Command7")->click();

        // Every box shown is the date input box, with the same prompt and title each time.
        for (const ShownBox& box : env_->dialogs.shown()) {
            QCOMPARE(box.kind, ShownBox::Kind::Input);
            QCOMPARE(box.text, kDatePrompt);
            QCOMPARE(box.title, kDateTitle);
        }
        // One box per queued answer: a good answer stops the asking, and an empty one gives up the
        // save.
        QCOMPARE(env_->dialogs.shown().size(), answers.size());
        QVERIFY(!t.w->isAdding());
        if (stored.isEmpty()) {
            QCOMPARE(fileContents(t.file), t.before);
            QCOMPARE(t.w->Lastrecord, adding ? 0 : 3);
        } else {
            // Record t.n starts at byte (t.n - 1) * kRecordLength.
            const TaxRecord r = TaxRecord::fromBytes(fileContents(t.file).mid((t.n - 1) * kRecordLength));
            QCOMPARE(r.field(Field::Date).trimmed(), stored);
            QCOMPARE(t.w->Lastrecord, t.n);
        }
        // The move happens whether or not the record was written.
        if (!adding)
            QCOMPARE(t.w->Presrecord, 1);
    }

    void invalidAmountAsksForOne_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("stored"); // empty: nothing written
        QTest::newRow("letters, answered 12.50") << false << "abc" << QStringList{"12.50"}
                                                 << "12.5";
        // An empty Amount box is corrected as well; "x" is refused and "(7)" is stored as -7.
        QTest::newRow("empty box, answered") << false << "" << QStringList{"x", "(7)"} << "-7";
        QTest::newRow("letters, cancelled") << false << "abc" << QStringList{""} << "";
        QTest::newRow("add, answered") << true << "ten" << QStringList{"10.00"} << "10";
        QTest::newRow("add, cancelled") << true << "ten" << QStringList{""} << "";
    }
    void invalidAmountAsksForOne()
    {
        QFETCH(bool, adding);
        QFETCH(QString, amount);
        QFETCH(QStringList, answers);
        QFETCH(QString, stored);
        const Target t = openTarget(adding);
        View v(t.w);
        v.text("Text6")->setText(amount);
        for (const QString& a : answers)
            env_->dialogs.answerInput(a);
        t.w->saveStep();

        for (const ShownBox& box : env_->dialogs.shown()) {
            // The prompt wording differs between an add and a change, while the title is the same.
            QCOMPARE(box.text, adding ? kAmountPromptAdd : kAmountPromptChange);
            QCOMPARE(box.title, kAmountTitle);
        }
        QCOMPARE(env_->dialogs.shown().size(), answers.size());
        QVERIFY(!t.w->isAdding());
        if (stored.isEmpty()) {
            QCOMPARE(fileContents(t.file), t.before);
            QCOMPARE(t.w->Lastrecord, adding ? 0 : 3);
        } else {
            const TaxRecord r = TaxRecord::fromBytes(fileContents(t.file).mid((t.n - 1) * kRecordLength));
            QCOMPARE(r.field(Field::Amount).trimmed(), stored);
            QCOMPARE(t.w->Lastrecord, t.n);
            // After a successful save the caption names record t.n as both the current and the
            // last record.
            QCOMPARE(v.caption(), QStringLiteral("Record No.  %1  0f  %1").arg(numberText(t.n)));
        }
    }

    // A record that cannot be written is reported with the reason and stays
    // on the form, still to be saved: nothing the user typed is lost, and
    // once the problem is gone the same save writes it.
    void failuresAreReported_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");
        QTest::newRow("change, amount out of range")
            << false << "99999999999999999999" << false << kChangeFailed
            << "The amount 99999999999999999999 is larger than a record can hold.";
        QTest::newRow("change, disk full")
            << false << "5" << true << kChangeFailed << ": No space left on device.";
        QTest::newRow("add, amount out of range")
            << true << "-99999999999999999999" << false << kAddFailed
            << "The amount -99999999999999999999 is larger than a record can hold.";
        QTest::newRow("add, disk full")
            << true << "5" << true << kAddFailed << ": No space left on device.";
    }
    void failuresAreReported()
    {
        QFETCH(bool, adding);
        QFETCH(QString, amount);
        QFETCH(bool, diskFull);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        const Target t = openTarget(adding);
        View v(t.w);
        // The Amount box takes no more than the field's 14 characters: a
        // longer amount comes from the amount input box, answered whole.
        const bool fits = amount.size() <= 14;
        // The box receives "too much" instead, and the long amount arrives through the input box
        // that the invalid text brings up.
        v.text("Text6")->setText(fits ? amount : QStringLiteral("too much"));
        v.text("Text2")->setText(QStringLiteral("typed by the user"));
        if (diskFull)
            env_->files.setFaultInjector([](const QString&) { return true; });
        if (!fits)
            env_->dialogs.answerInput(amount);
        // The OK answer dismisses the failure report.
        env_->dialogs.answerMessage(Answer::Ok);
        // saveStep returns false when the record could not be written.
        QVERIFY(!t.w->saveStep());
        // Clearing the injector with an empty function lets the retry below write normally.
        env_->files.setFaultInjector({});
        const QString text = env_->dialogs.last().text;
        // The report begins with the add or change message and a blank line, and then gives the
        // reason.
        QVERIFY2(text.startsWith(message + QStringLiteral("\n\n")), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QCOMPARE(env_->dialogs.last().title, QStringLiteral("Quillary2"));
        QCOMPARE(fileContents(t.file), t.before);
        // A failed add stays in adding mode, and Lastrecord keeps its old count, so the record can
        // still be saved.
        QCOMPARE(t.w->isAdding(), adding);
        QCOMPARE(t.w->Lastrecord, adding ? 0 : 3);
        QCOMPARE(t.w->Presrecord, t.n);
        // An answer too long for the box is not put there cut.
        QCOMPARE(v.text("Text6")->text(), fits ? amount : QStringLiteral("too much"));
        QCOMPARE(v.text("Text2")->text(), QStringLiteral("typed by the user"));

        // The problem solved, the same record is written.
        v.text("Text6")->setText(QStringLiteral("5"));
        QVERIFY(t.w->saveStep());
        QVERIFY(!t.w->isAdding());
        // After the retry, an add raises Lastrecord to 1, while a change keeps 3 and leaves the
        // file at three records.
        QCOMPARE(t.w->Lastrecord, adding ? 1 : 3);
        QCOMPARE(fileContents(t.file).size(), (adding ? 1 : 3) * kRecordLength);
        TaxRecord written;
        // Reads record t.n back through the window's data file; the description is compared
        // without its padding.
        QVERIFY(t.w->dataFile().read(t.n, written));
        QCOMPARE(trimBlanks(written.field(Field::Description)),
                 QStringLiteral("typed by the user"));
    }

    void addWritesAfterTheLastRecord()
    {
        Quillary* w = openSample();
        View v(w);
        // With Presrecord set one past Lastrecord, Buttonupd shows the add caption for record 4.
        w->Presrecord = 4;
        w->Buttonupd();
        QCOMPARE(v.caption(), QStringLiteral("Adding Record Number  4"));
        QCOMPARE(v.moves(), QStringLiteral("FPxx"));
        v.text("Text2")->setText(QStringLiteral("Fourth"));
        // addr writes the new record as record 4 and raises Lastrecord to match.
        w->addr();
        QCOMPARE(w->Lastrecord, 4);
        QCOMPARE(v.caption(), QStringLiteral("Record No.   4  0f   4"));
        QCOMPARE(sampleBytes().size(), 4 * kRecordLength);
        // The first three records are byte-for-byte untouched by the add.
        QCOMPARE(sampleBytes().left(3 * kRecordLength), bytesOf(sampleRecords()));
    }

    // An add given up in an input box leaves the window on its last record:
    // the abandoned record must never reach the file uncounted, where a
    // later Add would overwrite it.
    void abandonedAddIsNeverWritten()
    {
        Quillary* w = openSample();
        View v(w);
        // Command3 is Add, which puts the window into adding mode.
        w->Command3_Click();
        QVERIFY(w->isAdding());
        v.text("Text2")->setText(QStringLiteral("Abandoned"));
        v.text("Text1")->setText(QStringLiteral("not a date"));
        // Earlier boxes are cleared so that only the boxes raised by this save are counted.
        env_->dialogs.clearShown();
        // The empty answer gives up the date correction; the totals dialog that follows closes at
        // once.
        env_->dialogs.answerInput(QString());
        env_->dialogs.answerModal([](QDialog&) {});
        v.button("Command1")->click(); // Show Totals saves first
        QVERIFY(!w->isAdding());
        // The window returns to the last stored record and shows its description again.
        QCOMPARE(w->Presrecord, 3);
        QCOMPARE(v.caption(), QStringLiteral("Record No.   3  0f   3"));
        QCOMPARE(v.text("Text2")->text().trimmed(), QStringLiteral("April salary"));

        v.button("Command6")->click(); // Previous writes record 3 back unchanged
        // The file still holds exactly the three sample records, so no trace of the abandoned add
        // reached it.
        QCOMPARE(sampleBytes(), bytesOf(sampleRecords()));
        QCOMPARE(w->Lastrecord, 3);
    }
};

QUILLARY_TEST_MAIN(TestRecordStore)
#include "tst_recordstore.moc"
