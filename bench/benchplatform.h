// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Platform services for the benchmarks of windows: no box is expected, no
// help is opened, and the default printer writes into one PDF file.

#include "platform/dialogs.h"
#include "platform/fileservices.h"
#include "platform/help.h"
#include "platform/printer.h"
#include "platform/settingsstore.h"
#include "records/datafile.h"
#include "session/appstate.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QString>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace quillary::bench {

// Notes the paint of a widget, for a figure that runs until the widget
// has painted.
class PaintWatch final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
    bool painted = false;
};

// Runs step, then the event loop until surface has painted; the time that
// took, in milliseconds.
inline double untilPainted(QWidget* surface, const std::function<void()>& step)
{
    PaintWatch watch;
    surface->installEventFilter(&watch);
    QElapsedTimer timer;
    timer.start();
    step();
    surface->update();
    while (!watch.painted && timer.elapsed() < 10000)
        QApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    surface->removeEventFilter(&watch);
    return ms;
}

// The same until a table's rows have painted.
inline double untilPainted(QTableView* table, const std::function<void()>& step)
{
    return untilPainted(table->viewport(), step);
}


// Any box would mean the run went wrong: report it and answer No.
class NoDialogs final : public Dialogs {
public:
    Answer message(const QString& text, Buttons, Icon, const QString&) override
    {
        if (answer) {
            ++answered;
            return *answer;
        }
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        failed = true;
        return Answer::No;
    }
    QString input(const QString&, const QString&) override { return {}; }
    int choose(const QString& text, const QStringList& choices, Icon, const QString&) override
    {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(text));
        failed = true;
        return int(choices.size()) - 1;
    }
    std::optional<QString> openFileName(const QString&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const QString&) override { return std::nullopt; }
    std::optional<QStringList> importFileNames(const QString&, const QString&) override
    {
        if (files.isEmpty())
            return std::nullopt;
        return files;
    }
    // A window shown modally is closed at once, with OK when acceptModal
    // is set (its choices as it opened), else as cancelled.
    void runModal(QDialog& dialog) override
    {
        if (acceptModal)
            dialog.accept();
    }
    bool failed = false;
    bool acceptModal = false;
    // While set, every message box is answered so (a question the run
    // expects), and counted.
    std::optional<Answer> answer;
    int answered = 0;
    // The files chosen when files are asked for.
    QStringList files;
};

class NoHelp final : public HelpService {
public:
    void showSection(const QString&) override {}
};

// The default printer's output goes into one PDF file.
class PdfOnlyPrinter final : public Printer {
public:
    explicit PdfOnlyPrinter(QString path)
        : path_(std::move(path))
    {
    }
    bool hasDefaultPrinter() const override { return true; }

protected:
    bool setUp(QPrinter& printer, const PrintTarget&, QString*) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path_);
        return true;
    }

private:
    QString path_;
};

// A temporary folder with a data file of the given records in it, and the
// services a window runs on; the default printer writes into pdfPath.
struct BenchPlatform {
    explicit BenchPlatform(const QString& pdfName)
        : pdfPath(dir.filePath(pdfName))
        , dataPath(dir.filePath(QStringLiteral("Taxrecs.dat")))
    {
        state.filename = dataPath;
    }
    bool writeData(const std::vector<TaxRecord>& records) const
    {
        QFile f(dataPath);
        return f.open(QIODevice::WriteOnly) && f.write(encodeRecords(records)) >= 0;
    }

    QTemporaryDir dir;
    const QString pdfPath;
    const QString dataPath;
    NoDialogs dialogs;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    FileServices files;
    NoHelp help;
    PdfOnlyPrinter printer{pdfPath};
    AppState state{Platform{dialogs, settings, files, help, printer}};
};

// A table whose cells hold one short text each and nothing else: what any
// table of that many rows costs to paint.
class BareModel final : public QAbstractTableModel {
public:
    BareModel(int rows, int columns) : rows_(rows), columns_(columns) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : columns_;
    }
    QVariant data(const QModelIndex&, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("x")) : QVariant();
    }

private:
    int rows_;
    int columns_;
};

// The floor of opening a window on a data file, F: every record read, then
// a bare table of the window's size and rows shown and painted once (in the
// workspace when one is given, on its own otherwise). Milliseconds; -1 when
// the file could not be read.
inline double openingFloor(const QString& dataPath, const QSize& size, int rows, int columns,
                           QMdiArea* area = nullptr)
{
    FileServices files;
    DataFile file(files);
    std::vector<TaxRecord> records;
    QElapsedTimer timer;
    timer.start();
    if (file.open(dataPath) != OpenStatus::Ok || !file.readAll(records))
        return -1;
    BareModel model(rows, columns);
    auto* table = new QTableView;
    table->setModel(&model);
    QWidget* shown = table;
    if (area)
        shown = area->addSubWindow(table);
    shown->resize(size);
    const double reading = double(timer.nsecsElapsed()) / 1e6;
    const double ms = reading + untilPainted(table, [shown] { shown->show(); });
    delete shown;
    return ms;
}

} // namespace quillary::bench
