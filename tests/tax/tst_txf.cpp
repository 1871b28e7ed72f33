// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The TXF export: a small year byte for byte against a file kept in the
// fixtures, every other export read back by a strict reader of its own
// (txfreader.h) and compared record by record with what was exported, sign
// included; texts that try to break the file; amounts and file names.

#include "tax/txf.h"
#include "tax/txfreader.h"
#include "support/testenv.h"

#include <limits>

using namespace quillary;
using namespace quillary::test;

namespace {

Currency dollars(double amount)
{
    return Currency{qRound64(amount * Currency::kScale)};
}

TxfDetail detail(int month, int day, const QString& description, double amount)
{
    return {QDate(2025, month, day), description, dollars(amount)};
}

// A small household with a side business: wages, interest from two banks
// (one tax line, two lines of it, each named), charity with a refund among
// the gifts, advertising from two categories, and a category of one record.
std::vector<TxfItem> smallYear()
{
    std::vector<TxfItem> items;
    items.push_back({458, +1, dollars(41250.00), {}, {}});
    items.push_back({287, +1, dollars(120.00), QStringLiteral("First Savings"),
                     {detail(3, 31, QStringLiteral("Interest Q1"), 55.25),
                      detail(6, 30, QStringLiteral("Interest Q2"), 64.75)}});
    items.push_back({287, +1, dollars(18.40), QStringLiteral("Crédit Union Café"),
                     {detail(12, 31, QStringLiteral("Year's interest"), 18.40)}});
    items.push_back({280, -1, dollars(575.00), {},
                     {detail(2, 20, QStringLiteral("United Way"), 500.00),
                      detail(2, 24, QStringLiteral("Red Cross"), 125.00),
                      detail(3, 2, QStringLiteral("Red Cross, gift returned"), -50.00)}});
    items.push_back({304, -1, dollars(668.00), {},
                     {detail(7, 12, QStringLiteral("Anzeige Straße & Söhne"), 568.00),
                      detail(8, 7, QStringLiteral("Radio spot"), 100.00)}});
    items.push_back({281, -1, dollars(249.99), {},
                     {detail(4, 10, QStringLiteral("Tax preparer"), 249.99)}});
    return items;
}

TxfOptions options(bool details)
{
    return {QStringLiteral("Quillary 2.1"), QDate(2026, 2, 3), details};
}

// The cents an amount is written as: half a cent away from zero, negated
// for an expense item. Worked out here on its own, not by the writer's code.
qint64 expectedCents(Currency amount, int sign)
{
    const qint64 cents = (amount.units + (amount.units < 0 ? -50 : 50)) / 100;
    return sign < 0 ? -cents : cents;
}

// What the reader found against what was exported: the records in order,
// each item's details (when asked for) ahead of its summary, the line of
// each reference number counted from 1, every amount with its sign, the P
// and X lines. Empty when all agree.
QStringList mismatches(const TxfRead& read, const std::vector<TxfItem>& items,
                       const TxfOptions& opts)
{
    QStringList found = read.problems;
    if (read.version != u"042")
        found << QStringLiteral("version %1").arg(read.version);
    if (read.program != txfText(opts.program))
        found << QStringLiteral("program %1").arg(read.program);
    if (read.exported != opts.exported.toString(QStringLiteral("MM/dd/yyyy")))
        found << QStringLiteral("export date %1").arg(read.exported);
    std::size_t k = 0;
    QHash<int, int> linesOfRef;
    auto take = [&](QChar type, int ref, int line, qint64 cents, const QString& what)
        -> const TxfRecord* {
        if (k >= read.records.size()) {
            found << what + QStringLiteral(": missing");
            return nullptr;
        }
        const TxfRecord& r = read.records[k++];
        if (r.type != type || r.ref != ref || r.copy != 1 || r.line != line || r.cents != cents)
            found << QStringLiteral("%1: read T%2 N%3 C%4 L%5 $%6 cents, expected T%7 N%8 C1 L%9 "
                                    "$%10 cents")
                         .arg(what, QString(r.type))
                         .arg(r.ref)
                         .arg(r.copy)
                         .arg(r.line)
                         .arg(r.cents.value_or(-999999))
                         .arg(type)
                         .arg(ref)
                         .arg(line)
                         .arg(cents);
        return &r;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TxfItem& item = items[i];
        const int line = ++linesOfRef[item.ref];
        for (std::size_t j = 0; opts.details && j < item.details.size(); ++j) {
            const TxfDetail& d = item.details[j];
            const QString what = QStringLiteral("item %1 detail %2").arg(i).arg(j);
            const TxfRecord* r = take(u'D', item.ref, line, expectedCents(d.amount, item.sign), what);
            if (!r)
                continue;
            const QString x = r->x.value_or(QStringLiteral("<none>"));
            const QString date = d.date.toString(QStringLiteral("MM/dd/yyyy")).rightJustified(10);
            const QString text = txfText(d.description);
            QString wanted = date + QString(39, u' ') + text;
            while (wanted.endsWith(u' '))
                wanted.chop(1);
            if (x != wanted)
                found << QStringLiteral("%1: X line \"%2\", expected \"%3\"").arg(what, x, wanted);
        }
        const QString what = QStringLiteral("item %1 summary").arg(i);
        const TxfRecord* r = take(u'S', item.ref, line, expectedCents(item.total, item.sign), what);
        if (r && r->p.has_value() != !item.text.isEmpty())
            found << what + QStringLiteral(": P line present or missing wrongly");
        if (r && r->p && *r->p != txfText(item.text))
            found << what + QStringLiteral(": P \"%1\"").arg(*r->p);
    }
    if (k != read.records.size())
        found << QStringLiteral("%1 records more than exported").arg(read.records.size() - k);
    return found;
}

void checkRoundTrip(const std::vector<TxfItem>& items, const TxfOptions& opts)
{
    const TxfRead read = readTxf(txfFile(items, opts));
    const QStringList found = mismatches(read, items, opts);
    QVERIFY2(found.isEmpty(), qPrintable(found.mid(0, 8).join(u'\n')));
}

} // namespace

