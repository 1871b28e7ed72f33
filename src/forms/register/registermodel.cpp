// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/register/registermodel.h"

#include "forms/register/receipticon.h"
#include "forms/register/spliticon.h"
#include "records/recordentry.h"
#include "records/splitchanges.h"
#include "reports/figures.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLocale>

#include <algorithm>

namespace quillary {

namespace {

// A marked cell: dark red on light amber, legible in both the light and
// the high-contrast palettes' table backgrounds; the reason is in its
// tooltip and accessible description, so the colour is never the only sign.
const QColor kMarkText(150, 0, 0);
const QColor kMarkBack(255, 236, 200);

} // namespace

RegisterModel::RegisterModel(QObject* parent)
    : QAbstractTableModel(parent)
    , collator_(QLocale())
{
}

void RegisterModel::setRecords(RegisterData data, ReceiptNames receipts)
{
    beginResetModel();
    data_ = std::move(data);
    receipts_ = std::move(receipts);
    // Data that comes counted (the document's) was counted with these
    // receipts.
    if (!data_.receiptsCounted())
        countReceipts();
    rebuild();
    endResetModel();
    emit rowsShownChanged();
}

void RegisterModel::setRecord(std::size_t recordIndex, const TaxRecord& record)
{
    data_.setRecord(recordIndex, record);
    const int row = rowOf(int(recordIndex));
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, kRegisterColumns - 1));
    emit rowsShownChanged();
}

bool RegisterModel::followRecords(const RegisterData& from, const std::vector<int>& indices,
                                  ReceiptNames receipts)
{
    receipts_ = std::move(receipts);
    bool placeAnew = false;
    std::vector<int> rows;
    for (int i : indices) {
        if (i < 0 || std::size_t(i) >= data_.size() || std::size_t(i) >= from.size())
            continue;
        const std::size_t at = std::size_t(i);
        const bool wasShown = rowOf(i) >= 0;
        const TaxRecord before = data_.record(at);
        const RegisterEntry was = data_.entry(at);
        data_.takeRecord(at, from);
        if (from.receiptsCounted()) {
            data_.setReceiptCount(at, from.receiptCount(at));
        } else {
            const auto found = receipts_.constFind(
                QByteArray::fromRawData(data_.record(at).data(), kRecordLength));
            data_.setReceiptCount(at, found == receipts_.cend() ? 0 : int(found->size()));
        }
        if (registerAccepts(data_, at, filter_) != wasShown
            || !RegisterData::sameValue(sortColumn_, before, was, data_.record(at),
                                        data_.entry(at))
            || sortColumn_ == RegisterColumn::Receipts)
            placeAnew = true;
        else if (wasShown)
            rows.push_back(rowOf(i));
    }
    if (placeAnew) {
        beginResetModel();
        rebuild();
        endResetModel();
    } else {
        for (int row : rows)
            emit dataChanged(index(row, 0), index(row, kRegisterColumns - 1));
    }
    emit rowsShownChanged();
    return placeAnew;
}

void RegisterModel::setReceipts(ReceiptNames receipts, const RegisterData* counted)
{
    receipts_ = std::move(receipts);
    if (counted && counted->receiptsCounted() && counted->size() == data_.size()) {
        std::vector<int> counts(data_.size());
        for (std::size_t i = 0; i < counts.size(); ++i)
            counts[i] = counted->receiptCount(i);
        data_.setReceiptCounts(std::move(counts));
    } else {
        countReceipts();
    }
    if (!shown_.empty()) {
        const int column = int(RegisterColumn::Receipts);
        emit dataChanged(index(0, column), index(int(shown_.size()) - 1, column));
    }
}

