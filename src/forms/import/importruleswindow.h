// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "statements/importrules.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QTableView;

namespace quillary {

class RuleEditor;
class RulesModel;

inline const QString kImportRulesTitle = QStringLiteral("Import Rules");

// The import rules of a data file, in the order they are tried: a list of
// them, and under it the controls of the one at hand, whose changes show in
// the list at once. With a statement set, the list tells how many of its
// rows each rule matches, and how many of those it decides (a rule below a
// broader one may match many and decide none). The window changes no file:
// OK hands the rules to `save`, Cancel drops every change.
class ImportRulesWindow : public QDialog {
    Q_OBJECT
public:
    ImportRulesWindow(std::vector<ImportRule> rules, const QString& dataFileName,
                      QWidget* parent = nullptr);
    ~ImportRulesWindow() override;

    const std::vector<ImportRule>& rules() const { return rules_; }
    // The statement whose rows the counts are of; statementName names it.
    void setStatement(std::vector<RuleRow> rows, QStringList columns,
                      const QString& statementName);

    // Whether "Test on a Statement..." is offered: not where the statement
    // is the one being imported.
    void setTestable(bool testable);

    // Called on OK with the rules; false keeps the window open (the caller
    // has told the user why). Unset, OK closes the window accepted.
    std::function<bool(const std::vector<ImportRule>&)> save;

    // The rule at hand, -1 when the list is empty.
    int currentRule() const;
    void setCurrentRule(int index);
    RuleEditor* editor() const { return editor_; }
    QTableView* list() const { return list_; }
    // What the line under the list says.
    QString statementText() const;

signals:
    // "Test on a Statement...": the caller asks for a statement and, when
    // it can be read, calls setStatement.
    void testStatementRequested();
    // F1: the user asks for the guide's section on the rules.
    void helpRequested();

private:
    void buildForm();
    void fitColumns();
    void showCurrent();
    void showButtons();
    void recount();
    void ruleEdited();
    void addRule();
    void deleteRule();
    void moveRule(int by);
    void okPressed();

    std::vector<ImportRule> rules_;
    std::vector<RuleRow> rows_;
    QString statementName_;
    bool hasStatement_ = false;

    RulesModel* model_ = nullptr;
    QTableView* list_ = nullptr;
    QLabel* statement_ = nullptr;
    RuleEditor* editor_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QPushButton* test_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// How the list and the "Always Do This" box put a rule in words: when it
// applies ("AMAZON" in any column, money out) and what it does ("Business
// expense: Supplies").
QString ruleWhenText(const ImportRule& rule);
QString ruleThenText(const ImportRule& rule);

} // namespace quillary
