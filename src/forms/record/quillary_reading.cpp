// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Receipts read: Read Receipt and New Record from Receipt, the reading line
// with its Cancel, and what a receipt proposes shown beside the fields it
// belongs to, never in them until the user takes it.

#include "forms/record/quillary.h"

#include "forms/formbuilder.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/localeservices.h"
#include "platform/menus.h"
#include "platform/twips.h"
#include "receipts/receiptfiles.h"
#include "receipts/receiptstore.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace quillary {

namespace {

const QString kReadTitle = QStringLiteral("Read Receipt");
const QString kNewTitle = QStringLiteral("New Record from Receipt");
const QString kReceiptFiles =
    QStringLiteral("Receipts (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.gif *.bmp *.webp)");
constexpr int kPanelWidthTwips = 4500;
constexpr qreal kPanelPoints = 8;

struct Row {
    const char* name;
    const char* caption;
    const char* field; // for the accessible names
    int top;           // the row of the form's field, in twips
};
// Beside the rows of their fields: the date, the amount, the pay method
// (whose own box shares the amount's row) below it, the party.
constexpr Row kRows[] = {
    {"proposedate", "Date:", "date", 1800},
    {"proposeamount", "Amount:", "amount", 2280},
    {"proposemethod", "Pay Method:", "pay method", 2760},
    {"proposeparty", "Paid to:", "party", 3240},
};

} // namespace

void Quillary::buildReadingPanel()
{
    formSize_ = size();
    const FormBuilder form(primaryScreenDpi());
    receiptPanel_ = new QFrame(this);
    receiptPanel_->setObjectName(QStringLiteral("receiptpanel"));
    receiptPanel_->setAccessibleName(QStringLiteral("From the receipt"));
    receiptPanel_->setFrameShape(QFrame::StyledPanel);
    receiptPanel_->setAutoFillBackground(true);
    QPalette light = receiptPanel_->palette();
    light.setColor(QPalette::Window, QColor(224, 240, 240));
    light.setColor(QPalette::WindowText, Qt::black);
    receiptPanel_->setPalette(light);
    // Right of the form, as tall as it.
    receiptPanel_->setGeometry(formSize_.width(), 0, form.px(kPanelWidthTwips), formSize_.height());
    receiptPanel_->hide();

    auto* title = new QLabel(QStringLiteral("From the receipt"), receiptPanel_);
    title->setObjectName(QStringLiteral("receipttitle"));
    QFont bold = designFont(kPanelPoints);
    bold.setBold(true);
    title->setFont(bold);
    title->setGeometry(form.px(QRect(90, 120, 4320, 300)));

    readingLine_ = new QLabel(receiptPanel_);
    readingLine_->setObjectName(QStringLiteral("readingline"));
    readingLine_->setAccessibleName(QStringLiteral("Reading"));
    readingLine_->setFont(designFont(8));
    readingLine_->setWordWrap(true);
    readingLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    readingLine_->setGeometry(form.px(QRect(90, 420, 4320, 780)));

    cancelReading_ = new QPushButton(QStringLiteral("Cancel Readin&g"), receiptPanel_);
    cancelReading_->setObjectName(QStringLiteral("cancelreading"));
    cancelReading_->setAccessibleName(QStringLiteral("Cancel reading"));
    cancelReading_->setFont(designFont(8));
    cancelReading_->setAutoDefault(false);
    cancelReading_->setGeometry(form.px(QRect(90, 1230, 1800, 360)));
    connect(cancelReading_, &QPushButton::clicked, this, [this] {
        if (ReceiptReading* r = reading())
            r->cancel();
    });

    QWidget* previous = HScroll1;
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        auto* caption = new QLabel(QString::fromLatin1(row.caption), receiptPanel_);
        caption->setObjectName(QStringLiteral("%1label").arg(QLatin1String(row.name)));
        caption->setFont(designFont(8));
        caption->setGeometry(form.px(QRect(90, row.top, 1080, 375)));
        proposalCaptions_[i] = caption;
        auto* button = new QPushButton(receiptPanel_);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setFont(designFont(kPanelPoints));
        button->setAutoDefault(false);
        button->setGeometry(form.px(QRect(1200, row.top, 3210, 375)));
        button->setAccessibleName(
            QStringLiteral("Take the receipt's %1").arg(QLatin1String(row.field)));
        const auto which = Proposed(i);
        connect(button, &QPushButton::clicked, this, [this, which] { takeProposal(which); });
        proposalButtons_[i] = button;
        setTabOrder(previous, button);
        previous = button;
    }
    takeSure_ = new QPushButton(QStringLiteral("Take All Sure (Alt+Enter)"), receiptPanel_);
    takeSure_->setObjectName(QStringLiteral("takesure"));
    takeSure_->setAccessibleName(QStringLiteral("Take every sure proposal"));
    takeSure_->setFont(designFont(8));
    takeSure_->setAutoDefault(false);
    takeSure_->setGeometry(form.px(QRect(90, 3720, 4320, 420)));
    connect(takeSure_, &QPushButton::clicked, this, &Quillary::takeSureProposals);
    setTabOrder(previous, takeSure_);
    setTabOrder(takeSure_, cancelReading_);

    auto* takeAll = new QAction(QStringLiteral("Take All Sure Proposals"), this);
    takeAll->setObjectName(QStringLiteral("takesureaction"));
    takeAll->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    takeAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(takeAll, &QAction::triggered, this, &Quillary::takeSureProposals);
    addAction(takeAll);
}

