// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "receipts/receipttext.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace quillary {

namespace {

constexpr int kPartyWidth = 20;
constexpr qint64 kUnitsPerCent = Currency::kScale / 100;

int editDistance(QStringView a, QStringView b)
{
    std::vector<int> row(std::size_t(b.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int up = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({up + 1, row[std::size_t(j - 1)] + 1,
                                            diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row.back();
}

// The line in capitals, a word OCR misread by a letter or two ("SUNME",
// "SUBTLTA", "TOTA1") put right when it can only be one of the words the
// total is found by.
QString folded(const QString& line)
{
    QString upper = line.toUpper();
    static const char* const kWords[] = {"TOTAL", "SUBTOTAL", "SUMME", "AMOUNT", "BALANCE",
                                         "ROUNDED", "ROUNDING", "GESAMTBETRAG", "ZWISCHENSUMME"};
    static const QRegularExpression word(QStringLiteral("[A-Z0-9]{4,14}"));
    auto it = word.globalMatch(upper);
    std::vector<std::pair<QRegularExpressionMatch, QString>> fixes;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString w = m.captured(0);
        // Only words of letters, the odd digit for a letter (1 for L, 0 for O).
        if (w.count(QRegularExpression(QStringLiteral("[0-9]"))) > 1)
            continue;
        for (const char* k : kWords) {
            const QLatin1String known(k);
            if (w == known)
                break;
            const int allowed = known.size() >= 8 ? 2 : 1;
            if (std::abs(int(w.size() - known.size())) <= allowed
                && editDistance(w, QString(known)) <= allowed) {
                fixes.emplace_back(m, QString(known));
                break;
            }
        }
    }
    for (auto f = fixes.rbegin(); f != fixes.rend(); ++f)
        upper.replace(f->first.capturedStart(), f->first.capturedLength(), f->second);
    return upper;
}

bool hasWord(const QString& upper, const char* word)
{
    const QLatin1String w(word);
    for (qsizetype at = upper.indexOf(w); at >= 0; at = upper.indexOf(w, at + 1)) {
        const bool before = at == 0 || !upper.at(at - 1).isLetter();
        const qsizetype end = at + w.size();
        const bool after = end >= upper.size() || !upper.at(end).isLetter();
        if (before && after)
            return true;
    }
    return false;
}

// How strongly a line names the total: 0 not at all. A rounded total is
// what was paid where cents are rounded in cash; the words of amounts that
// are parts of the total, or not money at all, name no total.
int totalRank(const QString& upper)
{
    for (const char* no : {"SUBTOTAL", "SUB TOTAL", "SUB-TOTAL", "ZWISCHENSUMME", "TOTAL TAX", "TAX TOTAL",
                           "TOTAL SAVINGS", "YOU SAVED", "TOTAL ITEMS", "TOTAL QTY", "TOTAL DISCOUNT",
                           "TOTAL NUMBER", "ITEMS SOLD", "POINTS"})
        if (upper.contains(QLatin1String(no)))
            return 0;
    if (upper.contains(QLatin1String("TOTAL ROUNDED")) || upper.contains(QLatin1String("ROUNDED TOTAL")))
        return 4;
    for (const char* w : {"AMOUNT DUE", "BALANCE DUE", "TOTAL DUE", "GRAND TOTAL", "AMOUNT PAID", "TOTAL AMOUNT",
                          "ZU ZAHLEN", "GESAMTBETRAG"})
        if (upper.contains(QLatin1String(w)))
            return 3;
    if (hasWord(upper, "TOTAL") || hasWord(upper, "SUMME") || hasWord(upper, "GESAMT"))
        return 2;
    if (hasWord(upper, "BALANCE") || hasWord(upper, "AMOUNT"))
        return 1;
    return 0;
}

bool isSubtotal(const QString& upper)
{
    return upper.contains(QLatin1String("SUBTOTAL")) || upper.contains(QLatin1String("SUB TOTAL"))
        || upper.contains(QLatin1String("SUB-TOTAL")) || upper.contains(QLatin1String("ZWISCHENSUMME"));
}

bool isTax(const QString& upper)
{
    return (hasWord(upper, "TAX") || hasWord(upper, "VAT") || hasWord(upper, "GST") || hasWord(upper, "HST")
            || hasWord(upper, "MWST") || hasWord(upper, "UST"))
        && !upper.contains(QLatin1String("TOTAL")) && !upper.contains(QLatin1String("INCL"));
}

bool isTip(const QString& upper)
{
    return hasWord(upper, "TIP") || hasWord(upper, "GRATUITY");
}

// Money handed over or given back, which is no total.
bool isTender(const QString& upper)
{
    for (const char* w : {"CASH", "CHANGE", "TENDER", "CHANGE DUE", "RUECKGELD", "GEGEBEN", "BAR"})
        if (hasWord(upper, w))
            return true;
    return false;
}

} // namespace

std::vector<Currency> lineAmounts(const QString& line)
{
    // A number with two decimals after a point or a comma, its thousands
    // grouped by the other mark (or a blank or an apostrophe), a sign or
    // parentheses around it.
    static const QRegularExpression amount(QStringLiteral(
        "(\\(|-|\u2212)?\\s*(?:[$\u20ac\u00a3]|USD|EUR)?\\s*(?<![\\d.,/])(\\d{1,3}(?:[,.' ]\\d{3})+|\\d+)([.,])(\\d{2})(?![.,/-]?\\d)(\\)|-)?"));
    // OCR often reads a blank after the decimal mark ("RM 170. 00").
    static const QRegularExpression gap(QStringLiteral("(\\d[.,]) (\\d{2})(?!\\d)"));
    const QString mended = QString(line.left(4096)).replace(gap, QStringLiteral("\\1\\2"));
    std::vector<Currency> out;
    auto it = amount.globalMatch(mended);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString whole = m.captured(2);
        const QChar mark = m.captured(3).at(0);
        // The grouping mark must differ from the decimal mark.
        if (whole.contains(mark))
            continue;
        static const QRegularExpression grouping(QStringLiteral("[,.' ]"));
        whole.remove(grouping);
        if (whole.size() > 12)
            continue;
        bool ok = false;
        const qint64 units = whole.toLongLong(&ok) * Currency::kScale + m.captured(4).toLongLong() * kUnitsPerCent;
        if (!ok)
            continue;
        const bool negative = !m.captured(1).isEmpty() || !m.captured(5).isEmpty();
        out.push_back(Currency{negative ? -units : units});
    }
    return out;
}

namespace {

struct Line {
    QString text;
    QString upper;
    std::vector<Currency> amounts;
};

ReceiptProposal<Currency> findTotal(const std::vector<Line>& lines)
{
    ReceiptProposal<Currency> out;
    int bestRank = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int rank = totalRank(lines[i].upper);
        if (rank == 0)
            continue;
        // The amount on the line, or on the next when the line has none.
        std::optional<Currency> value;
        if (!lines[i].amounts.empty())
            value = lines[i].amounts.back();
        else if (i + 1 < lines.size() && lines[i + 1].amounts.size() == 1 && totalRank(lines[i + 1].upper) == 0)
            value = lines[i + 1].amounts.back();
        if (!value)
            continue;
        const bool better = rank > bestRank
            || (rank == bestRank && out.value && std::llabs(value->units) > std::llabs(out.value->units));
        if (better) {
            bestRank = rank;
            out.value = value;
            out.line = lines[i].text.trimmed();
            at = i;
        }
    }
    // Subtotal, tax and tip before the total, for the check that they add
    // up to it.
    std::optional<Currency> subtotal;
    qint64 added = 0;
    std::size_t subtotalAt = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].amounts.empty())
            continue;
        if (isSubtotal(lines[i].upper)) {
            subtotal = lines[i].amounts.back();
            subtotalAt = i;
            added = 0;
        } else if (subtotal && (isTax(lines[i].upper) || isTip(lines[i].upper)) && (!out.value || i < at)) {
            added += lines[i].amounts.back().units;
        }
    }
    // The largest amount after the subtotal that is no money handed over.
    std::optional<Currency> largest;
    for (std::size_t i = subtotal ? subtotalAt : 0; i < lines.size(); ++i)
        if (!isTender(lines[i].upper))
            for (const Currency& c : lines[i].amounts)
                if (!largest || std::llabs(c.units) > std::llabs(largest->units))
                    largest = c;
    if (!out.value) {
        // No word names the total: an amount that the item lines right
        // above it add up to (two at least) is the total, sure.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].amounts.size() != 1 || lines[i - 1].amounts.empty())
                continue;
            const qint64 wanted = lines[i].amounts.back().units;
            qint64 sum = 0;
            int items = 0;
            for (std::size_t j = i; j-- > 0 && !lines[j].amounts.empty();) {
                sum += lines[j].amounts.back().units;
                ++items;
                if (sum == wanted && items >= 2 && wanted > 0) {
                    out.value = lines[i].amounts.back();
                    out.line = lines[i].text.trimmed();
                    out.sure = true;
                    return out;
                }
            }
        }
        // Else the largest amount after the subtotal, never sure.
        if (subtotal && largest) {
            out.value = largest;
            out.line = QString();
        }
        out.sure = false;
        return out;
    }
    const bool addsUp = subtotal && subtotal->units + added == out.value->units;
    // A total rounded for cash is sure beside the total it rounds.
    if (bestRank == 4)
        for (const Line& line : lines) {
            const int rank = totalRank(line.upper);
            if (rank >= 2 && rank < 4 && !line.amounts.empty()
                && std::llabs(line.amounts.back().units - out.value->units) <= 5 * kUnitsPerCent) {
                out.sure = true;
                return out;
            }
        }
    const bool largestOne = largest && std::llabs(largest->units) == std::llabs(out.value->units);
    // The largest amount with the total's word is sure only when the
    // receipt says it again: the same amount on another line (the card's
    // charge, a total repeated), cash handed over less the change, or the
    // items above it adding up to it. One reading alone may be OCR's slip.
    auto saidAgain = [&] {
        const qint64 total = std::llabs(out.value->units);
        std::optional<qint64> handed;
        std::optional<qint64> change;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].amounts.empty())
                continue;
            const qint64 amount = std::llabs(lines[i].amounts.back().units);
            if (i != at && amount == total && !isSubtotal(lines[i].upper))
                return true;
            if (hasWord(lines[i].upper, "CHANGE") || hasWord(lines[i].upper, "RUECKGELD"))
                change = amount;
            else if (isTender(lines[i].upper))
                handed = amount;
        }
        if (handed && change && *handed - *change == total)
            return true;
        qint64 sum = 0;
        int items = 0;
        for (std::size_t j = at; j-- > 0 && !lines[j].amounts.empty();) {
            sum += lines[j].amounts.back().units;
            if (++items >= 2 && sum == out.value->units)
                return true;
        }
        return false;
    };
    const bool fitsSubtotal = !subtotal || subtotal->units + added == out.value->units || added == 0;
    out.sure = addsUp || (largestOne && fitsSubtotal && saidAgain());
    return out;
}

