// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Import rules at work: which rows a rule matches (each place, letter case,
// blanks, sign), that the first matching rule decides, the counts of the
// rules window, the rule proposed from a row of a real statement, the rows
// of an import as the rules see them, and the rules applied to records of
// a file, byte for byte. The rules file is tried in tst_importrulesfile.

#include "statements/importrules.h"
#include "records/categories.h"
#include "support/records.h"
#include "support/testenv.h"

#include <QRandomGenerator>

using namespace quillary;
using Where = ImportRule::Where;
using Sign = ImportRule::Sign;
using Action = ImportRule::Action;

// Registering these types with Qt's meta-type system lets them serve as QTest data columns,
// fetched by QFETCH in the data-driven tests below. The std::vector<int> entry carries each row's
// deciding rule index in firstRuleDecides.
Q_DECLARE_METATYPE(quillary::ImportRule)
Q_DECLARE_METATYPE(quillary::RuleRow)
Q_DECLARE_METATYPE(quillary::Money)
Q_DECLARE_METATYPE(std::vector<quillary::ImportRule>)
Q_DECLARE_METATYPE(std::vector<quillary::RuleRow>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Going by the Kind values and the kind codes in the expected records of changesToRecords, a
// business expense shows kind code '2' and a business income shows '3'.
const Kind kPersonalExpense{false, false};
const Kind kBusinessExpense{true, false};
const Kind kBusinessIncome{true, true};

// Builds a categorising rule that always puts rows under business expense "Supplies". Only the
// text, the place, the sign and the column vary. The column name counts only when the place is
// Where::Column, as the plain search in decideAgreesWithAPlainSearch shows.
ImportRule rule(const QString& text, Where where = Where::AnyColumn, Sign sign = Sign::Any,
                const QString& column = {})
{
    ImportRule r;
    r.text = text;
    r.where = where;
    r.sign = sign;
    r.column = column;
    r.action = Action::Categorise;
    r.kind = kBusinessExpense;
    r.type = QStringLiteral("Supplies");
    return r;
}

// Built on rule(), so a rule that leaves rows out still carries the kind and type "Supplies". Only
// its action tells it apart, so the tests that leave rows out depend on the action alone.
ImportRule leaveOut(const QString& text, Where where = Where::AnyColumn, Sign sign = Sign::Any)
{
    ImportRule r = rule(text, where, sign);
    r.action = Action::LeaveOut;
    return r;
}

// Unlike rule(), this takes the kind, type and pay method, and puts the sign last so most calls
// can leave it out.
ImportRule categorising(const QString& text, Where where, Kind kind, const QString& type,
                        const QString& pay = {}, Sign sign = Sign::Any)
{
    ImportRule r = rule(text, where, sign);
    r.kind = kind;
    r.type = type;
    r.payMethod = pay;
    return r;
}

// A row of a card statement with the columns Date, Amount, Text and
// Reference; the description and party as the import would give them.
RuleRow row(const QString& text, const QString& reference = {}, const QString& party = {},
            Money money = Money::Out, const QString& description = {})
{
    // The amount cell is always "-12.50". The sign a rule tests comes from r.money, never from
    // this cell, so a row can be money in with a negative amount.
    RuleRow r;
    r.columns = {QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("Text"),
                 QStringLiteral("Reference")};
    r.cells = {QStringLiteral("03/12/2024"), QStringLiteral("-12.50"), text, reference};
    // A null description, the default, is derived from the text cell by fieldText. Passing a
    // description, as "any: the description only" does, lets it differ from every cell.
    r.description = description.isNull() ? fieldText(text) : description;
    r.party = party;
    r.money = money;
    return r;
}

} // namespace

// Tests the pure rule functions (matches, decide, firstMatch, countMatches, ruleInsertPosition,
// proposeRule, ruleRows, ruleChanges) on hand-made rows and records, plus one randomised
// cross-check.
class TestImportRules : public QObject {
    Q_OBJECT

private slots:
    // Each test function runs under a fixed en_US locale held by the guard, and cleanup() resets
    // it. The statement and record dates are then read under one locale rather than the machine's.
    void init() { locale_ = std::make_unique<test::LocaleGuard>(QStringLiteral("en_US")); }
    void cleanup() { locale_.reset(); }

