// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A receipt's words, read by the quillary-receipt helper (a PDF's own text,
// or OCR) in a process of its own with a time limit and a memory ceiling,
// and what the helper wrote read back here (its format: the helper's
// receiptreader/receiptfile.h; the two change together).

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace quillary {

struct ReceiptWords {
    enum class How { PdfText, Ocr, Nothing };
    How how = How::Nothing;
    int pages = 0; // in the file
    int read = 0;  // of them read
    int turned = 0;
    QString text;
};

// The helper's output read back; none (why says why) when it is not what
// the helper writes. The text is cut at kMaxReceiptWords characters.
inline constexpr qsizetype kMaxReceiptWords = 256 * 1024;
std::optional<ReceiptWords> decodeReceiptWords(const QByteArray& output, QString* why = nullptr);

// How long a receipt may take: OCR of a few pages of photos, with room on a
// slow machine; then the helper is stopped.
inline constexpr int kReceiptReadTimeoutMs = 60000;

struct ReceiptReadLimits {
    int timeoutMs = kReceiptReadTimeoutMs;
    // Asked while the helper runs: false stops it.
    std::function<bool()> keepGoing;
};

// Reads the receipt at path with the helper (helperPath("quillary-receipt"));
// none when it cannot be read, error then saying why in words for the user
// (a crash, the time limit, a damaged file, no OCR data).
std::optional<ReceiptWords> readReceiptWords(const QString& path, QString* error,
                                             const ReceiptReadLimits& limits = {});

} // namespace quillary