struct DateOrder {
    bool dayFirst = false;
    bool yearFirst = false;
};

DateOrder orderOf(const QLocale& locale)
{
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = f.indexOf(u'd');
    const qsizetype m = f.indexOf(u'M');
    const qsizetype y = f.indexOf(u'y');
    return DateOrder{d >= 0 && m >= 0 && d < m, y >= 0 && y < d && y < m};
}

int monthOf(const QString& word)
{
    static const QStringList english{"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    static const QStringList german{"JAN", "FEB", "M\u00c4R", "APR", "MAI", "JUN", "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ"};
    const QString w = word.toUpper().left(3);
    for (int i = 0; i < 12; ++i)
        if (w == english[i] || w == german[i] || (i == 2 && w == QStringLiteral("MRZ")))
            return i + 1;
    return 0;
}

int fullYear(int y)
{
    return y < 100 ? 2000 + y : y;
}

struct FoundDate {
    QDate date;
    bool evidence = false; // read one way only
    QString line;
};

// Dates that say when the purchase was not: a return or expiry date.
bool otherDateLine(const QString& upper)
{
    for (const char* w : {"RETURN", "EXPIR", "EXP ", "VALID", "DUE", "BEST BEFORE", "GUELTIG", "G\u00dcLTIG"})
        if (upper.contains(QString::fromUtf8(w)))
            return true;
    return false;
}

std::vector<FoundDate> datesOf(const Line& line, const DateOrder& order, QDate today)
{
    std::vector<FoundDate> out;
    auto plausible = [&](const QDate& d) {
        return d.isValid() && d.year() >= 2000 && d <= today.addDays(1);
    };
    static const QRegularExpression numeric(
        QStringLiteral("(?<![\\d/.-])(\\d{1,4})[./-](\\d{1,2})[./-](\\d{2,4})(?![\\d/])"));
    auto it = numeric.globalMatch(line.text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int a = m.captured(1).toInt();
        const int b = m.captured(2).toInt();
        const int c = m.captured(3).toInt();
        if (m.captured(1).size() == 4) {
            // Year, month, day: the day has one or two digits.
            if (m.captured(3).size() > 2)
                continue;
            const QDate d(a, b, c);
            if (plausible(d))
                out.push_back({d, true, line.text.trimmed()});
            continue;
        }
        if (m.captured(3).size() == 3)
            continue;
        const QDate monthFirst(fullYear(c), a, b);
        const QDate dayFirst(fullYear(c), b, a);
        const bool mf = plausible(monthFirst);
        const bool df = plausible(dayFirst);
        if (mf && df && monthFirst != dayFirst)
            out.push_back({order.dayFirst ? dayFirst : monthFirst, false, line.text.trimmed()});
        else if (mf || df)
            out.push_back({mf ? monthFirst : dayFirst, true, line.text.trimmed()});
    }
    static const QRegularExpression named(QStringLiteral(
        "(?:(\\d{1,2})\\.?\\s*([A-Za-z\u00e4\u00c4]{3,9})\\.?,?\\s+(\\d{2,4}))|(?:([A-Za-z]{3,9})\\.?\\s+(\\d{1,2})\\s*,?\\s*(\\d{4}))"));
    auto nit = named.globalMatch(line.text);
    while (nit.hasNext()) {
        const QRegularExpressionMatch m = nit.next();
        QDate d;
        if (!m.captured(2).isEmpty()) {
            const int month = monthOf(m.captured(2));
            if (month)
                d = QDate(fullYear(m.captured(3).toInt()), month, m.captured(1).toInt());
        } else {
            const int month = monthOf(m.captured(4));
            if (month)
                d = QDate(m.captured(6).toInt(), month, m.captured(5).toInt());
        }
        if (plausible(d))
            out.push_back({d, true, line.text.trimmed()});
    }
    return out;
}

ReceiptProposal<QDate> findDate(const std::vector<Line>& lines, const QLocale& locale, QDate today)
{
    ReceiptProposal<QDate> out;
    const DateOrder order = orderOf(locale);
    std::vector<FoundDate> found;
    for (const Line& line : lines)
        if (!otherDateLine(line.upper))
            for (const FoundDate& d : datesOf(line, order, today))
                found.push_back(d);
    if (found.empty())
        return out;
    out.value = found.front().date;
    out.line = found.front().line;
    const bool agree = std::all_of(found.begin(), found.end(),
                                   [&](const FoundDate& d) { return d.date == found.front().date; });
    // A date read one way only, or read the user's way and not contradicted.
    out.sure = agree;
    return out;
}

ReceiptProposal<QString> findMerchant(const std::vector<Line>& lines, bool exactText)
{
    ReceiptProposal<QString> out;
    static const QRegularExpression letters(QStringLiteral("[A-Za-z\u00c0-\u024f]"));
    static const QRegularExpression phoneOrWeb(QStringLiteral("(\\d{3}[-. )]\\d{3}[-. ]\\d{4}|WWW\\.|HTTP|\\.COM|@)"));
    // The words that head a receipt without naming anyone; taken off a line
    // ("Amazon Web Services Invoice"), not the line with them.
    static const QRegularExpression heading(
        QStringLiteral("\\b(TAX INVOICE|INVOICE|RECEIPT|SALES SLIP)\\b"), QRegularExpression::CaseInsensitiveOption);
    // A company's legal form names it, wherever among the top lines it
    // stands (under a logo's scraps, a branch's name).
    static const QRegularExpression company(QStringLiteral(
        "\\b(SDN\\.? ?BHD|SDN|BHD|INC|LLC|LTD|LIMITED|GMBH|CORP|CORPORATION|PTE|PLC)\\b\\.?"));
    auto usable = [&](const Line& line, QString* name) {
        QString t = line.text.simplified();
        t = t.remove(heading).simplified();
        // The edge of the paper or a logo read as marks before or after.
        static const QRegularExpression edges(
            QStringLiteral("^[|*'`~_=.,:;!\"\u2014\u2018\u2019-]+\\s*|\\s*[|*'`~_=\u2014]+$"));
        t = t.remove(edges).simplified();
        // Scraps: mostly words of a letter or two, or one letter over and
        // over ("OESEOS'SSSSS ee as").
        const QStringList words = t.split(u' ', Qt::SkipEmptyParts);
        const auto scraps = std::count_if(words.begin(), words.end(),
                                          [](const QString& w) { return w.size() <= 2; });
        static const QRegularExpression repeated(QStringLiteral("(\\w)\\1{3}"));
        if (words.isEmpty() || scraps * 2 > words.size() || repeated.match(t).hasMatch())
            return false;
        const qsizetype count = t.count(letters);
        if (t.isEmpty() || count < 3 || count * 2 < t.size() || !line.amounts.empty()
            || phoneOrWeb.match(line.upper).hasMatch())
            return false;
        // A label ("Account number:"), or OCR's scraps of a logo.
        if (t.endsWith(u':') || t.contains(u'|'))
            return false;
        for (const char* w : {"WELCOME", "ORDER", "STORE #", "THANK"})
            if (line.upper.contains(QLatin1String(w)))
                return false;
        // An address starts with its house number.
        if (t.at(0).isDigit())
            return false;
        *name = t;
        return true;
    };
    const Line* chosen = nullptr;
    QString t;
    int looked = 0;
    for (const Line& line : lines) {
        if (line.text.trimmed().isEmpty())
            continue;
        if (++looked > 8)
            break;
        QString name;
        if (company.match(line.upper).hasMatch() && usable(line, &name)) {
            chosen = &line;
            t = name;
            break;
        }
    }
    looked = 0;
    for (const Line& line : lines) {
        if (chosen)
            break;
        if (line.text.trimmed().isEmpty())
            continue;
        if (++looked > 6)
            break;
        QString name;
        if (usable(line, &name)) {
            chosen = &line;
            t = name;
        }
    }
    if (chosen) {
        const Line& line = *chosen;
        looked = 1;
        for (const Line& before : lines) {
            if (&before == chosen)
                break;
            if (!before.text.trimmed().isEmpty())
                ++looked;
        }
        const qsizetype count = t.count(letters);
        out.value = t.left(kPartyWidth).trimmed();
        out.line = t;
        // The first line of the receipt, printed in capitals as tills print
        // a name, with a word of some length and nothing but what names are
        // made of: a line of OCR's guesswork (lower case, odd marks, short
        // scraps) is offered, but not as sure.
        static const QRegularExpression nameLike(
            QStringLiteral("^[A-Z0-9&'.,()#/ -]*[A-Z]{4}[A-Z0-9&'.,()#/ -]*$"));
        const qsizetype lower = t.count(QRegularExpression(QStringLiteral("[a-z]")));
        out.sure = (looked == 1 || company.match(line.upper).hasMatch()) && count >= 4 && lower == 0
            && nameLike.match(t).hasMatch();
        // OCR misreads a letter of a name as easily as any other ("EEDEX
        // OFFICE"), and nothing on the receipt checks a name: from OCR it
        // is sure only where the receipt prints its first word again.
        if (out.sure && !exactText) {
            static const QRegularExpression longWord(QStringLiteral("[A-Z]{4,}"));
            const QString first = longWord.match(line.upper).captured(0);
            int seen = 0;
            for (const Line& other : lines)
                seen += other.upper.contains(first) ? 1 : 0;
            out.sure = seen >= 2;
        }
        return out;
    }
    return out;
}

void findCard(const std::vector<Line>& lines, ReceiptProposals& out)
{
    static const QRegularExpression card(QStringLiteral(
        "(VISA|MASTERCARD|MASTER CARD|MC|AMEX|AMERICAN EXPRESS|DISCOVER|DEBIT)\\D{0,24}?[*X#.][*X#. -]+(\\d{4})(?!\\d)"));
    for (const Line& line : lines) {
        const QRegularExpressionMatch m = card.match(line.upper);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1);
        out.cardName = name == QLatin1String("VISA") ? QStringLiteral("Visa")
            : name.startsWith(QLatin1String("MASTER")) || name == QLatin1String("MC") ? QStringLiteral("Mastercard")
            : name == QLatin1String("AMEX") || name.startsWith(QLatin1String("AMERICAN"))
            ? QStringLiteral("American Express")
            : name == QLatin1String("DISCOVER") ? QStringLiteral("Discover")
                                                : QStringLiteral("Debit card");
        out.cardDigits = m.captured(2);
        return;
    }
}

} // namespace

