// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The document of an open data file follows every write of this program
// without reading the file, tells which records changed, and reads the file
// again only when another program changed it.

#include "platform/fileservices.h"
#include "receipts/receiptfollow.h"
#include "receipts/receiptstore.h"
#include "records/datafile.h"
#include "records/bulkchanges.h"
#include "records/deletedchanges.h"
#include "records/maintenance.h"
#include "session/filedocument.h"
#include "support/records.h"
#include "support/testplatform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <thread>

using namespace quillary;
using namespace quillary::test;

namespace {

// Element i holds numberedRecord(i + 1), so records[1] is record 2. The rows below count changed
// positions from 0 on this basis. A count of 0 or less gives an empty vector.
std::vector<TaxRecord> numbered(int count)
{
    std::vector<TaxRecord> records;
    for (int i = 1; i <= count; ++i)
        records.push_back(numberedRecord(i));
    return records;
}

// A missing or unreadable file gives an empty array, so a byte comparison against a non-empty
// document fails instead of aborting the test.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the document holds, as the file would hold it.
QByteArray documentBytes(const FileDocument& document)
{
    // Compared with fileBytes, this checks that the document and the disk agree byte for byte, not
    // just in record count.
    return encodeRecords(document.records());
}

// A later modification time than the write before, on any file system.
void nextTick()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

// Each test builds its own Setup. No state passes between test functions apart from what Qt's test
// runner does.
class TestFileDocument : public QObject {
    Q_OBJECT

    struct Setup {
        // Declared first, so it is destroyed last: the temporary folder and tax.dat outlive the
        // DataFile and document built on them.
        QTemporaryDir dir;
        // Must precede documents and file, whose initialisers take it by reference; members are
        // built in declaration order.
        FileServices files;
        Documents documents{files};
        QString path;
        DataFile file{files};
        std::shared_ptr<FileDocument> document;

        // The file is written with a plain QFile before the DataFile and document open it, so this
        // write is not one of this program's followed writes. ensureCurrent then reads it once,
        // which is why every later fileReads count starts from 1.
        explicit Setup(int count)
        {
            path = dir.filePath(QStringLiteral("tax.dat"));
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            out.write(encodeRecords(numbered(count)));
            out.close();
            file.open(path);
            document = documents.open(path);
            document->ensureCurrent();
        }
    };

private slots:
    // Columns: whether the change is reported as whole ("all"), the 0-based positions of changed
    // records, and the total file reads after the action, where 1 means only Setup's read.
    void writesOfThisProgramAreFollowedWithoutReading_data()
    {
        using Action = std::function<void(Setup&)>;
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("all");
        QTest::addColumn<std::vector<int>>("changed");
        QTest::addColumn<int>("reads");

        // Record number 3 is reported as position 2: write takes 1-based record numbers, and
        // change.records holds 0-based positions.
        QTest::newRow("one record written in place") << Action([](Setup& s) {
            TaxRecord r = numberedRecord(3);
            r.setField(Field::Description, QStringLiteral("changed"));
            QVERIFY(s.file.write(3, r));
        }) << false << std::vector<int>{2} << 1;
        // Rewriting identical bytes is no change: no signal, an empty position list and no new
        // generation.
        QTest::newRow("the same bytes written again") << Action([](Setup& s) {
            QVERIFY(s.file.write(2, numberedRecord(2)));
        }) << false << std::vector<int>{} << 1;
        // numbered(10) is the same content as Setup's file, so only the two edited entries,
        // positions 1 and 7, differ.
        QTest::newRow("whole file rewritten, two records changed") << Action([](Setup& s) {
            std::vector<TaxRecord> records = numbered(10);
            records[1].setField(Field::Party, QStringLiteral("Acme"));
            records[7].setField(Field::Amount, QStringLiteral("1.00"));
            QVERIFY(s.file.replaceAll(records));
        }) << false << std::vector<int>{1, 7} << 1;
        // Writing number 11 to a 10-record file appends. The document follows it without reading,
        // but reports the whole set as changed.
        QTest::newRow("a record added at the end") << Action([](Setup& s) {
            QVERIFY(s.file.write(11, numberedRecord(11)));
        }) << true << std::vector<int>{} << 1;
        QTest::newRow("records imported") << Action([](Setup& s) {
            QVERIFY(appendRecords(s.file, {numberedRecord(11), numberedRecord(12)},
                                  s.dir.filePath(QStringLiteral("before.bak"))));
        }) << true << std::vector<int>{} << 1;
        QTest::newRow("a record deleted") << Action([](Setup& s) {
            QVERIFY(deleteRecord(s.file, 4));
        }) << true << std::vector<int>{} << 1;
        // Reversing 10 records moves most of them, and the change is reported as whole rather than
        // position by position.
        QTest::newRow("sorted: most records move") << Action([](Setup& s) {
            std::vector<TaxRecord> records = numbered(10);
            std::reverse(records.begin(), records.end());
            QVERIFY(s.file.replaceAll(records));
        }) << true << std::vector<int>{} << 1;
        // A second DataFile sharing s.files: its write is followed like the first handle's, with
        // no extra read.
        QTest::newRow("through another handle of the same file") << Action([](Setup& s) {
            DataFile other(s.files);
            QCOMPARE(other.open(s.path), OpenStatus::Ok);
            TaxRecord r = numberedRecord(9);
            r.setField(Field::Invoice, QStringLiteral("X1"));
            QVERIFY(other.write(9, r));
        }) << false << std::vector<int>{8} << 1;
        // Past the end with a gap: not a write the document can follow.
        QTest::newRow("a record written past a gap") << Action([](Setup& s) {
            // Records 11 to 13 do not exist, so this write leaves a gap after record 10. The
            // document reads the file again, giving 2 reads.
            QVERIFY(s.file.write(14, numberedRecord(14)));
        }) << true << std::vector<int>{} << 2;
    }

