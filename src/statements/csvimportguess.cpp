// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Guessing how a statement is written: which column holds what, the order
// of its dates and the form of its numbers, from the names and the cells
// of its table.

#include "statements/csvimport.h"

#include "statements/statementshapes.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace quillary {

namespace {

bool isGroupBlank(QChar c)
{
    return c == u' ' || c == u'\u00A0' || c == u'\u202F';
}

} // namespace

namespace {

// The place of the first keyword that the name holds as whole words; the
// list's size when none.
int rankOf(const QString& nameWords, std::initializer_list<const char16_t*> keywords)
{
    int rank = 0;
    for (const char16_t* keyword : keywords) {
        if (nameWords.contains(u' ' + QString::fromUtf16(keyword) + u' '))
            return rank;
        ++rank;
    }
    return rank;
}

// The decimal separator that the numbers of cells show: the later of a
// point and a comma when both occur, a single one followed by other than
// three digits, a repeated one is a group separator. A tie goes to the
// locale's.
NumberFormat guessNumberFormat(const ImportTable& table, const std::vector<int>& columns,
                               const QLocale& locale)
{
    int point = 0, comma = 0;
    bool apostrophe = false, blank = false;
    const std::size_t rows = std::min(table.rows.size(), kSampleRows);
    for (std::size_t r = 0; r < rows; ++r) {
        const QStringList& cells = table.rows[r].fields;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (!columns.empty() && std::find(columns.begin(), columns.end(), int(i)) == columns.end())
                continue;
            const QStringView cell = QStringView(cells[i]).trimmed();
            if (cell.isEmpty() || readsAsDate(cell) || !readsAsNumber(cell))
                continue;
            QString marks;
            int digitsAfter = 0;
            bool anyDigit = false;
            for (qsizetype k = 0; k < cell.size(); ++k) {
                const QChar c = cell[k];
                if (c.isDigit()) {
                    anyDigit = true;
                    ++digitsAfter;
                } else if (c == u'.' || c == u',') {
                    marks += c;
                    digitsAfter = 0;
                } else if (c == u'\'' && anyDigit) {
                    apostrophe = true;
                } else if (isGroupBlank(c) && anyDigit && k + 1 < cell.size()
                           && cell[k + 1].isDigit()) {
                    blank = true;
                }
            }
            if (!anyDigit || marks.isEmpty())
                continue;
            const QChar last = marks.back();
            const bool mixed = marks.contains(u'.') && marks.contains(u',');
            bool decimalIsLast = true;
            if (!mixed) {
                if (marks.size() > 1)
                    decimalIsLast = false; // 1.234.567: groups
                else if (digitsAfter == 3)
                    continue; // 1,234 or 1,234 thousandths: no telling
            }
            const bool pointDecimal = (last == u'.') == decimalIsLast;
            ++(pointDecimal ? point : comma);
        }
    }
    NumberFormat format;
    const bool commaDecimal = comma > point || (comma == point && locale.decimalPoint() == u",");
    format.decimal = commaDecimal ? u',' : u'.';
    format.group = apostrophe ? u'\'' : blank ? u' ' : commaDecimal ? u'.' : u',';
    return format;
}

DateOrder localeDateOrder(const QLocale& locale)
{
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = f.indexOf(u'd'), m = f.indexOf(u'M'), y = f.indexOf(u'y');
    if (y >= 0 && y < m && y < d)
        return DateOrder::YearMonthDay;
    if (m >= 0 && m < d)
        return DateOrder::MonthDayYear;
    return DateOrder::DayMonthYear;
}

