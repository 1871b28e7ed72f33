// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/summary/taxpackage.h"

#include "platform/localeservices.h"
#include "reports/exports.h"
#include "tax/summary.h"
#include "tax/taxexport.h"
#include "tax/taxlines.h"
#include "tax/txf.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace quillary {

namespace {

// Kinds of file that are compressed already: deflating them again takes
// time and saves next to nothing.
bool compressedAlready(const QString& file)
{
    static const QStringList kinds{"pdf", "jpg", "jpeg", "png", "gif", "webp", "heic", "heif",
                                   "zip", "gz", "7z", "docx", "xlsx", "odt", "ods"};
    return kinds.contains(QFileInfo(file).suffix().toLower());
}

// "record 3", "records 3 and 7", "records 3, 7 and 9".
QString recordNumbers(const QList<int>& numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    if (texts.size() == 1)
        return QStringLiteral("record ") + texts.front();
    const QString last = texts.takeLast();
    return QStringLiteral("records %1 and %2").arg(texts.join(QStringLiteral(", ")), last);
}

// What a receipt is, for the README: "Receipt of record 3: 3/14/2025,
// Office Depot, 123.45." The record's own fields as stored, trimmed.
QString receiptAbout(const PackageReceipt& receipt,
                     const QHash<int, const PackageRecord*>& byNumber)
{
    QString text = QStringLiteral("Receipt of ") + recordNumbers(receipt.records);
    if (const PackageRecord* first = byNumber.value(receipt.records.value(0))) {
        QString who = trimBlanks(first->record.field(Field::Party));
        if (who.isEmpty())
            who = trimBlanks(first->record.field(Field::Description));
        QStringList facts;
        for (const QString& fact : {trimBlanks(first->record.field(Field::Date)), who,
                                    trimBlanks(first->record.field(Field::Amount))}) {
            if (!fact.isEmpty())
                facts << fact;
        }
        if (!facts.isEmpty())
            text += QStringLiteral(": ") + facts.join(QStringLiteral(", "));
    }
    return text + u'.';
}

// Lines of "name  what it is", the descriptions lined up after the names
// up to a width; a longer name has its description after it.
QStringList listing(const QList<std::pair<QString, QString>>& items)
{
    constexpr qsizetype kWidest = 64;
    qsizetype width = 0;
    for (const auto& [name, about] : items)
        width = std::max(width, std::min(name.size(), kWidest));
    QStringList lines;
    for (const auto& [name, about] : items)
        lines << name.leftJustified(width) + QStringLiteral("  ") + about;
    return lines;
}

QStringList heading(const QString& title, QChar rule)
{
    return {title, QString(title.size(), rule)};
}

} // namespace

QString packageSavePath(const QString& dataPath, int year)
{
    return suggestedSavePath(dataPath, {QString::number(year), QStringLiteral("tax package")},
                             QStringLiteral("zip"));
}

QString packageTxfName(const QString& dataPath, int year)
{
    QString name = txfFileName(dataPath, year);
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'\\' || c == u':' || c == u'/')
            c = u'-';
    }
    return name;
}

QString packageReceiptName(const QString& file)
{
    return kPackageReceiptsFolder + u'/' + file;
}

std::vector<PackageRecord> packageRecords(const DatedRecords& records, int year,
                                          const ReceiptIndex& index)
{
    const QHash<QByteArray, QStringList> byRecord = receiptsByRecord(index);
    std::vector<PackageRecord> out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records.yearOf(i) != year)
            continue;
        const TaxRecord& record = records.records()[i];
        out.push_back({int(i) + 1, record, byRecord.value(record.bytes())});
    }
    return out;
}

std::vector<PackageReceipt> packageReceipts(const std::vector<PackageRecord>& records)
{
    std::vector<PackageReceipt> out;
    QHash<QString, std::size_t> at;
    for (const PackageRecord& record : records) {
        for (const QString& file : record.receipts) {
            const auto found = at.constFind(file);
            if (found != at.cend()) {
                out[*found].records << record.number;
                continue;
            }
            at.insert(file, out.size());
            PackageReceipt receipt;
            receipt.file = file;
            receipt.records << record.number;
            out.push_back(std::move(receipt));
        }
    }
    return out;
}

