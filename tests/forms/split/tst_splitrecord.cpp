// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Split Record and Join Split Records: the dialog's remainder as the parts
// are typed; the parts written in the original's place in the record
// window and in the register, byte for byte, with the original's receipts
// on every part; undone and done again byte for byte; the register's mark
// and filter of the parts; the refusals; a full disk and a read-only
// folder changing nothing.

#include "forms/record/recordfixture.h"
#include "forms/register/registermodel.h"
#include "forms/register/registerwindow.h"
#include "forms/split/splitdialog.h"
#include "receipts/receiptstore.h"
#include "records/split.h"
#include "records/splitchanges.h"
#include "records/splitfile.h"
#include "support/ordinaryuser.h"
#include "support/smalldisk.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QUndoStack>

#include <sys/stat.h>

using namespace quillary;
using namespace quillary::test;

namespace {

// Three records with kCostco in the middle, so a split can be checked to land in its place while
// the records on either side keep every byte.
const TaxRecord kBefore = makeRecord('0', "3/1/2024", "10.5", "A1", "Cash", "Groceries", "Corner shop", "milk");
const TaxRecord kCostco = makeRecord('2', "3/14/2024", "100", "R88", "Visa", "Office Expense", "Costco", "weekly");
const TaxRecord kAfter = makeRecord('3', "5/5/2024", "1200", "INV9", "Check", "Receipts or Sales", "Client Co", "design");

// One part as the dialog is to be answered.
struct Typed {
    // In the parts used here, kind indices 2 and 0 are paired with the kind codes '2' and '0' in
    // threeRecords.
    int kind; // index in the kind list: 0 personal expense ... 3 business income
    QString type;
    QString amount;
    QString description;
};

// The records the typed parts make of kCostco.
std::vector<TaxRecord> partsOf(const TaxRecord& original, const std::vector<std::pair<char, QStringList>>& parts)
{
    // Each part starts as a full copy of the original, so date, invoice, pay method and party come
    // from it unchanged; only kind, type, amount and description are replaced, and the fields list
    // must give them in that order: type, amount, description.
    std::vector<TaxRecord> out;
    for (const auto& [kind, fields] : parts) {
        TaxRecord r = original;
        r.setKind(*kindFromCode(kind));
        r.setField(Field::Type, fields[0]);
        r.setField(Field::Amount, fields[1]);
        r.setField(Field::Description, fields[2]);
        out.push_back(r);
    }
    return out;
}

// Receipts are found through the index in the receipt folder of the data file's absolute path and
// looked up by the record itself. A receipt therefore follows a record's content, not its
// position, which is why the original's receipts are checked separately from the parts'.
QStringList receiptsIn(const QString& data, const TaxRecord& record)
{
    return receiptsOf(readIndex(receiptFolder(QFileInfo(data).absoluteFilePath())).index, record);
}

} // namespace

// Each test gets a fresh RecordEnv and data file from init. The pinned day lasts for the whole
// run.
class TestSplitRecord : public QObject {
    Q_OBJECT

    std::unique_ptr<PinnedDay> pinned_;
    // Rebuilt in init and torn down in cleanup, so dialogs queued or shown in one test never reach
    // the next.
    std::unique_ptr<RecordEnv> env_;
    QString file_;

    // The shown-dialog list is cleared after opening, so later checks of env_->dialogs see only
    // what the test's own actions raised.
    Quillary* openWith(const std::vector<TaxRecord>& records)
    {
        writeBytes(file_, bytesOf(records));
        Quillary* w = env_->open(file_);
        env_->dialogs.clearShown();
        return w;
    }
    // Looks the action up by object name and gives null when no child of that name exists.
    static QAction* action(QObject* w, const char* name)
    {
        return w->findChild<QAction*>(QString::fromLatin1(name));
    }
    // The scroll bar value selects the record shown, counted from 1. In the three-record files, 2
    // is kCostco, and Presrecord reads 2 after the split.
    static void show(Quillary* w, int n) { find<QScrollBar>(w, "HScroll1")->setValue(n); }
    QByteArray fileBytes() const { return fileContents(file_); }

