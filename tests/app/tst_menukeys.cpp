// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The menus from the keyboard, in every window: no two items of one menu
// (nor two menus of one bar) share an access key, the commands carry their
// shortcuts, and the shortcuts reach their command from the boxes of a
// record window in the frame.

#include "app/taxmain.h"
#include "forms/record/quillary.h"
#include "forms/record/recordtexts.h"
#include "forms/summary/taxsum.h"
#include "forms/totals/taxtot.h"
#include "platform/menus.h"
#include "support/records.h"
#include "support/testplatform.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

using namespace quillary;
using namespace quillary::test;

namespace {

// "F: &File, &Find" for each access key that more than one of the captions
// carry.
QStringList sharedKeys(const QList<QAction*>& actions)
{
    QMap<QChar, QStringList> byKey;
    for (QAction* a : actions) {
        if (a->isSeparator())
            continue;
        const QChar key = accessKey(a->text());
        if (!key.isNull())
            byKey[key] << a->text();
    }
    // Both captions of each pair are given as they stand: the sort's and
    // Remove's since the first version, Undo Delete's, the Register's and
    // Attach Receipt's and Read Receipt's, the summary's Print, Export Tax
    // Package and Payees by their own design. In
    // the open menu the key goes to each in turn and Enter chooses.
    const QList<QStringList> givenPairs{
        {QStringLiteral("Sort Records by &Date"), QStringLiteral("Undo &Delete")},
        {QStringLiteral("&Remove Current Record"), QStringLiteral("&Register"),
         QStringLiteral("Attach &Receipt..."), QStringLiteral("Read &Receipt")},
        {QStringLiteral("&Print"), QStringLiteral("Export Tax &Package..."), QStringLiteral("&Payees...")}};
    QStringList shared;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it->size() > 1 && !givenPairs.contains(*it))
            shared << QString(it.key()) + QStringLiteral(": ") + it->join(QStringLiteral(", "));
    return shared;
}

// The shared keys of a menu and of its submenus, each named by its menu.
QStringList sharedKeys(QMenu* menu)
{
    QStringList shared;
    for (const QString& s : sharedKeys(menu->actions()))
        shared << menu->title() + QStringLiteral(" ") + s;
    for (QAction* a : menu->actions())
        if (a->menu())
            shared << sharedKeys(a->menu());
    return shared;
}

QStringList sharedKeys(const QList<QMenu*>& menus)
{
    QList<QAction*> titles;
    QStringList shared;
    for (QMenu* menu : menus) {
        titles << menu->menuAction();
        shared << sharedKeys(menu);
    }
    for (const QString& s : sharedKeys(titles))
        shared << QStringLiteral("menu bar ") + s;
    return shared;
}

QList<QMenu*> barMenus(const QWidget& window)
{
    QList<QMenu*> menus;
    if (const auto* bar = window.findChild<QMenuBar*>())
        for (QAction* a : bar->actions())
            if (a->menu())
                menus << a->menu();
    return menus;
}

std::vector<TaxRecord> records()
{
    return {
        makeRecord('0', "3/1/2023", "10", "", "Cash", "Other", "Shop", "first"),
        makeRecord('2', "4/1/2024", "ten", "", "Cash", "Supplies", "Shop", "second"),
        makeRecord('3', "5/1/2024", "7.5", "", "Cash", "Receipts or Sales", "Client", "third"),
    };
}

} // namespace

class TestMenuKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<PinnedDay> pinned_;
    std::unique_ptr<TestPlatform> env_;
    std::unique_ptr<Taxmain> frame_;
    int ended_ = 0;
    QString file_;

    // The frame on a file of three records, with four recent files.
    Quillary* start()
    {
        file_ = env_->writeDataFile(QStringLiteral("tax.dat"), records());
        for (int k = 2; k <= 4; ++k) {
            const QString other = env_->writeDataFile(QStringLiteral("other%1.dat").arg(k), {});
            env_->settings.save(QStringLiteral("menu%1").arg(k), other);
        }
        env_->settings.save(QStringLiteral("menu1"), file_);
        frame_->startup();
        return frame_->firstWindow();
    }

