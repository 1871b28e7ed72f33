// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "statements/importplan.h"

#include <QAbstractTableModel>

namespace quillary {

// The rows of a file being imported as the import window lists them: the
// lines above the table (greyed, skipped), then every row of the table with
// what becomes of it and the file's own fields. Every readable row has a
// check box in its status cell (ticked, it is imported) and its kind and
// type can be edited in place; the rule that decides a row is named in a
// column of its own.
class ImportPreview final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColLine, ColStatus, ColKind, ColType, ColRule, ColDate, ColAmount,
                  ColDescription, ColParty, kResultColumns };

    explicit ImportPreview(ImportPlan& plan, QObject* parent = nullptr);

    // Shows the import as it is now (after a change of its settings or
    // rules).
    void refresh();
    // The table row of the import for a row of the preview; -1 for a line
    // above the table.
    int importRow(int row) const;
    int previewRow(std::size_t importRow) const;

    // The user's choices for several rows at once, shown at once.
    void setImported(const std::vector<std::size_t>& rows, bool imported);
    void setCategory(const std::vector<std::size_t>& rows, Kind kind, const QString& type);
    // A row split into parts (none: not split), shown at once.
    void setSplit(std::size_t row, std::vector<TaxRecord> parts);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The user ticked a row in or out, or chose its kind or type; row is a
    // table row of the import.
    void ticked(std::size_t row, bool imported);
    void categoryChosen(std::size_t row);

private:
    const CsvInputRow& sourceRow(int row) const;
    void rowsChanged(const std::vector<std::size_t>& rows);

    ImportPlan& plan_;
};

// What the status cell of a row says.
QString importStatusText(const ImportRow& row, const RowFate& fate);
// The parts of a split row, as its type cell shows them: "Utilities 15 +
// Other 85".
QString splitPartsText(const std::vector<TaxRecord>& parts);
// A rule in words, as the tooltip of the rule column shows it.
QString ruleText(const ImportRule& rule);

} // namespace quillary
