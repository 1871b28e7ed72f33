// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real message and input boxes: which window they belong to, and room
// for their titles.
#include "platform/dialogs.h"
#include "support/testplatform.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace quillary;

namespace {

// Runs `look` on the next box that shows, then closes it.
void whenBoxShows(std::function<void(QDialog*)> look)
{
    // The timer is created before the box is asked for, has no parent, and deletes itself once it
    // has found a box, so it keeps firing inside whatever event loop the box runs while the caller
    // waits.
    auto* timer = new QTimer;
    // Polls every 5 ms; if no matching box ever shows, the timer keeps running and is never
    // deleted.
    timer->setInterval(5);
    // Using the timer as the connection context means its deleteLater also drops the connection;
    // look is captured by value because whenBoxShows returns before any box appears.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, look] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QDialog*>(top);
            // Only a visible message or input box counts; another top-level dialog, such as the
            // modal totals window opened later, is skipped so the probe never acts on it.
            if (box && box->isVisible() && (qobject_cast<QMessageBox*>(box)
                                            || qobject_cast<QInputDialog*>(box))) {
                // Stopping before look runs keeps a second tick from reaching the same box;
                // deleteLater waits for the event loop because this lambda is still running on the
                // timer.
                timer->stop();
                timer->deleteLater();
                look(box);
                // Rejecting closes the box as Cancel would, which lets the call that opened it
                // return.
                box->reject();
                return;
            }
        }
    });
    timer->start();
}

} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT

