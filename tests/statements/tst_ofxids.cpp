// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The ids of the imported OFX transactions beside a data file: what is
// remembered and forgotten, written and read back, damaged and hostile
// files (refused whole, or entries left out and counted), the atomic write
// and its leftovers, the file taken along by Save File As, and the rows of
// a statement marked as imported before.

#include "statements/ofxids.h"
#include "platform/fileservices.h"
#include "statements/ofximport.h"
#include "support/testenv.h"

#include <QDir>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace quillary;

Q_DECLARE_METATYPE(quillary::OfxIdsStatus)

namespace {

QByteArray idsFile(const QByteArray& entries)
{
    return R"({"format": "quillary-ofx-ids", "version": 1, "imported": [)" + entries + "]}";
}

// Texts a writer of JSON must escape, and letters of every kind.
ImportedIds someIds()
{
    ImportedIds ids;
    ids.add(QStringLiteral("021000089  000123456789"), QStringLiteral("202403010001"),
            QDate(2024, 4, 2));
    ids.add(QStringLiteral("4111222233334444"), QStringLiteral("\"quoted\" \\ \t\n"),
            QDate(2024, 12, 1));
    ids.add(QStringLiteral("K\u00e9 \u20ac"), QStringLiteral("\U0001F600"), QDate());
    ids.add(QString(), QStringLiteral("no account"), QDate(2000, 2, 29));
    ids.add(QStringLiteral("K"), QString(kMaxOfxIdText, u'x'), QDate(2024, 1, 1));
    return ids;
}

} // namespace