void RegisterModel::setReceiptsOf(ReceiptNames receipts, const std::vector<quint64>& prints)
{
    receipts_ = std::move(receipts);
    const int column = int(RegisterColumn::Receipts);
    for (std::size_t i = 0; i < data_.size(); ++i) {
        if (std::find(prints.begin(), prints.end(), data_.fingerprint(i)) == prints.end())
            continue;
        const auto found = receipts_.constFind(
            QByteArray::fromRawData(data_.record(i).data(), kRecordLength));
        data_.setReceiptCount(i, found == receipts_.cend() ? 0 : int(found->size()));
        if (const int row = rowOf(int(i)); row >= 0)
            emit dataChanged(index(row, column), index(row, column));
    }
}

void RegisterModel::countReceipts()
{
    data_.countReceiptsFrom(receipts_);
}

QStringList RegisterModel::receiptsOf(int recordIndex) const
{
    if (recordIndex < 0 || std::size_t(recordIndex) >= data_.size()
        || data_.receiptCount(std::size_t(recordIndex)) == 0)
        return {};
    return receipts_.value(
        QByteArray::fromRawData(data_.record(std::size_t(recordIndex)).data(), kRecordLength));
}

void RegisterModel::setFilter(const RegisterFilter& filter)
{
    beginResetModel();
    filter_ = filter;
    shown_ = registerShown(data_, order_, filter_);
    rowOfValid_ = false;
    endResetModel();
    emit rowsShownChanged();
}

void RegisterModel::sortBy(RegisterColumn column, Qt::SortOrder order)
{
    beginResetModel();
    sortColumn_ = column;
    sortOrder_ = order;
    rebuild();
    endResetModel();
    emit rowsShownChanged();
}

void RegisterModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= kRegisterColumns)
        sortBy(RegisterColumn::Number, Qt::AscendingOrder);
    else
        sortBy(columnOf(column), order);
}

void RegisterModel::rebuild()
{
    order_ = registerOrder(data_, sortColumn_, sortOrder_, collator_);
    shown_ = registerShown(data_, order_, filter_);
    rowOfValid_ = false;
}

int RegisterModel::rowOf(int recordIndex) const
{
    if (!rowOfValid_) {
        rowOf_.assign(data_.size(), -1);
        for (std::size_t row = 0; row < shown_.size(); ++row)
            rowOf_[std::size_t(shown_[row])] = int(row);
        rowOfValid_ = true;
    }
    if (recordIndex < 0 || std::size_t(recordIndex) >= rowOf_.size())
        return -1;
    return rowOf_[std::size_t(recordIndex)];
}

int RegisterModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

int RegisterModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kRegisterColumns;
}

QVariant RegisterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(shown_.size()))
        return {};
    const std::size_t i = std::size_t(shown_[std::size_t(index.row())]);
    const RegisterColumn column = columnOf(index.column());
    if (column == RegisterColumn::Receipts)
        return receiptsData(i, role);
    if (column == RegisterColumn::Number && !splits_.isEmpty()
        && (role == Qt::DecorationRole || role == Qt::ToolTipRole
            || role == Qt::AccessibleDescriptionRole)) {
        return splitData(i, role);
    }
    switch (role) {
    case Qt::DisplayRole:
        return registerCellText(data_, i, column);
    case Qt::EditRole:
        if (column == RegisterColumn::Kind)
            return QString(QLatin1Char(data_.record(i).kindCode()));
        if (column == RegisterColumn::Number)
            return int(i) + 1;
        if (column == RegisterColumn::Type)
            return trimBlanks(data_.record(i).field(Field::Type));
        return shownField(data_.record(i), *registerField(column));
    case Qt::TextAlignmentRole:
        if (column == RegisterColumn::Amount || column == RegisterColumn::Number)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        const QString problem = registerCellProblem(data_, i, column);
        return problem.isEmpty() ? QVariant() : QVariant(problem);
    }
    case Qt::ForegroundRole:
        if (!registerCellProblem(data_, i, column).isEmpty())
            return QBrush(kMarkText);
        return {};
    case Qt::BackgroundRole:
        if (!registerCellProblem(data_, i, column).isEmpty())
            return QBrush(kMarkBack);
        return {};
    case Qt::FontRole:
        if (column == RegisterColumn::Type && !data_.entry(i).typeListed) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

