// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "reports/register.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QCollator>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <vector>

namespace quillary {

// The register's table: the records of a file (RegisterData), of which the
// rows show those the filter lets through, in the chosen order. The texts
// are made when a cell is asked for; the order and the filter work on the
// values read once per change of a record. The model never writes: an edit
// goes to the editor the window gives it, which checks and writes it.
//
// The receipts column counts each record's receipts by the names the window
// reads from the receipts index, once per reading of the file or of the
// index: a cell then only looks its count up by row.
class RegisterModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // Changes the record at recordIndex by what the user typed or chose in
    // column; false when it was refused or could not be written (the
    // editor has told the user why).
    using Editor = std::function<bool(int recordIndex, RegisterColumn column, const QVariant& value)>;
    // The receipts' file names of each record content (receiptsByRecord).
    using ReceiptNames = QHash<QByteArray, QStringList>;

    explicit RegisterModel(QObject* parent = nullptr);

    void setEditor(Editor editor) { editor_ = std::move(editor); }

    // The file's records anew (after a change made elsewhere), with their
    // receipts: the order and the filter are applied to them again.
    void setRecords(RegisterData data, ReceiptNames receipts);
    const RegisterData& records() const { return data_; }
    // One record changed here: its row stays where it is, even where the
    // order or the filter would now put it elsewhere, so that it does not
    // vanish from under the user's eyes; the next sort or filter places it.
    void setRecord(std::size_t recordIndex, const TaxRecord& record);
    // Records changed in another window, as the file's document has them
    // now (from, of as many records), with the receipts as they are now:
    // each row is updated where it stands when the order and the filter
    // would leave it there, so that nothing moves under the user's eyes
    // for a change elsewhere; otherwise the rows are placed anew, as
    // setRecords places them. Answers whether they were.
    bool followRecords(const RegisterData& from, const std::vector<int>& indices,
                       ReceiptNames receipts);
    // The receipts anew (after a write of the records here): the counts
    // change, the rows stay where they are, as after setRecord.
    // With counted (data of as many records, counted with these receipts:
    // the document's), its counts are taken instead of counting anew.
    void setReceipts(ReceiptNames receipts, const RegisterData* counted = nullptr);
    // The receipts anew where they changed for records of these contents
    // only (their fingerprints): those counts change, nothing else.
    void setReceiptsOf(ReceiptNames receipts, const std::vector<quint64>& prints);
    // The receipts' file names of the record at recordIndex.
    QStringList receiptsOf(int recordIndex) const;

    // The split payments whose parts are marked (paymentKey, those two or
    // more records share), after any change of the records: a fork beside the number, and in words for a
    // tooltip and a screen reader.
    void setSplitPayments(QSet<QByteArray> payments);
    const QSet<QByteArray>& splitPayments() const { return splits_; }
    // Whether the record at recordIndex is a part of a split payment.
    bool isSplitPart(int recordIndex) const;

    void setFilter(const RegisterFilter& filter);
    const RegisterFilter& filter() const { return filter_; }
    // The order of a column; RegisterColumn::Number ascending is the
    // file's order.
    void sortBy(RegisterColumn column, Qt::SortOrder order);
    RegisterColumn sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // The record shown in a row (its index in the file, record number - 1).
    int recordAt(int row) const { return shown_[std::size_t(row)]; }
    // The row of a record, -1 when it is not shown.
    int rowOf(int recordIndex) const;
    // The records shown, row by row.
    const std::vector<int>& shown() const { return shown_; }

    static RegisterColumn columnOf(int section) { return RegisterColumn(section); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // The header's sort: a view's order only.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The rows shown changed (another filter, order or file content).
    void rowsShownChanged();

private:
    QVariant splitData(std::size_t i, int role) const;
    QSet<QByteArray> splits_;
    // Of each split payment: how many parts the file holds, and their sum.
    struct SplitSum {
        int parts = 0;
        std::optional<Currency> total = Currency{};
    };
    QHash<QByteArray, SplitSum> splitSums_;
    void rebuild();
    QVariant receiptsData(std::size_t recordIndex, int role) const;
    // The records' counts from receipts_, into data_.
    void countReceipts();

    RegisterData data_;
    ReceiptNames receipts_;
    RegisterFilter filter_;
    RegisterColumn sortColumn_ = RegisterColumn::Number;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QCollator collator_;
    std::vector<int> order_; // every record, in the chosen order
    std::vector<int> shown_; // those the filter lets through
    mutable std::vector<int> rowOf_;
    mutable bool rowOfValid_ = false;
    Editor editor_;
};

} // namespace quillary
