// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the tests of the register window share: records with the odd ones a
// register must show as stored, its cells and rows read, a record window
// and its register opened on a file, and the Set Kind and Type window
// answered.

#include "forms/record/recordfixture.h"

#include "forms/register/registermodel.h"
#include "forms/register/registerwindow.h"
#include "records/categories.h"

#include <QComboBox>
#include <QDialog>

#include <memory>
#include <vector>

namespace quillary::test::registerwindow {

// Written as the record window writes records, so that a save step finds
// nothing to write; with the odd ones a register must show as stored.
inline std::vector<TaxRecord> registerRecords()
{
    return {
        makeRecord('0', "3/1/2024", "10.5", "A1", "Cash", "Medical and Dental Fees", "Dr Bell",
                   "checkup"),
        makeRecord('1', "1/15/2024", "2500", "", "Transfer", "Wages, Salaries, Tips, etc.",
                   "Acme", "salary"),
        makeRecord('2', "2/2/2023", "99.99", "B7", "Card", "Supplies", "Office Hub", "paper"),
        makeRecord('3', "5/5/2024", "1200", "INV9", "Check", "Receipts or Sales", "Client Co",
                   "design work"),
        makeRecord('0', "7/4/2024", "ten", "", "Cash", "Other", "Street fair", "bad amount"),
        makeRecord('2', "31/31/2024", "40", "", "Card", "Garden", "Nursery", "odd date"),
    };
}

inline QString cell(RegisterWindow* r, int row, RegisterColumn column)
{
    return r->model()->index(row, int(column)).data().toString();
}

// The record numbers shown, row by row.
inline QList<int> shownNumbers(RegisterWindow* r)
{
    QList<int> numbers;
    for (int i : r->model()->shown())
        numbers << i + 1;
    return numbers;
}

inline QByteArray withField(QByteArray file, int number, Field field, const QString& value)
{
    TaxRecord record = TaxRecord::fromBytes(file.mid((number - 1) * kRecordLength, kRecordLength));
    record.setField(field, value);
    file.replace((number - 1) * kRecordLength, kRecordLength, record.bytes());
    return file;
}

} // namespace quillary::test::registerwindow

namespace quillary::test {

// No Q_OBJECT: the tests deriving from it are the test objects.
class RegisterWindowFixture : public QObject {
protected:
    std::unique_ptr<PinnedDay> pinned_;
    std::unique_ptr<RecordEnv> env_;
    QString file_;

    Quillary* openWith(const std::vector<TaxRecord>& records)
    {
        writeBytes(file_, bytesOf(records));
        Quillary* w = env_->open(file_);
        env_->dialogs.clearShown();
        return w;
    }
    RegisterWindow* openRegister(Quillary* w)
    {
        action(w, "register")->trigger();
        return w->registerWindow();
    }
    QByteArray fileBytes() const { return fileContents(file_); }
    // Runs the notices of writes that wait for the event loop.
    static void settle() { QCoreApplication::processEvents(); }
    // Answers the Set Kind and Type window with these choices.
    void answerKindAndType(Kind kind, const QString& type)
    {
        env_->dialogs.answerModal([kind, type](QDialog& dialog) {
            auto* kindBox = dialog.findChild<QComboBox*>(QStringLiteral("SetKind"));
            auto* typeBox = dialog.findChild<QComboBox*>(QStringLiteral("SetType"));
            QVERIFY(kindBox && typeBox);
            kindBox->setCurrentIndex(kindBox->findData(QString(QLatin1Char(kindCode(kind)))));
            typeBox->setCurrentIndex(typeBox->findText(type));
            QCOMPARE(typeBox->currentText(), type);
            dialog.accept();
        });
    }

    void initFixture() { pinned_ = std::make_unique<PinnedDay>(QDate(2025, 2, 1)); }
    void initCase()
    {
        env_ = std::make_unique<RecordEnv>();
        env_->area.resize(1000, 700);
        file_ = env_->path(QStringLiteral("tax.dat"));
    }
    void cleanupCase()
    {
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }
};

} // namespace quillary::test