    // Each data row is one rule, one statement row and whether the rule should match.
    void matching_data()
    {
        QTest::addColumn<ImportRule>("rule");
        QTest::addColumn<RuleRow>("row");
        QTest::addColumn<bool>("matches");
        // The reference "R-7731" sits only in the Reference cell, so a match on "7731" shows which
        // cells a rule searches.
        const RuleRow amazon = row(QStringLiteral("AMAZON MKTPL*2K4HJ8"), QStringLiteral("R-7731"));

        // Letter case and blanks.
        QTest::newRow("same case") << rule("AMAZON") << amazon << true;
        // Matching is a case-insensitive substring search: "mazon" inside a word matches, and a
        // text one letter longer than the cell does not.
        QTest::newRow("other case") << rule("amazon mktpl") << amazon << true;
        QTest::newRow("inside a word") << rule("mazon") << amazon << true;
        QTest::newRow("longer than the cell") << rule("AMAZON MKTPL*2K4HJ8X") << amazon << false;
        // The rule's text counts as trimmed, and a run of blanks inside it matches a single blank
        // in the cell.
        QTest::newRow("blanks at the ends of the text") << rule("  amazon \t") << amazon << true;
        QTest::newRow("a run of blanks in the text") << rule("AMAZON    MKTPL") << amazon << true;
        // The description is cleared so this match must come from the cell, where the line break
        // counts as a blank between the words.
        RuleRow brokenCell = row("SHELL\r\nOIL");
        brokenCell.description.clear();
        QTest::newRow("a line break in the cell") << rule("shell oil") << brokenCell << true;
        QTest::newRow("umlauts in other case")
            << rule("bäckerei müller") << row("BÄCKEREI MÜLLER GMBH") << true;
        // Case folding, not lowering: a final sigma folds to a sigma.
        QTest::newRow("greek final sigma") << rule("καφες") << row("ΚΑΦΕΣ ΑΘΗΝΑ") << true;
        // A rule whose text is empty or all blanks matches nothing. So rule("") in the later
        // tables never decides a row and is never the place to insert.
        QTest::newRow("empty text") << rule("") << amazon << false;
        QTest::newRow("blank text") << rule("   ") << amazon << false;

        // Where.
        QTest::newRow("any: another column") << rule("r-7731") << amazon << true;
        QTest::newRow("any: the party")
            << rule("Amazon EU") << row("MKTPL*2K4HJ8", {}, "Amazon EU S.a.r.l.") << true;
        QTest::newRow("any: the description only")
            << rule("amazon") << row("something else", {}, {}, Money::Out, "AMAZON") << true;
        QTest::newRow("any: nowhere") << rule("ebay") << amazon << false;
        // The column name is matched ignoring case and blanks at its ends. An empty name or one no
        // column has matches nothing.
        QTest::newRow("column: there") << rule("7731", Where::Column, Sign::Any, "Reference")
                                       << amazon << true;
        QTest::newRow("column: its name in other case and blanks")
            << rule("7731", Where::Column, Sign::Any, " reference ") << amazon << true;
        QTest::newRow("column: in another column")
            << rule("amazon", Where::Column, Sign::Any, "Reference") << amazon << false;
        QTest::newRow("column: no such column")
            << rule("7731", Where::Column, Sign::Any, "Memo") << amazon << false;
        QTest::newRow("column: no name")
            << rule("7731", Where::Column, Sign::Any, "") << amazon << false;
        // Both the Text and Reference columns are named "Note" here, and "7731" is only in the
        // second. Every column of that name is searched, not just the first.
        RuleRow twoNotes = amazon;
        twoNotes.columns[2] = twoNotes.columns[3] = QStringLiteral("Note");
        QTest::newRow("column: two columns of the name, the second")
            << rule("7731", Where::Column, Sign::Any, "note") << twoNotes << true;
        // With the Reference cell missing, the named column has no cell, and the rule does not
        // match.
        RuleRow shortRow = amazon;
        shortRow.cells.removeLast();
        QTest::newRow("column: a row shorter than the header")
            << rule("7731", Where::Column, Sign::Any, "Reference") << shortRow << false;
        // Where::Description and Where::Party each look only at their own field, never at the
        // cells or at each other.
        QTest::newRow("description: there") << rule("mktpl", Where::Description) << amazon << true;
        QTest::newRow("description: only in another cell")
            << rule("7731", Where::Description) << amazon << false;
        QTest::newRow("description: only in the party")
            << rule("amazon", Where::Description) << row("MKTPL*2K4HJ8", {}, "AMAZON") << false;
        QTest::newRow("party: there") << rule("amazon", Where::Party)
                                      << row("MKTPL*2K4HJ8", {}, "AMAZON") << true;
        QTest::newRow("party: only in the description")
            << rule("amazon", Where::Party) << amazon << false;

        // Sign.
        const RuleRow refund = row("AMAZON REFUND", {}, {}, Money::In);
        const RuleRow unread = row("AMAZON", {}, {}, Money::Unknown);
        QTest::newRow("in: money in") << rule("amazon", Where::AnyColumn, Sign::MoneyIn) << refund
                                      << true;
        QTest::newRow("in: money out") << rule("amazon", Where::AnyColumn, Sign::MoneyIn) << amazon
                                       << false;
        QTest::newRow("in: unknown") << rule("amazon", Where::AnyColumn, Sign::MoneyIn) << unread
                                     << false;
        QTest::newRow("out: money out") << rule("amazon", Where::AnyColumn, Sign::MoneyOut)
                                        << amazon << true;
        QTest::newRow("out: money in") << rule("amazon", Where::AnyColumn, Sign::MoneyOut)
                                       << refund << false;
        QTest::newRow("out: unknown") << rule("amazon", Where::AnyColumn, Sign::MoneyOut)
                                      << unread << false;
        QTest::newRow("any sign: unknown") << rule("amazon") << unread << true;
    }
    // The single-row test, the whole-statement decide() and the rules-window counts must all agree
    // on every case of the table above.
    void matching()
    {
        QFETCH(ImportRule, rule);
        QFETCH(RuleRow, row);
        QFETCH(bool, matches);
        QCOMPARE(quillary::matches(rule, row), matches);
        // The whole-statement way agrees, and so do the counts.
        QCOMPARE(decide({rule}, {row}), std::vector<int>{matches ? 0 : -1});
        QCOMPARE(countMatches({rule}, {row}).front().matched, matches ? 1 : 0);
    }

