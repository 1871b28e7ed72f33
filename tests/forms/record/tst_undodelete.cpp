// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Undo Delete and Deleted Records in the record window: a deleted record
// comes back at its place or at the end of the file, byte for byte; Ctrl+Z
// leaves a box's own typing to the box; Save File As takes the deleted
// records along; a full disk or a changed file changes nothing.

#include "recordfixture.h"

#include "forms/deleted/deletedwindow.h"
#include "platform/localeservices.h"
#include "records/categories.h"
#include "records/deletedchanges.h"
#include "records/deletedrecords.h"
#include "support/smalldisk.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <cstdio>

using namespace quillary;
using namespace quillary::test;

namespace {

// A record as the form itself writes it, so that a save step writes it
// back unchanged.
TaxRecord formRecord(int i)
{
    const char kind = char('0' + i % 4);
    const QStringList& types = typeList(*kindFromCode(kind));
    return makeRecord(kind, shortDate(QDate(2024, 1, 1).addDays(i * 7 % 50)),
                      QStringLiteral("%1.25").arg(i), QStringLiteral("INV-%1").arg(i),
                      QStringLiteral("Cash"), types[i % types.size()],
                      QStringLiteral("Party %1").arg(i), QStringLiteral("record %1").arg(i));
}

std::vector<TaxRecord> formRecords(int n)
{
    std::vector<TaxRecord> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(formRecord(i));
    return out;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestUndoDelete : public QObject {
    Q_OBJECT

    std::unique_ptr<PinnedDay> pinned_;
    std::unique_ptr<RecordEnv> env_;
    QString file_;

    Quillary* openWith(const std::vector<TaxRecord>& records, const QString& path = {})
    {
        const QString at = path.isEmpty() ? file_ : path;
        writeBytes(at, bytesOf(records));
        Quillary* w = env_->open(at);
        env_->dialogs.clearShown();
        return w;
    }
    QByteArray fileBytes() const { return fileContents(file_); }
    QByteArray sidecar() const { return fileContents(deletedRecordsPath(file_)); }
    static QAction* action(Quillary* w, const char* name)
    {
        return w->findChild<QAction*>(QString::fromLatin1(name));
    }
    static QString description(Quillary* w)
    {
        return trimBlanks(find<QLineEdit>(w, "Text2")->text());
    }
    static void deleteAt(Quillary* w, int n)
    {
        find<QScrollBar>(w, "HScroll1")->setValue(n);
        find<QPushButton>(w, "Command4")->click();
    }

private slots:
    void initTestCase() { pinned_ = std::make_unique<PinnedDay>(QDate(2024, 3, 14)); }
    void cleanupTestCase() { pinned_.reset(); }
    void init()
    {
        env_ = std::make_unique<RecordEnv>();
        file_ = env_->path(QStringLiteral("tax.dat"));
    }
    void cleanup()
    {
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }

    // The two items come last in the Records menu, after a separator of
    // their own; Undo Delete has nothing to do at first.
    void menuItems()
    {
        Quillary* w = openWith(formRecords(2));
        QMenu* records = w->findChild<QMenu*>(QStringLiteral("rec"));
        QVERIFY(records);
        QStringList names, captions;
        for (QAction* a : records->actions()) {
            names << a->objectName();
            captions << a->text();
        }
        QCOMPARE(names, (QStringList{"srch", "addre", "remrec", "undolast", "sortdate",
                                     "sorttype", "sumsep", "taxsum", "undosep", "undodel",
                                     "delrecs", "regsep", "register", "importrules",
                                     "receiptsep", "attachreceipt", "openreceipt",
                                     "removereceipt", "orphanreceipts", "mileagesep", "mileage", "payees",
                                     "splitsep", "splitrec", "readingsep", "readreceipt", "newfromreceipt"}));
        QCOMPARE(captions.mid(9, 2), (QStringList{"Undo &Delete", "Deleted Records..."}));
        QAction* undo = action(w, "undodel");
        QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QVERIFY(!undo->isEnabled());
        QVERIFY(action(w, "delrecs")->isEnabled());
        // Looking changes nothing: no file of deleted records appears.
        QVERIFY(!QFile::exists(deletedRecordsPath(file_)));
    }

    // Deletes undone last first put every record back at its number, byte
    // for byte, and show it; then there is nothing left to undo.
    void undoDeletes_data()
    {
        QTest::addColumn<QList<int>>("deletes");
        QTest::newRow("one in the middle") << QList<int>{3};
        QTest::newRow("the first") << QList<int>{1};
        QTest::newRow("the last") << QList<int>{6};
        QTest::newRow("three at one place") << QList<int>{2, 2, 2};
        QTest::newRow("here and there") << QList<int>{6, 1, 3, 2};
        QTest::newRow("every record") << QList<int>{1, 1, 1, 1, 1, 1};
    }
    void undoDeletes()
    {
        QFETCH(QList<int>, deletes);
        const std::vector<TaxRecord> records = formRecords(6);
        Quillary* w = openWith(records);
        for (int n : deletes) {
            if (w->Lastrecord == 1)
                env_->dialogs.answerMessage(Answer::Ok); // "No records, one will now be added."
            deleteAt(w, n);
        }
        QCOMPARE(w->Lastrecord, 6 - int(deletes.size()));
        QVERIFY(action(w, "undodel")->isEnabled());
        for (int i = int(deletes.size()) - 1; i >= 0; --i) {
            action(w, "undodel")->trigger();
            QCOMPARE(w->Presrecord, deletes[i]);
            QVERIFY(!w->isAdding());
            QCOMPARE(w->Lastrecord, 6 - i);
        }
        QCOMPARE(fileBytes(), bytesOf(records));
        QCOMPARE(description(w), QStringLiteral("record %1").arg(deletes.front()));
        QVERIFY(!action(w, "undodel")->isEnabled());
        QVERIFY(!QFile::exists(deletedRecordsPath(file_)));
        QCOMPARE(w->focusWidget(), find<QLineEdit>(w, "Text2"));
    }

    // After a sort the record goes back at the number it had, among the
    // records as they stand now.
    void undoAfterSort()
    {
        const std::vector<TaxRecord> records = formRecords(6);
        Quillary* w = openWith(records);
        deleteAt(w, 4);
        action(w, "sorttype")->trigger();
        const QByteArray sorted = fileBytes();
        QVERIFY(sorted != bytesOf({records[0], records[1], records[2], records[4], records[5]}));
        action(w, "undodel")->trigger();
        QByteArray expected = sorted;
        expected.insert(3 * kRecordLength, records[3].bytes());
        QCOMPARE(fileBytes(), expected);
        QCOMPARE(w->Presrecord, 4);
        QCOMPARE(description(w), QStringLiteral("record 4"));
    }

    // Ctrl+Z: in a box with typing of its own it undoes that typing; with
    // none, or in any other control, it is Undo Delete.
    void ctrlZ()
    {
        const std::vector<TaxRecord> records = formRecords(4);
        Quillary* w = openWith(records);
        env_->area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&env_->area));
        deleteAt(w, 2);
        deleteAt(w, 1); // shows the new record 1, "record 3"
        QLineEdit* amount = find<QLineEdit>(w, "Text6");
        amount->setFocus();
        const QString shown = amount->text();
        QTest::keyClick(amount, Qt::Key_Home);
        QTest::keyClicks(amount, QStringLiteral("9"));
        QCOMPARE(amount->text(), QStringLiteral("9") + shown);
        QTest::keyClick(amount, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(amount->text(), shown);
        QCOMPARE(w->Lastrecord, 2); // nothing put back

        // The box has nothing more to undo: Undo Delete.
        QTest::keyClick(amount, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->Lastrecord, 3);
        QCOMPARE(description(w), QStringLiteral("record 1"));
        // From a button too.
        QPushButton* next = find<QPushButton>(w, "Command5");
        next->setFocus();
        QTest::keyClick(next, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(fileBytes(), bytesOf(records));
        QCOMPARE(description(w), QStringLiteral("record 2"));
        // Nothing left: Ctrl+Z does nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(fileBytes(), bytesOf(records));
    }

    // Another program changed the file: Undo Delete says so, forgets what
    // it could undo and writes nothing; the record stays among the deleted.
    void fileChangedUnderTheWindow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        QTest::newRow("a record added") << "append"
            << "holds 5 records where this window counted 4";
        QTest::newRow("replaced") << "replace"
            << "The file was replaced by another program after it was opened";
    }
    void fileChangedUnderTheWindow()
    {
        QFETCH(QString, change);
        QFETCH(QString, text);
        Quillary* w = openWith(formRecords(5));
        deleteAt(w, 2);
        const QByteArray kept = sidecar();
        QByteArray changed = fileBytes();
        if (change == QLatin1String("append")) {
            changed += formRecord(9).bytes();
            QFile f(file_);
            QVERIFY(f.open(QIODevice::Append));
            f.write(formRecord(9).bytes());
        } else {
            const QString other = env_->path(QStringLiteral("other.dat"));
            writeBytes(other, changed);
            QVERIFY(::rename(QFile::encodeName(other).constData(),
                             QFile::encodeName(file_).constData()) == 0);
        }
        env_->dialogs.answerMessage(Answer::Ok);
        action(w, "undodel")->trigger();
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.title, QStringLiteral("Undo Delete"));
        QVERIFY2(box.text.startsWith(QStringLiteral("The deleted record cannot be put back by "
                                                    "Undo Delete: ")),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(text), qPrintable(box.text));
        QVERIFY(!action(w, "undodel")->isEnabled());
        QCOMPARE(fileBytes(), changed);
        QCOMPARE(sidecar(), kept);
    }

