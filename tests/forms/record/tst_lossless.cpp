// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the record window shows is what it keeps: looking at records never
// changes the file, a type that is not in the kind's list survives, and the
// boxes hold no more than their fields store, so typed text is never cut
// away unseen.

#include "recordfixture.h"

#include "records/categories.h"
#include "support/accessibility.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using namespace quillary;
using namespace quillary::test;

namespace {

const QString kUnlistedTip =
    QStringLiteral("Not one of the categories of this kind's list; kept as it is stored");

// Records as other programs, older files and other locales leave them:
// types not in their kind's list, dates in foreign formats or none the
// locale reads, amounts written oddly, a kind code the program never
// writes, blanks where the program trims them.
std::vector<TaxRecord> oddRecords()
{
    std::vector<TaxRecord> r{
        makeRecord('0', "08/08/2025", "12.50", "", "Cash", "Garden", "Nursery", "Roses"),
        makeRecord('2', "31.12.2024", "1,5", "INV 7", "Visa/Mastercard", "Supplies", "Office",
                   "Unreadable date"),
        makeRecord('1', "2025-03-01", "$3", "", "", "Garden", "Someone", "Income"),
        makeRecord('3', "someday", "ten", "", "Account", "Receipts or Sales", "", ""),
        makeRecord('7', "1/2/2025", "", "", "", "Other", "", "Unknown kind"),
        makeRecord('0', "  3/4/2025", "  0012", " 12", "  Cash", "Other", "  Shop", "  rent"),
        makeRecord('2', "5/6/25", "-4.5000", "", "", "  Garden  ", "", "Led by blanks"),
        makeRecord('2', "5/7/25", "1e3", "", "", "Wages, Salaries, Tips, etc.", "", "Wrong list"),
        makeRecord('0', "8/8/2025", "7", "", "", "", "", "No type"),
    };
    // Bytes that Windows-1252 leaves undefined, and one it defines.
    QByteArray bytes = r[4].bytes();
    bytes[110 + 13] = char(0x81);
    bytes[110 + 14] = char(0xE9);
    r[4] = TaxRecord::fromBytes(bytes);
    return r;
}

struct View {
    Quillary* w;
    QLineEdit* text(const char* name) const { return find<QLineEdit>(w, name); }
    QComboBox* combo(const char* name) const { return find<QComboBox>(w, name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(w, name); }
    QRadioButton* option(const char* name) const { return find<QRadioButton>(w, name); }
    QScrollBar* scroll() const { return find<QScrollBar>(w, "HScroll1"); }
    QStringList types() const
    {
        QStringList items;
        for (int i = 0; i < combo("Expense")->count(); ++i)
            items << combo("Expense")->itemText(i);
        return items;
    }
};

} // namespace

class TestLossless : public QObject {
    Q_OBJECT

    std::unique_ptr<PinnedDay> day_;
    std::unique_ptr<RecordEnv> env_;
    QString file_;

    Quillary* openOdd()
    {
        file_ = env_->path(QStringLiteral("odd.dat"));
        writeBytes(file_, bytesOf(oddRecords()));
        return env_->open(file_);
    }
    QByteArray stored() const { return fileContents(file_); }
    TaxRecord storedRecord(int n) const
    {
        return TaxRecord::fromBytes(stored().mid((n - 1) * kRecordLength, kRecordLength));
    }
    // No box asked the user anything.
    bool nothingAsked() const
    {
        for (const ShownBox& box : env_->dialogs.shown())
            if (box.kind != ShownBox::Kind::Modal)
                return false;
        return true;
    }

private slots:
    void init()
    {
        day_ = std::make_unique<PinnedDay>(QDate(2025, 9, 1));
        env_ = std::make_unique<RecordEnv>();
    }
    void cleanup()
    {
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
        day_.reset();
    }