    // Five card rows: two purchases, a refund and a card payment (money in), and a fuel station no
    // rule here names.
    void firstRuleDecides_data()
    {
        QTest::addColumn<std::vector<ImportRule>>("rules");
        QTest::addColumn<std::vector<RuleRow>>("rows");
        QTest::addColumn<std::vector<int>>("decided");
        const std::vector<RuleRow> card = {
            row("AMAZON MKTPL*2K4HJ8"), row("AMAZON PRIME*RT4Y12"),
            row("AMAZON REFUND", {}, {}, Money::In), row("SHELL 12345678 HAMBURG"),
            row("AUTOPAY PAYMENT - THANK YOU", {}, {}, Money::In)};
        // "amazon prime" at index 0 takes the second row; the other two Amazon rows fall to
        // "amazon" at 1. Shell and the payment match nothing, giving {1, 0, 1, -1, -1}.
        QTest::newRow("narrow above broad")
            << std::vector{rule("amazon prime"), rule("amazon")} << card
            << std::vector{1, 0, 1, -1, -1};
        // "amazon" above catches every row "amazon prime" would match, so index 1 never appears.
        QTest::newRow("broad above narrow: the narrow one never decides")
            << std::vector{rule("amazon"), rule("amazon prime")} << card
            << std::vector{0, 0, 0, -1, -1};
        // The refund is money in and goes to the signed rule 0; the two purchases are money out
        // and pass on to rule 1.
        QTest::newRow("sign splits refunds from purchases")
            << std::vector{rule("amazon", Where::AnyColumn, Sign::MoneyIn), rule("amazon")} << card
            << std::vector{1, 1, 0, -1, -1};
        // "payment" also matches the autopay row, but the rule leaving it out is first and decides
        // it. Leaving a row out counts as deciding, just as categorising does.
        QTest::newRow("leaving out counts as deciding")
            << std::vector{leaveOut("autopay"), rule("payment"), rule("")} << card
            << std::vector{-1, -1, -1, -1, 0};
        QTest::newRow("no rules") << std::vector<ImportRule>{} << card
                                  << std::vector{-1, -1, -1, -1, -1};
    }
    // firstMatch on one row must give the same index decide() gives for that row in the whole
    // statement.
    void firstRuleDecides()
    {
        QFETCH(std::vector<ImportRule>, rules);
        QFETCH(std::vector<RuleRow>, rows);
        QFETCH(std::vector<int>, decided);
        QCOMPARE(decide(rules, rows), decided);
        for (std::size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(firstMatch(rules, rows[i]), decided[i]);
    }

    // The counts of the rules window: a rule shadowed by one above it
    // matches rows but decides none.
    void counts()
    {
        // Trace: "amazon" matches rows 0, 1 and 3 and decides all three. "prime" matches rows 1
        // and 3, already taken, so it decides none. "shell" matches and decides row 2. "ebay"
        // matches nothing.
        const std::vector<RuleRow> rows = {row("AMAZON MKTPL"), row("AMAZON PRIME"),
                                           row("SHELL"), row("Amazon prime video")};
        const std::vector<ImportRule> rules = {rule("amazon"), rule("prime"), rule("shell"),
                                               rule("ebay")};
        QCOMPARE(countMatches(rules, rows),
                 (std::vector<RuleCount>{{3, 3}, {2, 0}, {1, 1}, {0, 0}}));
    }

    // Where a rule made from a choice on a row goes: above the first rule
    // that matches the row, so that it decides the row, and below every
    // rule that does not, so that the rows those decide stay theirs.
    void insertPosition_data()
    {
        // The expected position is where a rule proposed from the row should be inserted into the
        // list.
        QTest::addColumn<std::vector<ImportRule>>("rules");
        QTest::addColumn<RuleRow>("row");
        QTest::addColumn<int>("position");
        const RuleRow shell = row("SHELL 12345678 HAMBURG");
        QTest::newRow("no rules") << std::vector<ImportRule>{} << shell << 0;
        // No rule matches the Shell row, since rule("") matches nothing, so the position is the
        // list's size, 3.
        QTest::newRow("none matches: at the end")
            << std::vector{rule("amazon"), rule("ebay"), rule("")} << shell << 3;
        QTest::newRow("the first matches") << std::vector{rule("shell"), rule("amazon")} << shell
                                           << 0;
        // "amazon" does not match, so the new rule goes below it. "hamburg" at 1 matches, so it
        // goes at 1, above it and above "shell".
        QTest::newRow("above the first that matches, below the others")
            << std::vector{rule("amazon"), rule("hamburg"), rule("ebay"), rule("shell")} << shell
            << 1;
        // The Shell row is money out, so the money-in rule does not match it. With no match, the
        // position is the end, 2.
        QTest::newRow("a rule of the other sign is passed over")
            << std::vector{rule("shell", Where::AnyColumn, Sign::MoneyIn), rule("amazon")}
            << shell << 2;
        QTest::newRow("leaving out matches as well")
            << std::vector{rule("amazon"), leaveOut("shell")} << shell << 1;
        // The first rule looks in the empty Reference cell and fails. The second names "text" in
        // lower case and finds the station number in the Text column, so the position is 1.
        QTest::newRow("a rule of another column is passed over")
            << std::vector{rule("shell", Where::Column, Sign::Any, QStringLiteral("Reference")),
                           rule("12345678", Where::Column, Sign::Any, QStringLiteral("text"))}
            << shell << 1;
    }
    // Inserting the proposed rule at the given position must make it the row's first match. That
    // shows it matches its own row and that no rule above it does.
    void insertPosition()
    {
        QFETCH(std::vector<ImportRule>, rules);
        QFETCH(RuleRow, row);
        QFETCH(int, position);
        QCOMPARE(ruleInsertPosition(rules, row), position);
        // Put there, the proposed rule decides the row.
        std::vector<ImportRule> withIt = rules;
        withIt.insert(withIt.begin() + position,
                      proposeRule(row, Action::Categorise, kPersonalExpense,
                                  QStringLiteral("Other")));
        QCOMPARE(firstMatch(withIt, row), position);
    }

    // Statement rows and rules drawn from the same words in every letter
    // case and place, many more than the cases above: decide() with its
    // shortcuts must answer as a plain search through every cell does, rule
    // by rule.
    void decideAgreesWithAPlainSearch()
    {
        // A fixed seed makes the 3000 rows and 120 rules the same on every run, so a failing row
        // can be reproduced by its index.
        QRandomGenerator rng(24);
        // Rules look for a word or two of payees; rows hold those among
        // many others, and separators that may join words or not.
        const QStringList payees = {"AMAZON", "Mktpl", "shell", "\u00d6L", "Rewe", "markt",
                                    "2K4HJ8", "paypal", "Spotify", "\u00df", "*", "-", "  "};
        QStringList filler = {"GmbH", "Berlin", "0815", "Kauf", "EC", "Lastschrift", "SEPA",
                              "Ref", "Hamburg", "Card", "/", "Nr"};
        const QStringList everything = payees + filler;
        // Picks from least to most words, each in upper or lower case. Three times in four it
        // joins them with a blank, otherwise with nothing, so words run together. For least 0 and
        // most 2, bounded(3) gives 0, 1 or 2 words.
        auto phrase = [&](const QStringList& words, int least, int most) {
            QStringList out;
            const int n = least + int(rng.bounded(most - least + 1));
            for (int i = 0; i < n; ++i) {
                const QString& w = words[rng.bounded(words.size())];
                out << (rng.bounded(2) ? w.toUpper() : w.toLower());
            }
            return out.join(rng.bounded(4) ? QStringLiteral(" ") : QString());
        };
        // The two "Memo" columns give duplicate column names, which a Where::Column rule must
        // search both of.
        const QStringList columns = {"Date", "Text", "Memo", "Memo"};
        std::vector<ImportRule> rules;
        // Each rule's text has zero to two payee words, so some are empty and match nothing. The
        // place and sign come from the enums' first four and three values, the column from the
        // list above.
        for (int i = 0; i < 120; ++i)
            rules.push_back(rule(phrase(payees, 0, 2), Where(rng.bounded(4)), Sign(rng.bounded(3)),
                                 columns[rng.bounded(columns.size())]));
        std::vector<RuleRow> rows;
        // Half the rows carry payee words in the Text cell, the second Memo cell and the party.
        // The first Memo cell and the description draw only on filler words.
        for (int i = 0; i < 3000; ++i) {
            RuleRow r;
            r.columns = columns;
            const bool payee = rng.bounded(2);
            r.cells = {"1/2/2024", phrase(payee ? everything : filler, 1, 4),
                       phrase(filler, 0, 3), phrase(payee ? everything : filler, 0, 2)};
            r.description = phrase(filler, 0, 2);
            r.party = phrase(payee ? everything : filler, 0, 2);
            // The money is drawn from the first three Money values, mixing in, out and unknown.
            r.money = Money(rng.bounded(3));
            rows.push_back(r);
        }
        // The reference test for text: both sides normalised by fieldText, an empty needle never
        // matches, otherwise a case-insensitive substring.
        auto holds = [](const QString& text, const QString& what) {
            const QString needle = fieldText(what);
            return !needle.isEmpty() && fieldText(text).contains(needle, Qt::CaseInsensitive);
        };
        // The plain search checks the sign first, then every cell whose column the rule's place
        // allows, then the description and the party. It has none of decide()'s shortcuts.
        auto plain = [&](const ImportRule& r, const RuleRow& w) {
            if ((r.sign == Sign::MoneyIn && w.money != Money::In)
                || (r.sign == Sign::MoneyOut && w.money != Money::Out))
                return false;
            bool found = false;
            for (qsizetype c = 0; c < w.cells.size(); ++c) {
                // The rule's column is drawn from the same list as the row's names, so an exact
                // case-insensitive comparison without trimming suffices here.
                const bool named = w.columns[c].compare(r.column, Qt::CaseInsensitive) == 0;
                if ((r.where == Where::AnyColumn || (r.where == Where::Column && named))
                    && holds(w.cells[c], r.text))
                    found = true;
            }
            if (r.where == Where::AnyColumn || r.where == Where::Description)
                found = found || holds(w.description, r.text);
            if (r.where == Where::AnyColumn || r.where == Where::Party)
                found = found || holds(w.party, r.text);
            return found;
        };
        // The expected counts are built alongside: every matching rule adds one to its matched
        // count, and only the first matching rule adds one to its decided count.
        const std::vector<int> decided = decide(rules, rows);
        const std::vector<RuleCount> counts = countMatches(rules, rows);
        std::vector<RuleCount> expected(rules.size());
        int matchedRows = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            int first = -1;
            for (std::size_t k = 0; k < rules.size(); ++k) {
                if (!plain(rules[k], rows[i]))
                    continue;
                ++expected[k].matched;
                if (first < 0) {
                    first = int(k);
                    ++expected[k].decided;
                }
            }
            matchedRows += first >= 0;
            // On failure the message gives the row index, its cells joined by "|", and decide()'s
            // answer beside the plain search's.
            QVERIFY2(decided[i] == first,
                     qPrintable(QStringLiteral("row %1 (%2): %3 instead of %4")
                                    .arg(i)
                                    .arg(rows[i].cells.join(u'|'))
                                    .arg(decided[i])
                                    .arg(first)));
        }
        QCOMPARE(counts, expected);
        // The words make rows that some rules match and some that none do.
        QVERIFY(matchedRows > 300 && matchedRows < 2700);
        // Rules far down the list decide rows too.
        QVERIFY(std::count_if(counts.begin(), counts.end(),
                              [](const RuleCount& c) { return c.decided > 0; })
                > 20);
    }