QByteArray packageTxf(const DatedRecords& records, int year, QDate today, QString* whyNot,
                      const MileageOnForms* mileage)
{
    const TaxLineTable& table = TaxLineTable::builtIn();
    const TaxYearInfo info = table.yearInfo(year);
    if (info.tableYear == 0) {
        *whyNot = info.caution + QStringLiteral(": nothing can be exported for %1").arg(year);
        return {};
    }
    const TxfExport txf = txfExport(records, year, table, QLocale(), mileage);
    if (txf.items.empty()) {
        *whyNot = QStringLiteral("no category of %1 has a total that tax software takes")
                      .arg(year);
        return {};
    }
    TxfOptions options;
    options.program = QStringLiteral("Quillary ") + QCoreApplication::applicationVersion();
    options.exported = today;
    options.details = true;
    return txfFile(txf.items, options);
}

int packedReceipts(const TaxPackage& package)
{
    return int(std::count_if(package.receipts.begin(), package.receipts.end(),
                             [](const PackageReceipt& r) { return !r.source.isEmpty(); }));
}

int missingReceipts(const TaxPackage& package)
{
    return int(std::count_if(
        package.receipts.begin(), package.receipts.end(),
        [](const PackageReceipt& r) { return r.source.isEmpty() && r.missing; }));
}

int refusedReceipts(const TaxPackage& package)
{
    return int(package.receipts.size()) - packedReceipts(package) - missingReceipts(package);
}

QByteArray packageRecordsCsv(const TaxPackage& package, const QLocale& locale)
{
    std::vector<TaxRecord> records;
    std::vector<int> numbers;
    records.reserve(package.records.size());
    numbers.reserve(package.records.size());
    for (const PackageRecord& record : package.records) {
        records.push_back(record.record);
        numbers.push_back(record.number);
    }
    QHash<QString, bool> packed;
    for (const PackageReceipt& receipt : package.receipts)
        packed.insert(receipt.file, !receipt.source.isEmpty());
    std::vector<QStringList> receipts;
    receipts.reserve(package.records.size());
    for (const PackageRecord& record : package.records) {
        QStringList names;
        for (const QString& file : record.receipts) {
            if (packed.value(file))
                names << packageReceiptName(file);
        }
        receipts.push_back(names);
    }
    CsvTable table = recordsTable(records, numbers, locale);
    addReceiptsColumn(table, receipts);
    return encodeCsv(table);
}

