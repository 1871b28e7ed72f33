// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Times the TXF export of a full year: 32,767 records (as many as a data
// file holds) across 40 categories, every record written as a detail
// record, and prints the figure beside its target:
//
//   the export with details, what the export command does before the file
//   is saved, target under 100 ms;
//   the same with totals only, for comparison;
//   the descriptions made ASCII on their own, when each has an accented
//   letter and so takes the long way.
//
// Usage: bench_txf

#include "benchstats.h"
#include "tax/txf.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <functional>

using namespace quillary;

namespace {

constexpr int kRuns = 7;
constexpr int kRecords = 32767;
constexpr int kCategories = 40;
constexpr double kTarget = 100; // ms, the export of a year with details

const QStringList kPayees = {"Office Depot #1182", "SHELL OIL 5744", "Dr. Ramírez, DDS",
                             "Amazon Mktplace",    "City of Austin Utilities",
                             "Café Müller",        "United Way of Central Texas",
                             "Staples",            "AT&T Wireless", "Home Depot 0588"};

// A year of records spread unevenly over the categories, as real books are:
// a few categories hold most of them. Amounts up to $2,000 with cents.
std::vector<TxfItem> makeYear(QRandomGenerator& rng)
{
    std::vector<TxfItem> items(kCategories);
    for (int c = 0; c < kCategories; ++c) {
        items[c].ref = 256 + c * 7;
        items[c].sign = c % 4 == 0 ? +1 : -1;
        if (c % 10 == 0)
            items[c].text = QStringLiteral("First National Bank %1").arg(c);
    }
    for (int i = 0; i < kRecords; ++i) {
        const int c = std::min(int(rng.bounded(kCategories)), int(rng.bounded(kCategories)));
        TxfDetail d;
        d.date = QDate(2025, 1, 1).addDays(rng.bounded(365));
        d.description = kPayees[rng.bounded(kPayees.size())] + u' ' + QString::number(i);
        d.amount = Currency{qint64(rng.bounded(200000)) * 100};
        items[c].total.units += d.amount.units;
        items[c].details.push_back(d);
    }
    return items;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QRandomGenerator rng(1040);
    const std::vector<TxfItem> year = makeYear(rng);
    const TxfOptions details{QStringLiteral("Quillary 2.1"), QDate(2026, 2, 3), true};
    TxfOptions totals = details;
    totals.details = false;
    std::printf("Quillary TXF export benchmark: %d records in %d categories, %d runs each, "
                "median\n\n",
                kRecords, kCategories, kRuns);

    QByteArray file;
    bench::printFigure("the year with every record as a detail record",
           bench::medianMs(kRuns, [&] { file = txfFile(year, details); }), kTarget);
    std::printf("  (%lld bytes, %lld detail records)\n", static_cast<long long>(file.size()),
                static_cast<long long>(file.count("TD\r\n")));
    if (file.count("TD\r\n") != kRecords || file.count("TS\r\n") != kCategories) {
        std::fprintf(stderr, "the export lacks records\n");
        return 1;
    }
    bench::printFigure("the year's totals only", bench::medianMs(kRuns, [&] { file = txfFile(year, totals); }));

    QStringList accented;
    for (int i = 0; i < kRecords; ++i)
        accented << QStringLiteral("Société Générale – prélèvement %1").arg(i);
    bench::printFigure("32,767 accented descriptions made ASCII", bench::medianMs(kRuns, [&] {
               for (const QString& text : accented)
                   txfText(text);
           }));
    return 0;
}
