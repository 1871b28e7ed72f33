// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/import/ofximportwindow.h"

#include "forms/import/importwidgets.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace quillary {

using namespace importform;

namespace {

QString accountTypeName(const QString& type)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("CHECKING"), QStringLiteral("Checking")},
        {QStringLiteral("SAVINGS"), QStringLiteral("Savings")},
        {QStringLiteral("MONEYMRKT"), QStringLiteral("Money market")},
        {QStringLiteral("CREDITLINE"), QStringLiteral("Line of credit")},
        {QStringLiteral("CMA"), QStringLiteral("Cash management")},
        {QStringLiteral("CREDITCARD"), QStringLiteral("Credit card")},
        {QStringLiteral("INVESTMENT"), QStringLiteral("Investment")},
    };
    const QString name = names.value(type);
    return name.isEmpty() ? (type.isEmpty() ? QStringLiteral("Account") : type) : name;
}

QString transactions(int n)
{
    return plural(n, QStringLiteral("transaction"), QStringLiteral("transactions"));
}

// The card names of the record window's list of pay methods, and the name
// given when the card is not known.
const QStringList kCardNames = {QStringLiteral("American Express"), QStringLiteral("Credit card"),
                                QStringLiteral("Discover/Bravo"),
                                QStringLiteral("Visa/Mastercard")};

} // namespace

QString ofxAccountText(const OfxAccount& account, int count)
{
    QString text = accountTypeName(account.type);
    if (!account.number.isEmpty())
        text += u' ' + fieldText(account.number).left(40);
    if (!account.currency.isEmpty() && account.currency != QLatin1String("USD"))
        text += QStringLiteral(", ") + account.currency.left(3);
    return text + QStringLiteral(" (") + transactions(count) + u')';
}

OfxImportWindow::OfxImportWindow(OfxImport& import, ImportPlan& plan, const QString& fileName,
                                 int existingRecords, QWidget* parent)
    : ImportWindow(&plan, nullptr, fileName, existingRecords, parent)
    , import_(import)
{
    setObjectName(QStringLiteral("OfxImport"));
    setWindowTitle(kOfxImportTitle + QStringLiteral(": ") + QFileInfo(fileName).fileName());
    buildForm();
    showResults();
}