    // Each row gives a party, a description and money, the text and place the proposed rule must
    // have, a later row it must still match, and another payee's row it must not.
    void proposals_data()
    {
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("description");
        QTest::addColumn<Money>("money");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Where>("where");
        QTest::addColumn<QString>("nextMonth"); // a description the rule must match
        QTest::addColumn<QString>("otherPayee"); // one it must not
        const auto out = Money::Out;
        // The order code after the star varies from month to month, so the proposal stops before
        // it.
        QTest::newRow("order code after a star")
            << "" << "AMAZON MKTPL*2K4HJ8" << out << "AMAZON MKTPL" << Where::Description
            << "AMAZON MKTPL*9Z8YX1" << "AMAZON PRIME*2K4HJ8";
        QTest::newRow("station number")
            << "" << "SHELL 12345678 HAMBURG" << out << "SHELL" << Where::Description
            << "SHELL 87654321 BREMEN" << "ARAL 12345678 HAMBURG";
        QTest::newRow("nothing varies")
            << "" << "AUTOPAY PAYMENT - THANK YOU" << Money::In << "AUTOPAY PAYMENT - THANK YOU"
            << Where::Description << "AUTOPAY PAYMENT - THANK YOU" << "PAYMENT RECEIVED";
        QTest::newRow("payment service and merchant, reference behind")
            << "" << "PAYPAL *SPOTIFY 35314369001" << out << "PAYPAL *SPOTIFY"
            << Where::Description << "PAYPAL *SPOTIFY 35314369002" << "PAYPAL *NETFLIX 35314369001";
        QTest::newRow("how it was paid before the payee")
            << "" << "POS 4431 WALMART 0012" << out << "WALMART" << Where::Description
            << "POS 9921 WALMART 0745" << "POS 4431 TARGET 0012";
        QTest::newRow("card purchase with a date")
            << "" << "CHECKCARD 0312 SHELL OIL 57444 HOUSTON TX" << out << "SHELL OIL"
            << Where::Description << "CHECKCARD 0415 SHELL OIL 10021 AUSTIN TX"
            << "CHECKCARD 0312 EXXON 57444 HOUSTON TX";
        QTest::newRow("date and card digits behind")
            << "" << "NETFLIX.COM 03/12 XXXX1234" << out << "NETFLIX.COM" << Where::Description
            << "NETFLIX.COM 04/12 XXXX1234" << "HULU.COM 03/12 XXXX1234";
        QTest::newRow("date in front")
            << "" << "12.03.2024 REWE MARKT 4711 BERLIN" << out << "REWE MARKT"
            << Where::Description << "09.04.2024 REWE MARKT 0815 BERLIN" << "EDEKA MARKT";
        QTest::newRow("one digit in a name")
            << "" << "O2 GERMANY RECHNUNG 20240312" << out << "O2 GERMANY RECHNUNG"
            << Where::Description << "O2 GERMANY RECHNUNG 20240412" << "VODAFONE RECHNUNG";
        // A party with letters is preferred: the rule looks in the party for its whole text. No
        // other-description checks apply, so both are empty.
        QTest::newRow("the party first")
            << "Stadtwerke M\u00fcnchen" << "ABSCHLAG 03/2024 KD 4711" << out
            << "Stadtwerke M\u00fcnchen" << Where::Party << "" << "";
        // A party of digits only is passed over, and the text comes from the description without
        // the year.
        QTest::newRow("a party of numbers only: the description")
            << "4711 0815" << "VERSICHERUNG 2024" << out << "VERSICHERUNG" << Where::Description
            << "VERSICHERUNG 2025" << "MIETE 2024";
        // The proposal is cut at a blank so the text stays within kMaxRuleText, dropping the last
        // words rather than cutting one in half.
        QTest::newRow("longer than a rule's text: cut at a blank")
            << "" << "WIRTSCHAFTSPRUEFUNGSGESELLSCHAFT SCHMIDT UND PARTNER RECHTSANWAELTE MBB"
            << out << "WIRTSCHAFTSPRUEFUNGSGESELLSCHAFT SCHMIDT UND PARTNER"
            << Where::Description << "" << "";
        // With digits alone there is nothing to go by: the text is empty, the place is any column,
        // and unknown money gives Sign::Any.
        QTest::newRow("nothing to go by")
            << "" << "4711 0815/2024" << Money::Unknown << "" << Where::AnyColumn << "" << "";
    }
    void proposals()
    {
        QFETCH(QString, party);
        QFETCH(QString, description);
        QFETCH(Money, money);
        QFETCH(QString, text);
        QFETCH(Where, where);
        QFETCH(QString, nextMonth);
        QFETCH(QString, otherPayee);
        // The row is built with the data row's money, so the proposed sign can be checked against
        // it below.
        RuleRow r = row(description, {}, party, money);
        const ImportRule proposed =
            proposeRule(r, Action::Categorise, kBusinessExpense, QStringLiteral("Utilities"),
                        QStringLiteral("Visa"));
        QCOMPARE(proposed.text, text);
        QCOMPARE(proposed.where, where);
        // Money in gives Sign::MoneyIn, money out gives Sign::MoneyOut, and unknown gives
        // Sign::Any.
        QCOMPARE(proposed.sign, money == Money::In    ? Sign::MoneyIn
                                : money == Money::Out ? Sign::MoneyOut
                                                      : Sign::Any);
        QCOMPARE(proposed.kind, kBusinessExpense);
        QCOMPARE(proposed.type, QStringLiteral("Utilities"));
        QCOMPARE(proposed.payMethod, QStringLiteral("Visa"));
        QVERIFY(proposed.text.size() <= kMaxRuleText);
        // It matches the row it was made from (unless there was nothing to
        // go by), next month's row, and not another payee's.
        QCOMPARE(matches(proposed, r), !text.isEmpty());
        if (!nextMonth.isEmpty())
            QVERIFY(matches(proposed, row(nextMonth, {}, {}, money)));
        if (!otherPayee.isEmpty())
            QVERIFY(!matches(proposed, row(otherPayee, {}, {}, money)));

        // A rule that leaves rows out carries no categories.
        const ImportRule out = proposeRule(r, Action::LeaveOut, kBusinessExpense, "Utilities");
        QCOMPARE(out.action, Action::LeaveOut);
        QVERIFY(out.type.isEmpty() && out.payMethod.isEmpty());
        QCOMPARE(out.text, text);
    }

