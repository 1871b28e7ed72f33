// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The register showing the records as the file's document holds them, and
// following its changes: row by row for records another window changed in
// place, anew (the selection kept on its records) for any other change.

#include "forms/register/registerwindow.h"

#include "forms/record/quillary.h"
#include "forms/register/registermodel.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QMultiHash>
#include <QSet>
#include <QTableView>
#include <QUndoStack>
#include <algorithm>
#include <cstring>

namespace quillary {

bool RegisterWindow::reload(Keep keep)
{
    if (!file_.isOpen() || !document_ || !document_->ensureCurrent()) {
        state_.platform.dialogs.message(
            QStringLiteral("The records of '%1' could not be read.").arg(file_.path()),
            Buttons::Ok, Icon::Exclamation, QStringLiteral("Register"));
        return false;
    }
    seenGeneration_ = document_->generation();
    const std::vector<TaxRecord>& records = document_->records();
    const std::vector<int> selected = selectedRecords();
    const QModelIndex current = table_->currentIndex();
    const int currentRecord = current.isValid() ? model_->recordAt(current.row()) : -1;
    std::vector<int> keepRecords;
    int keepCurrent = -1;
    if (keep == Keep::ByNumber) {
        for (int i : selected)
            if (std::size_t(i) < records.size())
                keepRecords.push_back(i);
        if (currentRecord >= 0 && std::size_t(currentRecord) < records.size())
            keepCurrent = currentRecord;
    } else {
        // The same records by their bytes, wherever they stand now; of
        // records alike, as many as were selected. Looked up by their
        // fingerprints, the bytes compared only where those match.
        struct Wanted {
            QByteArray bytes;
            int count = 0;
        };
        QMultiHash<quint64, Wanted> wanted;
        auto want = [&wanted](const TaxRecord& record) {
            const quint64 print = record.fingerprint();
            for (auto it = wanted.find(print); it != wanted.end() && it.key() == print; ++it)
                if (it->bytes == QByteArrayView(record.data(), kRecordLength)) {
                    ++it->count;
                    return;
                }
            wanted.insert(print, Wanted{record.bytes(), 1});
        };
        // Takes one of the wanted records like record; false when none is left.
        auto take = [&wanted](const TaxRecord& record, quint64 print) {
            for (auto it = wanted.find(print); it != wanted.end() && it.key() == print; ++it)
                if (it->count > 0 && it->bytes == QByteArrayView(record.data(), kRecordLength)) {
                    --it->count;
                    return true;
                }
            return false;
        };
        const RegisterData& old = model_->records();
        for (int i : selected)
            want(old.record(std::size_t(i)));
        const TaxRecord* currentWas =
            currentRecord >= 0 ? &old.record(std::size_t(currentRecord)) : nullptr;
        const quint64 currentPrint = currentWas ? old.fingerprint(std::size_t(currentRecord)) : 0;
        std::vector<bool> taken(records.size(), false);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const quint64 print = document_->data().fingerprint(i);
            if (keepCurrent < 0 && currentWas && print == currentPrint
                && std::memcmp(records[i].data(), currentWas->data(), kRecordLength) == 0)
                keepCurrent = int(i);
            if (!wanted.isEmpty() && take(records[i], print)) {
                keepRecords.push_back(int(i));
                taken[i] = true;
            }
        }
        // A file of as many records as before had records changed where
        // they stand: one selected and now found nowhere is the one changed.
        if (records.size() == old.size()) {
            for (int i : selected) {
                const TaxRecord& was = old.record(std::size_t(i));
                if (!taken[std::size_t(i)] && take(was, was.fingerprint())) {
                    keepRecords.push_back(i);
                    taken[std::size_t(i)] = true;
                }
            }
            if (keepCurrent < 0 && currentRecord >= 0)
                keepCurrent = currentRecord;
        }
    }
    // The receipts as the document settled them with these records: never
    // while the table is painted.
    seenReceipts_ = document_->receiptsGeneration();
    QHash<QByteArray, QStringList> receipts = readReceipts();
    model_->setRecords(document_->countedData(), std::move(receipts));
    refreshSplits();

