// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "receiptreader/receiptocr.h"

#include "receiptreader/receiptimage.h"

#include <tesseract/baseapi.h>
#include <tesseract/osdetect.h>

#include <QRegularExpression>

#include <memory>

namespace quillary::receiptreader {

struct Ocr::Engines {
    tesseract::TessBaseAPI text;
    tesseract::TessBaseAPI orientation;
    bool orientationReady = false;
};

namespace {

// Below this mean confidence (0 to 100) of its words a page is read again
// turned round.
constexpr int kUnsureConfidence = 55;

void setImage(tesseract::TessBaseAPI& api, const QImage& grey)
{
    api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    api.SetSourceResolution(300);
}

} // namespace

Ocr::Ocr()
    : engines_(std::make_unique<Engines>())
{
    // The data Debian installs, wherever its version puts it (no path: the
    // engine's own default).
    if (engines_->text.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        error_ = QStringLiteral("The OCR engine's English data (Debian's tesseract-ocr-eng) "
                                "could not be loaded.");
        return;
    }
    // Receipts are words and figures, not prose: the dictionary would turn
    // "RM9.00" and "SUBTOTAL" into words it knows.
    engines_->text.SetVariable("load_system_dawg", "0");
    engines_->text.SetVariable("load_freq_dawg", "0");
    // Spaces between the columns of a line kept, so that a word and its
    // amount stay apart.
    engines_->text.SetVariable("preserve_interword_spaces", "1");
    engines_->orientationReady =
        engines_->orientation.Init(nullptr, "osd", tesseract::OEM_TESSERACT_ONLY) == 0;
    if (engines_->orientationReady)
        engines_->orientation.SetPageSegMode(tesseract::PSM_OSD_ONLY);
    ready_ = true;
}

Ocr::~Ocr() = default;

int Ocr::uprightTurn(const QImage& grey)
{
    if (!engines_->orientationReady)
        return 0;
    setImage(engines_->orientation, grey);
    tesseract::OSResults results;
    if (!engines_->orientation.DetectOS(&results))
        return 0;
    // The page's text stands turned by orientation_id quarter turns
    // counter-clockwise: as many clockwise make it upright.
    const int best = results.best_result.orientation_id;
    // Only a clear reading turns the page: an upright page read as turned
    // would be read as nonsense.
    if (best <= 0 || best > 3 || results.best_result.oconfidence < 2.0f)
        return 0;
    return (360 - best * 90) % 360;
}

QString Ocr::read(const QImage& page, int* turnedBy)
{
    if (!ready_)
        return {};
    QImage grey = prepareForOcr(page);
    if (grey.isNull())
        return {};
    const int turn = uprightTurn(grey);
    if (turn != 0)
        grey = turned(grey, turn);
    if (turnedBy)
        *turnedBy = turn;
    Reading reading = readPrepared(grey);
    // The orientation reading misses a page upside down now and then (few
    // letters, much noise); what the engine is not sure of is read turned
    // round as well, and the surer reading kept.
    if (reading.confidence < kUnsureConfidence) {
        const Reading other = readPrepared(turned(grey, 180));
        if (other.confidence > reading.confidence + 10) {
            reading = other;
            if (turnedBy)
                *turnedBy = (turn + 180) % 360;
        }
    }
    return reading.text;
}

namespace {

// How many lines hold a word and an amount beside it: a reading that split
// the amounts off into a column of their own has fewer.
int wordsWithAmounts(const QString& text)
{
    static const QRegularExpression amount(QStringLiteral("\\d[.,] ?\\d{2}(?!\\d)"));
    static const QRegularExpression letters(QStringLiteral("[A-Za-z]{2}"));
    int count = 0;
    for (const QString& line : text.split(u'\n'))
        if (line.contains(amount) && line.contains(letters))
            ++count;
    return count;
}

} // namespace

Ocr::Reading Ocr::readPrepared(const QImage& grey)
{
    // Read as one column of lines of varying sizes, wide gaps between a
    // word and its amount can make the engine read the amounts as a column
    // of their own; read as one block of text, lines stay whole but odd
    // layouts suffer. A receipt whose column reading keeps fewer than three
    // amounts beside their words (items, tax, total) is read as a block as
    // well, and the reading that keeps more is kept.
    Reading column = readAs(grey, tesseract::PSM_SINGLE_COLUMN);
    const int kept = wordsWithAmounts(column.text);
    if (kept >= 3)
        return column;
    Reading block = readAs(grey, tesseract::PSM_SINGLE_BLOCK);
    return wordsWithAmounts(block.text) > kept ? block : column;
}

Ocr::Reading Ocr::readAs(const QImage& grey, int mode)
{
    engines_->text.SetPageSegMode(tesseract::PageSegMode(mode));
    setImage(engines_->text, grey);
    std::unique_ptr<char[]> text(engines_->text.GetUTF8Text());
    Reading reading{text ? QString::fromUtf8(text.get()) : QString(), engines_->text.MeanTextConf()};
    engines_->text.Clear();
    return reading;
}

} // namespace quillary::receiptreader
