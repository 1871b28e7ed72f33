// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/import/ruleeditor.h"

#include "forms/import/named.h"
#include "records/categories.h"
#include "tax/summary.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace quillary {

namespace {

using Where = ImportRule::Where;
using Sign = ImportRule::Sign;
using Action = ImportRule::Action;

// The four kinds in the order the record window shows them.
int kindIndex(Kind kind)
{
    return (kind.business ? 2 : 0) + (kind.income ? 1 : 0);
}

Kind kindAt(int index)
{
    return kKindsInOrder[std::size_t(std::clamp(index, 0, 3))];
}

void select(QComboBox* box, int value)
{
    const int i = box->findData(value);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

} // namespace

RuleEditor::RuleEditor(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RuleEditor"));
    build();
    setRule(blankRule());
}

ImportRule RuleEditor::blankRule()
{
    ImportRule rule;
    rule.action = ImportRule::Action::Categorise;
    rule.type = defaultType(rule.kind);
    return rule;
}

void RuleEditor::build()
{
    text_ = named(new QLineEdit(this), "RuleText", QStringLiteral("Text"));
    text_->setMaxLength(kMaxRuleText);
    text_->setPlaceholderText(QStringLiteral("What the rows contain, such as AMAZON"));
    text_->setToolTip(QStringLiteral("Found anywhere in the text, letter case aside. Leave out "
                                     "what changes from row to row, such as numbers."));
    where_ = named(new QComboBox(this), "RuleWhere", QStringLiteral("Look in"));
    where_->addItem(QStringLiteral("Any column"), int(Where::AnyColumn));
    where_->addItem(QStringLiteral("Description"), int(Where::Description));
    where_->addItem(QStringLiteral("Paid to/by"), int(Where::Party));
    where_->addItem(QStringLiteral("The column:"), int(Where::Column));
    column_ = named(new QComboBox(this), "RuleColumn", QStringLiteral("Column name"));
    column_->setEditable(true);
    column_->setInsertPolicy(QComboBox::NoInsert);
    column_->lineEdit()->setMaxLength(kMaxRuleColumn);
    column_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    column_->setMinimumContentsLength(14);
    sign_ = named(new QComboBox(this), "RuleSign", QStringLiteral("Money"));
    sign_->addItem(QStringLiteral("Money in or out"), int(Sign::Any));
    sign_->addItem(QStringLiteral("Money in"), int(Sign::MoneyIn));
    sign_->addItem(QStringLiteral("Money out"), int(Sign::MoneyOut));
    sign_->setToolTip(QStringLiteral("A refund comes in from the same shop a purchase goes out "
                                     "to: the sign tells them apart."));
    action_ = named(new QComboBox(this), "RuleAction", QStringLiteral("Then"));
    action_->addItem(QStringLiteral("Leave the row out"), int(Action::LeaveOut));
    action_->addItem(QStringLiteral("Give it kind and type"), int(Action::Categorise));
    action_->addItem(QStringLiteral("Split it among kinds and types"), int(Action::Split));
    kind_ = named(new QComboBox(this), "RuleKind", QStringLiteral("Kind"));
    for (Kind kind : kKindsInOrder)
        kind_->addItem(sectionTitle(kind));
    type_ = named(new QComboBox(this), "RuleType", QStringLiteral("Type"));
    // The longest category names would otherwise set the window's width.
    type_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    type_->setMinimumContentsLength(18);
    payMethod_ = named(new QLineEdit(this), "RulePayMethod", QStringLiteral("Pay method"));
    payMethod_->setMaxLength(layoutOf(Field::PayMethod).width);
    payMethod_->setPlaceholderText(QStringLiteral("as the statement says"));
    payMethod_->setToolTip(QStringLiteral("Left empty, the row keeps the pay method the "
                                          "statement gives it."));

    shares_ = named(new QLineEdit(this), "RuleShares", QStringLiteral("Shares"));
    shares_->setPlaceholderText(QStringLiteral("15% Business Utilities, 85% Personal Other"));
    shares_->setToolTip(QStringLiteral("Each part's percentage of the row's amount, its kind "
                                       "(Business or Personal) and its type; the percentages "
                                       "add up to 100."));
    sharesProblem_ = new QLabel(this);
    sharesProblem_->setObjectName(QStringLiteral("RuleSharesProblem"));
    sharesProblem_->setWordWrap(true);

    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    columnLabel_ = label(QStringLiteral("Colum&n:"), column_);
    kindLabel_ = label(QStringLiteral("&Kind:"), kind_);
    typeLabel_ = label(QStringLiteral("T&ype:"), type_);
    payMethodLabel_ = label(QStringLiteral("Pay meth&od:"), payMethod_);
    sharesLabel_ = label(QStringLiteral("Share&s:"), shares_);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(label(QStringLiteral("Te&xt:"), text_), 0, 0);
    grid->addWidget(text_, 0, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("&Look in:"), where_), 1, 0);
    grid->addWidget(where_, 1, 1);
    grid->addWidget(columnLabel_, 1, 2);
    grid->addWidget(column_, 1, 3);
    grid->addWidget(label(QStringLiteral("&Money:"), sign_), 2, 0);
    grid->addWidget(sign_, 2, 1);
    grid->addWidget(label(QStringLiteral("T&hen:"), action_), 3, 0);
    grid->addWidget(action_, 3, 1);
    grid->addWidget(kindLabel_, 4, 0);
    grid->addWidget(kind_, 4, 1);
    grid->addWidget(typeLabel_, 4, 2);
    grid->addWidget(type_, 4, 3);
    grid->addWidget(payMethodLabel_, 5, 0);
    grid->addWidget(payMethod_, 5, 1);
    grid->addWidget(sharesLabel_, 6, 0);
    grid->addWidget(shares_, 6, 1, 1, 3);
    grid->addWidget(sharesProblem_, 7, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    QWidget* order[] = {text_, where_, column_, sign_, action_, kind_, type_, payMethod_, shares_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Every change counts, by mouse, keyboard or screen reader alike.
    connect(text_, &QLineEdit::textChanged, this, &RuleEditor::changed);
    connect(payMethod_, &QLineEdit::textChanged, this, &RuleEditor::changed);
    connect(shares_, &QLineEdit::textChanged, this, [this] {
        showEnabled();
        changed();
    });
    connect(column_, &QComboBox::editTextChanged, this, &RuleEditor::changed);
    for (QComboBox* box : {where_, sign_, action_, type_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            showEnabled();
            changed();
        });
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_)
            return;
        filling_ = true;
        fillTypes(type_->currentText());
        filling_ = false;
        changed();
    });
}

