// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Import from CSV..." of the record window and its import window: the rows
// of a statement appended in one write, the file as it was kept beside it,
// nothing written when anything goes wrong.

#include "recordfixture.h"

#include "forms/import/csvimportwindow.h"
#include "forms/import/importpreview.h"
#include "support/accessibility.h"
#include "support/smalldisk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace quillary;
using namespace quillary::test;

namespace {

QString fixturePath(const QString& name)
{
    return QStringLiteral(QUILLARY_FIXTURES "/csv/") + name;
}

// The backups an import left beside the data file.
QStringList backups(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.before-import-*.bak")}, QDir::Files);
}

std::vector<TaxRecord> germanRecords()
{
    return {makeRecord('0', "01.03.2026", "12,5", "", "Cash", "Other", "Bakery", "Bread"),
            makeRecord('0', "12.03.2026", "45,9", "", "", "Other", "REWE Markt", "Einkauf")};
}

} // namespace

class TestImportCsv : public QObject {
    Q_OBJECT

    std::unique_ptr<PinnedDay> pinned_;
    std::unique_ptr<RecordEnv> env_;

    // Triggers the menu action found by its object name, so every answer to the file dialog, the
    // import window and the message boxes must be queued on env_->dialogs before this call. The
    // QVERIFY returns only from this helper, so a missing action ends the helper and the calling
    // test goes on.
    void importNow(Quillary* w)
    {
        QAction* a = w->findChild<QAction*>(QStringLiteral("importcsv"));
        QVERIFY(a);
        // The callers check the file and the window right after this returns, so they rely on the
        // whole import, its modal window included, having run by then.
        a->trigger();
    }

private slots:
    // One PinnedDay built for 2 April 2026 is held for the whole run, so every test sees the same
    // day when dates are guessed and shown.
    void initTestCase() { pinned_ = std::make_unique<PinnedDay>(QDate(2026, 4, 2)); }
    void cleanupTestCase() { pinned_.reset(); }
    // Each test gets a new RecordEnv with its own folder, dialogs, help and file layer, so queued
    // answers and shown boxes never carry over between tests.
    void init() { env_ = std::make_unique<RecordEnv>(); }
    void cleanup()
    {
        // Moving the environment into a local means it is destroyed when cleanup returns, even if
        // the check below fails and returns early, and env_ is empty before the next init.
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }

    // Only the last action named "exportcsv" in the "fil" menu counts, and the item right after it
    // must be the import, with that exact text and mnemonic.
    void menuItemFollowsExport()
    {
        Quillary* w = env_->open(env_->writeDataFile(QStringLiteral("tax.dat"), sampleRecords()));
        const QList<QAction*> items = find<QMenu>(w, "fil")->actions();
        int exportAt = -1;
        for (int i = 0; i < items.size(); ++i) {
            if (items[i]->objectName() == QStringLiteral("exportcsv"))
                exportAt = i;
        }
        QVERIFY(exportAt >= 0);
        QCOMPARE(items[exportAt + 1]->objectName(), QStringLiteral("importcsv"));
        QCOMPARE(items[exportAt + 1]->text(), QStringLiteral("&Import from CSV..."));
    }

    // F1 in the import window opens the guide at the import, while the
    // window stays open.
    void f1OpensTheGuideAtTheImport()
    {
        const QString data = env_->writeDataFile(QStringLiteral("tax.dat"), sampleRecords());
        Quillary* w = env_->open(data);
        // Boxes shown while the data file was opened are cleared, so the checks below count only
        // what the import itself shows.
        env_->dialogs.clearShown();
        writeBytes(env_->path(QStringLiteral("st.csv")),
                   "Date,Description,Amount\n3/4/2026,Coffee,-3.50\n");
        env_->dialogs.answerOpenFile(env_->path(QStringLiteral("st.csv")));
        bool stillOpen = false;
        // Key events reach only the focused widget of an active window, so the dialog is activated
        // and awaited before F1 is pressed on the preview table.
        env_->dialogs.answerModal([this, &stillOpen](QDialog& dialog) {
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            auto* view = find<QTableView>(&dialog, "Preview");
            view->setFocus();
            QTest::keyClick(view, Qt::Key_F1);
            // The help request is checked while the dialog is still shown; it must name only the
            // import section of the guide.
            QCOMPARE(env_->help.sections, QStringList{guide::kImport});
            stillOpen = dialog.isVisible();
            // Rejecting the window ends the import with nothing written, leaving help opened once
            // as the one effect.
            dialog.reject();
        });
        importNow(w);
        QVERIFY(stillOpen);
        QCOMPARE(env_->help.opened, 1);
    }

