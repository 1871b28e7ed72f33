// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the kill test's two sides share (killtest.cpp): the platform of one
// program run, which the child runs its operation on and the parent its
// later start, the files they work on, and the child itself
// (killchild.cpp).

#include "forms/record/quillary.h"
#include "forms/record/recordwindows.h"
#include "platform/dialogs.h"
#include "platform/fileservices.h"
#include "platform/settingsstore.h"
#include "records/taxrecord.h"
#include "session/appstate.h"
#include "support/pdfprinter.h"
#include "support/testplatform.h"

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <vector>

namespace quillary::killtest {

// How many records the restore deletes first (from the middle) and puts back.
inline constexpr int kRestored = 3;
inline const QString kData = QStringLiteral("Taxrecs.dat");
inline const QString kOther = QStringLiteral("other.dat");

// The changes of many records at once, which the register window makes:
// the kind and type of 10,000 records, and 50 records deleted and kept,
// each spread evenly through the file of 32,767 records.
inline constexpr int kBulkTyped = 10000;
inline constexpr int kBulkDeleted = 50;
inline bool isBulk(const QString& operation)
{
    return operation.startsWith(QLatin1String("bulk"));
}
inline std::vector<int> spreadNumbers(int count)
{
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(1 + int(qint64(i) * kMaxRecords / count));
    return numbers;
}

// Answers every box as a user pressing Enter would, remembering what was
// shown; the Save File As dialog answers with the name given.
class AnsweringDialogs final : public Dialogs {
public:
    QString saveAs;
    QStringList shown;

    Answer message(const QString& text, Buttons buttons, Icon, const QString& title) override
    {
        shown << title + QStringLiteral(": ") + text;
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    QString input(const QString& prompt, const QString& title) override
    {
        shown << title + QStringLiteral(": ") + prompt;
        return QString();
    }
    // The button chosen: the last (the one Escape presses) unless set.
    int choice = -1;
    int choose(const QString& text, const QStringList& choices, Icon, const QString& title) override
    {
        shown << title + QStringLiteral(": ") + text;
        return choice >= 0 ? choice : int(choices.size()) - 1;
    }
    std::optional<QString> openFileName(const QString&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const QString&) override { return saveAs; }
    // Attach Receipt: the receipt given, if any.
    QString receipt;
    std::optional<QString> importFileName(const QString&, const QString&) override
    {
        return receipt.isEmpty() ? std::nullopt : std::optional<QString>(receipt);
    }
    // Deleted Records: every record listed is chosen and put back. Split
    // Record: the first part 40% of the whole, the second the rest.
    void runModal(QDialog& dialog) override
    {
        if (dialog.objectName() == QLatin1String("SplitDialog")) {
            auto* first = dialog.findChild<QLineEdit*>(QStringLiteral("SplitAmount1"));
            auto* second = dialog.findChild<QLineEdit*>(QStringLiteral("SplitAmount2"));
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("SplitOk"));
            if (first && second && ok) {
                first->setText(QStringLiteral("40%"));
                second->setText(QStringLiteral("60%"));
                ok->click();
            }
            return;
        }
        auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("DeletedList"));
        auto* restore = dialog.findChild<QPushButton*>(QStringLiteral("RestoreButton"));
        if (list && restore) {
            list->selectAll();
            restore->click();
        }
    }
};

// The platform of one program run, with its settings in `scratch`.
struct Run {
    explicit Run(const QString& scratch)
        : settings(scratch + QStringLiteral("/settings.ini"))
        , printer(scratch)
        , state(Platform{dialogs, settings, files, help, printer})
        , windows(state, area)
    {
    }
    ~Run()
    {
        for (QMdiSubWindow* sub : area.subWindowList())
            delete sub;
    }
    Quillary* open(const QString& path)
    {
        state.filename = path;
        return qobject_cast<Quillary*>(windows.open().window);
    }

    AnsweringDialogs dialogs;
    SettingsStore settings;
    FileServices files;
    test::RecordingHelp help;
    test::PdfPrinter printer;
    AppState state;
    QMdiArea area;
    QuillaryWindows windows;
};

// The child: runs one operation on the files in folder, with its settings
// in scratch, saying "ready" before it and "done <microseconds>" after it;
// then waits to be killed, or ends when finish is set.
int runChild(const QString& operation, const QString& folder, const QString& scratch, bool finish);

} // namespace quillary::killtest
