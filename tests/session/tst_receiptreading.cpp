// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Receipts read one after another while the event loop runs: ten receipts
// queued at once are read in order with a progress line that counts them,
// the words of an attached receipt kept and never read again, Cancel stops
// the one being read and drops the rest, each told as cancelled. A helper
// of the test's own stands in for the real one (a shell script that
// answers as it does, or sleeps).

#include "platform/fileservices.h"
#include "platform/helperprocess.h"
#include "receipts/receiptstore.h"
#include "session/receiptreading.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace quillary;
using namespace quillary::test;

class TestReceiptReading : public QObject {
    Q_OBJECT

    QTemporaryDir helpers_;
    QTemporaryDir data_;
    QString dataPath_;
    QString folder_;

    // A helper that answers with the file's name as its words, after a
    // pause, or sleeps when the name holds "slow".
    void writeHelper()
    {
        const QString path = helpers_.filePath(QStringLiteral("quillary-receipt"));
        writeBytes(path, "#!/bin/sh\n"
                         "case \"$1\" in *slow*) sleep 30;; esac\n"
                         "echo 'quillary-receipt 1'; printf 'how\\tocr\\n\\n'; echo \"words of $1\"\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setHelperFolder(helpers_.path());
    }
    QString receipt(const QString& name)
    {
        const QString path = QDir(folder_).filePath(name);
        writeBytes(path, "picture");
        return path;
    }

private slots:
    void initTestCase()
    {
        writeHelper();
        dataPath_ = QDir(data_.path()).filePath(QStringLiteral("tax.dat"));
        folder_ = receiptFolder(dataPath_);
        QVERIFY(QDir().mkpath(folder_));
    }
    void cleanupTestCase() { setHelperFolder({}); }

    void tenReadInOrder()
    {
        FileServices files;
        ReceiptReading reading(dataPath_, files);
        QList<ReceiptReading::Done> done;
        connect(&reading, &ReceiptReading::finished, this,
                [&](const ReceiptReading::Done& d) { done << d; });
        QStringList progress;
        connect(&reading, &ReceiptReading::progressChanged, this, [&] {
            if (!reading.progressText().isEmpty() && !progress.contains(reading.progressText()))
                progress << reading.progressText();
        });
        for (int i = 1; i <= 10; ++i) {
            const QString name = QStringLiteral("r%1.png").arg(i, 2, 10, QChar(u'0'));
            reading.read(receipt(name), name);
        }
        QVERIFY(reading.busy());
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 10, 30000);
        QVERIFY(!reading.busy());
        for (int i = 0; i < 10; ++i) {
            QVERIFY(done[i].ok);
            QCOMPARE(done[i].id, done[0].id + i);
            QVERIFY(done[i].words.contains(done[i].name));
        }
        QCOMPARE(progress.value(0), QStringLiteral("Reading receipt 1 of 10: r01.png..."));
        QCOMPARE(progress.value(9), QStringLiteral("Reading receipt 10 of 10: r10.png..."));
        // Kept, and taken from where they are kept the next time.
        QCOMPARE(reading.wordsOf(QStringLiteral("r03.png"))->text.trimmed(),
                 QStringLiteral("words of %1").arg(QDir(folder_).filePath(QStringLiteral("r03.png"))));
        const QByteArray kept = fileContents(QDir(folder_).filePath(QLatin1String(kReceiptTextName)));
        QFile::remove(helpers_.filePath(QStringLiteral("quillary-receipt")));
        done.clear();
        reading.read(QDir(folder_).filePath(QStringLiteral("r03.png")), QStringLiteral("r03.png"));
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(done[0].ok);
        QCOMPARE(fileContents(QDir(folder_).filePath(QLatin1String(kReceiptTextName))), kept);
        writeHelper();
    }

    void cancelStopsAndDrops()
    {
        FileServices files;
        ReceiptReading reading(dataPath_, files);
        QList<ReceiptReading::Done> done;
        connect(&reading, &ReceiptReading::finished, this,
                [&](const ReceiptReading::Done& d) { done << d; });
        reading.read(receipt(QStringLiteral("slow.png")), QStringLiteral("slow.png"));
        reading.read(receipt(QStringLiteral("after1.png")), QStringLiteral("after1.png"));
        reading.read(receipt(QStringLiteral("after2.png")), QStringLiteral("after2.png"));
        QTRY_VERIFY(!reading.progressText().isEmpty());
        QElapsedTimer timer;
        timer.start();
        reading.cancel();
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 3, 10000);
        QVERIFY(timer.elapsed() < 5000);
        for (const ReceiptReading::Done& d : done) {
            QVERIFY(!d.ok);
            QVERIFY(d.cancelled);
        }
        QVERIFY(!reading.busy());
        QVERIFY(!reading.wordsOf(QStringLiteral("after1.png")));
    }

    // A window gone while a receipt is read: the reading stops with it.
    void goneWhileReading()
    {
        FileServices files;
        QElapsedTimer timer;
        timer.start();
        {
            ReceiptReading reading(dataPath_, files);
            reading.read(receipt(QStringLiteral("slow2.png")), QStringLiteral("slow2.png"));
            QTRY_VERIFY(!reading.progressText().isEmpty());
        }
        QVERIFY(timer.elapsed() < 5000);
    }
};

QUILLARY_CORE_TEST_MAIN(TestReceiptReading)
#include "tst_receiptreading.moc"