    // Answers the split dialog with these parts (adding parts as needed).
    void answerSplit(const std::vector<Typed>& parts, bool accept = true)
    {
        // The answer is queued before the command is triggered and runs only when the modal opens,
        // so the parts are captured by value. A failing QVERIFY inside leaves only the lambda.
        env_->dialogs.answerModal([parts, accept](QDialog& dialog) {
            auto* split = qobject_cast<SplitDialog*>(&dialog);
            QVERIFY(split);
            // Parts are added until there are enough for the typed list; a dialog that already has
            // more is left as it is.
            while (split->partCount() < int(parts.size()))
                split->addPart();
            for (std::size_t i = 0; i < parts.size(); ++i) {
                split->kindBox(int(i))->setCurrentIndex(parts[i].kind);
                // The kind is set before this lookup, so the type is searched for in the box as it
                // stands after the kind change. Failing on a negative index names the missing
                // type, instead of quietly selecting nothing.
                const int at = split->typeBox(int(i))->findText(parts[i].type);
                QVERIFY2(at >= 0, qPrintable(parts[i].type));
                split->typeBox(int(i))->setCurrentIndex(at);
                split->amountEdit(int(i))->setText(parts[i].amount);
                split->descriptionEdit(int(i))->setText(parts[i].description);
            }
            // Checked before OK is pressed, so parts that do not add up fail here and not as a
            // later byte mismatch.
            QCOMPARE(split->canAccept(), true);
            if (accept)
                dialog.findChild<QPushButton*>(QStringLiteral("SplitOk"))->click();
            else
                dialog.reject();
        });
    }
    // Against kCostco's 100: 40% comes to 40, plus 35.5 and 24.50 gives 100, so nothing remains.
    // The third part has no description.
    static std::vector<Typed> threeParts()
    {
        return {{2, QStringLiteral("Office Expense"), QStringLiteral("40%"), QStringLiteral("paper")},
                {0, QStringLiteral("Other"), QStringLiteral("35.5"), QStringLiteral("food")},
                {0, QStringLiteral("Gifts to Charity"), QStringLiteral("24.50"), QString()}};
    }
    // The same three parts as they are expected on disk: "40%" is stored as the worked 40 and
    // "24.50" as "24.5".
    static std::vector<TaxRecord> threeRecords()
    {
        return partsOf(kCostco, {{'2', {"Office Expense", "40", "paper"}},
                                 {'0', {"Other", "35.5", "food"}},
                                 {'0', {"Gifts to Charity", "24.5", ""}}});
    }
    // The scan gets content built from its name, so two scans differ. The receipt-name output is
    // not wanted; any error text goes into the failure message.
    void attach(const TaxRecord& record, const QString& name)
    {
        const QString scan = env_->path(name);
        writeBytes(scan, "receipt " + name.toUtf8());
        QString error;
        QVERIFY2(attachReceipt(env_->files, QFileInfo(file_).absoluteFilePath(), record, scan, nullptr, &error),
                 qPrintable(error));
    }

private slots:
    void initTestCase() { pinned_ = std::make_unique<PinnedDay>(QDate(2024, 6, 15)); }
    void cleanupTestCase() { pinned_.reset(); }
    void init()
    {
        // A new environment for each test; file_ lies inside its folder unless a test points it
        // elsewhere.
        env_ = std::make_unique<RecordEnv>();
        env_->area.resize(1000, 700);
        file_ = env_->path(QStringLiteral("tax.dat"));
    }
    void cleanup()
    {
        // Moving env_ into a local means it is destroyed when cleanup returns, including the early
        // return of a failed dialog check.
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }

    // What remains as the parts are typed, in the user's notation; OK only
    // when nothing remains and every part is an amount.
    void remainder_data()
    {
        // Worked rows: 40% of 1234.5 is 493.80, and 1234.5 − 493.80 − 740.70 leaves 0.00. In
        // German notation, 12,5 % of 1234,5 is 154,3125, shown as 154,31; 1234,5 − 154,31 − 1000
        // leaves 80,19. 80 + 30 exceeds 100 by 10.00. −50 − (−20) − (−10) leaves −20.00.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("worked"); // what the first part comes to, when a percentage
        QTest::newRow("equal halves at first") << "en_US" << "100" << QStringList() << "Remaining to share out: 0.00" << true << "";
        QTest::newRow("one part typed") << "en_US" << "100" << QStringList{"40", ""} << "Remaining to share out: 60.00" << false << "";
        QTest::newRow("percent and rest") << "en_US" << "1234.5" << QStringList{"40%", "740.70"} << "Remaining to share out: 0.00" << true << "= 493.80";
        QTest::newRow("too much") << "en_US" << "100" << QStringList{"80", "30"} << "The parts come to 10.00 more than the whole" << false << "";
        QTest::newRow("thirds") << "en_US" << "100" << QStringList{"33.34", "33.33", "33.33"} << "Remaining to share out: 0.00" << true << "";
        QTest::newRow("refund") << "en_US" << "-50" << QStringList{"-20", "30"} << "Remaining to share out: 0.00" << true << "";
        QTest::newRow("refund short") << "en_US" << "-50" << QStringList{"-20", "-10"} << "Remaining to share out: -20.00" << false << "";
        QTest::newRow("German") << "de_DE" << "1234,5" << QStringList{"1.000,25", "234,25"} << "Remaining to share out: 0,00" << true << "";
        QTest::newRow("German remainder") << "de_DE" << "1234,5" << QStringList{"12,5 %", "1000"} << "Remaining to share out: 80,19" << false << "= 154,31";
        // The typed 100 already uses up the whole, so 0.00 remains, but "abc" is no amount and OK
        // stays off.
        QTest::newRow("no amount") << "en_US" << "100" << QStringList{"100", "abc"} << "Remaining to share out: 0.00" << false << "";
    }
    // The dialog is built directly from the record, with no record window, and the LocaleGuard
    // sets the notation of the typed amounts and of the expected texts for this row only.
    void remainder()
    {
        QFETCH(QString, locale);
        QFETCH(QString, whole);
        QFETCH(QStringList, typed);
        QFETCH(QString, remaining);
        QFETCH(bool, ok);
        QFETCH(QString, worked);
        const LocaleGuard guard(locale);
        TaxRecord record = kCostco;
        record.setField(Field::Amount, whole);
        SplitDialog dialog(record, *splitWhole(record), splitWhat(record));
        while (dialog.partCount() < typed.size())
            dialog.addPart();
        for (qsizetype i = 0; i < typed.size(); ++i)
            dialog.amountEdit(int(i))->setText(typed[i]);
        QCOMPARE(dialog.remainingText(), remaining);
        QCOMPARE(dialog.workedText(0), worked);
        QCOMPARE(dialog.canAccept(), ok);
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("SplitOk"))->isEnabled(), ok);
        // Every control can be named and reached.
        for (QWidget* child : dialog.findChildren<QWidget*>())
            if (child->focusPolicy() & Qt::TabFocus)
                QVERIFY2(!child->accessibleName().isEmpty(), qPrintable(child->objectName()));
    }

    // The record window: the parts where the record stood, the original's
    // receipts on each, the payment named beside the file; Undo Split puts
    // the record back byte for byte with its receipts.
    void recordWindowSplitAndUndo()
    {
        writeBytes(file_, bytesOf({kBefore, kCostco, kAfter}));
        attach(kCostco, QStringLiteral("costco.pdf"));
        Quillary* w = openWith({kBefore, kCostco, kAfter});
        // The register open beside it marks the parts the record window made.
        action(w, "register")->trigger();
        RegisterWindow* r = w->registerWindow();
        QVERIFY(r);
        const QByteArray start = fileBytes();
        show(w, 2);
        answerSplit(threeParts());
        action(w, "splitrec")->trigger();
        // Lets the register receive the record window's change before its marks are read. Record
        // indices count from 0: the parts are 1 to 3, and kAfter at 4 is not marked.
        QCoreApplication::processEvents();
        QVERIFY(r->model()->isSplitPart(1) && r->model()->isSplitPart(3) && !r->model()->isSplitPart(4));
        const std::vector<TaxRecord> parts = threeRecords();
        QCOMPARE(fileBytes(), bytesOf({kBefore, parts[0], parts[1], parts[2], kAfter}));
        // The window stays on the first part, and the file grows from 3 to 5 records: one record
        // out, three in.
        QCOMPARE(w->Presrecord, 2);
        QCOMPARE(w->Lastrecord, 5);
        // Every part carries a receipt of the original's name, and the original's content, no
        // longer in the file, has none.
        for (const TaxRecord& p : parts)
            QCOMPARE(receiptsIn(file_, p), QStringList{"2024-03-14 Costco 100.00.pdf"});
        QVERIFY(receiptsIn(file_, kCostco).isEmpty());
        QVERIFY(readSplitFile(splitsPath(QFileInfo(file_).absoluteFilePath())).payments.contains(paymentKey(kCostco)));

        // Delete and Split share one undo action: its text names the last step and goes back to
        // Undo Delete, disabled, once the split is undone.
        QAction* undo = action(w, "undodel");
        QCOMPARE(undo->text(), QStringLiteral("Undo Sp&lit"));
        undo->trigger();
        QCOMPARE(fileBytes(), start);
        QCOMPARE(w->Lastrecord, 3);
        QCOMPARE(receiptsIn(file_, kCostco), QStringList{"2024-03-14 Costco 100.00.pdf"});
        QCOMPARE(undo->text(), QStringLiteral("Undo &Delete"));
        QVERIFY(!undo->isEnabled());

        // Cancelled, nothing is written.
        show(w, 2);
        // The dialog is answered with Cancel, so no write and no undo step may follow.
        answerSplit(threeParts(), false);
        action(w, "splitrec")->trigger();
        QCOMPARE(fileBytes(), start);
    }

    // The register: split, marked and filtered; the parts joined after
    // asking; each undone and done again, byte for byte.
    void registerSplitJoinUndoRedo()
    {
        Quillary* w = openWith({kBefore, kCostco, kAfter});
        attach(kCostco, QStringLiteral("costco.pdf"));
        action(w, "register")->trigger();
        RegisterWindow* r = w->registerWindow();
        QVERIFY(r);
        const QByteArray start = fileBytes();
        // Register selection is by record index from 0, so 1 is kCostco.
        r->selectRecords({1});
        answerSplit(threeParts());
        action(r, "regsplit")->trigger();
        QCoreApplication::processEvents();
        const std::vector<TaxRecord> parts = threeRecords();
        const QByteArray split = bytesOf({kBefore, parts[0], parts[1], parts[2], kAfter});
        QCOMPARE(fileBytes(), split);
        QCOMPARE(r->model()->records().size(), std::size_t(5));
        for (int i = 0; i < 5; ++i) {
            // rowOf maps a record index to its row in the view, which can differ from the index
            // once the table is sorted or filtered.
            const QModelIndex number = r->model()->index(r->model()->rowOf(i), int(RegisterColumn::Number));
            const bool part = i >= 1 && i <= 3;
            QCOMPARE(r->model()->isSplitPart(i), part);
            // Only parts carry the icon, and the tip gives the payment's part count and its whole
            // amount.
            QCOMPARE(number.data(Qt::DecorationRole).isNull(), !part);
            if (part)
                QCOMPARE(number.data(Qt::ToolTipRole).toString(),
                         QStringLiteral("A part of a split payment: 3 parts, 100.00 in all"));
        }
        auto* filter = r->findChild<QCheckBox*>(QStringLiteral("SplitFilter"));
        filter->setChecked(true);
        QCOMPARE(r->model()->shown(), (std::vector<int>{1, 2, 3}));
        filter->setChecked(false);
        QCOMPARE(r->model()->shown().size(), std::size_t(5));

        // Two of the three parts joined: the first part's kind and type.
        r->selectRecords({1, 3});
        env_->dialogs.answerMessage(Answer::Yes);
        action(r, "regjoin")->trigger();
        QVERIFY(env_->dialogs.last().text.contains(QStringLiteral("64.50")));
        TaxRecord joined = parts[0];
        joined.setField(Field::Amount, QStringLiteral("64.5"));
        const QByteArray afterJoin = bytesOf({kBefore, joined, parts[1], kAfter});
        QCOMPARE(fileBytes(), afterJoin);
        QCOMPARE(receiptsIn(file_, joined), QStringList{"2024-03-14 Costco 100.00.pdf"});
        // Two parts of the payment remain, so both stay marked after the join.
        QVERIFY(r->model()->isSplitPart(1) && r->model()->isSplitPart(2));

        QUndoStack* stack = r->undoStack();
        // Split and join are one step each, undone join first. After both undos the original is
        // back with its receipt and no longer marked.
        QCOMPARE(stack->count(), 2);
        r->undo();
        QCOMPARE(fileBytes(), split);
        r->undo();
        QCOMPARE(fileBytes(), start);
        QCOMPARE(receiptsIn(file_, kCostco), QStringList{"2024-03-14 Costco 100.00.pdf"});
        QVERIFY(!r->model()->isSplitPart(1));
        r->redo();
        QCOMPARE(fileBytes(), split);
        r->redo();
        QCOMPARE(fileBytes(), afterJoin);
        // The record window follows the register's writes.
        QCoreApplication::processEvents();
        QCOMPARE(w->Lastrecord, 4);

        // Records of two payments are not joined.
        r->selectRecords({0, 1});
        env_->dialogs.answerMessage(Answer::Ok);
        action(r, "regjoin")->trigger();
        QVERIFY(env_->dialogs.last().text.contains(QStringLiteral("Only parts of one split payment")));
        QCOMPARE(fileBytes(), afterJoin);
    }

    // A record whose date cannot be read, or a file at its limit, is not
    // split: the reason is told, before the dialog.
    void refusals_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unreadable date") << "2/30/2024" << 3 << "The record's date \"2/30/2024\" cannot be read";
        // A file already holding kMaxRecords records cannot grow, and a split into parts adds at
        // least one record.
        QTest::newRow("at the limit") << "3/14/2024" << kMaxRecords << "more than the 32,767 a data file can hold";
    }
    void refusals()
    {
        QFETCH(QString, date);
        QFETCH(int, count);
        QFETCH(QString, reason);
        TaxRecord record = kCostco;
        record.setField(Field::Date, date);
        // Filler records make up the count; index 1, the record shown as number 2, is the one to
        // split.
        std::vector<TaxRecord> records(std::size_t(count), kBefore);
        records[1] = record;
        Quillary* w = openWith(records);
        const QByteArray start = fileBytes();
        show(w, 2);
        // Only a message answer is queued: the refusal is to come before the split dialog opens.
        env_->dialogs.answerMessage(Answer::Ok);
        action(w, "splitrec")->trigger();
        QVERIFY2(env_->dialogs.last().text.contains(reason), qPrintable(env_->dialogs.last().text));
        QCOMPARE(fileBytes(), start);
        // A refused split leaves no split-payments file behind.
        QVERIFY(!QFileInfo::exists(splitsPath(QFileInfo(file_).absoluteFilePath())));
    }

    // Save File As takes which payments are split along with the records;
    // a file of split payments of another data file of that name goes.
    void saveAsTakesTheSplitsAlong()
    {
        const std::vector<TaxRecord> parts = threeRecords();
        SplitPayments payments;
        payments.add(paymentKey(kCostco));
        // kCostco's payment is marked as split beside the data file, while the file itself holds
        // the three parts.
        writeSplitFile(env_->files, splitsPath(QFileInfo(file_).absoluteFilePath()), payments);
        Quillary* w = openWith({kBefore, parts[0], parts[1], parts[2]});
        const QString copy = env_->path(QStringLiteral("copy.dat"));
        const QString other = env_->path(QStringLiteral("other.dat"));
        // A split-payments file left at the second target's name; saving over that name must
        // remove it.
        writeBytes(splitsPath(other), "Quillary split payments 1\n");
        env_->dialogs.answerSaveFile(copy);
        action(w, "safil")->trigger();
        QCOMPARE(fileContents(splitsPath(copy)), encodeSplits(payments));
        // Both split files are removed, so the window's file now has no split payments when it is
        // saved again.
        QFile::remove(splitsPath(copy));
        QFile::remove(splitsPath(QFileInfo(file_).absoluteFilePath()));
        // From a file without split payments: the old one at the new name goes.
        env_->dialogs.answerSaveFile(other);
        action(w, "safil")->trigger();
        QVERIFY(!QFileInfo::exists(splitsPath(other)));
    }

    // A full disk and a read-only folder: nothing changes, the reason is
    // told, nothing is left behind.
    void failedWrites_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("full disk") << true;
        QTest::newRow("read-only folder") << false;
    }
    void failedWrites()
    {
        QFETCH(bool, fullDisk);
        std::unique_ptr<SmallDisk> disk;
        QString folder = env_->path(QStringLiteral("data"));
        if (fullDisk) {
            disk = std::make_unique<SmallDisk>();
            QUILLARY_REQUIRE_SMALL_DISK(*disk);
            folder = disk->filePath(QString());
        } else {
            // Skipped for a user who is not bound by folder permissions, since chmod 0555 would
            // not stop that user from writing.
            QUILLARY_REQUIRE_ORDINARY_USER();
            QVERIFY(QDir().mkpath(folder));
        }
        file_ = QDir(folder).filePath(QStringLiteral("tax.dat"));
        Quillary* w = openWith({kBefore, kCostco, kAfter});
        const QByteArray start = fileBytes();
        // Hidden files are listed too, so any temporary file left by the failed write is caught.
        const QStringList filesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        if (fullDisk)
            QVERIFY(disk->fill());
        else
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        show(w, 2);
        answerSplit(threeParts());
        env_->dialogs.answerMessage(Answer::Ok);
        action(w, "splitrec")->trigger();
        const QString told = env_->dialogs.last().text;
        // Space or write permission comes back before any check, so a failing check does not leave
        // a full disk or a locked folder to the rest of the run.
        if (fullDisk)
            disk->release();
        else
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        QVERIFY2(told.startsWith(QStringLiteral("Nothing was written")), qPrintable(told));
        QCOMPARE(fileBytes(), start);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), filesBefore);
        // The count and the disabled Undo show that the failed split left no change in the window
        // and no undo step.
        QCOMPARE(w->Lastrecord, 3);
        QVERIFY(!action(w, "undodel")->isEnabled());
    }
};

// Runs the tests under a main that supports the ordinary-user checks used in failedWrites.
QUILLARY_ORDINARY_USER_TEST_MAIN(TestSplitRecord)
#include "tst_splitrecord.moc"