void RegisterModel::setSplitPayments(QSet<QByteArray> payments)
{
    // Nothing split before or now: nothing to tell (the common case, after
    // every change of a file without splits).
    if (splits_.isEmpty() && payments.isEmpty())
        return;
    // Counted anew each time: the parts' amounts may have changed with the
    // same payments.
    splits_ = std::move(payments);
    splitSums_.clear();
    if (!splits_.isEmpty()) {
        const PaymentSet parts(splits_);
        for (std::size_t i = 0; i < data_.size(); ++i) {
            if (!parts.contains(data_.record(i)))
                continue;
            const QByteArray key = paymentKey(data_.record(i));
            SplitSum& sum = splitSums_[key];
            ++sum.parts;
            const CurrencyResult amount = textToCurrency(data_.record(i).field(Field::Amount).trimmed());
            sum.total = sum.total && amount.ok() ? addCurrency(*sum.total, amount.value) : std::nullopt;
        }
    }
    if (filter_.splitPayments) {
        // The filter shows the parts as they are now.
        RegisterFilter filter = filter_;
        filter.splitPayments = std::make_shared<const QSet<QByteArray>>(splits_);
        setFilter(filter);
    } else if (!shown_.empty()) {
        emit dataChanged(index(0, 0), index(int(shown_.size()) - 1, 0));
    }
}

bool RegisterModel::isSplitPart(int recordIndex) const
{
    return recordIndex >= 0 && std::size_t(recordIndex) < data_.size() && !splits_.isEmpty()
        && splits_.contains(paymentKey(data_.record(std::size_t(recordIndex))));
}

QVariant RegisterModel::splitData(std::size_t i, int role) const
{
    const QByteArray key = paymentKey(data_.record(i));
    const auto sum = splitSums_.constFind(key);
    if (sum == splitSums_.cend() || !splits_.contains(key)) {
        if (role == Qt::DecorationRole)
            return {};
        const QString problem = registerCellProblem(data_, i, RegisterColumn::Number);
        return problem.isEmpty() ? QVariant() : QVariant(problem);
    }
    if (role == Qt::DecorationRole)
        return splitIcon();
    return QStringLiteral("A part of a split payment: %1 parts, %2 in all")
        .arg(QLocale().toString(sum->parts), moneyFigureText(sum->total));
}

QVariant RegisterModel::receiptsData(std::size_t i, int role) const
{
    const int count = data_.receiptCount(i);
    switch (role) {
    case Qt::DisplayRole:
        return registerCellText(data_, i, RegisterColumn::Receipts);
    case Qt::EditRole:
        return count;
    case Qt::DecorationRole:
        return count > 0 ? QVariant(receiptIcon()) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::AccessibleTextRole:
        // The paperclip is a picture: a screen reader gets it in words.
        return count == 0 ? QStringLiteral("No receipt")
            : count == 1  ? QStringLiteral("1 receipt")
                          : QStringLiteral("%1 receipts").arg(QLocale().toString(count));
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        // Names are looked up only here, when a tooltip is asked for.
        if (count == 0)
            return {};
        return receiptsOf(int(i)).join(QLatin1Char('\n'));
    default:
        return {};
    }
}

QVariant RegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kRegisterColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return registerCaption(columnOf(section));
    if (role == Qt::ToolTipRole && columnOf(section) == RegisterColumn::Receipts)
        return QStringLiteral("How many receipts are attached to the record; point at a count "
                              "for their names");
    if (role == Qt::TextAlignmentRole && (columnOf(section) == RegisterColumn::Amount
                                          || columnOf(section) == RegisterColumn::Number))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags RegisterModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The receipts are attached and removed in the record window.
    const RegisterColumn column = columnOf(index.column());
    if (column != RegisterColumn::Number && column != RegisterColumn::Receipts)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RegisterModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= int(shown_.size())
        || !editor_)
        return false;
    return editor_(shown_[std::size_t(index.row())], columnOf(index.column()), value);
}

} // namespace quillary