    // The rows of an import: cells and names as the table has them, the
    // description and party of the chosen columns, the sign as the import
    // makes the row an income or an expense.
    void rowsOfAnImport()
    {
        // The quoted second cell holds a double blank and a line break. The third row's date
        // cannot be read, yet it still yields a rule row.
        const QByteArray statement = "Date,Text,Payee,Amount\n"
                                     "03/01/2024,\"CARD  PURCHASE\nSHELL\",Shell Oil,-45.10\n"
                                     "03/02/2024,REFUND,Amazon,12.00\n"
                                     "not a date,Fee,Bank,-1.00\n";
        CsvImport import(statement, {});
        ImportSettings settings = import.settings();
        // The import picks the Text column (1) as the description and the Payee column (2) as the
        // party.
        QCOMPARE(settings.columns.description, 1);
        QCOMPARE(settings.columns.party, 2);
        std::vector<RuleRow> rows = ruleRows(import);
        QCOMPARE(rows.size(), std::size_t(3));
        QCOMPARE(rows[0].columns, (QStringList{"Date", "Text", "Payee", "Amount"}));
        QCOMPARE(rows[0].cells[1], QStringLiteral("CARD  PURCHASE\nSHELL"));
        // The cell keeps its raw text, while the description has the line break and the double
        // blank reduced to single blanks.
        QCOMPARE(rows[0].description, QStringLiteral("CARD PURCHASE SHELL"));
        QCOMPARE(rows[0].party, QStringLiteral("Shell Oil"));
        QCOMPARE(rows[0].money, Money::Out);
        QCOMPARE(rows[1].money, Money::In);
        // The row whose date cannot be read has unknown money but still its party.
        QCOMPARE(rows[2].money, Money::Unknown);
        QCOMPARE(rows[2].party, QStringLiteral("Bank"));

        // Every row an expense: the sign follows the kind the import gives.
        settings.kindRule = KindRule::AllExpenses;
        import.setSettings(settings);
        rows = ruleRows(import);
        QCOMPARE(rows[1].money, Money::Out);
        // No party column: no party.
        settings.columns.party = kNoColumn;
        import.setSettings(settings);
        QVERIFY(ruleRows(import)[0].party.isEmpty());
    }

