// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Running one of the program's helper executables (such as quillary-ofx,
// which reads OFX files with libofx) on a file of the user's: the helper is
// given a time and a ceiling on what it may write, and whatever becomes of
// it (it cannot be started, it crashes, it runs too long, it writes too
// much, it fails) is an answer in words, never a hang or a crash of the
// program.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace quillary {

struct HelperLimits {
    int timeoutMs = 10000;
    // What the helper may write to its standard output; it is stopped when
    // it writes more.
    qint64 maxOutput = 32 * 1024 * 1024;
    // What is kept of its standard error (it is read on, never kept whole).
    qint64 maxErrorOutput = 16 * 1024;
    // Asked every few hundredths of a second while the helper runs: false
    // stops it (Cancelled). The caller may let its window repaint here.
    std::function<bool()> keepGoing;
    // Variables set for the helper besides the program's own environment
    // (some libraries read theirs before the helper's code runs).
    std::vector<std::pair<QString, QString>> environment;
};

enum class HelperOutcome {
    Finished,      // ended by itself, with exitCode
    FailedToStart, // missing, not executable, or the system would not start it
    Crashed,       // ended by a signal
    TimedOut,      // stopped at the time limit
    TooMuchOutput, // stopped when its output passed the limit
    Cancelled,     // stopped when keepGoing said so
};

struct HelperRun {
    HelperOutcome outcome = HelperOutcome::FailedToStart;
    int exitCode = -1;
    QByteArray output;      // the standard output, whole when it Finished
    QByteArray errorOutput; // the first maxErrorOutput bytes of the standard error
    // In words for the user, naming the helper as `what`; empty when it
    // finished with exit code 0.
    QString error;
    bool ok() const { return outcome == HelperOutcome::Finished && exitCode == 0; }
};

// Runs program with arguments and waits for it, at most the time limit.
// Its standard input is empty; TMPDIR names a folder made for this run
// alone and removed after it, so that what a helper stopped in the middle
// leaves behind goes with it. `what` names the helper in the messages ("The
// OFX reader").
HelperRun runHelper(const QString& program, const QStringList& arguments, const QString& what,
                    const HelperLimits& limits = {});

// Where the helper executable `name` is: beside the program (the build
// folder), or in the program's libexec folder (../libexec/quillary from the
// program's folder, where the package installs it). The second when it is
// in neither, so that a message names the place it was looked for.
QString helperPath(const QString& name);
// Tests, whose executables live elsewhere, name the helpers' folder (an
// empty folder: where helperPath looks by itself).
void setHelperFolder(const QString& folder);

} // namespace quillary
