// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The texts of the record window that depend on what it shows: the label
// captions for a kind and the boxes of the text search.

#include "forms/record/recordtexts.h"
#include "support/testplatform.h"

using namespace quillary;

// The record window's texts are checked as plain function results, with no window opened, so this
// class needs no fixture.
class TestRecordTexts : public QObject {
    Q_OBJECT

private slots:
    // Four rows cover every pairing of the two flags. Only income changes the captions: Expense
    // Type and Paid to become Income Type and Paid by, while business changes nothing. The type
    // caption keeps its leading blank.
    void captions_data()
    {
        QTest::addColumn<bool>("business");
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("typeCaption");
        QTest::addColumn<QString>("partyCaption");
        QTest::newRow("Personal expense") << false << false << " Expense Type:" << "Paid to:";
        QTest::newRow("Business expense") << true << false << " Expense Type:" << "Paid to:";
        QTest::newRow("Personal income") << false << true << " Income Type:" << "Paid by:";
        QTest::newRow("Business income") << true << true << " Income Type:" << "Paid by:";
    }
    void captions()
    {
        QFETCH(bool, business);
        QFETCH(bool, income);
        QFETCH(QString, typeCaption);
        QFETCH(QString, partyCaption);
        // Kind is built from the two flags in column order, business first.
        QCOMPARE(typeLabelCaption(Kind{business, income}), typeCaption);
        QCOMPARE(partyLabelCaption(Kind{business, income}), partyCaption);
    }

    void messageTexts()
    {
        // The found text keeps the search text as given (" Rent " keeps both blanks) and puts two
        // blanks before the number. The line break is "\n\r", in that order.
        QCOMPARE(searchFoundText(7, QStringLiteral(" Rent ")),
                 QStringLiteral("Displayed is record number  7 containing the Text ' Rent '\n\r"
                                "Would you like to find the next record containing this Text?"));
        // A five-digit number is printed without a group separator.
        QCOMPARE(searchFoundText(32767, QStringLiteral("x")),
                 QStringLiteral("Displayed is record number  32767 containing the Text 'x'\n\r"
                                "Would you like to find the next record containing this Text?"));
        // The no-match texts trim only the ends: "  new  roof " becomes 'new  roof', and the inner
        // double blank stays.
        QCOMPARE(searchNoneText(QStringLiteral("  new  roof ")),
                 QStringLiteral("No records found containing the Text 'new  roof'"));
        QCOMPARE(searchNoFurtherText(QStringLiteral(" roof")),
                 QStringLiteral("No further records found containing the Text 'roof'"));
        // Blanks only trim down to an empty quote, ''.
        QCOMPARE(searchNoneText(QStringLiteral("   ")),
                 QStringLiteral("No records found containing the Text ''"));
        // The title has two blanks after the comma.
        QCOMPARE(kSearchFoundTitle, QStringLiteral("Record found,  search next?"));
    }
};

QUILLARY_TEST_MAIN(TestRecordTexts)
#include "tst_recordtexts.moc"
