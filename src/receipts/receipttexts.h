// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The words read from each receipt, kept beside the receipts index
// ("index-text.txt" in the receipts folder) so that a receipt is read once
// and its record can be found by them. Written atomically as the index is,
// read as hostile input (a size limit, an ordinary file inside the folder
// only, each broken line refused alone); a file another format writes is
// never written over.
//
// Format: a line "Quillary receipt text 1", then a line per receipt: its
// file name, a tab, how the words were read ("pdf-text": the receipt's own
// text; "ocr"), a tab, its words with backslash, tab and line ends written
// \\, \t, \n and \r.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillary {

class FileServices;

inline constexpr char kReceiptTextName[] = "index-text.txt";
inline constexpr qint64 kMaxReceiptTextsBytes = 64 * 1024 * 1024;
// What is kept of one receipt's words.
inline constexpr qsizetype kMaxKeptWords = 64 * 1024;

struct KeptWords {
    QString text;
    // The receipt's own text (a PDF's), not OCR's reading of it.
    bool exact = false;
    friend bool operator==(const KeptWords&, const KeptWords&) = default;
};

struct ReceiptTexts {
    QHash<QString, KeptWords> byFile;
    QStringList problems; // the lines refused, each with its number and why
};

enum class TextsStatus { Ok, Missing, Damaged, Unreadable };

struct ReadTexts {
    TextsStatus status = TextsStatus::Missing;
    ReceiptTexts texts;
    QString why;
};

QByteArray encodeReceiptTexts(const ReceiptTexts& texts);
ReadTexts decodeReceiptTexts(const QByteArray& bytes);
ReadTexts readReceiptTexts(const QString& folder);
// Refuses a name that is no receipt's (isPlainReceiptName).
bool writeReceiptTexts(const FileServices& files, const QString& folder, const ReceiptTexts& texts,
                       QString* error = nullptr);

// The receipts whose words hold needle, ignoring case.
QStringList receiptsWithWords(const ReceiptTexts& texts, const QString& needle);

// The same, for many searches of the same words (the register's search box
// at every keystroke): the words of all receipts case folded once, one
// after another, so that a search is one pass of a plain text search.
class ReceiptWordsIndex {
public:
    ReceiptWordsIndex() = default;
    explicit ReceiptWordsIndex(const ReceiptTexts& texts);
    QStringList receiptsWith(const QString& needle) const;

private:
    QString all_;                   // each receipt's folded words, ended by a NUL
    std::vector<qsizetype> starts_; // where each receipt's words start in all_
    QStringList names_;             // the receipt of each start
};

} // namespace quillary
