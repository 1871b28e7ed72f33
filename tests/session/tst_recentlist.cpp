// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/settingsstore.h"
#include "session/appstate.h"
#include "session/recentlist.h"
#include "support/testplatform.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

using namespace quillary;

namespace {

// Only the first four entries are copied; slots without an entry keep what a default RecentList
// holds.
RecentList listOf(const QStringList& entries)
{
    RecentList list;
    for (int i = 0; i < 4 && i < entries.size(); ++i)
        list[i] = entries[i];
    return list;
}

// The list's four slots in order, for comparison with a QStringList.
QStringList entriesOf(const RecentList& list)
{
    return QStringList(list.begin(), list.end());
}

// The entries with "CWD" standing for the current folder.
QStringList inCurrentFolder(QStringList entries)
{
    // Every occurrence is replaced, so "CWD/Taxrecs.dat" becomes the current folder followed by
    // "/Taxrecs.dat".
    for (QString& e : entries)
        e.replace(QStringLiteral("CWD"), QDir::currentPath());
    return entries;
}

// The pattern must have at least four characters; 'x' marks a created element. "xxx-" gives true,
// true, true, false.
std::array<bool, 4> flagsOf(const QString& pattern)
{
    return {pattern[0] == QLatin1Char('x'), pattern[1] == QLatin1Char('x'),
            pattern[2] == QLatin1Char('x'), pattern[3] == QLatin1Char('x')};
}

// Renders a step as, for example, "1=A +separator" or "2=B (not shown)", the form the
// refreshRecent rows expect.
QString describe(const RecentRefreshStep& step)
{
    return QStringLiteral("%1=%2%3%4")
        .arg(step.element)
        .arg(step.text, step.showSeparator ? QStringLiteral(" +separator") : QString(),
             step.showElement ? QString() : QStringLiteral(" (not shown)"));
}

// A File menu with the separator a form makes, and a view on it.
struct FileMenu {
    // The separator is stored as elements[0] and starts hidden, so the restore test can check that
    // restoring makes it visible.
    FileMenu()
    {
        menu.addAction(QStringLiteral("E&xit"));
        elements[0] = menu.addSeparator();
        elements[0]->setVisible(false);
    }

    // The recent elements in menu order: "k:caption", hidden ones marked.
    QStringList shown() const
    {
        QStringList out;
        for (QAction* a : menu.actions()) {
            // Only actions named with the 12-character prefix "mnuFileArray" are recent elements,
            // and the separator in elements[0] is skipped. mid(12) leaves the index, so
            // "mnuFileArray3" gives "3".
            if (!a->objectName().startsWith(QLatin1String("mnuFileArray"))
                || a == elements[0])
                continue;
            out << QStringLiteral("%1:%2%3")
                       .arg(a->objectName().mid(12), RecentMenu::caption(a),
                            a->isVisible() ? QString() : QStringLiteral(" (hidden)"));
        }
        return out;
    }

    QMenu menu;
    // Slot 0 is the separator and slots 1 to 4 the recent elements. A slot stays null until its
    // element is created.
    std::array<QAction*, 5> elements{};
    QList<int> clicked;
    // Declared after menu, elements and clicked, so all three exist when the view is constructed
    // with them. The callback appends each reported index to clicked.
    RecentMenu view{&menu, elements, [this](int k) { clicked << k; }};
};

} // namespace

class TestRecentList : public QObject {
    Q_OBJECT

private:
    // Holds settings.ini for every test of this class.
    QTemporaryDir dir_;
    std::unique_ptr<SettingsStore> settings_;

    QStringList stored() const { return stored(*settings_); }
    static QStringList stored(const SettingsStore& settings)
    {
        QStringList out;
        for (int k = 1; k <= 4; ++k) {
            const QString key = recentKey(k);
            out << (settings.contains(key) ? settings.get(key) : QStringLiteral("<none>"));
        }
        return out;
    }

private slots:
    // The file is removed before the store is made, so each test starts with no saved entries.
    void init()
    {
        QFile::remove(dir_.filePath(QStringLiteral("settings.ini")));
        settings_ = std::make_unique<SettingsStore>(dir_.filePath(QStringLiteral("settings.ini")));
    }

