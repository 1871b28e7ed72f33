// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Amounts as the user's locale writes and reads them, currency values
// added, and the texts of fields trimmed and searched.

#include "platform/localeservices.h"
#include "support/testenv.h"

#include <limits>

using namespace quillary;
using quillary::test::LocaleGuard;

// Registers CurrencyStatus with the meta-type system so QTest::addColumn and QFETCH can carry it
// as a column of test rows.
Q_DECLARE_METATYPE(quillary::CurrencyStatus)

namespace {

// The full qint64 range is the range of a Currency in units; with four decimals, kMax reads as
// 922337203685477.5807 and kMin as -922337203685477.5808.
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Turns a status into its name so a failing QCOMPARE prints Ok, NotANumber or OutOfRange instead
// of a bare number; a value outside the three cases gives "?".
const char* statusName(CurrencyStatus s)
{
    switch (s) {
    case CurrencyStatus::Ok: return "Ok";
    case CurrencyStatus::NotANumber: return "NotANumber";
    case CurrencyStatus::OutOfRange: return "OutOfRange";
    }
    return "?";
}

} // namespace

// Qt Test calls each private slot as a test function, and for a slot with a matching _data slot it
// calls it once per row that slot adds.
class TestLocaleAmounts : public QObject {
    Q_OBJECT

private slots:
    void textToCurrency_data()
    {
        // Each row carries the locale to read in, the text, the expected status and the expected
        // value in units of 0.0001, which matters only on Ok rows.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<CurrencyStatus>("status");
        QTest::addColumn<qint64>("units");

        const auto ok = CurrencyStatus::Ok;
        const auto nan = CurrencyStatus::NotANumber;
        const auto out = CurrencyStatus::OutOfRange;
        // plain numbers
        QTest::newRow("12.5") << "en_US" << "12.5" << ok << qint64(125000);
        // One unit is 0.0001, so a whole number is multiplied by 10000: 10 gives 100000 and 12.5
        // gives 125000.
        QTest::newRow("10") << "en_US" << "10" << ok << qint64(100000);
        QTest::newRow("0") << "en_US" << "0" << ok << qint64(0);
        // Negative zero reads as plain 0, and -0.0001 is the smallest negative amount, -1 unit.
        QTest::newRow("-0") << "en_US" << "-0" << ok << qint64(0);
        QTest::newRow("-0.0001") << "en_US" << "-0.0001" << ok << qint64(-1);
        QTest::newRow("1234.5") << "en_US" << "1234.5" << ok << qint64(12345000);
        QTest::newRow(".5") << "en_US" << ".5" << ok << qint64(5000);
        QTest::newRow("5.") << "en_US" << "5." << ok << qint64(50000);
        // Leading zeros do not count toward the length that makes a number too long, so the value
        // is still 12.5.
        QTest::newRow("leading zeros") << "en_US" << "000000000000000000000012.50" << ok
                                       << qint64(125000);
        // Blanks around the number, such as the trailing padding of a fixed-width stored field,
        // are dropped before reading.
        QTest::newRow("stored field with blanks") << "en_US" << "1234.5        " << ok
                                                  << qint64(12345000);
        QTest::newRow("blanks around") << "en_US" << "  7  " << ok << qint64(70000);
        // rounding half to even at the fifth decimal
        QTest::newRow("0.00005 to even 0") << "en_US" << "0.00005" << ok << qint64(0);
        QTest::newRow("0.00015 to even 2") << "en_US" << "0.00015" << ok << qint64(2);
        QTest::newRow("0.00025 to even 2") << "en_US" << "0.00025" << ok << qint64(2);
        QTest::newRow("0.00035 to even 4") << "en_US" << "0.00035" << ok << qint64(4);
        // Any nonzero digit after the half puts the value above it, so 2.50001 units rounds up to
        // 3. With only zeros after, 2.5000 is still a tie and goes to 2.
        QTest::newRow("0.000250001 up") << "en_US" << "0.000250001" << ok << qint64(3);
        QTest::newRow("0.0002500 half") << "en_US" << "0.0002500" << ok << qint64(2);
        // Away from the half, values round to the nearest unit whatever its parity: 1.4999 units
        // gives 1, and 1.6 gives 2.
        QTest::newRow("0.00014999 down") << "en_US" << "0.00014999" << ok << qint64(1);
        QTest::newRow("0.00016 up") << "en_US" << "0.00016" << ok << qint64(2);
        // Negatives round by magnitude in the same way, so -1.5 and -2.5 units both give -2.
        QTest::newRow("-0.00015 to even -2") << "en_US" << "-0.00015" << ok << qint64(-2);
        QTest::newRow("-0.00025 to even -2") << "en_US" << "-0.00025" << ok << qint64(-2);
        // Rounding can carry into the whole part: 9999.5 units is a tie next to the odd 9999, so
        // it becomes 10000, which is 1.0.
        QTest::newRow("0.99995 carries") << "en_US" << "0.99995" << ok << qint64(10000);
        QTest::newRow("9.99999 carries") << "en_US" << "9.99999" << ok << qint64(100000);
        // Digits far past the fifth decimal are read, not refused: 11234.5678... units lies above
        // the half and rounds to 11235.
        QTest::newRow("long fraction") << "en_US" << "1.123456789012345678901234567890" << ok
                                       << qint64(11235);
        // range ends
        QTest::newRow("max") << "en_US" << "922337203685477.5807" << ok << kMax;
        // One unit more does not wrap around; it is reported as OutOfRange, and no value is
        // checked.
        QTest::newRow("max + 1 unit") << "en_US" << "922337203685477.5808" << out << qint64(0);
        // 5807.4 units rounds down and still fits. 5807.5 is a tie whose even neighbour, 5808,
        // lies past kMax.
        QTest::newRow("max rounds down") << "en_US" << "922337203685477.58074" << ok << kMax;
        QTest::newRow("max rounds beyond") << "en_US" << "922337203685477.58075" << out << qint64(0);
        QTest::newRow("min") << "en_US" << "-922337203685477.5808" << ok << kMin;
        QTest::newRow("min - 1 unit") << "en_US" << "-922337203685477.5809" << out << qint64(0);
        // At the negative end, the tie -5808.5 rounds to the even 5808 and lands exactly on kMin,
        // while .58086 rounds to 5809 and does not fit.
        QTest::newRow("min half to even") << "en_US" << "-922337203685477.58085" << ok << kMin;
        QTest::newRow("min rounds beyond") << "en_US" << "-922337203685477.58086" << out
                                           << qint64(0);
        // The magnitude 9223372036854775808 is one past kMax, yet each way of writing a negative
        // must still reach kMin.
        QTest::newRow("min in parentheses") << "en_US" << "(922337203685477.5808)" << ok << kMin;
        QTest::newRow("min trailing minus") << "en_US" << "922337203685477.5808-" << ok << kMin;
        // 922337203685477 * 10000 = 9223372036854770000 fits. One more whole, 922337203685478,
        // gives 9223372036854780000, which lies past kMax, and its negative lies past kMin.
        QTest::newRow("whole max") << "en_US" << "922337203685477" << ok
                                   << qint64(9223372036854770000);
        QTest::newRow("whole max + 1") << "en_US" << "922337203685478" << out << qint64(0);
        QTest::newRow("-922337203685478") << "en_US" << "-922337203685478" << out << qint64(0);
        // Too many digits gives OutOfRange. A stray letter makes the text NotANumber even when its
        // digits alone would overflow, so the form of the text is judged before its size.
        QTest::newRow("20 digits") << "en_US" << "99999999999999999999" << out << qint64(0);
        QTest::newRow("20 digits and a letter") << "en_US" << "99999999999999999999x" << nan
                                                << qint64(0);
        QTest::newRow("40 digits") << "en_US" << QString(40, u'9') << out << qint64(0);
        // The currency symbol and group separators are allowed together with the largest value.
        QTest::newRow("grouped max") << "en_US" << "$922,337,203,685,477.5807" << ok << kMax;
        // signs
        QTest::newRow("leading minus") << "en_US" << "-5" << ok << qint64(-50000);
        QTest::newRow("trailing minus") << "en_US" << "5-" << ok << qint64(-50000);
        QTest::newRow("parentheses") << "en_US" << "(5)" << ok << qint64(-50000);
        QTest::newRow("parentheses with blanks") << "en_US" << "( 5.25 )" << ok
                                                 << qint64(-52500);
        QTest::newRow("plus") << "en_US" << "+5" << ok << qint64(50000);
        QTest::newRow("two minus signs") << "en_US" << "--5" << nan << qint64(0);
        QTest::newRow("minus both sides") << "en_US" << "-5-" << nan << qint64(0);
        QTest::newRow("minus in parentheses") << "en_US" << "(-5)" << nan << qint64(0);
        QTest::newRow("plus and minus") << "en_US" << "+-5" << nan << qint64(0);
        QTest::newRow("minus and plus") << "en_US" << "-+5" << nan << qint64(0);
        QTest::newRow("two plus signs") << "en_US" << "++5" << nan << qint64(0);
        QTest::newRow("open parenthesis only") << "en_US" << "(5" << nan << qint64(0);
        // A sign or a pair of parentheses without any digit is not a number.
        QTest::newRow("empty parentheses") << "en_US" << "()" << nan << qint64(0);
        QTest::newRow("minus alone") << "en_US" << "-" << nan << qint64(0);
        QTest::newRow("minus inside") << "en_US" << "5-5" << nan << qint64(0);
        // currency symbol
        QTest::newRow("dollar") << "en_US" << "$12.50" << ok << qint64(125000);
        QTest::newRow("minus dollar") << "en_US" << "-$12.50" << ok << qint64(-125000);
        QTest::newRow("dollar minus") << "en_US" << "$-12.50" << ok << qint64(-125000);
        QTest::newRow("dollar in parentheses") << "en_US" << "($1,234.56)" << ok
                                               << qint64(-12345600);
        QTest::newRow("symbol alone") << "en_US" << "$" << nan << qint64(0);
        QTest::newRow("two symbols") << "en_US" << "$$5" << nan << qint64(0);
        QTest::newRow("symbol inside") << "en_US" << "5$5" << nan << qint64(0);
        // group separators
        QTest::newRow("1,234.5") << "en_US" << "1,234.5" << ok << qint64(12345000);
        QTest::newRow("1,234,567.89") << "en_US" << "1,234,567.89" << ok << qint64(12345678900);
        QTest::newRow("1,5 in en_US") << "en_US" << "1,5" << nan << qint64(0);
        QTest::newRow("1,2345") << "en_US" << "1,2345" << nan << qint64(0);
        QTest::newRow("1234,567") << "en_US" << "1234,567" << nan << qint64(0);
        QTest::newRow("leading separator") << "en_US" << ",234" << nan << qint64(0);
        QTest::newRow("trailing separator") << "en_US" << "1," << nan << qint64(0);
        QTest::newRow("double separator") << "en_US" << "1,,234" << nan << qint64(0);
        QTest::newRow("separator in the fraction") << "en_US" << "1.234,5" << nan << qint64(0);
        QTest::newRow("separator before point") << "en_US" << "1,.5" << nan << qint64(0);
        // not numbers
        QTest::newRow("empty") << "en_US" << "" << nan << qint64(0);
        QTest::newRow("blanks") << "en_US" << "              " << nan << qint64(0);
        QTest::newRow("point alone") << "en_US" << "." << nan << qint64(0);
        QTest::newRow("two points") << "en_US" << "1.2.3" << nan << qint64(0);
        QTest::newRow("letters") << "en_US" << "abc" << nan << qint64(0);
        QTest::newRow("14 letters") << "en_US" << "ABCDEFGHIJKLMN" << nan << qint64(0);
        // Exponents, hex prefixes and words such as inf, which general floating-point readers
        // accept, are refused.
        QTest::newRow("exponent") << "en_US" << "1e5" << nan << qint64(0);
        QTest::newRow("inner blank") << "en_US" << "1 234" << nan << qint64(0);
        QTest::newRow("hex") << "en_US" << "0x10" << nan << qint64(0);
        QTest::newRow("infinity") << "en_US" << "inf" << nan << qint64(0);
        // Digits of other scripts or widths are refused under en_US, although they are numeric
        // characters.
        QTest::newRow("Arabic-Indic digits") << "en_US" << QString::fromUtf8("\u0661\u0662")
                                             << nan << qint64(0);
        QTest::newRow("fullwidth digits") << "en_US" << QString::fromUtf8("\uFF11\uFF12") << nan
                                          << qint64(0);
        QTest::newRow("percent") << "en_US" << "5%" << nan << qint64(0);
        QTest::newRow("a date") << "en_US" << "3/14/1996" << nan << qint64(0);
        // de_DE
        QTest::newRow("DE 12,5") << "de_DE" << "12,5" << ok << qint64(125000);
        QTest::newRow("DE 1.234,5") << "de_DE" << "1.234,5" << ok << qint64(12345000);
        QTest::newRow("DE -0,0001") << "de_DE" << "-0,0001" << ok << qint64(-1);
        QTest::newRow("DE euro after") << "de_DE" << "1.234,56 €" << ok << qint64(12345600);
        QTest::newRow("DE minus and euro") << "de_DE" << "-5 €" << ok << qint64(-50000);
        // The en_US forms are refused in de_DE, so which mark is the decimal follows the locale
        // and is never guessed from the text.
        QTest::newRow("DE 1,234.5") << "de_DE" << "1,234.5" << nan << qint64(0);
        QTest::newRow("DE 1.5") << "de_DE" << "1.5" << nan << qint64(0);
        // The range ends hold in de_DE too, with or without group separators.
        QTest::newRow("DE max") << "de_DE" << "922337203685477,5807" << ok << kMax;
        QTest::newRow("DE min") << "de_DE" << "-922.337.203.685.477,5808" << ok << kMin;
        // en_GB
        QTest::newRow("GB pound") << "en_GB" << "£1,234.50" << ok << qint64(12345000);
    }
    // textToCurrency takes no locale, so the row's locale reaches it only through the LocaleGuard
    // held for the rest of this function.
    void textToCurrency()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(CurrencyStatus, status);
        QFETCH(qint64, units);
        LocaleGuard guard(locale);
        const CurrencyResult r = quillary::textToCurrency(text);
        // Names are compared rather than raw enum values so that a mismatch is readable. The value
        // is checked only on Ok rows, because the units column of a failing row is not used.
        QCOMPARE(statusName(r.status), statusName(status));
        QCOMPARE(r.ok(), status == CurrencyStatus::Ok);
        if (status == CurrencyStatus::Ok)
            QCOMPARE(r.value.units, units);
    }

    // Writing uses the locale's decimal mark, no group separators, and only as many decimals as
    // the value needs: 100000 units is "10" and 10 units is "0.001".
    void currencyToText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("text");
        QTest::newRow("12.5") << "en_US" << qint64(125000) << "12.5";
        QTest::newRow("10") << "en_US" << qint64(100000) << "10";
        QTest::newRow("0") << "en_US" << qint64(0) << "0";
        QTest::newRow("-0.0001") << "en_US" << qint64(-1) << "-0.0001";
        QTest::newRow("0.001") << "en_US" << qint64(10) << "0.001";
        QTest::newRow("-10") << "en_US" << qint64(-100000) << "-10";
        QTest::newRow("no group separators") << "en_US" << qint64(12345000) << "1234.5";
        QTest::newRow("max") << "en_US" << kMax << "922337203685477.5807";
        QTest::newRow("min") << "en_US" << kMin << "-922337203685477.5808";
        QTest::newRow("DE 12,5") << "de_DE" << qint64(125000) << "12,5";
        QTest::newRow("DE 1234,5") << "de_DE" << qint64(12345000) << "1234,5";
        QTest::newRow("DE -0,0001") << "de_DE" << qint64(-1) << "-0,0001";
        QTest::newRow("DE 10") << "de_DE" << qint64(100000) << "10";
    }
    void currencyToText()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, units);
        QFETCH(QString, text);
        LocaleGuard guard(locale);
        // The same row then checks the opposite direction, so writing and reading must agree in
        // every listed locale.
        QCOMPARE(quillary::currencyToText(Currency{units}), text);
        // What is written reads back as the same value.
        const CurrencyResult back = quillary::textToCurrency(text);
        QVERIFY(back.ok());
        QCOMPARE(back.value.units, units);
    }

    // addCurrency returns an empty optional when the exact sum leaves the qint64 range, and the
    // sum otherwise.
    void addCurrency_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<qint64>("sum");
        QTest::newRow("small") << qint64(125000) << qint64(-5000) << true << qint64(120000);
        // The opposite extremes cancel to -1 without overflow, because kMin is one further from
        // zero than kMax.
        QTest::newRow("max + min") << kMax << kMin << true << qint64(-1);
        QTest::newRow("max + 0") << kMax << qint64(0) << true << kMax;
        // One past either end, or kMin doubled, gives no value rather than a wrapped one.
        QTest::newRow("max + 1") << kMax << qint64(1) << false << qint64(0);
        QTest::newRow("min - 1") << kMin << qint64(-1) << false << qint64(0);
        QTest::newRow("min + min") << kMin << kMin << false << qint64(0);
    }
    void addCurrency()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(bool, fits);
        QFETCH(qint64, sum);
        const auto result = quillary::addCurrency(Currency{a}, Currency{b});
        QCOMPARE(result.has_value(), fits);
        // result is dereferenced only when fits says a value is present.
        if (fits)
            QCOMPARE(result->units, sum);
    }

    // ---- small text helpers ----------------------------------------------

    void numberText_data()
    {
        // Non-negative values get a leading blank where negatives have their minus, so numbers
        // with the same digit count have the same width. kMax is a blank plus 19 digits, 20
        // characters, like kMin.
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("positive") << qint64(12) << " 12";
        QTest::newRow("zero") << qint64(0) << " 0";
        QTest::newRow("negative") << qint64(-12) << "-12";
        QTest::newRow("max") << kMax << " 9223372036854775807";
        QTest::newRow("min") << kMin << "-9223372036854775808";
    }
    void numberText()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        // Under de_DE, grouping would show as points, so kMax's text would change visibly if
        // numberText followed the locale's grouping.
        LocaleGuard guard(QStringLiteral("de_DE")); // no group separators in any locale
        QCOMPARE(quillary::numberText(value), text);
    }

    // Only the plain space U+0020 is trimmed, from both ends. Inner runs, tabs and the no-break
    // space stay, which differs from QString::trimmed.
    void trimBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("both sides") << "  Other   " << "Other";
        QTest::newRow("inner blanks kept") << " a  b " << "a  b";
        // A text of nothing but blanks trims to the empty string.
        QTest::newRow("only blanks") << "     " << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("tabs are not blanks") << "\tx\t" << "\tx\t";
        QTest::newRow("no-break space is not a blank") << QString(QChar(0xA0)) + u'x'
                                                        << QString(QChar(0xA0)) + u'x';
        // A 30-character stored field, padded with blanks, gives back its word.
        QTest::newRow("30-character field") << "Other                         " << "Other";
    }
    void trimBlanks()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(quillary::trimBlanks(text), trimmed);
    }

    // containsText matches regardless of case, including accented letters, and a search longer
    // than the text is never found.
    void containsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("found");
        QTest::newRow("other case") << "Office Expense" << "EXPENSE" << true;
        QTest::newRow("accented other case") << "Café" << "CAFÉ" << true;
        QTest::newRow("absent") << "Office Expense" << "rent" << false;
        QTest::newRow("longer search") << "ab" << "abc" << false;
    }
    void containsText()
    {
        QFETCH(QString, text);
        QFETCH(QString, search);
        QFETCH(bool, found);
        QCOMPARE(quillary::containsText(text, search), found);
    }
};

QUILLARY_CORE_TEST_MAIN(TestLocaleAmounts)
#include "tst_localeamounts.moc"
