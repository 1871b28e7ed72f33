// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

#include <optional>

namespace quillary {

// The frame's place and size on the screen (the window without the window
// manager's border and title), as kept for the next start.
struct FrameGeometry {
    QRect rect;
    bool maximized = false;

    bool operator==(const FrameGeometry&) const = default;
};

// The text kept in the settings store: "left top width height", followed
// by " maximized" for a maximised frame.
QString geometryText(const FrameGeometry& geometry);
// The geometry a text names; none for a text that is not one (hand-edited,
// from another version) or names an empty window.
std::optional<FrameGeometry> parseGeometry(const QString& text);

// Where a saved frame goes now: onto the screen that still shows a good
// part of it (at least 100 by 50 pixels of it, or all of it when smaller),
// moved and if need be shrunk to lie wholly within that screen's available
// area less the border; none when no screen shows it any more.
// screens: the available areas of the screens at hand.
std::optional<QRect> restoredRect(const QRect& saved, const QList<QRect>& screens,
                                  const QMargins& border);

// The frame at first start: at its designed place and at least the size
// needed to show the first record window whole; within the screen's
// available area less the border (moved towards the top left first, then
// shrunk when the screen is smaller still).
QRect firstStartRect(const QRect& designed, const QSize& needed, const QRect& available,
                     const QMargins& border);

} // namespace quillary
