// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Receipts read in the record window, through the real quillary-receipt
// helper: what a receipt proposes shown beside the fields, taken one by one
// or all sure ones at once (Alt+Enter), never written until the user saves;
// a new record made from a receipt, attached when it is saved; a proposal
// that disagrees with the form flagged; the words kept beside the index
// and found by Search for... and the register's search box; several read
// one after another and cancelled; a full disk and a helper that crashes
// told in the window with nothing written. Run as an ordinary user, since
// the full disk is mounted for it (see smalldisk.h).

#include "receiptsfixture.h"

#include "forms/register/registermodel.h"
#include "forms/register/registerwindow.h"
#include "platform/helperprocess.h"
#include "receipts/receipttexts.h"
#include "support/ordinaryuser.h"
#include "support/receiptpictures.h"
#include "support/smalldisk.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QPushButton>

using namespace quillary;
using namespace quillary::test;

namespace {

QStringList officeDepot()
{
    return testing::usReceiptLines(QStringLiteral("OFFICE DEPOT 1123"), QStringLiteral("03/14/2026"),
                                   {QStringLiteral("COPY PAPER"), QStringLiteral("STAPLES")},
                                   {QStringLiteral("38.50"), QStringLiteral("4.55")},
                                   QStringLiteral("2.85"), QStringLiteral("45.90"));
}

} // namespace

class TestReadReceipt : public ReceiptsFixture {
    Q_OBJECT

    QString picture(const QString& name)
    {
        const QString path = env_->path(name);
        testing::ReceiptLook look;
        look.shrink = 0.6;
        look.noise = 8;
        if (!testing::drawReceipt(officeDepot(), look).save(path))
            return {};
        return path;
    }
    QPushButton* proposal(Quillary* w, const char* name) { return find<QPushButton>(w, name); }
    // Until the window has the receipt's proposals (or its reading failed).
    bool waitRead(Quillary* w)
    {
        QLabel* line = find<QLabel>(w, "readingline");
        return QTest::qWaitFor(
            [&] {
                return line->text().startsWith(QStringLiteral("Read from"))
                    || line->text().contains(QStringLiteral("could not"));
            },
            60000);
    }

private slots:
    void initTestCase()
    {
        initFixture();
        setHelperFolder(QFileInfo(QStringLiteral(QUILLARY_RECEIPT_HELPER)).absolutePath());
    }
    void cleanupTestCase()
    {
        setHelperFolder({});
        pinned_.reset();
    }
    void init() { initCase(); }
    void cleanup()
    {
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }

    // Attached, read, proposed beside the fields: the amount the form has
    // (30.00) flagged against the receipt's; nothing written until saved;
    // Alt+Enter takes the sure ones; the words kept, and Read Receipt
    // takes them again without the helper.
    void attachReadsAndProposes()
    {
        Quillary* w = openData();
        const QString source = picture(QStringLiteral("depot.png"));
        QVERIFY(!source.isEmpty());
        env_->dialogs.answerOpenFile(source);
        action(w, "attachreceipt")->trigger();
        const QByteArray before = fileContents(data_);
        QVERIFY(find<QWidget>(w, "receiptpanel")->isVisible());
        QVERIFY(waitRead(w));
        QCOMPARE(proposal(w, "proposeamount")->text(), QStringLiteral("the receipt says 45.90"));
        QCOMPARE(proposal(w, "proposedate")->text(), QStringLiteral("the receipt says 3/14/2026"));
        // A name read by OCR is not sure: offered, not shown as a value.
        QCOMPARE(proposal(w, "proposeparty")->text(), QStringLiteral("not sure"));
        QVERIFY(proposal(w, "proposeparty")->toolTip().contains(QStringLiteral("OFFICE DEPOT 1123")));
        QCOMPARE(proposal(w, "proposemethod")->text(), QStringLiteral("the receipt says Visa/Mastercard"));
        QCOMPARE(find<QLineEdit>(w, "Text6")->text(), QStringLiteral("30.00"));

        // One proposal by its button, the rest by Alt+Enter.
        QTest::mouseClick(proposal(w, "proposeamount"), Qt::LeftButton);
        QCOMPARE(find<QLineEdit>(w, "Text6")->text(), QStringLiteral("45.90"));
        QVERIFY(!proposal(w, "proposeamount")->isEnabled());
        find<QLineEdit>(w, "Text2")->setFocus();
        QTest::keyClick(find<QLineEdit>(w, "Text2"), Qt::Key_Return, Qt::AltModifier);
        QCOMPARE(find<QLineEdit>(w, "Text1")->text(), QStringLiteral("3/14/2026"));
        QCOMPARE(find<QComboBox>(w, "Paymethod")->currentText(), QStringLiteral("Visa/Mastercard"));
        // The name not sure: left as it was, until chosen.
        QCOMPARE(find<QLineEdit>(w, "Text5")->text(), QStringLiteral("Grocer"));
        QTest::mouseClick(proposal(w, "proposeparty"), Qt::LeftButton);
        QCOMPARE(find<QLineEdit>(w, "Text5")->text(), QStringLiteral("OFFICE DEPOT 1123"));
        QCOMPARE(fileContents(data_), before);

        const ReadTexts kept = readReceiptTexts(folder());
        QCOMPARE(kept.status, TextsStatus::Ok);
        QCOMPARE(kept.texts.byFile.size(), 1);
        QVERIFY(kept.texts.byFile.cbegin().value().text.contains(QStringLiteral("COPY PAPER")));
        QVERIFY(!kept.texts.byFile.cbegin().value().exact);

        // Saved: the record and its receipt go on together.
        QVERIFY(w->saveStep());
        QVERIFY(fileContents(data_) != before);
        TaxRecord saved;
        QVERIFY(w->dataFile().read(3, saved));
        QCOMPARE(saved.field(Field::Amount).trimmed(), QStringLiteral("45.9"));
        QCOMPARE(receiptsOf(index(), saved).size(), 1);
    }

