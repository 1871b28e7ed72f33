// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/register/registerwindow.h"

#include "forms/record/quillary.h"
#include "forms/register/registermodel.h"
#include "platform/dialogs.h"
#include "receipts/receiptfollow.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>

namespace quillary {

void RegisterWindow::buildReceiptFilter(QHBoxLayout* row)
{
    receiptFilter_ = new QCheckBox(QStringLiteral("Without &receipt"), this);
    receiptFilter_->setObjectName(QStringLiteral("ReceiptFilter"));
    receiptFilter_->setAccessibleName(QStringLiteral("Without receipt"));
    receiptFilter_->setToolTip(QStringLiteral("Only records that have no receipt attached"));
    row->addSpacing(8);
    row->addWidget(receiptFilter_);
    connect(receiptFilter_, &QCheckBox::toggled, this, &RegisterWindow::applyFilter);
}

QHash<QByteArray, QStringList> RegisterWindow::readReceipts()
{
    const ReadIndex& read = document_->settledIndex();
    // What the index could not say is told once, not at every reading; the
    // record window names it again when a receipt command needs it.
    QString problem;
    if (read.status == IndexStatus::Damaged || read.status == IndexStatus::Unreadable)
        problem = read.why.isEmpty() ? read.index.problems.value(0) : read.why;
    if (problem != receiptsProblem_) {
        receiptsProblem_ = problem;
        if (!problem.isEmpty())
            status_->setText(
                QStringLiteral("The receipts index '%1' cannot be read (%2): the receipts "
                               "column shows what could be read of it.")
                    .arg(QDir(receiptFolder(QFileInfo(file_.path()).absoluteFilePath()))
                             .filePath(QLatin1String(kReceiptIndexName)),
                         problem));
    }
    return document_->receiptsByRecord();
}

void RegisterWindow::refreshReceipts()
{
    seenReceipts_ = document_->receiptsGeneration();
    QHash<QByteArray, QStringList> receipts = readReceipts();
    model_->setReceipts(std::move(receipts), &document_->countedData());
}

void RegisterWindow::receiptsChanged()
{
    if (writing_ || !file_.isOpen() || !document_)
        return;
    // A change of records comes with a notice of its own, and the table
    // takes their receipts along with them.
    if (seenGeneration_ != document_->generation()
        || seenReceipts_ == document_->receiptsGeneration())
        return;
    // Where the receipts decide the order or the filter, the records are
    // placed anew (one given a receipt leaves "Without receipt"), the
    // selection on its records; elsewhere only the counts change.
    if (model_->sortColumn() == RegisterColumn::Receipts || model_->filter().withoutReceipt) {
        reload(Keep::ByContent);
        return;
    }
    refreshReceipts();
}

QString RegisterWindow::beginFollow(ReceiptFollow& follow)
{
    QString error;
    if (!follow.begin(&error) && error.isEmpty())
        error = QStringLiteral("the receipts index could not be written");
    return error;
}

QString RegisterWindow::finishFollow(ReceiptFollow& follow, const QString& beginError)
{
    // A finish that fails leaves the receipts tied to both contents, which
    // the next reading settles: nothing is lost, nothing to tell.
    if (beginError.isEmpty()) {
        follow.finish();
        document_->indexWritten(follow.written());
        return {};
    }
    return follow.receipts().isEmpty() ? QString() : beginError;
}

void RegisterWindow::tellReceiptsLeft(const ReceiptFollow& follow, const QString& error,
                                      std::size_t records)
{
    if (error.isEmpty())
        return;
    const QString names = follow.receipts().join(QStringLiteral(", "));
    state_.platform.dialogs.message(
        records == 1
            ? QStringLiteral("The record was saved, but its receipts could not be kept with it "
                             "(%1). These receipts are no longer tied to the record: %2.")
                  .arg(error, names)
            : QStringLiteral("The records were saved, but their receipts could not be kept "
                             "with them (%1). These receipts are no longer tied to their "
                             "records: %2.")
                  .arg(error, names),
        Buttons::Ok, Icon::Exclamation, QStringLiteral("Register"));
}

} // namespace quillary
