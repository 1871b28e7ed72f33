// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record window's text search: each match shown in turn, the search
// stopped or run to the end, and files without records.

#include "maintenancefixture.h"

#include "platform/localeservices.h"
#include "records/categories.h"
#include "records/sorting.h"
#include "support/accessibility.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using namespace quillary;
using namespace quillary::test;
using namespace quillary::test::maintenance;

// Each case opens a fresh file of numbered records through the fixture and drives the window
// through View. The dialog answers are queued before a command runs and are used by the boxes in
// the order they appear.
class TestSearchForm : public MaintenanceFixture {
    Q_OBJECT

private slots:
    void initTestCase() { initFixture(); }
    // The pinned object lasts across all cases and is released only after the last one.
    void cleanupTestCase() { pinned_.reset(); }
    void init() { initCase(); }
    void cleanup() { cleanupCase(); }

    // The search always starts from record 1, not from the record shown. With record 4 shown,
    // "INV-1" first finds 1 and then 10. Matching ignores case, so "rent" finds record 7's "RENT"
    // before record 9's "rent". Text of blanks only stops at record 1. A trailing blank still
    // finds both records, and the end box quotes the trimmed 'Rent'.
    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<int>>("matches"); // records shown, in order
        QTest::addColumn<int>("stopAt");         // the match answered No, -1 for none
        QTest::addColumn<QString>("endTitle");   // empty when stopped
        QTest::addColumn<QString>("endText");
        const QString further = QStringLiteral("No Further Records Found.");
        const QString none = QStringLiteral("No Records Found.");
        // stopAt 0 answers No on the first found box, so no end box follows.
        QTest::newRow("stop on No") << "rent" << QList<int>{7, 9} << 0 << QString() << QString();
        QTest::newRow("to the end, trailing blank")
            << "Rent " << QList<int>{7, 9} << -1 << further
            << "No further records found containing the Text 'Rent'";
        QTest::newRow("capitals") << "PAID THE" << QList<int>{7} << -1 << further
                                  << "No further records found containing the Text 'PAID THE'";
        QTest::newRow("stop on the second") << "INV-1" << QList<int>{1, 10} << 1 << QString()
                                            << QString();
        QTest::newRow("no match") << "  zebra " << QList<int>{} << -1 << none
                                  << "No records found containing the Text 'zebra'";
        QTest::newRow("blanks only") << "   " << QList<int>{1} << 0 << QString() << QString();
        QTest::newRow("31 characters")
            << "Paid the RENT on the 1st of May" << QList<int>{} << -1 << none
            << "No records found containing the Text 'Paid the RENT on the 1st of May'";
    }
    void search()
    {
        QFETCH(QString, search);
        QFETCH(QList<int>, matches);
        QFETCH(int, stopAt);
        QFETCH(QString, endTitle);
        QFETCH(QString, endText);
        // Indexes are one below record numbers: records[6] is record 7 and records[8] is record 9.
        std::vector<TaxRecord> records = formRecords(10);
        records[6].setField(Field::Description, QStringLiteral("Paid the RENT"));
        records[8].setField(Field::Party, QStringLiteral("rent office"));
        Quillary* w = openWith(records);
        View v(w);
        // Record 4 is shown first, and it stays shown when nothing matches.
        v.moveTo(4);

        env_->dialogs.answerInput(search);
        // Gives one answer per found box: Yes to go on, No at stopAt. With stopAt -1 every match
        // gets Yes. For example, "stop on the second" queues Yes, No.
        for (int i = 0; i < matches.size() && (stopAt < 0 || i <= stopAt); ++i)
            env_->dialogs.answerMessage(i == stopAt ? Answer::No : Answer::Yes);
        // An Ok is queued only when the search runs past the last match, for the end box.
        if (!endTitle.isEmpty())
            env_->dialogs.answerMessage(Answer::Ok);
        v.trigger("srch");

        const QList<ShownBox> shown = env_->dialogs.shown();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown[0].kind, ShownBox::Kind::Input);
        QCOMPARE(shown[0].text, QStringLiteral("Enter a Text for which to search."));
        QCOMPARE(shown[0].title, QStringLiteral("Enter Text for search"));
        // Counts the found boxes. "stop on No" gives 0+1 = 1, and "to the end" gives both matches,
        // 2.
        const int asked = stopAt < 0 ? int(matches.size()) : stopAt + 1;
        // Adds the input box, the found boxes and the optional end box. "to the end" gives 1 + 2 +
        // 1 = 4, and "stop on No" gives 1 + 1 + 0 = 2.
        QCOMPARE(shown.size(), 1 + asked + (endTitle.isEmpty() ? 0 : 1));
        for (int i = 0; i < asked; ++i) {
            const ShownBox& box = shown[1 + i];
            QCOMPARE(box.text, foundText(matches[i], search));
            QCOMPARE(box.title, QStringLiteral("Record found,  search next?"));
            QCOMPARE(box.buttons, Buttons::YesNo);
            QCOMPARE(box.icon, Icon::None);
        }
        if (!endTitle.isEmpty()) {
            QCOMPARE(shown.last().title, endTitle);
            QCOMPARE(shown.last().text, endText);
            QCOMPARE(shown.last().buttons, Buttons::Ok);
            QCOMPARE(shown.last().icon, Icon::None);
        }
        // The last record found stays on display; without one, the record
        // the search started from.
        const int shownAfter = asked > 0 ? matches[asked - 1] : 4;
        QCOMPARE(w->Presrecord, shownAfter);
        // The description box must show the same record. Its index is shownAfter - 1 because
        // record numbers start at 1.
        QCOMPARE(v.text("Text2")->text(), shownField(records[shownAfter - 1], Field::Description));
        // Neither the save step nor the search may change the file.
        QCOMPARE(fileBytes(), bytesOf(records));
    }

    // The search saves first; an empty answer ends it there.
    void searchCancelled()
    {
        const std::vector<TaxRecord> records = formRecords(2);
        Quillary* w = openWith(records);
        View v(w);
        // Command3 starts a new record 3. The next two lines fill it in, so the save step has
        // something to write.
        v.button("Command3")->click();
        v.text("Text2")->setText(QStringLiteral("saved first"));
        v.text("Text6")->setText(QStringLiteral("1"));
        // An empty answer closes the search after the input box alone. The new record is already
        // saved by then, so adding has ended and the file holds three records.
        env_->dialogs.answerInput(QString());
        v.trigger("srch");
        QCOMPARE(env_->dialogs.shown().size(), 1);
        QVERIFY(!w->isAdding());
        QCOMPARE(w->Lastrecord, 3);
        QCOMPARE(w->Presrecord, 3);
        QCOMPARE(fileBytes().size(), 3 * kRecordLength);
    }

    // An empty file: the blank new record is not saved, and a new add starts
    // (its own save step meets the blank record again).
    void searchEmptyFile()
    {
        // An empty file opens on a blank new record 1.
        Quillary* w = openWith({});
        View v(w);
        // Three Oks are queued, one for each box: the blank-record box, "no records" and the
        // blank-record box again, which comes from the new add's own save step.
        env_->dialogs.answerMessage(Answer::Ok).answerMessage(Answer::Ok).answerMessage(Answer::Ok);
        v.trigger("srch");
        const QList<ShownBox> shown = env_->dialogs.shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].text, kBlank);
        QCOMPARE(shown[1].text, kNoRecords);
        QCOMPARE(shown[1].title, QStringLiteral("Quillary2"));
        QCOMPARE(shown[1].buttons, Buttons::Ok);
        QCOMPARE(shown[1].icon, Icon::None);
        QCOMPARE(shown[2].text, kBlank);
        QVERIFY(w->isAdding());
        QCOMPARE(w->Presrecord, 1);
        QCOMPARE(v.caption(), QStringLiteral("Adding Record Number  1"));
        // The blank record is never written, so the file stays empty.
        QCOMPARE(fileBytes(), QByteArray());
    }

    // An empty file with a new record filled in: it is written, then found.
    void searchEmptyFileWithAdd()
    {
        Quillary* w = openWith({});
        View v(w);
        v.text("Text2")->setText(QStringLiteral("Roof repair"));
        v.text("Text6")->setText(QStringLiteral("800"));
        // Queues the search text, Yes on record 1 found, and Ok on the end box.
        env_->dialogs.answerInput(QStringLiteral("roof")).answerMessage(Answer::Yes).answerMessage(Answer::Ok);
        v.trigger("srch");
        const QList<ShownBox> shown = env_->dialogs.shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[1].text, foundText(1, QStringLiteral("roof")));
        QCOMPARE(shown[2].title, QStringLiteral("No Further Records Found."));
        QCOMPARE(shown[2].text, QStringLiteral("No further records found containing the Text 'roof'"));
        QCOMPARE(w->Lastrecord, 1);
        QCOMPARE(w->Presrecord, 1);
        // The caption is compared exactly as the window writes it, with "0f".
        QCOMPARE(v.caption(), QStringLiteral("Record No.   1  0f   1"));
    }
};

QUILLARY_TEST_MAIN(TestSearchForm)
#include "tst_searchform.moc"
