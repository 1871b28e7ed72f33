// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How well and how fast receipts are read: each receipt of a folder of
// receipts with their facts (NAME.jpg or NAME.pdf beside NAME.json, as in
// the workplace's shared fixtures) and eleven US shop receipts drawn here
// and spoilt as phone photos are (slanted, shrunk, shadowed, grainy, one
// upside down, one as large as a phone takes it), each read by the quillary-receipt helper and its proposals
// compared with the facts.
//
// Usage: bench_receiptreading [FOLDER]   (default: the shared fixtures
// beside the project, ../shared/fixtures/receipts)

#include "platform/helperprocess.h"
#include "receipts/receiptread.h"
#include "receipts/receipttext.h"
#include "support/receiptpictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace quillary;

namespace {

// One receipt to read and the values it should give: path is the picture or PDF, merchant, date
// and total are the facts, locale is what the text is read with, photo marks the drawn ones, and
// pdf is set from the .pdf suffix.
struct Fact {
    QString name;
    QString path;
    QString merchant;
    QDate date;
    QString total;
    QLocale locale;
    bool photo = false;
    bool pdf = false;
};

// Tallies for one group of receipts; count includes receipts the helper could not read, and
// sureWrong counts receipts, not values, with at least one wrong value proposed as sure.
struct Score {
    int count = 0, totals = 0, dates = 0, merchants = 0, sureWrong = 0;
};

// Keeps only letters and digits, upper-cased, so spacing and punctuation cannot decide a match:
// "Dr. Maria Gonzales" becomes "DRMARIAGONZALES".
QString lettersOnly(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c.isLetterOrNumber())
            out += c.toUpper();
    return out;
}

// The merchant is right when the proposal and the fact's name share their
// beginning: OCR's slips further on ("SDN 8HD") do not matter to a person.
bool sameMerchant(const QString& proposed, const QString& fact)
{
    const QString a = lettersOnly(proposed);
    const QString b = lettersOnly(fact);
    // Compares at most six leading characters and never more than the shorter name has: "OFFICE
    // DEPOT #1123" against "Office Dep0t" compares "OFFICE" with "OFFICE" and matches; a proposal
    // of "OF" gives n = 2 and never matches.
    const int n = int(std::min<qsizetype>(6, std::min(a.size(), b.size())));
    return n >= 3 && a.left(n) == b.left(n);
}

// Only DE and MY get their own locale; any other code, including an empty one from a missing
// country key, is read as US English.
QLocale localeOf(const QString& country)
{
    if (country == u"DE")
        return QLocale(QLocale::German, QLocale::Germany);
    if (country == u"MY")
        return QLocale(QLocale::English, QLocale::Malaysia);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Goes through the folder's JSON files in name order; a file that cannot be opened is skipped, and
// one that is not valid JSON yields an empty object, so its facts stay empty.
std::vector<Fact> sharedFacts(const QString& folder)
{
    std::vector<Fact> facts;
    const QDir dir(folder);
    for (const QString& json : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(json));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        Fact f;
        // Drops ".json" to get the name shared with the receipt file.
        f.name = json.chopped(5);
        // The suffixes are tried in order without stopping, so when several files exist the last
        // match wins: .png over .pdf over .jpg.
        for (const char* suffix : {".jpg", ".pdf", ".png"})
            if (QFile::exists(dir.filePath(f.name + QLatin1String(suffix))))
                f.path = dir.filePath(f.name + QLatin1String(suffix));
        // Facts without a receipt file beside them are left out and count in no score.
        if (f.path.isEmpty())
            continue;
        f.pdf = f.path.endsWith(u".pdf");
        f.merchant = o.value(u"company").toString();
        // Anything but an ISO date, or no date at all, gives an invalid QDate, which no valid
        // proposed date equals.
        f.date = QDate::fromString(o.value(u"date").toString(), Qt::ISODate);
        // The total stays text here and is parsed only when scored, with its commas removed.
        f.total = o.value(u"total").toString();
        f.locale = localeOf(o.value(u"country").toString());
        facts.push_back(f);
    }
    return facts;
}