    // The German statement into a German user's file: guessed, previewed,
    // appended, the file as it was kept, the first new record shown.
    void importsAStatement()
    {
        // The German locale is set for this test; the guessed formats and the month name in the
        // date example follow it.
        const LocaleGuard german(QStringLiteral("de_DE"));
        const QString data = env_->writeDataFile(QStringLiteral("tax.dat"), germanRecords());
        // These bytes are kept to compare with the backup and with the start of the file after the
        // append.
        const QByteArray before = fileContents(data);
        Quillary* w = env_->open(data);
        env_->dialogs.clearShown();

        QString summary;
        env_->dialogs.answerOpenFile(fixturePath(QStringLiteral("german-bank.csv")));
        env_->dialogs.answerModal([&summary](QDialog& dialog) {
            auto* window = qobject_cast<CsvImportWindow*>(&dialog);
            QVERIFY(window);
            QCOMPARE(find<QComboBox>(window, "Separator")->currentText(), QStringLiteral("Semicolon"));
            QVERIFY(find<QCheckBox>(window, "Header")->isChecked());
            QCOMPARE(find<QLabel>(window, "Skipped")->text(),
                     QStringLiteral("4 lines above the table skipped"));
            QCOMPARE(find<QComboBox>(window, "DateColumn")->currentText(),
                     QStringLiteral("Buchungstag"));
            QCOMPARE(find<QComboBox>(window, "AmountColumn")->currentText(),
                     QStringLiteral("Betrag (EUR)"));
            QCOMPARE(find<QComboBox>(window, "DateOrder")->currentText(),
                     QStringLiteral("Day/Month/Year"));
            QCOMPARE(find<QComboBox>(window, "Decimal")->currentIndex(), 1); // comma
            QCOMPARE(find<QLabel>(window, "DateExample")->text(),
                     QStringLiteral("02.03.26 is 2 M\u00E4rz 2026"));
            // The preview lists the lines above the table and every row.
            const ImportPreview* preview = window->preview();
            // Preview rows count the 4 skipped lines above the table and then the 7 statement
            // rows, so statement rows start at index 4 and row 7 is the fourth of them.
            QCOMPARE(preview->rowCount(), 4 + 7);
            QCOMPARE(preview->index(0, ImportPreview::ColStatus).data().toString(),
                     QStringLiteral("Skip: above the table"));
            // Two REWE purchases of one day, one of them in the file: the
            // first row repeats it, the second is a purchase of its own.
            for (int row : {7}) {
                // A likely duplicate starts unchecked, so it is skipped unless the user checks it;
                // "record 2" is the second record of germanRecords.
                QCOMPARE(preview->index(row, ImportPreview::ColStatus).data().toString(),
                         QStringLiteral("Skip, likely duplicate: same as record 2"));
                QCOMPARE(preview->index(row, ImportPreview::ColStatus)
                             .data(Qt::CheckStateRole)
                             .toInt(),
                         int(Qt::Unchecked));
            }
            QCOMPARE(preview->index(8, ImportPreview::ColStatus).data().toString(),
                     QStringLiteral("Import"));
            QCOMPARE(preview->index(9, ImportPreview::ColStatus).data().toString(),
                     QStringLiteral("Import"));
            // The summary is read before the click, since the window closes once the import is
            // accepted.
            summary = find<QLabel>(window, "Summary")->text();
            QTest::mouseClick(find<QPushButton>(window, "ImportButton"), Qt::LeftButton);
        });
        // The Ok answer is for the message box that reports the finished import.
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);