void RuleEditor::fillTypes(const QString& keep)
{
    const Kind kind = kindAt(kind_->currentIndex());
    type_->clear();
    type_->addItems(typeList(kind));
    // The rules file takes a type in any letter case.
    const int i = keep.isEmpty() ? -1 : type_->findText(keep, Qt::MatchFixedString);
    type_->setCurrentIndex(i >= 0 ? i : type_->findText(defaultType(kind)));
}

void RuleEditor::showEnabled()
{
    const bool column = where_->currentData().toInt() == int(Where::Column);
    columnLabel_->setEnabled(column);
    column_->setEnabled(column);
    const bool categorise = action_->currentData().toInt() == int(Action::Categorise);
    for (QWidget* w : std::initializer_list<QWidget*>{kindLabel_, kind_, typeLabel_, type_,
                                                      payMethodLabel_, payMethod_})
        w->setEnabled(categorise);
    const bool split = action_->currentData().toInt() == int(Action::Split);
    sharesLabel_->setEnabled(split);
    shares_->setEnabled(split);
    QString why;
    if (split)
        readShares(shares_->text(), &why);
    sharesProblem_->setText(why.isEmpty() ? QString() : QStringLiteral("Not yet a split: ") + why + u'.');
    sharesProblem_->setVisible(!why.isEmpty());
}

void RuleEditor::changed()
{
    if (!filling_)
        emit ruleChanged();
}

void RuleEditor::setRule(const ImportRule& rule)
{
    filling_ = true;
    text_->setText(rule.text);
    select(where_, int(rule.where));
    column_->setEditText(rule.column);
    select(sign_, int(rule.sign));
    select(action_, int(rule.action));
    kind_->setCurrentIndex(kindIndex(rule.kind));
    fillTypes(rule.type);
    payMethod_->setText(rule.payMethod);
    shares_->setText(sharesText(rule.shares));
    showEnabled();
    filling_ = false;
}

ImportRule RuleEditor::rule() const
{
    ImportRule rule;
    rule.text = text_->text();
    rule.where = Where(where_->currentData().toInt());
    rule.column = column_->currentText().trimmed();
    rule.sign = Sign(sign_->currentData().toInt());
    rule.action = Action(action_->currentData().toInt());
    rule.kind = kindAt(kind_->currentIndex());
    rule.type = type_->currentText();
    rule.payMethod = payMethod_->text().trimmed();
    // Shares that cannot split a row split nothing: the rule then leaves
    // its rows as they are read, until the shares are typed whole.
    if (rule.action == Action::Split)
        rule.shares = readShares(shares_->text());
    return rule;
}

void RuleEditor::setColumns(const QStringList& columns)
{
    const bool was = filling_;
    filling_ = true;
    const QString kept = column_->currentText();
    column_->clear();
    column_->addItems(columns);
    column_->setEditText(kept);
    filling_ = was;
}

} // namespace quillary
