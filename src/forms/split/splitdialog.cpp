// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/split/splitdialog.h"

#include "platform/localeservices.h"
#include "records/categories.h"
#include "reports/figures.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillary {

namespace {

// Reads the one-letter kind code that addPart stores as each item's data. A code kindFromCode does
// not know gives the default Kind.
Kind kindOf(const QComboBox* box)
{
    return kindFromCode(box->currentData().toString().at(0).toLatin1()).value_or(Kind{});
}

} // namespace

// The record's trimmed amount field as money, or no value when it does not read as an amount.
std::optional<Currency> splitWhole(const TaxRecord& record)
{
    const CurrencyResult read = textToCurrency(record.field(Field::Amount).trimmed());
    return read.ok() ? std::optional<Currency>(read.value) : std::nullopt;
}

// Two or three pieces joined by ", ": the date in the locale's short form, or the field's own text
// when it does not read as a date; the party, only when it is not blank; and the amount as money
// text, or the raw field when it does not read.
QString splitWhat(const TaxRecord& record)
{
    QStringList parts;
    const std::optional<QDate> date = readDateField(DateReader(QLocale()), record.fieldBytes(Field::Date));
    parts << (date ? QLocale().toString(*date, QLocale::ShortFormat) : record.field(Field::Date).trimmed());
    const QString party = record.field(Field::Party).trimmed();
    if (!party.isEmpty())
        parts << party;
    const std::optional<Currency> whole = splitWhole(record);
    parts << (whole ? moneyText(*whole) : record.field(Field::Amount).trimmed());
    return parts.join(QStringLiteral(", "));
}

