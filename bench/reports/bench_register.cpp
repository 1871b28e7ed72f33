// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the register's functions on a full file of 32,767 records (the
// most a data file can hold): dates of ten years, some with two-digit years
// and some that are no dates, amounts of both signs, some grouped, some no
// numbers, descriptions that repeat and descriptions of their own.
//
//   reading the records for the table (no target of its own: it is part of
//   opening the window);
//   sorting by date, by amount and by description, the first time (the
//   column's ranks worked out) and again the other way round (ranks kept):
//   each under 50 ms;
//   one keystroke of the text filter, the text growing a letter at a time
//   over the records sorted by date: under 30 ms;
//   with 5,000 of the records having receipts (one to three): sorting by
//   the receipts column, the first time and again the other way, and by
//   date, each under the sorts' 50 ms; "Without receipt" with the text
//   filter, under the keystroke's 30 ms.
//
// Each figure is the median of several runs, printed beside its target.
//
// Usage: bench_register

#include "benchstats.h"
#include "platform/localeservices.h"
#include "records/categories.h"
#include "reports/register.h"

#include <QCollator>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quillary;

using quillary::bench::median;

namespace {

constexpr int kRuns = 7;

std::vector<TaxRecord> makeRecords(int n)
{
    QRandomGenerator rng(23);
    const QStringList words = {"Groceries", "Fuel", "Office chair", "Lunch", "Books",
                               "Train fare", "Printer paper", "Caf\u00e9 au lait", "Rent",
                               "Phone bill", "Dentist", "Insurance"};
    const QStringList pay = {"Cash", "Check", "Visa/Mastercard", "Account", "Debit card"};
    std::vector<TaxRecord> out;
    out.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        TaxRecord r;
        const Kind kind{rng.bounded(2) == 1, rng.bounded(4) == 0};
        r.setKind(kind);
        const QDate day = QDate(2015, 1, 1).addDays(rng.bounded(3650));
        QString date = shortDate(day);
        if (i % 7 == 0)
            date = QStringLiteral("%1/%2/%3")
                       .arg(day.month())
                       .arg(day.day())
                       .arg(day.year() % 100, 2, 10, QLatin1Char('0'));
        else if (i % 500 == 0)
            date = QStringLiteral("n/a");
        r.setField(Field::Date, date);
        const qint64 cents = qint64(rng.bounded(2000000)) - 200000;
        QString amount = currencyToText({cents * 100});
        if (i % 11 == 0)
            amount = QLocale().toString(double(cents) / 100, 'f', 2); // grouped: "1,234.50"
        else if (i % 1000 == 0)
            amount = QStringLiteral("unknown");
        r.setField(Field::Amount, amount);
        r.setField(Field::Invoice, QStringLiteral("INV-%1").arg(i));
        r.setField(Field::PayMethod, pay.at(int(rng.bounded(quint32(pay.size())))));
        const QStringList& types = typeList(kind);
        r.setField(Field::Type, types.at(int(rng.bounded(quint32(types.size())))));
        r.setField(Field::Party, QStringLiteral("Party %1").arg(rng.bounded(300)));
        // Half the descriptions repeat, half are of their own.
        const QString word = words.at(int(rng.bounded(quint32(words.size()))));
        r.setField(Field::Description,
                   i % 2 == 0 ? word : QStringLiteral("%1 %2").arg(word).arg(i));
        out.push_back(r);
    }
    return out;
}

// The median of runs of f, in milliseconds; prepare runs before each run,
// untimed.
double medianMs(int runs, const std::function<void()>& f,
                const std::function<void()>& prepare = {})
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        if (prepare)
            prepare();
        timer.start();
        f();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// The figures in the order they are printed; a target of 0 is none.
struct Figure {
    QString what;
    double ms;
    double targetMs;
};

