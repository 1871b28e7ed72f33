// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Dates as the user's locale writes and reads them, and the clock.

#include "platform/localeservices.h"
#include "support/testenv.h"

#include <QRandomGenerator>
#include <QRegularExpression>

using namespace quillary;
using quillary::test::LocaleGuard;

namespace {

// What a numeric short date format accepts, written as the plain regular
// expression it amounts to: day and month of one or two digits, the year of
// two (1950 to 2049) or four, the separators as they stand, nothing else.
std::optional<QDate> referenceNumericDate(const QString& text, const QString& format)
{
    // The regular expression is built from the format one run of equal characters at a time. So
    // "dd", "d", "MM" and "M" each become a group of one or two digits, and any run of y becomes a
    // group of four or two digits.
    QString pattern = QStringLiteral("^");
    // order records which field each capture group holds, in the order the format names them.
    QStringList order;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype run = 1;
        // Extends run over the characters that repeat the one at i; i then moves past the whole
        // run.
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        if (c == u'd' || c == u'M') {
            pattern += QStringLiteral("([0-9]{1,2})");
            order << QString(c);
        } else if (c == u'y') {
            pattern += QStringLiteral("([0-9]{4}|[0-9]{2})");
            order << QStringLiteral("y");
        } else {
            // Separators and any other characters are matched literally, and escaping keeps a
            // point from matching any character.
            pattern += QRegularExpression::escape(format.mid(i, run));
        }
        i += run;
    }
    // The text is trimmed and the pattern is anchored at both ends. For "M/d/yyyy", the text
    // "3/14/96" matches with groups 3, 14 and 96 in the order M, d, y.
    const QRegularExpressionMatch m = QRegularExpression(pattern + u'$').match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (int g = 0; g < order.size(); ++g) {
        const QString digits = m.captured(g + 1);
        if (order[g] == QLatin1String("d"))
            day = digits.toInt();
        else if (order[g] == QLatin1String("M"))
            month = digits.toInt();
        else
            year = digits.size() == 2 ? (digits.toInt() < 50 ? 2000 : 1900) + digits.toInt()
                                      : digits.toInt();
    }
    // QDate checks the calendar, so a text that matches the pattern but names 2/30 or month 13
    // gives nullopt.
    const QDate date(year, month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// A date written in the locale's long format, then changed a little, or not
// at all: a character dropped, doubled, replaced or changed in case, blanks
// added or taken away. Most such texts are no longer dates; some still are.
QString nearLongDate(QRandomGenerator& rng, const QLocale& locale)
{
    // Picks a date from 1900-01-01 up to 79999 days later and writes it in the locale's long
    // format.
    QString text = locale.toString(QDate(1900, 1, 1).addDays(rng.bounded(80000)),
                                   QLocale::LongFormat);
    // The noise characters include a blank, punctuation, a letter, a digit and an accented letter,
    // so a replacement may keep or break a date.
    static const QString noise = QStringLiteral(" ,.-/'x1A\u00e9");
    // Makes zero to three changes; with zero, the text stays a valid long date.
    const int changes = int(rng.bounded(4));
    // The isEmpty test keeps the range for the random position non-empty after removals.
    for (int k = 0; k < changes && !text.isEmpty(); ++k) {
        // at is below the current size, so text.at(at) is in range for whichever change follows.
        const auto at = qsizetype(rng.bounded(int(text.size())));
        switch (rng.bounded(5)) {
        case 0: text.remove(at, 1); break;
        // Doubling inserts a copy of the character in front of itself.
        case 1: text.insert(at, text.at(at)); break;
        case 2: text[at] = noise.at(rng.bounded(int(noise.size()))); break;
        // Flips the case of a letter. Other characters come back unchanged, so this change may
        // leave the text as it was.
        case 3: text[at] = text.at(at).isUpper() ? text.at(at).toLower() : text.at(at).toUpper(); break;
        default: text.insert(at, u' '); break;
        }
    }
    return text;
}

} // namespace

// Each private slot runs as a test function, and each _data slot supplies rows to the slot of the
// same name.
class TestLocaleServices : public QObject {
    Q_OBJECT

private slots:
    // The date recognition of numeric short formats, which reads every date
    // of a file when it is sorted or summed, accepts exactly what the
    // format's regular expression does, on random texts of digits and
    // separators.
    void numericDatesAsTheirPattern_data()
    {
        QTest::addColumn<QString>("locale");
        // These locales differ in separators, field order and zero padding.
        for (const char* name : {"en_US", "de_DE", "en_GB", "ja_JP", "nl_NL"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void numericDatesAsTheirPattern()
    {
        QFETCH(QString, locale);
        const QLocale l(locale);
        // The pattern comes from QLocale's own short format, not from the program's
        // shortDateFormat.
        const QString format = l.dateFormat(QLocale::ShortFormat);
        const DateReader read(l);
        // A fixed seed makes the 20000 texts the same on every run, so a failure can be
        // reproduced.
        QRandomGenerator rng(42);
        // Digits are listed twice, so each one is drawn twice as often as each separator.
        const QString alphabet = QStringLiteral("0123456789/.- 0123456789");
        int dates = 0;
        for (int i = 0; i < 20000; ++i) {
            QString text;
            // Each random text is zero to twelve characters long.
            const int length = int(rng.bounded(13));
            for (int k = 0; k < length; ++k)
                text += alphabet.at(rng.bounded(int(alphabet.size())));
            // Half the texts are dates of the format with noise around them.
            if (i % 2 == 0)
                text = l.toString(QDate(1900, 1, 1).addDays(rng.bounded(60000)), format)
                    + (i % 8 == 0 ? text.left(1) : QString());
            // The reference and the reader both see the same untrimmed text, and each does its own
            // trimming.
            const std::optional<QDate> reference = referenceNumericDate(text, format);
            const std::optional<QDate> got = read(text);
            // A text the pattern refuses may still be a long-format or ISO
            // date; what the pattern accepts must come out the same.
            if (reference)
                QCOMPARE(got, reference);
            else if (got)
                QVERIFY2(!l.toDate(text.trimmed(), QLocale::LongFormat).isNull()
                             || QDate::fromString(text.trimmed(), Qt::ISODate).isValid(),
                         qPrintable(text));
            // Counts the texts the pattern accepts, so the final check can demand that more than a
            // quarter are dates and the comparisons are not made mostly on refusals.
            dates += reference.has_value();
            // parseDate given the locale must agree with the DateReader on every text, whether or
            // not it is a date.
            QCOMPARE(quillary::parseDate(text, l), got);
        }
        QVERIFY(dates > 5000);
    }

    // Text in Latin-1 is read as the same text made a QString: digits,
    // separators, blanks of every kind, letters and the upper half.
    void latin1TextAsItsString_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char* name : {"en_US", "de_DE", "en_GB", "ja_JP", "fr_FR", "ar_EG", "C"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void latin1TextAsItsString()
    {
        QFETCH(QString, locale);
        const QLocale l(locale);
        const DateReader read(l);
        // A fixed seed, as above, keeps the texts reproducible.
        QRandomGenerator rng(7);
        // The bytes cover digits, separators, tab and newline, three bytes of the upper half, the
        // letters M, a and r, and the digits a second time, so digits are drawn more often.
        const QByteArray alphabet = QByteArray("0123456789/.-, \t\n") + "\xa0\xe9\xff" + "Mar"
            + "0123456789";
        int dates = 0;
        for (int i = 0; i < 20000; ++i) {
            QByteArray text;
            const int length = int(rng.bounded(16));
            for (int k = 0; k < length; ++k)
                text += alphabet.at(rng.bounded(int(alphabet.size())));
            if (i % 2 == 0) {
                // A date of the short format, blank padded as a stored field.
                const QString date =
                    l.toString(QDate(1900, 1, 1).addDays(rng.bounded(60000)),
                               l.dateFormat(QLocale::ShortFormat));
                // The date is padded with blanks to 15 bytes, the width of the date field. Every
                // sixth i appends the first random byte, if any, after the padding.
                text = date.toLatin1().leftJustified(15, ' ') + text.left(i % 6 == 0 ? 1 : 0);
            }
            // Reading a QLatin1StringView must give exactly what reading the same bytes converted
            // to QString gives, whether or not a date results.
            const std::optional<QDate> got = read(QLatin1StringView(text));
            QCOMPARE(got, read(QString::fromLatin1(text)));
            dates += got.has_value();
        }
        if (locale != QLatin1String("ar_EG")) // its dates are not Latin-1
            QVERIFY(dates > 5000);
    }

    // The outline that turns texts away before QLocale reads them never
    // turns away one that QLocale reads as a date of the format.
    void outlineAdmitsEveryDate_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char* name : {"en_US", "de_DE", "en_GB", "fr_FR", "es_ES", "ru_RU", "ja_JP",
                                 "hu_HU", "th_TH", "he_IL", "ar_EG", "fi_FI"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void outlineAdmitsEveryDate()
    {
        QFETCH(QString, locale);
        const QLocale l(locale);
        const QString format = l.dateFormat(QLocale::LongFormat);
        // A fixed seed makes the 4000 altered long dates the same on every run.
        QRandomGenerator rng(11);
        int dates = 0;
        for (int i = 0; i < 4000; ++i) {
            const QString text = nearLongDate(rng, l);
            // Only texts that QLocale itself reads in the long format are checked. The outline may
            // admit texts that are not dates, but it must admit each of these.
            if (l.toDate(text, format).isValid()) {
                QVERIFY2(mayBeDateOfFormat(text, format, l), qPrintable(text));
                ++dates;
            }
        }
        // More than a quarter of the altered texts must remain dates, so the check runs on enough
        // cases.
        QVERIFY(dates > 1000);
    }

    // The rows show that the outline asks for the format's literal punctuation and quoted words,
    // plus letters where the format has names, but not for real names or digits. "x,y,z" passes in
    // en_US, while "March 14, 1996", with one comma, does not.
    void outline_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("US long date") << "en_US" << "Thursday, March 14, 1996" << true;
        QTest::newRow("US other case") << "en_US" << "THURSDAY, MARCH 14, 1996" << true;
        QTest::newRow("US commas, letters") << "en_US" << "x,y,z" << true;
        QTest::newRow("US one comma") << "en_US" << "March 14, 1996" << false;
        QTest::newRow("US no commas") << "en_US" << "n/a 1234" << false;
        QTest::newRow("US no letter") << "en_US" << "1, 2, 3" << false;
        QTest::newRow("US short date") << "en_US" << "3/14/1996" << false;
        // In es_ES the quoted word "de" must appear twice; dropping one occurrence is enough to
        // refuse the text.
        QTest::newRow("ES quoted words") << "es_ES" << "jueves, 14 de marzo de 1996" << true;
        QTest::newRow("ES one word missing") << "es_ES" << "jueves, 14 de marzo 1996" << false;
        // The literal that follows the year in the Russian long format must be present.
        QTest::newRow("RU trailing literal") << "ru_RU" << QString::fromUtf8("четверг, 14 марта 1996 г.") << true;
        QTest::newRow("RU trailing literal missing") << "ru_RU" << QString::fromUtf8("четверг, 14 марта 1996") << false;
        // For fr_FR, letters alone are admitted and digits alone are not.
        QTest::newRow("FR letters only needed") << "fr_FR" << "n/a" << true;
        QTest::newRow("FR digits") << "fr_FR" << "14 03 1996" << false;
    }
    void outline()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, admitted);
        const QLocale l(locale);
        QCOMPARE(mayBeDateOfFormat(text, l.dateFormat(QLocale::LongFormat), l), admitted);
    }

    // cleanup runs after every test function, so a date fixed by one test never carries into the
    // next.
    void cleanup() { Clock::setFixedToday(std::nullopt); }

    // ---- dates -------------------------------------------------------

    void programLocaleReplacesOnlyTheCLocale_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("used");
        // Only C and POSIX are replaced, by en_US; any other locale is used as given.
        QTest::newRow("C") << "C" << "en_US";
        QTest::newRow("POSIX") << "POSIX" << "en_US";
        QTest::newRow("de_DE") << "de_DE" << "de_DE";
        QTest::newRow("en_GB") << "en_GB" << "en_GB";
    }
    void programLocaleReplacesOnlyTheCLocale()
    {
        QFETCH(QString, system);
        QFETCH(QString, used);
        QCOMPARE(programLocale(QLocale(system)).name(), used);
    }

    void shortDateHasFourDigitYears_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        // Short dates always carry four-digit years, so years outside 1950 to 2049, such as 2100,
        // are not lost. en_US writes month and day without leading zeros, while de_DE and en_GB
        // pad them.
        QTest::newRow("en_US") << "en_US" << QDate(1996, 3, 14) << "3/14/1996";
        QTest::newRow("en_US two-digit month") << "en_US" << QDate(2025, 12, 1) << "12/1/2025";
        QTest::newRow("en_US 2049") << "en_US" << QDate(2049, 1, 2) << "1/2/2049";
        QTest::newRow("en_US 1950") << "en_US" << QDate(1950, 1, 2) << "1/2/1950";
        QTest::newRow("de_DE") << "de_DE" << QDate(1996, 3, 14) << "14.03.1996";
        QTest::newRow("en_GB") << "en_GB" << QDate(1996, 3, 4) << "04/03/1996";
        QTest::newRow("en_GB 2100") << "en_GB" << QDate(2100, 12, 31) << "31/12/2100";
    }
    void shortDateHasFourDigitYears()
    {
        QFETCH(QString, locale);
        QFETCH(QDate, date);
        QFETCH(QString, text);
        LocaleGuard guard(locale);
        QCOMPARE(shortDate(date), text);
        QVERIFY(text.size() <= 15); // fits the date field
    }