    void writesOfThisProgramAreFollowedWithoutReading()
    {
        QFETCH(std::function<void(Setup&)>, action);
        QFETCH(bool, all);
        QFETCH(std::vector<int>, changed);
        QFETCH(int, reads);
        // Ten records, and one read already done by Setup.
        Setup s(10);
        QSignalSpy told(s.document.get(), &FileDocument::recordsChanged);
        // Taken before the action so the reported change can be checked to span from this
        // generation to the current one.
        const quint64 generation = s.document->generation();
        action(s);
        // Called after the action, so this is where the document either follows the write or reads
        // the file again.
        QVERIFY(s.document->ensureCurrent());
        QCOMPARE(documentBytes(*s.document), fileBytes(s.path));
        QCOMPARE(s.document->fileReads(), reads);
        // Gives an emission of recordsChanged delivered through the event loop a chance to reach
        // the spy before it is counted.
        QCoreApplication::processEvents();
        // No change expected: the generation must also stay the same, not only the signal be
        // absent.
        if (!all && changed.empty()) {
            QCOMPARE(told.count(), 0);
            QCOMPARE(s.document->generation(), generation);
            return;
        }
        QCOMPARE(told.count(), 1);
        const auto change = told.front().front().value<RecordsChange>();
        QCOMPARE(change.all, all);
        QCOMPARE(change.records, changed);
        QCOMPARE(change.from, generation);
        QCOMPARE(change.to, s.document->generation());
        // Read anew, the change is no handle's.
        QCOMPARE(change.fileNos.size(), std::size_t(reads == 1 ? 1 : 0));
    }

