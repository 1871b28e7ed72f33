// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Shared by the tests of the register's receipts: six records, some with
// receipts (two of them alike in every byte), written with their receipts
// beside them, and the changes the register makes to them.

#include "forms/record/recordfixture.h"

#include "forms/register/registermodel.h"
#include "forms/register/registerwindow.h"
#include "receipts/receiptstore.h"
#include "records/categories.h"
#include "statements/importrulesfile.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace quillary::test {

// The records of the register's receipts tests. Records 5 and 6 are alike
// in every byte: they share their receipts.
inline std::vector<TaxRecord> recordsWithReceipts()
{
    const TaxRecord pens =
        makeRecord('2', "6/2/2024", "40", "", "Visa", "Supplies", "Stationer", "pens");
    return {
        makeRecord('0', "3/1/2024", "10.5", "A1", "Cash", "Medical and Dental Fees", "Dr Bell",
                   "checkup"),
        makeRecord('1', "1/15/2024", "2500", "", "Transfer", "Wages, Salaries, Tips, etc.",
                   "Acme", "salary"),
        makeRecord('2', "2/2/2023", "99.99", "B7", "Card", "Supplies", "Office Hub", "paper"),
        makeRecord('3', "5/5/2024", "1200", "INV9", "Check", "Receipts or Sales", "Client Co",
                   "design work"),
        pens,
        pens,
    };
}

// How many receipts each of them is given, by record index.
inline constexpr int kAttached[] = {2, 0, 1, 0, 1, 0};

inline QList<int> shownNumbers(RegisterWindow* r)
{
    QList<int> numbers;
    for (int i : r->model()->shown())
        numbers << i + 1;
    return numbers;
}

inline QModelIndex receiptsCell(RegisterWindow* r, int recordIndex)
{
    return r->model()->index(r->model()->rowOf(recordIndex), int(RegisterColumn::Receipts));
}

inline std::vector<TaxRecord> recordsOf(const QByteArray& file)
{
    std::vector<TaxRecord> records;
    for (qsizetype at = 0; at + kRecordLength <= file.size(); at += kRecordLength)
        records.push_back(TaxRecord::fromBytes(file.mid(at, kRecordLength)));
    return records;
}

// The change a test makes and undoes.
enum class Op { Edit, KindAndType, Rules };

// The test's files and windows. A test class calls setUpTestCase(),
// setUp() and their tear-downs from its initTestCase(), init() and their
// cleanups.
struct RegisterReceiptsFixture {
    std::unique_ptr<PinnedDay> pinned_;
    std::unique_ptr<RecordEnv> env_;
    // The trash of this process, for Remove Receipt: a temporary HOME.
    QTemporaryDir home_;
    QString file_;
    // The receipts' names by record index, as they were attached.
    std::vector<QStringList> names_;

    QString folder() const { return receiptFolder(QFileInfo(file_).absoluteFilePath()); }
    QString indexPath() const { return QDir(folder()).filePath(kReceiptIndexName); }
    QByteArray fileBytes() const { return fileContents(file_); }
    static void settle() { QCoreApplication::processEvents(); }

