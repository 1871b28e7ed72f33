// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "receipts/receiptread.h"
#include "receipts/receipttexts.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <optional>

class QThread;

namespace quillary {

class FileServices;

// The receipts of one open data file being read, one after another on a
// thread of their own while the user works, and the words read from them,
// kept beside the receipts index so that each is read once. Shared by the
// windows of the file through its document.
class ReceiptReading final : public QObject {
    Q_OBJECT
public:
    ReceiptReading(const QString& dataPath, const FileServices& files, QObject* parent = nullptr);
    // Stops the reading under way and waits for its helper to go.
    ~ReceiptReading() override;

    // The words kept beside the index (read on first use).
    const ReadTexts& texts();
    // The receipts whose words hold needle, ignoring case (the words folded
    // once, until more are kept).
    QStringList receiptsWith(const QString& needle);
    // The words of the receipt of that name, when they were read before.
    std::optional<KeptWords> wordsOf(const QString& name);
    // Keeps a receipt's words beside the index; false (error says why) when
    // they could not be written, or the file there is not to be written
    // over.
    bool keep(const QString& name, const KeptWords& words, QString* error = nullptr);

    struct Done {
        int id = 0;
        QString path;   // the file read
        QString name;   // its name in the receipts folder; empty: not attached
        bool ok = false;
        QString words;  // when ok
        bool exact = false; // the receipt's own text, not OCR's
        QString error;  // otherwise, in words for the user
        bool cancelled = false;
    };

    // Reads the receipt at path (name: its name in the receipts folder,
    // empty for a file not attached yet); the answer comes as finished().
    // Words kept already are not read again. Answers the job's number.
    int read(const QString& path, const QString& name);
    // Stops the receipt being read and drops those waiting; each is
    // finished() as cancelled.
    void cancel();
    bool busy() const { return current_.has_value() || !waiting_.empty(); }
    // "Reading receipt 2 of 5: 2026-03-14 Office Depot 52.57.jpg", or empty.
    QString progressText() const;

signals:
    void finished(const quillary::ReceiptReading::Done& done);
    void progressChanged();

private:
    struct Job {
        int id = 0;
        QString path;
        QString name;
    };
    void startNext();
    void jobEnded(Job job, std::optional<ReceiptWords> words, QString error);

    QString folder_;
    const FileServices& files_;
    std::optional<ReadTexts> texts_;
    std::optional<ReceiptWordsIndex> wordsIndex_;
    std::deque<Job> waiting_;
    std::optional<Job> current_;
    QThread* thread_ = nullptr;
    std::atomic<bool> stop_{false};
    int nextId_ = 1;
    // For the progress line: jobs started since the queue was last empty.
    int batchDone_ = 0;
    int batchTotal_ = 0;
};

} // namespace quillary

Q_DECLARE_METATYPE(quillary::ReceiptReading::Done)