    // "created" is the index of the element the insertion needs created, with 0 for none. Opening
    // B with only A listed gives {B, A} and element 2 to create.
    void insertRecent_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("created");

        const QString A = "/d/A.dat", B = "/d/B.dat", C = "/d/C.dat", D = "/d/D.dat",
                      E = "/d/E.dat";
        QTest::newRow("empty list") << QStringList{"", "", "", ""} << A
                                    << QStringList{A, "", "", ""} << 1;
        // A full list already has all four elements, so moving or adding an entry never needs one
        // created.
        QTest::newRow("the first entry again") << QStringList{A, B, C, D} << A
                                               << QStringList{A, B, C, D} << 0;
        QTest::newRow("second moves up") << QStringList{A, B, C, D} << B
                                         << QStringList{B, A, C, D} << 0;
        QTest::newRow("third moves up") << QStringList{A, B, C, D} << C
                                        << QStringList{C, A, B, D} << 0;
        QTest::newRow("oldest moves up") << QStringList{A, B, C, D} << D
                                         << QStringList{D, A, B, C} << 0;
        QTest::newRow("new file drops the oldest") << QStringList{A, B, C, D} << E
                                                   << QStringList{E, A, B, C} << 0;
        QTest::newRow("one entry, new file") << QStringList{A, "", "", ""} << B
                                             << QStringList{B, A, "", ""} << 2;
        QTest::newRow("two entries, new file") << QStringList{A, B, "", ""} << E
                                               << QStringList{E, A, B, ""} << 3;
        QTest::newRow("three entries, new file") << QStringList{A, B, C, ""} << E
                                                 << QStringList{E, A, B, C} << 4;
        QTest::newRow("three entries, third moves up") << QStringList{A, B, C, ""} << C
                                                       << QStringList{C, A, B, ""} << 0;
        // The empty first slot takes the file, and element 1 is the one to create.
        QTest::newRow("empty first entry is filled") << QStringList{"", B, C, D} << E
                                                     << QStringList{E, B, C, D} << 1;
        // Opening C from {A, "", C, D}: C leaves slot 3, A moves down to slot 2, which had no
        // element, and D moves up to slot 3, giving {C, A, D, ""} and element 2 to create.
        QTest::newRow("a gap comes before a later match: no second entry")
            << QStringList{A, "", C, D} << C << QStringList{C, A, D, ""} << 2;
        QTest::newRow("the same file by another name moves up")
            << QStringList{A, "/d/x/../B.dat", C, D} << B << QStringList{B, A, C, D} << 0;
        // The case differs from "/d/B.dat", so this is a new file: the oldest entry, D, drops out.
        QTest::newRow("comparison is exact text") << QStringList{A, B, C, D} << "/d/b.dat"
                                                  << QStringList{"/d/b.dat", A, B, C} << 0;
    }

    void insertRecent()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, file);
        QFETCH(QStringList, after);
        QFETCH(int, created);

        // Qualified because this slot's own name, insertRecent, hides the free function inside the
        // class.
        const RecentInsertion result = quillary::insertRecent(listOf(before), file);
        QCOMPARE(entriesOf(result.list), after);
        QCOMPARE(result.createElement, created);
    }

    void refreshRecent_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("created");
        QTest::addColumn<QStringList>("steps");

        // The first shown entry carries the separator; every entry here has its element.
        QTest::newRow("full list") << QStringList{"A", "B", "C", "D"} << "xxxx"
                                   << QStringList{"1=A +separator", "2=B", "3=C", "4=D"};
        QTest::newRow("two entries, three elements")
            << QStringList{"E", "A", "B", ""} << "xxx-"
            << QStringList{"1=E +separator", "2=A", "3=B"};
        // Entry 2 has no created element, so its step is marked not shown but is still produced,
        // so it is saved.
        QTest::newRow("element 2 never created is still saved")
            << QStringList{"A", "B", "C", ""} << "x-x-"
            << QStringList{"1=A +separator", "2=B (not shown)", "3=C"};
        // An empty first entry gives no step and no separator, and empty entries produce no steps.
        QTest::newRow("empty first entry: no separator")
            << QStringList{"", "B", "", ""} << "xx--" << QStringList{"2=B"};
        QTest::newRow("empty list") << QStringList{"", "", "", ""} << "x---" << QStringList{};
    }

    void refreshRecent()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, created);
        QFETCH(QStringList, steps);

        QStringList got;
        for (const RecentRefreshStep& step : quillary::refreshRecent(listOf(list), flagsOf(created)))
            got << describe(step);
        QCOMPARE(got, steps);
    }

    void restore_data()
    {
        // firstCaption is null for the frame and holds the window's own file for a record window.
        QTest::addColumn<QStringList>("store"); // "<none>" for a missing key
        QTest::addColumn<QString>("firstCaption");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("menu");

        const QString none = "<none>";
        // With nothing stored, the list gets the default CWD/Taxrecs.dat in slot 1.
        QTest::newRow("empty store, frame")
            << QStringList{none, none, none, none} << QString()
            << QStringList{"CWD/Taxrecs.dat", "", "", ""} << QStringList{"1:CWD/Taxrecs.dat"};
        // The list keeps the default, but element 1 shows the window's own file.
        QTest::newRow("empty store, record window")
            << QStringList{none, none, none, none} << "/d/own.dat"
            << QStringList{"CWD/Taxrecs.dat", "", "", ""} << QStringList{"1:/d/own.dat"};
        // A saved but empty menu1 still gets element 1, with an empty caption.
        QTest::newRow("empty menu1, frame")
            << QStringList{"", "/d/B.dat", none, none} << QString()
            << QStringList{"", "/d/B.dat", "", ""} << QStringList{"1:", "2:/d/B.dat"};
        // An empty middle entry gets no element, so the menu shows 1, 3 and 4.
        QTest::newRow("gap in the middle")
            << QStringList{"/d/A.dat", "", "/d/C.dat", "/d/D.dat"} << QString()
            << QStringList{"/d/A.dat", "", "/d/C.dat", "/d/D.dat"}
            << QStringList{"1:/d/A.dat", "3:/d/C.dat", "4:/d/D.dat"};
        QTest::newRow("full list, record window")
            << QStringList{"/d/A.dat", "/d/B.dat", "/d/C.dat", "/d/D.dat"} << "/d/C.dat"
            << QStringList{"/d/A.dat", "/d/B.dat", "/d/C.dat", "/d/D.dat"}
            << QStringList{"1:/d/C.dat", "2:/d/B.dat", "3:/d/C.dat", "4:/d/D.dat"};
    }

    // Restoring reads the store with its defaults, creates the elements with
    // their gaps and writes nothing.
    void restore()
    {
        QFETCH(QStringList, store);
        QFETCH(QString, firstCaption);
        QFETCH(QStringList, list);
        QFETCH(QStringList, menu);

        for (int k = 1; k <= 4; ++k) {
            if (store[k - 1] != QLatin1String("<none>"))
                settings_->save(recentKey(k), store[k - 1]);
        }
        const RecentList read = readRecentList(*settings_);
        QCOMPARE(entriesOf(read), inCurrentFolder(list));

        FileMenu file;
        // QString() is null while "" is not, so only the frame rows fall back to the list's first
        // entry.
        restoreRecentMenu(file.view, read, firstCaption.isNull() ? read[0] : firstCaption);
        QCOMPARE(file.shown(), inCurrentFolder(menu));
        QVERIFY(file.elements[0]->isVisible());
        // The store must hold exactly what was saved above, so restoring writes no key, not even
        // the defaults.
        QCOMPARE(stored(), store);
    }

    void update_data()
    {
        QTest::addColumn<QStringList>("store");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("afterStore");
        QTest::addColumn<QStringList>("afterMenu");

        const QString none = "<none>";
        // The default read in for the empty store moves down under the opened file and is then
        // stored.
        QTest::newRow("first update on an empty store")
            << QStringList{none, none, none, none} << "/d/A.dat"
            << QStringList{"/d/A.dat", "CWD/Taxrecs.dat", "", ""}
            << QStringList{"1:/d/A.dat", "2:CWD/Taxrecs.dat"};
        QTest::newRow("A B C D, open B")
            << QStringList{"/d/A.dat", "/d/B.dat", "/d/C.dat", "/d/D.dat"} << "/d/B.dat"
            << QStringList{"/d/B.dat", "/d/A.dat", "/d/C.dat", "/d/D.dat"}
            << QStringList{"1:/d/B.dat", "2:/d/A.dat", "3:/d/C.dat", "4:/d/D.dat"};
        QTest::newRow("A B, open E: element 3 created, menu4 written empty")
            << QStringList{"/d/A.dat", "/d/B.dat", none, none} << "/d/E.dat"
            << QStringList{"/d/E.dat", "/d/A.dat", "/d/B.dat", ""}
            << QStringList{"1:/d/E.dat", "2:/d/A.dat", "3:/d/B.dat"};
        QTest::newRow("gap filled: element 2 goes between 1 and 3")
            << QStringList{"/d/A.dat", "", "/d/C.dat", none} << "/d/E.dat"
            << QStringList{"/d/E.dat", "/d/A.dat", "/d/C.dat", ""}
            << QStringList{"1:/d/E.dat", "2:/d/A.dat", "3:/d/C.dat"};
        // Opening C from {A, "", C, D} stores {C, A, D, ""}. Element 4 already exists and keeps
        // its old caption, now hidden.
        QTest::newRow("gap above the file: its old entry goes, its element is hidden")
            << QStringList{"/d/A.dat", "", "/d/C.dat", "/d/D.dat"} << "/d/C.dat"
            << QStringList{"/d/C.dat", "/d/A.dat", "/d/D.dat", ""}
            << QStringList{"1:/d/C.dat", "2:/d/A.dat", "3:/d/D.dat", "4:/d/D.dat (hidden)"};
        // The relative name is stored and shown with the current folder in front.
        QTest::newRow("a relative name is kept absolute")
            << QStringList{"/d/A.dat", none, none, none} << "new.dat"
            << QStringList{"CWD/new.dat", "/d/A.dat", "", ""}
            << QStringList{"1:CWD/new.dat", "2:/d/A.dat"};
        // The caption shows "&" as written, not as an access-key marker.
        QTest::newRow("an ampersand is no access key")
            << QStringList{"/d/A.dat", none, none, none} << "/d/R&D.dat"
            << QStringList{"/d/R&D.dat", "/d/A.dat", "", ""}
            << QStringList{"1:/d/R&D.dat", "2:/d/A.dat"};
    }

    // UpdateMenu on a form whose menu was restored from the store.
    void update()
    {
        QFETCH(QStringList, store);
        QFETCH(QString, file);
        QFETCH(QStringList, afterStore);
        QFETCH(QStringList, afterMenu);

        for (int k = 1; k <= 4; ++k) {
            if (store[k - 1] != QLatin1String("<none>"))
                settings_->save(recentKey(k), store[k - 1]);
        }
        FileMenu menu;
        RecentList list = readRecentList(*settings_);
        restoreRecentMenu(menu.view, list, list[0]);
        // The returned list replaces the old one, as a caller must do for the next update.
        list = updateRecentMenu(menu.view, list, file, *settings_);

        QCOMPARE(stored(), inCurrentFolder(afterStore));
        QCOMPARE(menu.shown(), inCurrentFolder(afterMenu));
        // The list's first entry is the absolute form of the opened file.
        QCOMPARE(list[0], inCurrentFolder({afterStore[0]})[0]);
        // The element keeps the path as given, whatever the caption makes of it.
        QCOMPARE(RecentMenu::caption(menu.elements[1]), list[0]);
    }

    // The list keeps absolute paths: a relative entry left by an older
    // version is taken from the current folder, and two names of one file
    // are one entry, the entries below it moving up.
    void normalized_data()
    {
        // The base folder given below is "/home/ann", so relative entries are resolved against it,
        // not the current folder.
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("normalized");
        QTest::newRow("relative entry made absolute")
            << QStringList{"Taxrecs.dat", "", "", ""}
            << QStringList{"/home/ann/Taxrecs.dat", "", "", ""};
        QTest::newRow("relative entries below an absolute one")
            << QStringList{"/d/A.dat", "sub/../2025.dat", "../bob/B.dat", ""}
            << QStringList{"/d/A.dat", "/home/ann/2025.dat", "/home/bob/B.dat", ""};
        QTest::newRow("absolute path cleaned") << QStringList{"/d/./x/../A.dat", "", "", ""}
                                               << QStringList{"/d/A.dat", "", "", ""};
        // "Taxrecs.dat" and "/home/ann/Taxrecs.dat" name one file: the later copy goes, C moves
        // up, and slot 4 empties.
        QTest::newRow("relative and absolute name of one file")
            << QStringList{"Taxrecs.dat", "/d/B.dat", "/home/ann/Taxrecs.dat", "/d/C.dat"}
            << QStringList{"/home/ann/Taxrecs.dat", "/d/B.dat", "/d/C.dat", ""};
        QTest::newRow("absolute first, relative later")
            << QStringList{"/home/ann/Taxrecs.dat", "Taxrecs.dat", "", ""}
            << QStringList{"/home/ann/Taxrecs.dat", "", "", ""};
        QTest::newRow("gaps stay") << QStringList{"", "/d/B.dat", "", "/d/D.dat"}
                                   << QStringList{"", "/d/B.dat", "", "/d/D.dat"};
        // The duplicate below the gap is removed, but the gap itself stays in slot 2.
        QTest::newRow("the same file below a gap")
            << QStringList{"/d/A.dat", "", "/d/A.dat", "/d/D.dat"}
            << QStringList{"/d/A.dat", "", "/d/D.dat", ""};
        // Names differing only in case are kept as two files.
        QTest::newRow("different files stay, case counts")
            << QStringList{"/d/A.dat", "/d/a.dat", "", ""}
            << QStringList{"/d/A.dat", "/d/a.dat", "", ""};
    }
    void normalized()
    {
        QFETCH(QStringList, list);
        QFETCH(QStringList, normalized);
        QCOMPARE(entriesOf(normalizedRecentList(listOf(list), QStringLiteral("/home/ann"))),
                 normalized);
    }

    // Links are seen through: a link to a file, or a file reached through a
    // linked folder, is the file itself, also before the file exists.
    void sameFileThroughLinks_data()
    {
        QTest::addColumn<QStringList>("list"); // DIR: a folder with real.dat, other.dat,
        QTest::addColumn<QStringList>("normalized"); // link.dat -> real.dat, alias -> DIR
        QTest::newRow("link to the file")
            << QStringList{"DIR/real.dat", "DIR/link.dat", "DIR/other.dat", ""}
            << QStringList{"DIR/real.dat", "DIR/other.dat", "", ""};
        QTest::newRow("the link first")
            << QStringList{"DIR/link.dat", "DIR/other.dat", "DIR/real.dat", ""}
            << QStringList{"DIR/link.dat", "DIR/other.dat", "", ""};
        QTest::newRow("through a linked folder")
            << QStringList{"DIR/alias/real.dat", "DIR/real.dat", "", ""}
            << QStringList{"DIR/alias/real.dat", "", "", ""};
        QTest::newRow("a file not made yet, through a linked folder")
            << QStringList{"DIR/alias/new.dat", "DIR/other.dat", "DIR/new.dat", ""}
            << QStringList{"DIR/alias/new.dat", "DIR/other.dat", "", ""};
        QTest::newRow("relative name through a link, from the folder")
            << QStringList{"link.dat", "DIR/real.dat", "", ""}
            << QStringList{"DIR/link.dat", "", "", ""};
    }
    // Each row gets a fresh folder with real.dat, other.dat, a symbolic link link.dat to real.dat
    // and a folder link alias to the folder itself.
    void sameFileThroughLinks()
    {
        QFETCH(QStringList, list);
        QFETCH(QStringList, normalized);
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        test::writeBytes(tmp.filePath("real.dat"), "x");
        test::writeBytes(tmp.filePath("other.dat"), "y");
        QVERIFY(QFile::link(tmp.filePath("real.dat"), tmp.filePath("link.dat")));
        QVERIFY(QFile::link(dir, tmp.filePath("alias")));
        // DIR in the rows stands for this run's temporary folder path.
        for (QString& e : list)
            e.replace(QStringLiteral("DIR"), dir);
        for (QString& e : normalized)
            e.replace(QStringLiteral("DIR"), dir);

        QCOMPARE(entriesOf(normalizedRecentList(listOf(list), dir)), normalized);
        // Opening the file by another name moves its entry up under that name.
        const RecentList kept = normalizedRecentList(listOf(list), dir);
        // Opening real.dat by a third name, through both the folder link and the file link.
        const RecentInsertion moved = quillary::insertRecent(kept, tmp.filePath("alias/link.dat"));
        QCOMPARE(moved.list[0], tmp.filePath("alias/link.dat"));
        // After the move, exactly one entry may still name real.dat: the new first entry under its
        // new spelling.
        int named = 0;
        for (const QString& e : moved.list)
            named += sameRecentFile(e, tmp.filePath("real.dat")) ? 1 : 0;
        QCOMPARE(named, 1);
        // A file already listed moves up without a new element.
        const bool listed = std::any_of(kept.begin(), kept.end(), [&](const QString& e) {
            return sameRecentFile(e, tmp.filePath("real.dat"));
        });
        QCOMPARE(moved.createElement == 0, listed);
    }

    // A relative entry left by an older version is taken from the current
    // folder once: the next update stores it absolute, and reading the
    // store from another folder then names the same file.
    void relativeEntryIsStoredAbsolute()
    {
        // Two relative entries, and a third that is the absolute name of the first.
        settings_->save(recentKey(1), "Taxrecs.dat");
        settings_->save(recentKey(2), "years/2025.dat");
        settings_->save(recentKey(3), "/home/ann/Taxrecs.dat");
        FileMenu menu;
        // With "/home/ann" as the base, the third entry duplicates the first and is dropped.
        RecentList list = readRecentList(*settings_, "/home/ann");
        QCOMPARE(entriesOf(list),
                 (QStringList{"/home/ann/Taxrecs.dat", "/home/ann/years/2025.dat", "", ""}));
        restoreRecentMenu(menu.view, list, list[0]);
        list = updateRecentMenu(menu.view, list, "/home/ann/Taxrecs.dat", *settings_);
        QCOMPARE(stored(),
                 (QStringList{"/home/ann/Taxrecs.dat", "/home/ann/years/2025.dat", "", ""}));
        // Reading from an unrelated folder gives the same list, which holds only because the
        // stored entries are now absolute.
        QCOMPARE(entriesOf(readRecentList(*settings_, "/somewhere/else")), stored());
        QCOMPARE(menu.shown(), (QStringList{"1:/home/ann/Taxrecs.dat", "2:/home/ann/years/2025.dat"}));
    }

    // Opening the first entry writes the whole list again, in order, over
    // whatever another copy of the program stored meanwhile.
    void updateWithFirstEntryRewritesTheList()
    {
        FileMenu menu;
        const RecentList list = listOf({"/d/A.dat", "/d/B.dat", "/d/C.dat", ""});
        restoreRecentMenu(menu.view, list, list[0]);
        // Written straight into the store after the menu was restored, as if by another copy of
        // the program.
        settings_->save("menu1", "/other/X.dat");
        settings_->save("menu3", "/other/Y.dat");

        QStringList order;
        // The callback records each write as "k=text"; here it sees the three non-empty entries in
        // order 1 to 3.
        const RecentList after = updateRecentMenu(
            menu.view, list, "/d/A.dat", *settings_,
            [&](int k, const QString& text) { order << QStringLiteral("%1=%2").arg(k).arg(text); });

        // Opening the first entry leaves the list itself unchanged.
        QCOMPARE(entriesOf(after), entriesOf(list));
        QCOMPARE(stored(), (QStringList{"/d/A.dat", "/d/B.dat", "/d/C.dat", ""}));
        QCOMPARE(order, (QStringList{"1=/d/A.dat", "2=/d/B.dat", "3=/d/C.dat"}));
        QCOMPARE(menu.shown(), (QStringList{"1:/d/A.dat", "2:/d/B.dat", "3:/d/C.dat"}));
    }

    // The frame restored A with an empty second entry (no element 2); a
    // record window later filled its list. The frame's next update cannot
    // show entry 2 but still saves it.
    void frameElementNeverCreatedStillSaves()
    {
        FileMenu frame;
        // Only element 1 is created here, because entry 2 is empty.
        RecentList t = listOf({"/d/A.dat", "", "", ""});
        restoreRecentMenu(frame.view, t, t[0]);
        t = listOf({"/d/W.dat", "/d/A.dat", "", ""}); // copied in by a record window

        // W is already first, so no element is created; entry 2 is saved without being shown.
        t = updateRecentMenu(frame.view, t, "/d/W.dat", *settings_);

        QCOMPARE(stored(), (QStringList{"/d/W.dat", "/d/A.dat", "", ""}));
        QCOMPARE(frame.shown(), (QStringList{"1:/d/W.dat"}));
        // The slot for element 2 is still null: updating created nothing.
        QVERIFY(!frame.elements[2]);
    }

    // The frame's and a record window's versions on one state: the window's
    // list starts from the frame's latest one, shows every entry of it and
    // hands its entries back to t1 to t4.
    void frameAndWindowShareTheFrameList()
    {
        // The state's t1 to t4 act as the frame's list, shared with record windows.
        test::TestPlatform platform;
        AppState& state = platform.state;
        platform.settings.save(recentKey(1), "/d/A.dat");
        platform.settings.save(recentKey(2), "/d/B.dat");
        FileMenu frame;
        // Restoring the frame copies the stored keys into t1 to t4 and builds its menu.
        restoreFrameRecent(state, frame.view);
        QCOMPARE(QStringList({state.t1, state.t2, state.t3, state.t4}),
                 (QStringList{"/d/A.dat", "/d/B.dat", "", ""}));
        QCOMPARE(frame.shown(), (QStringList{"1:/d/A.dat", "2:/d/B.dat"}));

        FileMenu window;
        RecentList own;
        // The window's own list puts its file, W, above the frame's entries and writes the result
        // back to t1 to t4.
        restoreWindowRecent(state, window.view, own, "/d/W.dat");
        QCOMPARE(entriesOf(own), (QStringList{"/d/W.dat", "/d/A.dat", "/d/B.dat", ""}));
        QCOMPARE(QStringList({state.t1, state.t2, state.t3, state.t4}), entriesOf(own));
        QCOMPARE(window.shown(), (QStringList{"1:/d/W.dat", "2:/d/A.dat", "3:/d/B.dat"}));

        // Another window put X on the frame's list meanwhile.
        state.t1 = "/d/X.dat";
        // W now appears in slot 2 of the shared list; the update below must not list it twice.
        state.t2 = "/d/W.dat";
        state.t3 = "/d/A.dat";
        state.t4 = "/d/B.dat";
        // Starting from the shared list, W goes first and the rest keep their order: {W, X, A, B}.
        updateWindowRecent(state, window.view, own, "/d/W.dat");
        QCOMPARE(entriesOf(own), (QStringList{"/d/W.dat", "/d/X.dat", "/d/A.dat", "/d/B.dat"}));
        QCOMPARE(QStringList({state.t1, state.t2, state.t3, state.t4}), entriesOf(own));
        QCOMPARE(stored(platform.settings), entriesOf(own));

        // The frame's update takes the opened file from state.filename and shifts the shared list
        // down, dropping B.
        state.filename = "/d/Z.dat";
        updateFrameRecent(state, frame.view);
        QCOMPARE(QStringList({state.t1, state.t2, state.t3, state.t4}),
                 (QStringList{"/d/Z.dat", "/d/W.dat", "/d/X.dat", "/d/A.dat"}));
        QCOMPARE(stored(platform.settings), (QStringList{"/d/Z.dat", "/d/W.dat", "/d/X.dat", "/d/A.dat"}));
    }

    // Elements are created once, hidden until captioned, and report their
    // index when clicked.
    void elementsAreCreatedOnceAndReportTheirIndex()
    {
        FileMenu menu;
        // Created hidden until it has a caption.
        menu.view.create(2);
        QAction* two = menu.elements[2];
        QVERIFY(two);
        QVERIFY(!two->isVisible());
        // Creating the same index again keeps the existing action.
        menu.view.create(2);
        QCOMPARE(menu.elements[2], two);
        menu.view.show(3, "/d/never.dat"); // never created: skipped
        QVERIFY(!menu.elements[3]);
        menu.view.show(2, "/d/B.dat");
        QVERIFY(two->isVisible());

        // Triggering the action reports its index through the view's callback.
        two->trigger();
        QCOMPARE(menu.clicked, QList<int>{2});
    }
};

QUILLARY_TEST_MAIN(TestRecentList)
#include "tst_recentlist.moc"