QString packageReadme(const TaxPackage& package, const QLocale& locale)
{
    const QString year = QString::number(package.year);
    QStringList lines = heading(QStringLiteral("Tax package of ") + year, u'=');
    lines << QString() << QStringLiteral("Data file: ") + package.dataPath
          << QStringLiteral("Tax year:  ") + year
          << QStringLiteral("Made:      %1 by %2")
                 .arg(package.made.toString(QStringLiteral("yyyy-MM-dd HH:mm")), package.program)
          << QString();

    QList<std::pair<QString, QString>> files;
    files << std::pair{kPackageReadme, QStringLiteral("This text.")};
    if (!package.summaryPdf.isEmpty())
        files << std::pair{kPackageSummary,
                           QStringLiteral("The tax year summary of %1: each category's records "
                                          "and total, as printed.")
                               .arg(year)};
    if (!package.worksheetPdf.isEmpty())
        files << std::pair{kPackageWorksheet,
                           QStringLiteral("The tax form worksheet of %1: each line of the forms "
                                          "with the figure to enter, as printed.")
                               .arg(year)};
    const qsizetype count = qsizetype(package.records.size());
    files << std::pair{kPackageRecords,
                       QStringLiteral("%1 of %2 as CSV, for a spreadsheet; the last column, "
                                      "Receipts, names each record's receipts in this package.")
                           .arg(count == 1 ? QStringLiteral("The record")
                                           : QStringLiteral("The %1 records")
                                                 .arg(locale.toString(count)),
                                year)};
    if (!package.txf.isEmpty())
        files << std::pair{packageTxfName(package.dataPath, package.year),
                           QStringLiteral("The totals of %1 for tax software (TXF), each with "
                                          "the records behind it.")
                               .arg(year)};
    if (!package.mileagePdf.isEmpty())
        files << std::pair{kPackageMileagePdf,
                           QStringLiteral("The mileage log of %1 (%2), as printed: each trip's "
                                          "date, places, purpose and miles, and each vehicle's "
                                          "miles of the year.")
                               .arg(year)
                               .arg(package.mileageTrips == 1 ? QStringLiteral("1 trip")
                                                              : QStringLiteral("%1 trips").arg(locale.toString(package.mileageTrips)))};
    if (!package.mileageCsv.isEmpty())
        files << std::pair{kPackageMileageCsv,
                           QStringLiteral("The same trips as CSV, with the IRS's rate and the "
                                          "value of each.")};
    lines << heading(QStringLiteral("Files in this package"), u'-') << listing(files);
    // The receipts in a block of their own: their names are long.
    QHash<int, const PackageRecord*> byNumber;
    for (const PackageRecord& record : package.records)
        byNumber.insert(record.number, &record);
    QList<std::pair<QString, QString>> receipts;
    for (const PackageReceipt& receipt : package.receipts) {
        if (!receipt.source.isEmpty())
            receipts << std::pair{packageReceiptName(receipt.file),
                                  receiptAbout(receipt, byNumber)};
    }
    lines << QString();
    if (package.receipts.empty())
        lines << QStringLiteral("No receipts are attached to the records of %1.").arg(year);
    else
        lines << listing(receipts);

    if (missingReceipts(package) > 0) {
        QList<std::pair<QString, QString>> missing;
        for (const PackageReceipt& receipt : package.receipts) {
            if (receipt.source.isEmpty() && receipt.missing)
                missing << std::pair{receipt.file, receiptAbout(receipt, byNumber)};
        }
        lines << QString() << heading(QStringLiteral("Receipts missing"), u'-')
              << QStringLiteral("These receipts of the records are not in the folder %1 and so "
                                "not in this package:")
                     .arg(receiptFolder(package.dataPath))
              << listing(missing);
    }
    if (refusedReceipts(package) > 0) {
        QList<std::pair<QString, QString>> refused;
        for (const PackageReceipt& receipt : package.receipts) {
            if (receipt.source.isEmpty() && !receipt.missing)
                refused << std::pair{receipt.file, QStringLiteral("Not read: %1. %2")
                                                       .arg(receipt.problem,
                                                            receiptAbout(receipt, byNumber))};
        }
        lines << QString() << heading(QStringLiteral("Receipts left out"), u'-')
              << QStringLiteral("These names in the receipts folder are no receipt file the "
                                "program may read:")
              << listing(refused);
    }
    if (package.txf.isEmpty() || !package.indexProblem.isEmpty()) {
        lines << QString() << heading(QStringLiteral("Not in this package"), u'-');
        if (package.txf.isEmpty())
            lines << QStringLiteral("No TXF file: %1.").arg(package.txfWhyNot);
        if (!package.indexProblem.isEmpty())
            lines << QStringLiteral("The receipts index could not be read whole (%1): the "
                                    "receipts of the lines it refused are not here.")
                         .arg(package.indexProblem);
    }
    lines << QString()
          << QStringLiteral("The program computes no tax: check each figure against the "
                            "year's forms.");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

std::vector<ZipEntry> packageEntries(const TaxPackage& package, const QLocale& locale)
{
    std::vector<ZipEntry> entries;
    entries.push_back(ZipEntry::fromBytes(kPackageReadme, packageReadme(package, locale).toUtf8()));
    if (!package.summaryPdf.isEmpty())
        entries.push_back(ZipEntry::fromFile(kPackageSummary, package.summaryPdf));
    if (!package.worksheetPdf.isEmpty())
        entries.push_back(ZipEntry::fromFile(kPackageWorksheet, package.worksheetPdf));
    entries.push_back(ZipEntry::fromBytes(kPackageRecords, packageRecordsCsv(package, locale)));
    if (!package.txf.isEmpty())
        entries.push_back(
            ZipEntry::fromBytes(packageTxfName(package.dataPath, package.year), package.txf));
    if (!package.mileagePdf.isEmpty())
        entries.push_back(ZipEntry::fromFile(kPackageMileagePdf, package.mileagePdf));
    if (!package.mileageCsv.isEmpty())
        entries.push_back(ZipEntry::fromBytes(kPackageMileageCsv, package.mileageCsv));
    for (const PackageReceipt& receipt : package.receipts) {
        if (!receipt.source.isEmpty())
            entries.push_back(ZipEntry::fromFile(packageReceiptName(receipt.file), receipt.source,
                                                 !compressedAlready(receipt.file)));
    }
    return entries;
}

} // namespace quillary
