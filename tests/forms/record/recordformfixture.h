// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the tests of the record window's form share: the texts of its boxes,
// a view of its controls, and windows on the sample file, an empty file
// and the row a test works on.

#include "recordfixture.h"

#include "platform/localeservices.h"
#include "support/testenv.h"
#include "support/testplatform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <memory>

namespace quillary::test::recordform {

inline const QString kToday = QStringLiteral("3/14/2024");
inline const QString kNoRecords = QStringLiteral("No records, one will now be added.");
inline const QString kBlank = QStringLiteral("No information in the present record, it will not be saved");
inline const QString kDatePrompt = QStringLiteral(
    "The action you request can not be completed until a valid 'Date:' is given for the current "
    "record, input a date and push 'OK' to fix this or push 'Cancel' to continue without saving "
    "changes to the current record.");
inline const QString kDateTitle = QStringLiteral("Invalid Date on current record");
inline const QString kAmountPromptChange = QStringLiteral(
    "The action you request can not be completed until a valid 'Amount:' is given for the "
    "current record, input a currency amount and push 'OK' to fix this or push 'Cancel' to "
    "continue without saving changes to the current record.");
inline const QString kAmountPromptAdd = QStringLiteral(
    "The action you request can not be completed until a valid 'Amount:' is given for the "
    "current record, input a currency amount and push 'OK' to fix this or push 'Cancel' to "
    "continue without saving the current record.");
inline const QString kAmountTitle = QStringLiteral("Invalid Amount on the current record");
inline const QString kChangeFailed = QStringLiteral("The most recent change record failed");
inline const QString kAddFailed = QStringLiteral("The most recent 'Add' record failed");
inline const QString kNoFile =
    QStringLiteral("No file chosen, I will open the default file 'Taxrecs.dat' for you");

// What the form shows, read from its controls.
struct View {
    explicit View(Quillary* w)
        : w(w)
    {
    }
    Quillary* w;
    QLineEdit* text(const char* name) const { return find<QLineEdit>(w, name); }
    QComboBox* combo(const char* name) const { return find<QComboBox>(w, name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(w, name); }
    QRadioButton* option(const char* name) const { return find<QRadioButton>(w, name); }
    QLabel* label(const char* name) const { return find<QLabel>(w, name); }
    QScrollBar* scroll() const { return find<QScrollBar>(w, "HScroll1"); }
    QString caption() const { return label("Label9")->text(); }
    QString kindShown() const
    {
        return QStringLiteral("%1/%2").arg(option("Option1")->isChecked() ? "Personal" : "Business",
                                           option("Option3")->isChecked() ? "Expense" : "Income");
    }
    // First, Previous, Next, Last enabled, as four letters (x = disabled).
    QString moves() const
    {
        QString s;
        s += button("Command7")->isEnabled() ? 'F' : 'x';
        s += button("Command6")->isEnabled() ? 'P' : 'x';
        s += button("Command5")->isEnabled() ? 'N' : 'x';
        s += button("Command8")->isEnabled() ? 'L' : 'x';
        return s;
    }
};

} // namespace quillary::test::recordform

namespace quillary::test {

// No Q_OBJECT: the tests deriving from it are the test objects.
class RecordFormFixture : public QObject {
protected:
    using View = recordform::View;

    std::unique_ptr<PinnedDay> pinned_;
    std::unique_ptr<RecordEnv> env_;

    // A window on a file holding the sample records (plus extra bytes).
    Quillary* openSample(const QByteArray& extra = {})
    {
        const QString file = env_->path(QStringLiteral("sample.dat"));
        writeBytes(file, bytesOf(sampleRecords()) + extra);
        return env_->open(file);
    }
    QByteArray sampleBytes() const { return fileContents(env_->path(QStringLiteral("sample.dat"))); }

    // Makes the windows' workspace the active window, so the focus is real.
    void activateArea()
    {
        env_->area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&env_->area));
    }

    // A window on an empty file: it starts an add. The form is filled in a
    // little so the record is not blank.
    Quillary* openAdding()
    {
        env_->dialogs.answerMessage(Answer::Ok);
        Quillary* w = env_->open(env_->path(QStringLiteral("add.dat")));
        env_->dialogs.clearShown();
        View v(w);
        v.text("Text2")->setText(QStringLiteral("New one"));
        v.text("Text6")->setText(QStringLiteral("5"));
        return w;
    }

    // The window a row works on: a pending add on an empty file, or
    // record 3 of the sample file.
    struct Target {
        Quillary* w;
        QString file;
        QByteArray before;
        int n; // the record the save step writes
    };
    Target openTarget(bool adding)
    {
        if (adding)
            return {openAdding(), env_->path(QStringLiteral("add.dat")), QByteArray(), 1};
        Quillary* w = openSample();
        return {w, env_->path(QStringLiteral("sample.dat")), bytesOf(sampleRecords()), 3};
    }

    void initFixture() { pinned_ = std::make_unique<PinnedDay>(QDate(2024, 3, 14)); }
    void initCase()
    {
        QFile::remove(QStringLiteral("Taxrecs.dat"));
        env_ = std::make_unique<RecordEnv>();
    }
    void cleanupCase()
    {
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }
};

} // namespace quillary::test