void Quillary::buildReadingMenu()
{
    addMenuSeparator(recordsMenu_, QStringLiteral("readingsep"));
    addMenuCommand(recordsMenu_, QStringLiteral("readreceipt"), QStringLiteral("Read &Receipt"),
                   this, &Quillary::readreceipt_Click);
    addMenuCommand(recordsMenu_, QStringLiteral("newfromreceipt"),
                   QStringLiteral("New Record from Receipt..."), this,
                   &Quillary::newfromreceipt_Click);
}

ReceiptReading* Quillary::reading()
{
    FileDocument* doc = document();
    if (!doc)
        return nullptr;
    ReceiptReading& r = doc->receiptReading(state_.platform.files);
    if (connectedReading_ != &r) {
        // Another file: what was proposed for the last one goes.
        disconnect(readingConnection_);
        disconnect(progressConnection_);
        hideProposals();
        readingConnection_ = connect(&r, &ReceiptReading::finished, this, &Quillary::readingFinished);
        progressConnection_ =
            connect(&r, &ReceiptReading::progressChanged, this, &Quillary::showReadingProgress);
        connectedReading_ = &r;
    }
    return &r;
}

void Quillary::readreceipt_Click()
{
    if (!saveStep())
        return;
    const QString name = chooseReceipt(
        QStringLiteral("Which receipt of this record do you want to read?"), kReadTitle, false);
    if (name.isEmpty() || !isPlainReceiptName(name))
        return;
    // Only an ordinary file inside the folder is read: a link there leading
    // out would have the reader open a file the receipts never held.
    const ReceiptFile file = locateReceipt(receiptsFolder(), name);
    if (file.state != ReceiptFile::State::Present) {
        state_.platform.dialogs.message(
            file.state == ReceiptFile::State::Missing
                ? QStringLiteral("The receipt '%1' is not in the folder '%2' any more.")
                      .arg(name, receiptsFolder())
                : QStringLiteral("The receipt '%1' in the folder '%2' is not read: it is %3.")
                      .arg(name, receiptsFolder(), file.why),
            Buttons::Ok, Icon::Exclamation, kReadTitle);
        return;
    }
    ReceiptReading* r = reading();
    if (!r)
        return;
    proposals_.reset();
    readingOutcome_.clear();
    proposalsRecord_ = Presrecord;
    proposalsAdding_ = adding_;
    awaitedJob_ = r->read(file.path, name);
    showProposals();
}

void Quillary::newfromreceipt_Click()
{
    if (!file_.isOpen())
        return;
    const std::optional<QStringList> chosen =
        state_.platform.dialogs.importFileNames(kNewTitle, kReceiptFiles);
    if (!chosen || chosen->isEmpty())
        return;
    Command3_Click();
    if (adding_)
        startFromReceipt(chosen->front());
}

void Quillary::startFromReceipt(const QString& source)
{
    ReceiptReading* r = reading();
    if (!r)
        return;
    pendingReceipt_ = source;
    pendingWords_.reset();
    proposals_.reset();
    readingOutcome_.clear();
    proposalsRecord_ = Presrecord;
    proposalsAdding_ = true;
    awaitedJob_ = r->read(pendingReceipt_, QString());
    showProposals();
}

void Quillary::readAttached(const QStringList& names)
{
    ReceiptReading* r = names.isEmpty() ? nullptr : reading();
    if (!r)
        return;
    proposals_.reset();
    readingOutcome_.clear();
    proposalsRecord_ = Presrecord;
    proposalsAdding_ = adding_;
    // Each is read and its words kept; the last attached is shown.
    for (const QString& name : names) {
        const ReceiptFile file = locateReceipt(receiptsFolder(), name);
        if (file.state == ReceiptFile::State::Present)
            awaitedJob_ = r->read(file.path, name);
    }
    showProposals();
}

