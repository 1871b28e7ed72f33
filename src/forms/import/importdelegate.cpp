// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/import/importdelegate.h"

#include "forms/import/importpreview.h"
#include "records/categories.h"
#include "tax/summary.h"

#include <QComboBox>

namespace quillary {

QWidget* ImportDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const
{
    auto* box = new QComboBox(parent);
    if (index.column() == ImportPreview::ColKind) {
        for (Kind kind : kKindsInOrder)
            box->addItem(sectionTitle(kind), QString(QLatin1Char(kindCode(kind))));
        box->setObjectName(QStringLiteral("KindEditor"));
        box->setAccessibleName(QStringLiteral("Kind"));
    } else {
        const QString code = index.siblingAtColumn(ImportPreview::ColKind).data(Qt::EditRole).toString();
        const std::optional<Kind> kind =
            code.size() == 1 ? kindFromCode(code.at(0).toLatin1()) : std::nullopt;
        if (kind) {
            for (const QString& type : typeList(*kind))
                box->addItem(type, type);
        }
        box->setObjectName(QStringLiteral("TypeEditor"));
        box->setAccessibleName(QStringLiteral("Type"));
    }
    return box;
}

void ImportDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor))
        box->setCurrentIndex(std::max(0, box->findData(index.data(Qt::EditRole))));
}

void ImportDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    // A cell left as it was is no choice of the user's.
    if (box && box->currentData() != index.data(Qt::EditRole))
        model->setData(index, box->currentData(), Qt::EditRole);
}

} // namespace quillary