    // Every way of moving, the windows opened from the record window, the
    // undo and the close leave each byte of the file where it was, and ask
    // nothing.
    void browsingLeavesTheFileAsItWas()
    {
        Quillary* w = openOdd();
        View v{w};
        const QByteArray before = bytesOf(oddRecords());
        const int last = int(oddRecords().size());
        QCOMPARE(w->Presrecord, last);

        auto same = [&] { return stored() == before && nothingAsked(); };
        while (w->Presrecord > 1) {
            v.button("Command6")->click();
            QVERIFY2(same(), "Previous");
        }
        while (w->Presrecord < last) {
            v.button("Command5")->click();
            QVERIFY2(same(), "Next");
        }
        for (int n = last - 1; n >= 1; --n) {
            v.scroll()->setValue(n);
            QCOMPARE(w->Presrecord, n);
            QVERIFY2(same(), "scroll bar back");
        }
        for (int n = 2; n <= last; ++n) {
            v.scroll()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            QCOMPARE(w->Presrecord, n);
            QVERIFY2(same(), "scroll bar on");
        }
        v.button("Command7")->click();
        QVERIFY2(same(), "First");
        v.button("Command8")->click();
        QVERIFY2(same(), "Last");
        for (int n : {1, 2, 4, 5, 7, 9}) {
            v.scroll()->setValue(n);
            find<QAction>(w, "undolast")->trigger();
            QVERIFY2(same(), "Undo Present Record Changes");

            env_->dialogs.answerModal([](QDialog&) {});
            find<QAction>(w, "taxsum")->trigger();
            QVERIFY2(same(), "Tax Year Summary");

            env_->dialogs.answerModal([](QDialog&) {});
            v.button("Command1")->click();
            QVERIFY2(same(), "Show Totals");
            QCOMPARE(w->Presrecord, n);
        }
        QVERIFY(w->subWindow()->close());
        QVERIFY2(same(), "close");
    }

    // A type that is not in the kind's list is shown as stored, as an extra
    // entry after the list's own, marked as none of its categories.
    void unlistedTypeIsShownAsStored_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("shown");
        QTest::newRow("expense") << 1 << "Garden";
        QTest::newRow("income") << 3 << "Garden";
        QTest::newRow("blanks around it") << 7 << "Garden";
        QTest::newRow("another kind's type") << 8 << "Wages, Salaries, Tips, etc.";
        QTest::newRow("no type") << 9 << "";
    }
    void unlistedTypeIsShownAsStored()
    {
        QFETCH(int, record);
        QFETCH(QString, shown);
        Quillary* w = openOdd();
        View v{w};
        v.scroll()->setValue(record);
        const TaxRecord r = oddRecords()[std::size_t(record - 1)];
        const QStringList list = typeList(*kindFromCode(r.kindCode()));
        QComboBox* types = v.combo("Expense");
        QCOMPARE(v.types(), list + QStringList{shown});
        QCOMPARE(types->currentIndex(), list.size());
        QCOMPARE(types->currentText(), shown);
        QVERIFY(types->itemData(list.size(), Qt::FontRole).value<QFont>().italic());
        QCOMPARE(types->itemData(list.size(), Qt::ToolTipRole).toString(), kUnlistedTip);
        // The list's own entries are not marked.
        QVERIFY(!types->itemData(0, Qt::FontRole).isValid());
        // Nor does a record of a listed type get the extra entry.
        v.button("Command7")->click();
        v.button("Command5")->click(); // record 2, Supplies
        QCOMPARE(v.types(), typeList(Kind{true, false}));
        QCOMPARE(types->currentText(), QStringLiteral("Supplies"));
    }

