// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The receipts' words as the program meets them: the file of words kept
// beside the receipts index, and what the quillary-receipt helper writes,
// whatever their bytes. Nothing may crash, leak or hang; every receipt read
// from the file has a plain name inside the folder; what was read writes
// back and reads again the same; the helper's words hold no control
// characters but line ends and tabs, and the proposals made of them hold.

#include "fuzzing.h"

#include "receipts/receiptread.h"
#include "receipts/receiptstore.h"
#include "receipts/receipttext.h"
#include "receipts/receipttexts.h"

using namespace quillary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const ReadTexts read = decodeReceiptTexts(bytes);
    FUZZ_CHECK(read.status != TextsStatus::Missing, QString());
    FUZZ_CHECK((read.status == TextsStatus::Ok) == read.why.isEmpty(), read.why);
    FUZZ_CHECK(read.status != TextsStatus::Unreadable || read.texts.byFile.isEmpty(), read.why);
    for (auto it = read.texts.byFile.cbegin(); it != read.texts.byFile.cend(); ++it) {
        FUZZ_CHECK(isPlainReceiptName(it.key()), it.key());
        FUZZ_CHECK(it.value().text.size() <= kMaxKeptWords, it.key());
    }
    const QByteArray written = encodeReceiptTexts(read.texts);
    const ReadTexts again = decodeReceiptTexts(written);
    FUZZ_CHECK(again.status == TextsStatus::Ok, again.why);
    FUZZ_CHECK(again.texts.byFile == read.texts.byFile, QString());
    FUZZ_CHECK(encodeReceiptTexts(again.texts) == written, QString());

    QString why;
    const std::optional<ReceiptWords> words = decodeReceiptWords(bytes, &why);
    FUZZ_CHECK(bool(words) == why.isEmpty(), why);
    if (words) {
        FUZZ_CHECK(words->text.size() <= kMaxReceiptWords, QString());
        for (QChar c : words->text)
            FUZZ_CHECK(c.unicode() >= 0x20 || c == u'\n' || c == u'\t', QString());
        const ReceiptProposals p = readReceiptText(words->text, QDate(2026, 12, 14));
        FUZZ_CHECK(!p.date.value || *p.date.value <= QDate(2026, 12, 15), QString());
        FUZZ_CHECK(!p.merchant.value || p.merchant.value->size() <= 20, *p.merchant.value);
    }
    return 0;
}
