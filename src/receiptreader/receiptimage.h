// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// receiptreader/: the quillary-receipt helper, which reads the words of one
// receipt (a PDF's own text, or OCR of a scan or a photo) in a process of
// its own, so that whatever a hostile image or PDF does to the decoders and
// the OCR engine happens there and the program can stop it.
//
// This file: a page made ready for OCR. Tesseract reads black text on an
// even white ground at about 300 dpi best; a phone photo has shadows, a
// till roll scanned at 150 dpi has letters a dozen pixels high.

#include <QImage>
#include <QSize>

namespace quillary::receiptreader {

// The largest picture decoded at all (in pixels): more is a bomb, not a
// receipt.
inline constexpr qint64 kMaxPixels = 60LL * 1000 * 1000;
// The long side OCR gets: small scans are scaled up to about this, large
// photos down, so that letters are of a size the engine reads and the time
// is bounded.
inline constexpr int kSmallLongSide = 2000;
inline constexpr int kLargeLongSide = 2400;

// The scale a page of this size is read at (1 when it is as it should be).
double ocrScale(QSize size);

// A grey page for OCR: scaled by ocrScale, the background evened out (each
// pixel against the brightness around it, so a shadow is no longer darker
// than the paper), then the contrast stretched over the whole range.
QImage prepareForOcr(const QImage& page);

// The picture turned by a multiple of 90 degrees (clockwise).
QImage turned(const QImage& image, int degrees);

} // namespace quillary::receiptreader
