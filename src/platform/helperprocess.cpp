// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/helperprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>

namespace quillary {

namespace {

// A slice of the wait, so that the output is taken as it comes and its
// limit is checked while the helper still runs.
constexpr int kSliceMs = 50;

QString seconds(int ms)
{
    // 1000 gives "1 second" and 10000 gives "10 seconds". With 'g' and three significant digits,
    // 1500 gives 1.5 and 12345 gives about 12.3.
    const double s = ms / 1000.0;
    return QLocale().toString(s, 'g', 3) + (s == 1 ? QStringLiteral(" second")
                                                  : QStringLiteral(" seconds"));
}

QString megabytes(qint64 bytes)
{
    // Counts 1024 × 1024 bytes per MB, so the default 32 × 1024 × 1024 limit reads "32 MB".
    return QLocale().toString(double(bytes) / (1024 * 1024), 'g', 3) + QStringLiteral(" MB");
}

QString signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return QStringLiteral("a segmentation fault");
    case SIGABRT: return QStringLiteral("an abort");
    case SIGBUS: return QStringLiteral("a bus error");
    case SIGFPE: return QStringLiteral("an arithmetic error");
    case SIGILL: return QStringLiteral("an illegal instruction");
    case SIGKILL: return QStringLiteral("a kill signal");
    case SIGXCPU: return QStringLiteral("its processor time running out");
    default: return QStringLiteral("signal %1").arg(signal);
    }
}

// The first line of what the helper wrote to its standard error, if any,
// for a message.
QString firstLine(const QByteArray& errorOutput)
{
    const QString text = QString::fromUtf8(errorOutput).trimmed();
    // Trimmed first so leading blank lines don't give an empty line; capped at 200 characters to
    // keep the message short.
    return text.section(u'\n', 0, 0).left(200);
}

} // namespace