class TestOfxIds : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        locale_ = std::make_unique<test::LocaleGuard>(QStringLiteral("en_US"));
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }
    void cleanup()
    {
        folder_.reset();
        locale_.reset();
    }

    void remembering()
    {
        ImportedIds ids;
        QVERIFY(ids.add("A", "1", QDate(2024, 1, 1)));
        // Known already: the first import's day stays.
        QVERIFY(ids.add("A", "1", QDate(2024, 6, 1)));
        QCOMPARE(ids.find("A", "1"), std::optional<QDate>(QDate(2024, 1, 1)));
        // One id in two accounts is two transactions.
        QVERIFY(ids.add("B", "1", QDate()));
        QCOMPARE(ids.find("B", "1"), std::optional<QDate>(QDate()));
        QCOMPARE(ids.find("C", "1"), std::nullopt);
        QCOMPARE(ids.find("A", "2"), std::nullopt);
        // Nothing to remember a transaction by, or more than OFX allows.
        QVERIFY(!ids.add("A", "", QDate()));
        QVERIFY(!ids.add("A", QString(kMaxOfxIdText + 1, u'x'), QDate()));
        QVERIFY(!ids.add(QString(kMaxOfxIdText + 1, u'x'), "1", QDate()));
        QCOMPARE(ids.size(), 2);
    }

    // Past the limit the oldest go first.
    void forgettingTheOldest()
    {
        ImportedIds ids;
        for (int i = 0; i < kMaxOfxIds + 5; ++i)
            QVERIFY(ids.add("A", QString::number(i), QDate()));
        QCOMPARE(ids.size(), kMaxOfxIds);
        QCOMPARE(ids.find("A", "4"), std::nullopt);
        QVERIFY(ids.find("A", "5"));
        QVERIFY(ids.find("A", QString::number(kMaxOfxIds + 4)));
        QCOMPARE(ids.entries().front().fitId, QStringLiteral("5"));
        // Forgotten, it is new again, and the oldest left goes for it.
        QVERIFY(ids.add("A", "0", QDate()));
        QVERIFY(ids.find("A", "0"));
        QCOMPARE(ids.find("A", "5"), std::nullopt);
        QCOMPARE(ids.entries().back().fitId, QStringLiteral("0"));
    }

    void roundTrip()
    {
        const ImportedIds ids = someIds();
        const QByteArray bytes = encodeOfxIds(ids);
        const OfxIdsFile read = decodeOfxIds(bytes);
        QCOMPARE(read.status, OfxIdsStatus::Ok);
        QCOMPARE(read.problems, QStringList());
        QCOMPARE(read.ids.size(), 5);
        QVERIFY(read.ids == ids);
        QCOMPARE(encodeOfxIds(read.ids), bytes);
        QVERIFY(bytes.contains("\n    \"format\": \"quillary-ofx-ids\",\n"));
        QVERIFY(bytes.contains("\"date\": \"2024-04-02\""));
        // A day not known is left out, not written empty.
        QCOMPARE(bytes.count("\"date\""), 4);
        QCOMPARE(decodeOfxIds(encodeOfxIds({})).ids.size(), 0);
    }

    // As a person may write it: fields in another order, days left out or
    // written otherwise, fields the reader does not know.
    void writtenByHand()
    {
        const OfxIdsFile read = decodeOfxIds(idsFile(R"(
            {"fitid": "1", "account": "A", "note": "x"},
            {"account": "A", "fitid": "2", "date": "14.03.2024"},
            {"account": "A", "fitid": "3", "date": 20240314},
            {"account": "A", "fitid": "1", "date": "2024-03-14"})"));
        QCOMPARE(read.status, OfxIdsStatus::Ok);
        QCOMPARE(read.problems, QStringList());
        QCOMPARE(read.ids.size(), 3);
        QCOMPARE(read.ids.find("A", "1"), std::optional<QDate>(QDate()));
        QCOMPARE(read.ids.find("A", "2"), std::optional<QDate>(QDate()));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<OfxIdsStatus>("status");
        QTest::addColumn<QString>("reason");
        const auto damaged = OfxIdsStatus::Damaged;
        QTest::newRow("empty") << QByteArray() << damaged
                               << "it is not a file of imported transactions: ";
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe{\x01", 5) << damaged
                                << "it is not a file of imported transactions: ";
        QTest::newRow("cut short") << idsFile(R"({"account": "A", "fitid": "1"})").chopped(2)
                                   << damaged << "it is not a file of imported transactions: ";
        QTest::newRow("deep") << QByteArray(100000, '[') << damaged
                              << "it is not a file of imported transactions: ";
        QTest::newRow("another format")
            << QByteArray(R"({"format": "quillary-import-rules", "version": 1, "rules": []})")
            << damaged << "it is not a file of imported transactions (it does not say";
        QTest::newRow("a list") << QByteArray("[1, 2]") << damaged
                                << "it is not a file of imported transactions (it does not say";
        QTest::newRow("no version")
            << QByteArray(R"({"format": "quillary-ofx-ids", "imported": []})") << damaged
            << "it does not say which version of the file it is";
        QTest::newRow("version as text")
            << QByteArray(R"({"format": "quillary-ofx-ids", "version": "1", "imported": []})")
            << damaged << "it does not say which version of the file it is";
        QTest::newRow("a later version")
            << QByteArray(R"({"format": "quillary-ofx-ids", "version": 2, "imported": []})")
            << OfxIdsStatus::Unsupported
            << "it is a file of imported transactions of version 2, written by another version of "
               "Quillary; this one reads version 1 only";
        QTest::newRow("no list")
            << QByteArray(R"({"format": "quillary-ofx-ids", "version": 1, "imported": {}})")
            << damaged << "it holds no list of imported transactions";
        QTest::newRow("too large") << QByteArray(kMaxOfxIdsFileSize + 1, ' ') << damaged
                                   << "it is 16,777,217 bytes long, more than a file of imported "
                                      "transactions can be (16,777,216)";
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(OfxIdsStatus, status);
        QFETCH(QString, reason);
        const OfxIdsFile read = decodeOfxIds(bytes);
        QCOMPARE(read.status, status);
        QCOMPARE(read.ids.size(), 0);
        QCOMPARE(read.problems.size(), 1);
        QVERIFY2(read.problems[0].startsWith(reason), qPrintable(read.problems[0]));
    }

    // An entry that cannot be taken is left out and counted; the rest is read.
    void entriesLeftOut()
    {
        const OfxIdsFile read = decodeOfxIds(idsFile(
            R"({"account": "A", "fitid": "good"}, 7, "text", [], null,
               {"account": "A"}, {"fitid": "x"}, {"account": 1, "fitid": "x"},
               {"account": "A", "fitid": ["x"]}, {"account": "A", "fitid": ""},
               {"account": "A", "fitid": ")"
            + QByteArray(kMaxOfxIdText + 1, 'x') + R"("})"));
        QCOMPARE(read.status, OfxIdsStatus::Ok);
        QCOMPARE(read.problems, QStringList{"10 of its entries could not be read and are left out"});
        QCOMPARE(read.ids.size(), 1);
        QVERIFY(read.ids.find("A", "good"));
    }

    void tooManyEntries()
    {
        QByteArray entries;
        for (int i = 0; i < kMaxOfxIds + 2; ++i)
            entries += (i ? "," : "") + QByteArray(R"({"account":"A","fitid":")")
                + QByteArray::number(i) + "\"}";
        const OfxIdsFile read = decodeOfxIds(idsFile(entries));
        QCOMPARE(read.status, OfxIdsStatus::Ok);
        QCOMPARE(read.problems,
                 QStringList{"it holds more than 100,000 entries; the oldest are left out"});
        QCOMPARE(read.ids.size(), kMaxOfxIds);
        QCOMPARE(read.ids.find("A", "1"), std::nullopt);
        QVERIFY(read.ids.find("A", "2"));
    }

    // Beside the data file, written atomically, read back; what is no file
    // is refused without being opened for long.
    void files()
    {
        const QString data = folder_->filePath(QStringLiteral("Taxrecs.dat"));
        const QString path = ofxIdsPath(data);
        QCOMPARE(path, data + QStringLiteral(".ofxids"));
        QCOMPARE(readOfxIdsFile(path).status, OfxIdsStatus::Missing);

        FileServices files;
        QString error;
        QVERIFY2(writeOfxIdsFile(files, path, someIds(), &error), qPrintable(error));
        OfxIdsFile read = readOfxIdsFile(path);
        QCOMPARE(read.status, OfxIdsStatus::Ok);
        QVERIFY(read.ids == someIds());

        // A write that fails leaves the old file whole.
        files.setFaultInjector(test::failWritesUnder(folder_->path()));
        QVERIFY(!writeOfxIdsFile(files, path, ImportedIds(), &error));
        QVERIFY(readOfxIdsFile(path).ids == someIds());

        // What a killed write leaves beside it goes with the leftovers.
        test::writeBytes(folder_->filePath(QStringLiteral(".Taxrecs.dat.ofxids.Q1w2E3")), "{");
        QCOMPARE(FileServices::removeLeftovers(data), 1);

        test::writeBytes(path, "{damaged");
        QCOMPARE(readOfxIdsFile(path).status, OfxIdsStatus::Damaged);

        // Too large: refused by its size, not read.
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(kMaxOfxIdsFileSize + 1));
        big.close();
        read = readOfxIdsFile(path);
        QCOMPARE(read.status, OfxIdsStatus::Damaged);
        QVERIFY2(read.problems.value(0).contains("more than a file of imported transactions can be"),
                 qPrintable(read.problems.value(0)));

        QVERIFY(QFile::remove(path));
        QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("Taxrecs.dat.ofxids")));
        read = readOfxIdsFile(path);
        QCOMPARE(read.status, OfxIdsStatus::Unreadable);
        QVERIFY(QDir(folder_->path()).rmdir(QStringLiteral("Taxrecs.dat.ofxids")));

        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QCOMPARE(readOfxIdsFile(path).status, OfxIdsStatus::Unreadable);
    }

    // Save File As: the ids go along with the records they speak of.
    void takenAlong()
    {
        const QString from = folder_->filePath(QStringLiteral("Taxrecs.dat"));
        const QString to = folder_->filePath(QStringLiteral("Copy.dat"));
        FileServices files;
        QString error;

        // None here, none there: nothing to do.
        QVERIFY(copyOfxIdsAlong(files, from, to, &error));
        QVERIFY(!QFileInfo::exists(ofxIdsPath(to)));

        // Here: they replace those there, byte for byte, damaged or not.
        test::writeBytes(ofxIdsPath(to), "the target's own");
        for (const QByteArray& bytes : {encodeOfxIds(someIds()), QByteArray("{damaged")}) {
            test::writeBytes(ofxIdsPath(from), bytes);
            QVERIFY2(copyOfxIdsAlong(files, from, to, &error), qPrintable(error));
            QCOMPARE(test::fileContents(ofxIdsPath(to)), bytes);
        }

        // Saved under its own name: nothing to do.
        QVERIFY(copyOfxIdsAlong(files, from, from, &error));
        QCOMPARE(test::fileContents(ofxIdsPath(from)), QByteArray("{damaged"));

        // None here: those there spoke of the file Save File As replaced.
        QVERIFY(QFile::remove(ofxIdsPath(from)));
        QVERIFY2(copyOfxIdsAlong(files, from, to, &error), qPrintable(error));
        QVERIFY(!QFileInfo::exists(ofxIdsPath(to)));
    }

    void markingImported()
    {
        OfxStatement s;
        s.accounts.push_back({"K", "CHECKING", "USD", "1", ""});
        auto add = [&s](const QString& fitId, const QString& amount) {
            OfxTransaction t;
            t.account = QStringLiteral("K");
            t.fitId = fitId;
            t.date = QDate(2024, 3, 5);
            t.amount = amount;
            t.type = QStringLiteral("DEBIT");
            t.name = QStringLiteral("Shop ") + fitId;
            s.transactions.push_back(t);
            return &s.transactions.back();
        };
        add("1", "-1");                            // imported before
        add("2", "-2");                            // new
        add("3", "0");                             // imported before, but unreadable
        add("", "-4");                             // no id
        add("5", "-5")->correctFitId = "1";        // corrects one imported before
        s.transactions.back().correctAction = "REPLACE";
        add("6", "-6")->correctFitId = "9";        // corrects one not imported
        s.transactions.back().correctAction = "REPLACE";
        add("7", "-7")->correctFitId = "1";        // withdraws one: left out
        s.transactions.back().correctAction = "DELETE";
        add("8", "-8");                            // imported on a day not known
        OfxTransaction other = s.transactions[0];
        other.account = QStringLiteral("L");       // the same id in another account
        s.transactions.push_back(other);

        ImportedIds ids;
        ids.add("K", "1", QDate(2024, 4, 2));
        ids.add("K", "3", QDate(2024, 4, 2));
        ids.add("K", "7", QDate(2024, 4, 2));
        ids.add("K", "8", QDate());
        std::vector<ImportRow> rows = ofxImportRows(s, QString(), {}, DuplicateIndex());
        markImported(rows, s, ids);
        QStringList read;
        for (const ImportRow& r : rows)
            read << QStringLiteral("%1 %2%3 %4")
                        .arg(r.line)
                        .arg(int(r.status))
                        .arg(r.importedBefore ? QStringLiteral("!") : QString())
                        .arg(r.reason);
        QCOMPARE(read, (QStringList{"1 2! already imported on 4/2/2024; not in the file now", "2 0 ",
                                    "3 1 the amount is 0", "4 0 ",
                                    QStringLiteral("5 2! corrects transaction \u201C1\u201D, already "
                                                   "imported on 4/2/2024"),
                                    QStringLiteral("6 0 corrects transaction \u201C9\u201D"),
                                    QStringLiteral("7 3 the bank withdraws transaction \u201C1\u201D "
                                                   "with it"),
                                    "8 2! already imported; not in the file now", "9 0 "}));
    }

private:
    std::unique_ptr<test::LocaleGuard> locale_;
    std::unique_ptr<QTemporaryDir> folder_;
};

QUILLARY_CORE_TEST_MAIN(TestOfxIds)
#include "tst_ofxids.moc"
