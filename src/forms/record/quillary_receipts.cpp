// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/record/quillary.h"

#include "platform/dialogs.h"
#include "platform/fileservices.h"
#include "platform/localeservices.h"
#include "platform/menus.h"
#include "receipts/receiptfiles.h"
#include "receipts/receiptfollow.h"
#include "receipts/receiptstore.h"
#include "receipts/receipttexts.h"
#include "records/recordentry.h"

#include <QAction>
#include <QLineEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <functional>
#include <set>

namespace quillary {

namespace {

const QString kAttachTitle = QStringLiteral("Attach Receipt");
const QString kOpenTitle = QStringLiteral("Open Receipt");
const QString kRemoveTitle = QStringLiteral("Remove Receipt");
const QString kReceiptFilter =
    QStringLiteral("Receipts (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.gif *.bmp *.webp *.heic)");

// Files dropped on a text box of the form are receipts for the record, not
// text for the box: the box's own drop would type the files' names in.
class FilesToWindow final : public QObject {
public:
    FilesToWindow(QObject* parent, std::function<bool(const QMimeData*)> takes,
                  std::function<void(const QMimeData*)> drop)
        : QObject(parent)
        , takes_(std::move(takes))
        , drop_(std::move(drop))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!takes_(drop->mimeData()))
                return false;
            drop->acceptProposedAction();
            if (event->type() == QEvent::Drop)
                drop_(drop->mimeData());
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::function<bool(const QMimeData*)> takes_;
    std::function<void(const QMimeData*)> drop_;
};

} // namespace

void Quillary::buildReceiptsMenu()
{
    setAcceptDrops(true);
    auto* files = new FilesToWindow(
        this, [this](const QMimeData* data) { return takesDrop(data); },
        [this](const QMimeData* data) { attachDropped(data); });
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(files);

    addMenuSeparator(recordsMenu_, QStringLiteral("receiptsep"));
    // R is shared with Remove Current Record and Register: in the open menu
    // the key goes to each in turn and Enter chooses.
    connect(addMenuItem(recordsMenu_, QStringLiteral("attachreceipt"),
                        QStringLiteral("Attach &Receipt...")),
            &QAction::triggered, this, &Quillary::attachreceipt_Click);
    openreceipt_ =
        addMenuItem(recordsMenu_, QStringLiteral("openreceipt"), QStringLiteral("Open Receipt"));
    connect(openreceipt_, &QAction::triggered, this, &Quillary::openreceipt_Click);
    removereceipt_ = addMenuItem(recordsMenu_, QStringLiteral("removereceipt"),
                                 QStringLiteral("Remove Receipt..."));
    connect(removereceipt_, &QAction::triggered, this, &Quillary::removereceipt_Click);
    connect(addMenuItem(recordsMenu_, QStringLiteral("orphanreceipts"),
                        QStringLiteral("Receipts &without a record...")),
            &QAction::triggered, this, &Quillary::orphanreceipts_Click);
    updateReceiptItems();
}

QString Quillary::receiptsFolder() const
{
    return receiptFolder(QFileInfo(presfile).absoluteFilePath());
}

bool Quillary::storedRecordOnDisplay(TaxRecord& record) const
{
    if (!file_.isOpen() || adding_ || Presrecord < 1 || Presrecord > Lastrecord)
        return false;
    record = buffer_;
    return true;
}

FileDocument* Quillary::document()
{
    if (!state_.documents || !file_.isOpen())
        return nullptr;
    if (!document_ || documentPath_ != presfile) {
        document_ = state_.documents->open(QFileInfo(presfile).absoluteFilePath());
        documentPath_ = presfile;
    }
    return document_->ensureCurrent() ? document_.get() : nullptr;
}

const ReadIndex& Quillary::receiptIndex()
{
    const QString folder = receiptsFolder();
    if (FileDocument* doc = document()) {
        // Settled by the document with the records as they are, once for
        // every view of the file; copied here, as a command may write the
        // index while it still looks at what it read.
        // The settled index changes only with the receipts' generation: a
        // change of records that touches no receipt keeps it as it was.
        const quint64 seen = doc->receiptsGeneration();
        if (!receiptIndex_ || receiptIndexFolder_ != folder || receiptIndexSeen_ != seen) {
            receiptIndex_ = doc->settledIndex();
            receiptIndexFolder_ = folder;
            receiptIndexSeen_ = seen;
        }
        return *receiptIndex_;
    }
    if (!receiptIndex_ || receiptIndexFolder_ != folder) {
        // Settled with the records as they are: a receipt whose record was
        // changed elsewhere, or whose change a kill cut short, is found
        // again here. Nothing is written until a command writes the index.
        receiptIndex_ = readIndex(folder);
        std::vector<TaxRecord> records;
        if (!receiptIndex_->index.links.empty() && file_.isOpen() && file_.readAll(records))
            receiptIndex_ = readSettledIndex(presfile, records);
        receiptIndexFolder_ = folder;
    }
    return *receiptIndex_;
}

