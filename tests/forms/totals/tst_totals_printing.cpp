// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Printing from the totals window, checked through the text of the PDF
// files the test printer writes.
#include "forms/totals/taxtot.h"
#include "forms/totals/totalsfixture.h"
#include "reports/totals.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <QFileInfo>
#include <QMap>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace quillary;
using namespace quillary::test;

namespace {

// Looks an action up by object name. qFatal aborts the run when it is missing, so callers never
// get a null pointer.
QAction* action(QWidget& w, const char* name)
{
    QAction* a = w.findChild<QAction*>(QString::fromLatin1(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}

// Makes count personal "Other" expenses with amounts 1..count and zero-padded descriptions: i = 7
// gives amount "7" and "entry-07". The amounts add up to count*(count+1)/2.
std::vector<TaxRecord> listedRecords(int count)
{
    std::vector<TaxRecord> records;
    for (int i = 1; i <= count; ++i)
        records.push_back(totalsRecord('0', QStringLiteral("Other"), QString::number(i),
                                     QStringLiteral("entry-%1").arg(i, 2, 10, QLatin1Char('0'))));
    return records;
}

// The listing as it was always printed: each line laid out and drawn by
// QPainter, page after page.
void printLineByLine(const QStringList& lines, const QString& path)
{
    // This builds the reference PDF that the window's Print All output is compared against, word
    // by word.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter painter(&printer);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // If the system's fixed font is not really fixed pitch, a monospace typewriter family is asked
    // for instead. A proportional font would shift the padded columns.
    if (!QFontInfo(font).fixedPitch()) {
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::TypeWriter);
    }
    font.setPointSize(Printer::kListingPointSize);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    // A line height of at least 1 keeps y moving forward even with odd font metrics.
    const int lineHeight = std::max(1, metrics.lineSpacing());
    const QRect page(QPoint(0, 0),
                     printer.pageLayout().paintRectPixels(printer.resolution()).size());
    // Characters per printed line are the page width divided by the width of 'M', never below 1.
    // For example, a 4800 px page with a 60 px 'M' gives 80, so a 200-character line prints as 80,
    // 80 and 40.
    const qsizetype perLine =
        std::max(1, page.width() / std::max(1, metrics.horizontalAdvance(QLatin1Char('M'))));
    int y = 0;
    for (const QString& line : lines) {
        // The from == 0 test lets an empty line still take up one line height.
        for (qsizetype from = 0; from == 0 || from < line.size(); from += perLine) {
            // A page break happens only once something is already on the page. That way a line
            // taller than the page is still drawn once instead of starting page after page.
            if (y > 0 && y + lineHeight > page.height()) {
                printer.newPage();
                y = 0;
            }
            const QString text = line.mid(from, perLine);
            if (!text.isEmpty())
                painter.drawText(0, y + metrics.ascent(), text);
            y += lineHeight;
        }
    }
}

} // namespace

// The records in these tests write dates as m/d/yyyy and amounts with a '.' decimal point, which
// is the form the en_US locale given to locale_ reads.
class TestTotalsPrinting : public QObject {
    Q_OBJECT

    LocaleGuard locale_{QStringLiteral("en_US")};
    std::unique_ptr<TotalsEnv> env_;

private slots:
    void init() { env_ = std::make_unique<TotalsEnv>(); }
    // The dialog stub is checked before env_ is destroyed, while its record of boxes still exists.
    void cleanup()
    {
        QUILLARY_VERIFY_DIALOGS(env_->dialogs);
        env_.reset();
    }

