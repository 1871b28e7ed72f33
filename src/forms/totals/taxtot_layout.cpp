// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The totals window laid out: its controls where the designed form put
// them, its menus, the grid, and the window kept on the screen.

#include "forms/totals/taxtot.h"

#include "forms/common.h"
#include "forms/csvexport.h"
#include "forms/focus.h"
#include "forms/formbuilder.h"
#include "forms/printdelivery.h"
#include "forms/totals/totalsgrid.h"
#include "forms/totals/totalsmodel.h"
#include "forms/totals/totalstexts.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/help.h"
#include "platform/localeservices.h"
#include "platform/printer.h"
#include "records/categories.h"
#include "records/maintenance.h"
#include "reports/exports.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

namespace quillary {

int Taxtot::px(int twips) const
{
    return twipsToPixels(twips, logicalDpiY());
}

void Taxtot::buildForm()
{
    const FormBuilder form(logicalDpiY());
    constexpr qreal kSmall = 8;
    constexpr qreal kMedium = 9.75;

    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("menuBar"));
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setAutoFillBackground(true);

    form.make<QGroupBox>(client_, {
        {Frame1, "Frame1", {}, {0, 0, 1695, 855}, kSmall},
    });
    form.make<QRadioButton>(Frame1, {
        {Option1, "Option1", QStringLiteral("Personal"), {120, 240, 1095, 195}},
        {Option2, "Option2", QStringLiteral("Business"), {120, 480, 1095, 195}},
    });
    form.make<QGroupBox>(client_, {
        {Frame2, "Frame2", {}, {1800, 0, 1695, 855}, kSmall},
    });
    form.make<QRadioButton>(Frame2, {
        {Option3, "Option3", QStringLiteral("Expense"), {120, 240, 975, 195}},
        {Option4, "Option4", QStringLiteral("Income"), {120, 480, 975, 195}},
    });
    Option1->setChecked(true);
    Option3->setChecked(true);

    // The caption stays " Expense Type:" for income too.
    form.make<QLabel>(client_, {
        {Label7, "Label7", QStringLiteral(" Expense Type:"), {3720, 0, 1575, 375}, kMedium},
    });
    form.make<QComboBox>(client_, {
        {Expense, "Expense", {}, {5280, 0, 4095, 0}, kMedium},
    });
    Expense->setEditable(false);
    Expense->setMaxVisibleItems(24);
    Expense->resize(Expense->width(), Expense->sizeHint().height());

    form.make<QLabel>(client_, {
        {Label3, "Label3", QStringLiteral("Total:"), {3720, 480, 1575, 375}, 12},
        {Label2, "Label2", {}, {5280, 480, 1695, 375}, kMedium},
    });
    Label2->setAutoFillBackground(true);
    QPalette labelPalette = Label2->palette();
    labelPalette.setColor(QPalette::Window, labelPalette.color(QPalette::Base));
    Label2->setPalette(labelPalette);

    form.make<QPushButton>(client_, {
        {Command1, "Command1", QStringLiteral("Return to &Main Form"), {7560, 480, 1815, 375}, kSmall},
    });
    // Enter after choosing a type must not close the window; Escape does.
    Command1->setAutoDefault(false);
    Command1->setDefault(false);

    model_ = new TotalsModel(this);
    Grid1 = new TotalsGrid(client_);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setFont(designFont(kSmall));
    Grid1->setModel(model_);

    setTabOrder(Expense, Option3);
    setTabOrder(Option3, Option2);
    setTabOrder(Option2, Option4);
    setTabOrder(Option4, Option1);
    setTabOrder(Option1, Grid1);
    setTabOrder(Grid1, Command1);
    for (QRadioButton* option : {Option1, Option2, Option3, Option4})
        fitOptionInFrame(option);
    keepFocusOnCheckedOption({Option1, Option2});
    keepFocusOnCheckedOption({Option3, Option4});

    // Changes of state, not clicks: the keyboard and a screen reader's
    // toggle change the choice as well. Only the option that becomes checked
    // reacts; listfil fills the type list with its signals blocked, so the
    // grid is filled once per change.
    auto onCheck = [this](QRadioButton* option, void (Taxtot::*handler)()) {
        connect(option, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        });
    };
    onCheck(Option1, &Taxtot::Option1_Click);
    onCheck(Option2, &Taxtot::Option2_Click);
    onCheck(Option3, &Taxtot::Option3_Click);
    onCheck(Option4, &Taxtot::Option4_Click);
    // A new entry refills the grid however it was chosen. Choosing the entry
    // already shown refills it too (after a sort, that shows the new order),
    // but a change that was just handled is not filled a second time by the
    // activation that follows it.
    connect(Expense, &QComboBox::currentIndexChanged, this, [this](int index) {
        Expense_Click();
        justFilledIndex_ = index;
        QMetaObject::invokeMethod(this, [this] { justFilledIndex_ = -1; }, Qt::QueuedConnection);
    });
    connect(Expense, &QComboBox::activated, this, [this](int index) {
        if (index != justFilledIndex_)
            Expense_Click();
        justFilledIndex_ = -1;
    });
    connect(Command1, &QPushButton::clicked, this, &Taxtot::Command1_Click);

    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().topLeft() + QPoint(px(1110), px(2460)));
}