void Quillary::updateReceiptItems()
{
    recordShownForProposals();
    if (!openreceipt_)
        return;
    TaxRecord record;
    qsizetype count = 0;
    bool unusable = false;
    if (storedRecordOnDisplay(record)) {
        const ReadIndex& read = receiptIndex();
        unusable = read.status == IndexStatus::Damaged || read.status == IndexStatus::Unreadable;
        count = receiptsOf(read.index, record).size();
    }
    // The count in the item's own text, so a screen reader reads it with
    // the command; no control of the form had to move for it.
    openreceipt_->setText(count > 0 ? QStringLiteral("Open Receipt (%1)").arg(count)
                                    : QStringLiteral("Open Receipt"));
    // An index that cannot be read leaves the items on: choosing one tells
    // the user why the receipts cannot be reached.
    openreceipt_->setEnabled(count > 0 || unusable);
    removereceipt_->setEnabled(count > 0 || unusable);
}

bool Quillary::indexUnusable(const ReadIndex& read, const QString& title, bool writing)
{
    if (read.status == IndexStatus::Ok || read.status == IndexStatus::Missing)
        return false;
    const QString path = QDir(receiptsFolder()).filePath(QLatin1String(kReceiptIndexName));
    const QString why = read.why.isEmpty() ? read.index.problems.join(QLatin1Char('\n')) : read.why;
    // Writing it anew would drop whatever the refused lines still tell a
    // person: the file is left to the user to mend.
    state_.platform.dialogs.message(
        QStringLiteral("The receipts index '%1' cannot be read: %2.\n\n%3")
            .arg(path, why,
                 writing ? QStringLiteral("Nothing was changed; the index is left as it is. "
                                          "Mend it, or move it away, first.")
                         : QStringLiteral("The index is left as it is.")),
        Buttons::Ok, Icon::Exclamation, title);
    return true;
}

QString Quillary::chooseReceipt(const QString& question, const QString& title, bool writing)
{
    TaxRecord record;
    if (!storedRecordOnDisplay(record))
        return {};
    // Read afresh: the command acts on the index as it is on the disk.
    receiptIndex_.reset();
    const ReadIndex& read = receiptIndex();
    if (indexUnusable(read, title, writing))
        return {};
    const QStringList names = receiptsOf(read.index, record);
    if (names.isEmpty()) {
        state_.platform.dialogs.message(QStringLiteral("The record on display has no receipts."),
                                        Buttons::Ok, Icon::None, title);
        return {};
    }
    if (names.size() == 1)
        return names.front();
    QStringList choices = names;
    choices << QStringLiteral("Cancel");
    const int chosen = state_.platform.dialogs.choose(question, choices, Icon::None, title);
    return chosen >= 0 && chosen < names.size() ? names[chosen] : QString();
}

void Quillary::attachreceipt_Click()
{
    if (!readyToAttach())
        return;
    const std::optional<QStringList> sources =
        state_.platform.dialogs.importFileNames(kAttachTitle, kReceiptFilter);
    if (sources)
        readAttached(attachFiles(*sources));
}

bool Quillary::readyToAttach()
{
    // A receipt belongs to a stored record: what is on the form (a new
    // record too) goes into the file first.
    if (!file_.isOpen() || !saveStep())
        return false;
    TaxRecord record;
    if (!storedRecordOnDisplay(record)) {
        state_.platform.dialogs.message(
            QStringLiteral("There is no record to attach a receipt to. Add the record first."),
            Buttons::Ok, Icon::Exclamation, kAttachTitle);
        return false;
    }
    receiptIndex_.reset();
    return !indexUnusable(receiptIndex(), kAttachTitle, true);
}