private slots:
    // Each letter in given is a window passed to boxOwner, and owner is the one expected back; the
    // rows follow the priority modal, active, last owner, main. For example "alw" passes a, l and
    // w with no modal window, and a must win.
    void boxOwner_data()
    {
        QTest::addColumn<QString>("given"); // m = modal, a = active, l = last owner, w = main
        QTest::addColumn<QString>("owner");
        QTest::newRow("modal window first") << "malw" << "m";
        QTest::newRow("active window") << "alw" << "a";
        QTest::newRow("right after a box: the last owner") << "lw" << "l";
        QTest::newRow("at start: the main window") << "w" << "w";
        // With no candidate at all the owner is null, which the empty key in names maps to.
        QTest::newRow("nothing") << "" << "";
    }
    void boxOwner()
    {
        QFETCH(QString, given);
        QFETCH(QString, owner);
        QWidget m, a, l, w;
        // pick passes the widget only when its letter occurs in given and null otherwise, so each
        // row sets which of the four arguments are present.
        auto pick = [&](QChar c, QWidget* widget) { return given.contains(c) ? widget : nullptr; };
        QWidget* got = quillary::boxOwner(pick('m', &m), pick('a', &a), pick('l', &l), pick('w', &w));
        // Maps the expected letter back to its widget; the empty key gives nullptr, as value()
        // would for any missing key.
        const QMap<QString, QWidget*> names{{"m", &m}, {"a", &a}, {"l", &l}, {"w", &w}, {"", nullptr}};
        QCOMPARE(got, names.value(owner));
    }

    // A box that follows another belongs to the same window, not to none.
    void boxesBelongToTheWindowThatAsks()
    {
        // The frame must really be active before any box is asked for, because the active window
        // is one of the candidates an owner is chosen from.
        QMainWindow frame;
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QtDialogs dialogs;
        QList<QWidget*> parents;
        // Each probe appends the parent of the box it sees, so parents lists the owners in the
        // order the boxes appeared.
        auto record = [&](QDialog* box) { parents << box->parentWidget(); };
        // A fresh probe is armed before each call, since a probe stops after the first box it
        // finds.
        whenBoxShows(record);
        dialogs.message(QStringLiteral("No information in the present record, it will not be saved"),
                        Buttons::Ok, Icon::None, kAppTitle);
        whenBoxShows(record);
        dialogs.message(QStringLiteral("Quitting Quillary!  Do you want to quit?"),
                        Buttons::OkCancel, Icon::None, QStringLiteral("Quit"));
        whenBoxShows(record);
        dialogs.input(QStringLiteral("Search for:"), QStringLiteral("Search"));
        // All three boxes, the second and third asked for right after a box closed, must belong to
        // the frame.
        QCOMPARE(parents, (QList<QWidget*>{&frame, &frame, &frame}));

        // A modal window asks for its own boxes.
        QDialog totals(&frame);
        // Application modality makes totals the modal window, which comes before the active frame
        // when an owner is picked.
        totals.setWindowModality(Qt::ApplicationModal);
        totals.show();
        // Waiting for exposure puts the modal window on screen before the box is asked for.
        QVERIFY(QTest::qWaitForWindowExposed(&totals));
        whenBoxShows(record);
        dialogs.message(QStringLiteral("Record found"), Buttons::YesNo, Icon::None,
                        QStringLiteral("Search"));
        // parents.last() is the owner of the box just shown.
        QCOMPARE(parents.last(), &totals);
    }

    // A short text with a long title: the box is wide enough for the title.
    // The save dialog of an export opens in the folder of the suggested
    // path with its name filled in; taken as offered, it gives that path.
    void exportDialogOffersTheSuggestedPath()
    {
        // The suggested file lies in a fresh temporary folder, so the folder the dialog opens in
        // can be compared exactly; the name holds blanks and digits.
        QTemporaryDir dir;
        const QString suggested = dir.filePath(QStringLiteral("Taxrecs 2025 summary.pdf"));
        QString folder;
        QStringList offered;
        // The same polling as whenBoxShows, which would skip a file dialog; this one looks for a
        // QFileDialog and accepts it instead of rejecting it.
        auto* timer = new QTimer;
        timer->setInterval(5);
        // Capturing by reference works here because the locals outlive the exportFileName call
        // that the timer fires inside.
        QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(top);
                if (dialog && dialog->isVisible()) {
                    timer->stop();
                    timer->deleteLater();
                    // Folder and preselected files are read before accepting, while the dialog
                    // still shows what it offers.
                    folder = dialog->directory().absolutePath();
                    offered = dialog->selectedFiles();
                    static_cast<QDialog*>(dialog)->accept(); // as the Save button does
                    return;
                }
            }
        });
        timer->start();
        QtDialogs dialogs;
        const std::optional<QString> path = dialogs.exportFileName(
            QStringLiteral("Save as PDF"), QStringLiteral("PDF Files (*.pdf)"), suggested);
        // Both sides are made absolute, so the comparison does not depend on how either path is
        // written.
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
        QCOMPARE(offered, QStringList{suggested});
        // value_or turns an empty result into an empty string, which would not match suggested.
        QCOMPARE(path.value_or(QString()), suggested);
    }

    // Each row pairs a short text with a longer title; input chooses an input box over a message
    // box.
    void boxLeavesRoomForItsTitle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("input");
        QTest::newRow("File open cancelled") << "File open cancelled" << "No new file opened" << false;
        QTest::newRow("short") << "Saved" << "Invalid Amount on the current record" << false;
        QTest::newRow("input") << "Date:" << "Invalid Date on current record" << true;
    }
    void boxLeavesRoomForItsTitle()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(bool, input);
        QtDialogs dialogs;
        int width = 0;
        int needed = 0;
        // Width and room are measured while the box shows, before whenBoxShows rejects it.
        whenBoxShows([&](QDialog* box) {
            width = box->width();
            needed = titleRoom(title, *box);
        });
        if (input)
            dialogs.input(text, title);
        else
            dialogs.message(text, Buttons::Ok, Icon::None, title);
        // Guards against a room too small to mean anything: it must exceed the bare width of the
        // title in the application font.
        QVERIFY(needed > QFontMetrics(QApplication::font()).horizontalAdvance(title));
        // On failure the message prints both numbers, the width first.
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }
};

QUILLARY_TEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
