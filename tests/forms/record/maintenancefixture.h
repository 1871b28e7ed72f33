// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the tests of the record window's commands share: records as the form
// writes them, a view of the form's controls, and a window on a file.

#include "recordfixture.h"

#include "platform/localeservices.h"
#include "records/categories.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <memory>
#include <vector>

namespace quillary::test::maintenance {

inline const QString kToday = QStringLiteral("3/14/2024");
inline const QString kNoRecords = QStringLiteral("No records, one will now be added.");
inline const QString kBlank =
    QStringLiteral("No information in the present record, it will not be saved");

inline QString foundText(int n, const QString& search)
{
    return QStringLiteral("Displayed is record number  %1 containing the Text '%2'\n\r"
                          "Would you like to find the next record containing this Text?")
        .arg(n)
        .arg(search);
}

// A record as the form itself writes it, so that the save step before a
// command writes it back byte for byte unchanged.
inline TaxRecord formRecord(int i, char kind = '0', QDate date = QDate(2024, 1, 1))
{
    const Kind k = *kindFromCode(kind);
    const QStringList& types = typeList(k);
    return makeRecord(kind, shortDate(date), QStringLiteral("%1.25").arg(i),
                      QStringLiteral("INV-%1").arg(i), QStringLiteral("Cash"),
                      types[i % types.size()], QStringLiteral("Party %1").arg(i),
                      QStringLiteral("record %1").arg(i));
}

inline std::vector<TaxRecord> formRecords(int n)
{
    std::vector<TaxRecord> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(formRecord(i, char('0' + i % 4), QDate(2024, 1, 1).addDays(i)));
    return out;
}

inline std::vector<TaxRecord> without(std::vector<TaxRecord> records, int n)
{
    records.erase(records.begin() + (n - 1));
    return records;
}

struct View {
    explicit View(Quillary* w)
        : w(w)
    {
    }
    Quillary* w;
    QLineEdit* text(const char* name) const { return find<QLineEdit>(w, name); }
    QComboBox* combo(const char* name) const { return find<QComboBox>(w, name); }
    QRadioButton* option(const char* name) const { return find<QRadioButton>(w, name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(w, name); }
    QString caption() const { return find<QLabel>(w, "Label9")->text(); }
    QString description() const { return trimBlanks(text("Text2")->text()); }
    void moveTo(int n) const { find<QScrollBar>(w, "HScroll1")->setValue(n); }
    void trigger(const char* action) const
    {
        QAction* a = w->findChild<QAction*>(QString::fromLatin1(action));
        QVERIFY2(a, action);
        a->trigger();
    }
};

} // namespace quillary::test::maintenance

namespace quillary::test {

// No Q_OBJECT: the tests deriving from it are the test objects.
class MaintenanceFixture : public QObject {
protected:
    using View = maintenance::View;

    std::unique_ptr<PinnedDay> pinned_;
    std::unique_ptr<RecordEnv> env_;
    QString file_;

    Quillary* openWith(const std::vector<TaxRecord>& records, const QByteArray& extra = {})
    {
        writeBytes(file_, bytesOf(records) + extra);
        if (records.empty())
            env_->dialogs.answerMessage(Answer::Ok);
        Quillary* w = env_->open(file_);
        env_->dialogs.clearShown();
        return w;
    }
    QByteArray fileBytes() const { return fileContents(file_); }

    void initFixture() { pinned_ = std::make_unique<PinnedDay>(QDate(2024, 3, 14)); }
    void initCase()
    {
        env_ = std::make_unique<RecordEnv>();
        file_ = env_->path(QStringLiteral("tax.dat"));
    }
    void cleanupCase()
    {
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }
};

} // namespace quillary::test
