// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "filecommands_fixture.h"

#include <sys/stat.h>

using namespace quillary;
using namespace quillary::test;

namespace {

// Returns the inode number of the file at path, or 0 when stat fails. saveAsSameFile compares the
// value before and after Save File As to show that the path still names the same file and was not
// replaced by a rewritten one.
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Decodes every record in the file and returns record n, counted from 1. Any n outside 1 to the
// record count gives a default TaxRecord, so a three-record file returns records[2] for n = 3 and
// an empty record for n = 0 or n = 4.
TaxRecord recordOf(const QString& path, int n)
{
    const std::vector<TaxRecord> records = decodeRecords(fileContents(path));
    return n >= 1 && n <= int(records.size()) ? records[n - 1] : TaxRecord();
}

// Reads the Description field of record n with its blanks trimmed, so a check against "Item 3"
// does not depend on padding. An out-of-range n reads the field of a default record.
QString descriptionOf(const QString& path, int n)
{
    return trimBlanks(recordOf(path, n).field(Field::Description));
}

// Maps each menu to its menuAction in the same order. The result compares directly with a menu
// bar's actions() list, which checks both which menus are on the bar and their order.
QList<QAction*> menuActions(const QList<QMenu*>& menus)
{
    QList<QAction*> out;
    for (QMenu* m : menus)
        out << m->menuAction();
    return out;
}

} // namespace

// Every test function builds its own Program, so nothing carries over between tests except
// pinned_, which lives for the whole run.
class TestFileCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<PinnedDay> pinned_;

