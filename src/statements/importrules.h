// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Import rules: what the user has said about rows of statements once, so
// that the next statement is sorted without being asked again. A rule reads
// "when TEXT occurs in COLUMN (and the amount is money in, or out), leave
// the row out, or give it this kind and type (and pay method)". The rules
// are kept in a list; the first rule that matches a row decides, so a
// narrow rule goes above a broad one.
//
// Matching is by substring, letter case aside (Unicode case folding), with
// blanks as a record field holds them: runs of blanks, tabs and line breaks
// count as one blank, in the rule's text and in the row alike, and blanks at
// either end of the text are ignored. A rule whose text is empty matches
// nothing: it would otherwise take every row, which nobody means by a rule
// whose text was not typed yet.
//
// The same rules apply to records already in a data file (the register's
// "Apply Import Rules"), where only the rules that categorise count.

#include "records/bulkchanges.h"
#include "records/split.h"
#include "records/taxrecord.h"
#include "statements/csvimport.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace quillary {

// The longest text a rule matches by: longer than any party or description
// a record keeps (20 characters), long enough for the payee part of a
// statement's description.
inline constexpr int kMaxRuleText = 60;
// The longest column name a rule names; statement headers are far shorter.
inline constexpr int kMaxRuleColumn = 100;
// The most rules a list holds (and a rules file is read with).
inline constexpr int kMaxRules = 1000;
// The most parts a rule splits a row into.
inline constexpr int kMaxRuleShares = 12;

// One part of a row a rule splits: its share of the row's amount and its
// kind and type. The percentage is kept as plain decimal text ("15",
// "12.5": at most two decimals), as the rules file holds it.
struct RuleShare {
    QString percent;
    Kind kind;
    QString type;
    friend bool operator==(const RuleShare&, const RuleShare&) = default;
};

struct ImportRule {
    // Where the text is looked for.
    enum class Where {
        AnyColumn,   // any cell of the statement's row, its description or party
        Column,      // the statement's column named `column`
        Description, // the description the row gives
        Party,       // the party the row gives
    };
    enum class Sign { Any, MoneyIn, MoneyOut };
    enum class Action { LeaveOut, Categorise, Split };

    QString text;
    Where where = Where::AnyColumn;
    QString column; // with Where::Column: a column's name, letter case aside
    Sign sign = Sign::Any;
    Action action = Action::Categorise;
    // With Action::Categorise: what the row becomes. An empty payMethod
    // leaves the row's pay method as it is.
    Kind kind;
    QString type;
    QString payMethod;
    // With Action::Split: the parts a row becomes, two or more whose
    // percentages add up to 100 (see sharesProblem).
    std::vector<RuleShare> shares;

    // Two rules are equal when they match the same rows and do the same to
    // them: the column counts only with Where::Column, the kind, the type
    // and the pay method only with Action::Categorise, the shares only with
    // Action::Split (a rule that leaves
    // rows out carries none in its file).
    friend bool operator==(const ImportRule& a, const ImportRule& b);
};

// Whether a row's amount is money coming in or going out.
enum class Money { Unknown, In, Out };

// A row as the rules see it.
struct RuleRow {
    QStringList columns;  // the statement's column names
    QStringList cells;    // the row's cells, column by column
    QString description;  // the description the row gives, if any
    QString party;        // the party the row gives, if any
    Money money = Money::Unknown;
};

// The rows of an import as the rules see them, one for each row of its
// table: the cells, and the description and party of the columns chosen
// for them. A row is money in when the import makes it an income, money out
// when an expense (the kind rule decides, before any rule); an unreadable
// row is neither, and only rules of either sign match it.
std::vector<RuleRow> ruleRows(const ImportTable& table, const ImportSettings& settings,
                              const std::vector<ImportRow>& rows);
std::vector<RuleRow> ruleRows(const CsvImport& import);

// Whether rule matches row, and the number (from 0) of the first rule
// that matches it, -1 for none. Each call prepares the rules anew: for the
// rows of a statement, decide() is many times faster.
bool matches(const ImportRule& rule, const RuleRow& row);
int firstMatch(const std::vector<ImportRule>& rules, const RuleRow& row);

