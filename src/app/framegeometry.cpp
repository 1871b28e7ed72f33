// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/framegeometry.h"

#include <QStringList>

#include <algorithm>

namespace quillary {

namespace {

// Least part of a saved frame a screen must show for the frame to go there:
// enough of its menu bar to be found and dragged.
constexpr int kShownWidth = 100;
constexpr int kShownHeight = 50;

// rect moved and if need be shrunk to lie wholly within area.
QRect fitInto(QRect rect, const QRect& area)
{
    rect.setWidth(std::min(rect.width(), area.width()));
    rect.setHeight(std::min(rect.height(), area.height()));
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() + 1 - rect.width()));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() + 1 - rect.height()));
    return rect;
}

} // namespace

QString geometryText(const FrameGeometry& geometry)
{
    const QRect& r = geometry.rect;
    QString text = QStringLiteral("%1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(
        r.height());
    if (geometry.maximized)
        text += QStringLiteral(" maximized");
    return text;
}

std::optional<FrameGeometry> parseGeometry(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4 && !(parts.size() == 5 && parts[4] == QLatin1String("maximized")))
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Sizes beyond any screen are no geometry the frame was ever given.
    constexpr int kMost = 100000;
    if (numbers[2] <= 0 || numbers[3] <= 0 || numbers[2] > kMost || numbers[3] > kMost
        || std::abs(numbers[0]) > kMost || std::abs(numbers[1]) > kMost)
        return std::nullopt;
    return FrameGeometry{QRect(numbers[0], numbers[1], numbers[2], numbers[3]), parts.size() == 5};
}

std::optional<QRect> restoredRect(const QRect& saved, const QList<QRect>& screens,
                                  const QMargins& border)
{
    if (saved.isEmpty())
        return std::nullopt;
    const QRect* best = nullptr;
    qint64 bestShown = 0;
    for (const QRect& screen : screens) {
        const QRect shown = saved.marginsAdded(border).intersected(screen);
        if (shown.width() < std::min(kShownWidth, saved.width())
            || shown.height() < std::min(kShownHeight, saved.height()))
            continue;
        const qint64 area = qint64(shown.width()) * shown.height();
        if (area > bestShown) {
            bestShown = area;
            best = &screen;
        }
    }
    if (!best)
        return std::nullopt;
    const QRect room = best->marginsRemoved(border);
    if (room.isEmpty())
        return std::nullopt;
    return fitInto(saved, room);
}

QRect firstStartRect(const QRect& designed, const QSize& needed, const QRect& available,
                     const QMargins& border)
{
    QRect rect(designed.topLeft(), designed.size().expandedTo(needed));
    const QRect room = available.marginsRemoved(border);
    if (room.isEmpty())
        return rect;
    return fitInto(rect, room);
}

} // namespace quillary