QStringList Quillary::attachFiles(const QStringList& sources)
{
    QStringList attached;
    TaxRecord record;
    if (!storedRecordOnDisplay(record))
        return attached;
    // Each file on its own: one that cannot be read stops none of the others.
    QStringList failed;
    for (const QString& source : sources) {
        QString error;
        // The data file is not written: the receipt is tied to the record's
        // content, kept in the index.
        FileDocument* doc = document();
        ReceiptIndex written;
        QString added;
        if (!attachReceipt(state_.platform.files, QFileInfo(presfile).absoluteFilePath(), record,
                           source,
                           doc ? std::optional<ReadIndex>(doc->storedIndex()) : std::nullopt,
                           &written, &added, &error)) {
            failed << QStringLiteral("'%1': %2.").arg(source, error);
            continue;
        }
        attached << added;
        if (doc)
            doc->indexWritten(written);
    }
    receiptIndex_.reset();
    updateReceiptItems();
    if (failed.isEmpty())
        return attached;
    const QString text = sources.size() == 1
        ? QStringLiteral("The receipt %1\n\nNothing was changed.").arg(failed.front())
        : QStringLiteral("%1 of the %2 files could not be attached:\n\n%3\n\nThe others were "
                         "attached.")
              .arg(failed.size())
              .arg(sources.size())
              .arg(failed.join(u'\n'));
    state_.platform.dialogs.message(
        failed.size() == sources.size() && sources.size() > 1
            ? QStringLiteral("None of the %1 files could be attached:\n\n%2\n\nNothing was "
                             "changed.")
                  .arg(sources.size())
                  .arg(failed.join(u'\n'))
            : text,
        Buttons::Ok, Icon::Exclamation, kAttachTitle);
    return attached;
}

// Files dropped on the window attach to the record on display, as if
// chosen with Attach Receipt.
void Quillary::dragEnterEvent(QDragEnterEvent* event)
{
    if (!takesDrop(event->mimeData()))
        return RecordWindow::dragEnterEvent(event);
    event->acceptProposedAction();
}

void Quillary::dragMoveEvent(QDragMoveEvent* event)
{
    if (!takesDrop(event->mimeData()))
        return RecordWindow::dragMoveEvent(event);
    event->acceptProposedAction();
}

void Quillary::dropEvent(QDropEvent* event)
{
    if (!takesDrop(event->mimeData()))
        return RecordWindow::dropEvent(event);
    event->acceptProposedAction();
    attachDropped(event->mimeData());
}

bool Quillary::takesDrop(const QMimeData* data) const
{
    return file_.isOpen() && !droppedFiles(data).isEmpty();
}

void Quillary::attachDropped(const QMimeData* data)
{
    const QStringList files = droppedFiles(data);
    // After the drop has ended: the boxes a save or an attach may show must
    // not run inside the drag's own event handling.
    QMetaObject::invokeMethod(
        this,
        [this, files] {
            // On a new record nothing has been typed into yet, the receipt
            // is what the record is to be made from.
            if (adding_ && !files.isEmpty() && isBlankEntry(entry(), shortDate(Clock::today()))) {
                startFromReceipt(files.front());
                return;
            }
            if (readyToAttach())
                readAttached(attachFiles(files));
        },
        Qt::QueuedConnection);
}

QStringList Quillary::droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

void Quillary::openreceipt_Click()
{
    const QString name =
        chooseReceipt(QStringLiteral("Which receipt of this record do you want to open?"),
                      kOpenTitle, false);
    if (!name.isEmpty())
        openReceiptFile(name, kOpenTitle);
}

void Quillary::openReceiptFile(const QString& name, const QString& title)
{
    Dialogs& dialogs = state_.platform.dialogs;
    // Only an ordinary file inside the folder: a link there leading out
    // would hand the viewer a file the receipts never held.
    const ReceiptFile file = locateReceipt(receiptsFolder(), name);
    if (file.state != ReceiptFile::State::Present) {
        dialogs.message(file.state == ReceiptFile::State::Missing
                            ? QStringLiteral("The receipt '%1' is not in the folder '%2' any more.")
                                  .arg(name, receiptsFolder())
                            : QStringLiteral("The receipt '%1' in the folder '%2' is not opened: "
                                             "it is %3.")
                                  .arg(name, receiptsFolder(), file.why),
                        Buttons::Ok, Icon::Exclamation, title);
        return;
    }
    if (!dialogs.openInViewer(file.path))
        dialogs.message(QStringLiteral("The receipt '%1' could not be opened: the desktop has "
                                       "no program for it.")
                            .arg(file.path),
                        Buttons::Ok, Icon::Exclamation, title);
}

