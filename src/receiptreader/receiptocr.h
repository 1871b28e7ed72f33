// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// OCR of one page with Tesseract (Debian's, its English and orientation
// data): the page made ready (receiptimage.h), turned upright by the
// engine's own reading of its orientation, then read.

#include <QImage>
#include <QString>

#include <memory>

namespace quillary::receiptreader {

class Ocr {
public:
    Ocr();
    ~Ocr();
    Ocr(const Ocr&) = delete;
    Ocr& operator=(const Ocr&) = delete;

    // Whether the engine and its English data could be loaded; error says
    // why not.
    bool ready() const { return ready_; }
    const QString& error() const { return error_; }

    // The page's words, line by line; turnedBy receives the degrees the
    // page was turned (clockwise) to stand upright.
    QString read(const QImage& page, int* turnedBy = nullptr);

private:
    struct Reading {
        QString text;
        int confidence = 0; // the engine's mean of its words', 0 to 100
    };
    int uprightTurn(const QImage& grey);
    // A receipt is read as one column of text (its lines of varying
    // sizes), or as one block when that splits its amounts from their words.
    Reading readPrepared(const QImage& grey);
    Reading readAs(const QImage& grey, int mode);

    struct Engines;
    std::unique_ptr<Engines> engines_;
    bool ready_ = false;
    QString error_;
};

} // namespace quillary::receiptreader
