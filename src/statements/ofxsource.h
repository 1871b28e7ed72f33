// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// An OFX or QFX statement as the import window shows it: the transactions
// of the account chosen (or of all) as a table of the fields the file names
// (the preview lists them beside what each row becomes, and the import rules
// look in them by these names), each row marked against the transactions
// imported before.

#include "statements/importplan.h"
#include "statements/importsource.h"
#include "statements/ofximport.h"
#include "statements/ofxids.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <vector>

namespace quillary {

// The names of the table's columns.
QStringList ofxColumns();

class OfxImport final : public ImportSource {
public:
    OfxImport(OfxStatement statement, const std::vector<TaxRecord>& existing,
              ImportedIds imported = {}, const QLocale& locale = QLocale());

    const OfxStatement& statement() const { return statement_; }
    // The account whose transactions are rows; empty for all.
    const QString& account() const { return account_; }
    void setAccount(const QString& key);
    const OfxImportSettings& settings() const { return settings_; }
    void setSettings(const OfxImportSettings& settings);

    // How many transactions an account has (all of them for an empty key).
    int transactionCount(const QString& accountKey) const;
    // Whether a credit card account's transactions are among the rows.
    bool showsCreditCard() const;

    const ImportTable& table() const override { return table_; }
    const std::vector<ImportRow>& rows() const override { return rows_; }
    std::vector<RuleRow> ruleRows() const override;

private:
    void read();

    OfxStatement statement_;
    DuplicateIndex existing_;
    ImportedIds imported_;
    QLocale locale_;
    QString account_;
    OfxImportSettings settings_;
    ImportTable table_;
    std::vector<ImportRow> rows_;
};

// Remembers in ids the transactions of the rows the plan imports (by their
// account and FITID) as imported on day; rows without an id are not. The
// number of transactions added.
int rememberImported(ImportedIds& ids, const OfxImport& import, const ImportPlan& plan,
                     QDate day);

} // namespace quillary
