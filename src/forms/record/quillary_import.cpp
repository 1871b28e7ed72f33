// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/record/quillary.h"

#include "forms/import/csvimportwindow.h"
#include "forms/record/statementfile.h"
#include "platform/dialogs.h"
#include "platform/fileservices.h"
#include "platform/help.h"
#include "records/maintenance.h"
#include "session/filedocument.h"
#include "session/splitwrites.h"
#include "statements/csvimport.h"
#include "statements/importplan.h"
#include "statements/importrulesfile.h"

#include <QDateTime>
#include <QFileInfo>

namespace quillary {

namespace {

// Builds the count phrase for the summary, singular for one and with the locale's digit grouping
// otherwise, so 1 gives "1 record" and 1200 gives "1,200 records" in an English locale.
QString records(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(QLocale().toString(n));
}

QString rows(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(QLocale().toString(n));
}

} // namespace

// Imports a statement's rows into this window's file: the statement is read, checked against the
// records already there, sorted by the import rules, shown for the user to accept, and appended.
void Quillary::importcsv_Click()
{
    Dialogs& dialogs = state_.platform.dialogs;
    auto tell = [&dialogs](const QString& text) {
        dialogs.message(text, Buttons::Ok, Icon::Exclamation, kImportTitle);
    };
    // What is on the form is in the file before the rows join it.
    if (!saveStep())
        return;
    const std::optional<QString> path = dialogs.importFileName(kImportTitle, kImportFileFilter);
    if (!path)
        return;

    QByteArray bytes;
    QString error;
    if (!readStatement(*path, bytes, &error)) {
        tell(QStringLiteral("The file '%1' could not be read: %2.\n\nNothing was imported.")
                 .arg(*path, error));
        return;
    }
    // The existing records go into the import so that its rows can be compared with them.
    std::vector<TaxRecord> existing;
    if (!file_.readAll(existing)) {
        tell(QStringLiteral("The records of '%1' could not be read to compare the rows with "
                            "them.\n\nNothing was imported.")
                 .arg(presfile));
        return;
    }
    CsvImport import(std::move(bytes), existing);
    // Checked before the empty table, so an oversized file gets its own message rather than the
    // "no rows" one.
    if (import.text().tooManyRows) {
        tell(QStringLiteral("The file '%1' holds more than %2 rows, more than a data file can "
                            "take.\n\nNothing was imported.")
                 .arg(*path, QLocale().toString(kMaxCsvRows)));
        return;
    }
    if (import.table().rows.empty()) {
        tell(QStringLiteral("The file '%1' holds no rows to import.").arg(*path));
        return;
    }

    // The rules file is found from the data file's absolute path, so a relative file name leads to
    // the same rules.
    const QString rulesFile = rulesPath(QFileInfo(presfile).absoluteFilePath());
    bool rulesUsable = false;
    ImportPlan plan(import, importRules(rulesFile, kImportTitle, &rulesUsable));

    CsvImportWindow window(plan, *path, int(existing.size()), this->window());
    // Editing the rules is offered only when the file could be read or does not exist yet;
    // unreadable rules are not written over from this window.
    if (rulesUsable)
        allowRules(window, rulesFile, kImportTitle);
    connect(&window, &ImportWindow::helpRequested, this,
            [this] { state_.platform.help.showSection(guide::kImport); });
    dialogs.runModal(window);
    // Nothing is appended unless the window was accepted; the skipped count and the split rows'
    // payments come from the same plan the user saw.
    if (window.result() == QDialog::Accepted)
        appendImported(plan.records(), *path, plan.counts().skipped(), kImportTitle,
                       plan.splitPayments());
}

std::vector<ImportRule> Quillary::importRules(const QString& rulesFile, const QString& title,
                                              bool* usable)
{
    // The rules sort the rows before the user sees them; rules that cannot
    // be read are told of and left alone, and the import goes on without.
    auto tell = [this, &title](const QString& text) {
        state_.platform.dialogs.message(text, Buttons::Ok, Icon::Exclamation, title);
    };
    RulesFile rules = readRulesFile(rulesFile);
    *usable = rules.status == RulesStatus::Ok || rules.status == RulesStatus::Missing;
    if (!*usable) {
        tell(QStringLiteral("The import rules in '%1' cannot be read:\n%2\n\nThe file is left as "
                            "it is. This import goes on without rules.")
                 .arg(rulesFile, rulesProblemsText(rules.problems)));
        return {};
    }
    // Rules that cannot be used are dropped from the list returned here, and they are not in the
    // list a later rules save writes.
    if (!rules.problems.isEmpty()) {
        tell(QStringLiteral("Some import rules in '%1' cannot be used and are left out:\n%2\n\n"
                            "The other rules sort this import. A change to the rules saves them "
                            "without those left out.")
                 .arg(rulesFile, rulesProblemsText(rules.problems)));
    }
    return std::move(rules.rules);
}

void Quillary::allowRules(ImportWindow& window, const QString& rulesFile, const QString& title)
{
    // The callback keeps its own copies of the rules path and title, since the window calls it
    // after this function has returned.
    window.allowRules(&state_.platform.dialogs, presfile,
                      [this, rulesFile, title](const std::vector<ImportRule>& list) {
                          return saveImportRules(rulesFile, list, title);
                      });
}

// Returns true when the records are in the file, including when the file was written but could not
// be opened again.
bool Quillary::appendImported(const std::vector<TaxRecord>& added, const QString& source,
                              int skipped, const QString& title,
                              const std::vector<QByteArray>& splitPayments)
{
    Dialogs& dialogs = state_.platform.dialogs;
    auto tell = [&dialogs, &title](const QString& text) {
        dialogs.message(text, Buttons::Ok, Icon::Exclamation, title);
    };
    // fileInPlace already tells the user when the file is gone, so a false return here needs no
    // further message.
    if (added.empty() || !fileInPlace())
        return false;

    // The count before the append numbers the new records: with 10 records and 3 added they become
    // records 11 to 13.
    const int before = file_.recordCount();
    if (!splitPayments.empty()) {
        // Named before the parts come in, as a split names its payment.
        std::vector<TaxRecord> records;
        // An open document's records are used when there is one, so the payments are marked on
        // what every view of the file shows.
        FileDocument* doc = document();
        if (doc)
            records = doc->records();
        else
            file_.readAll(records);
        QString error;
        // The payments are marked before any record is appended; on failure the function returns
        // and the file is left without the new rows.
        if (!markSplitPayments(state_.platform.files, QFileInfo(presfile).absoluteFilePath(), doc,
                               records, splitPayments, &error)) {
            tell(QStringLiteral("Nothing was imported: the split rows' payments could not be kept "
                                "(%1).\n\nThe file '%2' is as it was.")
                     .arg(error, presfile));
            return false;
        }
    }
    // The backup name carries the current time, so each import keeps its own copy of the file as
    // it was.
    const QString backup =
        importBackupPath(QFileInfo(presfile).absoluteFilePath(), QDateTime::currentDateTime());
    bool backupKept = false;
    QString error;
    if (!appendRecords(file_, added, backup, &error, &backupKept)) {
        // A kept backup means the rows were written but the file is not open again, so the
        // counters drop to zero and no record is shown.
        if (backupKept) {
            tell(QStringLiteral("The rows were imported, but the file '%1' could not be opened "
                                "again: %2\n\nThe file as it was before is kept in '%3'. Close "
                                "this window and open the file anew.")
                     .arg(presfile, error, backup));
            Lastrecord = 0;
            Presrecord = 0;
        } else {
            tell(QStringLiteral("Nothing was imported: %1\n\nThe file '%2' is as it was.")
                     .arg(error, presfile));
        }
        Buttonupd();
        // Written but not opened again, the records are in the file.
        return backupKept;
    }
    adding_ = false;
    Lastrecord = file_.recordCount();
    // The form moves to the first imported record.
    Presrecord = before + 1;
    uprec();
    const QString where = added.size() == 1
        ? QStringLiteral("as record %1").arg(QLocale().toString(before + 1))
        : QStringLiteral("as records %1 to %2")
              .arg(QLocale().toString(before + 1), QLocale().toString(Lastrecord));
    // The summary names the source by its file name alone, while the data file and the backup
    // appear with their full names.
    dialogs.message(QStringLiteral("%1 imported from '%2' %3 of '%4'; %5 skipped.\n\nThe file "
                                   "as it was before the import is kept in '%6'.")
                        .arg(records(qsizetype(added.size())), QFileInfo(source).fileName(), where,
                             presfile, rows(skipped), backup),
                    Buttons::Ok, Icon::Information, title);
    return true;
}

} // namespace quillary