    // Editing another box keeps the stored type; picking a type of the list
    // or another kind stores what was picked.
    void unlistedTypeIsWrittenBackUnlessChanged_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("change"); // "description", a type to pick, or "kind"
        QTest::addColumn<QString>("type");   // the stored type afterwards
        QTest::newRow("description edited") << 1 << "description" << "Garden";
        QTest::newRow("blanks kept") << 7 << "description" << "  Garden";
        QTest::newRow("empty type kept") << 9 << "description" << "";
        QTest::newRow("a listed type picked") << 1 << "Gifts to Charity" << "Gifts to Charity";
        QTest::newRow("kind changed") << 1 << "kind" << "Receipts or Sales";
    }
    void unlistedTypeIsWrittenBackUnlessChanged()
    {
        QFETCH(int, record);
        QFETCH(QString, change);
        QFETCH(QString, type);
        Quillary* w = openOdd();
        View v{w};
        v.scroll()->setValue(record);
        QComboBox* types = v.combo("Expense");
        if (change == "description") {
            v.text("Text2")->setText(QStringLiteral("Edited"));
        } else if (change == "kind") {
            QVERIFY(toggleOption(v.option("Option2")));
            QVERIFY(toggleOption(v.option("Option4")));
            QVERIFY(!types->itemData(types->currentIndex(), Qt::FontRole).isValid());
        } else {
            const int index = types->findText(change);
            QVERIFY(index >= 0);
            types->setCurrentIndex(index);
        }
        v.scroll()->setValue(record == 1 ? 2 : 1); // the save step, by a move
        QCOMPARE(w->Presrecord, record == 1 ? 2 : 1);
        const TaxRecord r = storedRecord(record);
        QCOMPARE(r.field(Field::Type), type.leftJustified(30));
        if (change == "description")
            QCOMPARE(trimBlanks(r.field(Field::Description)), QStringLiteral("Edited"));
        // The other records are as they were.
        std::vector<TaxRecord> others = oddRecords();
        others[std::size_t(record - 1)] = r;
        QCOMPARE(stored(), bytesOf(others));
    }

    // An unchanged record is not checked: its date stays as the other
    // locale wrote it, and a date the locale cannot read asks nothing.
    // Changed, it is checked and written as always.
    void onlyAChangedRecordIsChecked()
    {
        Quillary* w = openOdd();
        View v{w};
        v.scroll()->setValue(2); // "31.12.2024"
        v.scroll()->setValue(1);
        QVERIFY(nothingAsked());
        QCOMPARE(v.text("Text1")->text(), QStringLiteral("08/08/2025"));
        v.scroll()->setValue(2);
        v.text("Text3")->setText(QStringLiteral("INV 8"));
        // "1,5" is no amount in this locale either.
        env_->dialogs.answerInput(QStringLiteral("12/31/2024")).answerInput(QStringLiteral("1.5"));
        v.button("Command7")->click();
        QCOMPARE(env_->dialogs.shown().size(), 2);
        QCOMPARE(env_->dialogs.shown()[0].title, QStringLiteral("Invalid Date on current record"));
        QCOMPARE(env_->dialogs.shown()[1].title,
                 QStringLiteral("Invalid Amount on the current record"));
        QCOMPARE(trimBlanks(storedRecord(2).field(Field::Amount)), QStringLiteral("1.5"));
        QCOMPARE(trimBlanks(storedRecord(2).field(Field::Date)), QStringLiteral("12/31/2024"));
        QCOMPARE(trimBlanks(storedRecord(2).field(Field::Invoice)), QStringLiteral("INV 8"));
        // Changed and changed back is unchanged.
        QCOMPARE(w->Presrecord, 1);
        v.text("Text2")->setText(QStringLiteral("Tulips"));
        v.text("Text2")->setText(QStringLiteral("Roses"));
        v.button("Command5")->click();
        QCOMPARE(storedRecord(1), oddRecords()[0]);
    }

    // An answer in the amount input box is taken whole, even when it is
    // longer than the Amount box; the box then shows what was stored.
    void longAnswerIsTakenWhole()
    {
        Quillary* w = openOdd();
        View v{w};
        v.scroll()->setValue(4); // "someday", "ten"
        v.text("Text2")->setText(QStringLiteral("Sale"));
        env_->dialogs.answerInput(QStringLiteral("12/1/2024"))
            .answerInput(QStringLiteral("$123,456,789.50"));
        QVERIFY(w->saveStep());
        QCOMPARE(env_->dialogs.shown().size(), 2);
        QCOMPARE(trimBlanks(storedRecord(4).field(Field::Amount)), QStringLiteral("123456789.5"));
        QCOMPARE(v.text("Text6")->text(), QStringLiteral("123456789.5"));
        QCOMPARE(v.text("Text1")->text(), QStringLiteral("12/1/2024"));
    }

    // The boxes show their fields without the padding and take no more
    // characters than the field holds.
    void boxesHoldWhatTheirFieldsStore_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("field");
        QTest::newRow("Description") << "Text2" << int(Field::Description);
        QTest::newRow("Date") << "Text1" << int(Field::Date);
        QTest::newRow("Invoice No") << "Text3" << int(Field::Invoice);
        QTest::newRow("Amount") << "Text6" << int(Field::Amount);
        QTest::newRow("Pay Method") << "Paymethod" << int(Field::PayMethod);
        QTest::newRow("Paid to") << "Text5" << int(Field::Party);
    }
    void boxesHoldWhatTheirFieldsStore()
    {
        QFETCH(QString, box);
        QFETCH(int, field);
        const Field f = Field(field);
        Quillary* w = openOdd();
        View v{w};
        QLineEdit* edit = box == "Paymethod" ? v.combo("Paymethod")->lineEdit()
                                             : v.text(qPrintable(box));
        QCOMPARE(edit->maxLength(), layoutOf(f).width);
        v.scroll()->setValue(6); // blanks before the texts, padding after them
        QString expected = oddRecords()[5].field(f);
        while (expected.endsWith(u' '))
            expected.chop(1);
        QCOMPARE(edit->text(), expected);
        QVERIFY(!edit->text().endsWith(u' '));
    }

    // Typing at the end of a shown text adds to it.
    void typedTextIsKept_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Description") << "Text2" << " year-end" << int(Field::Description)
                                     << "Bonus year-end";
        QTest::newRow("Paid by") << "Text5" << " GmbH" << int(Field::Party) << "Acme GmbH";
        QTest::newRow("Pay Method") << "Paymethod" << " 77" << int(Field::PayMethod)
                                    << "Check No: 77";
        QTest::newRow("Invoice No") << "Text3" << "-2" << int(Field::Invoice) << "B-1-2";
        QTest::newRow("up to the field's end")
            << "Text2" << " for all of the year" << int(Field::Description)
            << "Bonus for all of the";
    }
    void typedTextIsKept()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, field);
        QFETCH(QString, stored);
        file_ = env_->path(QStringLiteral("bonus.dat"));
        writeBytes(file_, bytesOf({makeRecord('1', "12/20/2024", "500", "B-1", "Check No:",
                                              "Wages, Salaries, Tips, etc.", "Acme", "Bonus")}));
        Quillary* w = env_->open(file_);
        View v{w};
        QLineEdit* edit = box == "Paymethod" ? v.combo("Paymethod")->lineEdit()
                                             : v.text(qPrintable(box));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, typed);
        // What the box shows is what is stored.
        QCOMPARE(edit->text(), stored);
        w->saveStep();
        QCOMPARE(storedRecord(1).field(Field(field)), stored.leftJustified(layoutOf(Field(field)).width));
    }

    // Pasted text is cut in the box, where the user sees it.
    void pastedTextIsCutInTheBox()
    {
        Quillary* w = openOdd();
        View v{w};
        const QString thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyz1234");
        QApplication::clipboard()->setText(thirty);
        QLineEdit* description = v.text("Text2");
        description->clear();
        description->paste();
        QCOMPARE(description->text(), thirty.left(20));
        w->saveStep();
        QCOMPARE(storedRecord(w->Presrecord).field(Field::Description), thirty.left(20));
    }
};

QUILLARY_TEST_MAIN(TestLossless)
#include "tst_lossless.moc"
