// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tax forms on a full file of 32,767 records of ten years, every kind
// and category:
//  - the worksheet of a year with last year beside it: both years counted,
//    the rows by tax form with each line, last year's figures and the
//    flags (target: under 30 ms);
//  - the same by kind;
//  - the TXF file of a year with every record behind its total as a detail
//    record: the categories and records gathered and the file made
//    (target: under 100 ms);
// each printed beside its target.
//
// Usage: bench_worksheet

#include "benchstats.h"

#include "platform/localeservices.h"
#include "records/categories.h"
#include "tax/summary.h"
#include "tax/taxexport.h"
#include "tax/worksheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <cstdio>
#include <functional>

using namespace quillary;

namespace {

constexpr int kRuns = 11;

TaxRecord record(int i)
{
    TaxRecord r;
    const Kind kind{i % 3 == 0, i % 4 == 0};
    r.setKind(kind);
    const QStringList& types = typeList(kind);
    r.setField(Field::Type, types.at((i / 7) % int(types.size())));
    r.setField(Field::Date, shortDate(QDate(2015, 1, 1).addDays(i % 3650)));
    r.setField(Field::Amount, currencyToText({qint64(i % 100000) * 100 + 25}));
    r.setField(Field::Description, QStringLiteral("Record %1 caf\u00e9").arg(i));
    return r;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    std::vector<TaxRecord> records;
    for (int i = 0; i < kMaxRecords; ++i)
        records.push_back(record(i));
    const DatedRecords dated(records);
    const TaxLineTable& table = TaxLineTable::builtIn();
    const int year = 2024;
    std::printf("Quillary tax forms benchmark: %d records of ten years, %d runs each, median\n\n",
                kMaxRecords, kRuns);

    std::size_t rows = 0;
    auto sheet = [&](Arrangement arrangement) {
        const Summary now = computeSummary(dated, year);
        const Summary last = computeSummary(dated, year - 1);
        SummaryOptions options;
        options.arrangement = arrangement;
        options.lastYear = &last;
        options.lines = &table;
        rows = arrangedRows(now, options).size();
    };
    bench::printFigure("worksheet by tax form, last year beside it",
           bench::medianMs(kRuns, [&] { sheet(Arrangement::ByTaxForm); }), 30);
    bench::printFigure("the same by kind", bench::medianMs(kRuns, [&] { sheet(Arrangement::ByKind); }), 30);

    std::size_t bytes = 0;
    int details = 0;
    bench::printFigure("TXF file of the year, every record as a detail", bench::medianMs(kRuns, [&] {
               const TxfExport txf = txfExport(dated, year, table);
               TxfOptions options;
               options.program = QStringLiteral("Quillary");
               options.exported = QDate(2025, 2, 1);
               options.details = true;
               bytes = std::size_t(txfFile(txf.items, options).size());
               details = txf.details;
           }),
           100);
    std::printf("\n  %zu worksheet rows; the TXF file: %d detail records, %zu bytes\n", rows,
                details, bytes);
    return 0;
}