private slots:
    // Qt calls initTestCase once before the first test function and cleanupTestCase once after the
    // last, so every test runs while this one PinnedDay exists.
    void initTestCase() { pinned_ = std::make_unique<PinnedDay>(QDate(2024, 6, 15)); }

    void cleanupTestCase() { pinned_.reset(); }

    // A record window's recent entry loads its second window on the entry's
    // file the first time, and afterwards only brings that window forward.
    void recentEntryOfRecordWindow()
    {
        Program p;
        const QString a = p.path("a.dat"), b = p.path("b.dat"), c = p.path("c.dat");
        writeRecords(a, 3);
        writeRecords(b, 2);
        writeRecords(c, 1);
        // The stored list is in the order a, b, c, and the first check expects the window's recent
        // entries in that same order.
        p.storeRecent({a, b, c});
        p.start();
        QCOMPARE(p.windows().size(), 1);
        Quillary* A = p.windows().first();
        QCOMPARE(Program::recentCaptions(fileMenuOf(A)), (QStringList{a, b, c}));

        // This edit is never saved. The check that record 3 of a still reads Item 3 shows that
        // triggering a recent entry does not store the current record first.
        box(A, "Text2")->setText("not saved by the entry");
        // Entry 2 is b, the second stored path, which is not open in any window yet, so a second
        // window is made.
        action(A, "mnuFileArray2")->trigger();
        QCOMPARE(p.windows().size(), 2);
        // A QPointer clears itself if the window is deleted, so later checks can tell whether B
        // still exists.
        QPointer<Quillary> B = A->newtax;
        QVERIFY(B);
        QCOMPARE(B->presfile, b);
        QCOMPARE(p.active(), B.data());
        QCOMPARE(descriptionOf(a, 3), QStringLiteral("Item 3"));
        // B put its file first; A's own UpdateMenu then put A's file back on
        // top of the stored list and of the frame's copy.
        QCOMPARE(Program::recentCaptions(fileMenuOf(B)), (QStringList{b, a, c}));
        // The stored list has four slots, and the empty fourth one compares as an empty string. It
        // is back to a, b, c because A's update ran after B's.
        QCOMPARE(p.stored(), (QStringList{a, b, c, ""}));
        QCOMPARE(p.frameList(), (QStringList{a, b, c, ""}));

        // A comes forward again before entry 3 (c) is triggered. Because A already has B as its
        // newtax, no third window opens. B comes forward and keeps b, while the shared state
        // records c as the file name.
        p.activate(A);
        action(A, "mnuFileArray3")->trigger();
        QCOMPARE(p.windows().size(), 2);
        QCOMPARE(p.active(), B.data());
        QCOMPARE(B->presfile, b);
        QCOMPARE(p.state.filename, c);
        QCOMPARE(p.stored(), (QStringList{a, b, c, ""}));
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }

    void recentListKeepsEveryOpenedFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("files");
        // Letters a to d and f stand for paths built below. An empty string stands for an empty
        // slot in the four-slot list.
        QTest::addColumn<QStringList>("expected"); // a to d stored, f the new file
        QTest::newRow("New File, two files") << "nefil" << 2 << QStringList{"a", "f", "", ""};
        QTest::newRow("Open File, two files") << "opfil" << 2 << QStringList{"f", "a", "", ""};
        QTest::newRow("recent entry, two files") << "entry" << 2 << QStringList{"a", "f", "", ""};
        // With a to d already stored, New File puts f second after a, and d falls off the four
        // slots. Open File instead puts f first.
        QTest::newRow("New File, five files") << "nefil" << 5 << QStringList{"a", "f", "b", "c"};
        QTest::newRow("Open File, five files") << "opfil" << 5 << QStringList{"f", "a", "b", "c"};
        QTest::newRow("recent entry, five files") << "entry" << 5 << QStringList{"a", "f", "b", "c"};
    }

    // A file opened from a record window stays on the list when the window's
    // own UpdateMenu runs after the new window's: every path once, and the
    // asking window's file first where it updates last.
    void recentListKeepsEveryOpenedFile()
    {
        QFETCH(QString, command);
        QFETCH(int, files);
        QFETCH(QStringList, expected);
        Program p;
        QMap<QString, QString> paths;
        // Five distinct files with one record each. Which of them end up stored depends on the
        // files column.
        for (const char* n : {"a", "b", "c", "d", "f"}) {
            paths[n] = p.path(QStringLiteral("%1.dat").arg(n));
            writeRecords(paths[n], 1);
        }
        // The two-file rows store only a, so with f there are two files. The five-file rows store
        // a to d.
        p.storeRecent(files == 2 ? QStringList{paths["a"]}
                                 : QStringList{paths["a"], paths["b"], paths["c"], paths["d"]});
        p.start();
        Quillary* A = p.windows().first();

        // The answer is queued before the trigger so that the file dialog the command shows
        // receives f.
        p.dialogs.answerOpenFile(paths["f"]);
        // The "entry" rows also open f through New File first. They then reach it a second time
        // through the recent menu.
        action(A, command == "opfil" ? "opfil" : "nefil")->trigger();
        QVERIFY(A->newtax);
        QCOMPARE(A->newtax->presfile, paths["f"]);
        if (command == "entry") {
            // The new file now shows in the asking window's own menu; its
            // entry opens the file again once that window is closed.
            action(A->newtax, "clfil")->trigger();
            Program::settle();
            QVERIFY(!A->newtax);
            p.activate(A);
            const QStringList captions = Program::recentCaptions(fileMenuOf(A));
            // indexOf gives -1 when f is not in the menu, so k becomes 0 and QVERIFY2 fails while
            // printing the captions. Otherwise k is the one-based entry number: f at index 1 is
            // triggered as mnuFileArray2.
            const int k = int(captions.indexOf(paths["f"])) + 1;
            QVERIFY2(k >= 1, qPrintable(captions.join(", ")));
            action(A, qPrintable(QStringLiteral("mnuFileArray%1").arg(k)))->trigger();
            QVERIFY(A->newtax);
            QCOMPARE(A->newtax->presfile, paths["f"]);
        }

        // Letters are turned back into paths, and empty slots become empty strings, so the list
        // compares directly with the four stored slots and the frame's copy.
        QStringList want;
        for (const QString& n : expected)
            want << (n.isEmpty() ? QString() : paths[n]);
        QCOMPARE(p.stored(), want);
        QCOMPARE(p.frameList(), want);
        // The menu shows only the filled slots. Filtering on "." keeps the non-empty strings, so
        // {a, f, "", ""} becomes {a, f}. The Open File rows skip this check.
        if (command != "opfil")
            QCOMPARE(Program::recentCaptions(fileMenuOf(A)), want.filter(QRegularExpression(".")));
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }

    // With no record window left, the frame's entries open a window and move
    // the file to the top of the frame's list.
    void recentEntryOfFrame()
    {
        Program p;
        const QString a = p.path("a.dat"), b = p.path("b.dat");
        writeRecords(a, 3);
        writeRecords(b, 2);
        p.storeRecent({a, b});
        p.start();
        // Closing the only record window leaves the frame alone, and its own File menu carries the
        // recent entries.
        action(p.windows().first(), "clfil")->trigger();
        Program::settle();
        QVERIFY(p.windows().isEmpty());
        QCOMPARE(Program::recentCaptions(fileMenuOf(p.frame.get())), (QStringList{a, b}));

        action(p.frame.get(), "mnuFileArray2")->trigger();
        QCOMPARE(p.windows().size(), 1);
        QCOMPARE(p.windows().first()->presfile, b);
        // With no record window to update after the new one, b stays on top of the frame's menu,
        // the stored list and the frame's copy. In the record-window case, the asking window's
        // later update put its own file back first.
        QCOMPARE(Program::recentCaptions(fileMenuOf(p.frame.get())), (QStringList{b, a}));
        QCOMPARE(p.stored(), (QStringList{b, a, "", ""}));
        QCOMPARE(p.frameList(), (QStringList{b, a, "", ""}));
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }

    // An entry no window can open, not even with the default file, gives
    // the frame's error box.
    void recentEntryOfFrameThatCannotBeOpened()
    {
        Program p;
        const QString a = p.path("a.dat");
        // A path under /proc, where no file can be created, so opening this entry fails.
        const QString gone = QStringLiteral("/proc/quillary/gone.dat");
        writeRecords(a, 1);
        p.storeRecent({a, gone});
        p.start();
        action(p.windows().first(), "clfil")->trigger();
        Program::settle();

        // Not even the default file can be made in this working folder.
        QDir::setCurrent(QStringLiteral("/proc"));
        // Three OK answers are queued for the boxes this failure shows. The first is titled "No
        // file" and the last is the frame's error box.
        p.dialogs.answerMessage(Answer::Ok).answerMessage(Answer::Ok).answerMessage(Answer::Ok);
        action(p.frame.get(), "mnuFileArray2")->trigger();
        // The test folder is made the working folder again before the checks. Relative names such
        // as a.dat in other tests resolve against it.
        QDir::setCurrent(p.dir.path());

        QVERIFY(p.windows().isEmpty());
        const ShownBox last = p.dialogs.last();
        QCOMPARE(last.text, QStringLiteral("Error encountered while trying to open file, please retry."));
        QCOMPARE(last.title, QStringLiteral("Text Editor"));
        QCOMPARE(last.icon, Icon::Exclamation);
        QCOMPARE(last.buttons, Buttons::Ok);
        QCOMPARE(p.dialogs.shown().first().title, QStringLiteral("No file"));
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }

    // New File with the name of a missing file: a new window on a new,
    // empty file that starts an add.
    void newFileOnMissingFile()
    {
        Program p;
        const QString a = p.path("a.dat"), fresh = p.path("fresh.dat");
        writeRecords(a, 3);
        p.storeRecent({a});
        p.start();
        Quillary* A = p.windows().first();
        // Unlike the recent entry, New File stores this edit into record 3 of a before switching,
        // as the check on record 3 shows.
        box(A, "Text2")->setText("saved first");

        // Two answers: the New File dialog receives the missing path, then OK closes the "No
        // records" message.
        p.dialogs.answerOpenFile(fresh).answerMessage(Answer::Ok);
        action(A, "nefil")->trigger();

        QCOMPARE(p.dialogs.shown().at(0).kind, ShownBox::Kind::OpenFile);
        QCOMPARE(p.dialogs.shown().at(0).title, QStringLiteral("New File"));
        QCOMPARE(p.dialogs.shown().at(1).text, QStringLiteral("No records, one will now be added."));
        QCOMPARE(descriptionOf(a, 3), QStringLiteral("saved first"));
        QCOMPARE(p.windows().size(), 2);
        Quillary* N = A->newtax;
        QVERIFY(N);
        QCOMPARE(p.active(), N);
        QCOMPARE(N->presfile, fresh);
        QCOMPARE(N->windowTitle(), fresh);
        // The new file exists with size 0, and the new window starts adding record 1 at once.
        QVERIFY(N->isAdding());
        QCOMPARE(N->findChild<QLabel*>("Label9")->text(), QStringLiteral("Adding Record Number  1"));
        QVERIFY(QFile::exists(fresh));
        QCOMPARE(QFileInfo(fresh).size(), 0);
        // N's menu lists fresh before a, but the stored list still starts with a, because A's
        // update ran after N's.
        QCOMPARE(Program::recentCaptions(fileMenuOf(N)), (QStringList{fresh, a}));
        QCOMPARE(p.stored().first(), a);
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }

    // The window New File opens sits cascaded from the first, and the frame
    // grows so both show whole.
    void newWindowIsCascadedInsideTheFrame()
    {
        Program p;
        const QString a = p.path("a.dat"), b = p.path("b.dat");
        writeRecords(a, 2);
        writeRecords(b, 2);
        p.storeRecent({a});
        p.start();
        Quillary* A = p.windows().first();
        p.dialogs.answerOpenFile(b);
        action(A, "nefil")->trigger();
        Quillary* B = A->newtax;
        QVERIFY(B);
        // Pending events are processed so that sub-window positions and the frame's size are final
        // before they are read.
        QCoreApplication::processEvents();
        // A positive offset on both axes is the cascade: B sits below and to the right of A.
        const QPoint offset = B->subWindow()->pos() - A->subWindow()->pos();
        QVERIFY(offset.x() > 0 && offset.y() > 0);
        // Sub-window geometry is relative to the MDI area's viewport, so a rectangle at the origin
        // with the viewport's size tests that each window shows whole.
        const QRect space(QPoint(), p.frame->mdiArea()->viewport()->size());
        QVERIFY(space.contains(A->subWindow()->geometry()));
        QVERIFY(space.contains(B->subWindow()->geometry()));
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }

    void secondNewOrOpen_data()
    {
        QTest::addColumn<QString>("command");
        // The title the file dialog must show for that command.
        QTest::addColumn<QString>("title");
        QTest::newRow("New File") << "nefil" << "New File";
        QTest::newRow("Open File") << "opfil" << "Open File";
    }

    // While the window opened the first time is open, a second New or Open
    // only brings it forward; once it is closed, it is loaded again.
    void secondNewOrOpen()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        // The command string doubles as the object name of the action that is triggered.
        const QByteArray name = command.toLatin1();
        Program p;
        const QString a = p.path("a.dat"), b = p.path("b.dat"), c = p.path("c.dat");
        writeRecords(a, 3);
        writeRecords(b, 2);
        writeRecords(c, 1);
        p.storeRecent({a});
        p.start();
        Quillary* A = p.windows().first();

        p.dialogs.answerOpenFile(b);
        action(A, name)->trigger();
        // The last box shown here is the file dialog, so its title tells which command ran.
        QCOMPARE(p.dialogs.last().title, title);
        QPointer<Quillary> B = A->newtax;
        QVERIFY(B);
        QCOMPARE(B->presfile, b);

        // A comes forward and asks again with c. B already exists, so B only comes forward and
        // keeps showing b, while the shared state records c.
        p.activate(A);
        p.dialogs.answerOpenFile(c);
        action(A, name)->trigger();
        QCOMPARE(p.windows().size(), 2);
        QCOMPARE(p.active(), B.data());
        QCOMPARE(B->presfile, b);
        QCOMPARE(p.state.filename, c);

        // After B closes and the program settles, the QPointer is null, and the same command with
        // c makes a new window on c.
        action(B, "clfil")->trigger();
        Program::settle();
        QVERIFY(!B);
        QCOMPARE(p.windows().size(), 1);
        p.dialogs.answerOpenFile(c);
        action(A, name)->trigger();
        QCOMPARE(p.windows().size(), 2);
        QVERIFY(A->newtax);
        QCOMPARE(A->newtax->presfile, c);
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }

    void cancelledDialog_data()
    {
        QTest::addColumn<QString>("command");
        // Chooses whether the cancel answer goes to a save dialog or an open dialog.
        QTest::addColumn<bool>("saveDialog");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        // The text and title of the box expected after the cancel.
        QTest::newRow("New File") << "nefil" << false << "New File Cancelled" << "Quillary2";
        QTest::newRow("Open File") << "opfil" << false << "File open cancelled"
                                   << "No new file opened";
        QTest::newRow("Save File As") << "safil" << true << "Save File Cancelled" << "Quillary2";
    }

    void cancelledDialog()
    {
        QFETCH(QString, command);
        QFETCH(bool, saveDialog);
        QFETCH(QString, text);
        QFETCH(QString, title);
        Program p;
        const QString a = p.path("a.dat");
        writeRecords(a, 2);
        p.storeRecent({a});
        p.start();
        Quillary* A = p.windows().first();
        const QString filenameBefore = p.state.filename;

        // std::nullopt answers the dialog as cancelled.
        if (saveDialog)
            p.dialogs.answerSaveFile(std::nullopt);
        else
            p.dialogs.answerOpenFile(std::nullopt);
        // OK closes the cancellation box.
        p.dialogs.answerMessage(Answer::Ok);
        action(A, command.toLatin1())->trigger();

        const ShownBox last = p.dialogs.last();
        QCOMPARE(last.text, text);
        QCOMPARE(last.title, title);
        QCOMPARE(last.icon, Icon::None);
        QCOMPARE(last.buttons, Buttons::Ok);
        // After any of the cancels, the window keeps its file, still open, and the shared file
        // name is unchanged.
        QCOMPARE(p.windows().size(), 1);
        QCOMPARE(A->presfile, a);
        QCOMPARE(p.state.filename, filenameBefore);
        QVERIFY(A->dataFile().isOpen());
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }

    void saveAsSameFile_data()
    {
        QTest::addColumn<QString>("name");
        // An empty name means the dialog is answered with a's full path. "a.dat" names the same
        // file relative to the working folder.
        QTest::newRow("same path") << QString();
        QTest::newRow("relative name of the same file") << "a.dat";
    }

    // The same file: nothing is copied or reopened, the caption is set.
    void saveAsSameFile()
    {
        QFETCH(QString, name);
        Program p;
        const QString a = p.path("a.dat");
        writeRecords(a, 2);
        p.storeRecent({a});
        p.start();
        Quillary* A = p.windows().first();
        // The inode and the open file number are taken before Save File As. Unchanged values
        // afterwards show the file was neither rewritten nor reopened.
        const ino_t before = inodeOf(a);
        const int fileNo = A->dataFile().fileNumber();

        p.dialogs.answerSaveFile(name.isEmpty() ? a : name);
        action(A, "safil")->trigger();

        QCOMPARE(p.dialogs.last().title, QStringLiteral("Save File as"));
        QCOMPARE(inodeOf(a), before);
        QCOMPARE(A->dataFile().fileNumber(), fileNo);
        QCOMPARE(A->presfile, a);
        QCOMPARE(A->windowTitle(), a);
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }

    // Save File As to another path: both files hold the same records, the
    // window goes on with the copy, the old file is left as it was.
    void saveAsAnotherPath()
    {
        Program p;
        const QString a = p.path("a.dat"), copy = p.path("copy.dat");
        writeRecords(a, 3);
        p.storeRecent({a});
        p.start();
        Quillary* A = p.windows().first();
        // The edit is stored into record 3 of a before the copy is made, as the first check shows.
        box(A, "Text2")->setText("before the copy");

        p.dialogs.answerSaveFile(copy);
        action(A, "safil")->trigger();

        QCOMPARE(descriptionOf(a, 3), QStringLiteral("before the copy"));
        // The copy matches a byte for byte, including the record just saved.
        QCOMPARE(fileContents(copy), fileContents(a));
        QCOMPARE(A->presfile, copy);
        QCOMPARE(A->windowTitle(), copy);
        QCOMPARE(A->Lastrecord, 3);
        QCOMPARE(A->Presrecord, 3);
        QCOMPARE(p.state.filename, copy);
        QCOMPARE(p.frameList().first(), copy);
        QCOMPARE(p.stored().first(), copy);
        QCOMPARE(Program::recentCaptions(fileMenuOf(p.frame.get())).first(), copy);
        // The lock moves to the copy, and the lock file of a is gone.
        QVERIFY(p.heldLock(A) && p.heldLock(A)->isLocked());
        QCOMPARE(p.heldLock(A)->dataFile(), copy);
        QVERIFY(!QFile::exists(DataFileLock::lockFileNameFor(a)));

        // The contents of a are kept so the following save can be shown to reach only the copy.
        const QByteArray old = fileContents(a);
        box(A, "Text2")->setText("after the copy");
        // As the inline note says, clicking First saves record 3, which must land in the copy and
        // leave a as kept.
        button(A, "Command7")->click(); // First: saves record 3
        QCOMPARE(descriptionOf(copy, 3), QStringLiteral("after the copy"));
        QCOMPARE(fileContents(a), old);
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }

    void saveAsFails_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("existing");
        // Nothing can be created under /proc, so the copy cannot even start.
        QTest::newRow("folder where nothing can be made") << "/proc/quillary/copy.dat" << false;
        QTest::newRow("good file, disk full") << "good.dat" << true;
    }

    // A failed copy leaves whatever stood at the new name as it was, and
    // the window goes on with its own file.
    void saveAsFails()
    {
        QFETCH(QString, target);
        QFETCH(bool, existing);
        Program p;
        const QString a = p.path("a.dat");
        if (existing) {
            // The relative name is made a path in the test folder, and one record is written there
            // so there is something to leave untouched.
            target = p.path(target);
            writeRecords(target, 1, 50);
            // The fault injector picks the target by DataFileLock identity rather than by
            // spelling, so another name for the same file is still caught.
            p.files.setFaultInjector([target](const QString& path) {
                return DataFileLock::identity(path) == DataFileLock::identity(target);
            });
        }
        const QByteArray targetBefore = fileContents(target);
        writeRecords(a, 3);
        p.storeRecent({a});
        p.start();
        Quillary* A = p.windows().first();
        const QStringList storedBefore = p.stored();

        // Three answers: the save dialog gets the target, one OK closes the error box that names
        // both files, and the other closes the cancel box.
        p.dialogs.answerSaveFile(target).answerMessage(Answer::Ok).answerMessage(Answer::Ok);
        action(A, "safil")->trigger();

        const QList<ShownBox>& shown = p.dialogs.shown();
        // Exactly three boxes in order: the save dialog, the error, and "Save File Cancelled".
        QCOMPARE(shown.size(), 3);
        QVERIFY(shown.at(1).text.contains(target));
        QVERIFY(shown.at(1).text.contains(a));
        QCOMPARE(shown.at(1).icon, Icon::Exclamation);
        QCOMPARE(shown.at(2).text, QStringLiteral("Save File Cancelled"));
        QCOMPARE(fileContents(target), targetBefore);
        QCOMPARE(A->presfile, a);
        QCOMPARE(A->windowTitle(), a);
        QVERIFY(A->dataFile().isOpen());
        QCOMPARE(p.stored(), storedBefore);
        // The lock stays on a, and a later save still goes to a.
        QVERIFY(p.heldLock(A) && p.heldLock(A)->isLocked());
        QCOMPARE(p.heldLock(A)->dataFile(), a);

        box(A, "Text2")->setText("still here");
        button(A, "Command7")->click();
        QCOMPARE(descriptionOf(a, 3), QStringLiteral("still here"));
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }

    // Replacing a file another window has open would take it away from
    // under that window.
    void saveAsOntoFileOfAnotherWindow()
    {
        Program p;
        const QString a = p.path("a.dat"), b = p.path("b.dat");
        writeRecords(a, 3);
        writeRecords(b, 2);
        p.storeRecent({a});
        p.start();
        Quillary* A = p.windows().first();
        // b is opened in a second window whose file Save File As then names.
        p.dialogs.answerOpenFile(b);
        action(A, "opfil")->trigger();
        const QByteArray bBefore = fileContents(b);

        p.activate(A);
        // Box 0 is the open dialog and box 1 the save dialog. Box 2 is the message naming b, and
        // the last box is the cancel.
        p.dialogs.answerSaveFile(b).answerMessage(Answer::Ok).answerMessage(Answer::Ok);
        action(A, "safil")->trigger();

        QVERIFY(p.dialogs.shown().at(2).text.contains(b));
        QCOMPARE(p.dialogs.last().text, QStringLiteral("Save File Cancelled"));
        QCOMPARE(fileContents(b), bBefore);
        QCOMPARE(A->presfile, a);
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }

    // Close and Save File of the last window: the record is saved once, the
    // file closed, and the frame's own menus are back.
    void closeAndSaveLastWindow()
    {
        Program p;
        const QString a = p.path("a.dat");
        writeRecords(a, 3);
        p.storeRecent({a});
        p.start();
        Quillary* A = p.windows().first();
        // The file number is kept so that after closing the test can check that this handle, and
        // no other, was closed.
        const int fileNo = A->dataFile().fileNumber();
        // While a record window is active, its menus are the frame's menu bar.
        QCOMPARE(p.frame->menuBar()->actions(), menuActions(A->menus()));
        box(A, "Text2")->setText("closing");

        action(A, "clfil")->trigger();
        // Settling lets the deferred close finish before the window list and menus are read.
        Program::settle();

        QVERIFY(p.windows().isEmpty());
        QVERIFY(p.frame->mdiArea()->subWindowList().isEmpty());
        QCOMPARE(descriptionOf(a, 3), QStringLiteral("closing"));
        QVERIFY(!p.files.isOpen(fileNo));
        QVERIFY(!QFile::exists(DataFileLock::lockFileNameFor(a)));
        // With no record window left, the frame shows its own menus again.
        QCOMPARE(p.frame->menuBar()->actions(), menuActions(p.frame->ownMenus()));
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }

    void quit_data()
    {
        // Each source of Quit is crossed with each answer to the confirmation box.
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Quit button, Cancel") << false << false;
        QTest::newRow("Quit button, OK") << false << true;
        QTest::newRow("Exit menu, Cancel") << true << false;
        QTest::newRow("Exit menu, OK") << true << true;
    }

    // Quit saves the record, then asks; OK closes every file and ends the
    // program at once.
    void quit()
    {
        QFETCH(bool, fromMenu);
        QFETCH(bool, confirm);
        Program p;
        const QString a = p.path("a.dat"), b = p.path("b.dat");
        writeRecords(a, 3);
        writeRecords(b, 2);
        p.storeRecent({a});
        p.start();
        Quillary* A = p.windows().first();
        p.dialogs.answerOpenFile(b);
        action(A, "opfil")->trigger();
        // A second window on b shows that OK closes every file, not only the asking window's.
        Quillary* B = A->newtax;
        p.activate(A);
        box(A, "Text2")->setText("before quitting");

        // The single answer goes to the Quit box; Cancel must leave everything open.
        p.dialogs.answerMessage(confirm ? Answer::Ok : Answer::Cancel);
        if (fromMenu)
            action(A, "exit")->trigger();
        else
            button(A, "Command9")->click();

        const ShownBox last = p.dialogs.last();
        QCOMPARE(last.text, QStringLiteral("Quitting Quillary!  Do you want to quit?"));
        QCOMPARE(last.title, QStringLiteral("Quit"));
        QCOMPARE(last.buttons, Buttons::OkCancel);
        QCOMPARE(last.icon, Icon::None);
        // The record is saved before the question, whatever the answer.
        QCOMPARE(descriptionOf(a, 3), QStringLiteral("before quitting"));
        // ended is 1 only when OK was chosen. Both windows remain either way, and only the files
        // are closed.
        QCOMPARE(p.ended, confirm ? 1 : 0);
        QCOMPARE(p.files.isOpen(A->dataFile().fileNumber()), !confirm);
        QCOMPARE(p.files.isOpen(B->dataFile().fileNumber()), !confirm);
        QCOMPARE(p.windows().size(), 2);
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }

    // Whichever command names a file that a window has open, by whatever
    // name, that window comes forward and no second one opens.
    void oneWindowPerDataFile()
    {
        Program p;
        const QString a = p.path("a.dat"), b = p.path("b.dat");
        writeRecords(a, 3);
        writeRecords(b, 2);
        p.storeRecent({a, b});
        p.start();
        Quillary* A = p.windows().first();

        // Three routes name a while A has it open: New File with the full path, Open File with a
        // relative name, and recent entry 1. None of them makes a window.
        p.dialogs.answerOpenFile(a);
        action(A, "nefil")->trigger();
        p.dialogs.answerOpenFile(QStringLiteral("a.dat"));
        action(A, "opfil")->trigger();
        action(A, "mnuFileArray1")->trigger();
        QCOMPARE(p.windows().size(), 1);
        QVERIFY(!A->newtax);

        p.dialogs.answerOpenFile(b);
        action(A, "opfil")->trigger();
        Quillary* B = A->newtax;
        QVERIFY(B);
        QCOMPARE(p.active(), B);
        // From B, "./a.dat" names A's file by yet another spelling, so A comes forward and B gets
        // no newtax.
        p.dialogs.answerOpenFile(QStringLiteral("./a.dat"));
        action(B, "nefil")->trigger();
        QCOMPARE(p.windows().size(), 2);
        QCOMPARE(p.active(), A);
        QVERIFY(!B->newtax);

        // The frame's commands, once a record window is closed and the
        // frame's entries are reached.
        action(B, "clfil")->trigger();
        Program::settle();
        p.dialogs.answerOpenFile(a);
        // The frame's New File handler is called directly with a, and it also brings A forward
        // rather than opening a second window.
        p.frame->ne_Click();
        QCOMPARE(p.windows().size(), 1);
        QCOMPARE(p.active(), A);
        QUILLARY_VERIFY_DIALOGS(p.dialogs);
    }
};

QUILLARY_TEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
