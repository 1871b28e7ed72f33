// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "receiptreader/receiptimage.h"

#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>

namespace quillary::receiptreader {

namespace {

// The brightness around each pixel, from a picture shrunk to a few pixels
// per neighbourhood and grown back smoothly. Text is thin against the
// paper, so the mean of a neighbourhood is near the paper's brightness;
// the brightest of the shrunk picture's neighbours is nearer still.
QImage backgroundOf(const QImage& grey)
{
    const int cell = std::max(8, std::max(grey.width(), grey.height()) / 48);
    const int w = std::max(1, grey.width() / cell);
    const int h = std::max(1, grey.height() / cell);
    const QImage small = grey.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage lifted(small.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        uchar* out = lifted.scanLine(y);
        for (int x = 0; x < w; ++x) {
            int best = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const int yy = std::clamp(y + dy, 0, h - 1);
                const uchar* row = small.constScanLine(yy);
                for (int dx = -1; dx <= 1; ++dx)
                    best = std::max(best, int(row[std::clamp(x + dx, 0, w - 1)]));
            }
            out[x] = uchar(best);
        }
    }
    return lifted.scaled(grey.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

double ocrScale(QSize size)
{
    const int longSide = std::max(size.width(), size.height());
    if (longSide <= 0)
        return 1;
    if (longSide < kSmallLongSide)
        return std::min(3.0, double(kSmallLongSide) / longSide);
    if (longSide > kLargeLongSide)
        return double(kLargeLongSide) / longSide;
    return 1;
}

QImage turned(const QImage& image, int degrees)
{
    degrees = ((degrees % 360) + 360) % 360;
    if (degrees == 0)
        return image;
    return image.transformed(QTransform().rotate(degrees));
}

QImage prepareForOcr(const QImage& page)
{
    if (page.isNull())
        return {};
    QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    const double scale = ocrScale(grey.size());
    if (scale != 1) {
        const QSize to(std::max(1, int(std::lround(grey.width() * scale))),
                       std::max(1, int(std::lround(grey.height() * scale))));
        grey = grey.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (grey.isNull())
        return {};

    const QImage background = backgroundOf(grey);
    std::array<qint64, 256> histogram{};
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        const uchar* ground = background.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            const int g = std::max(1, int(ground[x]));
            row[x] = uchar(std::min(255, row[x] * 255 / g));
            ++histogram[row[x]];
        }
    }
    // The darkest and brightest percent left out, the rest stretched.
    const qint64 total = qint64(grey.width()) * grey.height();
    qint64 seen = 0;
    int low = 0;
    while (low < 255 && (seen += histogram[low]) < total / 100)
        ++low;
    seen = 0;
    int high = 255;
    while (high > 0 && (seen += histogram[high]) < total / 100)
        --high;
    if (high - low < 16)
        return grey;
    std::array<uchar, 256> map{};
    for (int v = 0; v < 256; ++v)
        map[v] = uchar(std::clamp((v - low) * 255 / (high - low), 0, 255));
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            row[x] = map[row[x]];
    }
    return grey;
}

} // namespace quillary::receiptreader