void print(const std::vector<Figure>& figures)
{
    for (const Figure& f : figures) {
        // Padded as characters, not bytes, so that "café" keeps the column.
        const QByteArray what = f.what.leftJustified(54).toLocal8Bit();
        if (f.targetMs > 0)
            std::printf("  %s %7.1f ms   target: under %.0f ms -> %s\n", what.constData(), f.ms,
                        f.targetMs, f.ms < f.targetMs ? "met" : "MISSED");
        else
            std::printf("  %s %7.1f ms\n", what.constData(), f.ms);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const std::vector<TaxRecord> records = makeRecords(kMaxRecords);
    const QCollator collator{QLocale()};
    std::vector<Figure> figures;

    figures.push_back({QStringLiteral("reading the records for the table"),
                       medianMs(kRuns, [&] { RegisterData data(records); }), 0});

    const RegisterData fresh(records);
    RegisterData data;
    std::vector<int> order;
    for (const auto& [column, name] : {std::pair{RegisterColumn::Date, "date"},
                                       std::pair{RegisterColumn::Amount, "amount"},
                                       std::pair{RegisterColumn::Description, "description"}}) {
        // Each first sort on a copy that has never been sorted.
        const double first = medianMs(
            kRuns,
            [&] { order = registerOrder(data, column, Qt::AscendingOrder, collator); },
            [&] { data = fresh; });
        const double again = medianMs(kRuns, [&] {
            order = registerOrder(data, column, Qt::DescendingOrder, collator);
        });
        figures.push_back({QStringLiteral("sorting by %1, first time").arg(name), first, 50});
        figures.push_back({QStringLiteral("sorting by %1 again, the other way").arg(name), again,
                           50});
    }

    // The text typed into the filter a letter at a time, over the records
    // as the table shows them sorted by date; one figure per keystroke is
    // the median of its runs, the slowest keystroke is reported.
    order = registerOrder(data, RegisterColumn::Date, Qt::AscendingOrder, collator);
    std::size_t shown = 0;
    for (const QString& typed : {QStringLiteral("office"), QStringLiteral("caf\u00e9")}) {
        double slowest = 0;
        RegisterFilter filter;
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            filter.text = typed.left(length);
            slowest = std::max(slowest, medianMs(kRuns, [&] {
                                   shown = registerShown(data, order, filter).size();
                               }));
        }
        figures.push_back({QStringLiteral("text filter, slowest keystroke of \"%1\"").arg(typed),
                           slowest, 30});
    }

    // 5,000 records with receipts, spread over the file as attaching them
    // over the years would; the counts are given as the window gives them.
    std::vector<int> counts(records.size(), 0);
    for (int k = 0; k < 5000; ++k)
        counts[std::size_t((k * 6151) % kMaxRecords)] = 1 + k % 3;
    RegisterData withReceipts = fresh;
    withReceipts.setReceiptCounts(counts);
    const RegisterData freshWithReceipts = withReceipts;
    const double receiptsFirst = medianMs(
        kRuns,
        [&] {
            order = registerOrder(withReceipts, RegisterColumn::Receipts, Qt::AscendingOrder,
                                  collator);
        },
        [&] { withReceipts = freshWithReceipts; });
    const double receiptsAgain = medianMs(kRuns, [&] {
        order = registerOrder(withReceipts, RegisterColumn::Receipts, Qt::DescendingOrder, collator);
    });
    const double dateWithReceipts = medianMs(
        kRuns,
        [&] {
            order = registerOrder(withReceipts, RegisterColumn::Date, Qt::AscendingOrder, collator);
        },
        [&] { withReceipts = freshWithReceipts; });
    figures.push_back({QStringLiteral("5,000 with receipts: sorting by receipts, first time"),
                       receiptsFirst, 50});
    figures.push_back({QStringLiteral("5,000 with receipts: sorting by receipts again"),
                       receiptsAgain, 50});
    figures.push_back({QStringLiteral("5,000 with receipts: sorting by date, first time"),
                       dateWithReceipts, 50});
    std::size_t without = 0;
    {
        RegisterFilter filter;
        filter.withoutReceipt = true;
        double slowest = 0;
        for (qsizetype length = 0; length <= 6; ++length) {
            filter.text = QStringLiteral("office").left(length);
            slowest = std::max(slowest, medianMs(kRuns, [&] {
                                   without = registerShown(withReceipts, order, filter).size();
                               }));
        }
        figures.push_back({QStringLiteral("5,000 with receipts: \"Without receipt\" and text"),
                           slowest, 30});
    }

    std::printf("Register, %d records, %zu years (median of %d runs):\n", kMaxRecords,
                data.years().size(), kRuns);
    print(figures);
    std::printf("  (the last text filter showed %zu records; without receipt and \"office\": "
                "%zu)\n",
                shown, without);
    return 0;
}