        const QList<ShownBox> shown = env_->dialogs.shown();
        // Exactly three boxes are shown: the open file dialog, the import window titled with the
        // file name, and the result message.
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].kind, ShownBox::Kind::OpenFile);
        QCOMPARE(shown[0].title, QStringLiteral("Import from CSV"));
        QCOMPARE(shown[0].text, QStringLiteral("CSV Files (*.csv *.txt)"));
        QCOMPARE(shown[1].title, QStringLiteral("Import from CSV: german-bank.csv"));
        // Worked numbers: 7 rows minus 1 duplicate gives 6; the file held 2 records, so the new
        // ones are records 3 to 8.
        QCOMPARE(summary, QStringLiteral("6 rows are imported as records 3 to 8 of the file. "
                                         "Skipped: 1 likely duplicate."));

        // Exactly one backup is left, and it holds the file's bytes from before the import, byte
        // for byte.
        const QStringList made = backups(env_->dir.path());
        QCOMPARE(made.size(), 1);
        const QString backup = env_->path(made.front());
        QCOMPARE(fileContents(backup), before);
        QCOMPARE(shown[2].icon, Icon::Information);
        QCOMPARE(shown[2].text,
                 QStringLiteral("6 records imported from 'german-bank.csv' as records 3 to 8 of "
                                "'%1'; 1 row skipped.\n\nThe file as it was before the import "
                                "is kept in '%2'.")
                     .arg(data, QFileInfo(backup).absoluteFilePath()));

        const QByteArray after = fileContents(data);
        // Records are kRecordLength bytes each, so the size proves 8 records, and the unchanged
        // prefix shows the two old records were left as they were.
        QCOMPARE(after.size(), 8 * kRecordLength);
        QVERIFY(after.startsWith(before));
        // The first new record starts at byte 2 × kRecordLength; its date keeps the statement's
        // day.month.year form.
        const TaxRecord third = TaxRecord::fromBytes(after.mid(2 * kRecordLength));
        QCOMPARE(third.kindCode(), '0');
        QCOMPARE(trimBlanks(third.field(Field::Date)), QStringLiteral("02.03.2026"));
        QCOMPARE(trimBlanks(third.field(Field::Amount)), QStringLiteral("84"));
        QCOMPARE(trimBlanks(third.field(Field::Party)), QStringLiteral("Stadtwerke M\u00FCnchen"));
        // The window counts the new records and shows the first of them.
        QCOMPARE(w->Lastrecord, 8);
        QCOMPARE(w->Presrecord, 3);
        QCOMPARE(find<QLineEdit>(w, "Text5")->text().trimmed(),
                 QStringLiteral("Stadtwerke M\u00FCnchen"));
        QCOMPARE(w->dataFile().recordCount(), 8);
    }

    // The choices of the window decide what the rows become: business,
    // every row an income, a type of its own, a duplicate kept. They are
    // changed as the keyboard and a screen reader change them.
    void choicesDecideTheRecords()
    {
        // The coffee of 3/4 is in the file already, as a business income.
        const QString data = env_->writeDataFile(
            QStringLiteral("tax.dat"),
            {makeRecord('3', "3/4/2026", "3.5", "", "", "Other Income", "", "Coffee")});
        // The file holds one record, the coffee of 3/4 as a business income, so the first
        // statement row is flagged as its duplicate.
        Quillary* w = env_->open(data);
        env_->dialogs.clearShown();
        writeBytes(env_->path(QStringLiteral("st.csv")),
                   "Date,Description,Amount\n3/4/2026,Coffee,-3.50\n3/4/2026,Coffee,-3.50\n"
                   "3/5/2026,Refund,12.00\n");
        env_->dialogs.answerOpenFile(env_->path(QStringLiteral("st.csv")));
        env_->dialogs.answerModal([](QDialog& dialog) {
            auto* window = qobject_cast<CsvImportWindow*>(&dialog);
            // toggleOption reports whether the Business choice was changed; with Business set, the
            // income type box starts at "Receipts or Sales".
            QVERIFY(toggleOption(find<QRadioButton>(window, "Business")));
            find<QComboBox>(window, "KindRule")->setCurrentIndex(3); // all income
            auto* type = find<QComboBox>(window, "IncomeType");
            QCOMPARE(type->currentText(), QStringLiteral("Receipts or Sales"));
            type->setCurrentIndex(type->findText(QStringLiteral("Other Income")));
            // Space on the status cell of the duplicate keeps it.
            auto* view = find<QTableView>(window, "Preview");
            view->setFocus();
            // The cursor is put on the date cell of row 0, and Space there still toggles the row's
            // status.
            view->setCurrentIndex(window->preview()->index(0, ImportPreview::ColDate));
            QTest::keyClick(view, Qt::Key_Space);
            QCOMPARE(window->preview()->index(0, ImportPreview::ColStatus).data().toString(),
                     QStringLiteral("Import, likely duplicate: same as record 1"));
            // Space again skips it again, Space once more keeps it.
            QTest::keyClick(view, Qt::Key_Space);
            QCOMPARE(window->preview()->index(0, ImportPreview::ColStatus).data().toString(),
                     QStringLiteral("Skip, likely duplicate: same as record 1"));
            QTest::keyClick(view, Qt::Key_Space);
            // With the duplicate kept, the window can import; Space on the focused button presses
            // it as a keyboard user would.
            QVERIFY(window->canImport());
            QTest::keyClick(find<QPushButton>(window, "ImportButton"), Qt::Key_Space);
        });
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);
        std::vector<TaxRecord> records;
        QVERIFY(w->dataFile().readAll(records));
        // 1 old record plus all 3 rows gives 4, since the kept duplicate is imported too.
        QCOMPARE(records.size(), std::size_t(4));
        for (const TaxRecord& r : records) {
            // The all-income rule makes even the negative coffee rows income of kind '3' with the
            // chosen type; the amount is stored as 3.5, without its minus sign.
            QCOMPARE(r.kindCode(), '3');
            QCOMPARE(trimBlanks(r.field(Field::Type)), QStringLiteral("Other Income"));
        }
        QCOMPARE(trimBlanks(records[1].field(Field::Date)), QStringLiteral("3/4/2026"));
        QCOMPARE(trimBlanks(records[1].field(Field::Amount)), QStringLiteral("3.5"));
        QCOMPARE(trimBlanks(records[2].field(Field::Date)), QStringLiteral("3/4/2026"));
        // The window shows record 2, the first appended, counts 4 records, and has left adding
        // mode.
        QCOMPARE(w->Presrecord, 2);
        QCOMPARE(w->Lastrecord, 4);
        QVERIFY(!w->isAdding());
    }

    // Every control can be reached by Tab and has a name for tests and
    // screen readers; a change of the header box by any means re-reads.
    void windowIsReachable()
    {
        // The import is built with no existing records and the window with 0 records in the file,
        // so no duplicates affect the guesses.
        CsvImport import(fileContents(fixturePath(QStringLiteral("card-statement.csv"))), {});
        CsvImportWindow window(import, QStringLiteral("card.csv"), 0);
        window.show();
        QSet<QWidget*> reached;
        QWidget* first = find<QComboBox>(&window, "Encoding");
        QWidget* at = first;
        // Walks the focus chain from the encoding box until it comes back to it or ends,
        // collecting every widget that Tab can reach.
        do {
            reached.insert(at);
            at = at->nextInFocusChain();
        } while (at && at != first);
        const QList<QWidget*> controls = window.findChildren<QWidget*>();
        for (QWidget* control : controls) {
            // Combo boxes, buttons and table views count as inputs; the inner widgets of combo
            // boxes and item views are skipped.
            const bool input = qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractButton*>(control)
                || qobject_cast<QTableView*>(control);
            // The parts of a list or a combo box belong to it.
            if (!input || control->parentWidget()->inherits("QComboBox")
                || control->parentWidget()->inherits("QAbstractItemView"))
                continue;
            // Each input needs an object name for tests, an accessible name for screen readers, a
            // place in the Tab chain and Tab focus.
            QVERIFY2(!control->objectName().isEmpty(), control->metaObject()->className());
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
            QVERIFY2(reached.contains(control), qPrintable(control->objectName()));
            QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(control->objectName()));
        }
        // The card statement is guessed as separate debit and credit columns, with "Debit" as the
        // debit column.
        QVERIFY(find<QRadioButton>(&window, "DebitCredit")->isChecked());
        QCOMPARE(find<QComboBox>(&window, "DebitColumn")->currentText(), QStringLiteral("Debit"));
        // Without the header the first line becomes a row, so columns get numbered names and the
        // preview shows 6 rows.
        find<QCheckBox>(&window, "Header")->setChecked(false);
        QCOMPARE(find<QComboBox>(&window, "DateColumn")->currentText(), QStringLiteral("Column 1"));
        QCOMPARE(window.preview()->rowCount(), 6);
        // Checking the header through the accessible toggle action re-reads the file just as a
        // click does, bringing back the named date column.
        QVERIFY(doAccessibleAction(find<QCheckBox>(&window, "Header"),
                                   QAccessibleActionInterface::toggleAction()));
        QCOMPARE(find<QComboBox>(&window, "DateColumn")->currentText(),
                 QStringLiteral("Transaction Date"));
        // A decimal separator chosen like the group one moves the group one.
        find<QComboBox>(&window, "Decimal")->setCurrentIndex(1);
        QCOMPARE(find<QComboBox>(&window, "Group")->currentText(), QStringLiteral("Point"));
        QCOMPARE(import.settings().number.decimal, QChar(u','));
        // After the separator is set to index 1, no date column is chosen, so import is refused
        // and the summary asks for one.
        find<QComboBox>(&window, "Separator")->setCurrentIndex(1);
        QVERIFY(!window.canImport());
        QCOMPARE(window.summaryText(), QStringLiteral("Choose the column that holds the dates."));
    }

    // When nothing is imported the summary line says why: every row is in
    // the file already, or no row can be read as the columns and formats
    // are chosen.
    void nothingToImport_data()
    {
        QTest::addColumn<QByteArray>("statement");
        QTest::addColumn<bool>("keepFirst");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("canImport");
        // Both rows of this statement match the two records given in nothingToImport by date,
        // amount and party.
        const QByteArray header = "Date,Payee,Amount\n";
        const QByteArray both = header + "3/4/2026,Bakery,-3.50\n3/5/2026,Office shop,-20.00\n";
        QTest::newRow("every row in the file")
            << both << false
            << "Every row is already in the file: each is a likely duplicate of a record in it."
            << false;
        // The middle row has the date "soon", so it is unreadable, and the summary names it apart
        // from the duplicates.
        QTest::newRow("every readable row in the file")
            << header + "3/4/2026,Bakery,-3.50\nsoon,Bakery,-1\n3/5/2026,Office shop,-20.00\n"
            << false
            << "Every readable row is already in the file: each is a likely duplicate of a "
               "record in it. Skipped: 1 unreadable row."
            << false;
        // Keeping the first duplicate imports it as record 3, since the window is told the file
        // holds 2 records.
        QTest::newRow("one of them kept") << both << true
                                          << "1 row is imported as record 3 of the file. "
                                             "Skipped: 1 likely duplicate."
                                          << true;
        // A pending authorization and its void are skipped as a hold and its release; only the
        // completed payment is imported.
        QTest::newRow("a hold and its release left out")
            << QByteArray("Date,Name,Type,Status,Amount\n"
                          "4/3/2026,PayPal,General Authorization,Pending,-13.50\n"
                          "4/3/2026,Paper Co,Express Checkout Payment,Completed,-13.50\n"
                          "4/4/2026,PayPal,Void of Authorization,Completed,13.50\n")
            << false
            << "1 row is imported as record 3 of the file. Skipped: 2 holds and releases." << true;
        // Rows with a zero amount are not imported, so no row is left and import is refused.
        QTest::newRow("no row readable")
            << header + "3/4/2026,Bakery,0.00\n3/5/2026,Bakery,0.00\n" << false
            << "No row can be imported as the columns and formats are chosen." << false;
    }
    void nothingToImport()
    {
        QFETCH(QByteArray, statement);
        QFETCH(bool, keepFirst);
        QFETCH(QString, summary);
        QFETCH(bool, canImport);
        // Reclassified since they were imported: a business expense and an
        // income, whatever the statement's rows would become.
        CsvImport import(statement,
                         {makeRecord('2', "3/4/2026", "3.5", "", "", "Supplies", "Bakery", ""),
                          makeRecord('1', "3/5/2026", "20", "", "", "Other", "Office shop", "")});
        // The count of 2 matches the two records handed to the import, so new records would be
        // numbered from 3.
        CsvImportWindow window(import, QStringLiteral("st.csv"), 2);
        // Setting the check state of the status cell keeps the first row, as a click on its box
        // would.
        if (keepFirst)
            window.preview()->setData(window.preview()->index(0, ImportPreview::ColStatus),
                                      Qt::Checked, Qt::CheckStateRole);
        // The text, the label, the check of canImport and the button's enabled state must all
        // agree.
        QCOMPARE(window.summaryText(), summary);
        QCOMPARE(find<QLabel>(&window, "Summary")->text(), summary);
        QCOMPARE(window.canImport(), canImport);
        QCOMPARE(find<QPushButton>(&window, "ImportButton")->isEnabled(), canImport);
    }

    // A screen reader reads what the summary line, the note of the lines
    // skipped and the date example say, and follows them as they change.
    void screenReaderReadsTheTexts()
    {
        const LocaleGuard german(QStringLiteral("de_DE"));
        CsvImport import(fileContents(fixturePath(QStringLiteral("german-bank.csv"))),
                         germanRecords());
        CsvImportWindow window(import, QStringLiteral("german-bank.csv"), 2);
        window.show();
        // spoken gives what a screen reader gets from a label, and check requires the screen and
        // the reader to say the same.
        const auto spoken = [&window](const char* name) {
            return accessibleText(find<QLabel>(&window, name));
        };
        const auto check = [&](const char* name, const QString& text) {
            QCOMPARE(find<QLabel>(&window, name)->text(), text);
            QCOMPARE(spoken(name), text);
        };
        check("Summary", QStringLiteral("6 rows are imported as records 3 to 8 of the file. "
                                        "Skipped: 1 likely duplicate."));
        check("Skipped", QStringLiteral("4 lines above the table skipped"));
        check("DateExample", QStringLiteral("02.03.26 is 2 M\u00E4rz 2026"));

        // Another date order: another example, and fewer rows to import.
        auto* order = find<QComboBox>(&window, "DateOrder");
        // Under Month/Day/Year, 02.03.26 reads as 3 February, and rows whose first number is over
        // 12 become unreadable, so the summary says so.
        order->setCurrentIndex(order->findText(QStringLiteral("Month/Day/Year")));
        check("DateExample", QStringLiteral("02.03.26 is 3 Februar 2026"));
        QCOMPARE(spoken("Summary"), window.summaryText());
        QVERIFY(spoken("Summary").contains(QStringLiteral("unreadable")));

        // No lines skipped, no date read: the labels are empty on the
        // screen, and the screen reader says so in words.
        find<QComboBox>(&window, "DateColumn")->setCurrentIndex(0); // (none)
        QCOMPARE(find<QLabel>(&window, "DateExample")->text(), QString());
        QCOMPARE(spoken("DateExample"), QStringLiteral("No date to show as an example"));
        check("Summary", QStringLiteral("Choose the column that holds the dates."));
        // A statement that starts with its header skips no lines, so the Skipped label is empty
        // and the reader is told so in words.
        CsvImport plain(QByteArray("Date,Amount\n3/4/2026,-3.50\n"), {});
        CsvImportWindow second(plain, QStringLiteral("plain.csv"), 0);
        QCOMPARE(find<QLabel>(&second, "Skipped")->text(), QString());
        QCOMPARE(accessibleText(find<QLabel>(&second, "Skipped")),
                 QStringLiteral("No lines above the table skipped"));
    }

    // On a screen of 1,024 x 768 the whole window fits, its buttons
    // included, whatever the headers of the file.
    void fitsASmallScreen()
    {
        CsvImport import(fileContents(fixturePath(QStringLiteral("german-bank.csv"))), {});
        CsvImportWindow window(import, QStringLiteral("german-bank.csv"), 0);
        // The smallest size the layout allows, buttons included, must leave 40 pixels of width and
        // 60 of height to spare on a 1024 × 768 screen.
        const QSize needed = window.minimumSizeHint();
        // On failure the message gives the needed width and height.
        QVERIFY2(needed.width() <= 1024 - 40 && needed.height() <= 768 - 60,
                 qPrintable(QStringLiteral("%1 x %2").arg(needed.width()).arg(needed.height())));
    }

    // An import the file cannot hold is refused in the window, before
    // anything is written.
    void recordLimit()
    {
        CsvImport import(fileContents(fixturePath(QStringLiteral("us-bank.csv"))), {});
        // The statement has 6 rows; kMaxRecords − 5 + 6 is one past the limit, 32,768 against
        // 32,767, so import is refused before anything is written.
        CsvImportWindow full(import, QStringLiteral("us.csv"), kMaxRecords - 5);
        QVERIFY(!full.canImport());
        QCOMPARE(full.summaryText(),
                 QStringLiteral("With these 6 rows the file would hold 32,768 records, more than "
                                "the 32,767 a data file can hold. Import fewer rows, or import "
                                "into a new file."));
        QVERIFY(!find<QPushButton>(&full, "ImportButton")->isEnabled());
        // With kMaxRecords − 6 records the 6 rows end exactly at the limit, which is allowed.
        CsvImportWindow fits(import, QStringLiteral("us.csv"), kMaxRecords - 6);
        QVERIFY(fits.canImport());
        // The last record a file can take, named as one record.
        CsvImport one(QByteArray("Date,Amount\n3/4/2026,-3.50\n"), {});
        // One row into a file of kMaxRecords − 1 records becomes record 32,767, the last one
        // allowed, and the summary names it in the singular.
        CsvImportWindow last(one, QStringLiteral("one.csv"), kMaxRecords - 1);
        QVERIFY(last.canImport());
        QCOMPARE(last.summaryText(),
                 QStringLiteral("1 row is imported as record 32,767 of the file."));
    }

    void cancelWritesNothing_data()
    {
        QTest::addColumn<bool>("inWindow");
        QTest::newRow("file dialog") << false;
        QTest::newRow("import window") << true;
    }
    // Cancelling the file dialog shows one box, cancelling the import window two; either way the
    // file, the backups and the record count of 3 stay as before.
    void cancelWritesNothing()
    {
        QFETCH(bool, inWindow);
        const QString data = env_->writeDataFile(QStringLiteral("tax.dat"), sampleRecords());
        const QByteArray before = fileContents(data);
        Quillary* w = env_->open(data);
        env_->dialogs.clearShown();
        if (inWindow) {
            env_->dialogs.answerOpenFile(fixturePath(QStringLiteral("us-bank.csv")));
            env_->dialogs.answerModal([](QDialog& dialog) {
                QTest::mouseClick(find<QPushButton>(&dialog, "CancelButton"), Qt::LeftButton);
            });
        } else {
            env_->dialogs.answerOpenFile(std::nullopt);
        }
        importNow(w);
        QCOMPARE(env_->dialogs.shown().size(), inWindow ? 2 : 1);
        QCOMPARE(fileContents(data), before);
        QCOMPARE(backups(env_->dir.path()), QStringList{});
        QCOMPARE(w->Lastrecord, 3);
    }

    // A failed write leaves the file as it was, no backup claiming
    // otherwise, and the window on its records.
    void failedWriteChangesNothing()
    {
        const QString data = env_->writeDataFile(QStringLiteral("tax.dat"), sampleRecords());
        const QByteArray before = fileContents(data);
        Quillary* w = env_->open(data);
        env_->dialogs.clearShown();
        env_->dialogs.answerOpenFile(fixturePath(QStringLiteral("us-bank.csv")));
        // The fault is set inside the window's answer, after the file has been read, so only the
        // writes made by the import fail.
        env_->dialogs.answerModal([this](QDialog& dialog) {
            // From now on writes of the data file fail as on a full disk;
            // its backup could be written.
            env_->files.setFaultInjector([](const QString& path) {
                // Only paths whose file name is exactly tax.dat fail, so a backup with another
                // name can still be written.
                return QFileInfo(path).fileName() == QStringLiteral("tax.dat");
            });
            QTest::mouseClick(find<QPushButton>(&dialog, "ImportButton"), Qt::LeftButton);
        });
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.icon, Icon::Exclamation);
        // The message passes on the system error, here the one for a full disk, and says the data
        // file is unchanged.
        QCOMPARE(box.text, QStringLiteral("Nothing was imported: No space left on device\n\nThe "
                                          "file '%1' is as it was.")
                               .arg(data));
        QCOMPARE(fileContents(data), before);
        // The filter keeps every name containing "tax.dat", hidden ones included, so the data file
        // must be the only such file left in the folder.
        QCOMPARE(QDir(env_->dir.path()).entryList(QDir::Files | QDir::Hidden).filter(
                     QStringLiteral("tax.dat")),
                 QStringList{QStringLiteral("tax.dat")});
        // The window still counts 3 records and keeps the data file open after the failure.
        QCOMPARE(w->Lastrecord, 3);
        QCOMPARE(w->dataFile().recordCount(), 3);
        QVERIFY(w->dataFile().isOpen());
    }

    // On a real full disk not even the copy of the file fits: nothing is
    // written, and no file is left behind on the disk.
    void fullDiskChangesNothing()
    {
        SmallDisk disk;
        // The small disk must be ready before the test goes on.
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        const QString data = disk.filePath(QStringLiteral("tax.dat"));
        writeBytes(data, bytesOf(sampleRecords()));
        const QByteArray before = fileContents(data);
        Quillary* w = env_->open(data);
        env_->dialogs.clearShown();
        // The disk is filled after the data file is opened, and the listing taken right after is
        // the state the import must leave behind.
        QVERIFY(disk.fill());
        const QStringList files =
            QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        env_->dialogs.answerOpenFile(fixturePath(QStringLiteral("us-bank.csv")));
        env_->dialogs.answerModal([](QDialog& dialog) {
            QTest::mouseClick(find<QPushButton>(&dialog, "ImportButton"), Qt::LeftButton);
        });
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.icon, Icon::Exclamation);
        // The wording of the system error can vary, so only the start of the message and the
        // full-disk phrase are checked.
        QVERIFY2(box.text.startsWith(QStringLiteral("Nothing was imported: ")), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("No space left on device")), qPrintable(box.text));
        QCOMPARE(fileContents(data), before);
        // Comparing the full listing, hidden and system files included, shows that no temporary
        // file or backup is left on the disk.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 files);
        QCOMPARE(w->Lastrecord, 3);
        QVERIFY(w->dataFile().isOpen());
    }

    void unreadableFile_data()
    {
        QTest::addColumn<QString>("name");
        // An empty value leaves the file unwritten, which makes the "missing" case; the folder
        // case creates a directory instead.
        QTest::addColumn<QByteArray>("contents"); // written unless empty
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << "none.csv" << QByteArray()
                                 << "The file '%1' could not be read: there is no such "
                                    "file.\n\nNothing was imported.";
        QTest::newRow("a folder") << "folder.csv" << QByteArray()
                                  << "The file '%1' could not be read: it is not an ordinary "
                                     "file.\n\nNothing was imported.";
        // Line breaks, commas and blanks alone hold no rows, so this message is shown without the
        // "Nothing was imported" line.
        QTest::newRow("no rows") << "empty.csv" << QByteArray("\r\n,,\r\n  \r\n")
                                 << "The file '%1' holds no rows to import.";
    }
    void unreadableFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(QString, text);
        const QString path = env_->path(name);
        if (name == QStringLiteral("folder.csv"))
            QDir(env_->dir.path()).mkdir(name);
        else if (!contents.isEmpty())
            writeBytes(path, contents);
        const QString data = env_->writeDataFile(QStringLiteral("tax.dat"), sampleRecords());
        Quillary* w = env_->open(data);
        env_->dialogs.clearShown();
        // Both answers are queued in one chain: the chosen path for the file dialog and Ok for the
        // message that follows.
        env_->dialogs.answerOpenFile(path).answerMessage(Answer::Ok);
        importNow(w);
        // The %1 of each row's text becomes the full path of the chosen file.
        QCOMPARE(env_->dialogs.last().text, text.arg(path));
        QCOMPARE(env_->dialogs.last().title, QStringLiteral("Import from CSV"));
        // No backup may be made when the file cannot be read.
        QCOMPARE(backups(env_->dir.path()), QStringList{});
    }

    // A record the save step cannot write stops the import before a file
    // is asked for.
    void unsavedRecordStopsTheImport()
    {
        Quillary* w = env_->open(env_->writeDataFile(QStringLiteral("tax.dat"), sampleRecords()));
        env_->dialogs.clearShown();
        // Editing Text2 leaves the shown record changed, so the import first has to save it.
        find<QLineEdit>(w, "Text2")->setText(QStringLiteral("changed"));
        // Every write fails, so the save fails and the import stops before the file dialog is
        // shown.
        env_->files.setFaultInjector([](const QString&) { return true; });
        env_->dialogs.answerMessage(Answer::Ok);
        importNow(w);
        // The failure message is the only box shown, which proves no file was asked for.
        QCOMPARE(env_->dialogs.shown().size(), 1);
        QVERIFY(env_->dialogs.last().text.startsWith(
            QStringLiteral("The most recent change record failed")));
    }
};

// Runs the slots of TestImportCsv in order, with init and cleanup around each one.
QUILLARY_TEST_MAIN(TestImportCsv)
#include "tst_importcsv.moc"
