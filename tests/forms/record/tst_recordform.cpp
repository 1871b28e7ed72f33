// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record window: its load sequence, showing records, moves with the
// save step and the kind of the record shown; damaged and unopenable
// files.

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

// Test cases for the record window, built on RecordFormFixture, whose env_ supplies the workspace,
// the files and the dialog stub that records each message box and hands out the answers queued for
// it.
class TestRecordForm : public RecordFormFixture {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before the first test and init/cleanup around every test
    // function and every data row, so each row starts from a fresh fixture state set up by
    // initCase and torn down by cleanupCase.
    void initTestCase() { initFixture(); }
    void cleanupTestCase() { pinned_.reset(); }
    void init() { initCase(); }
    void cleanup() { cleanupCase(); }

    // An empty filename makes the window fall back to Taxrecs.dat, so both rows expect a file of
    // that row's name to be created empty.
    void emptyFileStartsAnAdd_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("expectedFile");
        QTest::newRow("named file") << QStringLiteral("new.dat") << QStringLiteral("new.dat");
        QTest::newRow("no name: the default") << QString() << QStringLiteral("Taxrecs.dat");
    }
    void emptyFileStartsAnAdd()
    {
        QFETCH(QString, filename);
        QFETCH(QString, expectedFile);
        // The file must start absent: the test then proves that opening creates it with size 0
        // rather than reading an old one.
        QFile::remove(expectedFile);
        // The answer is queued before open because the "no records" message box is shown while the
        // window is still opening; it is the only box expected.
        env_->dialogs.answerMessage(Answer::Ok);
        Quillary* w = env_->open(filename);
        QVERIFY(w);
        View v(w);

        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.text, kNoRecords);
        QCOMPARE(box.title, QStringLiteral("Quillary2"));
        QCOMPARE(box.buttons, Buttons::Ok);
        QCOMPARE(box.icon, Icon::None);

        QVERIFY(QFile::exists(expectedFile));
        QCOMPARE(QFileInfo(expectedFile).size(), 0);
        // presfile keeps the name as given, relative here, and the sub-window title repeats it.
        QCOMPARE(w->presfile, expectedFile);
        QCOMPARE(w->subWindow()->windowTitle(), expectedFile);
        QVERIFY(w->isAdding());
        // With no records, Lastrecord is 0 and the window sits one past it, on the record being
        // added (1).
        QCOMPARE(w->Lastrecord, 0);
        QCOMPARE(w->Presrecord, 1);
        QCOMPARE(v.kindShown(), QStringLiteral("Personal/Expense"));
        QCOMPARE(v.combo("Expense")->currentText(), QStringLiteral("Other"));
        // Only the date box is prefilled, with the pinned day; the other boxes and Pay Method
        // start blank, and the type list selects its default for Personal/Expense.
        QCOMPARE(v.text("Text1")->text(), kToday);
        for (const char* name : {"Text6", "Text3", "Text5", "Text2"})
            QCOMPARE(v.text(name)->text(), QString());
        QCOMPARE(v.combo("Paymethod")->currentText(), QString());
        QCOMPARE(v.caption(), QStringLiteral("Adding Record Number  1"));
        // moves() spells the four move buttons in the order First, Previous, Next, Last, a letter
        // for an enabled one and x for a disabled one; all four are off while the first record is
        // added.
        QCOMPARE(v.moves(), QStringLiteral("xxxx"));
        // Removed again so that the next row and later runs find no leftover file.
        QFile::remove(expectedFile);
    }

    // The sample file holds three records, and the window opens on the last one.
    void lastRecordShownFirst()
    {
        Quillary* w = openSample();
        View v(w);
        QCOMPARE(w->Lastrecord, 3);
        QCOMPARE(w->Presrecord, 3);
        QVERIFY(!w->isAdding());
        QCOMPARE(v.caption(), QStringLiteral("Record No.   3  0f   3"));
        QCOMPARE(v.moves(), QStringLiteral("FPxx"));
        // The scroll bar spans 1 to Lastrecord and its value tracks Presrecord.
        QCOMPARE(v.scroll()->minimum(), 1);
        QCOMPARE(v.scroll()->maximum(), 3);
        QCOMPARE(v.scroll()->value(), 3);
        QCOMPARE(w->subWindow()->windowTitle(), env_->path(QStringLiteral("sample.dat")));

        // Fields as stored, without the padding after them; the type trimmed.
        QCOMPARE(v.kindShown(), QStringLiteral("Personal/Income"));
        QCOMPARE(v.text("Text1")->text(), QStringLiteral("4/30/2024"));
        QCOMPARE(v.text("Text6")->text(), QStringLiteral("2500"));
        QCOMPARE(v.text("Text3")->text(), QString());
        QCOMPARE(v.combo("Paymethod")->currentText(), QStringLiteral("Account"));
        QCOMPARE(v.combo("Expense")->currentText(), QStringLiteral("Wages, Salaries, Tips, etc."));
        QCOMPARE(v.text("Text5")->text(), QStringLiteral("Acme Tools Inc."));
        QCOMPARE(v.text("Text2")->text(), QStringLiteral("April salary"));
        // The labels follow the kind of the record shown: income gives " Income Type:" and "Paid
        // by:".
        QCOMPARE(v.label("Label7")->text(), QStringLiteral(" Income Type:"));
        QCOMPARE(v.label("Label5")->text(), QStringLiteral("Paid by:"));
    }

    // Every move writes the record on display back, then shows the next one.
    void movesSaveTheRecordOnDisplay_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("buttons");
        QTest::newRow("First") << "Command7" << 3 << 1 << "Record No.   1  0f   3" << "xxNL";
        QTest::newRow("Previous") << "Command6" << 3 << 2 << "Record No.   2  0f   3" << "FPNL";
        QTest::newRow("Next") << "Command5" << 1 << 2 << "Record No.   2  0f   3" << "FPNL";
        QTest::newRow("Last") << "Command8" << 1 << 3 << "Record No.   3  0f   3" << "FPxx";
        QTest::newRow("scroll bar back") << "HScroll1" << 3 << 1 << "Record No.   1  0f   3"
                                         << "xxNL";
        QTest::newRow("scroll bar on") << "HScroll1" << 1 << 2 << "Record No.   2  0f   3"
                                       << "FPNL";
    }
    // Each row starts on record from, edits two boxes, makes one move and checks that only record
    // from changed in the file and that the caption, buttons and scroll bar show record to.
    void movesSaveTheRecordOnDisplay()
    {
        QFETCH(QString, move);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, caption);
        QFETCH(QString, buttons);

        Quillary* w = openSample();
        View v(w);
        // The sample opens on record 3, so other starts go there by the scroll bar first; that
        // move runs the save step on record 3, which must leave the file byte for byte as written.
        if (from != 3) {
            v.scroll()->setValue(from);
            QCOMPARE(w->Presrecord, from);
            // Going there wrote record 3 back unchanged.
            QCOMPARE(sampleBytes(), bytesOf(sampleRecords()));
        }
        v.text("Text2")->setText(QStringLiteral("  Changed  "));
        v.text("Text3")->setText(QStringLiteral("INV-9"));

        // Scroll-bar rows set the bar straight to the target value; the others click the button
        // named in the row (Command7 First, Command6 Previous, Command5 Next, Command8 Last).
        if (move == QLatin1String("HScroll1"))
            v.scroll()->setValue(to);
        else
            v.button(qPrintable(move))->click();

        // Records are numbered from 1 and the vector from 0, so record from is at index from - 1.
        std::vector<TaxRecord> expected = sampleRecords();
        expected[from - 1].setField(Field::Description, QStringLiteral("Changed"));
        expected[from - 1].setField(Field::Invoice, QStringLiteral("INV-9"));
        QCOMPARE(sampleBytes(), bytesOf(expected));
        QCOMPARE(w->Presrecord, to);
        QCOMPARE(v.caption(), caption);
        QCOMPARE(v.moves(), buttons);
        QCOMPARE(v.scroll()->value(), to);
        // The description box shows the target record's stored field as shownField renders it,
        // without the padding.
        QCOMPARE(v.text("Text2")->text(), shownField(expected[to - 1], Field::Description));
    }

    void scrollBarAtTheRecordOnDisplayDoesNothing()
    {
        Quillary* w = openSample();
        View v(w);
        v.text("Text6")->setText(QStringLiteral("not a number"));
        // Calling the handler directly with the record already on display must return without the
        // save step; the setValue(3) that follows emits nothing, since QScrollBar signals only a
        // change of value.
        w->HScroll1_Change(3);
        v.scroll()->setValue(3);
        // No save step ran: it would have asked for the amount.
        QCOMPARE(env_->dialogs.shown().size(), 0);
        QCOMPARE(w->Presrecord, 3);
        QCOMPARE(sampleBytes(), bytesOf(sampleRecords()));
    }

    void recordsShowTheirKind_data()
    {
        QTest::addColumn<char>("code");
        QTest::addColumn<QString>("kind");
        QTest::newRow("0") << '0' << "Personal/Expense";
        QTest::newRow("1") << '1' << "Personal/Income";
        QTest::newRow("2") << '2' << "Business/Expense";
        QTest::newRow("3") << '3' << "Business/Income";
    }
    void recordsShowTheirKind()
    {
        QFETCH(char, code);
        QFETCH(QString, kind);
        // The first type of the kind is stored so the test can check that the type list is filled
        // for that kind and selects the type read from the file.
        const auto k = *kindFromCode(code);
        const QString type = typeList(k).constFirst();
        // A file of this single record, so the window opens on it.
        writeBytes(env_->path("k.dat"),
                   makeRecord(code, kToday, "1", "", "", type, "", "x").bytes());
        Quillary* w = env_->open(env_->path("k.dat"));
        View v(w);
        QCOMPARE(v.kindShown(), kind);
        QCOMPARE(v.combo("Expense")->currentText(), type);
    }

    // Choosing a kind sets both labels and refills the type list.
    void kindButtonsSetLabelsAndTypes_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("business");
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("typeLabel");
        QTest::addColumn<QString>("partyLabel");
        QTest::addColumn<QString>("selected");
        QTest::newRow("personal expense") << "Option1" << "Option3" << false << false
                                          << " Expense Type:" << "Paid to:" << "Other";
        QTest::newRow("personal income") << "Option1" << "Option4" << false << true
                                         << " Income Type:" << "Paid by:"
                                         << "Wages, Salaries, Tips, etc.";
        QTest::newRow("business expense") << "Option2" << "Option3" << true << false
                                          << " Expense Type:" << "Paid to:" << "Supplies";
        QTest::newRow("business income") << "Option2" << "Option4" << true << true
                                         << " Income Type:" << "Paid by:"
                                         << "Receipts or Sales";
    }
    // Option1 and Option2 pick Personal or Business, Option3 and Option4 Expense or Income.
    void kindButtonsSetLabelsAndTypes()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, business);
        QFETCH(bool, income);
        QFETCH(QString, typeLabel);
        QFETCH(QString, partyLabel);
        QFETCH(QString, selected);

        Quillary* w = openSample();
        View v(w);
        // Start from the opposite kind so both changes do something.
        QVERIFY(toggleOption(v.option(business ? "Option1" : "Option2")));
        QVERIFY(toggleOption(v.option(income ? "Option3" : "Option4")));
        QVERIFY(toggleOption(v.option(qPrintable(first))));
        QVERIFY(toggleOption(v.option(qPrintable(second))));

        QCOMPARE(v.label("Label7")->text(), typeLabel);
        QCOMPARE(v.label("Label5")->text(), partyLabel);
        QStringList items;
        for (int i = 0; i < v.combo("Expense")->count(); ++i)
            items << v.combo("Expense")->itemText(i);
        // The list holds exactly the types of the chosen kind, in typeList's order, and selects
        // that kind's default, such as "Supplies" for business expense.
        QCOMPARE(items, typeList(Kind{business, income}));
        QCOMPARE(v.combo("Expense")->currentText(), selected);
        // The type list's accessible name is the label trimmed, for example " Income Type:" gives
        // "Income Type:", while Paid to/Paid by is used as it stands.
        QCOMPARE(v.combo("Expense")->accessibleName(), typeLabel.trimmed());
        QCOMPARE(v.text("Text5")->accessibleName(), partyLabel);
    }

    // A change of kind by a screen reader's toggle or by the arrow keys sets
    // the labels and the type list as a click does, and the record is
    // stored with the kind and a type of that kind.
    void kindChangesReachTheForm_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("option");
        QTest::addColumn<char>("kind");
        QTest::addColumn<QString>("typeLabel");
        QTest::addColumn<QString>("partyLabel");
        QTest::addColumn<QString>("type");
        // Two ways times two targets give four rows; both targets start from the sample's
        // Personal/Income record 3, so Option2 gives code '3' and Option3 gives '0'.
        for (const char* way : {"toggle", "keyboard"}) {
            QTest::addRow("%s Business", way) << way << "Option2" << '3' << " Income Type:"
                                              << "Paid by:" << "Receipts or Sales";
            QTest::addRow("%s Expense", way) << way << "Option3" << '0' << " Expense Type:"
                                             << "Paid to:" << "Other";
        }
    }
    void kindChangesReachTheForm()
    {
        QFETCH(QString, way);
        QFETCH(QString, option);
        QFETCH(char, kind);
        QFETCH(QString, typeLabel);
        QFETCH(QString, partyLabel);
        QFETCH(QString, type);

        Quillary* w = openSample(); // record 3: Personal income, wages
        View v(w);
        QRadioButton* target = v.option(qPrintable(option));
        if (way == "toggle") {
            QVERIFY(toggleOption(target));
        } else {
            // From the checked option of the pair to the other one.
            QRadioButton* from = v.option(option == "Option2" ? "Option1" : "Option4");
            QVERIFY(from->isChecked());
            // Key events reach the focused option only when the workspace is the active window, so
            // the test waits for that before pressing.
            env_->area.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&env_->area));
            from->setFocus(Qt::TabFocusReason);
            QTest::keyClick(from, option == "Option2" ? Qt::Key_Down : Qt::Key_Up);
            QVERIFY(target->isChecked());
        }

        QCOMPARE(v.label("Label7")->text(), typeLabel);
        QCOMPARE(v.label("Label5")->text(), partyLabel);
        // Decodes the row's code into kind flags, for example '3' becomes business and income, '0'
        // neither.
        const Kind shown{kind == '2' || kind == '3', kind == '1' || kind == '3'};
        QStringList items;
        for (int i = 0; i < v.combo("Expense")->count(); ++i)
            items << v.combo("Expense")->itemText(i);
        QCOMPARE(items, typeList(shown));
        QCOMPARE(v.combo("Expense")->currentText(), type);

        w->Command7_Click(); // First: the save step writes record 3
        // Records have a fixed length, so record 3 starts after the first two, at byte 2 *
        // kRecordLength.
        const TaxRecord stored = TaxRecord::fromBytes(sampleBytes().mid(2 * kRecordLength));
        QCOMPARE(stored.kindCode(), kind);
        // The stored type field is padded, so it is trimmed before comparing.
        QCOMPARE(trimBlanks(stored.field(Field::Type)), type);
    }

    // Showing a record sets both pairs and fills the type list once, so the
    // type read from the file stays selected.
    void showingARecordFillsTheListOnce()
    {
        Quillary* w = openSample();
        View v(w);
        int fills = 0;
        // QComboBox emits index -1 when a non-empty list is cleared, so each -1 counts one refill
        // of the type list.
        connect(v.combo("Expense"), &QComboBox::currentIndexChanged, this, [&](int index) {
            if (index == -1)
                ++fills; // the list was cleared
        });
        w->Command7_Click(); // record 1: Personal expense, from Personal income
        QCOMPARE(v.kindShown(), QStringLiteral("Personal/Expense"));
        QCOMPARE(v.combo("Expense")->currentText(), QStringLiteral("Medical and Dental Fees"));
        w->Command5_Click(); // record 2: Business expense
        QCOMPARE(v.kindShown(), QStringLiteral("Business/Expense"));
        QCOMPARE(v.combo("Expense")->currentText(), QStringLiteral("Supplies"));
        // One refill per record shown; a refill for each of the two option pairs would give more
        // and could lose the type read from the file.
        QCOMPARE(fills, 2);
    }


    // Damaged files: the form shows what it can and never fails; a record
    // that cannot be corrected is not written.
    void damagedRecordsAreShown_data()
    {
        QTest::addColumn<QByteArray>("last");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QByteArray>("afterMove"); // record 3 after moving away
        // Each damaged row starts from the sample's record 2, a business expense; byte 0 is the
        // kind code, bytes 1 to 15 the date and bytes 16 to 29 the amount, as the replacements
        // below show.
        const QByteArray good = sampleRecords()[1].bytes(); // Business expense

        // 'X' is no kind code, so the options keep the form's initial Personal/Expense; the save
        // step then writes code '0' with the edited description and the type as stored.
        QByteArray kind = good;
        kind[0] = 'X';
        // The buttons keep the kind they showed (the form's initial one);
        // moving away from the edited record writes it as shown, the type
        // as it was stored.
        QTest::newRow("unknown kind code")
            << kind << "Personal/Expense" << QStringList{}
            << makeRecord('0', "4/2/2024", "89.99", "7731", "Visa/Mastercard", "Supplies",
                          "Office Depot", "Edited").bytes();
        QByteArray date = good;
        // The date and amount rows queue one empty answer for the save step's prompt; the record
        // is then not written and stays as damaged as it was, yet the move still takes place.
        date.replace(1, 15, QByteArray("\x01\xff garbage\0#!?\0\0", 15));
        QTest::newRow("garbage date") << date << "Business/Expense" << QStringList{""} << date;
        QByteArray amount = good;
        amount.replace(16, 14, QByteArray("12..3e--x\0    ", 14));
        QTest::newRow("garbage amount") << amount << "Business/Expense" << QStringList{""}
                                        << amount;
        // A byte of zero is no kind code either, so this row also shows Personal/Expense.
        const QByteArray zeros(kRecordLength, '\0');
        QTest::newRow("all zero bytes") << zeros << "Personal/Expense" << QStringList{""} << zeros;
    }
    void damagedRecordsAreShown()
    {
        QFETCH(QByteArray, last);
        QFETCH(QString, kind);
        QFETCH(QStringList, answers);
        QFETCH(QByteArray, afterMove);
        // The first two records are intact; only the third, the one shown on opening, is damaged.
        const QByteArray contents = bytesOf(sampleRecords()).left(2 * kRecordLength) + last;
        const QString file = env_->path("damaged.dat");
        writeBytes(file, contents);
        Quillary* w = env_->open(file);
        QVERIFY(w);
        View v(w);
        // The damaged bytes are decoded as the window decodes them, so the expected box contents
        // come from the same parser.
        const TaxRecord shown = TaxRecord::fromBytes(last);
        QCOMPARE(v.kindShown(), kind);
        QCOMPARE(v.text("Text1")->text(), shownField(shown, Field::Date));
        QCOMPARE(v.text("Text6")->text(), shownField(shown, Field::Amount));
        QCOMPARE(v.text("Text2")->text(), shownField(shown, Field::Description));
        QCOMPARE(v.caption(), QStringLiteral("Record No.   3  0f   3"));

        // Only a record the user changed is written, and checked first.
        v.text("Text2")->setText(QStringLiteral("Edited"));

        for (const QString& a : answers)
            env_->dialogs.answerInput(a);
        v.button("Command7")->click();
        QCOMPARE(w->Presrecord, 1);
        QCOMPARE(v.text("Text2")->text().trimmed(), QStringLiteral("Check-up"));
        // Records 1 and 2 must come back untouched and record 3 as afterMove says.
        QCOMPARE(fileContents(file), contents.left(2 * kRecordLength) + afterMove);
    }

    void truncatedTailIsIgnored()
    {
        // A 14-byte fragment follows the three records; the record count uses whole records only,
        // so Lastrecord stays 3.
        Quillary* w = openSample(QByteArray("1 7/1/2024  99", 14));
        View v(w);
        QCOMPARE(w->Lastrecord, 3);
        QCOMPARE(v.caption(), QStringLiteral("Record No.   3  0f   3"));
        QCOMPARE(v.text("Text2")->text().trimmed(), QStringLiteral("April salary"));
        v.button("Command6")->click();
        QCOMPARE(v.text("Text2")->text().trimmed(), QStringLiteral("Printer paper"));
        // The fragment stays as it was.
        QCOMPARE(sampleBytes(), bytesOf(sampleRecords()) + QByteArray("1 7/1/2024  99", 14));
    }

    // The file was cut short behind the window's back: a record beyond the
    // end is neither read (the boxes keep what they show) nor written (that
    // would leave a gap of garbage in the file).
    void recordsBeyondTheEnd()
    {
        Quillary* w = openSample();
        View v(w);
        // The file is cut to one record while the window shows record 3, which now lies beyond the
        // end.
        const QByteArray shortFile = bytesOf(sampleRecords()).left(kRecordLength);
        writeBytes(env_->path("sample.dat"), shortFile);
        // A record left as shown is not written at all.
        v.text("Text3")->setText(QStringLiteral("INV-1"));
        // One Ok is queued for the failure message that the blocked save step shows.
        env_->dialogs.answerMessage(Answer::Ok);
        v.button("Command6")->click();
        QVERIFY(env_->dialogs.last().text.startsWith(kChangeFailed));
        // The record could not be saved, so the window stays on it.
        QCOMPARE(w->Presrecord, 3);
        QCOMPARE(v.text("Text2")->text().trimmed(), QStringLiteral("April salary"));
        QCOMPARE(v.caption(), QStringLiteral("Record No.   3  0f   3"));
        // The short file keeps its single record; nothing was written past its end.
        QCOMPARE(sampleBytes(), shortFile);
    }

    // 32 chunks of 1024 copies of record 1 give 32,768 records, one more than the 32,767 in the
    // expected message.
    void tooManyRecordsIsNotOpened()
    {
        const QString big = env_->path("big.dat");
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray record = sampleRecords()[0].bytes();
            QByteArray chunk;
            for (int i = 0; i < 1024; ++i)
                chunk += record;
            for (int i = 0; i < 32; ++i)
                f.write(chunk); // 32,768 records
        }
        const QByteArray before = fileContents(big);
        // Three boxes follow each other: the record limit, kNoFile for the fallback, then
        // kNoRecords once the default file is opened with no records.
        env_->dialogs.answerMessage(Answer::Ok).answerMessage(Answer::Ok).answerMessage(Answer::Ok);
        Quillary* w = env_->open(big);
        QVERIFY(w);
        const QList<ShownBox> shown = env_->dialogs.shown();
        QCOMPARE(shown.size(), 3);
        QVERIFY2(shown[0].text.contains(QStringLiteral("32,767 records")), qPrintable(shown[0].text));
        QCOMPARE(shown[1].text, kNoFile);
        QCOMPARE(shown[1].title, QStringLiteral("No file"));
        QCOMPARE(shown[1].buttons, Buttons::Ok);
        QCOMPARE(shown[2].text, kNoRecords);
        QCOMPARE(w->presfile, QStringLiteral("Taxrecs.dat"));
        // A file refused for its size is not changed.
        QCOMPARE(fileContents(big), before);
    }

    void unopenablePathFallsBackToTheDefault()
    {
        // The default file gets the three sample records, so the fallback opens with Lastrecord 3.
        writeBytes(QStringLiteral("Taxrecs.dat"), bytesOf(sampleRecords()));
        env_->dialogs.answerMessage(Answer::Ok);
        Quillary* w = env_->open(env_->path("no/such/folder/x.dat"));
        QVERIFY(w);
        QCOMPARE(env_->dialogs.last().text, kNoFile);
        QCOMPARE(env_->dialogs.last().title, QStringLiteral("No file"));
        QCOMPARE(env_->dialogs.last().icon, Icon::None);
        QCOMPARE(w->presfile, QStringLiteral("Taxrecs.dat"));
        QCOMPARE(w->subWindow()->windowTitle(), QStringLiteral("Taxrecs.dat"));
        QCOMPARE(w->Lastrecord, 3);
    }

    void unopenableDefaultClosesTheWindow_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<int>("messages");
        // A bad path costs a message for itself and one for the default; opening the default
        // directly costs only the one.
        QTest::newRow("another file first") << "no/such/folder/x.dat" << 2;
        QTest::newRow("the default itself") << "Taxrecs.dat" << 1;
    }
    void unopenableDefaultClosesTheWindow()
    {
        QFETCH(QString, filename);
        QFETCH(int, messages);
        // A folder of that name cannot be opened as a file, not even by root.
        QVERIFY(QDir().mkdir(QStringLiteral("Taxrecs.dat")));
        for (int i = 0; i < messages; ++i)
            env_->dialogs.answerMessage(Answer::Ok);
        // The "no/" path is placed under the test folder; the default name stays relative, as the
        // window uses it.
        Quillary* w = env_->open(filename.startsWith("no/") ? env_->path(filename) : filename);
        // The folder is removed before any check, since a failing QVERIFY returns at once and
        // would leave it behind for later tests.
        QDir().rmdir(QStringLiteral("Taxrecs.dat"));
        // When not even the default can be opened, open returns no window and no sub-window is
        // left in the workspace.
        QVERIFY(!w);
        QCOMPARE(env_->dialogs.shown().size(), messages);
        QVERIFY(env_->dialogs.last().text.contains(QStringLiteral("could not be opened")));
        QCOMPARE(env_->dialogs.last().title, QStringLiteral("No file"));
        QCOMPARE(env_->area.subWindowList().size(), 0);
    }
};

QUILLARY_TEST_MAIN(TestRecordForm)
#include "tst_recordform.moc"
