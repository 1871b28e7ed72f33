// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/taxmain.h"

#include "app/framegeometry.h"
#include "platform/settingsstore.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include <algorithm>

namespace quillary {

// The frame's place on the screen: kept when the program ends, restored at
// the next start onto a screen that still shows it; at first start large
// enough for the first record window.

namespace {

const QString kSection = QStringLiteral("Frame");
const QString kKey = QStringLiteral("geometry");

// The window manager's border and title around the frame. Before the frame
// is shown the window manager has not told it yet; a usual title bar and
// border are assumed.
QMargins border(const QWidget& frame)
{
    const QRect outer = frame.frameGeometry();
    const QRect inner = frame.geometry();
    if (frame.isVisible() && outer != inner)
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    return QMargins(4, 30, 4, 4);
}

} // namespace

bool Taxmain::restorePlace()
{
    const std::optional<FrameGeometry> saved =
        parseGeometry(state_.platform.settings.value(kSection, kKey));
    if (!saved)
        return false;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const std::optional<QRect> rect = restoredRect(saved->rect, screens, border(*this));
    if (!rect)
        return false;
    setGeometry(*rect);
    if (saved->maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    return true;
}

void Taxmain::fitFirstWindow()
{
    QMdiSubWindow* sub = firstWindow_ ? firstWindow_->subWindow() : nullptr;
    if (!sub || !screen())
        return;
    // The workspace is to reach a little beyond the window's far corner,
    // the window at its usual spot: a window flush with the frame's edge
    // looks cut off.
    const QSize space = mdiArea_->viewport()->size();
    const QPoint spot(twipsToPixels(2310), twipsToPixels(1515));
    const int margin = twipsToPixels(240);
    const QSize needed = size() - space
        + QSize(spot.x() + sub->width() + margin, spot.y() + sub->height() + margin);
    const QRect rect = firstStartRect(geometry(), needed, screen()->availableGeometry(),
                                      border(*this));
    if (rect == geometry())
        return;
    // The workspace grows with the frame (the window system may tell the
    // frame its new size only later): the window goes back to its spot as
    // far as the grown workspace allows.
    const QSize grown = space + (rect.size() - size());
    setGeometry(rect);
    sub->move(std::clamp(spot.x(), 0, std::max(0, grown.width() - sub->width())),
              std::clamp(spot.y(), 0, std::max(0, grown.height() - sub->height())));
}

void Taxmain::keepPlace()
{
    if (!isVisible())
        return;
    const bool maximized = isMaximized();
    const QRect rect = maximized ? normalGeometry() : geometry();
    if (rect.isEmpty())
        return;
    state_.platform.settings.setValue(kSection, kKey, geometryText({rect, maximized}));
}

} // namespace quillary