ReceiptProposals readReceiptText(const QString& text, QDate today, const QLocale& locale,
                                 bool exactText)
{
    std::vector<Line> lines;
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    const QStringList raw = text.left(kMaxReceiptText).split(lineEnd);
    for (const QString& l : raw) {
        if (l.trimmed().isEmpty())
            continue;
        // A receipt has far fewer lines; more are not read.
        if (lines.size() >= 1000)
            break;
        Line line;
        line.text = l.left(512);
        line.upper = folded(line.text);
        line.amounts = lineAmounts(line.text);
        lines.push_back(std::move(line));
    }
    // Receipts laid out in columns are often read a field a line: a word
    // ("TOTAL:") on one line, its amount on the next, sometimes with a
    // currency code between. The amount is taken to its word's line.
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression digit(QStringLiteral("\\d"));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].amounts.empty() || !lines[i].text.contains(letter))
            continue;
        for (std::size_t j = i + 1; j < lines.size() && j <= i + 2; ++j) {
            const QString t = lines[j].text.trimmed();
            if (lines[j].amounts.empty()) {
                // A currency code alone between the word and its amount.
                if (t.size() <= 3 && !t.contains(digit))
                    continue;
                break;
            }
            // Only the amount, a currency code ("RM20.40") or a tax mark
            // ("86.00 A") beside it.
            if (lines[j].amounts.size() == 1 && t.count(letter) <= 3) {
                lines[i].amounts = std::move(lines[j].amounts);
                lines[j].amounts.clear();
            }
            break;
        }
    }
    ReceiptProposals out;
    out.total = findTotal(lines);
    out.date = findDate(lines, locale, today);
    out.merchant = findMerchant(lines, exactText);
    findCard(lines, out);
    return out;
}

} // namespace quillary
