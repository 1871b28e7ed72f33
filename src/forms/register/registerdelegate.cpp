// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/register/registerdelegate.h"

#include "forms/register/registermodel.h"
#include "records/categories.h"
#include "tax/summary.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

namespace quillary {

namespace {

const char* const kColumnProperty = "registerColumn";

// The kind of the record in index's row, as its code says.
std::optional<Kind> rowKind(const QModelIndex& index)
{
    const QString code =
        index.sibling(index.row(), int(RegisterColumn::Kind)).data(Qt::EditRole).toString();
    return code.isEmpty() ? std::nullopt : kindFromCode(code.at(0).toLatin1());
}

} // namespace

QString kindChoiceText(Kind kind)
{
    return sectionTitle(kind);
}

RegisterDelegate::RegisterDelegate(Checker check, QObject* parent)
    : QStyledItemDelegate(parent)
    , check_(std::move(check))
{
}

QWidget* RegisterDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const
{
    const RegisterColumn column = RegisterModel::columnOf(index.column());
    const QString caption = registerCaption(column);
    if (column == RegisterColumn::Kind) {
        auto* box = new QComboBox(parent);
        for (Kind kind : kKindsInOrder)
            box->addItem(kindChoiceText(kind), QString(QLatin1Char(kindCode(kind))));
        box->setObjectName(QStringLiteral("KindEditor"));
        box->setAccessibleName(caption);
        return box;
    }
    if (column == RegisterColumn::Type) {
        auto* box = new QComboBox(parent);
        const std::optional<Kind> kind = rowKind(index);
        if (kind)
            box->addItems(typeList(*kind));
        box->setObjectName(QStringLiteral("TypeEditor"));
        box->setAccessibleName(caption);
        return box;
    }
    if (column == RegisterColumn::Number)
        return nullptr;
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(layoutOf(*registerField(column)).width);
    edit->setObjectName(QStringLiteral("CellEditor"));
    edit->setAccessibleName(caption);
    edit->setProperty(kColumnProperty, index.column());
    edit->setFrame(false);
    return edit;
}

void RegisterDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString value = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const RegisterColumn column = RegisterModel::columnOf(index.column());
        int at = column == RegisterColumn::Kind ? box->findData(value) : box->findText(value);
        if (at < 0) {
            // What is stored and in no list stays the choice until the user
            // makes another one.
            box->addItem(value.isEmpty() ? QStringLiteral("(none)") : value, value);
            at = box->count() - 1;
            QFont font = box->font();
            font.setItalic(true);
            box->setItemData(at, font, Qt::FontRole);
            box->setItemData(at,
                             QStringLiteral("Not in the list; kept as it is stored"),
                             Qt::ToolTipRole);
        }
        box->setCurrentIndex(at);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(value);
}

void RegisterDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const QVariant data = box->currentData();
        const QString value = data.isValid() ? data.toString() : box->currentText();
        if (value != index.data(Qt::EditRole).toString())
            model->setData(index, value, Qt::EditRole);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // A cell left as it was is not written again: looking at a value
        // must not rewrite it in another format.
        if (edit->text() == index.data(Qt::EditRole).toString())
            return;
        const QString why = check_ ? check_(RegisterModel::columnOf(index.column()), edit->text())
                                   : QString();
        if (!why.isEmpty()) {
            emit refused(why);
            return;
        }
        model->setData(index, edit->text(), Qt::EditRole);
    }
}

bool RegisterDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (edit && event->type() == QEvent::KeyPress && check_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const auto column = RegisterColumn(edit->property(kColumnProperty).toInt());
            const QString why = check_(column, edit->text());
            if (!why.isEmpty()) {
                // Refused in the cell: the editor stays open with what was
                // typed, and says why.
                edit->setToolTip(why);
                edit->setAccessibleDescription(why);
                QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), why, edit);
                emit refused(why);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace quillary
