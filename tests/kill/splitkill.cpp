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

#include "kill/writekill.h"
#include "forms/register/registerwindow.h"
#include "receipts/receiptfollow.h"
#include "records/split.h"
#include "records/splitchanges.h"
#include "records/splitfile.h"
#include "support/records.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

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
    dieAtWrite(run.files, killAt, during);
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

KillOutcome laterStart(const QString& op, const QString& folder, const QString& scratch)
{
    KillOutcome out;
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
            if (contentsOf(QDir(receipts).filePath(f)) != kScan)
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
    if (!writeWhole(data, encodeRecords(records)) || !writeWhole(folder + u'/' + kReceipt, kScan))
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
    return runWriteKills(WriteKills{
        "Split kill test: every write of a split and of a join, killed before and during it.",
        {QStringLiteral("split"), QStringLiteral("join")}, prepare, laterStart, "the change made"});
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
