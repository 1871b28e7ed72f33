// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/register/registerwindow.h"

#include "forms/record/quillary.h"
#include "forms/register/registermodel.h"
#include "platform/dialogs.h"
#include "statements/importrules.h"
#include "statements/importrulesfile.h"

#include <QLabel>
#include <QLocale>
#include <algorithm>

namespace quillary {

namespace {

const QString kRulesTitle = QStringLiteral("Apply Import Rules");

QString countText(std::size_t count, const QString& one, const QString& many)
{
    return count == 1 ? one : many.arg(QLocale().toString(qlonglong(count)));
}

} // namespace

void RegisterWindow::applyImportRules()
{
    if (selectedRecords().empty()) {
        status_->setText(QStringLiteral("Select the records first."));
        return;
    }
    // Only read: the rules are the user's, made for statements; a file this
    // command cannot read stays as it is for the user to mend or replace.
    const QString path = rulesPath(file_.path());
    const RulesFile read = readRulesFile(path);
    Dialogs& dialogs = state_.platform.dialogs;
    if (read.status != RulesStatus::Ok && read.status != RulesStatus::Missing) {
        dialogs.message(QStringLiteral("The import rules in '%1' cannot be used: %2.\n\nThat file "
                                       "is left as it is, and no record was changed.")
                            .arg(path, read.problems.join(QStringLiteral("; "))),
                        Buttons::Ok, Icon::Exclamation, kRulesTitle);
        return;
    }
    const bool categorises =
        std::any_of(read.rules.begin(), read.rules.end(), [](const ImportRule& rule) {
            return rule.action == ImportRule::Action::Categorise;
        });
    if (!categorises) {
        QString text = QStringLiteral("There are no import rules that give a kind and type. Rules "
                                      "are made in the import window or with Records, Import "
                                      "Rules.");
        // Rules the reader had to leave out may be the ones the user meant:
        // only here, where nothing is left to apply, is that worth a word.
        if (!read.problems.isEmpty())
            text += QStringLiteral("\n\nIn '%1': %2.")
                        .arg(path, read.problems.join(QStringLiteral("; ")));
        dialogs.message(text, Buttons::Ok, Icon::Information, kRulesTitle);
        return;
    }
    if (!prepareWrite())
        return;
    // The selection may have been read anew: the same records by now.
    const std::vector<int> records = selectedRecords();
    if (records.empty()) {
        status_->setText(QStringLiteral("Select the records first."));
        return;
    }
    std::vector<int> numbers;
    for (int i : records)
        numbers.push_back(i + 1);
    const std::vector<RecordChange> changes =
        ruleChanges(model_->records().records(), numbers, read.rules);
    if (changes.empty()) {
        dialogs.message(countText(records.size(),
                                  QStringLiteral("The selected record is not changed by the rules."),
                                  QStringLiteral("None of the %1 selected records is changed by "
                                                 "the rules.")),
                        Buttons::Ok, Icon::Information, kRulesTitle);
        return;
    }
    std::vector<int> chosen = records;
    std::sort(chosen.begin(), chosen.end());
    if (!writeBulk(changes, kRulesTitle, &chosen))
        return;
    QString done = countText(changes.size(), QStringLiteral("The import rules changed 1 record"),
                             QStringLiteral("The import rules changed %1 records"));
    if (changes.size() < records.size())
        done += QStringLiteral(" of the %1 selected")
                    .arg(QLocale().toString(qlonglong(records.size())));
    done += QLatin1Char('.');
    // What the reader left out is told in the status line only: the rules
    // it could read did their work, and a box would stop every use.
    if (!read.problems.isEmpty())
        done += QStringLiteral(" Some rules in the rules file could not be read and were left out.");
    status_->setText(done);
}

} // namespace quillary
