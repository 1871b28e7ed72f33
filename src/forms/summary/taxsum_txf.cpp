// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Export for Tax Software (TXF)...": the chosen year's totals as a TXF
// file for tax software, each with the records behind it.

#include "forms/summary/taxsum.h"

#include "platform/dialogs.h"
#include "platform/fileservices.h"
#include "platform/localeservices.h"
#include "reports/exports.h"
#include "tax/taxexport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace quillary {

namespace {

const QString kTxfTitle = QStringLiteral("Export for Tax Software");
const QString kTxfFilter = QStringLiteral("TXF Files (*.txf)");

} // namespace

void Taxsum::exporttxf_Click()
{
    Dialogs& dialogs = state_.platform.dialogs;
    auto tell = [&dialogs](const QString& text) {
        dialogs.message(text, Buttons::Ok, Icon::Exclamation, kTxfTitle);
    };
    const TaxLineTable& table = TaxLineTable::builtIn();
    // A TXF file holds the whole year, whatever part of it was shown.
    showWholeYear();
    if (!summary_.year) {
        tell(QStringLiteral("A TXF file holds the totals of one tax year. Choose the year first."));
        return;
    }
    const int year = *summary_.year;
    const TaxYearInfo info = table.yearInfo(year);
    if (info.tableYear == 0) {
        tell(info.caution + QStringLiteral(": nothing can be exported for %1.").arg(year));
        return;
    }
    const TxfExport txf = txfExport(records_, year, table, QLocale(), mileage_ ? &*mileage_ : nullptr);
    if (txf.items.empty()) {
        tell(QStringLiteral("No category of %1 has a total that tax software takes.\n\n%2")
                 .arg(year)
                 .arg(txf.leftOut.join(u'\n')));
        return;
    }
    // Beside the data file: "Taxrecs 2025.txf".
    const QString suggested =
        QFileInfo(state_.filename).absoluteDir().filePath(txfFileName(state_.filename, year));
    const std::optional<QString> path = dialogs.exportFileName(kTxfTitle, kTxfFilter, suggested);
    if (!path)
        return;
    TxfOptions options;
    options.program = QStringLiteral("Quillary ") + QCoreApplication::applicationVersion();
    options.exported = Clock::today();
    options.details = true;
    QString error;
    if (!state_.platform.files.writeFileAtomically(*path, txfFile(txf.items, options), &error)) {
        tell(QStringLiteral("The TXF file '%1' could not be written: %2.\n\nNothing was exported; "
                            "an earlier file of that name is as it was.")
                 .arg(*path, error));
        return;
    }
    const QLocale locale;
    const QString totals = txf.items.size() == 1
        ? QStringLiteral("1 total")
        : QStringLiteral("%1 totals").arg(locale.toString(qsizetype(txf.items.size())));
    const QString records = txf.details == 1
        ? QStringLiteral("the record")
        : QStringLiteral("the %1 records").arg(locale.toString(txf.details));
    QString text = QStringLiteral("%1 of %2 exported to '%3', with %4 behind them.")
                       .arg(totals, QString::number(year), *path, records);
    if (!info.caution.isEmpty())
        text += QStringLiteral("\n\n") + info.caution + u'.';
    if (!txf.leftOut.isEmpty())
        text += QStringLiteral("\n\nLeft out, to be entered by hand where they belong:\n")
            + txf.leftOut.join(u'\n');
    text += QStringLiteral("\n\nThe program computes no tax: check each figure in your tax "
                           "software against the year's forms.");
    dialogs.message(text, Buttons::Ok, Icon::Information, kTxfTitle);
}

} // namespace quillary
