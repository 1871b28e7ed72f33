// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "statements/ofximport.h"

#include "platform/localeservices.h"
#include "records/categories.h"

#include <QHash>
#include <QPair>

namespace quillary {

namespace {

// The trades of an investment account as libofx names them; the cash that
// moves in and out of such an account (INVBANKTRAN) is money like a bank's.
const QStringList kTrades = {
    QStringLiteral("BUYDEBT"),  QStringLiteral("BUYMF"),          QStringLiteral("BUYOPT"),
    QStringLiteral("BUYOTHER"), QStringLiteral("BUYSTOCK"),       QStringLiteral("CLOSUREOPT"),
    QStringLiteral("INCOME"),   QStringLiteral("INVEXPENSE"),     QStringLiteral("JRNLFUND"),
    QStringLiteral("JRNLSEC"),  QStringLiteral("MARGININTEREST"), QStringLiteral("REINVEST"),
    QStringLiteral("RETOFCAP"), QStringLiteral("SELLDEBT"),       QStringLiteral("SELLMF"),
    QStringLiteral("SELLOPT"),  QStringLiteral("SELLOTHER"),      QStringLiteral("SELLSTOCK"),
    QStringLiteral("SPLIT"),    QStringLiteral("TRANSFER")};

// The reason texts quote the stored form of a value: fieldText first, then at most 40 characters,
// in curly quotes, so a long FITID or amount keeps a preview reason short.
QString quoted(const QString& text)
{
    return u'\u201C' + fieldText(text).left(40) + u'\u201D';
}

// A chosen type is kept only when the kind's own list holds it, so an empty name, or an income
// type offered for an expense, falls back to defaultType(kind).
QString typeFor(const QString& chosen, Kind kind)
{
    return typeList(kind).contains(chosen) ? chosen : defaultType(kind);
}

// The card an institution issues under its own name.
QString cardOfInstitution(const QString& org)
{
    // Upper-cased once so that the matches below ignore case: "AmEx Bank" and "American Express
    // Co" both match.
    const QString o = org.toUpper();
    if (o.contains(QLatin1String("AMEX")) || o.contains(QLatin1String("AMERICAN EXPRESS")))
        return QStringLiteral("American Express");
    // Tested after the American Express names, so an org that names both gets American Express.
    if (o.contains(QLatin1String("DISCOVER")))
        return QStringLiteral("Discover/Bravo");
    // Empty tells ofxPayMethod to fall back to "Credit card".
    return {};
}

} // namespace

// The transaction type decides before the account does: a CHECK or ATM on a card account still
// gives "Check No:" or "Cash". A card account then tries the user's name, then the issuer's card,
// then "Credit card", in that order.
QString ofxPayMethod(const OfxTransaction& transaction, const OfxAccount* account,
                     const QString& fiOrg, const QString& cardName)
{
    if (transaction.type == QLatin1String("CHECK"))
        return QStringLiteral("Check No:");
    if (transaction.type == QLatin1String("ATM") || transaction.type == QLatin1String("CASH"))
        return QStringLiteral("Cash");
    // A null account, a key the statement does not list, is taken as not a card.
    if (account && account->creditCard()) {
        // The user's name is tested after fieldText, so a name that fieldText turns empty falls
        // through to the institution's card.
        if (const QString named = fieldText(cardName); !named.isEmpty())
            return named;
        if (const QString issued = cardOfInstitution(fiOrg); !issued.isEmpty())
            return issued;
        return QStringLiteral("Credit card");
    }
    // A bank account's transfers, debits and any other types get no pay method.
    return {};
}

namespace {

// The dates of a statement, each in the locale's short format once: a
// year's statement has at most 366 of them, and the format is worked out
// anew at each call of shortDate.
class DateTexts {
public:
    explicit DateTexts(const QLocale& locale)
        : locale_(locale)
    {
    }
    // A date is formatted only on a miss and its text kept for the object's life: 500 transactions
    // over 30 days call shortDate 30 times.
    QString operator()(QDate date)
    {
        auto known = texts_.constFind(date);
        if (known == texts_.cend())
            known = texts_.insert(date, shortDate(date, locale_));
        return *known;
    }

private:
    // A reference: a DateTexts must not outlive the locale it was built with, so its callers keep
    // it on the stack beside their locale argument.
    const QLocale& locale_;
    QHash<QDate, QString> texts_;
};

// The checks run in a fixed order, so the first problem found is the reason: the reader's own
// problem, then the date, then the amount. A row is filled and made Ready only after all of them
// pass, and may still become LeftOut afterwards.
ImportRow rowOf(const OfxTransaction& t, const OfxStatement& statement,
                const OfxImportSettings& settings, const QLocale& locale, DateTexts& dates)
{
    ImportRow row;
    // Set first so that every early return through skip carries it.
    row.status = ImportRow::Status::Unreadable;
    // skip returns row as it stands, so an unreadable row's record stays empty.
    auto skip = [&row](const QString& reason) {
        row.reason = reason;
        return row;
    };
    if (!t.problem.isEmpty())
        return skip(t.problem);
    if (!t.date.isValid())
        return skip(QStringLiteral("no date"));
    if (t.amount.isEmpty())
        return skip(QStringLiteral("no amount"));
    // The amount is plain decimal text with a '.', whatever the user's
    // locale writes.
    const CurrencyResult amount = textToCurrency(t.amount, QLocale::c());
    if (!amount.ok())
        return skip(QStringLiteral("amount too large: ") + quoted(t.amount));
    // Zero is neither expense nor income, so it cannot choose a kind.
    if (amount.value.units == 0)
        return skip(QStringLiteral("the amount is 0"));
    // The record holds the magnitude and the sign survives only as the kind: -12.50 becomes an
    // expense of 12.50.
    const qint64 magnitude = amount.value.units < 0 ? -amount.value.units : amount.value.units;
    const QString stored = currencyToText(Currency{magnitude}, locale);
    // The width is checked on the locale's text, whose separators can make it longer than the OFX
    // text: an amount that parses may still not fit.
    if (stored.size() > layoutOf(Field::Amount).width)
        return skip(QStringLiteral("amount too large for a record: ") + quoted(t.amount));

    const bool income = amount.value.units > 0;
    // The business flag comes from the settings and income from the sign: a positive amount on a
    // business import becomes business income.
    const Kind kind{settings.business, income};
    TaxRecord& record = row.record;
    record.setKind(kind);
    record.setField(Field::Date, dates(t.date));
    record.setField(Field::Amount, stored);
    record.setField(Field::Invoice, fieldText(t.checkNumber));
    // May be null; ofxPayMethod and the card test below both allow for that.
    const OfxAccount* account = statement.account(t.account);
    record.setField(Field::PayMethod,
                    ofxPayMethod(t, account, statement.fiOrg, settings.cardName));
    record.setField(Field::Type,
                    typeFor(income ? settings.incomeType : settings.expenseType, kind));
    // With NAME empty, the party falls back to PAYEE; with MEMO empty, NAME serves as both the
    // party and the description.
    const QString party = fieldText(t.name.isEmpty() ? t.payee : t.name);
    const QString description = fieldText(t.memo.isEmpty() ? t.name : t.memo);
    record.setField(Field::Party, party);
    record.setField(Field::Description, description);
    // Made Ready before the checks below, so they can turn it LeftOut; the cut note is added only
    // if it stays Ready.
    row.status = ImportRow::Status::Ready;
    // A text longer than its field is cut; the preview says which, beside
    // the file's whole text.
    QStringList cut;
    if (party.size() > layoutOf(Field::Party).width)
        cut << QStringLiteral("Paid to/by");
    if (description.size() > layoutOf(Field::Description).width)
        cut << QStringLiteral("Description");
    // Measured on the fieldText of the number, as it was stored above.
    if (fieldText(t.checkNumber).size() > layoutOf(Field::Invoice).width)
        cut << QStringLiteral("Invoice No.");
    const QString cutText = cut.isEmpty()
        ? QString()
        : cut.join(QStringLiteral(" and ")) + QStringLiteral(" cut to fit");

    // The checks are exclusive and ordered: a DELETE wins over card money and trades, and a
    // REPLACE gets its note only when none of them applies.
    if (t.correctAction == QLatin1String("DELETE")) {
        row.status = ImportRow::Status::LeftOut;
        row.reason = QStringLiteral("the bank withdraws transaction %1 with it")
                         .arg(quoted(t.correctFitId));
    } else if (income && account && account->creditCard()) {
        // Money into a card account pays the card off or refunds a charge:
        // no income either way, though a refund may be wanted all the same.
        row.status = ImportRow::Status::LeftOut;
        row.reason = QStringLiteral("a payment or refund to the card");
    } else if (kTrades.contains(t.type)) {
        row.status = ImportRow::Status::LeftOut;
        row.reason = QStringLiteral("a trade of an investment account (%1)").arg(t.type);
    } else if (t.correctAction == QLatin1String("REPLACE") && !t.correctFitId.isEmpty()
               && t.correctFitId != t.fitId) {
        // A REPLACE that names no FITID, or its own, gets no note; either way the row stays Ready.
        row.reason = QStringLiteral("corrects transaction %1").arg(quoted(t.correctFitId));
    }
    // The note goes after any correction note: "corrects transaction “X”; Paid to/by cut to fit".
    if (!cutText.isEmpty() && row.status == ImportRow::Status::Ready)
        row.reason = row.reason.isEmpty() ? cutText : row.reason + QStringLiteral("; ") + cutText;
    return row;
}

} // namespace

// A fresh DateTexts for each call: the cache only pays across the rows of ofxImportRows.
ImportRow ofxImportRow(const OfxTransaction& t, const OfxStatement& statement,
                       const OfxImportSettings& settings, const QLocale& locale)
{
    DateTexts dates(locale);
    return rowOf(t, statement, settings, locale, dates);
}

// Each transaction goes through rowOf, then the id check within the file, then the check against
// the data file's records. A row already made a Duplicate by its id is never looked up in
// existing.
std::vector<ImportRow> ofxImportRows(const OfxStatement& statement, const QString& accountKey,
                                     const OfxImportSettings& settings,
                                     const DuplicateIndex& existing, const QLocale& locale)
{
    std::vector<ImportRow> rows;
    DateTexts dates(locale);
    // The first row of each id in each account.
    QHash<QPair<QString, QString>, int> first;
    // Sized one past existing.size() so the record number that find returns can index it directly;
    // it is passed to find, and each matched record is marked in it.
    std::vector<bool> taken(std::size_t(existing.size()) + 1, false);
    for (std::size_t i = 0; i < statement.transactions.size(); ++i) {
        const OfxTransaction& t = statement.transactions[i];
        // Skipped transactions still advance i, so a row's line stays its place in
        // statement.transactions, which ofxTransactionOf relies on.
        if (!accountKey.isEmpty() && t.account != accountKey)
            continue;
        ImportRow row = rowOf(t, statement, settings, locale, dates);
        row.line = int(i) + 1;
        // A row that cannot be read does not stand for its id: another of
        // the id may still come in.
        if (!t.fitId.isEmpty() && row.status != ImportRow::Status::Unreadable) {
            // The key pairs the account with the FITID, so the same FITID in two accounts is no
            // duplicate.
            const auto id = qMakePair(t.account, t.fitId);
            const auto known = first.constFind(id);
            if (known == first.cend()) {
                first.insert(id, row.line);
            } else if (row.status == ImportRow::Status::Ready) {
                row.status = ImportRow::Status::Duplicate;
                row.reason = QStringLiteral("the same transaction id as line %1").arg(*known);
            }
        }
        if (row.status == ImportRow::Status::Ready) {
            // find gives 0 when nothing matches, so the test fails then.
            if (const int same = existing.find(row.record, taken)) {
                row.status = ImportRow::Status::Duplicate;
                row.reason = QStringLiteral("same as record %1").arg(same);
                taken[std::size_t(same)] = true;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

const OfxTransaction* ofxTransactionOf(const OfxStatement& statement, const ImportRow& row)
{
    if (row.line < 1 || std::size_t(row.line) > statement.transactions.size())
        return nullptr;
    return &statement.transactions[std::size_t(row.line - 1)];
}

} // namespace quillary
