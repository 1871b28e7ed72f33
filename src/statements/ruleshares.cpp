// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules that split a row among kinds and types: their shares checked,
// written and read as a person types them, and the parts they make.

#include "statements/importrules.h"

#include "records/categories.h"
#include "reports/figures.h"

#include <QRegularExpression>

namespace quillary {

namespace {

// Percentages are held as Currency amounts, so 100% is the amount 100 in Currency units, and a
// rule's shares must add up to exactly this value.
constexpr qint64 kHundredPercent = 100 * Currency::kScale;

// A percentage's text as the rules file holds it, read: above 0, at most
// 100, at most two decimals.
std::optional<Currency> percentOf(const QString& text)
{
    // The text is read in the C locale, and the checks below refuse anything a person typed
    // loosely: surrounding spaces, a comma, a leading plus. The remainder test keeps at most two
    // decimals, so "12.5" passes and "12.345" does not.
    const CurrencyResult read = textToCurrency(text, QLocale::c());
    if (!read.ok() || read.value.units <= 0 || read.value.units > kHundredPercent
        || read.value.units % (Currency::kScale / 100) != 0 || text.trimmed() != text
        || text.contains(u',') || text.startsWith(u'+'))
        return std::nullopt;
    return read.value;
}

QString scopeWord(Kind kind)
{
    return kind.business ? QStringLiteral("Business") : QStringLiteral("Personal");
}

} // namespace

// Returns an empty string when the shares can be used, else the first problem found. The sum must
// be exact: three shares of 33.33 add up to 99.99 and are refused.
QString sharesProblem(const std::vector<RuleShare>& shares)
{
    if (shares.size() < 2)
        return QStringLiteral("a split needs two parts or more");
    if (shares.size() > std::size_t(kMaxRuleShares))
        return QStringLiteral("a split has at most %1 parts").arg(kMaxRuleShares);
    qint64 total = 0;
    for (const RuleShare& share : shares) {
        const std::optional<Currency> percent = percentOf(share.percent);
        if (!percent)
            return QStringLiteral("\"%1\" is not a percentage above 0 and up to 100, with at most "
                                  "two decimals")
                .arg(share.percent);
        // A type counts only in the list of its own kind, so a business type given a personal kind
        // is refused.
        if (!typeList(share.kind).contains(share.type))
            return QStringLiteral("\"%1\" is not a type of %2").arg(share.type, sectionTitle(share.kind));
        total += percent->units;
    }
    if (total != kHundredPercent)
        return QStringLiteral("the percentages add up to %1%, not 100%")
            .arg(currencyToText(Currency{total}));
    return {};
}

// Writes the shares as readShares reads them back. A percentage that percentOf refuses is written
// as it is stored.
QString sharesText(const std::vector<RuleShare>& shares, const QLocale& locale)
{
    QStringList parts;
    for (const RuleShare& share : shares) {
        const std::optional<Currency> percent = percentOf(share.percent);
        const QString number = percent ? currencyToText(*percent, locale) : share.percent;
        // The direction is said only where the type alone leaves it open.
        const Kind other{share.kind.business, !share.kind.income};
        // An expense share says "expense" only when the same type also exists for income; an
        // income share always says "income". So "15% Business Utilities" stands for a business
        // expense.
        const bool both = typeList(other).contains(share.type);
        QString kind = scopeWord(share.kind);
        if (share.kind.income || both)
            kind += share.kind.income ? QStringLiteral(" income") : QStringLiteral(" expense");
        parts << QStringLiteral("%1% %2 %3").arg(number, kind, share.type);
    }
    // Where the decimal mark is a comma, the shares are set apart by
    // semicolons.
    return parts.join(locale.decimalPoint() == QStringLiteral(",") ? QStringLiteral("; ")
                                                                    : QStringLiteral(", "));
}

// Returns the shares, or an empty vector with the reason in why. On success why is cleared, so a
// caller may reuse one string across calls.
std::vector<RuleShare> readShares(const QString& text, QString* why, const QLocale& locale)
{
    auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return std::vector<RuleShare>{};
    };
    // Parts are separated by semicolons where the notation's decimal mark
    // is a comma, else by commas (semicolons too).
    const QString separators = locale.decimalPoint() == QStringLiteral(",") ? QStringLiteral(";")
                                                                              : QStringLiteral(",;");
    QStringList items;
    QString current;
    // Splitting runs character by character, so with a comma decimal mark "15,5% Business
    // Utilities" stays one item.
    for (QChar c : text) {
        if (separators.contains(c)) {
            items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    items << current;
    // Each item must have the percentage, a "%", at least one space, a scope word and then the
    // rest, which names the type.
    static const QRegularExpression part(QStringLiteral("^\\s*([^%]+?)\\s*%\\s+(\\S+)\\s+(.+?)\\s*$"));
    std::vector<RuleShare> shares;
    for (const QString& item : items) {
        // Blank items are skipped, so a trailing separator or doubled separators do no harm.
        if (item.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch m = part.match(item);
        if (!m.hasMatch())
            return fail(QStringLiteral("\"%1\" is not a share such as \"15% Business Utilities\"")
                            .arg(item.trimmed()));
        const CurrencyResult percent = textToCurrency(m.captured(1), locale);
        // Only the sign is checked here. The range and the number of decimals are checked by
        // sharesProblem at the end, against the C-locale text stored below.
        if (!percent.ok() || percent.value.units <= 0)
            return fail(QStringLiteral("\"%1\" is not a percentage").arg(m.captured(1)));
        const QString scope = m.captured(2);
        bool business;
        if (scope.compare(QStringLiteral("Business"), Qt::CaseInsensitive) == 0)
            business = true;
        else if (scope.compare(QStringLiteral("Personal"), Qt::CaseInsensitive) == 0)
            business = false;
        else
            return fail(QStringLiteral("\"%1\" is neither Business nor Personal").arg(scope));
        QString rest = m.captured(3);
        std::optional<bool> income;
        for (const auto& [word, isIncome] : {std::pair{QStringLiteral("expense "), false},
                                            std::pair{QStringLiteral("income "), true}})
            if (rest.startsWith(word, Qt::CaseInsensitive)) {
                income = isIncome;
                rest = rest.mid(word.size()).trimmed();
            }
        RuleShare share;
        share.percent = currencyToText(percent.value, QLocale::c());
        bool found = false;
        // With no direction given, expense types are searched before income types, and the first
        // match is kept.
        for (bool in : {false, true}) {
            if (income && *income != in)
                continue;
            const Kind kind{business, in};
            for (const QString& type : typeList(kind))
                if (!found && type.compare(rest, Qt::CaseInsensitive) == 0) {
                    share.kind = kind;
                    share.type = type;
                    found = true;
                }
        }
        if (!found)
            return fail(QStringLiteral("\"%1\" is not a type of %2").arg(rest, scope));
        shares.push_back(share);
    }
    if (const QString problem = sharesProblem(shares); !problem.isEmpty())
        return fail(problem);
    if (why)
        why->clear();
    return shares;
}

// Turns the parts of a split record back into rule shares. Any unreadable amount or unknown kind,
// or a share that does not come out above zero, gives an empty vector.
std::vector<RuleShare> sharesOfParts(const std::vector<TaxRecord>& parts, const QLocale& locale)
{
    std::vector<qint64> amounts;
    // The total is summed in 128 bits so that many large amounts cannot overflow.
    __int128 total = 0;
    for (const TaxRecord& part : parts) {
        const CurrencyResult read = textToCurrency(part.field(Field::Amount).trimmed(), locale);
        if (!read.ok())
            return {};
        amounts.push_back(read.value.units);
        total += read.value.units;
    }
    if (total == 0 || parts.size() < 2)
        return {};
    std::vector<RuleShare> shares;
    qint64 given = 0;
    constexpr qint64 kHundredths = Currency::kScale / 100;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        qint64 percent;
        if (i + 1 < parts.size()) {
            // In hundredths of a percent, rounded half away from zero.
            const __int128 scaled = __int128(amounts[i]) * 10000 * 2 / total;
            percent = qint64((scaled + (scaled >= 0 ? 1 : -1)) / 2);
            given += percent;
        } else {
            // The last part takes whatever is left, so the shares always sum to 10000 hundredths.
            // In the example that is 10000 - 6666 = 3334, which is 33.34%.
            percent = 10000 - given;
        }
        // A part of zero, or one of the opposite sign to the total, cannot become a share.
        if (percent <= 0)
            return {};
        const std::optional<Kind> kind = kindFromCode(parts[i].kindCode());
        if (!kind)
            return {};
        // Hundredths of a percent become Currency units, so 3333 becomes 33.33.
        shares.push_back(RuleShare{currencyToText(Currency{percent * kHundredths}, QLocale::c()), *kind,
                                   parts[i].field(Field::Type).trimmed()});
    }
    // The parts' types must still belong to their kinds.
    if (!sharesProblem(shares).isEmpty())
        return {};
    return shares;
}

// Splits the record's amount by the shares. Invalid shares or an unreadable amount give an empty
// vector rather than a partial split.
std::vector<TaxRecord> splitByRule(const TaxRecord& record, const std::vector<RuleShare>& shares,
                                   const QLocale& locale)
{
    if (!sharesProblem(shares).isEmpty())
        return {};
    const CurrencyResult whole = textToCurrency(record.field(Field::Amount).trimmed(), locale);
    if (!whole.ok())
        return {};
    QStringList typed;
    for (const RuleShare& share : shares)
        typed << share.percent + u'%';
    const SplitShares amounts = shareOut(whole.value, typed, QLocale::c());
    // If shareOut cannot give every share an amount, the whole split is dropped.
    if (!amounts.complete())
        return {};
    std::vector<SplitPart> parts;
    for (std::size_t i = 0; i < shares.size(); ++i)
        parts.push_back(SplitPart{shares[i].kind, shares[i].type, *amounts.amounts[i],
                                  record.field(Field::Description).trimmed()});
    return splitRecords(record, parts, locale);
}

} // namespace quillary