// Creates a private temporary folder, starts the helper, then alternates short waits with reads
// until it ends or is stopped. Each early stop sets outcome and error together and drops the
// output. A finished run is judged in this order: output size, crash, exit code.
HelperRun runHelper(const QString& program, const QStringList& arguments, const QString& what,
                    const HelperLimits& limits)
{
    HelperRun run;
    // The process is declared after this folder, so it is destroyed first; the folder is removed
    // only once the helper is gone.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/quillary-helper-XXXXXX"));
    if (!work.isValid()) {
        run.error = QStringLiteral("%1 could not be started: no temporary folder could be made "
                                   "for it (%2).")
                        .arg(what, work.errorString());
        return run;
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : limits.environment)
        environment.insert(name, value);
    // Inserted after the caller's variables, so limits.environment cannot redirect TMPDIR
    // elsewhere.
    environment.insert(QStringLiteral("TMPDIR"), work.path());
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::SeparateChannels);

    // One deadline covers both starting and running, so slow start-up uses up the run's time.
    QDeadlineTimer deadline(limits.timeoutMs);
    process.start(program, arguments, QIODevice::ReadOnly);
    // Clamped at zero so a negative remaining time never becomes a negative wait.
    if (!process.waitForStarted(std::max(0, int(deadline.remainingTime())))) {
        run.error = QStringLiteral("%1 (%2) could not be started: %3.")
                        .arg(what, QDir::toNativeSeparators(program), process.errorString());
        process.kill();
        process.waitForFinished(1000);
        return run;
    }

    // Taken as it comes: a helper writing more than the pipe holds would
    // otherwise wait for us while we wait for it.
    auto take = [&]() {
        run.output += process.readAllStandardOutput();
        const QByteArray errors = process.readAllStandardError();
        // Standard error is always drained, but only the first maxErrorOutput bytes are kept. With
        // 16384 allowed and 16000 held, 384 more bytes fit.
        const qint64 room = limits.maxErrorOutput - run.errorOutput.size();
        if (room > 0)
            run.errorOutput += errors.left(room);
    };
    // Clearing the output means a stopped run never hands back a half-written result.
    auto stop = [&](HelperOutcome outcome) {
        process.kill();
        process.waitForFinished(5000);
        run.outcome = outcome;
        run.output.clear();
    };
    while (process.state() != QProcess::NotRunning) {
        // With 30 ms left on the deadline the slice is 30; otherwise it is kSliceMs.
        const int slice = int(std::clamp<qint64>(deadline.remainingTime(), 0, kSliceMs));
        // A helper that closed its output but runs on is waited for, not
        // asked again and again.
        if (!process.waitForReadyRead(slice) && process.state() != QProcess::NotRunning)
            process.waitForFinished(slice);
        take();
        // Checked after each read, so the output briefly exceeds maxOutput by at most what one
        // read brought before the helper is killed.
        if (run.output.size() > limits.maxOutput) {
            stop(HelperOutcome::TooMuchOutput);
            run.error = QStringLiteral("%1 wrote more than %2 and was stopped.")
                            .arg(what, megabytes(limits.maxOutput));
            return run;
        }
        // A helper that already ended on its own is not reported as cancelled.
        if (limits.keepGoing && !limits.keepGoing() && process.state() != QProcess::NotRunning) {
            stop(HelperOutcome::Cancelled);
            run.error = QStringLiteral("%1 was stopped.").arg(what);
            return run;
        }
        // Expiry is tested after the read, so output arriving in the final slice is still taken.
        if (deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            stop(HelperOutcome::TimedOut);
            run.error = QStringLiteral("%1 took longer than %2 and was stopped.")
                            .arg(what, seconds(limits.timeoutMs));
            return run;
        }
    }
    // Output written just before exit may still be in the pipe after the loop sees NotRunning.
    take();
    if (run.output.size() > limits.maxOutput) {
        run.outcome = HelperOutcome::TooMuchOutput;
        run.output.clear();
        run.error = QStringLiteral("%1 wrote more than %2.").arg(what, megabytes(limits.maxOutput));
        return run;
    }
    // A crash is reported even if the output looked complete, and takes precedence over any exit
    // code.
    if (process.exitStatus() == QProcess::CrashExit) {
        run.outcome = HelperOutcome::Crashed;
        run.output.clear();
        run.error = QStringLiteral("%1 stopped unexpectedly (%2) while reading the file.")
                        .arg(what, signalName(process.exitCode()));
        return run;
    }
    run.outcome = HelperOutcome::Finished;
    run.exitCode = process.exitCode();
    // Exit code 0 leaves error empty, which is what HelperRun::ok() and callers rely on.
    if (run.exitCode != 0) {
        // For example, exit code 2 with standard error "bad header\nmore" gives "… failed (exit
        // code 2): bad header".
        const QString detail = firstLine(run.errorOutput);
        run.error = detail.isEmpty()
            ? QStringLiteral("%1 failed (exit code %2).").arg(what).arg(run.exitCode)
            : QStringLiteral("%1 failed (exit code %2): %3")
                  .arg(what)
                  .arg(run.exitCode)
                  .arg(detail);
    }
    return run;
}

namespace {

QString& helperFolderOverride()
{
    // Held for the life of the program; empty means no override is set.
    static QString folder;
    return folder;
}

} // namespace

void setHelperFolder(const QString& folder)
{
    helperFolderOverride() = folder;
}

QString helperPath(const QString& name)
{
    // The override is returned without checking that the file exists, so a test learns of a
    // missing helper only when it fails to start.
    if (!helperFolderOverride().isEmpty())
        return helperFolderOverride() + u'/' + name;
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString beside = programDir + u'/' + name;
    const QString installed = QDir::cleanPath(programDir + QStringLiteral("/../libexec/quillary/")
                                              + name);
    // The build folder is tried before the installed place, so a freshly built helper wins when
    // both exist.
    for (const QString& candidate : {beside, installed}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    // Returning the installed path, even when it is absent, lets the start-failure message name
    // where the helper was expected.
    return installed;
}

} // namespace quillary