    // Another program's change is found by the file's stamp: the file is
    // read again and every view told. A file another program put in its
    // place is not taken until the user asks for it.
    void anotherProgramsChangeIsReadAgain()
    {
        // Five records, one read so far.
        Setup s(5);
        QSignalSpy told(s.document.get(), &FileDocument::recordsChanged);
        // Waits so that the hand-made write below gets a modification time different from the one
        // the document last saw.
        nextTick();
        {
            QFile out(s.path);
            QVERIFY(out.open(QIODevice::ReadWrite));
            // Records have a fixed length, so offset kRecordLength is the start of the second
            // record. It is overwritten in place, outside FileServices.
            out.seek(kRecordLength);
            TaxRecord r = numberedRecord(2);
            r.setField(Field::Description, QStringLiteral("by hand"));
            out.write(r.bytes());
        }
        QVERIFY(s.document->ensureCurrent());
        // Setup's read plus one more: this write was not this program's, so it is found only by
        // the stamp.
        QCOMPARE(s.document->fileReads(), 2);
        QCOMPARE(documentBytes(*s.document), fileBytes(s.path));
        QCoreApplication::processEvents();
        QCOMPARE(told.count(), 1);
        QVERIFY(told.front().front().value<RecordsChange>().all);

        // The content after the read above, kept to show that a replaced file is ignored until
        // reopen.
        const QByteArray before = documentBytes(*s.document);
        const QString other = s.dir.filePath(QStringLiteral("other.dat"));
        QFile out(other);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(encodeRecords(numbered(2)));
        out.close();
        QVERIFY(QFile::remove(s.path));
        // Removing the file and renaming another onto its path puts a different 2-record file in
        // its place.
        QVERIFY(QFile::rename(other, s.path));
        QVERIFY(s.document->ensureCurrent());
        // ensureCurrent alone keeps the earlier content. Only reopen below takes the replacement.
        QCOMPARE(documentBytes(*s.document), before);
        QVERIFY(s.document->reopen());
        QCOMPARE(s.document->records().size(), std::size_t(2));
    }

    // The receipts index: read once, then taken from this program's writes
    // of it; read again when changed by hand. Settled with the records: a
    // receipt follows its record's change when the change took it along.
    void receiptsIndexIsKeptInStep()
    {
        // Four records; the receipt folder is derived from the data file's path.
        Setup s(4);
        const QString folder = receiptFolder(s.path);
        QVERIFY(QDir().mkpath(folder));
        ReceiptIndex index;
        index.links.push_back(linkTo(QStringLiteral("a.pdf"), numberedRecord(2)));
        // The index is written through s.files, so the document learns it without reading:
        // indexReads stays 0 below.
        QVERIFY(writeIndex(s.files, folder, index));
        QCOMPARE(s.document->receiptsByRecord().value(numberedRecord(2).bytes()),
                 QStringList{QStringLiteral("a.pdf")});
        QCOMPARE(s.document->indexReads(), 0);

        TaxRecord changed = numberedRecord(2);
        changed.setField(Field::Description, QStringLiteral("moved on"));
        // One change entry: record number 2, its old bytes and its new bytes, built against the
        // document's stored index.
        ReceiptFollow follow(s.files, s.path, {{2, numberedRecord(2), changed}}, false,
                             s.document->storedIndex());
        // The order is begin, then the record write, then finish, then indexWritten. The last
        // hands the index just written to the document, so it needs no read of its own.
        QVERIFY(follow.begin());
        QVERIFY(s.file.write(2, changed));
        QVERIFY(follow.finish());
        s.document->indexWritten(follow.written());
        QVERIFY(s.document->ensureCurrent());
        QCOMPARE(s.document->receiptsByRecord().value(changed.bytes()),
                 QStringList{QStringLiteral("a.pdf")});
        // The receipt is keyed by the record's bytes, so the old bytes no longer find it once the
        // record changed.
        QVERIFY(!s.document->receiptsByRecord().contains(numberedRecord(2).bytes()));
        QCOMPARE(s.document->indexReads(), 0);
        QCOMPARE(s.document->storedIndex().index.links, readIndex(folder).index.links);

        // The index is then rewritten with a plain QFile, outside FileServices. After nextTick its
        // stamp differs, and the document reads it exactly once.
        nextTick();
        index.links = {linkTo(QStringLiteral("b.pdf"), numberedRecord(4))};
        QFile out(QDir(folder).filePath(QLatin1String(kReceiptIndexName)));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(encodeIndex(index));
        out.close();
        QVERIFY(s.document->ensureCurrent());
        QCOMPARE(s.document->receiptsByRecord().value(numberedRecord(4).bytes()),
                 QStringList{QStringLiteral("b.pdf")});
        QCOMPARE(s.document->indexReads(), 1);
    }

