// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record window as a whole: closing, the totals, help and about, its
// menus, the layout of the designed form and its properties.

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

// Checks the record window as a whole through the shared record-form fixture. Each test opens the
// sample file with openSample, drives the window's widgets directly or through View, and compares
// what the window shows, saves or asks against expected values. Modal boxes never wait for a user:
// replies are queued on env_->dialogs before the action that raises them, and shown() and last()
// report afterwards what appeared, in order. The layout test is data-driven: each row gives a
// control's designed rectangle in twips, its caption and point size, converted with twipsToPixels
// before the comparison.
class TestRecordLayout : public RecordFormFixture {
    Q_OBJECT

private slots:
    // initFixture runs once for the class, and pinned_ is only released in cleanupTestCase, so
    // whatever it holds outlives every case; initCase and cleanupCase bracket each single test.
    void initTestCase() { initFixture(); }
    void cleanupTestCase() { pinned_.reset(); }
    void init() { initCase(); }
    void cleanup() { cleanupCase(); }

    // Closing the sub-window must write the edited record before the window goes. openSample shows
    // the third record, so the file must equal the sample records with index 2 carrying the new
    // description.
    void closingSavesTheRecord()
    {
        Quillary* w = openSample();
        View v(w);
        v.text("Text2")->setText(QStringLiteral("Closed"));
        QVERIFY(w->subWindow()->close());
        std::vector<TaxRecord> expected = sampleRecords();
        expected[2].setField(Field::Description, QStringLiteral("Closed"));
        QCOMPARE(sampleBytes(), bytesOf(expected));
        // The closed sub-window is removed through a posted deferred delete; without flushing
        // those events the area would still list it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(env_->area.subWindowList().size(), 0);
    }

    // Show Totals saves the displayed record, points state.filename at this window's file, shows
    // the totals dialog and afterwards rereads the record from disk.
    void showTotalsSavesAndRereads()
    {
        Quillary* w = openSample();
        View v(w);
        v.text("Text2")->setText(QStringLiteral("Before totals"));
        // A different filename is planted so that the later comparison proves the click sets it
        // back to this window's file.
        env_->state.filename = QStringLiteral("something else");
        QByteArray seenInFile;
        // Runs while the totals dialog is up: it captures the file as saved by then and rewrites
        // the third record, as another handle on the same file would.
        env_->dialogs.answerModal([&](QDialog& dialog) {
            seenInFile = sampleBytes();
            // Another handle changes the record on display meanwhile.
            std::vector<TaxRecord> changed = sampleRecords();
            changed[2].setField(Field::Description, QStringLiteral("After totals"));
            writeBytes(env_->path("sample.dat"), bytesOf(changed));
        });
        v.button("Command1")->click();
        QCOMPARE(env_->dialogs.last().title,
                 QStringLiteral("Tax Form Totals: ") + env_->path("sample.dat"));
        QCOMPARE(env_->state.filename, env_->path("sample.dat"));
        // The third record starts at byte 2 * kRecordLength. Its description on disk at dialog
        // time must be the text typed before the click, which proves the save happened before the
        // dialog.
        QCOMPARE(TaxRecord::fromBytes(seenInFile.mid(2 * kRecordLength)).field(Field::Description).trimmed(),
                 QStringLiteral("Before totals"));
        // The form shows the description written during the dialog, so the record is reread after
        // the dialog closes.
        QCOMPARE(v.text("Text2")->text().trimmed(), QStringLiteral("After totals"));
    }

