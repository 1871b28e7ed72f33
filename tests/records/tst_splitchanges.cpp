// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Splitting a record and joining its parts in the data file, byte for byte
// and taken back exactly; the parts' payment and the file that names the
// split payments.
#include "records/datafile.h"
#include "records/split.h"
#include "records/splitchanges.h"
#include "records/splitfile.h"
#include "support/records.h"

using namespace quillary;
using namespace quillary::test;

namespace {

TaxRecord payment(const QString& amount, const QString& party = QStringLiteral("Warehouse Club"))
{
    return makeRecord('2', QStringLiteral("3/14/2026"), amount, QStringLiteral("INV-7"),
                      QStringLiteral("VISA"), QStringLiteral("Supplies"), party,
                      QStringLiteral("Weekly shop"));
}

std::vector<TaxRecord> partsOf(const TaxRecord& original, const std::vector<SplitPart>& parts)
{
    return splitRecords(original, parts, QLocale::c());
}

const std::vector<SplitPart> kThree{{Kind{true, false}, QStringLiteral("Office Expense"), Currency{400000}, QStringLiteral("Paper")},
                                    {Kind{false, false}, QStringLiteral("Groceries"), Currency{500000}, QStringLiteral("Food")},
                                    {Kind{false, false}, QStringLiteral("Household"), Currency{334500}, QString()}};

} // namespace

