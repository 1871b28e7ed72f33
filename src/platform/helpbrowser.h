// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/help.h"

#include <QPointer>
#include <QTextBrowser>
#include <QWidget>

namespace quillary {

// The program's user guide, an HTML document built into the program, shown
// in a window of its own. Links inside the guide are followed; nothing is
// ever loaded from outside the program.
//
// A modal window blocks every window that is not its own: while one is
// open, the guide's window becomes a window of the modal one (shown above
// it, and usable), and goes back to being a window of its own when the
// modal one closes, staying where it is.
class HelpBrowser final : public HelpService {
public:
    HelpBrowser();
    ~HelpBrowser() override;

    // Opens the guide at a section, creating the window on first use, in
    // front of the active window, the modal one included.
    void showSection(const QString& section) override;

    // The guide's window; null until showContents() first runs.
    QWidget* window() const;
    QTextBrowser* browser() const { return browser_; }

    // Where the guide is stored among the program's resources.
    static QString guideUrl();

private:
    void create();
    // Makes the window a window of owner (none: of its own), keeping its
    // place and whether it is shown.
    void attachTo(QWidget* owner);

    QPointer<QWidget> window_;
    QPointer<QObject> watcher_;
    bool placed_ = false;
    QPointer<QTextBrowser> browser_;
};

} // namespace quillary