    void helpAndAbout()
    {
        Quillary* w = openSample();
        QMenu* hp = find<QMenu>(w, "hp");
        QVERIFY(hp);
        // One OK answer for each of the two message boxes, used in the order the actions are
        // triggered: About first, then Basic Help.
        env_->dialogs.answerMessage(Answer::Ok).answerMessage(Answer::Ok);
        find<QAction>(hp, "abt")->trigger();
        find<QAction>(hp, "hel")->trigger();
        const QList<ShownBox> shown = env_->dialogs.shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].title, QStringLiteral("About the Quillary Program"));
        QCOMPARE(shown[0].icon, Icon::Information);
        QCOMPARE(shown[0].buttons, Buttons::Ok);
        QCOMPARE(shown[0].text,
                 QStringLiteral("This program is an easy to use Tax record compiler. It enables the "
                                "user to input records for both incomes and expenses.  It also "
                                "enables the user to view/print totals for all types of these."));
        QCOMPARE(shown[1].title, QStringLiteral("Quillary Help"));
        QCOMPARE(shown[1].icon, Icon::Information);
        QCOMPARE(shown[1].buttons, Buttons::Ok);
        QCOMPARE(shown[1].text,
                 QStringLiteral(
                     "Push the appropriate button in the 'Personal' and 'Business' option box to "
                     "select a record to be Personal or Business.  Push the appropriate button in "
                     "the 'Expense' and 'Income' option box to select a record to be an Expense "
                     "or Income.\r\n\r\n"
                     "File menu: Standard file operations.\r\n"
                     "Records menu: 'Undo Present Record Changes' undoes changes to displayed "
                     "record.\r\n"
                     "Sort Records...: Sort all records by type or date.\r\n"
                     "Add: Adds a new record, push it and fill in the boxes.\r\n"
                     "Delete: Deletes the present record.\r\n"
                     "First: Moves to the first record.\r\n"
                     "Previous: Moves to the previous record.\r\n"
                     "Next: Moves to the next record.\r\n"
                     "Last: Moves to the last record.\r\n"
                     "The scroll bar at the bottom also simulates these moves.\r\n"
                     "Keys: PageUp, PageDown, Ctrl+Home and Ctrl+End move as Previous, Next, "
                     "First and Last; Ctrl+F searches, Ctrl+Q quits, F1 shows the guide.\r\n"
                     "Show Totals: Displays the 'Tax Form Totals' form.\r\n"
                     "The information boxes are self explanatory, push one to activate it, then "
                     "enter the info.  Records are saved/updated upon moving to a different "
                     "record."));
        // helpfl opens the guide rather than a message box; env_->help counts the openings and
        // records the sections asked for.
        QAction* helpfl = find<QAction>(hp, "helpfl");
        QCOMPARE(helpfl->shortcut(), QKeySequence(Qt::Key_F1));
        helpfl->trigger();
        QCOMPARE(env_->help.opened, 1);
        QCOMPARE(env_->help.sections, QStringList{guide::kRecords});
    }

    // Menu order, object names and captions with their mnemonics are fixed. File and Window are
    // compared only up to a fixed count of leading items, so entries appended after them do not
    // affect the check, while Records and Help are compared in full.
    void menusHaveTheirItems()
    {
        Quillary* w = openSample();
        QStringList titles;
        for (QMenu* m : w->menus())
            titles << m->objectName() + "=" + m->title();
        QCOMPARE(titles, (QStringList{"fil=&File", "windo=&Window", "rec=&Records", "hp=&Help"}));

        // Separators have no text, so each one is written as its name plus "|-" when visible or
        // "|hidden" otherwise; every other action is written as name=text. A visible separator
        // named filsep, for example, becomes "filsep|-".
        auto items = [](QMenu* m) {
            QStringList out;
            for (QAction* a : m->actions())
                out << (a->isSeparator() ? a->objectName() + (a->isVisible() ? "|-" : "|hidden")
                                         : a->objectName() + "=" + a->text());
            return out;
        };
        QCOMPARE(items(w->menus()[0]).mid(0, 10),
                 (QStringList{"nefil=&New File", "opfil=&Open File", "clfil=&Close and Save File",
                              "safil=&Save File As", "exportcsv=&Export to CSV...",
                              "importcsv=&Import from CSV...",
                              "importofx=Import from O&FX/QFX...", "filsep|-",
                              "exit=E&xit", "mnuFileArray|-"}));
        QCOMPARE(items(w->menus()[1]).mid(0, 5),
                 (QStringList{"cas=&Cascade", "til=&Tile", "arr=&Arrange Icons", "regwinsep|-",
                              "register=&Register"}));
        QCOMPARE(items(w->menus()[2]),
                 (QStringList{"srch=Search for...", "addre=&Add a Record",
                              "remrec=&Remove Current Record",
                              "undolast=&Undo Present Record Changes",
                              "sortdate=Sort Records by &Date", "sorttype=Sort Records by &Type",
                              "sumsep|-", "taxsum=Tax Year &Summary...", "undosep|-",
                              "undodel=Undo &Delete", "delrecs=Deleted Records...", "regsep|-",
                              "register=&Register", "importrules=&Import Rules...",
                              "receiptsep|-", "attachreceipt=Attach &Receipt...",
                              "openreceipt=Open Receipt", "removereceipt=Remove Receipt...",
                              "orphanreceipts=Receipts &without a record...", "mileagesep|-",
                  "mileage=&Mileage Log...", "payees=&Payees...", "splitsep|-", "splitrec=Sp&lit Record...",
                  "readingsep|-", "readreceipt=Read &Receipt",
                  "newfromreceipt=New Record from Receipt..."}));
        QCOMPARE(items(w->menus()[3]),
                 (QStringList{"abt=&About", "hpsep|-", "hel=&Basic Help", "helpfl=&Help"}));
        // Every menu is parented to the record window itself.
        for (QMenu* m : w->menus())
            QCOMPARE(m->parent(), w);
    }

    void windowMenuListsTheWindows()
    {
        Quillary* a = openSample();
        // One OK answer is queued for a message box that may come up while other.dat is opened as
        // a second window.
        env_->dialogs.answerMessage(Answer::Ok);
        Quillary* b = env_->open(env_->path("other.dat"));
        QMenu* windo = find<QMenu>(b, "windo");
        // The menu is never actually shown; its window entries are read right after aboutToShow is
        // emitted by hand.
        Q_EMIT windo->aboutToShow();
        QStringList entries;
        for (QAction* act : windo->actions())
            if (act->objectName().startsWith("windowListEntry"))
                entries << act->text();
        // Entries number the windows from 1 with a mnemonic, in the order they were opened, each
        // captioned with that window's presfile.
        QCOMPARE(entries, (QStringList{"&1 " + a->presfile, "&2 " + b->presfile}));
        // The first entry of b's menu must activate window a, so the list spans all windows in the
        // area and not only the one whose menu is used.
        windo->findChild<QAction*>("windowListEntry1")->trigger();
        QCOMPARE(env_->area.currentSubWindow(), a->subWindow());
    }

    // Each row holds an object name, the designed left, top, width and height in twips relative to
    // the parent (so Option3 and Option4 are placed inside Frame2), the caption and the point
    // size.
    void layoutFollowsTheFormDesign_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("points");
        // An empty caption makes the test skip the caption checks for that row.
        const QString none;
        auto row = [](const char* n, int l, int t, int w, int h, const QString& text, qreal pt) {
            QTest::newRow(n) << QString::fromLatin1(n) << QRect(l, t, w, h) << text << pt;
        };
        row("Frame1", 120, 120, 1695, 615, none, 8);
        row("Option1", 120, 120, 1095, 195, "Personal", 8);
        row("Option2", 120, 360, 1095, 195, "Business", 8);
        row("Frame2", 1920, 120, 1695, 615, none, 8);
        row("Option3", 120, 120, 975, 195, "Expense", 8);
        row("Option4", 120, 360, 975, 195, "Income", 8);
        row("Command3", 3720, 240, 1095, 495, "&Add", 8);
        row("Command4", 4920, 240, 1095, 495, "&Delete", 8);
        row("Command7", 120, 840, 1095, 375, "First", 8);
        row("Command6", 1320, 840, 1095, 375, "Previous", 8);
        row("Command5", 2520, 840, 1095, 375, "Next", 8);
        row("Command8", 3720, 840, 1095, 375, "Last", 8);
        row("Command9", 4920, 840, 1095, 375, "&Quit", 8);
        row("Label2", 120, 1320, 1575, 375, " Description:", 9.75);
        row("Text2", 1680, 1320, 4335, 375, none, 9.75);
        row("Label1", 120, 1800, 855, 375, " Date:", 9.75);
        row("Text1", 960, 1800, 1455, 375, none, 9.75);
        row("Label3", 2520, 1800, 1335, 375, " Invoice No:", 9.75);
        row("Text3", 3840, 1800, 2175, 375, none, 9.75);
        row("Label6", 120, 2280, 855, 375, " Amount:", 9.75);
        row("Text6", 960, 2280, 1455, 375, none, 9.75);
        row("Label8", 2520, 2280, 1335, 375, " Pay Method:", 9.75);
        row("Paymethod", 3840, 2280, 2175, 360, none, 9.75);
        row("Label7", 120, 2760, 1575, 375, " Income Type:", 9.75);
        row("Expense", 1680, 2760, 4335, 360, none, 9.75);
        row("Label5", 120, 3240, 1575, 375, "Paid by:", 9.75);
        row("Text5", 1680, 3240, 4335, 375, none, 9.75);
        row("Command1", 120, 3720, 1455, 495, "Show Totals", 9.75);
        row("HScroll1", 1680, 3720, 4335, 255, none, 8);
        row("Label9", 1680, 3960, 4335, 375, "Record No.   3  0f   3", 9.75);
    }
    void layoutFollowsTheFormDesign()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(QString, text);
        QFETCH(qreal, points);
        Quillary* w = openSample();
        QWidget* c = w->findChild<QWidget*>(name);
        QVERIFY(c);
        // The four values are converted one by one; Frame1's 1695 by 615 twips, for example,
        // become twipsToPixels(1695) by twipsToPixels(615).
        const QRect px(twipsToPixels(twips.x()), twipsToPixels(twips.y()),
                       twipsToPixels(twips.width()), twipsToPixels(twips.height()));
        // An option button must keep the designed position and height. Its width may only grow,
        // and when it has grown it must be exactly its sizeHint width.
        if (auto* option = qobject_cast<QRadioButton*>(c)) {
            // An option too narrow for its caption grows inside its frame.
            QCOMPARE(c->geometry().topLeft(), px.topLeft());
            QCOMPARE(c->height(), px.height());
            QVERIFY(c->width() >= px.width());
            QVERIFY(option->sizeHint().width() <= c->width());
            // right() is x + width - 1, so requiring it below parent width - 1 keeps the frame's
            // last pixel column clear of the option.
            QVERIFY(c->geometry().right() < c->parentWidget()->width() - 1);
            if (c->width() > px.width())
                QCOMPARE(c->width(), option->sizeHint().width());
        } else {
            QCOMPARE(c->geometry(), px);
        }
        // Everything lies inside the form.
        QVERIFY(w->rect().contains(c->mapTo(w, c->rect().bottomRight())));
        if (!text.isEmpty()) {
            // Labels may use a smaller font than designed, but their whole caption must fit within
            // the label's width.
            if (auto* l = qobject_cast<QLabel*>(c)) {
                QCOMPARE(l->text(), text);
                // A caption too wide for the font at hand is drawn smaller,
                // never cut.
                QVERIFY(l->font().pointSizeF() <= points);
                QVERIFY(QFontMetrics(l->font()).horizontalAdvance(text) <= l->width());
            } else {
                // Any captioned control that is not a label is treated as a button. Its point size
                // must be exact, and its caption without the & mnemonic marker must leave more
                // than four pixels of the width to spare.
                auto* button = qobject_cast<QAbstractButton*>(c);
                QCOMPARE(button->text(), text);
                QCOMPARE(c->font().pointSizeF(), points);
                QString plain = text;
                plain.remove(QLatin1Char('&'));
                QVERIFY(QFontMetrics(c->font()).horizontalAdvance(plain) < c->width() - 4);
            }
            // Every captioned control uses the designed family, whichever point size it ended up
            // with.
            QCOMPARE(c->font().family(), kDesignFamily);
        } else if (!qobject_cast<QLabel*>(c)) {
            QCOMPARE(c->font().pointSizeF(), points);
        }
    }

    // The designed font's stand-in is one of its widths, when installed.
    void designFontIsMetricCompatible()
    {
        Quillary* w = openSample();
        // QFontInfo reports the family actually resolved for the label, not the family that was
        // asked for.
        const QFontInfo used(find<QLabel>(w, "Label7")->font());
        const QStringList families = QFontDatabase::families();
        QStringList wanted = designFamilies();
        // Keeps only the installed families, in designFamilies order; the first one left is the
        // one the form must use.
        wanted.removeIf([&](const QString& f) { return !families.contains(f); });
        if (wanted.isEmpty())
            QSKIP("no font of the designed widths is installed (fonts-liberation2)");
        QCOMPARE(used.family(), wanted.first());
    }

    void formProperties()
    {
        Quillary* w = openSample();
        // The background is the teal window colour; a child widget paints its Window colour only
        // with autoFillBackground on.
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0, 128, 128));
        QVERIFY(w->autoFillBackground());
        // The window size is the designed 6105 by 4425 twips, each dimension converted on its own.
        QCOMPARE(w->size(), QSize(twipsToPixels(6105), twipsToPixels(4425)));

        auto* pay = find<QComboBox>(w, "Paymethod");
        // Paymethod accepts typed text as well as its seven items, which are listed in
        // alphabetical order; Expense only allows picking an item.
        QVERIFY(pay->isEditable());
        QStringList methods;
        for (int i = 0; i < pay->count(); ++i)
            methods << pay->itemText(i);
        QCOMPARE(methods, (QStringList{"Account", "American Express", "Cash", "Check No:",
                                       "Discover/Bravo", "Purchase Order", "Visa/Mastercard"}));
        QVERIFY(!find<QComboBox>(w, "Expense")->isEditable());

        const QStringList order{"Option1", "Option2", "Option3", "Option4", "Command3",
                                "Command4", "Command7", "Command6", "Command5", "Command8",
                                "Command9", "Text2",   "Text1",   "Text3",   "Text6",
                                "Paymethod", "Expense", "Text5", "Command1", "HScroll1"};
        // The focus chain, reduced to the controls of the tab order.
        QWidget* c = w->findChild<QWidget*>(order.first());
        QStringList chain{c->objectName()};
        // Walks nextInFocusChain from Option1, recording each listed control the first time it is
        // met and ignoring every other widget. The 500-step cap ends the loop if the chain cycles
        // without reaching them all, and the comparison then fails.
        for (int steps = 0; steps < 500 && chain.size() < order.size(); ++steps) {
            c = c->nextInFocusChain();
            if (order.contains(c->objectName()) && !chain.contains(c->objectName()))
                chain << c->objectName();
        }
        QCOMPARE(chain, order);

        // Each input's accessible name is the caption of the label beside it, without the leading
        // blank.
        const std::pair<const char*, const char*> names[] = {
            {"Text2", "Description:"}, {"Text1", "Date:"},         {"Text3", "Invoice No:"},
            {"Text6", "Amount:"},      {"Paymethod", "Pay Method:"}, {"Expense", "Income Type:"},
            {"Text5", "Paid by:"}};
        for (const auto& [control, accessible] : names)
            QCOMPARE(w->findChild<QWidget*>(control)->accessibleName(), QString(accessible));
    }

    void freshFormBeforeLoad()
    {
        // The captions as designed, before a file is opened.
        Quillary w(env_->state, env_->windows);
        View v(&w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Quillary"));
        QCOMPARE(v.text("Text2")->text(), QStringLiteral("Description"));
        QCOMPARE(v.text("Text1")->text(), QStringLiteral("Date"));
        QCOMPARE(v.text("Text3")->text(), QStringLiteral("Invoice no."));
        QCOMPARE(v.text("Text6")->text(), QStringLiteral("Amount"));
        QCOMPARE(v.text("Text5")->text(), QStringLiteral("Payee"));
        QCOMPARE(v.combo("Paymethod")->currentText(), QStringLiteral("Check No:"));
        QCOMPARE(v.label("Label5")->text(), QStringLiteral(" Paid to:"));
        QCOMPARE(v.label("Label9")->text(), QStringLiteral("Record No. "));
        // With no file loaded, the option groups start as Personal and Expense.
        QCOMPARE(v.kindShown(), QStringLiteral("Personal/Expense"));
    }
};

QUILLARY_TEST_MAIN(TestRecordLayout)
#include "tst_recordlayout.moc"
