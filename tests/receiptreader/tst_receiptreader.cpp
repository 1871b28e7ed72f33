// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The quillary-receipt helper, run as the program runs it: receipts drawn
// here (upright, slanted, on their side, upside down, shrunk and grainy, in
// a shadow) and a PDF with its text read to the right total and date; what
// it writes read back; and what it must refuse or survive: a picture that
// claims billions of pixels, bytes that are no receipt, a PDF whose page
// is kilometres wide, a PDF whose content inflates without end, the time
// limit and the memory ceiling, each an answer in words.

#include "platform/helperprocess.h"
#include "receipts/receiptread.h"
#include "receipts/receipttext.h"
#include "receiptreader/receiptimage.h"
#include "support/receiptpictures.h"
#include "support/testenv.h"

#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

using namespace quillary;

// Declaring the metatype lets ReceiptLook be a QTest column and be fetched with QFETCH.
Q_DECLARE_METATYPE(quillary::testing::ReceiptLook)

namespace {

// Every test that draws or writes a receipt uses these lines. The amounts 38.50, 4.55 and 2.85 add
// up to 45.90, and the checks expect Currency{459000} for that total.
QStringList lines()
{
    return testing::usReceiptLines(QStringLiteral("OFFICE DEPOT 1123"), QStringLiteral("03/14/2026"),
                                   {QStringLiteral("COPY PAPER"), QStringLiteral("STAPLES")},
                                   {QStringLiteral("38.50"), QStringLiteral("4.55")},
                                   QStringLiteral("2.85"), QStringLiteral("45.90"));
}

// Success needs both the open and a write of every byte. An empty array counts as written once the
// file opens (0 equals 0), which the "an empty file" row relies on.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A PNG chunk is a 4-byte big-endian length of the data, the 4-byte type, the data, then a
// big-endian CRC-32 over the type and the data together. crc32 starts from 0, zlib's initial
// value.
QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type) + data;
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
                          crc.data());
    return chunk + crc;
}

