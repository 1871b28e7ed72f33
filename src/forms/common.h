// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// forms/: the windows. record/ holds the record window Quillary and its
// commands, totals/ the totals window Taxtot; this file what both use. Each
// form keeps the texts it shows. The forms use the session, the reports,
// the records and the platform, never the frame.

#include "platform/menus.h"

#include <QKeySequence>
#include <QString>

class QAbstractButton;
class QAction;
class QMdiSubWindow;
class QMenu;
class QUndoStack;

namespace quillary {

class DataFile;
class Dialogs;
class RecordWindows;

// Line break of the message texts: carriage return, line feed.
inline const QString kCrLf = QStringLiteral("\r\n");

// The sentence every About box of the program shows.
QString programDescription();
inline const QString kAboutTitle = QStringLiteral("About the Quillary Program");

// An About or Basic Help box: the text under the information icon, with an
// OK button.
void showHelpBox(Dialogs& dialogs, const QString& text, const QString& title);

// What to tell the user when sortFile failed; file is the file it was given.
QString sortFailedText(const DataFile& file, const QString& error);
inline const QString kSortFailedTitle = QStringLiteral("Sort failed");

// An option whose caption does not fit its designed width in the font at
// hand grows into the free space of its frame, as far as the caption needs.
void fitOptionInFrame(QAbstractButton* option);

// A window of the workspace beside the record window (the register, the
// mileage log) shown at the top left, as large as its columns want and as
// far as the workspace can be made to hold it; what does not fit scrolls.
void showBesideRecords(RecordWindows& windows, QMdiSubWindow* sub);

// A command of a window's own menu: with a key, the window's own too, so
// that the key works whether its menus are on show or not (only the active
// window's answers).
template <typename Window, typename Slot>
QAction* addWindowCommand(Window* window, QMenu* menu, const char* name, const QString& caption,
                          const QKeySequence& key, Slot slot)
{
    QAction* action = addMenuItem(menu, QString::fromLatin1(name), caption);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        window->addAction(action);
    }
    QObject::connect(action, &QAction::triggered, window, slot);
    return action;
}

// The Undo and Redo items follow the stack: enabled when there is a step
// to take, and named after it ("Undo Delete Trips").
void followUndoStack(QUndoStack* stack, QAction* undo, QAction* redo);

} // namespace quillary