    // Three records with descriptions of very different widths must print on one page, exactly as
    // printAllListing lays them out, numbered 1 to 3.
    void printAllListsEveryRecord()
    {
        // Descriptions of different lengths and letter widths: in a
        // proportional font, or with the padding lost, the labels after them
        // would not line up.
        const std::vector<TaxRecord> records = {
            totalsRecord('0', "Other", "10", "WWWWWWWW", "1/2/1996", "Aunt May", "I-1", "Cash"),
            totalsRecord('3', "Receipts or Sales", "1234.5", "iii", "12/31/1996",
                       "Big Customer Inc.", "0000012345", "Credit Card"),
            totalsRecord('2', "Supplies", "7", "Ink and paper", "2/2/1996", "Shop", "", "Check"),
        };
        const QString path = env_->useFile(records);
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        action(t, "pall")->trigger();

        QCOMPARE(env_->printer.documents.size(), 1);
        const QString pdf = env_->printer.documents.first();
        QCOMPARE(pdfPages(pdf), 1);
        const QStringList lines = textLines(pdfText(pdf));
        QCOMPARE(lines, textLines(printAllListing(path, records).join(u'\n')));
        QCOMPARE(lines.first(),
                 QStringLiteral("All tax expense and income records for the file '%1'").arg(path));
        QStringList numbers;
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("Record No: ")))
                numbers << line;
        QCOMPARE(numbers, (QStringList{"Record No: 1", "Record No: 2", "Record No: 3"}));

