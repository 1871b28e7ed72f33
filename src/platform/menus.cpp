// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace quillary {

// The menu becomes the action's parent and so deletes it with itself; with a null before,
// insertAction appends the action at the end.
QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption, QAction* before)
{
    auto* action = new QAction(caption, menu);
    action->setObjectName(name);
    menu->insertAction(before, action);
    return action;
}

QAction* addMenuSeparator(QMenu* menu, const QString& name)
{
    QAction* action = menu->addSeparator();
    action->setObjectName(name);
    return action;
}

QMenu* addMenuBarMenu(QMenuBar* bar, const QString& name, const QString& title)
{
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(name);
    return menu;
}

QChar accessKey(const QString& caption)
{
    // Stopping one short of the end means a trailing "&" has no character after it and gives no
    // key.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toUpper();
        // A "&&" pair is skipped whole, so in "Save &&&As" the scan passes the pair and finds
        // "&A", giving 'A'.
        ++i;
    }
    // A null QChar when no single "&" is followed by a character.
    return {};
}

} // namespace quillary
