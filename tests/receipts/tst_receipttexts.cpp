// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The receipts' words kept beside the index: written and read back the
// same, each broken line refused alone, another format and anything but an
// ordinary file refused whole, a name that is no receipt's never written,
// and the receipts found by their words.

#include "platform/fileservices.h"
#include "receipts/receiptstore.h"
#include "receipts/receipttexts.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quillary;
using namespace quillary::test;

// Each slot feeds the texts' encoder, decoder, file reader and writer or word search hand-made
// entries or bytes, and checks what comes back; nothing is shared between slots but the functions
// under test.
class TestReceiptTexts : public QObject {
    Q_OBJECT

private slots:
    // Encoding then decoding, and writing then reading the folder, must each give back the very
    // same map of file names to entries.
    void roundTrip()
    {
        ReceiptTexts texts;
        // A name with spaces and a text holding a newline, a tab, a carriage return and a
        // backslash: each must survive the trip, so the encoder may not let them break the line.
        texts.byFile.insert(QStringLiteral("2026-03-14 Office Depot 45.90.png"),
                            {QStringLiteral("OFFICE DEPOT\nTOTAL\t45.90\r\nback\\slash"), false});
        texts.byFile.insert(QStringLiteral("invoice.pdf"), {QStringLiteral("Amazon Web Services"), true});
        // An empty text is still an entry and must come back as one.
        texts.byFile.insert(QStringLiteral("blank.jpg"), {QString(), false});
        const QByteArray bytes = encodeReceiptTexts(texts);
        QVERIFY(bytes.startsWith("Quillary receipt text 1\n"));
        // One line for the format and one per entry: the newline and carriage return inside the
        // first text do not add lines.
        QCOMPARE(bytes.count('\n'), 4);
        const ReadTexts read = decodeReceiptTexts(bytes);
        QCOMPARE(read.status, TextsStatus::Ok);
        QCOMPARE(read.texts.byFile, texts.byFile);

        QTemporaryDir dir;
        FileServices files;
        QVERIFY(writeReceiptTexts(files, dir.path(), texts));
        // The folder is read back by path alone, with no file services, and gives the same map as
        // the bytes did.
        QCOMPARE(readReceiptTexts(dir.path()).texts.byFile, texts.byFile);
        // A lowercase needle still finds the receipt holding the words in capitals, and no other.
        QCOMPARE(receiptsWithWords(texts, QStringLiteral("office depot")),
                 QStringList{QStringLiteral("2026-03-14 Office Depot 45.90.png")});
        // A needle of only spaces finds nothing rather than every receipt.
        QVERIFY(receiptsWithWords(texts, QStringLiteral("  ")).isEmpty());
    }

    // The folded index finds what the plain search finds: each receipt once,
    // whatever the case, never across two receipts' words.
    void wordsIndex()
    {
        ReceiptTexts texts;
        texts.byFile.insert(QStringLiteral("a.png"), {QStringLiteral("INK Cartridge\nink again"), false});
        texts.byFile.insert(QStringLiteral("b.png"), {QStringLiteral("STRASSE M\u00dcNCHEN"), false});
        texts.byFile.insert(QStringLiteral("c.png"), {QStringLiteral("end of c"), false});
        texts.byFile.insert(QStringLiteral("d.png"), {QStringLiteral("start of d"), false});
        // The index is built once from the texts and then asked many needles; it must agree with a
        // plain search over the same texts.
        const ReceiptWordsIndex index(texts);
        // "c start" and "cstart" would match only if c's and d's texts were run together, with or
        // without a space; the space and the empty needle check the index gives what the plain
        // search gives for blanks.
        for (const QString& needle : {QStringLiteral("ink"), QStringLiteral("m\u00fcnchen"),
                                      QStringLiteral("c"), QStringLiteral("of"), QStringLiteral("c start"),
                                      QStringLiteral("cstart"), QStringLiteral(" "), QString()}) {
            QStringList found = index.receiptsWith(needle);
            QStringList plain = receiptsWithWords(texts, needle);
            // Sorted on both sides, since the two searches need not list receipts in the same
            // order.
            found.sort();
            plain.sort();
            QCOMPARE(found, plain);
        }
        // a.png holds "INK" and "ink" but is listed once.
        QCOMPARE(index.receiptsWith(QStringLiteral("INK")), QStringList{QStringLiteral("a.png")});
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextsStatus>("status");
        QTest::addColumn<int>("kept");
        const QByteArray head = "Quillary receipt text 1\n";
        // Only a.png is kept: a name leading out of the folder, the name index.txt, a text ending
        // in a lone backslash, an unknown source word and a line with no tab are each dropped
        // alone, and the whole read is Damaged.
        QTest::newRow("each broken line alone")
            << head + "a.png\tocr\tgood\n../out.png\tocr\tx\nindex.txt\tocr\ty\nb.png\tocr\tend\\\nc.png\tguess\tz\nno tab\n"
            << TextsStatus::Damaged << 1;
        // A format line of another number refuses the whole file, even though the line after it
        // would read well.
        QTest::newRow("another format") << QByteArray("Quillary receipt text 2\na.png\tocr\tx\n")
                                        << TextsStatus::Unreadable << 0;
        QTest::newRow("no format line") << QByteArray("a.png\tocr\tx\n") << TextsStatus::Unreadable << 0;
        // Blank lines are skipped without making the file Damaged, and "pdf-text" is accepted as a
        // source.
        QTest::newRow("empty lines passed over") << head + "\n\na.png\tpdf-text\tx\n" << TextsStatus::Ok << 1;
    }
    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextsStatus, status);
        QFETCH(int, kept);
        const ReadTexts read = decodeReceiptTexts(bytes);
        QCOMPARE(read.status, status);
        QCOMPARE(read.texts.byFile.size(), kept);
        // A reason is given exactly when the status is not Ok.
        QCOMPARE(read.why.isEmpty(), status == TextsStatus::Ok);
    }

    void onlyAnOrdinaryFileInside()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QLatin1String(kReceiptTextName));
        QCOMPARE(readReceiptTexts(dir.path()).status, TextsStatus::Missing);
        QTemporaryDir outside;
        const QString target = QDir(outside.path()).filePath(QStringLiteral("words"));
        writeBytes(target, "Quillary receipt text 1\na.png\tocr\tx\n");
        // The link's target holds well-formed words, so the refusal that follows comes from the
        // link itself, not from what it points to.
        QVERIFY(QFile::link(target, path));
        QCOMPARE(readReceiptTexts(dir.path()).status, TextsStatus::Unreadable);
        QVERIFY(QFile::remove(path));
        // A folder in the file's place is refused too, not read as missing.
        QVERIFY(QDir().mkdir(path));
        QCOMPARE(readReceiptTexts(dir.path()).status, TextsStatus::Unreadable);
    }

    void namesNeverWritten()
    {
        QTemporaryDir dir;
        FileServices files;
        ReceiptTexts texts;
        texts.byFile.insert(QStringLiteral("../elsewhere.png"), {QStringLiteral("x"), false});
        QString error;
        // The bad name stops the write before anything reaches the folder, so no file, temporary
        // or final, is left.
        QVERIFY(!writeReceiptTexts(files, dir.path(), texts, &error));
        QVERIFY(error.contains(QStringLiteral("no receipt's name")));
        QVERIFY(QDir(dir.path()).isEmpty());
        // Nor may a receipt take the file's name.
        QVERIFY(!isPlainReceiptName(QLatin1String(kReceiptTextName)));
    }
};

QUILLARY_CORE_TEST_MAIN(TestReceiptTexts)
#include "tst_receipttexts.moc"
