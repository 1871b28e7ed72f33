// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The split records' kill test: a split in the record window and a join in
// the register, each killed with SIGKILL at every one of its writes, before
// the write and in the middle of it (a temporary file written beside the
// target, as an atomic write leaves it when killed there). After each kill
// a later start must find:
//  - no temporary file beside the data file or in the receipts folder;
//  - the records either as they were or as the change leaves them, whole;
//  - the receipt with every record of the payment, and with no other;
//  - the file of split payments readable, naming the payment whenever the
//    file holds its parts;
//  - no box at the start.
//
//   splitkill

#include "kill/killrun.h"
#include "forms/register/registerwindow.h"
#include "receipts/receiptfollow.h"
#include "records/split.h"
#include "records/splitchanges.h"
#include "records/splitfile.h"
#include "support/records.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace quillary;
using namespace quillary::killtest;

namespace {

const QString kReceipt = QStringLiteral("scan.pdf");
const QByteArray kScan = "%PDF-1.4 a receipt\n" + QByteArray(16 * 1024, 'r');

std::vector<TaxRecord> sample()
{
    return {
        test::makeRecord('0', "3/1/2025", "20", "", "Cash", "Other", "Baker", "first"),
        test::makeRecord('2', "3/14/2025", "150", "A1", "Card", "Supplies", "Warehouse", "shop"),
        test::makeRecord('2', "3/20/2025", "30", "", "Card", "Supplies", "Grocer", "last"),
    };
}

std::vector<TaxRecord> splitSample()
{
    const TaxRecord original = sample()[1];
    const std::vector<TaxRecord> parts =
        splitRecords(original, {{Kind{true, false}, QStringLiteral("Supplies"), Currency{600000}, QStringLiteral("shop")},
                                {Kind{true, false}, QStringLiteral("Supplies"), Currency{900000}, QStringLiteral("shop")}});
    return {sample()[0], parts[0], parts[1], sample()[2]};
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

int runChild(const QString& op, const QString& folder, const QString& scratch, int killAt, bool during)
{
    Run run(scratch);
    const QString data = folder + u'/' + kData;
    Quillary* w = run.open(data);
    if (!w)
        return 2;
    RegisterWindow* r = nullptr;
    if (op == QLatin1String("join")) {
        w->register_Click();
        r = w->registerWindow();
        if (!r)
            return 2;
    } else if (!w->showRecord(2)) {
        return 2;
    }
    int writes = 0;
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
    if (op == QLatin1String("split")) {
        w->splitrec_Click();
    } else {
        r->selectRecords({1, 2});
        r->joinSelected();
    }
    // The join asks first; the answer is Yes.
    run.dialogs.shown.removeIf([](const QString& s) { return s.startsWith(QStringLiteral("Join Split Records: Join")); });
    if (!run.dialogs.shown.isEmpty()) {
        std::fprintf(stderr, "child: unexpected boxes: %s\n", qPrintable(run.dialogs.shown.join(QStringLiteral(" | "))));
        return 3;
    }
    return 0;
}

// --- The parent --------------------------------------------------------------

struct Outcome {
    bool ok = true;
    QString why;
    bool changed = false; // the file holds the change's records
};

QStringList hiddenIn(const QString& folder)
{
    QStringList hidden = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(
        QRegularExpression(QStringLiteral("^\\.")));
    hidden.removeAll(u'.' + kData + QStringLiteral(".lock"));
    return hidden;
}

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
        return fail(QStringLiteral("temporary files left: ") + (hiddenIn(folder) + hiddenIn(receipts)).join(u' '));
    std::vector<TaxRecord> records;
    if (!w->dataFile().readAll(records))
        return fail(QStringLiteral("the records cannot be read"));
    const QByteArray now = encodeRecords(records);
    const std::vector<TaxRecord> split = splitSample();
    std::vector<TaxRecord> joined = split;
    joined.erase(joined.begin() + 2);
    joined[1] = sample()[1];
    joined[1].setField(Field::Amount, QStringLiteral("150"));
    const std::vector<TaxRecord>& before = op == QLatin1String("split") ? sample() : split;
    const std::vector<TaxRecord>& after = op == QLatin1String("split") ? split : joined;
    if (now == encodeRecords(after))
        out.changed = true;
    else if (now != encodeRecords(before))
        return fail(QStringLiteral("the records are neither as they were nor as changed"));
    QStringList orphans;
    const ReadIndex read = readSettledIndex(data, records, &orphans);
    if (read.status != IndexStatus::Ok)
        return fail(QStringLiteral("the index does not read: ") + read.why);
    if (!orphans.isEmpty())
        return fail(QStringLiteral("receipts without a record: ") + orphans.join(u' '));
    for (const TaxRecord& r : records) {
        const bool ofPayment = paymentKey(r) == paymentKey(sample()[1]);
        const QStringList mine = receiptsOf(read.index, r);
        if (ofPayment != (mine.size() == 1))
            return fail(QStringLiteral("a record has %1 receipts").arg(mine.size()));
        for (const QString& f : mine)
            if (bytesOf(QDir(receipts).filePath(f)) != kScan)
                return fail(QStringLiteral("the receipt is not whole"));
    }
    const SplitFile splits = readSplitFile(splitsPath(data));
    if (splits.status != SplitFileStatus::Ok && splits.status != SplitFileStatus::Missing)
        return fail(QStringLiteral("the file of split payments does not read"));
    const bool parts = now == encodeRecords(split);
    if (parts && !splitKeysIn(splits.payments, records).contains(paymentKey(sample()[1])))
        return fail(QStringLiteral("the parts are not named as a split payment"));
    if (!run.dialogs.shown.isEmpty())
        return fail(QStringLiteral("boxes at the later start: ") + run.dialogs.shown.join(u'|'));
    return out;
}

bool prepare(const QString& op, const QString& folder)
{
    const QString data = folder + u'/' + kData;
    const std::vector<TaxRecord> records = op == QLatin1String("split") ? sample() : splitSample();
    if (!writeBytes(data, encodeRecords(records)) || !writeBytes(folder + u'/' + kReceipt, kScan))
        return false;
    FileServices files;
    if (!attachReceipt(files, data, records[1], folder + u'/' + kReceipt))
        return false;
    if (op == QLatin1String("split"))
        return true;
    ReadIndex read = readIndex(receiptFolder(data));
    read.index.links.push_back(linkTo(read.index.links.front().file, records[2]));
    SplitPayments payments;
    payments.add(paymentKey(records[1]));
    return writeIndex(files, receiptFolder(data), read.index) && writeSplitFile(files, splitsPath(data), payments);
}

int runParent()
{
    int failures = 0;
    std::printf("Split kill test: every write of a split and of a join, killed before and during it.\n");
    for (const QString& op : {QStringLiteral("split"), QStringLiteral("join")}) {
        int kills = 0;
        int changed = 0;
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
                            {QStringLiteral("--child"), op, folder, scratch, QString::number(step),
                             during ? QStringLiteral("during") : QStringLiteral("before")});
                if (!child.waitForFinished(60000)) {
                    std::printf("  %s step %d: the child did not end\n", qPrintable(op), step);
                    return 1;
                }
                if (child.exitStatus() == QProcess::NormalExit) {
                    if (child.exitCode() != 0) {
                        std::printf("  %s step %d: the child failed (%d)\n", qPrintable(op), step, child.exitCode());
                        ++failures;
                    }
                    const Outcome whole = laterStart(op, folder, scratch);
                    if (!whole.ok || !whole.changed) {
                        std::printf("  %s, not killed: %s\n", qPrintable(op),
                                    qPrintable(whole.ok ? QStringLiteral("the change is not there") : whole.why));
                        ++failures;
                    }
                    finished = true;
                    break;
                }
                ++kills;
                const Outcome o = laterStart(op, folder, scratch);
                changed += o.changed;
                if (!o.ok) {
                    ++failures;
                    std::printf("  %s, killed %s write %d: %s\n", qPrintable(op), during ? "during" : "before", step,
                                qPrintable(o.why));
                }
            }
            if (finished) {
                std::printf("  %-6s %d writes, %d kills, the change made by %d of them\n", qPrintable(op), step - 1,
                            kills, changed);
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
        return runChild(args.at(2), args.at(3), args.at(4), args.at(5).toInt(), args.at(6) == QLatin1String("during"));
    return runParent();
}
