// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/import/recordchoices.h"

#include "forms/import/importwidgets.h"
#include "records/categories.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace quillary {

RecordChoices recordChoices(QWidget* window)
{
    RecordChoices c;
    c.group = named(new QGroupBox(QStringLiteral("Records"), window), "RecordsFrame",
                    QStringLiteral("Records"));
    c.personal = named(new QRadioButton(QStringLiteral("Persona&l"), c.group), "Personal",
                       QStringLiteral("Personal"));
    c.business = named(new QRadioButton(QStringLiteral("Busi&ness"), c.group), "Business",
                       QStringLiteral("Business"));
    auto* scope = new QButtonGroup(window);
    scope->addButton(c.personal);
    scope->addButton(c.business);
    c.expenseType = named(new QComboBox(c.group), "ExpenseType", QStringLiteral("Expense type"));
    c.incomeType = named(new QComboBox(c.group), "IncomeType", QStringLiteral("Income type"));
    // The longest category names would otherwise set the window's width.
    for (QComboBox* box : {c.expenseType, c.incomeType}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(18);
    }
    auto* scopeRow = new QHBoxLayout;
    scopeRow->addWidget(c.personal);
    scopeRow->addWidget(c.business);
    scopeRow->addStretch(1);
    auto label = [&c](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, c.group);
        l->setBuddy(buddy);
        return l;
    };
    c.form = new QFormLayout(c.group);
    c.form->addRow(scopeRow);
    c.form->addRow(label(QStringLiteral("Expense t&ype:"), c.expenseType), c.expenseType);
    c.form->addRow(label(QStringLiteral("In&come type:"), c.incomeType), c.incomeType);
    return c;
}

void RecordChoices::fillTypes(bool settingsBusiness, const QString& expense,
                              const QString& income) const
{
    const bool chosen = business->isChecked();
    auto fill = [](QComboBox* box, Kind kind, const QString& type) {
        importform::fillTypes(box, typeList(kind), type, defaultType(kind));
    };
    fill(expenseType, Kind{chosen, false}, settingsBusiness == chosen ? expense : QString());
    fill(incomeType, Kind{chosen, true}, settingsBusiness == chosen ? income : QString());
}

} // namespace quillary