// Draws each listed receipt with its look values as they stand, saves it as a JPEG of quality 80
// in folder, and records the values it was drawn with as its facts.
std::vector<Fact> drawnPhotos(const QString& folder)
{
    struct Drawn {
        const char* merchant;
        const char* date;
        QStringList items, prices;
        const char* tax;
        const char* total;
        testing::ReceiptLook look;
    };
    // Each total is its prices plus tax, e.g. 42.99 + 6.49 + 3.09 = 52.57; dates are MM/dd/yyyy,
    // the same form used to parse them below.
    const std::vector<Drawn> drawn = {
        {"OFFICE DEPOT #1123", "03/14/2026", {"COPY PAPER 8.5X11", "STAPLES 5000"}, {"42.99", "6.49"}, "3.09", "52.57", {10, 3, 0.55, 12, true, 1}},
        {"HOME DEPOT 4410", "04/02/2026", {"2X4 STUD 8FT", "WOOD SCREWS"}, {"31.44", "9.97"}, "2.59", "44.00", {10, -4, 0.5, 18, false, 2}},
        {"STAPLES STORE 0918", "05/21/2026", {"INK CARTRIDGE 63XL"}, {"64.99"}, "4.06", "69.05", {11, 2, 0.6, 10, true, 3}},
        {"SHELL OIL 5713", "06/09/2026", {"UNLEADED 12.4 GAL"}, {"43.28"}, "0.00", "43.28", {10, 180, 0.55, 8, false, 4}},
        {"BEST BUY 00291", "07/18/2026", {"USB-C HUB", "HDMI CABLE 6FT"}, {"49.99", "14.99"}, "4.06", "69.04", {10, -2, 0.45, 15, true, 5}},
        {"COSTCO WHSE #0471", "08/03/2026", {"PRINTER PAPER 10PK", "COFFEE 2LB", "FOLDERS 100CT"}, {"54.99", "17.49", "12.99"}, "5.31", "90.78", {10, 5, 0.5, 12, false, 6}},
        {"FEDEX OFFICE 1834", "09/11/2026", {"PRINT COLOR 50PG", "BINDING"}, {"37.50", "6.99"}, "2.78", "47.27", {11, -6, 0.55, 20, true, 7}},
        {"WALGREENS #5517", "10/27/2026", {"BATTERIES AA 8PK"}, {"11.99"}, "0.75", "12.74", {10, 1.5, 0.45, 10, false, 8}},
        {"PANERA BREAD 2201", "11/05/2026", {"TURKEY SANDWICH", "SOUP BOWL", "ICED TEA"}, {"10.49", "7.29", "2.99"}, "1.30", "22.07", {10, -3, 0.6, 14, true, 9}},
        {"UPS STORE 6620", "12/01/2026", {"PRIORITY SHIPPING", "BOX MEDIUM"}, {"24.85", "3.99"}, "0.25", "29.09", {10, 4, 0.5, 16, false, 10}},
        // As large as a phone takes it (some 2,500 by 3,500 pixels).
        {"TARGET T-1402", "12/05/2026", {"PRINTER INK", "NOTEBOOKS 3PK"}, {"34.99", "8.49"}, "2.72", "46.20", {12, -3, 3.0, 10, true, 11}},
    };
    std::vector<Fact> facts;
    int i = 0;
    for (const Drawn& d : drawn) {
        const QStringList lines = testing::usReceiptLines(QLatin1String(d.merchant), QLatin1String(d.date), d.items,
                                                          d.prices, QLatin1String(d.tax), QLatin1String(d.total));
        const QImage photo = testing::drawReceipt(lines, d.look);
        Fact f;
        // Names run photo_01 to photo_11, padded to two digits so they sort in order.
        f.name = QStringLiteral("photo_%1").arg(++i, 2, 10, QChar(u'0'));
        f.path = QDir(folder).filePath(f.name + QStringLiteral(".jpg"));
        photo.save(f.path, "JPEG", 80);
        f.merchant = QLatin1String(d.merchant);
        f.date = QDate::fromString(QLatin1String(d.date), QStringLiteral("MM/dd/yyyy"));
        f.total = QLatin1String(d.total);
        // Every drawn receipt is a US one, read with US English.
        f.locale = localeOf(QStringLiteral("US"));
        f.photo = true;
        facts.push_back(f);
    }
    return facts;
}

