// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the text of a receipt proposes: the total by the words around it
// and by the checks (subtotal, tax and tip adding up to it, the largest
// amount after the subtotal), amounts in every notation, refunds, the date
// in the user's order with the receipt's own evidence, the merchant from
// the top lines, the card; and what is only "not sure".

#include "receipts/receipttext.h"
#include "support/testenv.h"

using namespace quillary;
using namespace quillary::test;

namespace {

const QDate kToday(2026, 12, 14);

QString money(const std::optional<Currency>& c)
{
    return c ? currencyToText(*c, QLocale::c()) : QStringLiteral("-");
}

} // namespace

class TestReceiptText : public QObject {
    Q_OBJECT
    LocaleGuard locale_{QStringLiteral("en_US")};

private slots:
    void amounts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("amounts");
        QTest::newRow("plain") << "MILK 2%          3.49" << QStringList{"3.49"};
        QTest::newRow("thousands") << "TV 55IN   1,234.56" << QStringList{"1234.56"};
        QTest::newRow("German") << "Summe EUR 1.234,56" << QStringList{"1234.56"};
        QTest::newRow("currency marks") << "$45.90  \u20ac3,50" << QStringList{"45.9", "3.5"};
        QTest::newRow("refund sign after") << "RETURN COFFEE   4.50-" << QStringList{"-4.5"};
        QTest::newRow("refund in parentheses") << "REFUND (12.00)" << QStringList{"-12"};
        QTest::newRow("minus before") << "TOTAL -8.25" << QStringList{"-8.25"};
        QTest::newRow("no decimals is no amount") << "QTY 3  ITEM 40512" << QStringList{};
        QTest::newRow("a date is no amount") << "03.14.2026" << QStringList{};
        QTest::newRow("two on a line") << "2 @ 1.50      3.00" << QStringList{"1.5", "3"};
    }
    void amounts()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, amounts);
        QStringList got;
        for (const Currency& c : lineAmounts(line))
            got << currencyToText(c, QLocale::c());
        QCOMPARE(got, amounts);
    }

    void totals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("sure");
        QTest::newRow("word, subtotal and tax add up")
            << "SHOP\nBREAD 2.50\nMILK 3.49\nSUBTOTAL 5.99\nTAX 0.48\nTOTAL 6.47\nCASH 10.00\nCHANGE 3.53" << "6.47" << true;
        QTest::newRow("amount due over total")
            << "DINER\nSUBTOTAL 40.00\nTAX 3.20\nTOTAL 43.20\nTIP 8.00\nAMOUNT DUE 51.20" << "51.2" << true;
        QTest::newRow("total on the next line") << "CAFE\nLATTE 4.50\nTOTAL\n4.50" << "4.5" << true;
        QTest::newRow("rounding line") << "MARKET\nTOTAL 10.02\nTOTAL ROUNDED 10.00\nCASH 20.00" << "10" << true;
        // The largest amount with the word, said once: OCR may have misread it.
        QTest::newRow("German Summe, said once") << "B\u00c4CKEREI\nBr\u00f6tchen 1,20\nSUMME EUR 1.234,56" << "1234.56" << false;
        QTest::newRow("German Summe, the items add up")
            << "B\u00c4CKEREI\nBr\u00f6tchen 1,20\nKaffee 2,30\nSUMME EUR 3,50" << "3.5" << true;
        QTest::newRow("cash less change") << "SHOP\nTOTAL 7.50\nCASH 10.00\nCHANGE 2.50" << "7.5" << true;
        QTest::newRow("the card charged the same") << "SHOP\nTOTAL 7.50\nVISA 7.50" << "7.5" << true;
        QTest::newRow("said once, cash without change") << "SHOP\nTOTAL 7.50\nCASH 10.00" << "7.5" << false;
        QTest::newRow("refund") << "STORE\nRETURN SHIRT 19.99-\nTOTAL 19.99-" << "-19.99" << true;
        QTest::newRow("figures that do not add up")
            << "SHOP\nSUBTOTAL 5.99\nTAX 0.48\nTOTAL 9.47" << "9.47" << false;
        QTest::newRow("no word, subtotal and tax add up to it")
            << "SHOP\nITEM 5.00\nSUBTOTAL 5.00\nTAX 0.40\n5.40" << "5.4" << true;
        QTest::newRow("no word, largest after subtotal")
            << "SHOP\nITEM 5.00\nSUBTOTAL 5.00\nTAX 0.40\nMEMBER 12345\n5.50" << "5.5" << false;
        QTest::newRow("no word, the items add up to it")
            << "RESTAURANT SI\nOPT.08 RM 149.00\nDPR-04 RM 21.00\nCASH\nRM 170. 00" << "170" << true;
        QTest::newRow("words misread by OCR")
            << "REWE\nSUPPENGRUEN 0,99 B\nSUNME EUR 0,99\nGeg. BAR EUR 2,00" << "0.99" << true;
        QTest::newRow("subtotal misread, cash after it")
            << "BAKERY\nBacon RM4.90\nDark Rye RM6.90\nSUBTLTA RM11. 80\nCASH RM11.80" << "11.8" << true;
        QTest::newRow("subtotal and items are no total") << "SHOP\nTOTAL ITEMS 3\nSUBTOTAL 12.00" << "12" << false;
        QTest::newRow("a field a line, currency between")
            << "PETRO\nSUBTOTAL\nRM\n81.13\nGST\n4.87\nTOTAL:\nRM\n86.00\nCASH\n100.00" << "86" << true;
        QTest::newRow("nothing") << "THANK YOU" << "-" << false;
    }
    void totals()
    {
        QFETCH(QString, text);
        QFETCH(QString, total);
        QFETCH(bool, sure);
        const ReceiptProposals p = readReceiptText(text, kToday);
        QCOMPARE(money(p.total.value), total);
        QCOMPARE(p.total.sure, sure);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("sure");
        QTest::newRow("US order") << "en_US" << "03/04/2026 10:15" << QDate(2026, 3, 4) << true;
        QTest::newRow("German order") << "de_DE" << "03.04.2026 10:15" << QDate(2026, 4, 3) << true;
        QTest::newRow("a day over 12") << "en_US" << "25/03/2026" << QDate(2026, 3, 25) << true;
        QTest::newRow("two-digit year") << "en_US" << "11/20/26" << QDate(2026, 11, 20) << true;
        QTest::newRow("ISO") << "de_DE" << "2026-01-31" << QDate(2026, 1, 31) << true;
        QTest::newRow("month name first") << "en_US" << "Mar 14, 2026" << QDate(2026, 3, 14) << true;
        QTest::newRow("day, month name") << "en_US" << "14 March 2026" << QDate(2026, 3, 14) << true;
        QTest::newRow("German month name") << "de_DE" << "14. M\u00e4rz 2026" << QDate(2026, 3, 14) << true;
        QTest::newRow("return date passed over") << "en_US" << "03/04/2026\nRETURN BY 04/03/2026" << QDate(2026, 3, 4) << true;
        QTest::newRow("two dates disagree") << "en_US" << "03/04/2026\nPRINTED 03/05/2026" << QDate(2026, 3, 4) << false;
        QTest::newRow("the future is no purchase") << "en_US" << "01/02/2030" << QDate() << false;
        QTest::newRow("blank before the comma") << "en_US" << "Invoice Date: August 3 , 2014" << QDate(2014, 8, 3) << true;
        QTest::newRow("a number with slashes is no date") << "en_US" << "INV/2023/03/0008\n03/20/2023" << QDate(2023, 3, 20) << true;
        QTest::newRow("no date") << "en_US" << "TOTAL 3.00" << QDate() << false;
    }
    void dates()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(bool, sure);
        const ReceiptProposals p = readReceiptText(text, kToday, QLocale(locale));
        QCOMPARE(p.date.value.value_or(QDate()), date);
        QCOMPARE(p.date.sure, sure);
    }

    void merchants_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("merchant");
        QTest::newRow("the legal form under a logo's scraps")
            << "Aozo/g |\n\nUNIHAKKA INTERNATIONAL SDN BHD\n05 Mar 2018\nTOTAL 8.20" << "UNIHAKKA INTERNATION";
        QTest::newRow("marks of the paper's edge taken off")
            << "|    Gerbang Alaf Restaurants Sdn Bhd\n(85351-M)\nLicensee of McDonald's" << "Gerbang Alaf Restaur";
        QTest::newRow("the heading's word taken off")
            << "Amazon Web Services Invoice\nAccount number:\n296664039561" << "Amazon Web Services";
        QTest::newRow("scraps passed over")
            << "OESEOS'SSSSS ee as\nSTAPLES STORE 0918\n1208 MAIN STREET" << "STAPLES STORE 0918";
        QTest::newRow("a label is no name") << "Account number:\nACME TOOLS\nTOTAL 1.00" << "ACME TOOLS";
    }
    void merchants()
    {
        QFETCH(QString, text);
        QFETCH(QString, merchant);
        QCOMPARE(readReceiptText(text, kToday).merchant.value.value_or(QString()), merchant);
    }

    void merchantAndCard()
    {
        const ReceiptProposals p = readReceiptText(
            "\nTRADER JOE'S #552\n1 Main St\nSpringfield IL 62701\n(217) 555-0100\n03/14/2026\n"
            "BANANAS 0.29\nTOTAL 0.29\nVISA ************1234\nAUTH 00421",
            kToday, QLocale(), true);
        QCOMPARE(p.merchant.value.value_or(QString()), QStringLiteral("TRADER JOE'S #552"));
        QVERIFY(p.merchant.sure);
        // Read by OCR, a name is sure only where the receipt prints it again.
        const QString ocr = QStringLiteral("EEDEX OFFICE 4834\n1 MAIN ST\nTOTAL 3.00\nVISA 3.00");
        QVERIFY(!readReceiptText(ocr, kToday).merchant.sure);
        QVERIFY(readReceiptText(ocr + QStringLiteral("\nTHANK YOU FOR VISITING EEDEX"), kToday).merchant.sure);
        QCOMPARE(p.cardName, QStringLiteral("Visa"));
        QCOMPARE(p.cardDigits, QStringLiteral("1234"));
        const ReceiptProposals second = readReceiptText("RECEIPT\n123 Elm Street\nCORNER BAKERY\nAMEX XXXX-XXXX-XXXX-0005\nTOTAL 3.00", kToday);
        QCOMPARE(second.merchant.value.value_or(QString()), QStringLiteral("CORNER BAKERY"));
        QVERIFY(!second.merchant.sure);
        QCOMPARE(second.cardName, QStringLiteral("American Express"));
        QCOMPARE(second.cardDigits, QStringLiteral("0005"));
    }

    // Hostile text: very long, many lines, odd characters: read within its
    // limits without a value made up.
    void hostileText()
    {
        QString text = QString(200000, QChar(u'9')) + u'\n';
        for (int i = 0; i < 5000; ++i)
            text += QStringLiteral("TOTAL %1.99\n").arg(i);
        const ReceiptProposals p = readReceiptText(text, kToday);
        QVERIFY(!p.date.value);
        QVERIFY(readReceiptText(QString(QChar(0)) + QStringLiteral("\u202e\u0000TOTAL"), kToday).total.value == std::nullopt);
    }
};

QUILLARY_CORE_TEST_MAIN(TestReceiptText)
#include "tst_receipttext.moc"