    fillYearFilter();

    selectRecords(keepRecords);
    if (const int row = model_->rowOf(keepCurrent); row >= 0)
        table_->selectionModel()->setCurrentIndex(
            model_->index(row, std::max(current.column(), 0)), QItemSelectionModel::NoUpdate);
    updateCount();
    return true;
}

void RegisterWindow::fillYearFilter()
{
    // The years offered follow the records.
    const QVariant year = yearFilter_->currentData();
    filling_ = true;
    yearFilter_->clear();
    yearFilter_->addItem(kAllYears);
    for (int y : model_->records().years())
        yearFilter_->addItem(QString::number(y), y);
    const int at = year.isValid() ? yearFilter_->findData(year) : 0;
    if (at < 0 && year.isValid()) {
        // A year no record has any more stays offered while it is chosen.
        yearFilter_->addItem(QString::number(year.toInt()), year);
        yearFilter_->setCurrentIndex(yearFilter_->count() - 1);
    } else {
        yearFilter_->setCurrentIndex(std::max(at, 0));
    }
    fillPeriodFilter();
    filling_ = false;
}

void RegisterWindow::documentChanged(const RecordsChange& change)
{
    if (writing_ || !file_.isOpen() || !document_)
        return;
    if (seenGeneration_ == document_->generation())
        return; // shown since
    if (change.fileNos.empty() && file_.pathState() == PathState::Replaced) {
        // The record window showed the file another program put in the
        // old one's place (Reopen): the register writes to it from now on.
        // What could be undone was done to the old file.
        const QString path = file_.path();
        file_.close();
        undo_->clear();
        QString error;
        if (file_.open(path, &error) != OpenStatus::Ok) {
            state_.platform.dialogs.message(
                QStringLiteral("The register cannot open '%1' again: %2. It is closed.")
                    .arg(path, error.isEmpty() ? QStringLiteral("it cannot be read") : error),
                Buttons::Ok, Icon::Exclamation, QStringLiteral("Register"));
            close();
            return;
        }
    }
    if (change.all || change.from != seenGeneration_ || change.to != document_->generation()
        || model_->records().size() != document_->data().size()) {
        reload(Keep::ByContent);
        return;
    }
    // Records changed in place by another window: those rows only, the
    // selection where it is. Unless a selected record moved (a sort of
    // part of the file): the selection follows it, as after any change that
    // moves records.
    const std::vector<int> selected = selectedRecords();
    const QModelIndex current = table_->currentIndex();
    const int currentRecord = current.isValid() ? model_->recordAt(current.row()) : -1;
    {
        std::vector<int> watched = selected;
        if (currentRecord >= 0)
            watched.push_back(currentRecord);
        QSet<QByteArray> left; // the old contents of the watched records changed
        for (int i : watched)
            if (std::binary_search(change.records.begin(), change.records.end(), i))
                left.insert(model_->records().record(std::size_t(i)).bytes());
        if (!left.isEmpty())
            for (int i : change.records)
                if (left.contains(QByteArray::fromRawData(
                        document_->data().record(std::size_t(i)).data(), kRecordLength))) {
                    reload(Keep::ByContent);
                    return;
                }
    }
    const std::vector<int> years = model_->records().years();
    seenGeneration_ = document_->generation();
    seenReceipts_ = document_->receiptsGeneration();
    if (model_->followRecords(document_->data(), change.records, readReceipts())) {
        selectRecords(selected);
        if (const int row = model_->rowOf(currentRecord); row >= 0)
            table_->selectionModel()->setCurrentIndex(
                model_->index(row, std::max(current.column(), 0)), QItemSelectionModel::NoUpdate);
    }
    refreshSplits();
    if (model_->records().years() != years)
        fillYearFilter();
    updateCount();
}

} // namespace quillary
