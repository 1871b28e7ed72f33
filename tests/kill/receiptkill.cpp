// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The receipts' kill test: an attach of a receipt, an edit of a record
// that has one, and a receipt read (its words kept beside the index), each
// killed with SIGKILL at every one of its writes, before the write and in
// the middle of it (a temporary file written beside the target, as an
// atomic write leaves it when killed there). After each kill a later start
// must find:
//  - no temporary file in the data file's folder or the receipts folder;
//  - an index that reads whole;
//  - for the attach: the receipt tied to its record with the whole copy,
//    or not tied at all (a whole copy the index does not name may stay);
//  - for the edit: the record old or new, and the receipt with it, either
//    way, and no receipt without a record; the record window counting it.
// The edit changes the record's amount, by which a receipt would otherwise
// be found again: only the two ties written around the record's write keep
// it with the record.
// For the read: the file of words absent, or whole with the receipt's
// words; the records and the index as they were. (A helper of the test's
// own answers for the receipt reader.)
//
// Each kill runs in a child process (this program again, with --child);
// the parent makes the later start and checks.
//
//   receiptkill

#include "kill/writekill.h"
#include "platform/helperprocess.h"
#include "receipts/receiptfollow.h"
#include "receipts/receipttexts.h"
#include "support/records.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>

#include <cstdio>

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

// --- The child ---------------------------------------------------------------

int runChild(const QString& op, const QString& folder, const QString& scratch, int killAt,
             bool during)
{
    Run run(scratch);
    const QString data = folder + u'/' + kData;
    Quillary* w = run.open(data);
    if (!w || w->Presrecord != 3)
        return 2;
    dieAtWrite(run.files, killAt, during);
    if (op == QLatin1String("attach")) {
        run.dialogs.receipt = folder + u'/' + kReceipt;
        w->attachreceipt_Click();
    } else if (op == QLatin1String("read")) {
        setHelperFolder(folder + QStringLiteral("/helper"));
        w->readreceipt_Click();
        // The words are read on a thread of their own and written when they
        // come back: waited for here, as the user works meanwhile.
        const QString words = receiptFolder(data) + u'/' + QLatin1String(kReceiptTextName);
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(words) && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!QFile::exists(words))
            return 4;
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

// The later start: the record window opened on the file, then the files
// looked at as any later reader finds them.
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
        if (contentsOf(QDir(receipts).filePath(link.file)) != kScan)
            return fail(QStringLiteral("the receipt %1 is not the whole copy").arg(link.file));
    }
    // Files the index does not name: only whole copies.
    for (const QString& f : QDir(receipts).entryList(QDir::Files)) {
        if (f != QLatin1String(kReceiptIndexName) && f != QLatin1String(kReceiptTextName)
            && contentsOf(QDir(receipts).filePath(f)) != kScan)
            return fail(QStringLiteral("a part of a copy: ") + f);
    }
    if (op == QLatin1String("read")) {
        if (!(records == sample()))
            return fail(QStringLiteral("the records changed"));
        const ReadTexts words = readReceiptTexts(receipts);
        if (words.status != TextsStatus::Ok && words.status != TextsStatus::Missing)
            return fail(QStringLiteral("the words do not read: ") + words.why);
        const QStringList names = receiptsOf(read.index, records[2]);
        if (names.size() != 1)
            return fail(QStringLiteral("the record has %1 receipts").arg(names.size()));
        if (words.status == TextsStatus::Ok
            && words.texts.byFile.value(names.front()).text != QStringLiteral("TOTAL 123.45\n"))
            return fail(QStringLiteral("the words kept are not the receipt's"));
        out.changed = words.status == TextsStatus::Ok;
        if (!run.dialogs.shown.isEmpty())
            return fail(QStringLiteral("boxes at the later start: ") + run.dialogs.shown.join(u'|'));
        return out;
    }
    const TaxRecord& third = records[2];
    const QStringList mine = receiptsOf(read.index, third);
    out.changed = !mine.isEmpty();
    if (op == QLatin1String("edit")) {
        if (!(third == sample()[2]) && !(third == edited()))
            return fail(QStringLiteral("the record is neither old nor new"));
        if (mine.size() != 1)
            return fail(QStringLiteral("the record has %1 receipts").arg(mine.size()));
    } else if (mine.size() > 1) {
        return fail(QStringLiteral("the record has %1 receipts").arg(mine.size()));
    }
    const QString text = w->findChild<QAction*>(QStringLiteral("openreceipt"))->text();
    if (text != (out.changed ? QStringLiteral("Open Receipt (1)") : QStringLiteral("Open Receipt")))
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
    if (!writeWhole(data, encodeRecords(sample())) || !writeWhole(folder + u'/' + kReceipt, kScan))
        return false;
    if (op == QLatin1String("attach"))
        return true;
    if (op == QLatin1String("read")) {
        // The reader's stand-in: the words of every receipt are its total.
        const QString helper = folder + QStringLiteral("/helper/quillary-receipt");
        if (!QDir().mkpath(folder + QStringLiteral("/helper"))
            || !writeWhole(helper, "#!/bin/sh\nprintf 'quillary-receipt 1\\nhow\\tocr\\n\\nTOTAL 123.45\\n'\n")
            || !QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
    }
    FileServices files;
    return attachReceipt(files, data, sample()[2], folder + u'/' + kReceipt);
}

int runParent()
{
    return runWriteKills(WriteKills{
        "Receipt kill test: every write of an attach, of an edit and of a receipt's words kept, "
        "killed before and during it.",
        {QStringLiteral("attach"), QStringLiteral("edit"), QStringLiteral("read")}, prepare,
        laterStart,
        "the receipt with its record"});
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