    // A scan outside the folder, with contents of its own.
    QString scan(const QString& name)
    {
        const QString path = env_->path(name);
        writeBytes(path, "receipt " + name.toUtf8());
        return path;
    }
    // The records with their receipts, on disk, no window open yet. The
    // names of record 6 are those of record 5, which is alike.
    void writeData(const QString& dataFolder = {})
    {
        file_ = dataFolder.isEmpty() ? env_->path(QStringLiteral("tax.dat"))
                                     : QDir(dataFolder).filePath(QStringLiteral("tax.dat"));
        const std::vector<TaxRecord> records = recordsWithReceipts();
        writeBytes(file_, bytesOf(records));
        names_.assign(records.size(), {});
        for (std::size_t i = 0; i < records.size(); ++i) {
            for (int n = 0; n < kAttached[i]; ++n) {
                QString added;
                QString error;
                QVERIFY2(attachReceipt(env_->files, QFileInfo(file_).absoluteFilePath(),
                                       records[i],
                                       scan(QStringLiteral("scan%1-%2.pdf").arg(i).arg(n)),
                                       &added, &error),
                         qPrintable(error));
                names_[i] << added;
            }
        }
        names_[5] = names_[4];
    }
    RegisterWindow* openRegister(Quillary** window = nullptr)
    {
        Quillary* w = env_->open(file_);
        env_->dialogs.clearShown();
        action(w, "register")->trigger();
        if (window)
            *window = w;
        return w->registerWindow();
    }
    void answerKindAndType(Kind kind, const QString& type)
    {
        env_->dialogs.answerModal([kind, type](QDialog& dialog) {
            auto* kindBox = dialog.findChild<QComboBox*>(QStringLiteral("SetKind"));
            auto* typeBox = dialog.findChild<QComboBox*>(QStringLiteral("SetType"));
            QVERIFY(kindBox && typeBox);
            kindBox->setCurrentIndex(kindBox->findData(QString(QLatin1Char(kindCode(kind)))));
            typeBox->setCurrentIndex(typeBox->findText(type));
            dialog.accept();
        });
    }
    // Makes the change; told: a box is expected after the change's own
    // window, and answered OK.
    void perform(RegisterWindow* r, Op op, bool told = false)
    {
        if (told && op != Op::KindAndType)
            env_->dialogs.answerMessage(Answer::Ok);
        switch (op) {
        case Op::Edit:
            QVERIFY(r->model()->setData(
                r->model()->index(r->model()->rowOf(0), int(RegisterColumn::Amount)),
                QStringLiteral("12.75")));
            break;
        case Op::KindAndType:
            // With and without receipts, and both of the records alike.
            r->selectRecords({0, 1, 4, 5});
            answerKindAndType(Kind{true, false}, QStringLiteral("Office Expense"));
            if (told)
                env_->dialogs.answerMessage(Answer::Ok);
            r->setKindAndType();
            break;
        case Op::Rules: {
            ImportRule rule;
            rule.text = QStringLiteral("Stationer");
            rule.where = ImportRule::Where::Party;
            rule.kind = Kind{false, false};
            rule.type = QStringLiteral("Other");
            ImportRule paper = rule;
            paper.text = QStringLiteral("paper");
            paper.where = ImportRule::Where::Description;
            writeBytes(rulesPath(file_), encodeRules({rule, paper}));
            r->selectRecords({1, 2, 4, 5});
            r->applyImportRules();
            break;
        }
        }
    }
    // Each record of the file has the receipts it had at its place, in the
    // index on the disk and in the register's column.
    void verifyReceiptsAtTheirPlaces(RegisterWindow* r)
    {
        const ReadIndex read = readIndex(folder());
        QCOMPARE(read.status, IndexStatus::Ok);
        const std::vector<TaxRecord> records = recordsOf(fileBytes());
        QCOMPARE(records.size(), names_.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            QCOMPARE(receiptsOf(read.index, records[i]), names_[i]);
            const QModelIndex cell = receiptsCell(r, int(i));
            QCOMPARE(cell.data(Qt::EditRole).toInt(), int(names_[i].size()));
            QCOMPARE(cell.data(Qt::ToolTipRole).toString(), names_[i].join(u'\n'));
        }
        // No receipt is tied twice: the second write of the index was made.
        QCOMPARE(int(read.index.links.size()), 4);
    }

    void setUpTestCase()
    {
        pinned_ = std::make_unique<PinnedDay>(QDate(2025, 2, 1));
        qputenv("HOME", QFile::encodeName(home_.path()));
        QVERIFY(QDir().mkpath(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    }
    void tearDownTestCase() { pinned_.reset(); }
    void setUp()
    {
        env_ = std::make_unique<RecordEnv>();
        env_->area.resize(1100, 700);
    }
    void tearDown()
    {
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }
};

} // namespace quillary::test
