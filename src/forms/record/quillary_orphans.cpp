// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Receipts without a record...": the receipts whose record is gone, given
// to the record on display, opened, or removed.

#include "forms/receipts/orphanswindow.h"
#include "forms/record/quillary.h"

#include "platform/dialogs.h"
#include "platform/fileservices.h"
#include "platform/localeservices.h"
#include "receipts/receiptfiles.h"

#include <QDir>
#include <QFileInfo>

namespace quillary {

namespace {

const QString kOrphansTitle = QStringLiteral("Receipts without a record");

} // namespace

void Quillary::orphanreceipts_Click()
{
    if (!file_.isOpen())
        return;
    // The form first: a record being typed is not yet one a receipt can
    // have, and its receipts are settled with what the file holds.
    if (!saveStep())
        return;
    Dialogs& dialogs = state_.platform.dialogs;
    const QString dataPath = QFileInfo(presfile).absoluteFilePath();
    const QString folder = receiptsFolder();

    // Reads the file's records and settles the index with them; false (the
    // user told why) when either cannot be read.
    ReadIndex settled;
    auto listNow = [&, this]() -> std::vector<OrphanReceipt> {
        std::vector<TaxRecord> records;
        if (!file_.isOpen() || !file_.readAll(records))
            return {};
        receiptIndex_.reset();
        return receiptsWithoutRecord(dataPath, records, &settled);
    };
    std::vector<OrphanReceipt> first = listNow();
    if (indexUnusable(settled, kOrphansTitle, false))
        return;
    if (first.empty()) {
        dialogs.message(QStringLiteral("Every receipt has its record."), Buttons::Ok, Icon::None,
                        kOrphansTitle);
        return;
    }

    auto writeSettled = [&, this](const ReceiptIndex& index) {
        QString error;
        const bool written = writeIndex(state_.platform.files, folder, index, &error);
        receiptIndex_.reset();
        if (!written)
            dialogs.message(QStringLiteral("The receipts index could not be written: %1.\n\n"
                                           "Nothing was changed.")
                                .arg(error),
                            Buttons::Ok, Icon::Exclamation, kOrphansTitle);
        updateReceiptItems();
        return written;
    };

    TaxRecord onDisplay;
    const bool canAttach = storedRecordOnDisplay(onDisplay);
    OrphansWindow::Actions actions;
    actions.list = listNow;
    actions.attach = [&, this](const QString& file) {
        TaxRecord record;
        if (!storedRecordOnDisplay(record))
            return false;
        listNow();
        if (settled.status != IndexStatus::Ok)
            return !indexUnusable(settled, kOrphansTitle, true) && false;
        ReceiptIndex index = settled.index;
        tieTo(index, file, record);
        return writeSettled(index);
    };
    actions.open = [this](const QString& file) { openReceiptFile(file, kOrphansTitle); };
    actions.remove = [&, this](const QString& file) {
        if (dialogs.message(QStringLiteral("Remove the receipt '%1'? The file goes to the "
                                           "desktop's trash.")
                                .arg(file),
                            Buttons::YesNo, Icon::Exclamation, kOrphansTitle)
            != Answer::Yes)
            return false;
        listNow();
        if (settled.status != IndexStatus::Ok)
            return !indexUnusable(settled, kOrphansTitle, true) && false;
        QString error;
        // Only a plain file of the folder goes to the trash; a link there
        // is taken out of the index and left where it is.
        const ReceiptFile found = locateReceipt(folder, file);
        if (found.state == ReceiptFile::State::Present
            && !QFileInfo(QDir(folder).filePath(file)).isSymLink()
            && !state_.platform.files.moveToTrash(QDir(folder).filePath(file), &error)) {
            dialogs.message(QStringLiteral("The receipt '%1' could not be moved to the trash: "
                                           "%2.\n\nIt stays listed.")
                                .arg(file, error),
                            Buttons::Ok, Icon::Exclamation, kOrphansTitle);
            return false;
        }
        ReceiptIndex index = settled.index;
        untie(index, file);
        return writeSettled(index);
    };
    const QString shown = canAttach
        ? QStringLiteral("%1 %2 %3")
              .arg(trimBlanks(onDisplay.field(Field::Date)),
                   trimBlanks(onDisplay.field(Field::Party)),
                   trimBlanks(onDisplay.field(Field::Amount)))
              .simplified()
        : QString();
    OrphansWindow window(std::move(actions), shown, this->window());
    dialogs.runModal(window);
    receiptIndex_.reset();
    updateReceiptItems();
}

} // namespace quillary
