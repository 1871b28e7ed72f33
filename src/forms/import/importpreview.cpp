// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/import/importpreview.h"

#include "forms/import/importruleswindow.h"
#include "platform/localeservices.h"
#include "records/categories.h"
#include "tax/summary.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

namespace quillary {

QString importStatusText(const ImportRow& row, const RowFate& fate)
{
    switch (row.status) {
    case ImportRow::Status::Unreadable:
        return QStringLiteral("Skip: ") + row.reason;
    case ImportRow::Status::Duplicate:
        if (row.importedBefore)
            return (fate.imported ? QStringLiteral("Import again: ") : QStringLiteral("Skip: "))
                + row.reason;
        return (fate.imported ? QStringLiteral("Import, likely duplicate: ")
                              : QStringLiteral("Skip, likely duplicate: "))
            + row.reason;
    case ImportRow::Status::LeftOut:
        return (fate.imported ? QStringLiteral("Import all the same: ") : QStringLiteral("Skip: "))
            + row.reason;
    case ImportRow::Status::Ready:
        break;
    }
    if (!fate.imported) {
        if (fate.tickChosen || fate.rule < 0)
            return QStringLiteral("Leave out");
        return QStringLiteral("Leave out: rule %1").arg(fate.rule + 1);
    }
    // A row read from both ends, or whose texts were cut, is to be checked
    // before it is imported.
    const QString import = fate.parts.empty()
        ? QStringLiteral("Import")
        : QStringLiteral("Import as %1 parts").arg(fate.parts.size());
    return row.reason.isEmpty() ? import : import + QStringLiteral(", ") + row.reason;
}

QString splitPartsText(const std::vector<TaxRecord>& parts)
{
    QStringList out;
    for (const TaxRecord& part : parts)
        out << QStringLiteral("%1 %2").arg(trimBlanks(part.field(Field::Type)),
                                           trimBlanks(part.field(Field::Amount)));
    return out.join(QStringLiteral(" + "));
}

QString ruleText(const ImportRule& rule)
{
    return ruleWhenText(rule) + QStringLiteral(": ") + ruleThenText(rule);
}

ImportPreview::ImportPreview(ImportPlan& plan, QObject* parent)
    : QAbstractTableModel(parent)
    , plan_(plan)
{
}

void ImportPreview::refresh()
{
    beginResetModel();
    endResetModel();
}

int ImportPreview::importRow(int row) const
{
    const int skipped = int(plan_.table().skipped.size());
    return row < skipped ? -1 : row - skipped;
}

int ImportPreview::previewRow(std::size_t importRow) const
{
    return int(plan_.table().skipped.size() + importRow);
}

const CsvInputRow& ImportPreview::sourceRow(int row) const
{
    const ImportTable& table = plan_.table();
    const int i = importRow(row);
    return i < 0 ? table.skipped[std::size_t(row)] : table.rows[std::size_t(i)];
}

int ImportPreview::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(plan_.table().skipped.size() + plan_.size());
}

int ImportPreview::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kResultColumns + int(plan_.table().columns.size());
}

