// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The tax package of one year, for the preparer: one ZIP file holding the
// summary and the worksheet as PDF, the year's records as CSV with the
// receipts each record has in the package, the TXF file, the receipts
// themselves under receipts/, and a README that says what each file is.
//
// What goes in and under which name is decided here, from what the summary
// window gathers (the records, the receipts index, the receipts found in
// the folder, the PDF files it printed); no window, no dialog. It lives with
// the forms because it is the one place that may see both the reports and
// the receipts (the reports may not include the receipts).

#include "mileage/mileagefigures.h"
#include "platform/zipwriter.h"
#include "receipts/receiptstore.h"
#include "records/taxrecord.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

namespace quillary {

class DatedRecords;

// The names inside the package.
inline const QString kPackageReadme = QStringLiteral("README.txt");
inline const QString kPackageSummary = QStringLiteral("summary.pdf");
inline const QString kPackageWorksheet = QStringLiteral("worksheet.pdf");
inline const QString kPackageRecords = QStringLiteral("records.csv");
inline const QString kPackageReceiptsFolder = QStringLiteral("receipts");
inline const QString kPackageMileagePdf = QStringLiteral("mileage.pdf");
inline const QString kPackageMileageCsv = QStringLiteral("mileage.csv");

// Where the save dialog starts: beside the data file, "Taxrecs 2025 tax
// package.zip" for Taxrecs.dat.
QString packageSavePath(const QString& dataPath, int year);
// The TXF file's name in the package: as the TXF export names it
// ("Taxrecs 2025.txf"), without the characters a name in an archive may not
// hold.
QString packageTxfName(const QString& dataPath, int year);
// Where a receipt stands in the package: "receipts/<its name>".
QString packageReceiptName(const QString& file);

// A record of the year: its number in the file and the receipts the index
// ties to it.
struct PackageRecord {
    int number = 0;
    TaxRecord record;
    QStringList receipts;
};
// The records of year in file order (those whose date falls in it), each
// with its receipts.
std::vector<PackageRecord> packageRecords(const DatedRecords& records, int year,
                                          const ReceiptIndex& index);

// A receipt of the year's records and what became of it.
struct PackageReceipt {
    QString file;      // its plain name in the folder
    QList<int> records; // the numbers of the year's records it belongs to
    // The file packed; empty when it is not packed, problem then says why.
    QString source;
    bool missing = false; // not in the folder
    QString problem;      // refused: why it was not read
};
// Each receipt the records name, once, in the order of the records. Where
// each is read from is for the caller to fill in (locateReceipt).
std::vector<PackageReceipt> packageReceipts(const std::vector<PackageRecord>& records);

// The year's TXF file as "Export for Tax Software (TXF)..." writes it, with
// the detail records; empty when the year has none to give, whyNot then
// says why.
// With the year's mileage log, the value of the standard rate's miles goes
// with the car expenses (txfExport).
QByteArray packageTxf(const DatedRecords& records, int year, QDate today, QString* whyNot,
                      const MileageOnForms* mileage = nullptr);

// All the package is made of.
struct TaxPackage {
    QString dataPath;
    int year = 0;
    QDateTime made;
    QString program; // "Quillary 2.0.0"
    std::vector<PackageRecord> records;
    std::vector<PackageReceipt> receipts;
    QString summaryPdf;   // the printed summary, a file
    QString worksheetPdf; // the printed worksheet, a file
    QByteArray txf;       // empty: no TXF file
    QString txfWhyNot;
    // The year's trips from the mileage log: the printed log (a file) and
    // the CSV; none when the year has no trips.
    QString mileagePdf;
    QByteArray mileageCsv;
    int mileageTrips = 0;
    // Why the receipts index could not be read whole, when it could not.
    QString indexProblem;
};

// The receipts packed, missing and refused.
int packedReceipts(const TaxPackage& package);
int missingReceipts(const TaxPackage& package);
int refusedReceipts(const TaxPackage& package);

// The year's records in the program's CSV format, with the column
// "Receipts" last naming each record's receipts as they stand in the package
// (only those packed).
QByteArray packageRecordsCsv(const TaxPackage& package, const QLocale& locale = QLocale());
// The README: the data file, the year, when and by what it was made, each
// file of the package with a line on what it is, and the receipts that are
// missing or were left out. Lines end with CR LF, for every system's text
// viewer.
QString packageReadme(const TaxPackage& package, const QLocale& locale = QLocale());
// The archive's files in their order: README, the two PDF files, the CSV,
// the TXF file when there is one, then the receipts packed.
std::vector<ZipEntry> packageEntries(const TaxPackage& package, const QLocale& locale = QLocale());

} // namespace quillary