// Wall time of one readReceiptWords call in milliseconds; the words, or nothing on failure, and
// the error reach the caller through the pointers.
double readMs(const QString& path, std::optional<ReceiptWords>* words, QString* error)
{
    QElapsedTimer timer;
    timer.start();
    *words = readReceiptWords(path, error);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    // The platform must be set before QGuiApplication is built, since that is when it is chosen;
    // offscreen lets the pictures be drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The helper is looked for in the folder of the helper path fixed at build time.
    setHelperFolder(QFileInfo(QStringLiteral(QUILLARY_RECEIPT_HELPER)).absolutePath());
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral(QUILLARY_SOURCE_DIR "/../shared/fixtures/receipts");
    QTemporaryDir work;
    // With QUILLARY_BENCH_KEEP set, the drawn pictures stay on disk after the run and their folder
    // is printed.
    if (qEnvironmentVariableIsSet("QUILLARY_BENCH_KEEP")) work.setAutoRemove(false), std::printf("drawn in %s\n", qPrintable(work.path()));
    std::vector<Fact> facts = sharedFacts(folder);
    // An empty or missing folder is no failure: the run goes on with the drawn photos alone.
    if (facts.empty())
        std::printf("No receipts with facts in %s: only the drawn photos are read.\n",
                    qPrintable(folder));
    const std::vector<Fact> photos = drawnPhotos(work.path());
    facts.insert(facts.end(), photos.begin(), photos.end());

    // The floor: the helper started on a file it refuses at once (an empty
    // one), the cost of a process and its libraries.
    const QString empty = QDir(work.path()).filePath(QStringLiteral("empty.jpg"));
    // The temporary QFile is created, opened and closed within this statement, leaving a file of
    // zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    std::vector<double> floors;
    for (int i = 0; i < 5; ++i) {
        std::optional<ReceiptWords> none;
        QString error;
        floors.push_back(readMs(empty, &none, &error));
    }
    std::sort(floors.begin(), floors.end());
    // With five runs this is the median, floors[2].
    const double floor = floors[floors.size() / 2];

    Score scans, drawnScore;
    double slowestPhoto = 0, slowestScan = 0, slowestPdfText = 0;
    // A fixed day passed to readReceiptText keeps the date proposals from changing with the day
    // the benchmark runs.
    const QDate today(2026, 12, 14);
    std::printf("%-34s %8s  %-22s %-16s %s\n", "receipt", "ms", "total", "date", "merchant");
    for (const Fact& f : facts) {
        std::optional<ReceiptWords> words;
        QString error;
        const double ms = readMs(f.path, &words, &error);
        // count rises before the read is checked, so a receipt that cannot be read still lowers
        // its group's shares.
        Score& score = f.photo ? drawnScore : scans;
        ++score.count;
        if (!words) {
            std::printf("%-34s %8.0f  not read: %s\n", qPrintable(f.name), ms, qPrintable(error));
            continue;
        }
        // Slowest times are kept per class of reading and only for receipts that were read, so
        // refusals do not count.
        if (f.photo)
            slowestPhoto = std::max(slowestPhoto, ms);
        else if (words->how == ReceiptWords::How::PdfText)
            slowestPdfText = std::max(slowestPdfText, ms);
        else
            slowestScan = std::max(slowestScan, ms);
        const ReceiptProposals p = readReceiptText(words->text, today, f.locale,
                                                   words->how == ReceiptWords::How::PdfText);
        // QUILLARY_BENCH_TEXT=1 prints what each receipt was read as.
        if (qEnvironmentVariableIsSet("QUILLARY_BENCH_TEXT"))
            std::printf("---- %s\n%s\n----\n", qPrintable(f.name), qPrintable(words->text));
        // Commas are dropped and the C locale used, so "1,234.50" reads as 1234.50 whatever the
        // receipt's locale.
        const CurrencyResult fact = textToCurrency(QString(f.total).remove(u','), QLocale::c());
        const bool totalRight = p.total.value && fact.ok() && *p.total.value == fact.value;
        const bool dateRight = p.date.value && *p.date.value == f.date;
        const bool merchantRight = p.merchant.value && sameMerchant(*p.merchant.value, f.merchant);
        score.totals += totalRight;
        score.dates += dateRight;
        score.merchants += merchantRight;
        // A receipt counts once however many of its sure values are wrong.
        const bool wrongSure = (p.total.sure && p.total.value && !totalRight)
            || (p.date.sure && p.date.value && !dateRight)
            || (p.merchant.sure && p.merchant.value && !merchantRight);
        score.sureWrong += wrongSure;
        // "-" for no value, "ok" or "ok?" for right when sure or unsure, "WRONG" for a wrong sure
        // value and "no?" for a wrong unsure one.
        auto mark = [](bool right, bool has, bool sure) {
            return !has ? "-" : right ? (sure ? "ok" : "ok?") : (sure ? "WRONG" : "no?");
        };
        std::printf("%-34s %8.0f  %-8s %-13s %-6s %-9s %-5s %s %s\n", qPrintable(f.name), ms,
                    p.total.value ? qPrintable(currencyToText(*p.total.value, QLocale::c())) : "-",
                    mark(totalRight, bool(p.total.value), p.total.sure),
                    p.date.value ? qPrintable(p.date.value->toString(Qt::ISODate)) : "-",
                    mark(dateRight, bool(p.date.value), p.date.sure),
                    mark(merchantRight, bool(p.merchant.value), p.merchant.sure),
                    qPrintable(p.merchant.value.value_or(QString()).left(30)),
                    words->turned ? qPrintable(QStringLiteral("(turned %1)").arg(words->turned)) : "");
    }
    // An empty group gives 0 % instead of a division by zero, so its targets print as MISSED.
    auto share = [](int n, int of) { return of ? 100.0 * n / of : 0.0; };
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    std::printf("\nScans and PDFs (%d): total %d (%.0f%%, target 90%%: %s), date %d (%.0f%%, target 90%%: %s), "
                "merchant %d (%.0f%%, target 80%%: %s)\n",
                scans.count, scans.totals, share(scans.totals, scans.count),
                verdict(share(scans.totals, scans.count) >= 90), scans.dates, share(scans.dates, scans.count),
                verdict(share(scans.dates, scans.count) >= 90), scans.merchants,
                share(scans.merchants, scans.count), verdict(share(scans.merchants, scans.count) >= 80));
    std::printf("Drawn US photos (%d): total %d (%.0f%%, target 60%%: %s), date %d (%.0f%%, target 60%%: %s), "
                "merchant %d\n",
                drawnScore.count, drawnScore.totals, share(drawnScore.totals, drawnScore.count),
                verdict(share(drawnScore.totals, drawnScore.count) >= 60), drawnScore.dates,
                share(drawnScore.dates, drawnScore.count),
                verdict(share(drawnScore.dates, drawnScore.count) >= 60), drawnScore.merchants);
    // The sure-wrong rate is taken over both groups together.
    const int all = scans.count + drawnScore.count;
    const int wrong = scans.sureWrong + drawnScore.sureWrong;
    std::printf("Receipts with a wrong value proposed as sure: %d of %d (%.1f%%, target at most 5%%: %s)\n",
                wrong, all, share(wrong, all), verdict(share(wrong, all) <= 5));
    std::printf("\nFloor F: the helper started on an empty file and refusing it: %.0f ms\n", floor);
    // Each slowest time is also given as a multiple of the floor F, separating the reading itself
    // from the cost of starting the helper.
    std::printf("Slowest photo:       %6.0f ms = %5.1f F  target < 3000 ms: %s\n", slowestPhoto,
                slowestPhoto / floor, verdict(slowestPhoto < 3000));
    std::printf("Slowest scan (OCR):  %6.0f ms = %5.1f F\n", slowestScan, slowestScan / floor);
    std::printf("Slowest PDF text:    %6.0f ms = %5.1f F  target < 200 ms: %s\n", slowestPdfText,
                slowestPdfText / floor, verdict(slowestPdfText < 200));
    // The exit code is 0 whatever the verdicts; they appear only in the printed report.
    return 0;
}
