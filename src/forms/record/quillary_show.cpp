// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/record/quillary.h"

#include "platform/localeservices.h"
#include "records/taxrecord.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>

namespace quillary {

namespace {

const QString kUnlistedTip =
    QStringLiteral("Not one of the categories of this kind's list; kept as it is stored");

} // namespace

void Quillary::limitBoxesToFields()
{
    // Text beyond a field's width would be cut when the record is stored,
    // unseen; the box cuts it where the user sees it.
    const std::pair<QLineEdit*, Field> boxes[] = {
        {Text2, Field::Description}, {Text1, Field::Date},  {Text3, Field::Invoice},
        {Text6, Field::Amount},      {Text5, Field::Party}, {Paymethod->lineEdit(), Field::PayMethod},
    };
    for (const auto& [box, field] : boxes)
        box->setMaxLength(layoutOf(field).width);
}

void Quillary::showType(const QString& stored)
{
    const QString name = trimBlanks(stored);
    int type = Expense->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (type < 0) {
        // Another program or an older file wrote a type the list does not
        // hold. Shown as the list's default, it would be stored as that at
        // the next save; as an entry of its own it stays what it is until
        // the user picks another. The entry keeps the stored text, blanks
        // and all.
        Expense->addItem(name, stored);
        type = Expense->count() - 1;
        QFont italic = Expense->font();
        italic.setItalic(true);
        Expense->setItemData(type, italic, Qt::FontRole);
        Expense->setItemData(type, kUnlistedTip, Qt::ToolTipRole);
    }
    Expense->setCurrentIndex(type);
}

void Quillary::markUnlistedType()
{
    const bool unlisted = Expense->currentData().isValid();
    QFont font = Expense->font();
    font.setItalic(unlisted);
    Expense->setFont(font);
    // The open list marks that entry alone.
    QFont upright = Expense->view()->font();
    upright.setItalic(false);
    Expense->view()->setFont(upright);
    Expense->setToolTip(unlisted ? kUnlistedTip : QString());
    Expense->setAccessibleDescription(unlisted ? kUnlistedTip : QString());
}

} // namespace quillary
