// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/register/spliticon.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillary {

namespace {

QPixmap forkPixmap(int size, const QColor& colour)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    painter.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // On a 24 by 24 grid: the stem from the left, then two branches to the
    // right, one up and one down, each ending in a dot.
    QPainterPath fork;
    fork.moveTo(3, 12);
    fork.lineTo(10, 12);
    fork.cubicTo(13, 12, 14, 6, 18, 6);
    fork.moveTo(10, 12);
    fork.cubicTo(13, 12, 14, 18, 18, 18);
    painter.drawPath(fork);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(19.5, 6), 1.8, 1.8);
    painter.drawEllipse(QPointF(19.5, 18), 1.8, 1.8);
    return pixmap;
}

} // namespace

const QIcon& splitIcon()
{
    static const QIcon icon = [] {
        QIcon made;
        const QColor normal(52, 72, 102);
        const QColor selected(255, 255, 255);
        for (int size : {16, 20, 24, 32, 40, 48}) {
            made.addPixmap(forkPixmap(size, normal), QIcon::Normal);
            made.addPixmap(forkPixmap(size, selected), QIcon::Selected);
        }
        return made;
    }();
    return icon;
}

} // namespace quillary
