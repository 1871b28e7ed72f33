// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/import/ofxreadingwindow.h"

#include "forms/import/named.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillary {

OfxReadingWindow::OfxReadingWindow(const QString& title, const QString& fileName,
                                   QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OfxReading"));
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    auto* text = named(new QLabel(QStringLiteral("Reading '%1'...").arg(fileName), this),
                       "ReadingText", QStringLiteral("Reading the statement"));
    auto* cancel = named(new QPushButton(QStringLiteral("Cancel"), this), "CancelReading",
                         QStringLiteral("Cancel reading"));
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &OfxReadingWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    // Wide enough for its title beside the window manager's buttons.
    setMinimumWidth(std::max(sizeHint().width(), fontMetrics().horizontalAdvance(title) + 200));
    clock_.start();
}

bool OfxReadingWindow::keepGoing()
{
    if (!isVisible() && !cancelled_ && clock_.elapsed() >= kShowAfterMs)
        show();
    // Only once the window shows, which as a modal window keeps every key
    // and click to itself: before, they would reach the window that started
    // the reading.
    if (isVisible())
        QCoreApplication::processEvents();
    return !cancelled_;
}

void OfxReadingWindow::reject()
{
    cancelled_ = true;
    QDialog::reject();
}

} // namespace quillary
