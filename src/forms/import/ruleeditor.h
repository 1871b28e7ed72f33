// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "statements/importrules.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace quillary {

// The controls of one import rule: the text, where it is looked for, the
// sign of the amount, and what becomes of a row it matches. Used by the
// rules window for the rule at hand and by the "Always Do This" box for the
// rule it proposes. The column box is open only when the rule looks in a
// named column, the kind, type and pay method only when it gives rows a
// kind and type, the shares only when it splits them: what is closed plays
// no part in the rule.
class RuleEditor : public QWidget {
    Q_OBJECT
public:
    explicit RuleEditor(QWidget* parent = nullptr);

    // Shows rule, without a ruleChanged.
    void setRule(const ImportRule& rule);
    // The rule as the controls say it.
    ImportRule rule() const;
    // The column names the column box offers: the statement's, when there
    // is one. A column the rule names stays as it is, offered or not.
    void setColumns(const QStringList& columns);

    QLineEdit* textBox() const { return text_; }

    // A new rule: no text yet, any column, either sign, a personal expense
    // of the kind's usual type.
    static ImportRule blankRule();

signals:
    // The user changed the rule, by any control.
    void ruleChanged();

private:
    void build();
    // Fills the type list with the types of the chosen kind, keeping the
    // type when the kind has it too.
    void fillTypes(const QString& keep);
    void showEnabled();
    void changed();

    bool filling_ = false;
    QLineEdit* text_ = nullptr;
    QComboBox* where_ = nullptr;
    QLabel* columnLabel_ = nullptr;
    QComboBox* column_ = nullptr;
    QComboBox* sign_ = nullptr;
    QComboBox* action_ = nullptr;
    QLabel* kindLabel_ = nullptr;
    QComboBox* kind_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    QComboBox* type_ = nullptr;
    QLabel* payMethodLabel_ = nullptr;
    QLineEdit* payMethod_ = nullptr;
    QLabel* sharesLabel_ = nullptr;
    QLineEdit* shares_ = nullptr;
    QLabel* sharesProblem_ = nullptr;
};

} // namespace quillary
