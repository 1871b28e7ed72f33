// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "receipts/receiptread.h"

#include "platform/helperprocess.h"

#include <QList>

namespace quillary {

namespace {

constexpr char kFirstLine[] = "quillary-receipt 1";

bool fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// A whole number of the header, within bounds.
std::optional<int> number(const QByteArray& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ReceiptWords> decodeReceiptWords(const QByteArray& output, QString* why)
{
    const qsizetype headerEnd = output.indexOf("\n\n");
    if (headerEnd < 0) {
        fail(why, QStringLiteral("its output has no end of its header"));
        return std::nullopt;
    }
    const QList<QByteArray> lines = output.left(headerEnd).split('\n');
    if (lines.value(0) != kFirstLine) {
        fail(why, QStringLiteral("its output is of another version or none"));
        return std::nullopt;
    }
    ReceiptWords words;
    bool how = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        const QByteArray& key = fields[0];
        if (key == "how" && fields.size() >= 2) {
            how = true;
            if (fields[1] == "pdf-text")
                words.how = ReceiptWords::How::PdfText;
            else if (fields[1] == "ocr")
                words.how = ReceiptWords::How::Ocr;
            else if (fields[1] == "none")
                words.how = ReceiptWords::How::Nothing;
            else
                how = false;
        } else if (key == "pages" && fields.size() >= 3) {
            const auto pages = number(fields[1], 0, 1000000);
            const auto read = number(fields[2], 0, 1000000);
            if (!pages || !read) {
                fail(why, QStringLiteral("its count of pages is no number"));
                return std::nullopt;
            }
            words.pages = *pages;
            words.read = *read;
        } else if (key == "turned" && fields.size() >= 2) {
            words.turned = number(fields[1], 0, 359).value_or(0);
        }
        // Other lines: of a later helper, skipped.
    }
    if (!how) {
        fail(why, QStringLiteral("its output does not say how the receipt was read"));
        return std::nullopt;
    }
    words.text = QString::fromUtf8(output.mid(headerEnd + 2)).left(kMaxReceiptWords);
    // No control characters but line ends and tabs: the text is shown and
    // kept beside the index.
    for (QChar& c : words.text) {
        if ((c.unicode() < 0x20 && c != u'\n' && c != u'\t') || c.unicode() == 0x7f)
            c = u' ';
    }
    return words;
}

std::optional<ReceiptWords> readReceiptWords(const QString& path, QString* error,
                                             const ReceiptReadLimits& limits)
{
    HelperLimits helperLimits;
    helperLimits.timeoutMs = limits.timeoutMs;
    helperLimits.maxOutput = 4 * kMaxReceiptWords + 4096;
    helperLimits.keepGoing = limits.keepGoing;
    // The OCR engine starts a thread per processor it sees, more than the
    // machine may give it, and they spend their time waiting on each other:
    // two read a page fastest on two cores, and leave the windows room.
    helperLimits.environment = {{QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("2")}};
    const QString what = QStringLiteral("The receipt reader");
    const HelperRun run =
        runHelper(helperPath(QStringLiteral("quillary-receipt")), {path}, what, helperLimits);
    if (!run.ok()) {
        if (error)
            *error = run.error;
        return std::nullopt;
    }
    QString why;
    std::optional<ReceiptWords> words = decodeReceiptWords(run.output, &why);
    if (!words && error)
        *error = QStringLiteral("%1 gave an answer this program cannot read: %2.").arg(what, why);
    return words;
}

} // namespace quillary
