// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the transactions of an OFX or QFX statement become as tax records,
// row by row as the import window shows them: the same rows as a CSV
// statement's (see csvimport.h), without columns to choose, since an OFX
// file names its fields itself:
//   DTPOSTED   the date (as written: no time zone moves the day)
//   TRNAMT     the amount; negative is an expense, positive an income
//   NAME       the party, or the PAYEE's name when there is no NAME
//   MEMO       the description, or the NAME when there is no MEMO
//   CHECKNUM   the invoice number
//   TRNTYPE and the account's type: the pay method (see ofxPayMethod)

#include "statements/csvimport.h"
#include "statements/ofxstatement.h"

#include <QLocale>
#include <QString>
#include <vector>

namespace quillary {

struct OfxImportSettings {
    bool business = false;
    // The types of the imported expenses and incomes; empty, or a name not
    // of the kind's list: the kind's default.
    QString expenseType;
    QString incomeType;
    // The pay method of a credit card account's transactions when the user
    // has named the card; empty for the name the institution suggests.
    QString cardName;
};

// The pay method, in the words of the record window's list where they fit:
//   TRNTYPE CHECK          "Check No:" (its number goes to the invoice)
//   TRNTYPE ATM or CASH    "Cash"
//   a credit card account  cardName, else the card the institution issues
//                          ("American Express", "Discover/Bravo"), else
//                          "Credit card"
//   anything else          none: a bank account's transfers and debits
//                          have no pay method of the list
QString ofxPayMethod(const OfxTransaction& transaction, const OfxAccount* account,
                     const QString& fiOrg, const QString& cardName = {});

// What one transaction becomes: Ready with its record (the date in the
// locale's short format, the amount a positive number); Unreadable with the
// reason; or LeftOut, read but not imported: the bank's withdrawal of an
// earlier transaction (CORRECTACTION DELETE), money into a credit card
// account (a payment of the card or a refund) and a trade of an investment
// account. A correction that replaces an earlier transaction is Ready and
// says so in its reason.
ImportRow ofxImportRow(const OfxTransaction& transaction, const OfxStatement& statement,
                       const OfxImportSettings& settings, const QLocale& locale = QLocale());

// The rows of the transactions of one account (of all when accountKey is
// empty), in the file's order; each row's line is its transaction's place
// in statement.transactions, from 1. A transaction with the id of a
// readable one before it in the same account is a Duplicate of it (an OFX
// file names each transaction once); a row that repeats a record of the
// file is a Duplicate as convertRows marks them.
std::vector<ImportRow> ofxImportRows(const OfxStatement& statement, const QString& accountKey,
                                     const OfxImportSettings& settings,
                                     const DuplicateIndex& existing,
                                     const QLocale& locale = QLocale());

// The transaction a row of ofxImportRows stands for, or none.
const OfxTransaction* ofxTransactionOf(const OfxStatement& statement, const ImportRow& row);

} // namespace quillary