    // The register's "Apply Import Rules": only the kind code, the type and
    // the pay method of a record change, as the first categorising rule
    // that matches it says.
    void changesToRecords()
    {
        using test::makeRecord;
        // The makeRecord arguments, going by the expected records below: kind code, date, amount,
        // invoice, pay method, type, party, description.
        const std::vector<TaxRecord> records = {
            makeRecord('0', "3/1/2024", "45.10", "A-1", "Cash", "Other", "Shell", "Fuel"),
            makeRecord('0', "3/2/2024", "12.00", "", "Visa", "Other", "Amazon", "Cables"),
            makeRecord('1', "3/3/2024", "12.00", "", "Visa", "Other", "Amazon", "Refund"),
            makeRecord('2', "3/4/2024", "9.99", "INV-77", "Account", "Supplies", "Office Depot",
                       "Paper"),
            makeRecord('0', "3/5/2024", "3.00", "", "Checking", "Other", "Bank", "Fee"),
            makeRecord('2', "3/6/2024", "19.00", "", "Visa", "Utilities", "Telekom", "Phone"),
            makeRecord('7', "3/7/2024", "1.00", "", "", "", "Amazon", "Unknown kind"),
        };
        // Trace: record 1 falls to "fuel", 2 to the money-out Amazon rule, 3 (income) to the
        // money-in one, and 4 to "inv-77". Record 5 matches "checking" through its pay method, and
        // 6 matches "telekom", but both already hold what their rule gives.
        const std::vector<ImportRule> rules = {
            // Never for records: a statement's column, leaving out.
            rule("shell", Where::Column, Sign::Any, "Description"),
            leaveOut("amazon"),
            categorising("amazon", Where::Party, kBusinessIncome, "Returns & Allowances", "",
                         Sign::MoneyIn),
            categorising("amazon", Where::Party, kBusinessExpense, "Supplies", "Visa/Mastercard",
                         Sign::MoneyOut),
            categorising("fuel", Where::Description, kBusinessExpense, "Car & Truck Expenses",
                         "Fuel card"),
            // Any column: the invoice and the pay method too.
            categorising("inv-77", Where::AnyColumn, kBusinessExpense, "Office Expense"),
            categorising("checking", Where::AnyColumn, kPersonalExpense, "Other"),
            categorising("telekom", Where::Party, kBusinessExpense, "Utilities"),
        };
        // Record numbers count from 1. The list runs backwards, repeats 1, and holds 0, 8 and -1,
        // out of range for seven records.
        const std::vector<RecordChange> changes =
            ruleChanges(records, {7, 6, 5, 4, 3, 2, 1, 1, 0, 8, -1}, rules);

        std::vector<int> numbers;
        for (const RecordChange& c : changes)
            numbers.push_back(c.number);
        // 5 holds what its rule gives, 6 too, 7 is neither income nor
        // expense for the signed rules, and nothing else matches it.
        QCOMPARE(numbers, (std::vector<int>{1, 2, 3, 4}));
        // A rule with an empty pay method keeps the record's own: record 3 stays "Visa", record 4
        // "Account".
        const std::vector<TaxRecord> after = {
            makeRecord('2', "3/1/2024", "45.10", "A-1", "Fuel card", "Car & Truck Expenses",
                       "Shell", "Fuel"),
            makeRecord('2', "3/2/2024", "12.00", "", "Visa/Mastercard", "Supplies", "Amazon",
                       "Cables"),
            makeRecord('3', "3/3/2024", "12.00", "", "Visa", "Returns & Allowances", "Amazon",
                       "Refund"),
            makeRecord('2', "3/4/2024", "9.99", "INV-77", "Account", "Office Expense",
                       "Office Depot", "Paper"),
        };
        for (std::size_t i = 0; i < changes.size(); ++i) {
            // Each change's before is the record at its 1-based number.
            QCOMPARE(changes[i].before, records[std::size_t(changes[i].number - 1)]);
            QCOMPARE(changes[i].after.bytes(), after[i].bytes());
            // Dates, amounts, invoices, parties, descriptions: as they were.
            const QByteArray b = changes[i].before.bytes(), a = changes[i].after.bytes();
            // Only the first byte and bytes 40 to 89 of the record's bytes may differ between
            // before and after.
            QCOMPARE(a.mid(1, 39), b.mid(1, 39));
            QCOMPARE(a.mid(90), b.mid(90));
        }
        // No record numbers, or no rules, yield no changes.
        QVERIFY(ruleChanges(records, {}, rules).empty());
        QVERIFY(ruleChanges(records, {1, 2, 3}, {}).empty());
    }

private:
    // Created in init() and reset in cleanup(), so the locale guard lives exactly as long as one
    // test function.
    std::unique_ptr<test::LocaleGuard> locale_;
};

QUILLARY_CORE_TEST_MAIN(TestImportRules)
#include "tst_importrules.moc"
