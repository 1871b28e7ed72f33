// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The register's receipts as it shows them: the last column shows a
// paperclip and how many receipts each record has, its tooltip names them,
// and it sorts by the count; "Without receipt" shows the records that have
// none; an index with lines it cannot read is shown as far as it reads; and
// a receipt attached or removed in the record window, or a record changed
// there with its receipts, shows in the register.

#include "registerreceiptsfixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using namespace quillary;
using namespace quillary::test;

class TestRegisterReceipts : public QObject, RegisterReceiptsFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestCase(); }
    void cleanupTestCase() { tearDownTestCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // The last column, after the nine that keep their places: a paperclip
    // and the count, nothing for none, the names in the tooltip and in
    // words for a screen reader; not to be edited.
    void column_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("count");
        QTest::newRow("two") << 0 << 2;
        QTest::newRow("none") << 1 << 0;
        QTest::newRow("one") << 2 << 1;
        QTest::newRow("alike, first") << 4 << 1;
        QTest::newRow("alike, second") << 5 << 1;
    }
    void column()
    {
        QFETCH(int, record);
        QFETCH(int, count);
        writeData();
        RegisterWindow* r = openRegister();
        RegisterModel* m = r->model();
        QCOMPARE(m->columnCount(), kRegisterColumns);
        QCOMPARE(m->headerData(int(RegisterColumn::Type), Qt::Horizontal).toString(),
                 QStringLiteral("Type"));
        QCOMPARE(m->headerData(kRegisterColumns - 1, Qt::Horizontal).toString(),
                 QStringLiteral("Receipts"));
        const QModelIndex cell = receiptsCell(r, record);
        QCOMPARE(cell.data().toString(), count ? QString::number(count) : QString());
        QCOMPARE(cell.data(Qt::DecorationRole).value<QIcon>().isNull(), count == 0);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(),
                 names_[std::size_t(record)].join(u'\n'));
        QCOMPARE(cell.data(Qt::AccessibleTextRole).toString(),
                 count == 0   ? QStringLiteral("No receipt")
                 : count == 1 ? QStringLiteral("1 receipt")
                              : QStringLiteral("%1 receipts").arg(count));
        QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
        const QByteArray before = fileBytes();
        QVERIFY(!m->setData(cell, 7));
        QCOMPARE(fileBytes(), before);
        QVERIFY(env_->dialogs.shown().isEmpty());
    }

    // "Without receipt", last of the filters, combines with the others;
    // Clear Filters takes it off.
    void filter_data()
    {
        QTest::addColumn<bool>("without");
        QTest::addColumn<QString>("kind"); // the kind filter's code, empty for all
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("off") << false << "" << "" << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("on") << true << "" << "" << QList<int>{2, 4};
        QTest::newRow("with a search") << true << "" << "design" << QList<int>{4};
        QTest::newRow("with a kind") << true << "2" << "" << QList<int>{};
        QTest::newRow("kind only") << false << "2" << "" << QList<int>{3, 5, 6};
    }
    void filter()
    {
        QFETCH(bool, without);
        QFETCH(QString, kind);
        QFETCH(QString, search);
        QFETCH(QList<int>, shown);
        writeData();
        RegisterWindow* r = openRegister();
        auto* box = find<QCheckBox>(r, "ReceiptFilter");
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Without &receipt"));
        QCOMPARE(box->accessibleName(), QStringLiteral("Without receipt"));
        // After the search: Tab goes from the search box to it, from it to
        // the split payments' filter (added later) and on to the table.
        auto next = [](QWidget* from) {
            QWidget* at = from->nextInFocusChain();
            while (at && at != from && !(at->focusPolicy() & Qt::TabFocus))
                at = at->nextInFocusChain();
            return at;
        };
        QCOMPARE(next(find<QLineEdit>(r, "TextFilter")), box);
        QCOMPARE(next(box), find<QCheckBox>(r, "SplitFilter"));
        QCOMPARE(next(next(box)), r->table());
        const QByteArray before = fileBytes();
        auto* kinds = find<QComboBox>(r, "KindFilter");
        if (!kind.isEmpty())
            kinds->setCurrentIndex(kinds->findData(kind));
        find<QLineEdit>(r, "TextFilter")->setText(search);
        box->setChecked(without);
        QCOMPARE(shownNumbers(r), shown);
        r->clearFilters();
        QVERIFY(!box->isChecked());
        QCOMPARE(shownNumbers(r), (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(fileBytes(), before);
    }

    // By the count, from the header and from View, Sort by; equal counts
    // in file order both ways.
    void sortByCount_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("header, up") << false << false << QList<int>{2, 4, 3, 5, 6, 1};
        QTest::newRow("header, down") << false << true << QList<int>{1, 3, 5, 6, 2, 4};
        QTest::newRow("menu, up") << true << false << QList<int>{2, 4, 3, 5, 6, 1};
        QTest::newRow("menu, down") << true << true << QList<int>{1, 3, 5, 6, 2, 4};
    }
    void sortByCount()
    {
        QFETCH(bool, fromMenu);
        QFETCH(bool, descending);
        QFETCH(QList<int>, shown);
        writeData();
        RegisterWindow* r = openRegister();
        const int column = int(RegisterColumn::Receipts);
        if (fromMenu) {
            QAction* item = action(r, qPrintable(QStringLiteral("regsort%1").arg(column)));
            QVERIFY(item);
            QCOMPARE(item->text(), QStringLiteral("&Receipts"));
            item->trigger();
            if (descending)
                item->trigger();
        } else {
            r->table()->sortByColumn(column, descending ? Qt::DescendingOrder
                                                        : Qt::AscendingOrder);
        }
        QCOMPARE(r->table()->horizontalHeader()->sortIndicatorSection(), column);
        QCOMPARE(shownNumbers(r), shown);
    }

    // Opened on an index with a line it cannot read: the column shows what
    // could be read, the line under the table says why, no box stops the
    // user, and the index is left as it is.
    void damagedIndexShownAsFarAsRead()
    {
        writeData();
        const QByteArray damaged = fileContents(indexPath()) + "a line of no receipt\n";
        writeBytes(indexPath(), damaged);
        RegisterWindow* r = openRegister();
        const QString status = find<QLabel>(r, "RegisterStatus")->text();
        QVERIFY2(status.contains(indexPath()) && status.contains(QStringLiteral("cannot be read")),
                 qPrintable(status));
        for (int i = 0; i < int(names_.size()); ++i)
            QCOMPARE(receiptsCell(r, i).data(Qt::ToolTipRole).toString(),
                     names_[std::size_t(i)].join(u'\n'));
        QCOMPARE(fileContents(indexPath()), damaged);
        QVERIFY(env_->dialogs.shown().isEmpty());
    }

    // The record window and the register are views of one file: a receipt
    // attached or removed there, and a record changed there with its
    // receipts, show in the register's column, its filter and its order.
    void followsTheRecordWindow()
    {
        writeData();
        Quillary* w = nullptr;
        RegisterWindow* r = openRegister(&w);
        r->table()->sortByColumn(int(RegisterColumn::Receipts), Qt::AscendingOrder);
        find<QCheckBox>(r, "ReceiptFilter")->setChecked(true);
        QCOMPARE(shownNumbers(r), (QList<int>{2, 4}));

        QVERIFY(w->showRecord(2));
        env_->dialogs.answerOpenFile(scan(QStringLiteral("payslip.pdf")));
        action(w, "attachreceipt")->trigger();
        settle();
        QCOMPARE(shownNumbers(r), (QList<int>{4}));
        find<QCheckBox>(r, "ReceiptFilter")->setChecked(false);
        // Sorted by the new count: record 2 among those with one.
        QCOMPARE(shownNumbers(r), (QList<int>{4, 2, 3, 5, 6, 1}));
        const QStringList added = receiptsOf(readIndex(folder()).index, recordsWithReceipts()[1]);
        QCOMPARE(added.size(), 1);
        QCOMPARE(receiptsCell(r, 1).data(Qt::ToolTipRole).toString(), added.front());

        env_->dialogs.answerMessage(Answer::Yes);
        action(w, "removereceipt")->trigger();
        settle();
        QCOMPARE(receiptsCell(r, 1).data().toString(), QString());

        // Record 3 changed in the record window: its receipt goes with it.
        QVERIFY(w->showRecord(3));
        find<QLineEdit>(w, "Text2")->setText(QStringLiteral("printer paper"));
        QVERIFY(w->showRecord(1));
        settle();
        QCOMPARE(r->model()->index(r->model()->rowOf(2), int(RegisterColumn::Description))
                     .data()
                     .toString(),
                 QStringLiteral("printer paper"));
        QCOMPARE(receiptsCell(r, 2).data(Qt::ToolTipRole).toString(), names_[2].front());
    }
};

QUILLARY_TEST_MAIN(TestRegisterReceipts)
#include "tst_registerreceipts.moc"
