// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// An OFX or QFX statement as the quillary-ofx helper reads it (libofx, in a
// process of its own; see src/ofxreader/ofxoutput.h for the lines it
// writes): its accounts, its transactions and what the bank said of the
// sign-on. The helper's output is taken for hostile input like any file:
// any bytes give a statement or the reason there is none, within limits.

#include "platform/helperprocess.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quillary {

// The version of the helper's output this program reads.
inline constexpr int kOfxOutputVersion = 1;
// What is read of the helper's output at most; more is refused.
inline constexpr int kMaxOfxAccounts = 1000;
inline constexpr int kMaxOfxTransactions = 50000;
inline constexpr int kMaxOfxText = 1000;

struct OfxAccount {
    QString key;      // names the account in the transactions
    QString type;     // CHECKING, SAVINGS, MONEYMRKT, CREDITLINE, CMA, CREDITCARD, ...
    QString currency; // ISO 4217, "USD"
    QString number;   // the account number as the bank writes it
    QString bankId;
    bool creditCard() const { return type == QLatin1String("CREDITCARD"); }
    friend bool operator==(const OfxAccount&, const OfxAccount&) = default;
};

struct OfxStatus {
    QString aggregate; // SONRS for the sign-on, STMTTRNRS or CCSTMTTRNRS for a statement
    int code = 0;      // 0 is success
    QString severity;  // INFO, WARN or ERROR
    QString message;   // the bank's own words, if any
    QString meaning;   // what OFX calls the code ("Signon invalid"), if it knows it
    friend bool operator==(const OfxStatus&, const OfxStatus&) = default;
};

struct OfxTransaction {
    QString account; // the key of its account
    QString fitId;   // the bank's id of the transaction, empty when it gives none
    QDate date;      // posted, as written; null when the file gives none or problem says why
    QString amount;  // exact decimal text, "-42.40"; empty when none or problem says why
    QString type;    // TRNTYPE: DEBIT, CHECK, ATM, ...
    QString name;
    QString payee;   // the name of a PAYEE aggregate
    QString memo;
    QString checkNumber;
    QString correctFitId;  // the transaction this one corrects, if it does
    QString correctAction; // REPLACE or DELETE
    QString problem;       // why its date or amount cannot be read
    friend bool operator==(const OfxTransaction&, const OfxTransaction&) = default;
};

struct OfxStatement {
    // How the helper read the file's text ("utf-8" or "windows-1252") and
    // what the file said it was.
    QString charset;
    QString declaredCharset;
    QString fiOrg; // the institution of the sign-on
    QString fiId;
    std::vector<OfxAccount> accounts;
    std::vector<OfxTransaction> transactions;
    // The sign-on's status when the bank refused it: no statement then.
    std::optional<OfxStatus> signOnError;
    // Statuses of the statements that are errors.
    std::vector<OfxStatus> statementErrors;
    // What the user should know but does not stop the import.
    QStringList warnings;
    // Why nothing can be imported: the file could not be read, or the
    // helper's output was not what it should be. With errors, no accounts
    // and no transactions are kept.
    QStringList errors;

    const OfxAccount* account(const QString& key) const;
    bool readable() const { return errors.isEmpty() && !signOnError; }
};

// The statement the helper's output describes. Never fails: bad output is
// an error of the statement.
OfxStatement parseOfxOutput(const QByteArray& output);

// A sign-on or statement status in words for the user.
QString ofxStatusText(const OfxStatus& status);

// Runs the helper on file and reads its output: crash, hang and bad output
// become errors of the statement.
OfxStatement readOfxStatement(const QString& helper, const QString& file,
                              const HelperLimits& limits = {});

} // namespace quillary