QVariant ImportPreview::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int column = index.column();
    const int i = importRow(index.row());
    const ImportRow* row = i < 0 ? nullptr : &plan_.rows()[std::size_t(i)];
    const RowFate* fate = i < 0 ? nullptr : &plan_.fate(std::size_t(i));

    if (role == Qt::ForegroundRole) {
        if (!fate || !fate->imported)
            return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    }
    if (role == Qt::CheckStateRole && column == ColStatus && fate && fate->readable)
        return fate->imported ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && column == ColAmount)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::EditRole && fate && fate->readable) {
        // The editors of the kind and the type start from the row's own.
        if (column == ColKind)
            return QString(QLatin1Char(fate->record.kindCode()));
        if (column == ColType)
            return trimBlanks(fate->record.field(Field::Type));
    }
    if (role == Qt::ToolTipRole && column == ColRule && fate && fate->rule >= 0)
        return ruleText(plan_.rules()[std::size_t(fate->rule)]);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};

    if (column >= kResultColumns) {
        const QStringList& fields = sourceRow(index.row()).fields;
        const int field = column - kResultColumns;
        QString text = field < fields.size() ? fields[field] : QString();
        // A line break inside a field would make the row as tall as it.
        if (role == Qt::DisplayRole)
            text = fieldText(text);
        return text;
    }
    switch (column) {
    case ColLine:
        return sourceRow(index.row()).line;
    case ColStatus:
        return row ? importStatusText(*row, *fate) : QStringLiteral("Skip: above the table");
    default:
        break;
    }
    if (!fate || !fate->readable)
        return {};
    const TaxRecord& record = fate->record;
    if (!fate->parts.empty() && (column == ColKind || column == ColType))
        return column == ColKind ? QStringLiteral("Split") : splitPartsText(fate->parts);
    switch (column) {
    case ColKind: {
        const std::optional<Kind> kind = kindFromCode(record.kindCode());
        return kind ? sectionTitle(*kind) : QVariant();
    }
    case ColType: return trimBlanks(record.field(Field::Type));
    case ColRule:
        if (fate->rule < 0)
            return {};
        return QStringLiteral("%1: %2").arg(fate->rule + 1).arg(
            plan_.rules()[std::size_t(fate->rule)].text.trimmed());
    case ColDate: return trimBlanks(record.field(Field::Date));
    case ColAmount: return trimBlanks(record.field(Field::Amount));
    case ColDescription: return trimBlanks(record.field(Field::Description));
    case ColParty: return trimBlanks(record.field(Field::Party));
    default: return {};
    }
}

void ImportPreview::rowsChanged(const std::vector<std::size_t>& rows)
{
    for (std::size_t i : rows) {
        if (i >= plan_.size())
            continue;
        const int row = previewRow(i);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

void ImportPreview::setImported(const std::vector<std::size_t>& rows, bool imported)
{
    plan_.setImported(rows, imported);
    rowsChanged(rows);
}

void ImportPreview::setCategory(const std::vector<std::size_t>& rows, Kind kind,
                                const QString& type)
{
    plan_.setCategory(rows, kind, type);
    rowsChanged(rows);
}

void ImportPreview::setSplit(std::size_t row, std::vector<TaxRecord> parts)
{
    plan_.setSplit(row, std::move(parts));
    rowsChanged({row});
}

bool ImportPreview::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int i = importRow(index.row());
    if (!index.isValid() || i < 0 || !plan_.fate(std::size_t(i)).readable)
        return false;
    const std::size_t row = std::size_t(i);
    if (role == Qt::CheckStateRole && index.column() == ColStatus) {
        const bool imported = value.toInt() == Qt::Checked;
        setImported({row}, imported);
        emit ticked(row, imported);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    const TaxRecord& record = plan_.fate(row).record;
    const QString type = trimBlanks(record.field(Field::Type));
    if (index.column() == ColKind) {
        const QString code = value.toString();
        const std::optional<Kind> kind = code.size() == 1 ? kindFromCode(code.at(0).toLatin1())
                                                          : std::nullopt;
        if (!kind)
            return false;
        // The type stays when the new kind lists it (Other), else it is the
        // kind's default, as in the record window.
        setCategory({row}, *kind, type);
    } else if (index.column() == ColType) {
        const std::optional<Kind> kind = kindFromCode(record.kindCode());
        if (!kind || !typeList(*kind).contains(value.toString()))
            return false;
        setCategory({row}, *kind, value.toString());
    } else {
        return false;
    }
    emit categoryChosen(row);
    return true;
}

QVariant ImportPreview::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList results{
        QStringLiteral("Line"),   QStringLiteral("Becomes"), QStringLiteral("Kind"),
        QStringLiteral("Type"),   QStringLiteral("Rule"),    QStringLiteral("Date"),
        QStringLiteral("Amount"), QStringLiteral("Description"), QStringLiteral("Paid to/by")};
    if (section < kResultColumns)
        return results[section];
    const QStringList& columns = plan_.table().columns;
    const int field = section - kResultColumns;
    return field < columns.size() ? QStringLiteral("File: %1").arg(columns[field]) : QVariant();
}

Qt::ItemFlags ImportPreview::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const int i = importRow(index.row());
    if (i < 0 || !plan_.fate(std::size_t(i)).readable)
        return flags;
    if (index.column() == ColStatus)
        flags |= Qt::ItemIsUserCheckable;
    if (index.column() == ColKind || index.column() == ColType)
        flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace quillary