Q_DECLARE_METATYPE(std::vector<TxfItem>)

class TestTxf : public QObject {
    Q_OBJECT

private slots:
    // The small year as a tax program receives it, compared byte for byte
    // with the file kept beside the tests: the header, each item's detail
    // records ahead of its summary, the second interest line numbered 2,
    // expenses negative and the refund among them positive, accents gone.
    void smallYearGolden()
    {
        const QByteArray written = txfFile(smallYear(), options(true));
        const QByteArray kept =
            fileContents(QStringLiteral(QUILLARY_FIXTURES "/txf/small-year.txf"));
        if (written != kept) {
            const QList<QByteArray> a = written.split('\n');
            const QList<QByteArray> b = kept.split('\n');
            for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
                QCOMPARE(a.value(i), b.value(i)); // names the first line that differs
        }
        QCOMPARE(written, kept);
        // The kept file itself passes the reader: it was checked, not just
        // copied from the writer's output.
        QVERIFY(readTxf(kept).problems.isEmpty());
    }

    // Exports read back and compared record by record.
    void roundTrip_data()
    {
        QTest::addColumn<std::vector<TxfItem>>("items");
        QTest::addColumn<bool>("details");
        QTest::newRow("small year, details") << smallYear() << true;
        QTest::newRow("small year, totals only") << smallYear() << false;
        QTest::newRow("nothing to export") << std::vector<TxfItem>{} << true;
        QTest::newRow("one income, no text") << std::vector<TxfItem>{{257, +1, dollars(10), {}, {}}} << false;
        // An expense category whose refunds outweigh its costs, an income
        // category that lost money: the sign turns with the total's.
        QTest::newRow("totals below zero")
            << std::vector<TxfItem>{{304, -1, dollars(-20), {}, {detail(1, 1, "refund", -20)}},
                                    {287, +1, dollars(-3.5), {}, {detail(1, 2, "fee", -3.5)}}}
            << true;
        QTest::newRow("zero total") << std::vector<TxfItem>{{281, -1, Currency{}, {}, {}}} << true;
        QTest::newRow("sub-cent amounts")
            << std::vector<TxfItem>{{281, -1, Currency{12345}, {},
                                     {{QDate(2025, 1, 1), "a", Currency{4999}},
                                      {QDate(2025, 1, 2), "b", Currency{-50}}}}}
            << true;
        QTest::newRow("one reference number three times")
            << std::vector<TxfItem>{{287, +1, dollars(1), "Bank A", {detail(1, 1, "a", 1)}},
                                    {280, -1, dollars(2), {}, {}},
                                    {287, +1, dollars(3), "Bank B", {detail(1, 1, "b", 3)}},
                                    {287, +1, dollars(4), "Bank C", {}}}
            << true;
        QTest::newRow("detail without a date or description")
            << std::vector<TxfItem>{{304, -1, dollars(5), {}, {{QDate(), {}, dollars(5)}}}}
            << true;
        std::vector<TxfItem> many;
        for (int i = 0; i < 40; ++i) {
            TxfItem item{256 + i, i % 3 ? -1 : +1, dollars(i * 7.25), {}, {}};
            for (int j = 0; j < i; ++j)
                item.details.push_back(detail(1 + j % 12, 1 + j % 28, QStringLiteral("r%1").arg(j), 7.25));
            many.push_back(item);
        }
        QTest::newRow("forty categories") << many << true;
    }
    void roundTrip()
    {
        QFETCH(std::vector<TxfItem>, items);
        QFETCH(bool, details);
        checkRoundTrip(items, options(details));
    }