void OfxImportWindow::buildForm()
{
    const OfxStatement& statement = import_.statement();
    auto label = [](QWidget* parent, const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, parent);
        l->setBuddy(buddy);
        return l;
    };

    // Which account, and what the file says of itself.
    auto* group = named(new QGroupBox(QStringLiteral("Statement"), this), "StatementFrame",
                        QStringLiteral("Statement"));
    institution_ = named(new QLabel(group), "Institution", QStringLiteral("Institution"));
    const QString org = fieldText(statement.fiOrg).left(60);
    showText(institution_, org.isEmpty() ? QStringLiteral("(not named in the file)") : org,
             QStringLiteral("Institution"));
    account_ = named(new QComboBox(group), "Account", QStringLiteral("Account"));
    if (statement.accounts.size() != 1)
        account_->addItem(QStringLiteral("All accounts (%1)")
                              .arg(transactions(import_.transactionCount({}))),
                          QString());
    for (const OfxAccount& a : statement.accounts)
        account_->addItem(ofxAccountText(a, import_.transactionCount(a.key)), a.key);
    account_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    account_->setMinimumContentsLength(24);
    cardName_ = named(new QComboBox(group), "CardName", QStringLiteral("Card name"));
    cardName_->setEditable(true);
    cardName_->setInsertPolicy(QComboBox::NoInsert);
    cardName_->addItems(kCardNames);
    cardName_->setToolTip(QStringLiteral("The pay method of a credit card account's "
                                         "transactions"));
    notes_ = named(new QLabel(group), "Notes", QStringLiteral("Notes on the file"));
    notes_->setWordWrap(true);
    QStringList notes = statement.warnings;
    for (const OfxStatus& status : statement.statementErrors)
        notes << ofxStatusText(status);
    // Records hold amounts without a currency: a foreign one is no dollar.
    for (const OfxAccount& a : statement.accounts) {
        if (!a.currency.isEmpty() && a.currency != QLatin1String("USD")
            && import_.transactionCount(a.key) > 0)
            notes << QStringLiteral("The amounts of %1 are in %2: they are taken as written, "
                                    "not converted to dollars.")
                         .arg(ofxAccountText(a, import_.transactionCount(a.key)),
                              fieldText(a.currency).left(3));
    }
    showText(notes_, notes.mid(0, 5).join(u'\n'), QStringLiteral("No notes on the file"));
    notes_->setVisible(!notes.isEmpty());
    auto* statementForm = new QFormLayout(group);
    statementForm->addRow(QStringLiteral("Institution:"), institution_);
    statementForm->addRow(label(group, QStringLiteral("&Account:"), account_), account_);
    statementForm->addRow(label(group, QStringLiteral("Car&d name:"), cardName_), cardName_);
    statementForm->addRow(notes_);

    // What the rows become.
    records_ = recordChoices(this);

    auto* top = new QHBoxLayout;
    top->addWidget(group, 1);
    top->addWidget(records_.group, 1);
    layOut(top, {account_, cardName_, records_.personal, records_.business, records_.expenseType,
                 records_.incomeType});

    showing_ = true;
    const OfxImportSettings& s = import_.settings();
    (s.business ? records_.business : records_.personal)->setChecked(true);
    fillTypes();
    select(account_, import_.account());
    showCard();
    showing_ = false;

    // Every change counts, by mouse, keyboard or screen reader alike.
    connect(account_, &QComboBox::currentIndexChanged, this, &OfxImportWindow::accountChanged);
    connect(cardName_, &QComboBox::editTextChanged, this, &OfxImportWindow::settingsChanged);
    for (QComboBox* box : {records_.expenseType, records_.incomeType})
        connect(box, &QComboBox::currentIndexChanged, this, &OfxImportWindow::settingsChanged);
    connect(records_.business, &QRadioButton::toggled, this, [this] {
        if (showing_)
            return;
        showing_ = true;
        fillTypes();
        showing_ = false;
        settingsChanged();
    });
}

void OfxImportWindow::fillTypes()
{
    const OfxImportSettings& s = import_.settings();
    records_.fillTypes(s.business, s.expenseType, s.incomeType);
}

void OfxImportWindow::showCard()
{
    // The name a card transaction is given until the user names the card.
    const bool was = showing_;
    showing_ = true;
    const bool card = import_.showsCreditCard();
    cardName_->setEnabled(card);
    if (import_.settings().cardName.isEmpty()) {
        OfxAccount account;
        account.type = QStringLiteral("CREDITCARD");
        cardName_->setEditText(card ? ofxPayMethod({}, &account, import_.statement().fiOrg)
                                    : QString());
    }
    showing_ = was;
}

void OfxImportWindow::accountChanged()
{
    if (showing_)
        return;
    import_.setAccount(account_->currentData().toString());
    // Other rows: the choices made for the rows of another account go.
    plan_.sourceChanged(false);
    showCard();
    showResults();
}

void OfxImportWindow::settingsChanged()
{
    if (showing_)
        return;
    OfxImportSettings s;
    s.business = records_.business->isChecked();
    s.expenseType = records_.expenseType->currentText();
    s.incomeType = records_.incomeType->currentText();
    if (cardName_->isEnabled())
        s.cardName = cardName_->currentText();
    else
        s.cardName = import_.settings().cardName;
    import_.setSettings(s);
    plan_.sourceChanged(true);
    showResults();
}

QString OfxImportWindow::nothingToImport() const
{
    return import_.account().isEmpty()
        ? QStringLiteral("No transaction of the file can be imported.")
        : QStringLiteral("No transaction of this account can be imported.");
}

std::pair<QString, QString> OfxImportWindow::heldRows() const
{
    // Payments of a card, the bank's withdrawals and trades.
    return {QStringLiteral("row that is no expense or income"),
            QStringLiteral("rows that are no expense or income")};
}

} // namespace quillary
