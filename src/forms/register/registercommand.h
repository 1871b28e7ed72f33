// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forms/register/registerwindow.h"

#include <QUndoCommand>

namespace quillary {

// One step of the register's undo stack. Its change is written before it
// is pushed; undoing and doing it again write it anew, and say whether
// that worked, so that a step that could not be taken leaves the stack
// where it was.
class RegisterCommand : public QUndoCommand {
public:
    RegisterCommand(RegisterWindow& window, const QString& text)
        : QUndoCommand(text)
        , window_(window)
    {
    }

    void undo() override { ok_ = skipped() || perform(true); }
    void redo() override { ok_ = skipped() || perform(false); }
    bool ok() const { return ok_; }
    // The next undo() or redo() only moves the stack: the file is already
    // as it leaves it (the change was written before it was pushed, or the
    // step that failed wrote nothing).
    void skipNext() { skip_ = true; }

protected:
    virtual bool perform(bool undoing) = 0;
    RegisterWindow& window_;

private:
    bool skipped()
    {
        const bool skip = skip_;
        skip_ = false;
        return skip;
    }

    bool ok_ = true;
    bool skip_ = true;
};

} // namespace quillary