void Taxtot::buildMenus()
{
    QMenu* fl = addMenuBarMenu(menuBar_, QStringLiteral("fl"), QStringLiteral("&File"));
    addMenuCommand(fl, QStringLiteral("prn"), QStringLiteral("&Print"), this, &Taxtot::prn_Click)
        ->setShortcut(QKeySequence::Print);
    addMenuCommand(fl, QStringLiteral("pall"), QStringLiteral("Print &All"), this,
                   &Taxtot::pall_Click);
    addMenuCommand(fl, QStringLiteral("exportcsv"), kExportMenuCaption, this,
                   &Taxtot::exportcsv_Click);
    addMenuSeparator(fl, QStringLiteral("hyph"));
    addMenuCommand(fl, QStringLiteral("exitf"), QStringLiteral("E&xit"), this,
                   &Taxtot::exitf_Click);

    QMenu* recmnu = addMenuBarMenu(menuBar_, QStringLiteral("recmnu"), QStringLiteral("&Records"));
    addMenuCommand(recmnu, QStringLiteral("srtdte"), QStringLiteral("Sort by &Date"), this,
                   &Taxtot::srtdte_Click);
    addMenuCommand(recmnu, QStringLiteral("srttyp"), QStringLiteral("Sort by &Type"), this,
                   &Taxtot::srttyp_Click);
    addMenuSeparator(recmnu, QStringLiteral("yrsep"));
    yrmnu_ = recmnu->addMenu(QStringLiteral("&Year"));
    yrmnu_->setObjectName(QStringLiteral("yrmnu"));
    yrmnu_->menuAction()->setObjectName(QStringLiteral("yrmnuAction"));
    fillYearMenu();

    QMenu* hl = addMenuBarMenu(menuBar_, QStringLiteral("hl"), QStringLiteral("&Help"));
    addMenuCommand(hl, QStringLiteral("abt"), QStringLiteral("&About"), this, &Taxtot::abt_Click);
    addMenuCommand(hl, QStringLiteral("helpb"), QStringLiteral("&Basic Help"), this,
                   &Taxtot::helpb_Click);
    addMenuCommand(hl, QStringLiteral("h"), QStringLiteral("&Help"), this, &Taxtot::h_Click)
        ->setShortcut(Qt::Key_F1);

    setExtraHeight(0);
}

void Taxtot::setupGrid()
{
    QHeaderView* header = Grid1->horizontalHeader();
    header->setFixedHeight(px(kRowTwips));
    header->setHighlightSections(false);

    // Rows are a little lower than the room the form gives each row when it
    // grows for printing, so the header and the border never push the last
    // row out of sight.
    QHeaderView* rows = Grid1->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(px(kRowTwips - 17));

    Grid1->setWordWrap(false);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // The designed widths were made for a narrower font than any found here
    // and for two-digit years. A column too narrow for its header, or the
    // date column for a four-digit year, is widened; the grid and the form
    // grow by as much, so no column is cut off.
    const QFontMetrics metrics(Grid1->font());
    const int cellMargin =
        2 * (Grid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid1) + 1) + 1;
    extraWidth_ = 0;
    for (int c = 0; c < kTotalsColumns; ++c) {
        const int designed = px(totalsColumns()[std::size_t(c)].widthTwips);
        int needed = header->sectionSizeHint(c);
        if (c == ColDate)
            needed = std::max(needed, metrics.horizontalAdvance(shortDate(QDate(2000, 12, 28)))
                                          + cellMargin);
        const int width = std::max(designed, needed);
        extraWidth_ += width - designed;
        Grid1->setColumnWidth(c, width);
    }
    setExtraHeight(0);
}

void Taxtot::setExtraHeight(int extraTwips)
{
    int width = px(kClientWidth) + extraWidth_;
    const int menuHeight = menuBar_->sizeHint().height();
    int clientHeight = px(kClientHeight + extraTwips);
    // The grid's margins to the client area's right and bottom edges.
    const int rightMargin = px(kClientWidth) - px(9375);
    const int bottomMargin = px(kClientHeight) - px(960) - px(kGridHeight);
    if (extraTwips == 0) {
        // On the screen the window never reaches past the available area:
        // where the designed size is too large, the grid gives way. (While
        // it is laid out for printing it may be as large as it needs.)
        const QSize room = roomOnScreen();
        width = std::min(width, room.width());
        clientHeight = std::min(clientHeight, room.height() - menuHeight);
    }
    menuBar_->setGeometry(0, 0, width, menuHeight);
    client_->setGeometry(0, menuHeight, width, clientHeight);
    Grid1->setGeometry(0, px(960), std::max(0, width - rightMargin),
                       std::max(0, clientHeight - px(960) - bottomMargin));
    setFixedSize(width, menuHeight + clientHeight);
    if (extraTwips == 0)
        keepOnScreen();
}

QRect Taxtot::availableArea() const
{
    const QScreen* s = screen();
    if (!s && parentWidget())
        s = parentWidget()->screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

QMargins Taxtot::decorations() const
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    if (isVisible() && outer != inner)
        return {inner.left() - outer.left(), inner.top() - outer.top(),
                outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    // Not framed yet: room for a title bar and thin borders.
    const int border = 4;
    return {border, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + border,
            border, border};
}

QSize Taxtot::roomOnScreen() const
{
    const QRect area = availableArea();
    if (area.isEmpty())
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QMargins frame = decorations();
    return area.size().shrunkBy(frame);
}

void Taxtot::keepOnScreen()
{
    const QRect area = availableArea();
    if (area.isEmpty())
        return;
    const QMargins frame = decorations();
    const QSize outer = size().grownBy(frame);
    const QPoint at = frameGeometry().topLeft();
    const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != at)
        move(x, y);
}

void Taxtot::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The screen and the frame are known now.
    setExtraHeight(0);
}

} // namespace quillary