    // Whatever this program changes, the receipts as the document keeps
    // them settled are those settling from the disk gives: records with
    // receipts changed with and without their receipts following, deleted
    // and put back, records added, a receipt attached.
    void settledAsFromTheDisk()
    {
        // Receipts are tied to records 2, 5 and 9 below.
        Setup s(12);
        const QString folder = receiptFolder(s.path);
        QVERIFY(QDir().mkpath(folder));
        ReceiptIndex index;
        for (int n : {2, 5, 9})
            index.links.push_back(linkTo(QStringLiteral("r%1.pdf").arg(n), numberedRecord(n)));
        QVERIFY(writeIndex(s.files, folder, index));
        // Each step compares the document's settled links with those computed from the disk for
        // the same records. A QVERIFY2 failure returns only from the lambda, so later steps still
        // run, but the test is already failed; the step name says which one.
        auto agrees = [&](const char* step) {
            QVERIFY2(s.document->ensureCurrent(), step);
            const ReadIndex fromDisk = readSettledIndex(s.path, s.document->records());
            QVERIFY2(s.document->settledIndex().index.links == fromDisk.index.links, step);
        };
        agrees("as written");

        TaxRecord changed = numberedRecord(5);
        changed.setField(Field::Description, QStringLiteral("followed"));
        ReceiptFollow follow(s.files, s.path, {{5, numberedRecord(5), changed}}, false,
                             s.document->storedIndex());
        // Checked between begin and finish as well, while the receipt is tied to both the old and
        // the new record.
        QVERIFY(follow.begin());
        agrees("tied to both");
        QVERIFY(s.file.write(5, changed));
        QVERIFY(follow.finish());
        s.document->indexWritten(follow.written());
        agrees("followed");

        // Changed without its receipt following: found again by its date,
        // party and amount.
        TaxRecord alone = numberedRecord(9);
        alone.setField(Field::Description, QStringLiteral("alone"));
        // A plain write, with no ReceiptFollow and no indexWritten.
        QVERIFY(s.file.write(9, alone));
        agrees("found again");

        std::vector<DeletedEntry> kept;
        // Records 2 and 7 go, and their entries are kept in kept so restoreDeleted below can
        // return them under their own numbers.
        QCOMPARE(deleteRecordsKept(s.file, {2, 7}, QDateTime::currentDateTime(), &kept),
                 DeletedStatus::Ok);
        agrees("deleted");
        QVERIFY(appendRecords(s.file, {numberedRecord(20)},
                              s.dir.filePath(QStringLiteral("before.bak"))));
        agrees("added");
        QCOMPARE(restoreDeleted(s.file, kept, RestorePlace::OwnNumber), DeletedStatus::Ok);
        agrees("put back");

        const QString source = s.dir.filePath(QStringLiteral("scan.pdf"));
        QFile scan(source);
        QVERIFY(scan.open(QIODevice::WriteOnly));
        scan.write("receipt");
        scan.close();
        ReceiptIndex written;
        // The index that attachReceipt writes comes back through written and is passed straight to
        // the document.
        QVERIFY(attachReceipt(s.files, s.path, numberedRecord(3), source,
                              s.document->storedIndex(), &written));
        s.document->indexWritten(written);
        agrees("attached");
        // Across every step above, neither the index nor the data file was read again by the
        // document.
        QCOMPARE(s.document->indexReads(), 0);
        QCOMPARE(s.document->fileReads(), 1);
    }

    // One document per file, however its path is spelled, while any view
    // holds it.
    void oneDocumentPerFile()
    {
        // One record is enough; only the identity of the document matters here.
        Setup s(1);
        // The same file, spelled with "/./", must map to the same document.
        const QString spelled = s.dir.path() + QStringLiteral("/./tax.dat");
        QCOMPARE(s.documents.open(spelled).get(), s.document.get());
        QCOMPARE(s.documents.find(s.path).get(), s.document.get());
        // The pointer returned by open above was a temporary and is already gone, so s.document
        // was the only holder. Releasing it lets find report nothing.
        s.document.reset();
        QVERIFY(!s.documents.find(s.path));
    }
};

QUILLARY_TEST_MAIN(TestFileDocument)
#include "tst_filedocument.moc"
