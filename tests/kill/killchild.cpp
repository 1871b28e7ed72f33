// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The kill test's child: one operation through the record window, or one
// change of many records, after which it waits to be killed (see
// killtest.cpp).

#include "kill/killrun.h"

#include "records/bulkchanges.h"
#include "records/datafile.h"
#include "records/deletedchanges.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>

#include <cstdio>
#include <unistd.h>

namespace quillary::killtest {

namespace {

// The changes of many records, made as the register window makes them (the
// window is not built yet): on the data file opened through the run's file
// services, its deleted records settled first, the changes worked out
// before the child says it is ready.
struct Bulk {
    explicit Bulk(FileServices& files)
        : file(files)
    {
    }
    bool prepare(const QString& operation, const QString& path)
    {
        std::vector<TaxRecord> records;
        if (file.open(path) != OpenStatus::Ok || !settleDeletedOf(file) || !file.readAll(records))
            return false;
        if (operation == QLatin1String("bulktype"))
            changes = kindAndTypeChanges(records, spreadNumbers(kBulkTyped), Kind{true, false},
                                         QStringLiteral("Supplies"));
        return true;
    }
    // Why the change failed; empty when it was made.
    QString run(const QString& operation)
    {
        QString error;
        if (operation == QLatin1String("bulktype")) {
            if (applyChanges(file, changes, false, &error) == ChangeStatus::Ok)
                return QString();
        } else if (deleteRecordsKept(file, spreadNumbers(kBulkDeleted),
                                     QDateTime::currentDateTime(), nullptr, &error)
                   == DeletedStatus::Ok) {
            return QString();
        }
        return error.isEmpty() ? QStringLiteral("failed") : error;
    }

    DataFile file;
    std::vector<RecordChange> changes;
};

} // namespace

int runChild(const QString& operation, const QString& folder, const QString& scratch, bool finish)
{
    Run run(scratch);
    const QString data = folder + u'/' + kData;
    Bulk bulk(run.files);
    Quillary* w = nullptr;
    if (isBulk(operation) ? !bulk.prepare(operation, data) : !(w = run.open(data))) {
        std::fprintf(stderr, "child: %s cannot be opened\n", qPrintable(data));
        return 2;
    }
    auto click = [w](const char* name) {
        if (QPushButton* b = w->findChild<QPushButton*>(QString::fromLatin1(name)))
            b->click();
    };
    auto type = [w](const char* name, const QString& text) {
        if (QLineEdit* box = w->findChild<QLineEdit*>(QString::fromLatin1(name)))
            box->setText(text);
    };
    if (operation == QLatin1String("delete") || operation == QLatin1String("undo")
        || operation == QLatin1String("restore")) {
        // A record in the middle, chosen without a save.
        w->Presrecord = w->Lastrecord / 2;
        w->uprec();
    }
    if (operation == QLatin1String("undo")) {
        click("Command4");
    } else if (operation == QLatin1String("restore")) {
        // Deleted one after the other from one place.
        for (int i = 0; i < kRestored; ++i) {
            w->Presrecord = (w->Lastrecord + i) / 2;
            w->uprec();
            click("Command4");
        }
    } else if (operation == QLatin1String("saveas")) {
        run.dialogs.saveAs = folder + u'/' + kOther;
    }

    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    if (operation == QLatin1String("delete")) {
        click("Command4");
    } else if (operation == QLatin1String("sortdate")) {
        w->sortdate_Click();
    } else if (operation == QLatin1String("sorttype")) {
        w->sorttype_Click();
    } else if (operation == QLatin1String("add")) {
        click("Command3");
        type("Text2", QStringLiteral("added when killed"));
        type("Text6", QStringLiteral("99.5"));
        click("Command7");
    } else if (operation == QLatin1String("edit")) {
        type("Text2", QStringLiteral("edited when killed"));
        click("Command7");
    } else if (operation == QLatin1String("saveas")) {
        w->safil_Click();
    } else if (operation == QLatin1String("undo")) {
        QAction* undo = w->findChild<QAction*>(QStringLiteral("undodel"));
        if (undo)
            undo->trigger();
    } else if (operation == QLatin1String("restore")) {
        w->delrecs_Click();
    }
    const QString bulkFailure = isBulk(operation) ? bulk.run(operation) : QString();
    const qint64 us = timer.nsecsElapsed() / 1000;
    std::printf("done %lld\n", static_cast<long long>(us));
    std::fflush(stdout);
    if (!bulkFailure.isEmpty()) {
        std::fprintf(stderr, "child: %s: %s\n", qPrintable(operation), qPrintable(bulkFailure));
        return 4;
    }
    if (!run.dialogs.shown.isEmpty()) {
        std::fprintf(stderr, "child: unexpected boxes: %s\n",
                     qPrintable(run.dialogs.shown.join(QStringLiteral(" | "))));
        return 3;
    }
    if (finish)
        return 0;
    for (;;)
        ::pause();
}

} // namespace quillary::killtest