// original_ gives each new part its kind, type and description, and whole_ is the amount that
// every share-out is checked against.
SplitDialog::SplitDialog(const TaxRecord& original, Currency whole, const QString& what,
                         QWidget* parent)
    : QDialog(parent)
    , original_(original)
    , whole_(whole)
{
    setObjectName(QStringLiteral("SplitDialog"));
    setWindowTitle(QStringLiteral("Split Record"));
    setAccessibleName(windowTitle());

    auto* note = new QLabel(
        QStringLiteral("Share out %1 among its parts. Every part keeps the date, party, invoice "
                       "number and pay method; an amount may be a percentage of the whole, such "
                       "as 40%.")
            .arg(what),
        this);
    note->setObjectName(QStringLiteral("SplitNote"));
    note->setWordWrap(true);

    grid_ = new QGridLayout;
    const QStringList heads{QStringLiteral("Kind"), QStringLiteral("Type"), QStringLiteral("Amount"),
                            QStringLiteral("Description")};
    // Grid columns are 0 part label, 1 kind, 2 type, 3 amount, 4 worked percentage, 5 description.
    // So the headings go to columns 1, 2, 3 and, for Description (c = 3), to column 5.
    for (int c = 0; c < heads.size(); ++c) {
        auto* head = new QLabel(QStringLiteral("<b>%1</b>").arg(heads[c]), this);
        head->setObjectName(QStringLiteral("SplitHead") + heads[c]);
        // The column of what a percentage comes to has no heading.
        grid_->addWidget(head, 0, c < 3 ? c + 1 : c + 2);
    }
    grid_->setColumnStretch(2, 2);
    grid_->setColumnStretch(5, 2);

    remaining_ = new QLabel(this);
    remaining_->setObjectName(QStringLiteral("SplitRemaining"));
    remaining_->setAccessibleName(QStringLiteral("Remaining to share out"));
    problems_ = new QLabel(this);
    problems_->setObjectName(QStringLiteral("SplitProblems"));
    problems_->setAccessibleName(QStringLiteral("Problems"));
    problems_->setWordWrap(true);

    add_ = new QPushButton(QStringLiteral("&Add Part"), this);
    add_->setObjectName(QStringLiteral("SplitAdd"));
    remove_ = new QPushButton(QStringLiteral("Re&move Part"), this);
    remove_->setObjectName(QStringLiteral("SplitRemove"));
    equal_ = new QPushButton(QStringLiteral("&Equal Parts"), this);
    equal_->setObjectName(QStringLiteral("SplitEqual"));
    // The accessible name is the text without its mnemonic ampersand. With auto-default off, a
    // part button that has focus does not become the default button when Return is pressed.
    for (QPushButton* b : {add_, remove_, equal_}) {
        b->setAccessibleName(b->text().remove(u'&'));
        b->setAutoDefault(false);
    }
    auto* partButtons = new QHBoxLayout;
    partButtons->addWidget(add_);
    partButtons->addWidget(remove_);
    partButtons->addWidget(equal_);
    partButtons->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("SplitButtons"));
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("SplitOk"));
    ok_->setAccessibleName(QStringLiteral("OK"));
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    cancel_->setObjectName(QStringLiteral("SplitCancel"));
    cancel_->setAccessibleName(QStringLiteral("Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(grid_);
    layout->addLayout(partButtons);
    layout->addWidget(remaining_);
    layout->addWidget(problems_);
    layout->addStretch(1);
    layout->addWidget(buttons);

    // OK closes the dialog only when the amounts share out the whole; otherwise the dialog stays
    // open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (canAccept())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add_, &QPushButton::clicked, this, &SplitDialog::addPart);
    connect(remove_, &QPushButton::clicked, this, &SplitDialog::removePart);
    connect(equal_, &QPushButton::clicked, this, &SplitDialog::equalParts);

    // The dialog starts with two parts holding equal shares. The first amount is selected, so that
    // what is typed replaces it.
    addPart();
    addPart();
    equalParts();
    rows_.front().amount->setFocus(Qt::OtherFocusReason);
    rows_.front().amount->selectAll();
}

// The type box is filled with the kind's types. keep is chosen when given; otherwise the kind's
// default type is chosen, falling back to the first entry when neither is found.
void SplitDialog::fillTypes(Row& row, const QString& keep)
{
    const Kind kind = kindOf(row.kind);
    row.type->clear();
    row.type->addItems(typeList(kind));
    // A type not in the kind's list is kept as the record has it.
    if (!keep.isEmpty() && row.type->findText(keep) < 0)
        row.type->addItem(keep);
    const int at = row.type->findText(keep.isEmpty() ? defaultType(kind) : keep);
    row.type->setCurrentIndex(at < 0 ? 0 : at);
}

void SplitDialog::addPart()
{
    // Rows never grow past kMaxParts, and update disables the Add button at that limit.
    if (partCount() >= kMaxParts)
        return;
    const int i = partCount();
    const QString n = QString::number(i + 1);
    Row row;
    row.label = new QLabel(QStringLiteral("Part %1:").arg(n), this);
    row.label->setObjectName(QStringLiteral("SplitPartLabel") + n);
    row.kind = new QComboBox(this);
    row.kind->setObjectName(QStringLiteral("SplitKind") + n);
    row.kind->setAccessibleName(QStringLiteral("Part %1 kind").arg(n));
    for (Kind k : kKindsInOrder)
        row.kind->addItem(sectionTitle(k), QString(QLatin1Char(kindCode(k))));
    const std::optional<Kind> kind = kindFromCode(original_.kindCode());
    // The original's kind is chosen. findData gives -1 for a kind that is not listed, and std::max
    // turns that into the first entry.
    row.kind->setCurrentIndex(std::max(0, row.kind->findData(QString(QLatin1Char(kindCode(kind.value_or(Kind{})))))));
    row.type = new QComboBox(this);
    row.type->setObjectName(QStringLiteral("SplitType") + n);
    row.type->setAccessibleName(QStringLiteral("Part %1 type").arg(n));
    row.amount = new QLineEdit(this);
    row.amount->setObjectName(QStringLiteral("SplitAmount") + n);
    row.amount->setAccessibleName(QStringLiteral("Part %1 amount").arg(n));
    row.amount->setMaxLength(layoutOf(Field::Amount).width);
    row.worked = new QLabel(this);
    row.worked->setObjectName(QStringLiteral("SplitWorked") + n);
    row.worked->setMinimumWidth(row.worked->fontMetrics().horizontalAdvance(QStringLiteral("= 000,000.00")));
    row.description = new QLineEdit(original_.field(Field::Description).trimmed(), this);
    row.description->setObjectName(QStringLiteral("SplitDescription") + n);
    row.description->setAccessibleName(QStringLiteral("Part %1 description").arg(n));
    row.description->setMaxLength(layoutOf(Field::Description).width);
    // Wide enough for what the fields hold, so that nothing typed is cut
    // from view.
    const int letter = fontMetrics().averageCharWidth();
    row.description->setMinimumWidth(letter * (layoutOf(Field::Description).width + 2));
    row.amount->setMinimumWidth(letter * 12);
    row.label->setBuddy(row.amount);
    // Row 0 of the grid holds the headings, so part i sits on grid row i + 1.
    grid_->addWidget(row.label, i + 1, 0);
    grid_->addWidget(row.kind, i + 1, 1);
    grid_->addWidget(row.type, i + 1, 2);
    grid_->addWidget(row.amount, i + 1, 3);
    grid_->addWidget(row.worked, i + 1, 4);
    grid_->addWidget(row.description, i + 1, 5);
    rows_.push_back(row);
    // The first fill keeps the original's type, even one that is not in its kind's list.
    fillTypes(rows_.back(), original_.field(Field::Type).trimmed());
    QComboBox* kindBox = row.kind;
    // The row is found by its kind box rather than held by reference, because rows_ is a vector
    // whose elements move as parts are added and removed. A change of kind refills the types with
    // that kind's default type.
    connect(kindBox, &QComboBox::currentIndexChanged, this, [this, kindBox] {
        for (Row& r : rows_)
            if (r.kind == kindBox)
                fillTypes(r, QString());
    });
    connect(row.amount, &QLineEdit::textChanged, this, &SplitDialog::update);
    setTabOrder();
    update();
}

void SplitDialog::removePart()
{
    // At least two parts always remain. Only the last row goes, and its widgets are deleted once
    // control returns to the event loop.
    if (partCount() <= 2)
        return;
    Row row = rows_.back();
    rows_.pop_back();
    for (QWidget* w : std::initializer_list<QWidget*>{row.label, row.kind, row.type, row.amount, row.worked,
                                                      row.description}) {
        grid_->removeWidget(w);
        w->deleteLater();
    }
    setTabOrder();
    update();
    rows_.back().amount->setFocus(Qt::OtherFocusReason);
}

void SplitDialog::equalParts()
{
    // Each setText raises textChanged, so update runs once for every share written.
    const std::vector<Currency> shares = equalShares(whole_, partCount());
    for (std::size_t i = 0; i < shares.size(); ++i)
        rows_[i].amount->setText(moneyText(shares[i]));
}

void SplitDialog::setTabOrder()
{
    // Tab runs through each row's kind, type, amount and description in order, then on to the part
    // buttons and OK and Cancel. At least two rows exist whenever this runs, so last is set before
    // the buttons are chained.
    QWidget* last = nullptr;
    for (const Row& r : rows_)
        for (QWidget* w : std::initializer_list<QWidget*>{r.kind, r.type, r.amount, r.description}) {
            if (last)
                QWidget::setTabOrder(last, w);
            last = w;
        }
    for (QWidget* w : std::initializer_list<QWidget*>{add_, remove_, equal_, ok_, cancel_}) {
        QWidget::setTabOrder(last, w);
        last = w;
    }
}

QString SplitDialog::workedText(int i) const
{
    return rows_[std::size_t(i)].worked->text();
}

QString SplitDialog::remainingText() const
{
    return remaining_->text();
}

// Works the shares out again from the typed text rather than trusting whether OK is enabled.
bool SplitDialog::canAccept() const
{
    QStringList typed;
    for (const Row& r : rows_)
        typed << r.amount->text();
    return shareOut(whole_, typed).complete();
}

void SplitDialog::update()
{
    QStringList typed;
    for (const Row& r : rows_)
        typed << r.amount->text();
    const SplitShares shares = shareOut(whole_, typed);
    // A remaining of the same sign as the whole (a whole of zero counts as positive) is still to
    // share out. One of the other sign is shown without its sign, as an excess: with a whole of
    // 100.00, a remaining of -10.00 reads "come to 10.00 more than the whole".
    if (shares.remaining.units == 0)
        remaining_->setText(QStringLiteral("Remaining to share out: %1").arg(moneyText(Currency{})));
    else if ((shares.remaining.units > 0) == (whole_.units >= 0))
        remaining_->setText(QStringLiteral("Remaining to share out: %1").arg(moneyText(shares.remaining)));
    else
        remaining_->setText(QStringLiteral("The parts come to %1 more than the whole")
                                .arg(moneyText(Currency{shares.remaining.units < 0 ? -shares.remaining.units
                                                                                   : shares.remaining.units})));
    QStringList problems;
    // Problems are named by part number from 1, and parts without a problem are left out.
    for (qsizetype i = 0; i < shares.problems.size(); ++i)
        if (!shares.problems[i].isEmpty())
            problems << QStringLiteral("Part %1: %2").arg(i + 1).arg(shares.problems[i]);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // The worked column shows a value only for an amount typed as a percentage that shareOut
        // could work out. The amount box's accessible description repeats it.
        const bool percent = rows_[i].amount->text().trimmed().endsWith(u'%');
        const std::optional<Currency>& amount = shares.amounts[i];
        rows_[i].worked->setText(percent && amount ? QStringLiteral("= ") + moneyText(*amount) : QString());
        rows_[i].amount->setAccessibleDescription(rows_[i].worked->text());
    }
    problems_->setText(problems.join(u'\n'));
    problems_->setVisible(!problems.isEmpty());
    // OK follows whether the shares are complete. Add and Remove follow the bounds of two parts
    // and kMaxParts.
    ok_->setEnabled(shares.complete());
    add_->setEnabled(partCount() < kMaxParts);
    remove_->setEnabled(partCount() > 2);
}

std::vector<SplitPart> SplitDialog::parts() const
{
    QStringList typed;
    for (const Row& r : rows_)
        typed << r.amount->text();
    const SplitShares shares = shareOut(whole_, typed);
    std::vector<SplitPart> out;
    // An amount that shareOut could not work out becomes a zero Currency. The type is the box's
    // current text, which may be a type kept from the record.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        out.push_back(SplitPart{kindOf(rows_[i].kind), rows_[i].type->currentText(),
                                shares.amounts[i].value_or(Currency{}),
                                rows_[i].description->text()});
    return out;
}

} // namespace quillary