// The order that reads the most of the column's dates. Year-month-day
// counts only dates that begin with a four-digit year: "14.03.26" read as
// 2014-03-26 is no likely reading. Between day/month and month/day a tie
// goes to day/month for dates with points (no one writes 03.14.26), else to
// the locale's order.
DateOrder guessDateOrder(const ImportTable& table, int column, const QLocale& locale)
{
    if (column == kNoColumn)
        return localeDateOrder(locale);
    int dmy = 0, mdy = 0, ymd = 0, dotted = 0, cells = 0;
    const std::size_t rows = std::min(table.rows.size(), kSampleRows * 5);
    for (std::size_t r = 0; r < rows; ++r) {
        const QStringList& fields = table.rows[r].fields;
        if (column >= fields.size())
            continue;
        const QStringView cell = QStringView(fields[column]).trimmed();
        if (cell.isEmpty())
            continue;
        ++cells;
        dmy += readStatementDate(cell, DateOrder::DayMonthYear).status == DateStatus::Ok;
        mdy += readStatementDate(cell, DateOrder::MonthDayYear).status == DateStatus::Ok;
        const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
        if (cell.size() >= 4 && std::all_of(cell.begin(), cell.begin() + 4, digit))
            ymd += readStatementDate(cell, DateOrder::YearMonthDay).status == DateStatus::Ok;
        dotted += cell.contains(u'.');
    }
    if (ymd > dmy && ymd > mdy)
        return DateOrder::YearMonthDay;
    if (dmy != mdy)
        return dmy > mdy ? DateOrder::DayMonthYear : DateOrder::MonthDayYear;
    if (dotted * 2 > cells)
        return DateOrder::DayMonthYear;
    const DateOrder preferred = localeDateOrder(locale);
    return preferred == DateOrder::YearMonthDay ? DateOrder::DayMonthYear : preferred;
}

} // namespace

