// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/record/quillary.h"

#include "tax/summary.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace quillary {

// The record window from the keyboard: PageUp, PageDown, Ctrl+Home and
// Ctrl+End move as Previous, Next, First and Last do; the menu commands
// have their shortcuts; and the focus is kept where typing is meant to go.

namespace {

// The move keys, taken by the form's own controls before they or a window
// shortcut see them. A text box or a closed list would use them for its own
// ends (a list to change its entry, the record's type, without a word; a
// text box Ctrl+Home and Ctrl+End to move its cursor); on the scroll bar
// they do what its own paging would, through the buttons. An open list or
// menu is a window of its own and keeps them.
class MoveKeys final : public QObject {
public:
    struct Move {
        QKeyCombination key;
        QPushButton* button;
    };

    MoveKeys(QWidget* form, QList<Move> moves)
        : QObject(form)
        , moves_(std::move(moves))
    {
        for (QWidget* control : form->findChildren<QWidget*>())
            if (inForm(control, form))
                control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeyCombination pressed(key->modifiers() & ~Qt::KeypadModifier,
                                      Qt::Key(key->key()));
        for (const Move& move : std::as_const(moves_)) {
            if (move.key != pressed)
                continue;
            event->accept();
            // A disabled button is a move that would leave the file.
            if (event->type() == QEvent::KeyPress && move.button->isEnabled())
                move.button->click();
            return true;
        }
        return false;
    }

private:
    // A control of the form itself, not of a window of its own (a list's
    // popup, a menu) that merely belongs to it.
    static bool inForm(const QWidget* control, const QWidget* form)
    {
        for (const QWidget* w = control; w && w != form; w = w->parentWidget())
            if (w->isWindow())
                return false;
        return true;
    }

    QList<Move> moves_;
};

} // namespace

void Quillary::buildKeys()
{
    new MoveKeys(this, {
        {QKeyCombination(Qt::Key_PageUp), Command6},
        {QKeyCombination(Qt::Key_PageDown), Command5},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Home), Command7},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_End), Command8},
    });
    const std::pair<QPushButton*, QString> tips[] = {
        {Command7, QStringLiteral("First record (Ctrl+Home)")},
        {Command6, QStringLiteral("Previous record (PageUp)")},
        {Command5, QStringLiteral("Next record (PageDown)")},
        {Command8, QStringLiteral("Last record (Ctrl+End)")},
    };
    for (const auto& [button, tip] : tips)
        button->setToolTip(tip);

    // On the menu items, so the menus show them.
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"nefil", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"opfil", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"exit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"srch", QKeySequence(Qt::CTRL | Qt::Key_F)},
    };
    for (const auto& [name, key] : shortcuts) {
        for (QMenu* menu : std::as_const(menus_))
            if (QAction* action = menu->findChild<QAction*>(QString::fromLatin1(name)))
                action->setShortcut(key);
    }

    // A move that greys out the button it was made with (First, Last, or
    // Previous and Next at either end) would leave the focus to drift to
    // the next button still enabled, Quit among them; the user goes on at
    // the description instead. A move made from a box leaves the focus in
    // it.
    for (QPushButton* button : {Command7, Command6, Command5, Command8}) {
        connect(button, &QPushButton::clicked, this, [this, button] {
            if (button->isEnabled())
                return;
            QWidget* focus = window()->focusWidget();
            if (!focus || !isAncestorOf(focus) || qobject_cast<QPushButton*>(focus))
                Text2->setFocus(Qt::OtherFocusReason);
        });
    }
    // After a delete the next record is shown; the Delete button keeps no
    // purpose for the focus.
    auto afterDelete = [this] { Text2->setFocus(Qt::OtherFocusReason); };
    connect(Command4, &QPushButton::clicked, this, afterDelete);
    if (QAction* remrec = recordsMenu_->findChild<QAction*>(QStringLiteral("remrec")))
        connect(remrec, &QAction::triggered, this, afterDelete);
}

void Quillary::focusForCorrection(FieldToCorrect field)
{
    switch (field) {
    case FieldToCorrect::Kind:
        (Option1->isChecked() ? Option1 : Option2)->setFocus(Qt::OtherFocusReason);
        break;
    case FieldToCorrect::Date:
        Text1->setFocus(Qt::OtherFocusReason);
        Text1->selectAll();
        break;
    case FieldToCorrect::Amount:
        Text6->setFocus(Qt::OtherFocusReason);
        Text6->selectAll();
        break;
    case FieldToCorrect::None:
        break;
    }
}

} // namespace quillary