    // New Record from Receipt: the empty fields filled, unsaved; saving
    // writes the record with the receipt attached and its words kept.
    void newRecordFromReceipt()
    {
        Quillary* w = openData();
        const QString source = picture(QStringLiteral("new.png"));
        const QByteArray before = fileContents(data_);
        env_->dialogs.answerOpenFile(source);
        action(w, "newfromreceipt")->trigger();
        QVERIFY(w->isAdding());
        QVERIFY(waitRead(w));
        QCOMPARE(find<QLineEdit>(w, "Text6")->text(), QStringLiteral("45.90"));
        QCOMPARE(find<QLineEdit>(w, "Text1")->text(), QStringLiteral("3/14/2026"));
        // Only sure proposals fill the boxes.
        QCOMPARE(find<QLineEdit>(w, "Text5")->text(), QString());
        QCOMPARE(proposal(w, "proposeparty")->text(), QStringLiteral("not sure"));
        QCOMPARE(fileContents(data_), before);

        QVERIFY(w->saveStep());
        QCOMPARE(w->Lastrecord, 4);
        TaxRecord added;
        QVERIFY(w->dataFile().read(4, added));
        const QStringList attached = receiptsOf(index(), added);
        QCOMPARE(attached.size(), 1);
        QCOMPARE(fileContents(QDir(folder()).filePath(attached.front())), fileContents(source));
        QVERIFY(readReceiptTexts(folder()).texts.byFile.contains(attached.front()));
        QVERIFY(find<QWidget>(w, "receiptpanel")->isHidden());
    }

