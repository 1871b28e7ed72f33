// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/receiptreading.h"

#include "platform/fileservices.h"
#include "receipts/receiptstore.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace quillary {

ReceiptReading::ReceiptReading(const QString& dataPath, const FileServices& files, QObject* parent)
    : QObject(parent)
    , folder_(receiptFolder(QFileInfo(dataPath).absoluteFilePath()))
    , files_(files)
{
    qRegisterMetaType<quillary::ReceiptReading::Done>();
}

ReceiptReading::~ReceiptReading()
{
    stop_ = true;
    if (thread_) {
        thread_->wait();
        delete thread_;
    }
}

const ReadTexts& ReceiptReading::texts()
{
    if (!texts_)
        texts_ = readReceiptTexts(folder_);
    return *texts_;
}

QStringList ReceiptReading::receiptsWith(const QString& needle)
{
    if (!wordsIndex_)
        wordsIndex_.emplace(texts().texts);
    return wordsIndex_->receiptsWith(needle);
}

std::optional<KeptWords> ReceiptReading::wordsOf(const QString& name)
{
    const auto& byFile = texts().texts.byFile;
    const auto it = byFile.constFind(name);
    if (it == byFile.cend())
        return std::nullopt;
    return *it;
}

bool ReceiptReading::keep(const QString& name, const KeptWords& words, QString* error)
{
    const ReadTexts& read = texts();
    // A file this program cannot read whole is not written over: the
    // words are found again by reading the receipts anew.
    if (read.status == TextsStatus::Unreadable || read.status == TextsStatus::Damaged) {
        if (error)
            *error = QStringLiteral("the file of receipts' words cannot be read (%1)").arg(read.why);
        return false;
    }
    ReceiptTexts next = read.texts;
    next.byFile.insert(name, KeptWords{words.text.left(kMaxKeptWords), words.exact});
    if (!QFileInfo(folder_).isDir()) {
        if (error)
            *error = QStringLiteral("the receipts folder '%1' is not there").arg(folder_);
        return false;
    }
    if (!writeReceiptTexts(files_, folder_, next, error))
        return false;
    texts_->texts = std::move(next);
    wordsIndex_.reset();
    texts_->status = TextsStatus::Ok;
    return true;
}

int ReceiptReading::read(const QString& path, const QString& name)
{
    Job job{nextId_++, path, name};
    if (!current_ && waiting_.empty())
        batchDone_ = batchTotal_ = 0;
    ++batchTotal_;
    waiting_.push_back(job);
    if (!current_)
        // From the event loop: the caller connects to finished() first.
        QMetaObject::invokeMethod(this, &ReceiptReading::startNext, Qt::QueuedConnection);
    emit progressChanged();
    return job.id;
}

void ReceiptReading::startNext()
{
    if (current_ || waiting_.empty())
        return;
    Job job = waiting_.front();
    waiting_.pop_front();
    if (!job.name.isEmpty()) {
        if (const std::optional<KeptWords> kept = wordsOf(job.name)) {
            ++batchDone_;
            emit finished(Done{job.id, job.path, job.name, true, kept->text, kept->exact, {}, false});
            QMetaObject::invokeMethod(this, &ReceiptReading::startNext, Qt::QueuedConnection);
            emit progressChanged();
            return;
        }
    }
    current_ = job;
    stop_ = false;
    if (thread_) {
        thread_->wait();
        delete thread_;
    }
    thread_ = QThread::create([this, job] {
        QString error;
        ReceiptReadLimits limits;
        limits.keepGoing = [this] { return !stop_.load(); };
        std::optional<ReceiptWords> words = readReceiptWords(job.path, &error, limits);
        QMetaObject::invokeMethod(
            this, [this, job, words, error] { jobEnded(job, words, error); },
            Qt::QueuedConnection);
    });
    thread_->start(QThread::LowPriority);
    emit progressChanged();
}

void ReceiptReading::jobEnded(Job job, std::optional<ReceiptWords> words, QString error)
{
    current_.reset();
    ++batchDone_;
    Done done{job.id, job.path, job.name, bool(words), {}, false, error, false};
    if (words) {
        done.words = words->text;
        done.exact = words->how == ReceiptWords::How::PdfText;
        if (!job.name.isEmpty()) {
            QString why;
            // Not kept is no failure of the reading: it is read again next time.
            keep(job.name, KeptWords{done.words, done.exact}, &why);
        }
    } else if (stop_) {
        done.cancelled = true;
    }
    emit finished(done);
    startNext();
    emit progressChanged();
}

void ReceiptReading::cancel()
{
    std::deque<Job> dropped;
    dropped.swap(waiting_);
    stop_ = true;
    for (const Job& job : dropped) {
        Done done{job.id, job.path, job.name, false, {}, false, QStringLiteral("Cancelled."), true};
        emit finished(done);
    }
    emit progressChanged();
}

QString ReceiptReading::progressText() const
{
    if (!current_)
        return {};
    const QString name = current_->name.isEmpty() ? QFileInfo(current_->path).fileName()
                                                  : current_->name;
    if (batchTotal_ <= 1)
        return QStringLiteral("Reading the receipt %1...").arg(name);
    return QStringLiteral("Reading receipt %1 of %2: %3...")
        .arg(batchDone_ + 1)
        .arg(batchTotal_)
        .arg(name);
}

} // namespace quillary