// firstMatch for every row: which rule decides each (-1: none). Made for
// the whole of a statement at once: each rule's text and each row's texts
// are folded once, and a rule is tried on a row only when every letter and
// every pair of letters of its text occurs in the row.
std::vector<int> decide(const std::vector<ImportRule>& rules, const std::vector<RuleRow>& rows);

// For each rule, how many of the rows it matches, and how many of those it
// decides (no rule above it matches them).
struct RuleCount {
    int matched = 0;
    int decided = 0;
    friend bool operator==(const RuleCount&, const RuleCount&) = default;
};
std::vector<RuleCount> countMatches(const std::vector<ImportRule>& rules,
                                    const std::vector<RuleRow>& rows);

// Why shares cannot split a row (fewer than two, more than kMaxRuleShares,
// a percentage that is no number above 0 with at most two decimals, a type
// not of its kind's list, percentages that do not add up to 100), or
// empty.
QString sharesProblem(const std::vector<RuleShare>& shares);
// The shares as a person types them in the user's notation: "15% Business
// Utilities, 85% Personal Other". A kind is named "Business" or "Personal",
// then "expense" or "income" where the type alone does not tell (an
// expense where it is of both lists). Where the decimal mark is a comma,
// shares are set apart by semicolons ("12,5% Business Travel; ...").
QString sharesText(const std::vector<RuleShare>& shares, const QLocale& locale = QLocale());
// Reads that text; empty (why says why) when it is not shares.
std::vector<RuleShare> readShares(const QString& text, QString* why = nullptr,
                                  const QLocale& locale = QLocale());
// The parts a split rule makes of a record: the record's amount shared
// out by the percentages (to the cent, adding up to the whole), each part
// of its share's kind and type, the rest as the record; none when the
// record's amount cannot be read or the shares are not sound.
// The shares a rule would need to split a row as parts are split: each
// part's percentage of their sum to two decimals, the last one the rest;
// none where the parts cannot be told as shares (an amount not read, a
// part of the opposite sign, a share rounded to nothing).
std::vector<RuleShare> sharesOfParts(const std::vector<TaxRecord>& parts,
                                     const QLocale& locale = QLocale());
std::vector<TaxRecord> splitByRule(const TaxRecord& record, const std::vector<RuleShare>& shares,
                                   const QLocale& locale = QLocale());

// What a categorising rule does to a record: the kind code and the type,
// and the pay method when the rule gives one; no other byte changes. A rule
// that leaves rows out changes nothing.
void categorise(TaxRecord& record, const ImportRule& rule);

// The rule a user's choice for a row suggests ("Always do this for rows
// like this"): the text that stays the same on the payee's rows of the
// months to come (see proposalText), looked for where it was found, the
// party when it gives one, else the description; the row's sign, so that a
// refund is not taken for a purchase; and the choice. When the row gives
// nothing to go by, the text is empty (and the rule matches nothing until
// the user types one).
ImportRule proposeRule(const RuleRow& row, ImportRule::Action action, Kind kind = {},
                       const QString& type = {}, const QString& payMethod = {});

// Where a rule made from the user's choice for row goes in the list: just
// above the first rule that matches the row, so that the new rule decides
// it while every row that rule decided but this one does not stays as it
// was; at the end when no rule matches the row. A number from 0 to
// rules.size().
int ruleInsertPosition(const std::vector<ImportRule>& rules, const RuleRow& row);

// The part of a statement's text that names the payee, without what
// changes from one row to the next (see importrules.cpp), at most
// kMaxRuleText characters long.
QString proposalText(const QString& text);

// The changes the rules make to the records `numbers` (from 1, any order,
// repeats ignored) of records (the file's records in file order), in
// ascending order of number. A record is matched by its own fields: the
// description and the party (Where::Description, Where::Party), those and
// the invoice and the pay method (Where::AnyColumn); a rule for a
// statement's column never matches a record, which has no such columns.
// Income records are money in, expenses money out. Rules that leave rows
// out are passed over: a record is in the file already; so are rules that
// split rows (a record is split with the split window). The first
// categorising rule that matches a record gives it its kind code, type and
// pay method (categorise); records that hold them already, and numbers
// outside the records, are left out.
std::vector<RecordChange> ruleChanges(const std::vector<TaxRecord>& records,
                                      const std::vector<int>& numbers,
                                      const std::vector<ImportRule>& rules);

} // namespace quillary