        // "Paid to:", "Invoice No:" and "Payment by:" all start in the same
        // column on every record, right below one another.
        QMap<QString, QList<double>> columns;
        // Every "Paid", "Invoice" and "Payment" word across the three records must start within
        // 0.01 of the first "Paid".
        for (const PdfWord& w : pdfWords(pdf))
            if (w.text == "Paid" || w.text == "Invoice" || w.text == "Payment")
                columns[w.text] << w.x;
        QCOMPARE(columns.value("Paid").size(), 3);
        QCOMPARE(columns.value("Invoice").size(), 3);
        QCOMPARE(columns.value("Payment").size(), 3);
        const double x = columns.value("Paid").first();
        for (const QList<double>& xs : columns)
            for (double other : xs)
                QVERIFY2(qAbs(other - x) < 0.01, qPrintable(QString::number(other - x)));
        // Printing all records leaves the window's grid as it was, still holding one row.
        QCOMPARE(t.gridRowCount(), 1);
    }

    void printAllGoesOnOnNewPages()
    {
        // Forty records overflow more than three pages. The text must still match the listing line
        // for line across the page breaks.
        const std::vector<TaxRecord> records = listedRecords(40);
        const QString path = env_->useFile(records);
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        action(t, "pall")->trigger();

        const QString pdf = env_->printer.documents.value(0);
        QVERIFY(pdfPages(pdf) > 3);
        QCOMPARE(textLines(pdfText(pdf)), textLines(printAllListing(path, records).join(u'\n')));
    }

    // The pages and their text are what printing each line with QPainter
    // gives: the same number of pages, the same text, every word where it
    // stood.
    void printAllAsPrintedLineByLine()
    {
        // Fifteen plain records are followed by two extreme ones. One has a 14-digit negative
        // amount, punctuation including a backslash and quotes, and leading spaces. The other has
        // non-ASCII text. The file name is over a hundred characters with accents, so the header
        // wraps.
        std::vector<TaxRecord> records = listedRecords(15);
        records.push_back(totalsRecord('1', QStringLiteral("Wages, Salaries, Tips, etc."),
                                       QStringLiteral("-12345678901234"),
                                       QStringLiteral("ABCDEFGHIJKLMNOPQRST"),
                                       QStringLiteral("12/31/2049"),
                                       QStringLiteral("~`!@#$%^&*()_+-={}|["),
                                       QStringLiteral("]\\:\";'<>?,"), QStringLiteral("  lead")));
        records.push_back(totalsRecord('3', QString::fromUtf8("Caf\u00e9 \u20ac"),
                                       QStringLiteral("1.5"), QString::fromUtf8("na\u00efve"),
                                       QStringLiteral("1/1/1996")));
        const QString path = env_->useFile(
            records, QStringLiteral("a-file-name-long-enough-to-go-on-in-the-next-line-").repeated(2)
                         + QString::fromUtf8("\u00e9t\u00e9.dat"));
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        action(t, "pall")->trigger();
        const QString pdf = env_->printer.documents.value(0);
        const QString reference = env_->path(QStringLiteral("reference.pdf"));
        printLineByLine(printAllListing(path, records), reference);

        QVERIFY(pdfPages(pdf) > 1);
        // Page count, text in both pdfText modes, and each word's page and position (within 0.01)
        // must match the line-by-line reference.
        QCOMPARE(pdfPages(pdf), pdfPages(reference));
        QCOMPARE(pdfText(pdf), pdfText(reference));
        QCOMPARE(pdfText(pdf, false), pdfText(reference, false));
        const QList<PdfWord> words = pdfWords(pdf);
        const QList<PdfWord> expected = pdfWords(reference);
        QCOMPARE(words.size(), expected.size());
        for (qsizetype i = 0; i < words.size(); ++i) {
            QCOMPARE(words[i].text, expected[i].text);
            QCOMPARE(words[i].page, expected[i].page);
            QVERIFY2(qAbs(words[i].x - expected[i].x) < 0.01 && qAbs(words[i].y - expected[i].y) < 0.01,
                     qPrintable(words[i].text));
        }
    }

    // With no records, the listing is just its header. The header must wrap onto at least two
    // lines on one page, and, joined back together, it must give the whole path.
    void printAllOfAnEmptyFileIsOnePage()
    {
        // A name too long for one line goes on in the next, not off the page.
        const QString name = QStringLiteral("records-of-the-household-").repeated(6) + "1996.dat";
        const QString path = env_->useFile({}, name);
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        action(t, "pall")->trigger();
        const QString pdf = env_->printer.documents.value(0);
        QCOMPARE(pdfPages(pdf), 1);
        const QStringList lines = textLines(pdfText(pdf));
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join(u'\n')));
        QCOMPARE(lines.join(QString()),
                 QStringLiteral("All tax expense and income records for the file '%1'").arg(path));
    }

    // Up to 17 rows the form prints at its designed size. Every row beyond that adds 242 twips, so
    // 20 rows add 3 × 242 = 726.
    void printFormGrowsForEveryRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("extraTwips");
        QTest::newRow("17 rows: designed size") << 17 << 0;
        QTest::newRow("20 rows: three rows more") << 20 << 726;
        QTest::newRow("3 rows") << 3 << 0;
    }
    void printFormGrowsForEveryRow()
    {
        QFETCH(int, rows);
        QFETCH(int, extraTwips);
        env_->useFile(listedRecords(rows));
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        auto* grid = t.findChild<QTableView*>(QStringLiteral("Grid1"));
        auto* button = t.findChild<QPushButton*>(QStringLiteral("Command1"));
        // Sizes are captured before printing, so the test can check that the form is restored
        // afterwards.
        const int menuHeight = t.findChild<QMenuBar*>()->height();
        const int formHeight = t.height();
        const int gridHeight = grid->height();
        QCOMPARE(formHeight, menuHeight + t.px(Taxtot::kClientHeight));
        QCOMPARE(gridHeight, t.px(Taxtot::kGridHeight));

        int printedForm = 0, printedGrid = 0;
        bool buttonHidden = false;
        int lastRowBottom = 0;
        int viewportHeight = 0;
        // whilePrinting runs while the form is being printed. It records the stretched sizes,
        // whether the button was hidden, and where the last row ends within the grid's viewport.
        env_->printer.whilePrinting = [&](QWidget&) {
            printedForm = t.height();
            printedGrid = grid->height();
            buttonHidden = button->isHidden();
            lastRowBottom = grid->rowViewportPosition(rows - 1) + grid->rowHeight(rows - 1);
            viewportHeight = grid->viewport()->height();
        };
        action(t, "prn")->trigger();

        QCOMPARE(printedForm, menuHeight + t.px(Taxtot::kClientHeight + extraTwips));
        QCOMPARE(printedGrid, t.px(Taxtot::kGridHeight + extraTwips));
        QVERIFY(buttonHidden);
        // Every listed row is inside the grid on the printed form.
        QVERIFY(lastRowBottom > 0);
        QVERIFY(lastRowBottom <= viewportHeight);
        // After printing, the form and grid sizes are back to their designed values and the button
        // is shown again.
        QCOMPARE(t.height(), formHeight);
        QCOMPARE(grid->height(), gridHeight);
        QVERIFY(!button->isHidden());

        QCOMPARE(env_->printer.documents.size(), 1);
        const QString pdf = env_->printer.documents.first();
        QCOMPARE(pdfPages(pdf), 1);
        const QString text = pdfText(pdf, false);
        for (int i = 1; i <= rows; ++i)
            QVERIFY2(text.contains(QStringLiteral("entry-%1").arg(i, 2, 10, QLatin1Char('0'))),
                     qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Personal")));
        QVERIFY(text.contains(QStringLiteral("Total:")));
        QVERIFY(text.contains(QStringLiteral("Payment To/By")));
        // The total is the sum of 1..rows: 20 rows give 210, printed as "$210".
        const int sum = rows * (rows + 1) / 2;
        QVERIFY2(text.contains(QStringLiteral("$%1").arg(sum)), qPrintable(text));
        // The hidden button's caption must not appear in the printed form.
        QVERIFY(!text.contains(QStringLiteral("Return")));
        QVERIFY(!text.contains(QStringLiteral("Main Form")));
    }

    // With 1996 chosen, the printed form carries the year's caption and total, and only that
    // year's record.
    void printFormOfAYearNamesIt()
    {
        env_->useFile({
            totalsRecord('0', "Other", "10", "last-year", "12/30/1995"),
            totalsRecord('0', "Other", "2.5", "this-year", "5/5/1996"),
        });
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        action(t, "year1996")->trigger();
        action(t, "prn")->trigger();
        const QString text = pdfText(env_->printer.documents.value(0), false);
        QVERIFY2(text.contains(QStringLiteral("Total 1996:")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("this-year")));
        QVERIFY(!text.contains(QStringLiteral("last-year")));
        QVERIFY(text.contains(QStringLiteral("$2.5")));
    }

    void printFormOfHundredsOfRowsKeepsEveryRow()
    {
        // One page, whatever the number of rows: rows come out tiny, but
        // every one of them is there.
        constexpr int kRows = 700;
        std::vector<TaxRecord> records;
        for (int i = 1; i <= kRows; ++i)
            records.push_back(totalsRecord('0', QStringLiteral("Other"), QStringLiteral("1"),
                                         QStringLiteral("row%1x").arg(i)));
        env_->useFile(records);
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        action(t, "prn")->trigger();

        const QString pdf = env_->printer.documents.value(0);
        QCOMPARE(pdfPages(pdf), 1);
        const QString text = pdfTextInStrips(pdf, 12);
        QStringList missing;
        for (int i = 1; i <= kRows; ++i)
            if (!text.contains(QStringLiteral("row%1x").arg(i)))
                missing << QString::number(i);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("rows missing: ") + missing.join(u' ')));
        QVERIFY(text.contains(QStringLiteral("$%1").arg(kRows)));
    }

    // An empty failure means no printer is set up; otherwise a printer exists but fails with that
    // message. told is what the first box must say, printed is text expected in the saved PDF, and
    // what is the word used in the confirmation.
    void withoutPrinterOffersPdf_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("suggested"); // beside the data file
        QTest::addColumn<QString>("what");
        QTest::newRow("Print, no printer") << "prn" << "" << "No printer is set up"
                                           << "entry-01" << "tax Other.pdf" << "form";
        QTest::newRow("Print All, no printer") << "pall" << "" << "No printer is set up"
                                               << "Record No: 2" << "tax all records.pdf"
                                               << "record listing";
        QTest::newRow("Print, printer fails") << "prn" << "The printer is out of paper."
                                              << "The printer is out of paper." << "entry-02"
                                              << "tax Other.pdf" << "form";
        QTest::newRow("Print All, printer fails") << "pall" << "The printer is out of paper."
                                                  << "The printer is out of paper."
                                                  << "Record No: 1" << "tax all records.pdf"
                                                  << "record listing";
    }
    void withoutPrinterOffersPdf()
    {
        QFETCH(QString, command);
        QFETCH(QString, failure);
        QFETCH(QString, told);
        QFETCH(QString, printed);
        QFETCH(QString, suggested);
        QFETCH(QString, what);
        env_->useFile(listedRecords(2));
        // The printer counts as available exactly when a failure message is given.
        env_->printer.available = failure.isEmpty() ? false : true;
        env_->printer.failure = failure;
        const QString pdf = env_->path(QStringLiteral("saved.pdf"));
        // Answers are consumed in order: Yes to the PDF offer, the save path, then Ok to the
        // confirmation.
        env_->dialogs.answerMessage(Answer::Yes).answerSaveFile(pdf).answerMessage(Answer::Ok);
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        action(t, qPrintable(command))->trigger();

        const QList<ShownBox> shown = env_->dialogs.shown();
        // Three boxes must appear: the Yes/No offer with a warning icon, the save dialog
        // suggesting a name beside the data file, and the information box naming the saved file.
        QCOMPARE(shown.size(), 3);
        QVERIFY2(shown[0].text.contains(told), qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.contains(QStringLiteral("PDF")), qPrintable(shown[0].text));
        QCOMPARE(shown[0].buttons, Buttons::YesNo);
        QCOMPARE(shown[0].icon, Icon::Exclamation);
        QCOMPARE(shown[1].kind, ShownBox::Kind::SaveFile);
        QCOMPARE(shown[1].suggested, env_->path(suggested));
        QCOMPARE(shown[2].text,
                 QStringLiteral("The %1 was saved as the PDF file '%2'.").arg(what, pdf));
        QCOMPARE(shown[2].icon, Icon::Information);
        // Nothing reaches the printer; the output exists only in the PDF that was chosen.
        QCOMPARE(env_->printer.documents, QStringList{});
        QVERIFY(pdfText(pdf).contains(printed));
        QVERIFY(!t.findChild<QPushButton*>(QStringLiteral("Command1"))->isHidden());
    }

    // The PDF offer is either answered No, or answered Yes and then the save dialog is cancelled
    // with no path.
    void declinedOrCancelledPdfWritesNothing_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("no PDF wanted") << false;
        QTest::newRow("save dialog cancelled") << true;
    }
    void declinedOrCancelledPdfWritesNothing()
    {
        QFETCH(bool, accept);
        env_->useFile(listedRecords(2));
        env_->printer.available = false;
        env_->dialogs.answerMessage(accept ? Answer::Yes : Answer::No);
        if (accept)
            env_->dialogs.answerSaveFile(std::nullopt);
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        action(t, "pall")->trigger();
        // In both cases nothing is written.
        QCOMPARE(env_->printer.written, QStringList{});
    }

    // No file can be created under /proc. The failure box must name the path, use a warning icon,
    // and leave no file behind.
    void unwritablePdfIsReported()
    {
        env_->useFile(listedRecords(2));
        env_->printer.available = false;
        env_->dialogs.answerMessage(Answer::Yes)
            .answerSaveFile(QStringLiteral("/proc/totals.pdf"))
            .answerMessage(Answer::Ok);
        Taxtot t(env_->state, &env_->presfile);
        t.load();
        action(t, "prn")->trigger();
        const ShownBox box = env_->dialogs.last();
        QVERIFY2(box.text.contains(QStringLiteral("could not be saved")), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("/proc/totals.pdf")), qPrintable(box.text));
        QCOMPARE(box.icon, Icon::Exclamation);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/totals.pdf")));
        // The form is back to its designed height even though saving the PDF failed.
        QCOMPARE(t.height(), t.findChild<QMenuBar*>()->height() + t.px(Taxtot::kClientHeight));
    }
};

// The moc include that follows is needed because a Q_OBJECT class is declared in this .cpp file.
QUILLARY_TEST_MAIN(TestTotalsPrinting)
#include "tst_totals_printing.moc"