private slots:
    void initTestCase() { pinned_ = std::make_unique<PinnedDay>(QDate(2024, 6, 1)); }
    void cleanupTestCase() { pinned_.reset(); }
    void init()
    {
        env_ = std::make_unique<TestPlatform>();
        frame_ = std::make_unique<Taxmain>(env_->state);
        ended_ = 0;
        connect(frame_.get(), &Taxmain::endProgram, this, [this] { ++ended_; });
    }
    void cleanup()
    {
        frame_.reset();
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }

    void accessKeyOfACaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::newRow("first letter") << "&File" << "F";
        QTest::newRow("inner letter") << "E&xit" << "X";
        QTest::newRow("none") << "Search for..." << "";
        QTest::newRow("ampersand only") << "Car && Truck" << "";
        QTest::newRow("after an ampersand") << "Car && &Truck" << "T";
        QTest::newRow("digit") << "&1 /home/a.dat" << "1";
        QTest::newRow("trailing") << "Odd&" << "";
    }
    void accessKeyOfACaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, key);
        const QChar found = accessKey(caption);
        QCOMPARE(found.isNull() ? QString() : QString(found), key);
    }

    void noSharedAccessKeys()
    {
        Quillary* w = start();
        QVERIFY(w);
        // Every item there can be: the four recent files, the window list.
        QMenu* windo = w->findChild<QMenu*>(QStringLiteral("windo"));
        emit windo->aboutToShow();

        QStringList shared;
        for (const QString& s : sharedKeys(frame_->ownMenus()))
            shared << QStringLiteral("frame: ") + s;
        for (const QString& s : sharedKeys(w->menus()))
            shared << QStringLiteral("record window: ") + s;

        env_->state.filename = file_;
        Taxtot totals(env_->state, &w->presfile);
        totals.load();
        for (const QString& s : sharedKeys(barMenus(totals)))
            shared << QStringLiteral("totals: ") + s;

        Taxsum summary(env_->state);
        QVERIFY(summary.load());
        for (const QString& s : sharedKeys(barMenus(summary)))
            shared << QStringLiteral("summary: ") + s;

        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral("\n"))));
        // The menus were really there to look at.
        QCOMPARE(barMenus(totals).size(), 3);
        QCOMPARE(barMenus(summary).size(), 2);
        QVERIFY(frame_->ownMenus().first()->actions().size() >= 9);
    }

    void exportIsNotExitsKey()
    {
        Quillary* w = start();
        QVERIFY(w);
        QAction* exportcsv = w->findChild<QAction*>(QStringLiteral("exportcsv"));
        QCOMPARE(exportcsv->text(), QStringLiteral("&Export to CSV..."));
    }

    void shortcuts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("key");
        const QKeySequence ctrlN(Qt::CTRL | Qt::Key_N);
        const QKeySequence ctrlO(Qt::CTRL | Qt::Key_O);
        const QKeySequence ctrlP(Qt::CTRL | Qt::Key_P);
        const QKeySequence ctrlQ(Qt::CTRL | Qt::Key_Q);
        const QKeySequence ctrlF(Qt::CTRL | Qt::Key_F);
        QTest::newRow("frame New") << "frame" << "ne" << ctrlN;
        QTest::newRow("frame Open") << "frame" << "op" << ctrlO;
        QTest::newRow("frame Exit") << "frame" << "ex" << ctrlQ;
        QTest::newRow("frame Help") << "frame" << "mhelp" << QKeySequence(Qt::Key_F1);
        QTest::newRow("record New File") << "record" << "nefil" << ctrlN;
        QTest::newRow("record Open File") << "record" << "opfil" << ctrlO;
        QTest::newRow("record Exit") << "record" << "exit" << ctrlQ;
        QTest::newRow("record Search for...") << "record" << "srch" << ctrlF;
        QTest::newRow("totals Print") << "totals" << "prn" << ctrlP;
        QTest::newRow("summary Print") << "summary" << "prn" << ctrlP;
    }
    void shortcuts()
    {
        QFETCH(QString, window);
        QFETCH(QString, action);
        QFETCH(QKeySequence, key);
        Quillary* w = start();
        QVERIFY(w);
        env_->state.filename = file_;
        Taxtot totals(env_->state, &w->presfile);
        totals.load();
        Taxsum summary(env_->state);
        QVERIFY(summary.load());
        QObject* owner = window == QStringLiteral("frame")    ? static_cast<QObject*>(frame_.get())
                         : window == QStringLiteral("record") ? static_cast<QObject*>(w)
                         : window == QStringLiteral("totals") ? static_cast<QObject*>(&totals)
                                                              : static_cast<QObject*>(&summary);
        QAction* a = nullptr;
        for (QAction* candidate : owner->findChildren<QAction*>(action))
            if (window != QStringLiteral("frame") || !w->isAncestorOf(qobject_cast<QWidget*>(candidate->parent())))
                a = candidate;
        QVERIFY(a);
        QCOMPARE(a->shortcut(), key);
    }

    // Pressed in a box of the record window in the frame, each shortcut
    // runs its command: the search asks for its text, Ctrl+Q asks as Quit
    // does, Ctrl+N and Ctrl+O open the file dialog.
    void shortcutsReachTheirCommands_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << kSearchPromptTitle;
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << QStringLiteral("Quit");
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << QStringLiteral("New File");
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << QStringLiteral("Open File");
    }
    void shortcutsReachTheirCommands()
    {
        QFETCH(int, key);
        QFETCH(QString, title);
        Quillary* w = start();
        QVERIFY(w);
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        auto* description = w->findChild<QLineEdit*>(QStringLiteral("Text2"));
        description->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), description);

        // Each is answered with Cancel, and says so where it does.
        if (key == Qt::Key_F)
            env_->dialogs.answerInput(QString());
        else if (key == Qt::Key_Q)
            env_->dialogs.answerMessage(Answer::Cancel);
        else
            env_->dialogs.answerOpenFile(std::nullopt).answerMessage(Answer::Ok);
        QTest::keyClick(description, Qt::Key(key), Qt::ControlModifier);
        QVERIFY(!env_->dialogs.shown().isEmpty());
        QCOMPARE(env_->dialogs.shown().first().title, title);
        if (key == Qt::Key_Q)
            QCOMPARE(env_->dialogs.shown().first().text,
                     QStringLiteral("Quitting Quillary!  Do you want to quit?"));
        QCOMPARE(ended_, 0);
    }

    // With no record window open, the frame's own File menu answers.
    void frameShortcutsWithoutARecordWindow()
    {
        Quillary* w = start();
        QVERIFY(w);
        w->subWindow()->close();
        QTRY_VERIFY(frame_->mdiArea()->subWindowList().isEmpty());
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        env_->dialogs.answerMessage(Answer::Cancel);
        QTest::keyClick(frame_.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(env_->dialogs.last().text, QStringLiteral("Quitting Quillary!  Are you sure?"));
        env_->dialogs.answerOpenFile(std::nullopt).answerMessage(Answer::Ok);
        QTest::keyClick(frame_.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(env_->dialogs.last().text, QStringLiteral("File open cancelled"));
        QCOMPARE(ended_, 0);
    }
};

QUILLARY_TEST_MAIN(TestMenuKeys)
#include "tst_menukeys.moc"
