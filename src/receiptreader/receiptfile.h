// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One receipt file read: a PDF's own text where its pages have text
// (Poppler), else OCR of each page or of the picture. What the helper writes
// to its standard output, read back by the program (receipts/receiptread.h;
// the two change together, the version with them):
//
//   quillary-receipt 1        the first line
//   how<TAB>HOW               "pdf-text", "ocr" or "none" (nothing to read)
//   pages<TAB>N               the pages (1 for a picture) and how many read
//   turned<TAB>DEGREES        what OCR turned the first page by to read it
//   <an empty line>
//   the text, UTF-8, to the end
//
// A file that cannot be read is no output: the reason goes to the standard
// error, one line, and the exit code is 3.

#include <QByteArray>
#include <QString>

namespace quillary::receiptreader {

// A receipt is a few pages; past these the rest is not read.
inline constexpr int kMaxPdfPages = 20;
inline constexpr int kMaxOcrPages = 4;
// A page's own text must hold this many letters and digits to be taken
// instead of OCR (a scan saved as PDF has none, or a stamp's few).
inline constexpr int kMinPdfTextCharacters = 20;
// The largest receipt file read.
inline constexpr qint64 kMaxReceiptFileBytes = 64LL * 1024 * 1024;

struct ReadOutcome {
    QByteArray output; // as above, when error is empty
    QString error;
};

ReadOutcome readReceiptFile(const QString& path);

} // namespace quillary::receiptreader