    // A receipt dropped on a new record nothing was typed into yet is what
    // the record is made from, as with New Record from Receipt.
    void dropOnANewRecord()
    {
        Quillary* w = openData();
        const QString source = picture(QStringLiteral("dropped.png"));
        const QByteArray before = fileContents(data_);
        QTest::mouseClick(find<QPushButton>(w, "Command3"), Qt::LeftButton);
        QVERIFY(w->isAdding());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(source)});
        QLineEdit* description = find<QLineEdit>(w, "Text2");
        const QPoint at = description->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(description, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(description, &drop);
        QVERIFY(drop.isAccepted());
        QVERIFY(waitRead(w));
        QVERIFY(w->isAdding());
        QCOMPARE(find<QLineEdit>(w, "Text6")->text(), QStringLiteral("45.90"));
        QCOMPARE(description->text(), QString());
        QCOMPARE(fileContents(data_), before);
        QVERIFY(w->saveStep());
        TaxRecord added;
        QVERIFY(w->dataFile().read(4, added));
        QCOMPARE(receiptsOf(index(), added).size(), 1);
    }

    // Search for... finds a record by its receipt's words.
    void searchFindsReceiptWords()
    {
        writeData();
        const QString name = attach(1, scan(QStringLiteral("s.pdf")));
        ReceiptTexts texts;
        texts.byFile.insert(name, {QStringLiteral("STAPLES STORE\nINK CARTRIDGE 63XL\nTOTAL 69.05"), false});
        QVERIFY(writeReceiptTexts(env_->files, folder(), texts));
        Quillary* w = openData();
        env_->dialogs.answerInput(QStringLiteral("cartridge"))
            .answerMessage(Answer::No);
        action(w, "srch")->trigger();
        QCOMPARE(w->Presrecord, 1);
    }

    // The register's search box finds the record by its receipt's words,
    // and reads and writes nothing for it.
    void registerSearchFindsReceiptWords()
    {
        writeData();
        const QString name = attach(2, scan(QStringLiteral("r.pdf")));
        ReceiptTexts texts;
        texts.byFile.insert(name, {QStringLiteral("HOME DEPOT\n2X4 STUD 8FT\nTOTAL 20.00"), false});
        QVERIFY(writeReceiptTexts(env_->files, folder(), texts));
        const QByteArray kept = fileContents(QDir(folder()).filePath(QLatin1String(kReceiptTextName)));
        Quillary* w = openData();
        action(w, "register")->trigger();
        RegisterWindow* r = w->registerWindow();
        QVERIFY(r);
        find<QLineEdit>(r, "TextFilter")->setText(QStringLiteral("stud 8ft"));
        QCOMPARE(r->model()->rowCount(), 1);
        QCOMPARE(r->model()->recordAt(0), 1);
        find<QLineEdit>(r, "TextFilter")->setText(QStringLiteral("grocer"));
        QCOMPARE(r->model()->rowCount(), 1);
        QCOMPARE(r->model()->recordAt(0), 2);
        QCOMPARE(fileContents(QDir(folder()).filePath(QLatin1String(kReceiptTextName))), kept);
    }

    // Several attached at once are read one after another while the window
    // is used, the progress line counting them; Cancel stops the one being
    // read and drops the rest.
    void severalReadAndCancelled()
    {
        QTemporaryDir helpers;
        const QString slow = helpers.filePath(QStringLiteral("quillary-receipt"));
        writeBytes(slow, "#!/bin/sh\nsleep 30\n");
        QFile::setPermissions(slow, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setHelperFolder(helpers.path());
        Quillary* w = openData();
        env_->dialogs.answerOpenFiles({scan(QStringLiteral("one.png")), scan(QStringLiteral("two.png"))});
        action(w, "attachreceipt")->trigger();
        QLabel* line = find<QLabel>(w, "readingline");
        QTRY_VERIFY(line->text().startsWith(QStringLiteral("Reading receipt 1 of 2: ")));
        QPushButton* cancel = find<QPushButton>(w, "cancelreading");
        QVERIFY(cancel->isVisible());
        // The window answers meanwhile: a move, and back.
        QTest::mouseClick(find<QPushButton>(w, "Command7"), Qt::LeftButton);
        QCOMPARE(w->Presrecord, 1);
        QVERIFY(find<QWidget>(w, "receiptpanel")->isHidden());
        QTest::mouseClick(find<QPushButton>(w, "Command8"), Qt::LeftButton);
        env_->dialogs.answerChoice(0);
        action(w, "readreceipt")->trigger();
        QTRY_VERIFY(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_COMPARE(line->text(), QStringLiteral("Reading was cancelled."));
        QTRY_VERIFY(!cancel->isVisible());
        QCOMPARE(readReceiptTexts(folder()).status, TextsStatus::Missing);
        setHelperFolder(QFileInfo(QStringLiteral(QUILLARY_RECEIPT_HELPER)).absolutePath());
    }

    // On a full disk the words cannot be kept: what the receipt proposes is
    // shown all the same, and nothing is left behind or changed.
    void fullDiskKeepsNothing()
    {
        SmallDisk disk;
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        writeData(disk.path());
        const QString photo = env_->path(QStringLiteral("small.jpg"));
        testing::ReceiptLook look;
        look.shrink = 0.6;
        QVERIFY(testing::drawReceipt(officeDepot(), look).save(photo, "JPEG", 60));
        QVERIFY(!attach(3, photo).startsWith(QStringLiteral("failed")));
        const QStringList before = filesIn(folder());
        const QByteArray index = fileContents(QDir(folder()).filePath(QLatin1String(kReceiptIndexName)));
        const QByteArray data = fileContents(data_);
        Quillary* w = openData();
        QVERIFY(disk.fill());
        action(w, "readreceipt")->trigger();
        QVERIFY(waitRead(w));
        QCOMPARE(proposal(w, "proposeamount")->text(), QStringLiteral("the receipt says 45.90"));
        disk.release();
        QCOMPARE(filesIn(folder()), before);
        QCOMPARE(fileContents(QDir(folder()).filePath(QLatin1String(kReceiptIndexName))), index);
        QCOMPARE(fileContents(data_), data);
    }

    // A helper that crashes: told in the window, nothing written, no box.
    void crashIsTold()
    {
        QTemporaryDir helpers;
        const QString fake = helpers.filePath(QStringLiteral("quillary-receipt"));
        writeBytes(fake, "#!/bin/sh\nkill -SEGV $$\n");
        QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setHelperFolder(helpers.path());
        Quillary* w = openData();
        const QByteArray before = fileContents(data_);
        env_->dialogs.answerOpenFile(picture(QStringLiteral("c.png")));
        action(w, "attachreceipt")->trigger();
        QVERIFY(waitRead(w));
        QVERIFY2(find<QLabel>(w, "readingline")->text().contains(QStringLiteral("segmentation fault")),
                 qPrintable(find<QLabel>(w, "readingline")->text()));
        QCOMPARE(fileContents(data_), before);
        QCOMPARE(readReceiptTexts(folder()).status, TextsStatus::Missing);
        setHelperFolder(QFileInfo(QStringLiteral(QUILLARY_RECEIPT_HELPER)).absolutePath());
    }
};

QUILLARY_ORDINARY_USER_TEST_MAIN(TestReadReceipt)
#include "tst_readreceipt.moc"
