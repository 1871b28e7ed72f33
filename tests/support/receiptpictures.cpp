// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/receiptpictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace quillary::testing {

namespace {

QFont receiptFont(int pointSize)
{
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(pointSize);
    return font;
}

} // namespace

QImage drawReceipt(const QStringList& lines, const ReceiptLook& look)
{
    QFont font = receiptFont(look.pointSize);
    // Points at 200 dpi: a scan's resolution.
    font.setPixelSize(std::max(6, look.pointSize * 200 / 72));
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const int margin = metrics.height() * 2;
    QImage page(width + 2 * margin, int(lines.size()) * metrics.lineSpacing() + 2 * margin,
                QImage::Format_RGB32);
    page.fill(QColor(250, 248, 240));
    {
        QPainter painter(&page);
        painter.setFont(font);
        painter.setPen(QColor(30, 30, 40));
        int y = margin + metrics.ascent();
        for (const QString& line : lines) {
            painter.drawText(margin, y, line);
            y += metrics.lineSpacing();
        }
    }
    if (look.turn != 0) {
        QImage turned = page.transformed(QTransform().rotate(look.turn), Qt::SmoothTransformation);
        // The corners a slant uncovers are a table, not black.
        QImage ground(turned.size(), QImage::Format_RGB32);
        ground.fill(QColor(120, 110, 100));
        QPainter painter(&ground);
        painter.drawImage(0, 0, turned.convertToFormat(QImage::Format_ARGB32));
        painter.end();
        page = ground;
    }
    if (look.shadow) {
        QPainter painter(&page);
        QLinearGradient gradient(0, 0, page.width(), page.height());
        gradient.setColorAt(0, QColor(0, 0, 0, 0));
        gradient.setColorAt(1, QColor(0, 0, 0, 110));
        painter.fillRect(page.rect(), gradient);
    }
    if (look.noise > 0) {
        QRandomGenerator random(look.seed);
        for (int y = 0; y < page.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
            for (int x = 0; x < page.width(); ++x) {
                const int d = int(random.bounded(2 * look.noise + 1)) - look.noise;
                const QRgb c = row[x];
                row[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                              std::clamp(qBlue(c) + d, 0, 255));
            }
        }
    }
    if (look.shrink != 1) {
        page = page.scaled(std::max(1, int(page.width() * look.shrink)),
                           std::max(1, int(page.height() * look.shrink)), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
    }
    return page;
}

bool writeReceiptPdf(const QString& path, const QStringList& lines)
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QSizeF(80, 200), QPageSize::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QFont font = receiptFont(9);
    painter.setFont(font);
    const QFontMetrics metrics(font, &writer);
    int y = metrics.height() * 2;
    for (const QString& line : lines) {
        painter.drawText(metrics.height(), y, line);
        y += metrics.lineSpacing();
    }
    return painter.end();
}

QStringList usReceiptLines(const QString& merchant, const QString& date, const QStringList& items,
                           const QStringList& prices, const QString& tax, const QString& total,
                           const QString& card)
{
    auto row = [](const QString& left, const QString& right) {
        return left.leftJustified(24, u' ') + right.rightJustified(9, u' ');
    };
    QStringList lines{merchant, QStringLiteral("1208 MAIN STREET"),
                      QStringLiteral("SPRINGFIELD, IL 62701"), QStringLiteral("(217) 555-0142"),
                      QString(), date + QStringLiteral("   14:32   REG 03"), QString()};
    for (qsizetype i = 0; i < items.size(); ++i)
        lines << row(items[i], prices.value(i));
    lines << QString() << row(QStringLiteral("SUBTOTAL"), QString());
    // The subtotal worked out from the prices, as a till does.
    qint64 cents = 0;
    for (const QString& price : prices)
        cents += std::llround(price.toDouble() * 100);
    lines.last() = row(QStringLiteral("SUBTOTAL"),
                       QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0')));
    lines << row(QStringLiteral("SALES TAX 6.25%"), tax) << row(QStringLiteral("TOTAL"), total)
          << QString() << row(card, total) << QStringLiteral("APPROVED  AUTH 004512") << QString()
          << QStringLiteral("THANK YOU FOR SHOPPING!");
    return lines;
}

} // namespace quillary::testing