void Quillary::readingFinished(const ReceiptReading::Done& done)
{
    if (done.id != awaitedJob_)
        return;
    awaitedJob_ = 0;
    if (!done.ok) {
        readingOutcome_ = done.cancelled
            ? QStringLiteral("Reading was cancelled.")
            : QStringLiteral("The receipt could not be read: %1").arg(done.error);
        showReadingProgress();
        return;
    }
    proposals_ = readReceiptText(done.words, Clock::today(), QLocale(), done.exact);
    if (!pendingReceipt_.isEmpty() && done.path == pendingReceipt_ && adding_) {
        pendingWords_ = KeptWords{done.words, done.exact};
        // A new record from its receipt: the sure proposals fill the boxes
        // that are still empty (the date the add starts with counts as
        // empty), nothing is written until the user saves.
        for (Proposed which : {Proposed::Date, Proposed::Amount, Proposed::PayMethod, Proposed::Party}) {
            const QString field = fieldText(which).trimmed();
            const bool empty = field.isEmpty()
                || (which == Proposed::Date && field == shortDate(Clock::today()));
            if (empty && proposalSure(which))
                setField(which, proposedText(which));
        }
    }
    const QString name = done.name.isEmpty() ? QFileInfo(done.path).fileName() : done.name;
    readingOutcome_ = done.words.trimmed().isEmpty()
        ? QStringLiteral("No words were found on %1.").arg(name)
        : QStringLiteral("Read from %1.").arg(name);
    showProposals();
}

void Quillary::showReadingProgress()
{
    ReceiptReading* r = document_ ? &document_->receiptReading(state_.platform.files) : nullptr;
    const QString progress = r ? r->progressText() : QString();
    const bool busy = r && r->busy();
    // The rows of proposals belong to the record on display; receipts of
    // another record read meanwhile show the reading line alone, with its
    // Cancel, and the panel goes when they are done.
    const bool rows = proposals_ || awaitedJob_ != 0;
    if (!busy && !rows && readingOutcome_.isEmpty()) {
        hideProposals();
        return;
    }
    cancelReading_->setVisible(busy);
    // While receipts are read, which; then how the one awaited ended.
    readingLine_->setText(!progress.isEmpty() ? progress : readingOutcome_);
    for (std::size_t i = 0; i < proposalButtons_.size(); ++i) {
        proposalButtons_[i]->setVisible(rows);
        proposalCaptions_[i]->setVisible(rows);
    }
    takeSure_->setVisible(rows);
    showPanel();
}

QString Quillary::proposedText(Proposed which) const
{
    if (!proposals_)
        return {};
    switch (which) {
    case Proposed::Date:
        return proposals_->date.value ? shortDate(*proposals_->date.value) : QString();
    case Proposed::Amount: {
        if (!proposals_->total.value)
            return {};
        // As an amount is typed: two decimals, no grouping ("45.90").
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(double(proposals_->total.value->units) / Currency::kScale, 'f', 2);
    }
    case Proposed::Party:
        return proposals_->merchant.value.value_or(QString());
    case Proposed::PayMethod: {
        if (proposals_->cardName.isEmpty())
            return {};
        // The card's name picks the pay method that names it.
        const QString first = proposals_->cardName.section(u' ', 0, 0);
        for (int i = 0; i < Paymethod->count(); ++i)
            if (Paymethod->itemText(i).contains(first, Qt::CaseInsensitive))
                return Paymethod->itemText(i);
        return {};
    }
    }
    return {};
}

bool Quillary::proposalSure(Proposed which) const
{
    if (!proposals_ || proposedText(which).isEmpty())
        return false;
    switch (which) {
    case Proposed::Date: return proposals_->date.sure;
    case Proposed::Amount: return proposals_->total.sure;
    case Proposed::Party: return proposals_->merchant.sure;
    case Proposed::PayMethod: return true;
    }
    return false;
}

QString Quillary::fieldText(Proposed which) const
{
    switch (which) {
    case Proposed::Date: return Text1->text();
    case Proposed::Amount: return Text6->text();
    case Proposed::PayMethod: return Paymethod->currentText();
    case Proposed::Party: return Text5->text();
    }
    return {};
}

void Quillary::setField(Proposed which, const QString& text)
{
    switch (which) {
    case Proposed::Date: Text1->setText(text); break;
    case Proposed::Amount: Text6->setText(text); break;
    case Proposed::PayMethod: Paymethod->setEditText(text); break;
    case Proposed::Party: Text5->setText(text.left(Text5->maxLength())); break;
    }
}

