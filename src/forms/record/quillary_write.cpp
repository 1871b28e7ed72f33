// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Storing the record on display: what the form holds checked, the date or
// the amount asked for again when it cannot be read, and the record written
// in place or appended.

#include "forms/record/quillary.h"

#include "platform/dialogs.h"
#include "platform/localeservices.h"
#include "records/categories.h"
#include "records/recordentry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace quillary {

namespace {

const QString kDatePrompt = QStringLiteral(
    "The action you request can not be completed until a valid 'Date:' is given for the "
    "current record, input a date and push 'OK' to fix this or push 'Cancel' to continue "
    "without saving changes to the current record.");
const QString kDateTitle = QStringLiteral("Invalid Date on current record");
const QString kAmountPromptStart = QStringLiteral(
    "The action you request can not be completed until a valid 'Amount:' is given for the "
    "current record, input a currency amount and push 'OK' to fix this or push 'Cancel' to "
    "continue without saving ");
const QString kAmountTitle = QStringLiteral("Invalid Amount on the current record");

} // namespace

bool Quillary::saveStep()
{
    return adding_ ? addr() : savr();
}

bool Quillary::savr()
{
    return writeBack(false);
}

bool Quillary::addr()
{
    return writeBack(true);
}

RecordEntry Quillary::entry() const
{
    return {Text1->text(),
            Text6->text(),
            Text3->text(),
            Paymethod->currentText(),
            // A type not in the list keeps the text it is stored with.
            Expense->currentData().isValid() ? Expense->currentData().toString()
                                             : Expense->currentText(),
            Text5->text(),
            Text2->text(),
            Kind{!Option1->isChecked(), !Option3->isChecked()}};
}

bool Quillary::writeBack(bool adding)
{
    Dialogs& dialogs = state_.platform.dialogs;

    // A record the user has not changed is in the file as it stands.
    // Written again, it could only change (a date in another format, an
    // amount written otherwise) or ask about a date nobody touched.
    if (!adding && !entryChanged(shown_, entry()))
        return true;

    if (isBlankEntry(entry(), shortDate(Clock::today()))) {
        dialogs.message(
            QStringLiteral("No information in the present record, it will not be saved"));
        adding_ = false;
        if (adding)
            Presrecord = Lastrecord;
        return true;
    }

    // A record that cannot be written stays on the form as it is, still to
    // be saved, and the command that asked for the save goes no further: a
    // move or a new record would throw away what the user typed.
    const QString failed = adding ? QStringLiteral("The most recent 'Add' record failed")
                                  : QStringLiteral("The most recent change record failed");
    auto fail = [&](const QString& why, const QString& remedy) {
        dialogs.message(failed + QStringLiteral("\n\n") + why + QStringLiteral("\n\n") + remedy);
        Buttonupd();
        return false;
    };

    // The date, then the amount, corrected until they pass or the user
    // gives up. A given-up add leaves the window browsing its last record.
    // Left at Lastrecord + 1, the next save would append the abandoned
    // record without counting it, and a later Add would then overwrite it.
    // An answer is checked whole: cut to its box's width, an amount could
    // pass as another one.
    RecordEntry typed = entry();
    bool corrected = false;
    ComposedRecord composed = composeRecord(typed);
    while (composed.status == EntryStatus::BadDate || composed.status == EntryStatus::BadAmount) {
        const bool date = composed.status == EntryStatus::BadDate;
        const QString answer = date
            ? dialogs.input(kDatePrompt, kDateTitle)
            : dialogs.input(kAmountPromptStart
                                + (adding ? QStringLiteral("the current record.")
                                          : QStringLiteral("changes to the current record.")),
                            kAmountTitle);
        if (answer.isEmpty()) {
            if (adding) {
                adding_ = false;
                Presrecord = Lastrecord;
            }
            return true;
        }
        (date ? typed.date : typed.amount) = answer;
        // An answer too long for its box stays out of it: cut there, it
        // would later pass as another value.
        QLineEdit* box = date ? Text1 : Text6;
        if (answer.size() <= box->maxLength())
            box->setText(answer);
        corrected = true;
        composed = composeRecord(typed);
    }
    if (composed.status == EntryStatus::AmountTooLarge)
        return fail(QStringLiteral("The amount %1 is larger than a record can hold.")
                        .arg(trimBlanks(typed.amount)),
                    QStringLiteral("The record is still on the form: correct the amount and "
                                   "try again."));
    const TaxRecord& record = composed.record;

    if (!fileInPlace())
        return false;
    // A new record goes right after the last one, an edited one where it
    // stands: any other number would leave a gap of garbage records or a
    // record the window does not count. Nor may the file grow past the
    // number of records a count can hold: it could not be opened again.
    QString error;
    // What the record was before this save, for its receipts to follow.
    const std::optional<TaxRecord> before =
        adding ? std::nullopt : std::optional<TaxRecord>(buffer_);
    const int limit = std::min(adding ? Lastrecord + 1 : Lastrecord, file_.recordCount() + 1);
    const bool inRange = Presrecord >= 1 && Presrecord <= limit && Presrecord <= kMaxRecords;
    if (!inRange)
        error = QStringLiteral("The record number no longer matches the file");
    // The receipts are tied to the record's content: they are tied to the
    // new content too before it is written, so that a kill between the
    // writes leaves them with whichever content the file holds.
    std::optional<ReceiptFollow> follow;
    if (inRange && before && before->bytes() != record.bytes()) {
        std::vector<RecordChange> changes{{Presrecord, *before, record}};
        if (FileDocument* doc = document())
            follow.emplace(state_.platform.files, QFileInfo(presfile).absoluteFilePath(),
                           std::move(changes), false, doc->storedIndex());
        else
            follow.emplace(state_.platform.files, QFileInfo(presfile).absoluteFilePath(),
                           std::move(changes));
        beginReceiptsFollow(*follow);
    }
    if (!inRange || !file_.write(Presrecord, record, &error)) {
        if (follow)
            follow->abandon();
        receiptIndex_.reset();
        return fail(QStringLiteral("It could not be written to '%1': %2.").arg(presfile, error),
                    QStringLiteral("The record is still on the form. Try again once the "
                                   "problem is solved, or keep the records in another file "
                                   "with 'Save File As' in the File menu."));
    }
    buffer_ = record;
    if (follow)
        finishReceiptsFollow(*follow);
    if (corrected) {
        // The boxes show what was stored, not an answer cut to their width.
        Text1->setText(shownField(record, Field::Date));
        Text6->setText(shownField(record, Field::Amount));
    }
    shown_ = entry();
    if (adding) {
        Lastrecord = Presrecord;
        adding_ = false;
        attachPendingReceipt();
    }
    Buttonupd();
    return true;
}

} // namespace quillary