    void shortDateFormats_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("format");
        // The program's short format uses four-digit years even where a locale's own short format
        // might not.
        QTest::newRow("en_US") << "en_US" << "M/d/yyyy";
        QTest::newRow("de_DE") << "de_DE" << "dd.MM.yyyy";
        QTest::newRow("en_GB") << "en_GB" << "dd/MM/yyyy";
    }
    void shortDateFormats()
    {
        QFETCH(QString, locale);
        QFETCH(QString, format);
        LocaleGuard guard(locale);
        QCOMPARE(shortDateFormat(), format);
    }

    void parseDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // invalid: not a date

        // A default QDate is invalid and marks the rows that must not parse.
        const QDate none;
        // en_US
        QTest::newRow("US four-digit year") << "en_US" << "3/14/1996" << QDate(1996, 3, 14);
        QTest::newRow("US leading zeros") << "en_US" << "03/04/1996" << QDate(1996, 3, 4);
        // Two-digit years use the pivot: 00 to 49 become 2000 to 2049, and 50 to 99 become 1950 to
        // 1999.
        QTest::newRow("US 96 is 1996") << "en_US" << "3/14/96" << QDate(1996, 3, 14);
        QTest::newRow("US 26 is 2026") << "en_US" << "1/2/26" << QDate(2026, 1, 2);
        QTest::newRow("US 49 is 2049") << "en_US" << "12/31/49" << QDate(2049, 12, 31);
        QTest::newRow("US 50 is 1950") << "en_US" << "1/1/50" << QDate(1950, 1, 1);
        // 2/29/00 is valid only because 00 becomes 2000, a leap year, so the pivot must come
        // before the calendar check.
        QTest::newRow("US 00 is 2000") << "en_US" << "2/29/00" << QDate(2000, 2, 29);
        QTest::newRow("US 99 is 1999") << "en_US" << "12/31/99" << QDate(1999, 12, 31);
        QTest::newRow("US four-digit 2049") << "en_US" << "1/1/2049" << QDate(2049, 1, 1);
        // Four-digit years are never pivoted.
        QTest::newRow("US four-digit 1949 stays") << "en_US" << "1/1/1949" << QDate(1949, 1, 1);
        QTest::newRow("US four-digit 2050 stays") << "en_US" << "1/1/2050" << QDate(2050, 1, 1);
        QTest::newRow("US blanks around") << "en_US" << "  3/14/1996   " << QDate(1996, 3, 14);
        QTest::newRow("US blanks of a stored field") << "en_US" << "3/14/96        "
                                                     << QDate(1996, 3, 14);
        // Besides the short format, the long format and ISO yyyy-MM-dd are read, with surrounding
        // blanks trimmed.
        QTest::newRow("US long format") << "en_US" << "Thursday, March 14, 1996"
                                        << QDate(1996, 3, 14);
        QTest::newRow("US ISO") << "en_US" << "1996-03-14" << QDate(1996, 3, 14);
        QTest::newRow("US ISO blanks around") << "en_US" << " 2024-02-29 " << QDate(2024, 2, 29);
        QTest::newRow("US leap day") << "en_US" << "2/29/2024" << QDate(2024, 2, 29);
        // Impossible days and months are refused, and 2/29 is accepted only in leap years; 1900 is
        // not one.
        QTest::newRow("US 13/45/96") << "en_US" << "13/45/96" << none;
        QTest::newRow("US 2/30/2025") << "en_US" << "2/30/2025" << none;
        QTest::newRow("US 2/29/2025") << "en_US" << "2/29/2025" << none;
        QTest::newRow("US 2/29/1900") << "en_US" << "2/29/1900" << none;
        QTest::newRow("US 4/31/96") << "en_US" << "4/31/96" << none;
        QTest::newRow("US month 0") << "en_US" << "0/10/96" << none;
        QTest::newRow("US day 0") << "en_US" << "1/0/96" << none;
        QTest::newRow("US ISO impossible") << "en_US" << "2025-02-30" << none;
        // ISO dates need a two-digit month and day. The next row has the ISO shape with non-ASCII
        // digits and is refused.
        QTest::newRow("US ISO one-digit month") << "en_US" << "1996-3-14" << none;
        QTest::newRow("US ISO other digits") << "en_US"
                                             << QString::fromUtf8("\xd9\xa1\xd9\xa9\xd9\xa9\xd9\xa6-03-14")
                                             << none;
        // Long dates are read regardless of case, but the weekday must agree with the date.
        QTest::newRow("US long format, other case") << "en_US" << "thursday, MARCH 14, 1996"
                                                    << QDate(1996, 3, 14);
        QTest::newRow("US long format, weekday wrong") << "en_US" << "Friday, March 14, 1996"
                                                       << none;
        QTest::newRow("US ISO month 13") << "en_US" << "1996-13-01" << none;
        // A year must have exactly two or four digits.
        QTest::newRow("US three-digit year") << "en_US" << "3/14/996" << none;
        QTest::newRow("US one-digit year") << "en_US" << "3/14/6" << none;
        QTest::newRow("US five-digit year") << "en_US" << "3/14/19966" << none;
        QTest::newRow("US no year") << "en_US" << "3/14" << none;
        QTest::newRow("US trailing garbage") << "en_US" << "3/14/1996x" << none;
        QTest::newRow("US leading garbage") << "en_US" << "x3/14/1996" << none;
        // A text in another locale's order or with other separators is refused, not reinterpreted.
        QTest::newRow("US day first") << "en_US" << "14/3/1996" << none;
        QTest::newRow("US German style") << "en_US" << "14.03.1996" << none;
        QTest::newRow("US sign in year") << "en_US" << "3/14/-96" << none;
        QTest::newRow("US empty") << "en_US" << "" << none;
        QTest::newRow("US blanks") << "en_US" << "               " << none;
        QTest::newRow("US word") << "en_US" << "yesterday" << none;
        QTest::newRow("US number") << "en_US" << "1234.5" << none;
        QTest::newRow("US separators only") << "en_US" << "//" << none;
        // de_DE
        QTest::newRow("DE four-digit year") << "de_DE" << "14.03.1996" << QDate(1996, 3, 14);
        // de_DE accepts one-digit day and month even though its own format pads them.
        QTest::newRow("DE short parts") << "de_DE" << "4.3.96" << QDate(1996, 3, 4);
        QTest::newRow("DE 26 is 2026") << "de_DE" << "01.02.26" << QDate(2026, 2, 1);
        QTest::newRow("DE 50 is 1950") << "de_DE" << "01.02.50" << QDate(1950, 2, 1);
        QTest::newRow("DE long format") << "de_DE" << "Donnerstag, 14. März 1996"
                                        << QDate(1996, 3, 14);
        QTest::newRow("DE ISO") << "de_DE" << "1996-03-14" << QDate(1996, 3, 14);
        QTest::newRow("DE blanks around") << "de_DE" << " 14.03.1996 " << QDate(1996, 3, 14);
        QTest::newRow("DE 30.02.2025") << "de_DE" << "30.02.2025" << none;
        QTest::newRow("DE 45.13.96") << "de_DE" << "45.13.96" << none;
        QTest::newRow("DE US style") << "de_DE" << "3/14/1996" << none;
        QTest::newRow("DE garbage") << "de_DE" << "kein Datum" << none;
        // en_GB
        QTest::newRow("GB four-digit year") << "en_GB" << "14/03/1996" << QDate(1996, 3, 14);
        QTest::newRow("GB short parts") << "en_GB" << "4/3/96" << QDate(1996, 3, 4);
        // The pivot's upper end holds in en_GB as well.
        QTest::newRow("GB 49 is 2049") << "en_GB" << "31/12/49" << QDate(2049, 12, 31);
        QTest::newRow("GB long format") << "en_GB" << "Thursday, 14 March 1996"
                                        << QDate(1996, 3, 14);
        QTest::newRow("GB ISO") << "en_GB" << "1996-03-14" << QDate(1996, 3, 14);
        QTest::newRow("GB US style") << "en_GB" << "3/14/1996" << none;
        QTest::newRow("GB 30/02/2025") << "en_GB" << "30/02/2025" << none;
    }
    void parseDate()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        LocaleGuard guard(locale);
        // parseDate without a locale reads in the locale that the LocaleGuard above set.
        const std::optional<QDate> parsed = quillary::parseDate(text);
        if (date.isValid()) {
            QVERIFY2(parsed.has_value(), qPrintable(text));
            QCOMPARE(*parsed, date);
        } else {
            QVERIFY2(!parsed.has_value(), qPrintable(parsed->toString(Qt::ISODate)));
        }
    }

    // Whatever date the program writes, it reads back as the same date.
    void shortDateReadsBack_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char* name : {"en_US", "de_DE", "en_GB", "fr_FR", "ja_JP", "C"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void shortDateReadsBack()
    {
        QFETCH(QString, locale);
        LocaleGuard guard(locale);
        // Steps of 13 days from 1900 to the end of 2100 give about 5650 dates across every month
        // and weekday. They include years outside the two-digit window, which only four-digit
        // writing keeps.
        for (QDate d(1900, 1, 1); d.year() < 2101; d = d.addDays(13)) {
            const auto back = quillary::parseDate(shortDate(d));
            QVERIFY2(back.has_value(), qPrintable(shortDate(d)));
            QCOMPARE(*back, d);
        }
    }

    void clockCanBeStopped()
    {
        // Once today is fixed, Clock::today returns exactly that date.
        Clock::setFixedToday(QDate(1996, 3, 14));
        QCOMPARE(Clock::today(), QDate(1996, 3, 14));
        Clock::setFixedToday(std::nullopt);
        // After clearing, today follows the system date again; one day of slack lets the test
        // cross midnight between the two calls.
        QVERIFY(qAbs(Clock::today().daysTo(QDate::currentDate())) <= 1);
    }

    void daysBetween_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<qint64>("days");
        // daysBetween is signed and counts from the first date to the second. 1996-02-28 to 03-01
        // spans the leap day and is 2, and going back a year across 1996-02-29 gives -366.
        QTest::newRow("same day") << QDate(1996, 3, 14) << QDate(1996, 3, 14) << qint64(0);
        QTest::newRow("over a leap day") << QDate(1996, 2, 28) << QDate(1996, 3, 1) << qint64(2);
        QTest::newRow("backwards") << QDate(1996, 3, 14) << QDate(1995, 3, 14) << qint64(-366);
    }
    void daysBetween()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(qint64, days);
        QCOMPARE(quillary::daysBetween(from, to), days);
    }
};

QUILLARY_CORE_TEST_MAIN(TestLocaleServices)
#include "tst_localeservices.moc"
