// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/record/quillary.h"

#include "forms/import/ofximportwindow.h"
#include "forms/import/ofxreadingwindow.h"
#include "forms/record/statementfile.h"
#include "platform/dialogs.h"
#include "platform/fileservices.h"
#include "platform/help.h"
#include "platform/helperprocess.h"
#include "platform/localeservices.h"
#include "statements/importrulesfile.h"
#include "statements/ofxids.h"
#include "statements/ofxsource.h"

#include <QDate>
#include <QFileInfo>

namespace quillary {

namespace {

QString problemsText(const QStringList& problems)
{
    QStringList shown = problems.mid(0, 8);
    if (problems.size() > shown.size())
        shown << QStringLiteral("(and %1 more)").arg(problems.size() - shown.size());
    return shown.join(u'\n');
}

} // namespace

void Quillary::importofx_Click()
{
    Dialogs& dialogs = state_.platform.dialogs;
    auto tell = [&dialogs](const QString& text) {
        dialogs.message(text, Buttons::Ok, Icon::Exclamation, kOfxImportTitle);
    };
    // What is on the form is in the file before the rows join it.
    if (!saveStep())
        return;
    const std::optional<QString> path =
        dialogs.importFileName(kOfxImportTitle, kOfxImportFileFilter);
    if (!path)
        return;

    // Only an ordinary file of a statement's size goes to the reader: a
    // named pipe would keep it waiting until its time is up. The reader
    // reads it; whether it can is its answer.
    if (const QString why = whyNoStatement(*path); !why.isEmpty()) {
        tell(QStringLiteral("The file '%1' could not be read: %2.\n\nNothing was imported.")
                 .arg(*path, why));
        return;
    }
    QString error;
    std::vector<TaxRecord> existing;
    if (!file_.readAll(existing)) {
        tell(QStringLiteral("The records of '%1' could not be read to compare the transactions "
                            "with them.\n\nNothing was imported.")
                 .arg(presfile));
        return;
    }
    OfxStatement statement;
    {
        // The helper may take up to its time limit on a hostile file: the
        // windows repaint meanwhile, and the user can stop it.
        OfxReadingWindow reading(kOfxImportTitle, QFileInfo(*path).fileName(), this->window());
        HelperLimits limits;
        limits.keepGoing = [&reading] { return reading.keepGoing(); };
        statement = readOfxStatement(helperPath(QStringLiteral("quillary-ofx")), *path, limits);
        if (reading.cancelled())
            return;
    }
    if (!statement.errors.isEmpty()) {
        tell(QStringLiteral("The file '%1' could not be read as an OFX or QFX statement:\n%2\n\n"
                            "Nothing was imported.")
                 .arg(*path, problemsText(statement.errors)));
        return;
    }
    if (statement.signOnError) {
        // The status says in its own words that the bank refused it.
        tell(QStringLiteral("%2\n\nNothing was imported from '%1'. Download the statement from "
                            "the bank again.")
                 .arg(*path, ofxStatusText(*statement.signOnError)));
        return;
    }
    if (statement.transactions.empty()) {
        QString text = QStringLiteral("The statement '%1' holds no transactions to import.")
                           .arg(*path);
        QStringList notes;
        for (const OfxStatus& status : statement.statementErrors)
            notes << ofxStatusText(status);
        if (!notes.isEmpty())
            text += QStringLiteral("\n\n") + problemsText(notes);
        dialogs.message(text, Buttons::Ok, Icon::Information, kOfxImportTitle);
        return;
    }

    // What came in before, by the bank's ids. Ids that cannot be read are
    // left as they are for the user to see to; the import goes on without
    // them, and its own are not kept.
    const QString idsFile = ofxIdsPath(QFileInfo(presfile).absoluteFilePath());
    OfxIdsFile ids = readOfxIdsFile(idsFile);
    const bool idsUsable = ids.status == OfxIdsStatus::Ok || ids.status == OfxIdsStatus::Missing;
    if (!idsUsable) {
        tell(QStringLiteral("The list of transactions imported before, in '%1', cannot be read:\n"
                            "%2\n\nThe file is left as it is; mend it or move it away. This "
                            "import goes on without it: transactions imported before are found "
                            "only as likely duplicates, and this import's are not added to it.")
                 .arg(idsFile, problemsText(ids.problems)));
        ids.ids = {};
    } else if (!ids.problems.isEmpty()) {
        tell(QStringLiteral("Some entries of the list of transactions imported before, in '%1', "
                            "cannot be read and are left out:\n%2")
                 .arg(idsFile, problemsText(ids.problems)));
    }

    const QString rulesFile = rulesPath(QFileInfo(presfile).absoluteFilePath());
    bool rulesUsable = false;
    std::vector<ImportRule> rules = importRules(rulesFile, kOfxImportTitle, &rulesUsable);
    OfxImport import(std::move(statement), existing, ids.ids);
    ImportPlan plan(import, std::move(rules));
    OfxImportWindow window(import, plan, *path, int(existing.size()), this->window());
    if (rulesUsable)
        allowRules(window, rulesFile, kOfxImportTitle);
    connect(&window, &ImportWindow::helpRequested, this,
            [this] { state_.platform.help.showSection(guide::kImportOfx); });
    dialogs.runModal(window);
    if (window.result() != QDialog::Accepted)
        return;
    if (!appendImported(plan.records(), *path, plan.counts().skipped(), kOfxImportTitle,
                        plan.splitPayments())
        || !idsUsable)
        return;
    // After the records: ids kept for records that never came in would
    // keep their transactions out for good, while records without their
    // ids are still found as likely duplicates.
    if (rememberImported(ids.ids, import, plan, Clock::today()) == 0)
        return;
    if (!writeOfxIdsFile(state_.platform.files, idsFile, ids.ids, &error))
        tell(QStringLiteral("The transactions were imported, but the list of transactions "
                            "imported before could not be saved in '%1': %2\n\nA later import "
                            "of this statement finds them only as likely duplicates.")
                 .arg(idsFile, error));
}

void Quillary::takeOfxIdsAlong(const QString& newName)
{
    // The ids say which transactions the file holds: the file under its
    // new name holds them too.
    QString error;
    if (copyOfxIdsAlong(state_.platform.files, QFileInfo(presfile).absoluteFilePath(),
                        QFileInfo(newName).absoluteFilePath(), &error))
        return;
    state_.platform.dialogs.message(
        QStringLiteral("The records were saved as '%1', but the list of OFX transactions "
                       "imported into the file could not be taken along (%2). It stays in '%3'.")
            .arg(newName, error, ofxIdsPath(QFileInfo(presfile).absoluteFilePath())),
        Buttons::Ok, Icon::Exclamation, QStringLiteral("Save File as"));
}

} // namespace quillary
