// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The parent and child sides of the kill tests that kill an operation at
// every one of its writes, before the write and in the middle of it (a
// temporary file written beside the target, as an atomic write leaves it
// when killed there): the receipts' and the split records'. For each write
// the parent makes a fresh folder (prepare), runs the child (this program
// again, with --child op folder scratch step before|during), which counts
// the writes of the operation and dies at the step-th; then the later start
// is checked (laterStart). A child that is not killed ran the operation to
// its end, which must then have made the change.

#include "kill/killrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace quillary::killtest {

inline bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Hidden files in folder but the lock a later start holds.
inline QStringList hiddenIn(const QString& folder)
{
    QStringList hidden = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(
        QRegularExpression(QStringLiteral("^\\.")));
    hidden.removeAll(u'.' + kData + QStringLiteral(".lock"));
    return hidden;
}

// The child: every write through files counted; at the killAt-th the
// process dies, before it or (during) with a temporary file beside the
// target, as an atomic write killed halfway leaves it.
inline void dieAtWrite(FileServices& files, int killAt, bool during)
{
    auto writes = std::make_shared<int>(0);
    files.setFaultInjector([writes, killAt, during](const QString& path) {
        if (++*writes != killAt)
            return false;
        const QFileInfo target(path);
        if (during && target.fileName() != kData)
            writeWhole(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                           + QStringLiteral(".k1Ll3d"),
                       QByteArray("half of it"));
        ::kill(::getpid(), SIGKILL);
        return false;
    });
}

struct KillOutcome {
    bool ok = true;
    QString why;
    bool changed = false; // the operation's change is there
};

struct WriteKills {
    const char* title; // "Receipt kill test: ..."
    QStringList operations;
    // A fresh folder for an operation; false when it cannot be made.
    std::function<bool(const QString& op, const QString& folder)> prepare;
    // The later start after the child ended or was killed.
    std::function<KillOutcome(const QString& op, const QString& folder, const QString& scratch)> laterStart;
    // What "changed" is called in the summary line: "the receipt with its
    // record".
    const char* changedWords;
};

inline int runWriteKills(const WriteKills& plan)
{
    int failures = 0;
    std::printf("%s\n", plan.title);
    for (const QString& op : plan.operations) {
        int kills = 0;
        int changed = 0;
        for (int step = 1;; ++step) {
            bool finished = false;
            for (bool during : {false, true}) {
                QTemporaryDir dir;
                const QString folder = dir.filePath(QStringLiteral("data"));
                const QString scratch = dir.filePath(QStringLiteral("scratch"));
                if (!QDir().mkpath(folder) || !QDir().mkpath(scratch) || !plan.prepare(op, folder)) {
                    std::printf("  %s: cannot prepare\n", qPrintable(op));
                    return 1;
                }
                QProcess child;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
                    env.insert(QString::fromLatin1(name), scratch);
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
                child.setProcessEnvironment(env);
                child.setProcessChannelMode(QProcess::ForwardedChannels);
                child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--child"), op, folder, scratch, QString::number(step),
                             during ? QStringLiteral("during") : QStringLiteral("before")});
                if (!child.waitForFinished(60000)) {
                    std::printf("  %s step %d: the child did not end\n", qPrintable(op), step);
                    return 1;
                }
                if (child.exitStatus() == QProcess::NormalExit) {
                    if (child.exitCode() != 0) {
                        std::printf("  %s step %d: the child failed (%d)\n", qPrintable(op), step,
                                    child.exitCode());
                        ++failures;
                    }
                    const KillOutcome whole = plan.laterStart(op, folder, scratch);
                    if (!whole.ok || !whole.changed) {
                        std::printf("  %s, not killed: %s\n", qPrintable(op),
                                    qPrintable(whole.ok ? QStringLiteral("the change is not there")
                                                        : whole.why));
                        ++failures;
                    }
                    finished = true;
                    break;
                }
                ++kills;
                const KillOutcome o = plan.laterStart(op, folder, scratch);
                changed += o.changed;
                if (!o.ok) {
                    ++failures;
                    std::printf("  %s, killed %s write %d: %s\n", qPrintable(op),
                                during ? "during" : "before", step, qPrintable(o.why));
                }
            }
            if (finished) {
                std::printf("  %-7s %d writes, %d kills, %s after %d of them\n", qPrintable(op),
                            step - 1, kills, plan.changedWords, changed);
                if (step == 1) {
                    std::printf("  %s: no write was counted\n", qPrintable(op));
                    ++failures;
                }
                break;
            }
        }
    }
    std::printf(failures ? "FAILED: %d\n" : "passed\n", failures);
    return failures ? 1 : 0;
}

} // namespace quillary::killtest
