// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QElapsedTimer>

namespace quillary {

// While a statement is read by its helper: once reading takes a moment, a
// small modal window says so and offers Cancel (or Escape); the windows
// repaint from then on.
class OfxReadingWindow : public QDialog {
    Q_OBJECT
public:
    // How long reading goes on before the window shows.
    static constexpr int kShowAfterMs = 400;

    OfxReadingWindow(const QString& title, const QString& fileName, QWidget* parent = nullptr);

    // For HelperLimits::keepGoing: shows the window when the time has come,
    // lets the windows repaint and this one answer, and says whether
    // reading goes on.
    bool keepGoing();
    bool cancelled() const { return cancelled_; }

    void reject() override;

private:
    QElapsedTimer clock_;
    bool cancelled_ = false;
};

} // namespace quillary