void Quillary::showPanel()
{
    if (!receiptPanel_->isHidden())
        return;
    receiptPanel_->show();
    setFixedSize(formSize_.width() + receiptPanel_->width(), formSize_.height());
    windows_.fitWindow(this);
}

void Quillary::showProposals()
{
    const bool show = proposals_ || awaitedJob_ != 0;
    if (!show) {
        hideProposals();
        return;
    }
    showPanel();
    showReadingProgress();
    bool anySure = false;
    for (std::size_t i = 0; i < proposalButtons_.size(); ++i) {
        const auto which = Proposed(i);
        QPushButton* button = proposalButtons_[i];
        const QString value = proposedText(which);
        const bool sure = proposalSure(which);
        const QString field = fieldText(which).trimmed();
        // The same value as the field, read the way the field is read.
        bool same = !value.isEmpty() && field.compare(value, Qt::CaseInsensitive) == 0;
        if (!same && which == Proposed::Date && !value.isEmpty())
            same = parseDate(field) == proposals_->date.value;
        if (!same && which == Proposed::Amount && !value.isEmpty()) {
            const CurrencyResult typed = textToCurrency(field);
            same = typed.ok() && proposals_->total.value && typed.value == *proposals_->total.value;
        }
        QString text;
        QString tip;
        QPalette palette = receiptPanel_->palette();
        if (value.isEmpty()) {
            text = proposals_ ? QStringLiteral("none found") : QStringLiteral("...");
        } else if (!sure) {
            text = QStringLiteral("not sure");
            tip = QStringLiteral("The receipt may say %1. Choose this to take it anyway.").arg(value);
        } else if (same) {
            text = QStringLiteral("%1 \u2713").arg(value);
            tip = QStringLiteral("The receipt says the same as the form.");
        } else if (!field.isEmpty()) {
            text = QStringLiteral("the receipt says %1").arg(value);
            tip = QStringLiteral("The form says %1; choose this to take the receipt's %2.")
                      .arg(field, value);
            palette.setColor(QPalette::ButtonText, QColor(160, 0, 0));
            anySure = true;
        } else {
            text = value;
            tip = QStringLiteral("Choose this to put %1 into the field.").arg(value);
            anySure = true;
        }
        button->setPalette(palette);
        button->setText(button->fontMetrics().elidedText(text, Qt::ElideRight, button->width() - 12));
        button->setToolTip(tip);
        button->setAccessibleDescription(tip.isEmpty() ? text : tip);
        button->setEnabled(!value.isEmpty() && !same);
    }
    takeSure_->setEnabled(anySure);
}

void Quillary::takeProposal(Proposed which)
{
    const QString value = proposedText(which);
    if (value.isEmpty())
        return;
    setField(which, value);
    showProposals();
}

void Quillary::takeSureProposals()
{
    if (!proposals_)
        return;
    for (std::size_t i = 0; i < proposalButtons_.size(); ++i)
        if (proposalSure(Proposed(i)))
            setField(Proposed(i), proposedText(Proposed(i)));
    showProposals();
}

void Quillary::recordShownForProposals()
{
    if (!receiptPanel_ || receiptPanel_->isHidden())
        return;
    if (Presrecord == proposalsRecord_ && adding_ == proposalsAdding_)
        return;
    hideProposals();
}

void Quillary::hideProposals()
{
    proposals_.reset();
    readingOutcome_.clear();
    readingOutcome_.clear();
    awaitedJob_ = 0;
    if (!adding_) {
        pendingReceipt_.clear();
        pendingWords_.reset();
    }
    if (receiptPanel_ && !receiptPanel_->isHidden()) {
        // The focus leaves the panel with it, for the form.
        if (receiptPanel_->isAncestorOf(focusWidget()))
            Text2->setFocus(Qt::OtherFocusReason);
        receiptPanel_->hide();
        setFixedSize(formSize_);
        windows_.fitWindow(this);
    }
}

void Quillary::attachPendingReceipt()
{
    const QString source = pendingReceipt_;
    const std::optional<KeptWords> words = pendingWords_;
    pendingReceipt_.clear();
    pendingWords_.reset();
    TaxRecord record;
    if (source.isEmpty() || !storedRecordOnDisplay(record))
        return;
    const QStringList added = attachFiles({source});
    ReceiptReading* r = reading();
    if (added.isEmpty() || !r)
        return;
    if (words) {
        QString error;
        r->keep(added.front(), *words, &error);
    } else {
        // Saved before its reading ended: read again, now as attached.
        readAttached(added);
    }
}

} // namespace quillary
