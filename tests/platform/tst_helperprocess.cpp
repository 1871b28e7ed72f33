// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Running a helper executable: a child that ends well, fails, crashes,
// hangs, closes its output and hangs, floods its output or its error
// output, or cannot be started at all: each an answer in words, within the
// time limit, and the helper's temporary folder gone after it.

#include "platform/helperprocess.h"
#include "support/testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

using namespace quillary;

Q_DECLARE_METATYPE(quillary::HelperOutcome)

namespace {

const QString kChild = QStringLiteral(QUILLARY_HELPER_CHILD);

HelperRun child(const QStringList& arguments, const HelperLimits& limits = {})
{
    return runHelper(kChild, arguments, QStringLiteral("The test helper"), limits);
}

} // namespace

class TestHelperProcess : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<HelperOutcome>("outcome");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("error");
        using O = HelperOutcome;
        QTest::newRow("ends well") << QStringList{"print", "a\tb\nc"} << O::Finished << 0
                                   << QByteArray("a\tb\nc") << QString();
        QTest::newRow("empty input") << QStringList{"stdin"} << O::Finished << 0
                                     << QByteArray("read 0 bytes") << QString();
        QTest::newRow("fails") << QStringList{"exit", "3"} << O::Finished << 3 << QByteArray()
                               << "The test helper failed (exit code 3): something went wrong";
        QTest::newRow("usage") << QStringList{} << O::Finished << 2 << QByteArray()
                               << "The test helper failed (exit code 2): usage: helperchild MODE";
        QTest::newRow("segmentation fault")
            << QStringList{"crash"} << O::Crashed << -1 << QByteArray()
            << "The test helper stopped unexpectedly (a segmentation fault) while reading the "
               "file.";
        QTest::newRow("abort") << QStringList{"abort"} << O::Crashed << -1 << QByteArray()
                               << "The test helper stopped unexpectedly (an abort)";
    }
    void outcomes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(HelperOutcome, outcome);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        QFETCH(QString, error);
        const HelperRun run = child(arguments);
        QCOMPARE(run.outcome, outcome);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.output, output);
        QVERIFY2(run.error.startsWith(error) && run.error.isEmpty() == error.isEmpty(),
                 qPrintable(run.error));
        QCOMPARE(run.ok(), error.isEmpty());
    }

    // Stopped at the time limit, whether it keeps its output open or not,
    // and without the wait spinning.
    void hangs_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("hangs") << "hang";
        QTest::newRow("closes its output and hangs") << "mute";
    }
    void hangs()
    {
        QFETCH(QString, mode);
        HelperLimits limits;
        limits.timeoutMs = 300;
        QElapsedTimer clock;
        clock.start();
        const std::clock_t cpu = std::clock();
        const HelperRun run = child({mode}, limits);
        QCOMPARE(run.outcome, HelperOutcome::TimedOut);
        QCOMPARE(run.error, QStringLiteral("The test helper took longer than 0.3 seconds and was "
                                           "stopped."));
        QVERIFY(run.output.isEmpty());
        QVERIFY2(clock.elapsed() >= 300 && clock.elapsed() < 5000,
                 qPrintable(QString::number(clock.elapsed())));
        // Waiting, not asking again and again.
        QVERIFY2(double(std::clock() - cpu) / CLOCKS_PER_SEC < 0.2,
                 qPrintable(QString::number(double(std::clock() - cpu) / CLOCKS_PER_SEC)));
    }

    // The caller stops a helper that hangs before its time is up: asked
    // while it runs, and stopped when the answer is no.
    void cancelled()
    {
        HelperLimits limits;
        limits.timeoutMs = 20000;
        int asked = 0;
        limits.keepGoing = [&asked] { return ++asked < 4; };
        QElapsedTimer clock;
        clock.start();
        const HelperRun run = child({QStringLiteral("hang")}, limits);
        QCOMPARE(run.outcome, HelperOutcome::Cancelled);
        QCOMPARE(run.error, QStringLiteral("The test helper was stopped."));
        QCOMPARE(asked, 4);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void floodsItsOutput()
    {
        HelperLimits limits;
        limits.maxOutput = 1024 * 1024;
        const HelperRun run = child({"flood"}, limits);
        QCOMPARE(run.outcome, HelperOutcome::TooMuchOutput);
        QCOMPARE(run.error, QStringLiteral("The test helper wrote more than 1 MB and was stopped."));
        QVERIFY(run.output.isEmpty());
    }

    // What it writes to its error output is read on, so it never waits
    // for us, and only its start is kept.
    void floodsItsErrorOutput()
    {
        HelperLimits limits;
        limits.maxErrorOutput = 1000;
        const HelperRun run = child({"noisy"}, limits);
        QVERIFY2(run.ok(), qPrintable(run.error));
        QCOMPARE(run.output, QByteArray("done"));
        QCOMPARE(run.errorOutput, QByteArray(1000, 'e'));
    }

    void cannotStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/quillary-helper");
        QTest::newRow("not executable") << QFINDTESTDATA("tst_helperprocess.cpp");
        QTest::newRow("a folder") << QStringLiteral("/tmp");
    }
    void cannotStart()
    {
        QFETCH(QString, program);
        const HelperRun run = runHelper(program, {}, QStringLiteral("The OFX reader"));
        QCOMPARE(run.outcome, HelperOutcome::FailedToStart);
        QVERIFY2(run.error.startsWith(QStringLiteral("The OFX reader (") + program
                                      + QStringLiteral(") could not be started: ")),
                 qPrintable(run.error));
        QVERIFY(!run.ok());
    }

    // The helper's temporary folder is its own and goes with it, also
    // when the helper is stopped.
    void temporaryFolderGoes()
    {
        const HelperRun run = child({"tmpdir"});
        QVERIFY2(run.ok(), qPrintable(run.error));
        const QString left = QString::fromLocal8Bit(run.output);
        QVERIFY2(left.endsWith(QStringLiteral("/left-behind")), qPrintable(left));
        QVERIFY(QFileInfo(left).absolutePath() != QFileInfo(QDir::tempPath()).absoluteFilePath());
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(!QFileInfo::exists(QFileInfo(left).absolutePath()));
    }

    void helperPaths()
    {
        // Beside the program (here the test) when it is there...
        QCOMPARE(helperPath(QStringLiteral("helperchild")), QFileInfo(kChild).absoluteFilePath());
        // ... else where the package puts it.
        QCOMPARE(helperPath(QStringLiteral("quillary-none")),
                 QDir::cleanPath(QCoreApplication::applicationDirPath()
                                 + QStringLiteral("/../libexec/quillary/quillary-none")));
    }
};

QUILLARY_CORE_TEST_MAIN(TestHelperProcess)
#include "tst_helperprocess.moc"
