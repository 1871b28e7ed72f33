// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/import/importruleswindow.h"

#include "forms/import/named.h"
#include "tax/summary.h"
#include "forms/import/ruleeditor.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace quillary {

namespace {

using Where = ImportRule::Where;
using Sign = ImportRule::Sign;

} // namespace

QString ruleWhenText(const ImportRule& rule)
{
    // What matching sees: blanks at either end do not count.
    const QString text = rule.text.trimmed();
    if (text.isEmpty())
        return QStringLiteral("(no text: matches nothing)");
    QString where;
    switch (rule.where) {
    case Where::AnyColumn: where = QStringLiteral("any column"); break;
    case Where::Description: where = QStringLiteral("the description"); break;
    case Where::Party: where = QStringLiteral("paid to/by"); break;
    case Where::Column: where = QStringLiteral("the column '%1'").arg(rule.column); break;
    }
    QString out = QStringLiteral("\"%1\" in %2").arg(text, where);
    if (rule.sign == Sign::MoneyIn)
        out += QStringLiteral(", money in");
    else if (rule.sign == Sign::MoneyOut)
        out += QStringLiteral(", money out");
    return out;
}

QString ruleThenText(const ImportRule& rule)
{
    if (rule.action == ImportRule::Action::LeaveOut)
        return QStringLiteral("Leave the row out");
    if (rule.action == ImportRule::Action::Split)
        return rule.shares.empty() ? QStringLiteral("Split (no shares yet)")
                                   : QStringLiteral("Split: ") + sharesText(rule.shares);
    QString out = sectionTitle(rule.kind) + QStringLiteral(": ") + rule.type;
    if (!rule.payMethod.isEmpty())
        out += QStringLiteral(", paid by ") + rule.payMethod;
    return out;
}

// The list of the window: the rules and, with a statement, their counts.
class RulesModel final : public QAbstractTableModel {
public:
    enum Column { ColNumber, ColWhen, ColThen, ColRows };

    RulesModel(const std::vector<ImportRule>& rules, QObject* parent)
        : QAbstractTableModel(parent)
        , rules_(rules)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rules_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : (counted_ ? 4 : 3);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || std::size_t(index.row()) >= rules_.size())
            return {};
        const ImportRule& rule = rules_[std::size_t(index.row())];
        if (role == Qt::TextAlignmentRole)
            return index.column() == ColNumber || index.column() == ColRows
                ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                : QVariant();
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        switch (index.column()) {
        case ColNumber: return QLocale().toString(index.row() + 1);
        case ColWhen: return ruleWhenText(rule);
        case ColThen: return ruleThenText(rule);
        case ColRows: {
            if (std::size_t(index.row()) >= counts_.size())
                return {};
            const RuleCount c = counts_[std::size_t(index.row())];
            if (role == Qt::ToolTipRole)
                return QStringLiteral("Matches %1 rows of the statement; decides %2 of them "
                                      "(no rule above it matches those)")
                    .arg(QLocale().toString(c.matched), QLocale().toString(c.decided));
            // A rule that decides fewer rows than it matches has a broader
            // one above it: the difference is what the user should see.
            if (c.matched == c.decided)
                return QLocale().toString(c.matched);
            return QStringLiteral("%1 (decides %2)")
                .arg(QLocale().toString(c.matched), QLocale().toString(c.decided));
        }
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case ColNumber: return QStringLiteral("#");
        case ColWhen: return QStringLiteral("When");
        case ColThen: return QStringLiteral("Then");
        case ColRows: return QStringLiteral("Rows");
        }
        return {};
    }

    // The list changed in more than one row: shown anew.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    void rowChanged(int row)
    {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    void setCounts(std::vector<RuleCount> counts, bool counted)
    {
        const bool columns = counted != counted_;
        if (columns)
            beginResetModel();
        counted_ = counted;
        counts_ = std::move(counts);
        if (columns)
            endResetModel();
        else if (counted_ && !rules_.empty())
            emit dataChanged(index(0, ColRows), index(rowCount() - 1, ColRows));
    }

private:
    const std::vector<ImportRule>& rules_;
    std::vector<RuleCount> counts_;
    bool counted_ = false;
};

ImportRulesWindow::ImportRulesWindow(std::vector<ImportRule> rules, const QString& dataFileName,
                                     QWidget* parent)
    : QDialog(parent)
    , rules_(std::move(rules))
{
    // A list longer than a file may hold is cut as the reader cuts it.
    if (rules_.size() > std::size_t(kMaxRules))
        rules_.resize(std::size_t(kMaxRules));
    setObjectName(QStringLiteral("ImportRules"));
    setWindowTitle(kImportRulesTitle + QStringLiteral(": ") + QFileInfo(dataFileName).fileName());
    setModal(true);
    buildForm();
    if (!rules_.empty())
        setCurrentRule(0);
    showCurrent();
}