void Quillary::removereceipt_Click()
{
    const QString name =
        chooseReceipt(QStringLiteral("Which receipt do you want to remove from this record?"),
                      kRemoveTitle, true);
    TaxRecord record;
    if (name.isEmpty() || !isPlainReceiptName(name) || !storedRecordOnDisplay(record))
        return;
    Dialogs& dialogs = state_.platform.dialogs;
    auto tell = [&dialogs](const QString& text) {
        dialogs.message(text, Buttons::Ok, Icon::Exclamation, kRemoveTitle);
    };
    const QString path = QDir(receiptsFolder()).filePath(name);
    if (dialogs.message(QStringLiteral("Remove the receipt '%1' from this record? The file goes "
                                       "to the desktop's trash.")
                            .arg(name),
                        Buttons::YesNo, Icon::Exclamation, kRemoveTitle)
        != Answer::Yes)
        return;

    ReceiptIndex index = receiptIndex().index;
    std::erase_if(index.links, [&](const ReceiptLink& link) {
        return link.file == name && link.record == record.bytes();
    });
    // A file another record's link still names stays in the folder.
    const bool stillNamed = std::any_of(index.links.begin(), index.links.end(),
                                        [&](const ReceiptLink& link) { return link.file == name; });
    QString error;
    // The file first: while it cannot go, its link stays and the receipt
    // can still be opened.
    if (!stillNamed && QFileInfo::exists(path)
        && !state_.platform.files.moveToTrash(path, &error)) {
        tell(QStringLiteral("The receipt '%1' could not be moved to the trash: %2.\n\nIt stays "
                            "attached to the record.")
                 .arg(name, error));
        return;
    }
    const bool written = writeIndex(state_.platform.files, receiptsFolder(), index, &error);
    receiptIndex_.reset();
    if (!written)
        tell(QStringLiteral("The receipt '%1' was moved to the trash, but the receipts index "
                            "could not be written (%2): it still names the file.")
                 .arg(name, error));
    updateReceiptItems();
}

void Quillary::beginReceiptsFollow(ReceiptFollow& follow)
{
    receiptsFollowError_.clear();
    QString error;
    if (!follow.begin(&error))
        receiptsFollowError_ = error;
    receiptIndex_.reset();
}

void Quillary::finishReceiptsFollow(ReceiptFollow& follow)
{
    QString error = receiptsFollowError_;
    receiptsFollowError_.clear();
    if (error.isEmpty() && !follow.finish(&error)) {
        // Both ties stay in the index; the next look settles them.
        error.clear();
    }
    if (document_)
        document_->indexWritten(follow.written());
    receiptIndex_.reset();
    if (error.isEmpty() || follow.receipts().isEmpty())
        return;
    state_.platform.dialogs.message(
        QStringLiteral("The record was saved, but its receipts could not be kept with it (%1). "
                       "These receipts are no longer tied to the record: %2.")
            .arg(error, follow.receipts().join(QStringLiteral(", "))),
        Buttons::Ok, Icon::Exclamation, kAppTitle);
}

void Quillary::takeReceiptsAlong(const QString& newName)
{
    const QString from = receiptsFolder();
    if (!QFileInfo(from).isDir())
        return;
    const QString to = receiptFolder(QFileInfo(newName).absoluteFilePath());
    const ReadIndex read = readIndex(from);
    QString error;
    auto copyAll = [&]() {
        if (read.status == IndexStatus::Missing)
            return true;
        if (read.status != IndexStatus::Ok) {
            error = QStringLiteral("the receipts index cannot be read: ")
                + (read.why.isEmpty() ? read.index.problems.value(0) : read.why);
            return false;
        }
        if (!QDir().mkpath(to)) {
            error = QStringLiteral("the folder '%1' could not be made").arg(to);
            return false;
        }
        // Only what the index names, each a plain name inside the folder:
        // nothing outside it is read, whatever the index says.
        std::set<QString> copied;
        for (const ReceiptLink& link : read.index.links) {
            if (!copied.insert(link.file).second)
                continue;
            const ReceiptFile source = locateReceipt(from, link.file);
            if (source.state != ReceiptFile::State::Present) {
                error = QStringLiteral("'%1' is no receipt file in the folder").arg(link.file);
                return false;
            }
            if (!state_.platform.files.copyFile(source.path, QDir(to).filePath(link.file),
                                                &error))
                return false;
        }
        if (!writeIndex(state_.platform.files, to, read.index, &error))
            return false;
        // The words read from them, so that none is read again there; a
        // file of words that cannot be read stays behind (they are read
        // anew when asked for).
        const ReadTexts words = readReceiptTexts(from);
        if (words.status == TextsStatus::Ok)
            return writeReceiptTexts(state_.platform.files, to, words.texts, &error);
        return true;
    };
    if (copyAll())
        return;
    state_.platform.dialogs.message(
        QStringLiteral("The records were saved as '%1', but the receipts kept beside the file "
                       "could not be taken along (%2). They stay in '%3'.")
            .arg(newName, error, from),
        Buttons::Ok, Icon::Exclamation, QStringLiteral("Save File as"));
}

} // namespace quillary
