// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The import window's rules: made from a choice for a row, edited in the
// rules window, and kept by the caller, which knows where they live.

#include "forms/import/importwindow.h"

#include "forms/import/importpreview.h"
#include "forms/import/importruleswindow.h"
#include "forms/import/ruleproposal.h"
#include "platform/dialogs.h"
#include "platform/localeservices.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTableView>

namespace quillary {

void ImportWindow::allowRules(Dialogs* dialogs, const QString& dataFileName, SaveRules save)
{
    dialogs_ = dialogs;
    dataFileName_ = dataFileName;
    saveRules_ = std::move(save);
    rulesButton_->setEnabled(dialogs_ && saveRules_);
    splitRow_->setEnabled(dialogs_ != nullptr);
    alwaysDoThis_->setEnabled(dialogs_ && saveRules_ && lastChoice_);
}

void ImportWindow::proposeRule()
{
    if (!lastChoice_ || !dialogs_ || !saveRules_ || *lastChoice_ >= plan_.size())
        return;
    const std::size_t row = *lastChoice_;
    const RowFate& fate = plan_.fate(row);
    const RuleRow& ruleRow = plan_.ruleRows()[row];
    if (plan_.rules().size() >= std::size_t(kMaxRules)) {
        dialogs_->message(QStringLiteral("The import rules are %1 already, as many as a file keeps. "
                                         "Delete rules in the rules window to make room.")
                              .arg(QLocale().toString(kMaxRules)),
                          Buttons::Ok, Icon::Exclamation, kRuleProposalTitle);
        return;
    }
    ImportRule proposed;
    if (lastChoiceLeftOut_) {
        proposed = quillary::proposeRule(ruleRow, ImportRule::Action::LeaveOut);
    } else if (!fate.parts.empty()) {
        // A split by the parts' percentages, for the payee's next bills.
        proposed = quillary::proposeRule(ruleRow, ImportRule::Action::Split);
        proposed.shares = sharesOfParts(fate.parts);
    } else {
        const std::optional<Kind> kind = kindFromCode(fate.record.kindCode());
        if (!kind)
            return;
        proposed = quillary::proposeRule(ruleRow, ImportRule::Action::Categorise, *kind,
                                         trimBlanks(fate.record.field(Field::Type)));
    }
    RuleProposalDialog dialog(proposed, plan_.ruleRows(), plan_.table().columns, this);
    dialogs_->runModal(dialog);
    if (dialog.result() != QDialog::Accepted)
        return;
    // Just above the first rule that matched the row, so that the new rule
    // decides it and every row the rules above decided stays theirs.
    std::vector<ImportRule> rules = plan_.rules();
    const int at = ruleInsertPosition(rules, ruleRow);
    rules.insert(rules.begin() + at, dialog.rule());
    if (!saveRules_(rules))
        return;
    setRules(std::move(rules));
}

void ImportWindow::editRules()
{
    if (!dialogs_ || !saveRules_)
        return;
    ImportRulesWindow window(plan_.rules(), dataFileName_, this);
    window.setStatement(plan_.ruleRows(), plan_.table().columns,
                        QFileInfo(fileName_).fileName());
    window.setTestable(false);
    window.save = saveRules_;
    connect(&window, &ImportRulesWindow::helpRequested, this, &ImportWindow::helpRequested);
    dialogs_->runModal(window);
    if (window.result() == QDialog::Accepted)
        setRules(window.rules());
}

void ImportWindow::setRules(std::vector<ImportRule> rules)
{
    plan_.setRules(std::move(rules));
    showResults();
}

} // namespace quillary
