// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "receiptreader/receiptfile.h"

#include "receiptreader/receiptimage.h"
#include "receiptreader/receiptocr.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace quillary::receiptreader {

namespace {

struct Pages {
    QString how;
    int pages = 0;
    int read = 0;
    int turned = 0;
    QString text;
};

QByteArray outputOf(const Pages& pages)
{
    QByteArray out = "quillary-receipt 1\n";
    out += "how\t" + pages.how.toUtf8() + '\n';
    out += "pages\t" + QByteArray::number(pages.pages) + '\t' + QByteArray::number(pages.read)
        + '\n';
    out += "turned\t" + QByteArray::number(pages.turned) + "\n\n";
    out += pages.text.toUtf8();
    return out;
}

int letterCount(const QString& text)
{
    return int(std::count_if(text.begin(), text.end(),
                             [](QChar c) { return c.isLetterOrNumber(); }));
}

// A page drawn at 300 dpi, or less when the page is so large that more
// would pass the pixel ceiling (a PDF may claim a page of kilometres).
QImage renderPage(const Poppler::Page& page)
{
    const QSizeF points = page.pageSizeF();
    if (!(points.width() > 0) || !(points.height() > 0))
        return {};
    double dpi = 300;
    const double pixels = points.width() / 72 * dpi * points.height() / 72 * dpi;
    if (pixels > double(kMaxPixels) / 4)
        dpi *= std::sqrt(double(kMaxPixels) / 4 / pixels);
    if (dpi < 1)
        return {};
    return page.renderToImage(dpi, dpi);
}

std::optional<QString> readPdf(const QByteArray& bytes, Pages& pages, QString* error)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document) {
        *error = QStringLiteral("The PDF could not be read: it is damaged or no PDF.");
        return std::nullopt;
    }
    if (document->isLocked()) {
        *error = QStringLiteral("The PDF is protected by a password.");
        return std::nullopt;
    }
    pages.pages = document->numPages();
    const int count = std::min(pages.pages, kMaxPdfPages);
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Poppler::Page> page(document->page(i));
        texts << (page ? page->text(QRectF(), Poppler::Page::PhysicalLayout) : QString());
    }
    const QString all = texts.join(u'\n');
    if (letterCount(all) >= kMinPdfTextCharacters) {
        pages.how = QStringLiteral("pdf-text");
        pages.read = count;
        return all;
    }
    // A scan saved as PDF: its pages read as pictures.
    Ocr ocr;
    if (!ocr.ready()) {
        *error = ocr.error();
        return std::nullopt;
    }
    texts.clear();
    const int ocrCount = std::min(pages.pages, kMaxOcrPages);
    for (int i = 0; i < ocrCount; ++i) {
        std::unique_ptr<Poppler::Page> page(document->page(i));
        if (!page)
            continue;
        const QImage image = renderPage(*page);
        if (image.isNull())
            continue;
        int turned = 0;
        texts << ocr.read(image, &turned);
        if (i == 0)
            pages.turned = turned;
        ++pages.read;
    }
    pages.how = QStringLiteral("ocr");
    return texts.join(u'\n');
}

std::optional<QString> readPicture(const QByteArray& bytes, Pages& pages, QString* error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A phone's photo is stored sideways with a note of how to hold it.
    reader.setAutoTransform(true);
    reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)));
    const QSize size = reader.size();
    if (!reader.canRead()) {
        *error = QStringLiteral("The file is no PDF or picture this program can read.");
        return std::nullopt;
    }
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels) {
        *error = QStringLiteral("The picture is too large to read (%1 by %2 pixels).")
                     .arg(size.width())
                     .arg(size.height());
        return std::nullopt;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        *error = QStringLiteral("The picture could not be read: %1.").arg(reader.errorString());
        return std::nullopt;
    }
    Ocr ocr;
    if (!ocr.ready()) {
        *error = ocr.error();
        return std::nullopt;
    }
    pages.how = QStringLiteral("ocr");
    pages.pages = 1;
    pages.read = 1;
    return ocr.read(image, &pages.turned);
}

} // namespace

ReadOutcome readReceiptFile(const QString& path)
{
    ReadOutcome outcome;
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile()) {
        outcome.error = QStringLiteral("The receipt is no ordinary file.");
        return outcome;
    }
    if (info.size() > kMaxReceiptFileBytes) {
        outcome.error = QStringLiteral("The receipt is too large to read (more than %1 MB).")
                            .arg(kMaxReceiptFileBytes / (1024 * 1024));
        return outcome;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.error = QStringLiteral("The receipt could not be opened: %1.").arg(file.errorString());
        return outcome;
    }
    const QByteArray bytes = file.read(kMaxReceiptFileBytes + 1);
    if (bytes.size() > kMaxReceiptFileBytes) {
        outcome.error = QStringLiteral("The receipt is too large to read.");
        return outcome;
    }
    Pages pages;
    QString error;
    // A PDF may have a few bytes before its header.
    const bool pdf = bytes.left(1024).contains("%PDF-");
    const std::optional<QString> text =
        pdf ? readPdf(bytes, pages, &error) : readPicture(bytes, pages, &error);
    if (!text) {
        outcome.error = error;
        return outcome;
    }
    pages.text = *text;
    if (pages.text.trimmed().isEmpty())
        pages.how = QStringLiteral("none");
    outcome.output = outputOf(pages);
    return outcome;
}

} // namespace quillary::receiptreader