    // Deleted Records lists what is kept, newest first; the chosen records
    // go back at the end of the file, the first deleted first, and leave
    // the list.
    void deletedRecordsRestore()
    {
        const std::vector<TaxRecord> records = formRecords(6);
        Quillary* w = openWith(records);
        deleteAt(w, 2); // record 2
        deleteAt(w, 4); // record 5
        deleteAt(w, 1); // record 1
        QStringList listed;
        env_->dialogs.answerModal([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Deleted Records"));
            auto* list = d.findChild<QTableWidget*>(QStringLiteral("DeletedList"));
            auto* restore = d.findChild<QPushButton*>(QStringLiteral("RestoreButton"));
            QVERIFY(list && restore && d.findChild<QPushButton*>(QStringLiteral("CloseButton")));
            for (QWidget* control : d.findChildren<QWidget*>()) {
                if (control->focusPolicy() != Qt::NoFocus && !control->objectName().isEmpty()
                    && control->parent() == &d)
                    QVERIFY2(!control->accessibleName().isEmpty(),
                             qPrintable(control->objectName()));
            }
            QCOMPARE(list->rowCount(), 3);
            QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Deleted"));
            for (int row = 0; row < 3; ++row)
                listed << list->item(row, 2)->text() + u'@' + list->item(row, 6)->text();
            QVERIFY(list->item(0, 0)->text().startsWith(QStringLiteral("3/14/24")));
            QCOMPARE(list->item(0, 1)->text(), trimBlanks(records[0].field(Field::Date)));
            QCOMPARE(list->item(0, 3)->text(), QStringLiteral("1.25"));
            // Chosen by keyboard: the newest, then the oldest with Ctrl+Space.
            list->setFocus();
            QVERIFY(restore->isEnabled());
            QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
            QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
            QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
            QCOMPARE(list->selectionModel()->selectedRows().size(), 2);
            restore->click();
        });
        action(w, "delrecs")->trigger();
        QCOMPARE(listed, (QStringList{"record 1@1", "record 5@4", "record 2@2"}));
        QCOMPARE(fileBytes(), bytesOf({records[2], records[3], records[5], records[1], records[0]}));
        QCOMPARE(w->Lastrecord, 5);
        QCOMPARE(w->Presrecord, 4);
        QCOMPARE(description(w), QStringLiteral("record 2"));
        DeletedFile left;
        QVERIFY(readDeletedFile(deletedRecordsPath(file_), left));
        QCOMPARE(left.entries.size(), std::size_t(1));
        QCOMPARE(left.entries[0].record, records[4]);
        // Undo Delete goes on with what was not put back.
        action(w, "undodel")->trigger();
        QCOMPARE(fileBytes(), bytesOf({records[2], records[3], records[5], records[4],
                                       records[1], records[0]}));
        QVERIFY(!action(w, "undodel")->isEnabled());
        QVERIFY(!QFile::exists(deletedRecordsPath(file_)));

        // Nothing kept: the list says so, Restore has nothing to do.
        env_->dialogs.answerModal([](QDialog& d) {
            QCOMPARE(d.findChild<QTableWidget*>(QStringLiteral("DeletedList"))->rowCount(), 0);
            QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("RestoreButton"))->isEnabled());
            QCOMPARE(d.findChild<QLabel*>(QStringLiteral("DeletedNote"))->text(),
                     QStringLiteral("No deleted records are kept for this file."));
        });
        action(w, "delrecs")->trigger();
    }

    // A restore past 32,767 records is refused before anything is written.
    void deletedRecordsTooMany()
    {
        std::vector<TaxRecord> records(std::size_t(kMaxRecords - 1), formRecord(1));
        Quillary* w = openWith(records);
        std::vector<DeletedEntry> kept(2);
        for (int i = 0; i < 2; ++i) {
            kept[std::size_t(i)].record = formRecord(i + 7);
            kept[std::size_t(i)].deletedAt = QDateTime(QDate(2024, 3, 10 + i), QTime(9, 0));
            kept[std::size_t(i)].position = 5;
        }
        writeBytes(deletedRecordsPath(file_), encodeDeleted(kept));
        env_->dialogs.answerModal([](QDialog& d) {
            d.findChild<QTableWidget*>(QStringLiteral("DeletedList"))->selectAll();
            d.findChild<QPushButton*>(QStringLiteral("RestoreButton"))->click();
        });
        env_->dialogs.answerMessage(Answer::Ok);
        action(w, "delrecs")->trigger();
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.title, QStringLiteral("Too many records"));
        QCOMPARE(box.text, QStringLiteral("The file holds 32,766 records; with the 2 chosen it "
                                          "would hold 32,768, more than the 32,767 a data file "
                                          "can hold. Nothing has been put back."));
        QCOMPARE(fileBytes().size(), qsizetype(kMaxRecords - 1) * kRecordLength);
        QCOMPARE(sidecar(), encodeDeleted(kept));
        QCOMPARE(w->Lastrecord, kMaxRecords - 1);

        // One of them fits.
        env_->dialogs.answerModal([](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("RestoreButton"))->click();
        });
        action(w, "delrecs")->trigger();
        QCOMPARE(w->Lastrecord, kMaxRecords);
        QCOMPARE(description(w), QStringLiteral("record 8"));
        QCOMPARE(sidecar(), encodeDeleted({kept[0]}));
    }

    // Save File As takes the deleted records along: Undo Delete goes on in
    // the new file, and the old file keeps its own.
    void saveAsTakesThemAlong()
    {
        const std::vector<TaxRecord> records = formRecords(4);
        Quillary* w = openWith(records);
        deleteAt(w, 3);
        const QByteArray kept = sidecar();
        const QString copy = env_->path(QStringLiteral("copy.dat"));
        writeBytes(deletedRecordsPath(copy), QByteArray("of a file replaced"));
        env_->dialogs.answerSaveFile(copy);
        action(w, "safil")->trigger();
        QCOMPARE(w->presfile, copy);
        QCOMPARE(fileContents(deletedRecordsPath(copy)), kept);
        action(w, "undodel")->trigger();
        QCOMPARE(fileContents(copy), bytesOf(records));
        QVERIFY(!QFile::exists(deletedRecordsPath(copy)));
        QCOMPARE(sidecar(), kept);
        QCOMPARE(fileBytes(), bytesOf({records[0], records[1], records[3]}));

        // With nothing kept, no deleted records of a replaced file remain.
        const QString third = env_->path(QStringLiteral("third.dat"));
        writeBytes(deletedRecordsPath(third), kept);
        env_->dialogs.answerSaveFile(third);
        action(w, "safil")->trigger();
        QCOMPARE(w->presfile, third);
        QVERIFY(!QFile::exists(deletedRecordsPath(third)));
    }

    // A delete on a full disk keeps the data file and its deleted records
    // as they were, and says why.
    void deleteOnFullDisk()
    {
        SmallDisk disk;
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        file_ = disk.filePath(QStringLiteral("tax.dat"));
        const std::vector<TaxRecord> records = formRecords(20);
        Quillary* w = openWith(records);
        deleteAt(w, 5);
        const QByteArray data = fileBytes();
        const QByteArray kept = sidecar();
        QCOMPARE(kept.size(), 2 * kRecordLength);
        QVERIFY(disk.fill());
        const QStringList before = filesIn(disk.path());

        env_->dialogs.answerMessage(Answer::Ok);
        deleteAt(w, 7);
        const ShownBox box = env_->dialogs.last();
        QCOMPARE(box.title, QStringLiteral("Delete failed"));
        QVERIFY2(box.text.startsWith(QStringLiteral("The record could not be deleted: The deleted "
                                                    "records could not be kept in '")),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("No space left on device")), qPrintable(box.text));
        QVERIFY2(box.text.endsWith(QStringLiteral("The data file has not been changed.")),
                 qPrintable(box.text));
        QCOMPARE(fileBytes(), data);
        QCOMPARE(sidecar(), kept);
        QCOMPARE(filesIn(disk.path()), before);
        QCOMPARE(w->Lastrecord, 19);

        // Undo Delete on the full disk: nothing changes either.
        env_->dialogs.answerMessage(Answer::Ok);
        action(w, "undodel")->trigger();
        QCOMPARE(env_->dialogs.last().title, QStringLiteral("Undo Delete"));
        QCOMPARE(fileBytes(), data);
        QCOMPARE(sidecar(), kept);
        QCOMPARE(filesIn(disk.path()), before);

        disk.release();
        action(w, "undodel")->trigger();
        QCOMPARE(fileBytes(), bytesOf(records));
    }

    // A damaged file of deleted records: the delete asks before writing it
    // anew; No changes nothing, Yes keeps a copy of it first.
    void deleteBesideDamagedFile()
    {
        const std::vector<TaxRecord> records = formRecords(3);
        Quillary* w = openWith(records);
        const QByteArray damaged = QByteArray("not deleted records at all");
        writeBytes(deletedRecordsPath(file_), damaged);
        env_->dialogs.answerMessage(Answer::No);
        deleteAt(w, 2);
        ShownBox box = env_->dialogs.last();
        QCOMPARE(box.title, QStringLiteral("Deleted records damaged"));
        QCOMPARE(box.buttons, Buttons::YesNo);
        QVERIFY2(box.text.contains(QStringLiteral("are damaged: it ends in the middle of an entry")),
                 qPrintable(box.text));
        QCOMPARE(fileBytes(), bytesOf(records));
        QCOMPARE(sidecar(), damaged);
        QCOMPARE(w->Lastrecord, 3);

        env_->dialogs.answerMessage(Answer::Yes);
        deleteAt(w, 2);
        QCOMPARE(fileBytes(), bytesOf({records[0], records[2]}));
        QCOMPARE(fileContents(damagedCopyPath(file_)), damaged);
        action(w, "undodel")->trigger();
        QCOMPARE(fileBytes(), bytesOf(records));
    }
};

QUILLARY_TEST_MAIN(TestUndoDelete)
#include "tst_undodelete.moc"
