// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The receipts' kill test: an attach of a receipt, and an edit of a record
// that has one, each killed with SIGKILL at every one of its writes, before
// the write and in the middle of it (a temporary file written beside the
// target, as an atomic write leaves it when killed there). After each kill
// a later start must find:
//  - no temporary file in the data file's folder or the receipts folder;
//  - an index that reads whole;
//  - for the attach: the receipt tied to its record with the whole copy,
//    or not tied at all (a whole copy the index does not name may stay);
//  - for the edit: the record old or new, and the receipt with it, either
//    way, and no receipt without a record; the record window counting it.
// The edit changes the record's amount, by which a receipt would otherwise
// be found again: only the two ties written around the record's write keep
// it with the record.
//
// Each kill runs in a child process (this program again, with --child);
// the parent makes the later start and checks.
//
//   receiptkill

#include "kill/killrun.h"
#include "receipts/receiptfollow.h"
#include "support/records.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace quillary;
using namespace quillary::killtest;

namespace {

const QString kReceipt = QStringLiteral("scan.pdf");
const QByteArray kScan = "%PDF-1.4 a receipt\n" + QByteArray(64 * 1024, 'r');

std::vector<TaxRecord> sample()
{
    return {
        test::makeRecord('0', "3/1/2025", "20.00", "", "Cash", "Other", "Baker", "first"),
        test::makeRecord('2', "3/2/2025", "30.00", "", "Card", "Supplies", "Grocer", "second"),
        test::makeRecord('2', "3/14/2025", "123.45", "A1", "Card", "Supplies", "Office Depot",
                         "paper"),
    };
}

TaxRecord edited()
{
    TaxRecord r = sample()[2];
    r.setField(Field::Amount, QStringLiteral("132.45"));
    return r;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// --- The child ---------------------------------------------------------------

int runChild(const QString& op, const QString& folder, const QString& scratch, int killAt,
             bool during)
{
    Run run(scratch);
    const QString data = folder + u'/' + kData;
    Quillary* w = run.open(data);
    if (!w || w->Presrecord != 3)
        return 2;
    int writes = 0;
    // Each write of the operation counted; at the chosen one the process
    // dies, before it or halfway through it.
    run.files.setFaultInjector([&](const QString& path) {
        if (++writes != killAt)
            return false;
        const QFileInfo target(path);
        if (during && target.fileName() != kData)
            writeBytes(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                           + QStringLiteral(".k1Ll3d"),
                       QByteArray("half of it"));
        ::kill(::getpid(), SIGKILL);
        return false;
    });
    if (op == QLatin1String("attach")) {
        run.dialogs.receipt = folder + u'/' + kReceipt;
        w->attachreceipt_Click();
    } else {
        w->findChild<QLineEdit*>(QStringLiteral("Text6"))->setText(QStringLiteral("132.45"));
        // Stored by moving on to the first record, as the user would.
        w->findChild<QPushButton*>(QStringLiteral("Command6"))->click();
    }
    if (!run.dialogs.shown.isEmpty()) {
        std::fprintf(stderr, "child: unexpected boxes: %s\n",
                     qPrintable(run.dialogs.shown.join(QStringLiteral(" | "))));
        return 3;
    }
    // Not killed: the operation has fewer writes than killAt.
    return 0;
}

// --- The parent --------------------------------------------------------------

struct Outcome {
    bool ok = true;
    QString why;
    bool tied = false; // the receipt is tied to its record
};

// Hidden files but the lock the later start holds.
QStringList hiddenIn(const QString& folder)
{
    QStringList hidden = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(
        QRegularExpression(QStringLiteral("^\\.")));
    hidden.removeAll(u'.' + kData + QStringLiteral(".lock"));
    return hidden;
}

// The later start: the record window opened on the file, then the files
// looked at as any later reader finds them.
Outcome laterStart(const QString& op, const QString& folder, const QString& scratch)
{
    Outcome out;
    auto fail = [&](const QString& why) {
        out.ok = false;
        out.why = why;
        return out;
    };
    const QString data = folder + u'/' + kData;
    const QString receipts = receiptFolder(data);
    Run run(scratch);
    Quillary* w = run.open(data);
    if (!w)
        return fail(QStringLiteral("the file does not open"));
    if (!hiddenIn(folder).isEmpty() || !hiddenIn(receipts).isEmpty())
        return fail(QStringLiteral("temporary files left: ")
                    + (hiddenIn(folder) + hiddenIn(receipts)).join(u' '));
    std::vector<TaxRecord> records;
    if (!w->dataFile().readAll(records) || records.size() != 3)
        return fail(QStringLiteral("the records cannot be read"));
    QStringList orphans;
    const ReadIndex read = readSettledIndex(data, records, &orphans);
    if (read.status != IndexStatus::Ok && read.status != IndexStatus::Missing)
        return fail(QStringLiteral("the index does not read: ") + read.why);
    if (!orphans.isEmpty())
        return fail(QStringLiteral("receipts without a record: ") + orphans.join(u' '));
    for (const ReceiptLink& link : read.index.links) {
        if (bytesOf(QDir(receipts).filePath(link.file)) != kScan)
            return fail(QStringLiteral("the receipt %1 is not the whole copy").arg(link.file));
    }
    // Files the index does not name: only whole copies.
    for (const QString& f : QDir(receipts).entryList(QDir::Files)) {
        if (f != QLatin1String(kReceiptIndexName) && bytesOf(QDir(receipts).filePath(f)) != kScan)
            return fail(QStringLiteral("a part of a copy: ") + f);
    }
    const TaxRecord& third = records[2];
    const QStringList mine = receiptsOf(read.index, third);
    out.tied = !mine.isEmpty();
    if (op == QLatin1String("edit")) {
        if (!(third == sample()[2]) && !(third == edited()))
            return fail(QStringLiteral("the record is neither old nor new"));
        if (mine.size() != 1)
            return fail(QStringLiteral("the record has %1 receipts").arg(mine.size()));
    } else if (mine.size() > 1) {
        return fail(QStringLiteral("the record has %1 receipts").arg(mine.size()));
    }
    const QString text = w->findChild<QAction*>(QStringLiteral("openreceipt"))->text();
    if (text != (out.tied ? QStringLiteral("Open Receipt (1)") : QStringLiteral("Open Receipt")))
        return fail(QStringLiteral("the window shows '%1'").arg(text));
    if (!run.dialogs.shown.isEmpty())
        return fail(QStringLiteral("boxes at the later start: ") + run.dialogs.shown.join(u'|'));
    return out;
}

// A fresh folder: the data file, the receipt to attach, and for the edit
// the receipt already attached.
bool prepare(const QString& op, const QString& folder)
{
    const QString data = folder + u'/' + kData;
    if (!writeBytes(data, encodeRecords(sample())) || !writeBytes(folder + u'/' + kReceipt, kScan))
        return false;
    if (op != QLatin1String("edit"))
        return true;
    FileServices files;
    return attachReceipt(files, data, sample()[2], folder + u'/' + kReceipt);
}

int runParent()
{
    int failures = 0;
    std::printf("Receipt kill test: every write of an attach and of an edit, killed before "
                "and during it.\n");
    for (const QString& op : {QStringLiteral("attach"), QStringLiteral("edit")}) {
        int kills = 0;
        int tied = 0;
        for (int step = 1;; ++step) {
            bool finished = false;
            for (bool during : {false, true}) {
                QTemporaryDir dir;
                const QString folder = dir.filePath(QStringLiteral("data"));
                const QString scratch = dir.filePath(QStringLiteral("scratch"));
                if (!QDir().mkpath(folder) || !QDir().mkpath(scratch) || !prepare(op, folder)) {
                    std::printf("  %s: cannot prepare\n", qPrintable(op));
                    return 1;
                }
                QProcess child;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
                    env.insert(QString::fromLatin1(name), scratch);
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
                child.setProcessEnvironment(env);
                child.setProcessChannelMode(QProcess::ForwardedChannels);
                child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--child"), op, folder, scratch,
                             QString::number(step), during ? QStringLiteral("during")
                                                           : QStringLiteral("before")});
                if (!child.waitForFinished(60000)) {
                    std::printf("  %s step %d: the child did not end\n", qPrintable(op), step);
                    return 1;
                }
                if (child.exitStatus() == QProcess::NormalExit) {
                    if (child.exitCode() != 0) {
                        std::printf("  %s step %d: the child failed (%d)\n", qPrintable(op),
                                    step, child.exitCode());
                        ++failures;
                    }
                    // Run to its end, the operation leaves the receipt tied.
                    const Outcome whole = laterStart(op, folder, scratch);
                    if (!whole.ok || !whole.tied) {
                        std::printf("  %s, not killed: %s\n", qPrintable(op),
                                    qPrintable(whole.ok ? QStringLiteral("no receipt tied")
                                                        : whole.why));
                        ++failures;
                    }
                    finished = true;
                    break;
                }
                ++kills;
                const Outcome o = laterStart(op, folder, scratch);
                tied += o.tied;
                if (!o.ok) {
                    ++failures;
                    std::printf("  %s, killed %s write %d: %s\n", qPrintable(op),
                                during ? "during" : "before", step, qPrintable(o.why));
                }
            }
            if (finished) {
                std::printf("  %-7s %d writes, %d kills, the receipt with its record after %d "
                            "of them\n",
                            qPrintable(op), step - 1, kills, tied);
                if (step == 1) {
                    std::printf("  %s: no write was counted\n", qPrintable(op));
                    ++failures;
                }
                break;
            }
        }
    }
    std::printf(failures ? "FAILED: %d\n" : "passed\n", failures);
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const QStringList args = app.arguments();
    if (args.size() == 7 && args.at(1) == QLatin1String("--child"))
        return runChild(args.at(2), args.at(3), args.at(4), args.at(5).toInt(),
                        args.at(6) == QLatin1String("during"));
    return runParent();
}