ImportSettings guessSettings(const ImportTable& table, ImportSettings base, const QLocale& locale)
{
    ImportSettings settings = std::move(base);
    settings.number = guessNumberFormat(table, {}, locale);
    std::vector<ColumnFacts> facts = factsOf(table, settings.number);
    ColumnMap map;
    std::vector<bool> used(facts.size(), false);

    // The column of the best keyword among those whose content fits;
    // without a keyword, the leftmost one when fallback is set.
    auto pick = [&](std::initializer_list<const char16_t*> keywords,
                    std::initializer_list<const char16_t*> unwanted, auto fits, bool fallback) {
        int best = kNoColumn;
        int bestRank = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < facts.size(); ++i) {
            if (used[i] || !fits(facts[i]))
                continue;
            int rank = rankOf(facts[i].words, keywords);
            if (rank == int(keywords.size())) {
                if (!fallback)
                    continue;
                // Columns that are plainly something else come last.
                if (rankOf(facts[i].words, unwanted) < int(unwanted.size()))
                    rank += 1;
            }
            if (rank < bestRank) {
                bestRank = rank;
                best = int(i);
            }
        }
        if (best != kNoColumn)
            used[std::size_t(best)] = true;
        return best;
    };
    const auto date = [](const ColumnFacts& f) { return f.dateLike(); };
    const auto amount = [](const ColumnFacts& f) { return f.amountLike(); };
    const auto decimals = [](const ColumnFacts& f) { return f.amountLike() && f.withDecimals > 0; };
    const auto text = [](const ColumnFacts& f) { return f.textLike(); };
    const auto any = [](const ColumnFacts& f) { return f.filled > 0; };

    map.date = pick({u"buchungstag", u"buchungsdatum", u"transaction date", u"trans date",
                     u"booking date", u"date", u"datum", u"fecha", u"data"},
                    {u"valuta", u"wertstellung", u"value date", u"posted date", u"post date",
                     u"posting date"},
                    date, true);

    const std::initializer_list<const char16_t*> notAmounts{
        u"balance", u"saldo", u"kontostand", u"solde", u"fee", u"fees", u"gebühr", u"gebühren",
        u"running bal", u"id", u"nr", u"no", u"number", u"kontonummer", u"blz", u"iban"};
    map.amount = pick({u"amount", u"betrag", u"umsatz", u"montant", u"importe", u"gross",
                       u"brutto", u"net", u"netto"},
                      notAmounts, amount, false);
    if (map.amount == kNoColumn) {
        map.debit = pick({u"debit", u"debits", u"débit", u"debit amount", u"withdrawal", u"withdrawals",
                          u"soll", u"ausgang", u"ausgänge", u"money out", u"paid out",
                          u"belastung", u"outflow"},
                         {}, amount, false);
        map.credit = pick({u"credit", u"credits", u"crédit", u"credit amount", u"deposit", u"deposits",
                           u"haben", u"eingang", u"eingänge", u"money in", u"paid in",
                           u"gutschrift", u"inflow"},
                          {}, amount, false);
        if (map.debit != kNoColumn && map.credit != kNoColumn) {
            map.debitCredit = true;
        } else {
            for (int* column : {&map.debit, &map.credit}) {
                if (*column != kNoColumn)
                    used[std::size_t(*column)] = false;
                *column = kNoColumn;
            }
            // No name tells (no header, say): two columns of amounts of
            // which every row fills one are debits and credits, which one
            // amount column would read only half of.
            std::vector<bool> skip = used;
            for (std::size_t i = 0; i < facts.size(); ++i)
                skip[i] = skip[i] || rankOf(facts[i].words, notAmounts) < int(notAmounts.size());
            if (const auto split = findDebitCreditColumns(table, facts, settings.number, skip)) {
                map.debitCredit = true;
                map.debit = split->debit;
                map.credit = split->credit;
                used[std::size_t(map.debit)] = used[std::size_t(map.credit)] = true;
            } else {
                map.amount = pick({}, notAmounts, decimals, true);
                if (map.amount == kNoColumn)
                    map.amount = pick({}, notAmounts, amount, true);
            }
        }
    }
    if (map.amount != kNoColumn || map.debitCredit) {
        std::vector<int> money;
        for (const int c : {map.amount, map.debit, map.credit}) {
            if (c != kNoColumn)
                money.push_back(c);
        }
        settings.number = guessNumberFormat(table, money, locale);
    }

    map.description = pick({u"description", u"beschreibung", u"verwendungszweck", u"memo",
                            u"details", u"transaction details", u"narrative", u"purpose",
                            u"libellé", u"libelle", u"item title", u"subject", u"buchungstext",
                            u"text", u"note", u"vorgang"},
                           {}, any, false);
    map.party = pick({u"payee", u"name", u"empfänger", u"empfaenger", u"auftraggeber",
                      u"begünstigter", u"beguenstigter", u"zahlungspflichtiger", u"merchant",
                      u"counterparty", u"recipient", u"payer", u"beneficiary", u"händler",
                      u"zahlungsempfänger"},
                     {}, any, false);
    // By their names only, and before the longest texts are taken for
    // descriptions: a payment service's "Type" is long enough to be one.
    map.transactionType = pick({u"type", u"typ", u"transaction type", u"transaktionstyp",
                                u"transaktionsart", u"umsatzart", u"umsatztyp", u"art"},
                               {}, any, false);
    map.transactionStatus = pick({u"status", u"transaktionsstatus", u"state"}, {}, any, false);
    if (map.description == kNoColumn) {
        // No name tells: the text column with the longest texts.
        int best = kNoColumn;
        qsizetype longest = -1;
        for (std::size_t i = 0; i < facts.size(); ++i) {
            if (used[i] || !text(facts[i]))
                continue;
            const qsizetype average = facts[i].length / facts[i].filled;
            if (average > longest) {
                longest = average;
                best = int(i);
            }
        }
        map.description = best;
        if (best != kNoColumn)
            used[std::size_t(best)] = true;
    }
    map.invoice = pick({u"invoice", u"invoice number", u"invoice no", u"rechnungsnummer",
                        u"rechnung", u"check number", u"check no", u"check", u"cheque",
                        u"belegnummer", u"beleg", u"receipt"},
                       {}, any, false);
    map.payMethod = pick({u"payment method", u"pay method", u"method", u"zahlungsart",
                          u"zahlart"},
                         {}, any, false);
    settings.columns = map;
    settings.dateOrder = guessDateOrder(table, map.date, locale);
    return settings;
}

} // namespace quillary