// A PDF of one page: its box, and its content stream (compressed when
// given so).
QByteArray pdfOf(const QByteArray& box, const QByteArray& content, bool deflate)
{
    QByteArray stream = content;
    QByteArray filter;
    if (deflate) {
        // compressBound gives the largest size level-9 compression can need; compress2 sets size
        // to the bytes it actually used, and the array is cut to that.
        uLongf size = compressBound(uLong(content.size()));
        QByteArray packed(qsizetype(size), '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(content.constData()), uLong(content.size()), 9);
        packed.resize(qsizetype(size));
        stream = packed;
        // The filter tells the reader to inflate the stream before it draws the page.
        filter = " /Filter /FlateDecode";
    }
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    auto object = [&](const QByteArray& body) {
        // The offset is recorded before the object's text is appended, and the list's new size is
        // the object's number: the first call records 9, the length of "%PDF-1.4\n", and writes "1
        // 0 obj".
        offsets << pdf.size();
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Contents 4 0 R >>");
    // /Length is the stream's byte count as written, which means the compressed size when deflate
    // is set.
    object("<< /Length " + QByteArray::number(stream.size()) + filter + " >>\nstream\n" + stream
           + "\nendstream");
    const qsizetype xref = pdf.size();
    // The table has five entries: the free head for object 0 and objects 1 to 4. Each entry is 20
    // bytes, so offset 9 becomes "0000000009 00000 n \n".
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

class TestReceiptReader : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // The helper is looked for in the folder that holds the built helper, a path known when
        // the test is built.
        setHelperFolder(QFileInfo(QStringLiteral(QUILLARY_RECEIPT_HELPER)).absolutePath());
    }

    // The rows expect the long side raised to 2000 or lowered to 2400, with growth capped at three
    // times. 463×1013 gives 2000/1013 ≈ 1.97, 100×300 would need 6.67 and gets 3, 3024×4032 gives
    // 2400/4032 ≈ 0.595, and 0×0 gives 1.
    void scales_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("scale");
        QTest::newRow("a till roll scanned small") << QSize(463, 1013) << 2000.0 / 1013;
        QTest::newRow("tiny, at most three times") << QSize(100, 300) << 3.0;
        QTest::newRow("as it should be") << QSize(1200, 2400) << 1.0;
        QTest::newRow("a phone's photo, down") << QSize(3024, 4032) << 2400.0 / 4032;
        QTest::newRow("nothing") << QSize(0, 0) << 1.0;
    }
    void scales()
    {
        QFETCH(QSize, size);
        QFETCH(double, scale);
        // QCOMPARE compares doubles fuzzily, so the quotients need not match to the last bit.
        QCOMPARE(receiptreader::ocrScale(size), scale);
    }

    void readsDrawnReceipts_data()
    {
        QTest::addColumn<testing::ReceiptLook>("look");
        QTest::addColumn<QString>("format");
        // The rows named "on its side" and "upside down" use turn values of 90 and 180.
        auto look = [](double turn, double shrink, int noise, bool shadow) {
            testing::ReceiptLook l;
            l.turn = turn;
            l.shrink = shrink;
            l.noise = noise;
            l.shadow = shadow;
            return l;
        };
        QTest::newRow("upright scan") << look(0, 1, 0, false) << "PNG";
        QTest::newRow("slanted photo in a shadow") << look(3, 0.6, 12, true) << "JPEG";
        QTest::newRow("on its side") << look(90, 0.7, 6, false) << "PNG";
        QTest::newRow("upside down") << look(180, 0.6, 8, false) << "JPEG";
        QTest::newRow("shrunk small and grainy") << look(-2, 0.45, 15, false) << "JPEG";
    }
    void readsDrawnReceipts()
    {
        QFETCH(testing::ReceiptLook, look);
        QFETCH(QString, format);
        // The suffix follows the row's format, giving drawn.png or drawn.jpeg.
        const QString path = dir_.filePath(QStringLiteral("drawn.") + format.toLower());
        QVERIFY(testing::drawReceipt(lines(), look).save(path, qPrintable(format), 85));
        QString error;
        const std::optional<ReceiptWords> words = readReceiptWords(path, &error);
        QVERIFY2(words, qPrintable(error));
        QCOMPARE(words->how, ReceiptWords::How::Ocr);
        const ReceiptProposals p =
            readReceiptText(words->text, QDate(2026, 12, 14), QLocale(QLocale::English, QLocale::UnitedStates));
        // On failure the recognised text is printed, to show what was misread.
        QVERIFY2(p.total.value && *p.total.value == Currency{459000}, qPrintable(words->text));
        QVERIFY(p.total.sure);
        QCOMPARE(p.date.value, std::optional<QDate>(QDate(2026, 3, 14)));
        QCOMPARE(p.cardName, QStringLiteral("Visa"));
    }

    void readsPdfText()
    {
        const QString path = dir_.filePath(QStringLiteral("invoice.pdf"));
        QVERIFY(testing::writeReceiptPdf(path, lines()));
        QString error;
        const std::optional<ReceiptWords> words = readReceiptWords(path, &error);
        QVERIFY2(words, qPrintable(error));
        // The text comes out of the PDF itself rather than from recognising a picture, and the PDF
        // has one page.
        QCOMPARE(words->how, ReceiptWords::How::PdfText);
        QCOMPARE(words->pages, 1);
        const ReceiptProposals p = readReceiptText(words->text, QDate(2026, 12, 14),
                                                   QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(p.total.value, std::optional<Currency>(Currency{459000}));
        QCOMPARE(p.merchant.value, std::optional<QString>(QStringLiteral("OFFICE DEPOT 1123")));
    }

    // The rows show the layout: a first line "quillary-receipt 1", tab-separated header lines, a
    // blank line, then the text. Unknown header keys are skipped, and without the blank line the
    // output is refused.
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("pdf text") << QByteArray("quillary-receipt 1\nhow\tpdf-text\npages\t2\t2\nturned\t0\n\nTOTAL 1.00\n")
                                  << true << "TOTAL 1.00\n";
        QTest::newRow("a later helper's line skipped")
            << QByteArray("quillary-receipt 1\nhow\tocr\nlanguage\teng\n\nA") << true << "A";
        // The literal is split after "\x01" because otherwise B would be read as a further hex
        // digit. Both 0x01 and 0x7f become spaces, so the text is "A B ".
        QTest::newRow("control characters blanked")
            << QByteArray("quillary-receipt 1\nhow\tocr\n\nA\x01" "B\x7f") << true << "A B ";
        QTest::newRow("nothing read") << QByteArray("quillary-receipt 1\nhow\tnone\n\n") << true << "";
        QTest::newRow("no end of header") << QByteArray("quillary-receipt 1\nhow\tocr\n") << false << "";
        QTest::newRow("another version") << QByteArray("quillary-receipt 2\nhow\tocr\n\nA") << false << "";
        QTest::newRow("how unknown") << QByteArray("quillary-receipt 1\nhow\tguess\n\nA") << false << "";
        QTest::newRow("pages no number") << QByteArray("quillary-receipt 1\nhow\tocr\npages\tx\t1\n\nA") << false << "";
        QTest::newRow("empty") << QByteArray() << false << "";
    }
    void decodes()
    {
        QFETCH(QByteArray, output);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        QString why;
        const std::optional<ReceiptWords> words = decodeReceiptWords(output, &why);
        QCOMPARE(bool(words), ok);
        if (ok)
            QCOMPARE(words->text, text);
        else
            QVERIFY(!why.isEmpty());
    }

    // Each refused or stopped with a sentence, quickly, nothing else.
    void refusesHostileFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        // IHDR holds the width and height as 4-byte big-endian numbers, then bit depth, colour
        // type and three zero bytes. 200,000 × 200,000 is 40 billion pixels; at 8-bit colour type
        // 2, three bytes each, that is about 120 GB.
        QByteArray ihdr(13, '\0');
        qToBigEndian<quint32>(200000, ihdr.data());
        qToBigEndian<quint32>(200000, ihdr.data() + 4);
        ihdr[8] = 8; // bit depth
        ihdr[9] = 2; // colour
        // The IDAT holds only 16 zero bytes, so the expected "too large" has to come from the
        // header alone.
        const QByteArray hugePng = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr)
            + pngChunk("IDAT", QByteArray(16, '\0')) + pngChunk("IEND", {});
        QTest::newRow("a picture of 40 billion pixels") << hugePng << "too large";
        QTest::newRow("no receipt at all") << QByteArray("just some words, no picture") << "no PDF or picture";
        QTest::newRow("an empty file") << QByteArray() << "no PDF or picture";
        QTest::newRow("a PDF cut short") << QByteArray("%PDF-1.4\n1 0 obj\n<<") << "PDF";
    }
    void refusesHostileFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        // Every row writes the same file name, with no suffix.
        const QString path = dir_.filePath(QStringLiteral("hostile"));
        QVERIFY(writeFile(path, bytes));
        QString error;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!readReceiptWords(path, &error));
        QVERIFY2(error.contains(said), qPrintable(error));
        // Twenty seconds bounds each refusal, so one that decoded the whole picture first would
        // fail the row.
        QVERIFY(timer.elapsed() < 20000);
    }

    // A page kilometres wide is drawn at a resolution the pixel ceiling
    // allows; a content stream that inflates to a quarter of a gigabyte
    // meets the time limit. Either way an answer, never a hang.
    void pdfBombs()
    {
        const QString wide = dir_.filePath(QStringLiteral("wide.pdf"));
        // The page is 2,000,000 points on each side, with a single short line drawn on it.
        QVERIFY(writeFile(wide, pdfOf("0 0 2000000 2000000", "0 0 m 10 10 l S", false)));
        QString error;
        std::optional<ReceiptWords> words = readReceiptWords(wide, &error);
        // Either outcome passes, words or a message; only a hang or an empty answer fails.
        QVERIFY2(words || !error.isEmpty(), "no answer");

        const QString bomb = dir_.filePath(QStringLiteral("bomb.pdf"));
        // 256 MiB of spaces deflate at level 9 to under the 2 MiB checked next, so the file on
        // disk stays small.
        QVERIFY(writeFile(bomb, pdfOf("0 0 200 400", QByteArray(256 * 1024 * 1024, ' ') + "0 0 m 1 1 l S", true)));
        QVERIFY(QFileInfo(bomb).size() < 2 * 1024 * 1024);
        ReceiptReadLimits limits;
        // The 15-second bound below leaves room for starting the helper and stopping it after the
        // 5-second limit.
        limits.timeoutMs = 5000;
        QElapsedTimer timer;
        timer.start();
        error.clear();
        words = readReceiptWords(bomb, &error, limits);
        QVERIFY2(words || !error.isEmpty(), "no answer");
        QVERIFY(timer.elapsed() < 15000);
    }

    void timeLimit()
    {
        const QString path = dir_.filePath(QStringLiteral("slow.png"));
        QVERIFY(testing::drawReceipt(lines()).save(path));
        ReceiptReadLimits limits;
        // Fifty milliseconds is too short to recognise the drawn receipt, so the limit must end
        // the read with its own message.
        limits.timeoutMs = 50;
        QString error;
        QVERIFY(!readReceiptWords(path, &error, limits));
        QVERIFY2(error.contains(QStringLiteral("took longer than")), qPrintable(error));
    }

    // Under a ceiling of 48 MB a large photo cannot be read: a message,
    // not a crash of the program. (A sanitized helper has no ceiling.)
    void memoryCeiling()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizers' helper runs without a memory ceiling");
#endif
        const QString path = dir_.filePath(QStringLiteral("large.png"));
        // 4000 × 6000 pixels at 4 bytes each is 96,000,000 bytes, about twice the 48 MB ceiling.
        QImage large(4000, 6000, QImage::Format_RGB32);
        large.fill(Qt::white);
        QVERIFY(large.save(path));
        // The helper is started during the call below, after the variable is set. It is unset
        // before the checks, which can end the slot, so later tests run without the ceiling.
        qputenv("QUILLARY_RECEIPT_MEMORY_MB", "48");
        QString error;
        const std::optional<ReceiptWords> words = readReceiptWords(path, &error);
        qunsetenv("QUILLARY_RECEIPT_MEMORY_MB");
        QVERIFY(!words);
        QVERIFY2(!error.isEmpty(), "no message");
    }
};

// Receipts are drawn with fonts: a GUI application, off screen.
QUILLARY_TEST_ENTRY(argc, argv)
{
    // Isolation happens before the application object is created.
    quillary::test::isolateTestProcess();
    QGuiApplication app(argc, argv);
    TestReceiptReader tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_receiptreader.moc"