    // The details add up to the summary they stand before, as a tax
    // program that lists them beside the line expects.
    void detailsAddUpToTheirSummary()
    {
        const TxfRead read = readTxf(txfFile(smallYear(), options(true)));
        QVERIFY(read.problems.isEmpty());
        qint64 sum = 0;
        int detailsSeen = 0;
        for (const TxfRecord& r : read.records) {
            if (r.type == u'D') {
                sum += *r.cents;
                ++detailsSeen;
            } else {
                if (detailsSeen > 0)
                    QCOMPARE(sum, *r.cents);
                sum = 0;
                detailsSeen = 0;
            }
        }
    }

    // Texts that would break a careless writer, in every place a text goes:
    // the program's name, a P line, a detail's description. The file stays
    // sound and every text comes out as expected.
    void hostileTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only blanks") << "   \t " << "";
        QTest::newRow("caret alone") << "^" << "";
        QTest::newRow("record end smuggled in") << "a\r\n^\r\nTS\r\nN1" << "a TS N1";
        QTest::newRow("bare line feed and caret") << "x\n^\ny" << "x y";
        QTest::newRow("carriage return") << "x\ry" << "x y";
        QTest::newRow("tabs and blanks") << "\tx \t  y\t" << "x y";
        QTest::newRow("unicode line separator") << QString::fromUtf8("x\u2028y") << "x y";
        QTest::newRow("control characters") << QString::fromUtf8("a\x01\x1b[2Jb\x7f") << "a[2Jb";
        QTest::newRow("accents") << QString::fromUtf8("Société Générale, Zürich") << "Societe Generale, Zurich";
        QTest::newRow("letters without decomposition")
            << QString::fromUtf8("Øresund Æble Łódź Straße Œuvre þing") << "Oresund AEble Lodz Strasse OEuvre thing";
        QTest::newRow("typographic punctuation")
            << QString::fromUtf8("“Joe’s” – bar — ½") << "\"Joe's\" - bar - 1/2";
        QTest::newRow("ligature and full width") << QString::fromUtf8("ﬁle ＡＢＣ") << "file ABC";
        QTest::newRow("no latin letters") << QString::fromUtf8("日本 Пример") << "";
        QTest::newRow("emoji") << QString::fromUtf8("Tea 🍵 shop") << "Tea shop";
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x" << "x";
        QTest::newRow("no-break space") << QString::fromUtf8("a\u00a0\u00a0b") << "a b";
        QTest::newRow("nul") << QString::fromLatin1("a\0b", 3) << "ab";
        QTest::newRow("200 characters") << QString(200, u'w') << QString(60, u'w');
        QTest::newRow("cut at a blank") << QString(59, u'a') + " bcd" << QString(59, u'a');
        QTest::newRow("long with accents") << QString(100, QChar(0xE9)) << QString(60, u'e');
        QTest::newRow("field letters") << "$-1.00" << "$-1.00";
    }
    void hostileTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(txfText(text), written);
        const std::vector<TxfItem> items{
            {287, +1, dollars(1), text, {detail(5, 6, text, 1)}},
            {280, -1, dollars(2), text.isEmpty() ? QStringLiteral("x") : text,
             {detail(5, 7, text, 2)}}};
        TxfOptions opts = options(true);
        opts.program = text;
        const TxfRead read = readTxf(txfFile(items, opts));
        const QStringList found = mismatches(read, items, opts);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        QCOMPARE(read.program, written);
        QCOMPARE(read.records.size(), std::size_t(4));
        if (!text.isEmpty())
            QCOMPARE(read.records[1].p.value_or("<none>"), written);
    }

    void amounts_data()
    {
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0.00";
        QTest::newRow("a cent") << qint64(100) << "0.01";
        QTest::newRow("minus a cent") << qint64(-100) << "-0.01";
        QTest::newRow("whole dollars") << qint64(1250000) << "125.00";
        QTest::newRow("dimes") << qint64(-125000) << "-12.50";
        QTest::newRow("no grouping") << qint64(12345678900) << "1234567.89";
        QTest::newRow("just under half a cent") << qint64(49) << "0.00";
        QTest::newRow("half a cent up") << qint64(50) << "0.01";
        QTest::newRow("half a cent down, negative") << qint64(-50) << "-0.01";
        QTest::newRow("negative rounding to nothing: no sign") << qint64(-49) << "0.00";
        QTest::newRow("carry into dollars") << qint64(99950) << "10.00";
        QTest::newRow("largest") << max << "922337203685477.58";
        QTest::newRow("smallest") << min << "-922337203685477.58";
    }
    void amounts()
    {
        QFETCH(qint64, units);
        QFETCH(QString, text);
        QCOMPARE(txfAmount(Currency{units}), text);
    }

    // An expense item's total is negated as written; the most negative
    // total has no counterpart among the numbers and must not overflow.
    void signs_data()
    {
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        QTest::addColumn<int>("sign");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("written");
        QTest::newRow("income") << +1 << qint64(1234500) << "123.45";
        QTest::newRow("expense") << -1 << qint64(1234500) << "-123.45";
        QTest::newRow("expense below zero") << -1 << qint64(-1234500) << "123.45";
        QTest::newRow("income below zero") << +1 << qint64(-1234500) << "-123.45";
        QTest::newRow("expense of nothing") << -1 << qint64(0) << "0.00";
        QTest::newRow("expense rounding to nothing") << -1 << qint64(30) << "0.00";
        QTest::newRow("any negative sign negates") << -7 << qint64(10000) << "-1.00";
        QTest::newRow("smallest, negated") << -1 << min << "922337203685477.58";
        QTest::newRow("smallest, as it is") << +1 << min << "-922337203685477.58";
    }
    void signs()
    {
        QFETCH(int, sign);
        QFETCH(qint64, units);
        QFETCH(QString, written);
        const QByteArray file = txfFile({{521, sign, Currency{units}, {}, {}}}, options(false));
        QVERIFY2(file.contains("\r\n$" + written.toLatin1() + "\r\n^\r\n"), file.constData());
    }

    // The day of the export in the header, the months and days in two
    // digits; without a day given, today's.
    void exportDate()
    {
        TxfOptions opts = options(false);
        opts.exported = QDate(2026, 3, 4);
        QVERIFY(txfFile({}, opts).startsWith("V042\r\nAQuillary 2.1\r\nD03/04/2026\r\n^\r\n"));
        PinnedDay day(QDate(2026, 1, 15));
        opts.exported = QDate();
        QCOMPARE(txfFile({}, opts), QByteArray("V042\r\nAQuillary 2.1\r\nD01/15/2026\r\n^\r\n"));
    }

    // Details only when asked for, even when the items carry them.
    void detailsOnlyWhenAsked()
    {
        const QByteArray totals = txfFile(smallYear(), options(false));
        QVERIFY(!totals.contains("TD\r\n"));
        QVERIFY(!totals.contains("\r\nX"));
        QCOMPARE(totals.count("TS\r\n"), qsizetype(smallYear().size()));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("dataFile");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("name");
        QTest::newRow("data file") << "/home/ann/Taxrecs.dat" << 2025 << "Taxrecs 2025.txf";
        QTest::newRow("without extension") << "/home/ann/Taxrecs" << 2025 << "Taxrecs 2025.txf";
        QTest::newRow("relative path") << "books/Taxrecs.dat" << 2024 << "Taxrecs 2024.txf";
        QTest::newRow("bare name") << "Taxrecs.dat" << 1996 << "Taxrecs 1996.txf";
        QTest::newRow("other extension") << "/d/records.csv" << 2025 << "records 2025.txf";
        QTest::newRow("dots in the name") << "/d/taxes.2025.dat" << 2025 << "taxes.2025 2025.txf";
        QTest::newRow("blanks in folder and name") << "/my docs/Home Office.dat" << 2025
                                                   << "Home Office 2025.txf";
        QTest::newRow("dotted folder") << "/d/v1.2/Taxrecs" << 2025 << "Taxrecs 2025.txf";
        QTest::newRow("no data file yet") << "" << 2025 << "Quillary 2025.txf";
        QTest::newRow("no year") << "/home/ann/Taxrecs.dat" << 0 << "Taxrecs.txf";
    }
    void fileNames()
    {
        QFETCH(QString, dataFile);
        QFETCH(int, year);
        QFETCH(QString, name);
        QCOMPARE(txfFileName(dataFile, year), name);
    }

    // The test's reader of record formats finds what a tax program would
    // stumble on, so that files it passes are known to be sound.
    void formatReaderFinds_data()
    {
        QTest::addColumn<QStringList>("records"); // "TS N287 L1 P Bank", one a record
        QTest::addColumn<QString>("problem");     // "": none
        QTest::newRow("sound") << QStringList{"TD N287 L1", "TS N287 L1 P Bank A", "TS N287 L2 P Bank B",
                                              "TS N304 L1"} << "";
        QTest::newRow("P line on format 1") << QStringList{"TS N304 L1 P Ads"} << "a P line in a format-1 summary";
        QTest::newRow("format 3 without P") << QStringList{"TS N286 L1"} << "without its description";
        QTest::newRow("two payers merged") << QStringList{"TS N287 L1 P Bank", "TS N287 L2 P BANK"}
                                           << "the P line of another item";
        QTest::newRow("lines not in turn") << QStringList{"TS N287 L2 P Bank"} << "L 2 where 1 was due";
        QTest::newRow("format 1 twice") << QStringList{"TS N304 L1", "TS N304 L2"} << "a second item";
        QTest::newRow("detail after") << QStringList{"TS N304 L1", "TD N304 L1"} << "a detail after its summary";
        QTest::newRow("detail alone") << QStringList{"TD N304 L1"} << "details without a summary";
        QTest::newRow("unknown code") << QStringList{"TS N9 L1"} << "not a reference number";
    }
    void formatReaderFinds()
    {
        QFETCH(QStringList, records);
        QFETCH(QString, problem);
        QByteArray file = "V042\r\nAtest\r\nD01/01/2027\r\n^\r\n";
        for (const QString& r : records) {
            const QStringList w = r.split(u' ');
            file += w[0].toLatin1() + "\r\n" + w[1].toLatin1() + "\r\nC1\r\n" + w[2].toLatin1()
                + "\r\n$1.00\r\n";
            if (w.size() > 3)
                file += "P" + w.mid(4).join(u' ').toLatin1() + "\r\n";
            if (w[0] == u"TD")
                file += "X01/01/2026\r\n";
            file += "^\r\n";
        }
        const TxfRead read = readTxf(file);
        QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'\n')));
        const QStringList found = txfFormatProblems(read);
        if (problem.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        else
            QVERIFY2(found.join(u'\n').contains(problem), qPrintable(found.join(u'\n')));
    }
};

QUILLARY_CORE_TEST_MAIN(TestTxf)
#include "tst_txf.moc"