class TestSplitChanges : public QObject {
    Q_OBJECT
    LocaleGuard locale_{QStringLiteral("en_US")};
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;

private slots:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        path_ = dir_->filePath(QStringLiteral("tax.dat"));
    }

    // The parts stand where the record stood, the others after it; the
    // join puts one record where the first part was. Both taken back give
    // the file as it was, byte for byte; a trailing fragment stays behind.
    void splitAndJoinBytes()
    {
        const std::vector<TaxRecord> before = numberedRecords(4);
        const TaxRecord original = payment(QStringLiteral("123.45"));
        std::vector<TaxRecord> records = before;
        records.insert(records.begin() + 2, original);
        const QByteArray fragment("12345");
        const QByteArray start = bytesOf(records) + fragment;
        writeBytes(path_, start);
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);

        const std::vector<TaxRecord> parts = partsOf(original, kThree);
        QCOMPARE(parts[0].field(Field::Amount).trimmed(), QStringLiteral("40"));
        QCOMPARE(parts[2].field(Field::Amount).trimmed(), QStringLiteral("33.45"));
        const RegroupChange split = splitChange(3, original, parts);
        QString error;
        QCOMPARE(applyRegroup(file, split, false, &error), ChangeStatus::Ok);
        std::vector<TaxRecord> expected = before;
        expected.insert(expected.begin() + 2, parts.begin(), parts.end());
        QCOMPARE(fileContents(path_), bytesOf(expected) + fragment);
        QCOMPARE(file.recordCount(), 7);
        // The same change on records in memory, as a view follows it.
        std::vector<TaxRecord> inMemory = records;
        QVERIFY(regroupRecords(inMemory, split, false));
        QCOMPARE(bytesOf(inMemory), bytesOf(expected));

        // Two of the parts (not side by side once another record is
        // between them) joined: the first part's kind, type, description.
        std::vector<TaxRecord> spread = expected;
        std::swap(spread[3], spread[5]); // parts at 3, 5 and 6 (from 1)
        writeBytes(path_, bytesOf(spread));
        DataFile again(files);
        QCOMPARE(again.open(path_), OpenStatus::Ok);
        const std::optional<TaxRecord> joined = joinedRecord({spread[2], spread[5]}, &error, QLocale::c());
        QVERIFY2(joined, qPrintable(error));
        QCOMPARE(joined->field(Field::Amount).trimmed(), QStringLiteral("90"));
        QCOMPARE(joined->field(Field::Type).trimmed(), QStringLiteral("Office Expense"));
        QCOMPARE(joined->kindCode(), '2');
        const RegroupChange join = joinChange({3, 6}, {spread[2], spread[5]}, *joined);
        QCOMPARE(applyRegroup(again, join, false, &error), ChangeStatus::Ok);
        std::vector<TaxRecord> afterJoin = spread;
        afterJoin.erase(afterJoin.begin() + 5);
        afterJoin[2] = *joined;
        QCOMPARE(fileContents(path_), bytesOf(afterJoin));
        QCOMPARE(applyRegroup(again, join, true, &error), ChangeStatus::Ok);
        QCOMPARE(fileContents(path_), bytesOf(spread));

        writeBytes(path_, bytesOf(expected) + fragment);
        DataFile third(files);
        QCOMPARE(third.open(path_), OpenStatus::Ok);
        QCOMPARE(applyRegroup(third, split, true, &error), ChangeStatus::Ok);
        QCOMPARE(fileContents(path_), start);
    }

    // A record not as the change expects stops it before anything is
    // written; so does a file that would hold too many records.
    void refusedWithoutWriting()
    {
        const TaxRecord original = payment(QStringLiteral("100"));
        const std::vector<TaxRecord> parts = partsOf(original, {{Kind{true, false}, QStringLiteral("Supplies"), Currency{500000}, {}},
                                                                {Kind{false, false}, QStringLiteral("Groceries"), Currency{500000}, {}}});
        const QByteArray start = bytesOf({numberedRecord(1), original});
        writeBytes(path_, start);
        FileServices files;
        DataFile file(files);
        QCOMPARE(file.open(path_), OpenStatus::Ok);
        QString error;
        QCOMPARE(applyRegroup(file, splitChange(1, original, parts), false, &error), ChangeStatus::Changed);
        QVERIFY(error.contains(QStringLiteral("Record 1")));
        QCOMPARE(applyRegroup(file, splitChange(3, original, parts), false, &error), ChangeStatus::Changed);
        QCOMPARE(applyRegroup(file, splitChange(2, original, parts), true, &error), ChangeStatus::Changed);
        QCOMPARE(fileContents(path_), start);

        // At the limit: a split would make one record too many.
        std::vector<TaxRecord> full(std::size_t(kMaxRecords), numberedRecord(1));
        full.back() = original;
        const QByteArray fullBytes = bytesOf(full);
        writeBytes(path_, fullBytes);
        DataFile atLimit(files);
        QCOMPARE(atLimit.open(path_), OpenStatus::Ok);
        QCOMPARE(splitRefusal(original, kMaxRecords, 2).isEmpty(), false);
        QCOMPARE(applyRegroup(atLimit, splitChange(kMaxRecords, original, parts), false, &error),
                 ChangeStatus::Failed);
        QVERIFY(error.contains(QStringLiteral("32,768")));
        QCOMPARE(fileContents(path_), fullBytes);
    }

    void joinedRecords_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("joined"); // empty: refused
        QTest::newRow("two parts") << "en_US" << QStringList{"40", "83.45"} << "123.45";
        QTest::newRow("refund parts") << "en_US" << QStringList{"-10.5", "-0.25"} << "-10.75";
        QTest::newRow("German notation") << "de_DE" << QStringList{"1234,5", "0,25"} << "1234,75";
        QTest::newRow("a part of no number") << "en_US" << QStringList{"40", "forty"} << "";
        QTest::newRow("past a record's width") << "en_US" << QStringList{"99999999999999", "1"} << "";
    }
    void joinedRecords()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, amounts);
        QFETCH(QString, joined);
        const QLocale l(locale);
        std::vector<TaxRecord> parts;
        for (const QString& a : amounts)
            parts.push_back(payment(a));
        QString why;
        const std::optional<TaxRecord> made = joinedRecord(parts, &why, l);
        QCOMPARE(made.has_value(), !joined.isEmpty());
        if (made)
            QCOMPARE(made->field(Field::Amount).trimmed(), joined);
        else
            QVERIFY(!why.isEmpty());
    }

    // Parts of two payments are not joined: their party differs.
    void partsOfOnePaymentOnly()
    {
        QString why;
        QVERIFY(!joinedRecord({payment(QStringLiteral("1")), payment(QStringLiteral("2"), QStringLiteral("Other"))}, &why));
        QVERIFY(why.contains(QStringLiteral("not parts of one payment")));
        TaxRecord changed = payment(QStringLiteral("1"));
        changed.setField(Field::Type, QStringLiteral("Rent"));
        changed.setField(Field::Description, QStringLiteral("else"));
        changed.setKind(Kind{false, true});
        QCOMPARE(paymentKey(changed), paymentKey(payment(QStringLiteral("9"))));
    }

    // The file of split payments read back as written; lines that break
    // the format refused one by one; another format refused whole.
    void splitFile()
    {
        SplitPayments payments;
        TaxRecord tabbed = payment(QStringLiteral("1"), QStringLiteral("Tab\there"));
        payments.add(paymentKey(payment(QStringLiteral("1"))));
        payments.add(paymentKey(tabbed));
        payments.add(paymentKey(tabbed));
        QCOMPARE(payments.keys.size(), std::size_t(2));
        const QByteArray bytes = encodeSplits(payments);
        QCOMPARE(bytes.count('\n'), 3);
        const SplitFile read = decodeSplits(bytes);
        QCOMPARE(read.status, SplitFileStatus::Ok);
        QCOMPARE(read.payments, payments);

        const SplitFile damaged = decodeSplits(bytes + "zz\tnot hex\n" + "abcd\n\n");
        QCOMPARE(damaged.status, SplitFileStatus::Damaged);
        QCOMPARE(damaged.payments, payments);
        QCOMPARE(damaged.problems.size(), 2);
        QVERIFY(damaged.writable());
        const SplitFile other = decodeSplits("{\"format\": 1}\n");
        QCOMPARE(other.status, SplitFileStatus::Unreadable);
        QVERIFY(!other.writable());

        FileServices files;
        QVERIFY(writeSplitFile(files, splitsPath(path_), payments));
        QCOMPARE(readSplitFile(splitsPath(path_)).payments, payments);
        QCOMPARE(readSplitFile(dir_->filePath(QStringLiteral("none"))).status, SplitFileStatus::Missing);
        // A folder in its place is not read as a file.
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("x.dat.splits")));
        QCOMPARE(readSplitFile(splitsPath(dir_->filePath(QStringLiteral("x.dat")))).status,
                 SplitFileStatus::Unreadable);
    }

    // A payment is split where two or more records share its key; one
    // whose records are all gone is dropped when the file is next written.
    void splitKeys()
    {
        SplitPayments payments;
        payments.add(paymentKey(payment(QStringLiteral("1"))));
        payments.add(paymentKey(payment(QStringLiteral("1"), QStringLiteral("Alone"))));
        payments.add(paymentKey(payment(QStringLiteral("1"), QStringLiteral("Gone"))));
        const std::vector<TaxRecord> records{payment(QStringLiteral("1")), numberedRecord(1),
                                             payment(QStringLiteral("2")),
                                             payment(QStringLiteral("1"), QStringLiteral("Alone")),
                                             payment(QStringLiteral("5"), QStringLiteral("Never split"))};
        const QSet<QByteArray> keys = splitKeysIn(payments, records);
        QCOMPARE(keys, (QSet<QByteArray>{paymentKey(payment(QStringLiteral("1")))}));
        const SplitPayments kept = withoutStale(payments, records);
        QCOMPARE(kept.keys.size(), std::size_t(2));
        QVERIFY(!kept.contains(paymentKey(payment(QStringLiteral("1"), QStringLiteral("Gone")))));
    }
};

QUILLARY_CORE_TEST_MAIN(TestSplitChanges)
#include "tst_splitchanges.moc"