ImportRulesWindow::~ImportRulesWindow() = default;

void ImportRulesWindow::buildForm()
{
    model_ = new RulesModel(rules_, this);
    list_ = named(new QTableView(this), "RulesList", QStringLiteral("Rules"));
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(false);
    list_->setTabKeyNavigation(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->horizontalHeader()->setHighlightSections(false);
    auto* listLabel = new QLabel(QStringLiteral("&Rules, in the order they are tried (the first "
                                                "that matches a row decides it):"),
                                 this);
    listLabel->setBuddy(list_);
    statement_ = named(new QLabel(this), "StatementLabel", QString());
    statement_->setWordWrap(true);

    add_ = named(new QPushButton(QStringLiteral("&Add"), this), "AddRule", QStringLiteral("Add"));
    add_->setToolTip(QStringLiteral("A new rule under the one at hand"));
    delete_ = named(new QPushButton(QStringLiteral("&Delete"), this), "DeleteRule",
                    QStringLiteral("Delete"));
    delete_->setToolTip(QStringLiteral("Deletes the rule at hand (Del in the list). Nothing is "
                                       "saved before OK: Cancel brings every deleted rule back."));
    up_ = named(new QPushButton(QStringLiteral("Move &Up"), this), "MoveRuleUp",
                QStringLiteral("Move Up"));
    up_->setToolTip(QStringLiteral("Tried earlier (Alt+Up in the list)"));
    down_ = named(new QPushButton(QStringLiteral("Move Do&wn"), this), "MoveRuleDown",
                  QStringLiteral("Move Down"));
    down_->setToolTip(QStringLiteral("Tried later (Alt+Down in the list)"));
    test_ = named(new QPushButton(QStringLiteral("&Test on a Statement..."), this),
                  "TestStatement", QStringLiteral("Test on a Statement"));
    test_->setToolTip(QStringLiteral("Shows how many rows of a statement each rule matches; "
                                     "nothing is imported."));
    ok_ = named(new QPushButton(QStringLiteral("OK"), this), "OkButton", QStringLiteral("OK"));
    cancel_ = named(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton",
                    QStringLiteral("Cancel"));
    // Enter in the text box must not close the window half-way through.
    for (QPushButton* b : {add_, delete_, up_, down_, test_, ok_, cancel_})
        b->setAutoDefault(false);

    editor_ = new RuleEditor(this);

    auto* listButtons = new QVBoxLayout;
    for (QPushButton* b : {add_, delete_, up_, down_})
        listButtons->addWidget(b);
    listButtons->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(list_, 1);
    listRow->addLayout(listButtons);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(test_);
    bottom->addStretch(1);
    bottom->addWidget(ok_);
    bottom->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listLabel);
    layout->addLayout(listRow, 1);
    layout->addWidget(statement_);
    layout->addSpacing(6);
    layout->addWidget(editor_);
    layout->addSpacing(6);
    layout->addLayout(bottom);

    QWidget* order[] = {list_, add_, delete_, up_, down_, editor_->textBox()};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    setTabOrder(editor_->findChild<QLineEdit*>(QStringLiteral("RulePayMethod")), test_);
    setTabOrder(test_, ok_);
    setTabOrder(ok_, cancel_);

    // The keys of the list work where the list has the focus: elsewhere Del
    // deletes a character and Alt+Down opens a drop-down list.
    auto listKey = [this](const char* name, const QKeySequence& key, auto slot) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        list_->addAction(action);
        connect(action, &QAction::triggered, this, slot);
    };
    listKey("deleteKey", QKeySequence(Qt::Key_Delete), [this] { deleteRule(); });
    listKey("upKey", QKeySequence(Qt::ALT | Qt::Key_Up), [this] { moveRule(-1); });
    listKey("downKey", QKeySequence(Qt::ALT | Qt::Key_Down), [this] { moveRule(1); });

    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ImportRulesWindow::showCurrent);
    connect(editor_, &RuleEditor::ruleChanged, this, &ImportRulesWindow::ruleEdited);
    connect(add_, &QPushButton::clicked, this, &ImportRulesWindow::addRule);
    connect(delete_, &QPushButton::clicked, this, &ImportRulesWindow::deleteRule);
    connect(up_, &QPushButton::clicked, this, [this] { moveRule(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { moveRule(1); });
    connect(test_, &QPushButton::clicked, this, &ImportRulesWindow::testStatementRequested);
    connect(ok_, &QPushButton::clicked, this, &ImportRulesWindow::okPressed);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // F1 asks for the guide, as in every window.
    auto* help = new QAction(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("h"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(help);
    connect(help, &QAction::triggered, this, &ImportRulesWindow::helpRequested);

    connect(model_, &QAbstractItemModel::modelReset, this, &ImportRulesWindow::fitColumns);
    recount();
    fitColumns();
    // Wide enough for the words of a rule with a long text, on a screen
    // that has the room.
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    resize(std::min(980, available.width() - 40), std::min(560, available.height() - 60));
}

void ImportRulesWindow::fitColumns()
{
    // The words of the rules take the room; the numbers as much as they
    // need. A model reset forgets this, so it is said after each.
    QHeaderView* header = list_->horizontalHeader();
    header->setStretchLastSection(false);
    for (int c = 0; c < model_->columnCount(); ++c)
        header->setSectionResizeMode(c, c == RulesModel::ColWhen || c == RulesModel::ColThen
                                            ? QHeaderView::Stretch
                                            : QHeaderView::ResizeToContents);
}

void ImportRulesWindow::setTestable(bool testable)
{
    test_->setVisible(testable);
}

int ImportRulesWindow::currentRule() const
{
    const QModelIndex current = list_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ImportRulesWindow::setCurrentRule(int index)
{
    if (index < 0 || std::size_t(index) >= rules_.size())
        return;
    const int column = std::max(list_->currentIndex().column(), 0);
    list_->setCurrentIndex(model_->index(index, column));
    list_->scrollTo(model_->index(index, 0));
    showCurrent();
}

void ImportRulesWindow::showCurrent()
{
    const int current = currentRule();
    editor_->setEnabled(current >= 0);
    if (current >= 0)
        editor_->setRule(rules_[std::size_t(current)]);
    else
        editor_->setRule(RuleEditor::blankRule());
    showButtons();
}

void ImportRulesWindow::showButtons()
{
    const int current = currentRule();
    const int count = int(rules_.size());
    add_->setEnabled(count < kMaxRules);
    add_->setToolTip(count < kMaxRules
                         ? QStringLiteral("A new rule under the one at hand")
                         : QStringLiteral("The list holds %1 rules, as many as it can")
                               .arg(QLocale().toString(kMaxRules)));
    delete_->setEnabled(current >= 0);
    up_->setEnabled(current > 0);
    down_->setEnabled(current >= 0 && current < count - 1);
}

void ImportRulesWindow::recount()
{
    model_->setCounts(hasStatement_ ? countMatches(rules_, rows_) : std::vector<RuleCount>{},
                      hasStatement_);
    const QString text = hasStatement_
        ? QStringLiteral("Rows of '%1' each rule matches (%2 rows in all).")
              .arg(statementName_, QLocale().toString(qsizetype(rows_.size())))
        : QStringLiteral("Choose a statement to see how many rows each rule matches.");
    statement_->setText(text);
    statement_->setAccessibleName(text);
}

QString ImportRulesWindow::statementText() const
{
    return statement_->text();
}

void ImportRulesWindow::setStatement(std::vector<RuleRow> rows, QStringList columns,
                                     const QString& statementName)
{
    rows_ = std::move(rows);
    statementName_ = QFileInfo(statementName).fileName();
    hasStatement_ = true;
    editor_->setColumns(columns);
    const int current = currentRule();
    recount();
    // A new column resets the view, and with it the rule at hand.
    if (current >= 0)
        setCurrentRule(current);
}

void ImportRulesWindow::ruleEdited()
{
    const int current = currentRule();
    if (current < 0)
        return;
    rules_[std::size_t(current)] = editor_->rule();
    model_->rowChanged(current);
    if (hasStatement_)
        recount();
}

void ImportRulesWindow::addRule()
{
    if (rules_.size() >= std::size_t(kMaxRules))
        return;
    // Under the rule at hand, where the user is looking; at the end of a
    // list with none at hand.
    const int current = currentRule();
    const int at = current >= 0 ? current + 1 : int(rules_.size());
    rules_.insert(rules_.begin() + at, RuleEditor::blankRule());
    model_->reset();
    recount();
    setCurrentRule(at);
    editor_->textBox()->setFocus(Qt::OtherFocusReason);
}

void ImportRulesWindow::deleteRule()
{
    const int current = currentRule();
    if (current < 0)
        return;
    rules_.erase(rules_.begin() + current);
    model_->reset();
    recount();
    if (!rules_.empty())
        setCurrentRule(std::min(current, int(rules_.size()) - 1));
    else
        showCurrent();
}

void ImportRulesWindow::moveRule(int by)
{
    const int current = currentRule();
    const int to = current + by;
    if (current < 0 || to < 0 || std::size_t(to) >= rules_.size())
        return;
    std::swap(rules_[std::size_t(current)], rules_[std::size_t(to)]);
    model_->rowChanged(current);
    model_->rowChanged(to);
    recount();
    setCurrentRule(to);
}

void ImportRulesWindow::okPressed()
{
    if (save && !save(rules_))
        return;
    accept();
}

} // namespace quillary
