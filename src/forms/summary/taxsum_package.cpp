// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Export Tax Package...": the chosen year for the preparer in one ZIP
// file (see taxpackage.h for what is in it).

#include "forms/summary/taxsum.h"

#include "mileage/mileageexport.h"

#include "forms/summary/summaryprint.h"
#include "forms/summary/taxpackage.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"
#include "platform/localeservices.h"
#include "platform/printer.h"
#include "platform/zipwriter.h"
#include "receipts/receiptfiles.h"
#include "receipts/receiptfollow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

namespace quillary {

namespace {

// The title of each dialog this export shows: the warnings, the file chooser and the closing
// message.
const QString kPackageTitle = QStringLiteral("Export Tax Package");
const QString kZipFilter = QStringLiteral("ZIP Files (*.zip)");

// "no receipts", "1 receipt", "17 receipts".
QString receiptsText(int count)
{
    // Zero gets words of its own rather than "0 receipts", and larger counts use the user's
    // locale, so 1234 may show as "1,234".
    if (count == 0)
        return QStringLiteral("no receipts");
    return count == 1 ? QStringLiteral("1 receipt")
                      : QStringLiteral("%1 receipts").arg(QLocale().toString(count));
}

// Whether two paths name one file (the one of them that exists, followed
// through links).
bool sameFile(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist, so a new package name never
    // matches anything; when a is non-empty, equal strings mean b exists too.
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

} // namespace

// The shown summary is first set to the whole year, and the package is refused a place over the
// data file or inside the receipts folder before anything is read. Each later failure reports and
// returns before writeZipAtomically, the one step that writes to the chosen path.
void Taxsum::exportpackage_Click()
{
    Dialogs& dialogs = state_.platform.dialogs;
    auto tell = [&dialogs](const QString& text) {
        dialogs.message(text, Buttons::Ok, Icon::Exclamation, kPackageTitle);
    };
    if (!loaded_)
        return;
    // The package holds the whole year, whatever part of it was shown.
    showWholeYear();
    // With no single year in the summary there is no year to package.
    if (!summary_.year) {
        tell(QStringLiteral("A tax package holds one tax year. Choose the year first."));
        return;
    }
    const int year = *summary_.year;
    const QString dataPath = QFileInfo(state_.filename).absoluteFilePath();
    const std::optional<QString> path =
        dialogs.exportFileName(kPackageTitle, kZipFilter, packageSavePath(dataPath, year));
    if (!path)
        return;
    auto failed = [&](const QString& why) {
        tell(QStringLiteral("The tax package '%1' could not be written: %2.\n\nNothing was "
                            "written; an earlier file of that name is as it was.")
                 .arg(*path, why));
    };
    // A package written over the data file would replace the very records it is made from.
    if (sameFile(*path, dataPath)) {
        failed(QStringLiteral("that is the data file itself"));
        return;
    }
    // A package among the receipts could take a receipt's place.
    const QString folder = receiptFolder(dataPath);
    // The folder the package would go into is compared, not the file, so every name inside the
    // receipts folder is refused.
    if (sameFile(QFileInfo(*path).absolutePath(), folder)) {
        failed(QStringLiteral("the receipts folder holds the receipts only"));
        return;
    }
    // The busy cursor lasts until the method returns, whichever way it returns.
    const BusyCursor busy;

    TaxPackage package;
    package.dataPath = dataPath;
    package.year = year;
    package.made = QDateTime(Clock::today(), QTime::currentTime());
    package.program = QStringLiteral("Quillary ") + QCoreApplication::applicationVersion();

    // The receipts as the index ties them to the records as they are now;
    // only what is found inside the folder is read.
    const ReadIndex read = readSettledIndex(dataPath, records_.records());
    // Only a damaged or unreadable index is noted, preferring the read's own reason over the
    // index's first problem; the records are still packaged with the index as read.
    if (read.status == IndexStatus::Damaged || read.status == IndexStatus::Unreadable)
        package.indexProblem = read.why.isEmpty() ? read.index.problems.value(0) : read.why;
    package.records = packageRecords(records_, year, read.index);
    package.receipts = packageReceipts(package.records);
    // A receipt found gets a source path and is packed; one missing from the folder is counted as
    // missing; one with no path that is not missing is reported at the end as left out, with its
    // problem.
    for (PackageReceipt& receipt : package.receipts) {
        const ReceiptFile file = locateReceipt(folder, receipt.file);
        receipt.source = file.path;
        receipt.missing = file.state == ReceiptFile::State::Missing;
        receipt.problem = file.why;
    }
    package.txf = packageTxf(records_, year, Clock::today(), &package.txfWhyNot,
                             mileage_ ? &*mileage_ : nullptr);

    // The two printouts as the printer makes them, into files of their own
    // that live until the archive is written.
    QTemporaryDir pdfs;
    // The printouts need files on disk before they are zipped; without the temporary folder the
    // export stops.
    if (!pdfs.isValid()) {
        failed(QStringLiteral("no temporary folder for the printouts: ") + pdfs.errorString());
        return;
    }
    package.summaryPdf = pdfs.filePath(kPackageSummary);
    package.worksheetPdf = pdfs.filePath(kPackageWorksheet);
    // True counts the Forms 1099 even when the screen is arranged by kind, since the worksheet is
    // printed by tax form; nothing is counted again if they already were.
    countForms1099(true);
    const std::pair<Arrangement, QString> printouts[] = {
        {Arrangement::ByKind, package.summaryPdf}, {Arrangement::ByTaxForm, package.worksheetPdf}};
    // Each printout keeps the options on the screen but takes its own arrangement: by kind for the
    // summary, by tax form for the worksheet.
    for (const auto& [arrangement, pdf] : printouts) {
        SummaryOptions printed = options();
        printed.arrangement = arrangement;
        const SummaryPrintout printout =
            summaryPrintout(summary_, printed, dataPath, Clock::today());
        QString error;
        if (!state_.platform.printer.printPages(
                windowTitle(), PrintTarget::pdf(pdf),
                [&](PageCanvas& canvas) { return paintSummary(canvas, printout); }, &error)) {
            failed(error);
            return;
        }
    }

    // The year's mileage log, printed as the IRS takes it and as CSV.
    const std::vector<int> trips = tripsOfYear(mileageFile_.log, year);
    // A year with no logged trips adds no mileage PDF or CSV to the package.
    if (!trips.empty()) {
        package.mileageTrips = int(trips.size());
        package.mileagePdf = pdfs.filePath(kPackageMileagePdf);
        package.mileageCsv = encodeCsv(mileageCsvTable(mileageFile_.log, trips, MileageRates::builtIn()));
        const QStringList listing = mileageListing(mileageFile_.log, trips, year, dataPath,
                                                   Clock::today(), MileageRates::builtIn());
        QString error;
        if (!state_.platform.printer.printLines(listing, QStringLiteral("Mileage Log"),
                                                PrintTarget::pdf(package.mileagePdf), &error)) {
            failed(error);
            return;
        }
    }

    QString error;
    // The ZIP is written only after every printout has succeeded, from the entries the package now
    // names.
    if (!writeZipAtomically(*path, packageEntries(package), &error)) {
        failed(error);
        return;
    }

    // The list is joined as "a, b and c": the receipts text, always added last, is taken off to
    // follow "and". With no TXF and no trips: "the summary and the worksheet as PDF, the 12
    // records as CSV and 3 receipts".
    const qsizetype records = qsizetype(package.records.size());
    QStringList parts{QStringLiteral("the summary and the worksheet as PDF"),
                      records == 1 ? QStringLiteral("the record as CSV")
                                   : QStringLiteral("the %1 records as CSV")
                                         .arg(QLocale().toString(records))};
    if (!package.txf.isEmpty())
        parts << QStringLiteral("the TXF file");
    if (package.mileageTrips > 0)
        parts << QStringLiteral("the mileage log");
    parts << receiptsText(packedReceipts(package));
    const QString last = parts.takeLast();
    QString text = QStringLiteral("The tax package of %1 was written to '%2': %3 and %4.")
                       .arg(QString::number(year), *path, parts.join(QStringLiteral(", ")), last);
    // Any missing receipt, left-out receipt or index problem clears whole and makes the closing
    // message an exclamation; a missing TXF file alone keeps the information icon.
    bool whole = true;
    if (const int missing = missingReceipts(package); missing > 0) {
        whole = false;
        // With one receipt missing this reads "1 receipt is missing from the folder ..."; with
        // more, "are".
        text += QStringLiteral("\n\n%1 %2 missing from the folder '%3'; %4 in the package names "
                               "them.")
                    .arg(receiptsText(missing), missing == 1 ? QStringLiteral("is")
                                                             : QStringLiteral("are"),
                         folder, kPackageReadme);
    }
    for (const PackageReceipt& receipt : package.receipts) {
        if (receipt.source.isEmpty() && !receipt.missing) {
            whole = false;
            text += QStringLiteral("\n\nLeft out: '%1' is %2.").arg(receipt.file, receipt.problem);
        }
    }
    if (!package.indexProblem.isEmpty()) {
        whole = false;
        text += QStringLiteral("\n\nThe receipts index could not be read whole (%1): the receipts "
                               "of the lines it refused are not in the package.")
                    .arg(package.indexProblem);
    }
    // packageTxf left its reason in txfWhyNot when it made no TXF file.
    if (package.txf.isEmpty())
        text += QStringLiteral("\n\nNo TXF file: %1.").arg(package.txfWhyNot);
    dialogs.message(text, Buttons::Ok, whole ? Icon::Information : Icon::Exclamation,
                    kPackageTitle);
}

} // namespace quillary
