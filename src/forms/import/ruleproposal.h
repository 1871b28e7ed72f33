// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "statements/importrules.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QLabel;
class QPushButton;

namespace quillary {

class RuleEditor;

inline const QString kRuleProposalTitle = QStringLiteral("Always Do This");

// "Always do this for rows like this": the rule a choice on one row of a
// statement suggests, for the user to widen or narrow before it joins the
// file's rules, with the number of rows of the statement it would match.
// "Add Rule" closes it accepted; the caller puts rule() in the list.
class RuleProposalDialog : public QDialog {
    Q_OBJECT
public:
    RuleProposalDialog(const ImportRule& proposed, std::vector<RuleRow> rows, QStringList columns,
                       QWidget* parent = nullptr);
    ~RuleProposalDialog() override;

    ImportRule rule() const;
    RuleEditor* editor() const { return editor_; }
    // What the count line says.
    QString matchesText() const;

private:
    void showMatches();

    std::vector<RuleRow> rows_;
    RuleEditor* editor_ = nullptr;
    QLabel* matches_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace quillary
