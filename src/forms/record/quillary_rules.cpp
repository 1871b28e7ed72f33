// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/record/quillary.h"

#include "forms/import/csvimportwindow.h"
#include "forms/import/importruleswindow.h"
#include "forms/record/statementfile.h"
#include "platform/dialogs.h"
#include "platform/fileservices.h"
#include "platform/help.h"
#include "platform/menus.h"
#include "statements/csvimport.h"
#include "statements/importrulesfile.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace quillary {

void Quillary::buildRulesMenu()
{
    // I, since R is taken twice in the menu already (Remove, Register).
    connect(addMenuItem(recordsMenu_, QStringLiteral("importrules"),
                        QStringLiteral("&Import Rules...")),
            &QAction::triggered, this, &Quillary::importrules_Click);
}

void Quillary::takeRulesAlong(const QString& newName)
{
    // The rules say how this household's statements are sorted; the file
    // under its new name is sorted the same way.
    QString error;
    if (copyRulesAlong(state_.platform.files, QFileInfo(presfile).absoluteFilePath(),
                       QFileInfo(newName).absoluteFilePath(), &error))
        return;
    state_.platform.dialogs.message(
        QStringLiteral("The records were saved as '%1', but the import rules kept beside the "
                       "file could not be taken along (%2). They stay in '%3'.")
            .arg(newName, error, rulesPath(QFileInfo(presfile).absoluteFilePath())),
        Buttons::Ok, Icon::Exclamation, QStringLiteral("Save File as"));
}

bool Quillary::saveImportRules(const QString& path, const std::vector<ImportRule>& rules,
                               const QString& title)
{
    QString error;
    if (writeRulesFile(state_.platform.files, path, rules, &error))
        return true;
    state_.platform.dialogs.message(
        QStringLiteral("The import rules could not be saved in '%1': %2").arg(path, error),
        Buttons::Ok, Icon::Exclamation, title);
    return false;
}

void Quillary::importrules_Click()
{
    if (!file_.isOpen())
        return;
    Dialogs& dialogs = state_.platform.dialogs;
    auto tell = [&dialogs](const QString& text) {
        dialogs.message(text, Buttons::Ok, Icon::Exclamation, kImportRulesTitle);
    };
    const QString path = rulesPath(QFileInfo(presfile).absoluteFilePath());
    const RulesFile read = readRulesFile(path);
    if (read.status != RulesStatus::Ok && read.status != RulesStatus::Missing) {
        // Saving over it would lose whatever the file holds that a person
        // could still read or mend: it is left to the user.
        tell(QStringLiteral("The import rules of this file, in '%1', cannot be read: %2.\n\n"
                            "The rules file is left as it is. Mend it, or move it away, before "
                            "the rules can be edited.")
                 .arg(path, read.problems.value(0)));
        return;
    }
    if (!read.problems.isEmpty())
        tell(QStringLiteral("Some of the import rules in '%1' cannot be read and are left "
                            "out:\n\n%2\n\nSaving the rules drops them from the file.")
                 .arg(path, rulesProblemsText(read.problems)));

    ImportRulesWindow window(read.rules, presfile, this->window());
    window.save = [this, path](const std::vector<ImportRule>& rules) {
        return saveImportRules(path, rules, kImportRulesTitle);
    };
    connect(&window, &ImportRulesWindow::helpRequested, this,
            [this] { state_.platform.help.showSection(guide::kImportRules); });
    connect(&window, &ImportRulesWindow::testStatementRequested, this, [this, &window, tell] {
        const std::optional<QString> statement =
            state_.platform.dialogs.importFileName(QStringLiteral("Test on a Statement"),
                                                   kImportFileFilter);
        if (!statement)
            return;
        QByteArray bytes;
        QString error;
        if (!readStatement(*statement, bytes, &error)) {
            tell(QStringLiteral("The file '%1' could not be read: %2.").arg(*statement, error));
            return;
        }
        // The rules see the rows as the import would read them, before any
        // is found to be in the file already.
        const CsvImport import(std::move(bytes), {});
        if (import.text().tooManyRows) {
            tell(QStringLiteral("The file '%1' holds more than %2 rows, more than a statement "
                                "the rules are tried on may hold.")
                     .arg(*statement, QLocale().toString(kMaxCsvRows)));
            return;
        }
        window.setStatement(ruleRows(import), import.table().columns, *statement);
    });
    dialogs.runModal(window);
}

} // namespace quillary
