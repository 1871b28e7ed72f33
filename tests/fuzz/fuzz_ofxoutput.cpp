// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the OFX helper wrote, as any bytes (a helper of another version, a
// damaged pipe, a helper made to lie): read into a statement, its
// transactions made records of the file in the locale the first byte
// chooses, marked against ids remembered from them, and those ids written
// and read back; and the same bytes as the file of ids beside a data file. Nothing may crash, leak or hang; a refused output keeps
// nothing; every text keeps its limit and holds no control character; a
// transaction's amount is decimal text or its problem is named; every
// record a row would write is one the program reads back; an id remembered
// is found again.

#include "fuzzing.h"

#include "platform/localeservices.h"
#include "records/categories.h"
#include "statements/ofxids.h"
#include "statements/ofxsource.h"
#include "statements/ofximport.h"
#include "statements/ofxstatement.h"

#include <QRegularExpression>

using namespace quillary;

namespace {

void checkText(const QString& text)
{
    FUZZ_CHECK(text.size() <= kMaxOfxText, QString::number(text.size()));
    for (QChar c : text)
        FUZZ_CHECK(c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() >= 0xA0), text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QLocale& locale = fuzz::localeFor(data[0]);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const OfxStatement s = parseOfxOutput(bytes);

    if (!s.errors.isEmpty())
        FUZZ_CHECK(s.accounts.empty() && s.transactions.empty() && !s.signOnError
                       && s.statementErrors.empty(),
                   s.errors.join(u'|'));
    FUZZ_CHECK(int(s.accounts.size()) <= kMaxOfxAccounts, QString());
    FUZZ_CHECK(int(s.transactions.size()) <= kMaxOfxTransactions, QString());
    for (const QString& t : {s.charset, s.declaredCharset, s.fiOrg, s.fiId})
        checkText(t);
    for (const OfxAccount& a : s.accounts)
        for (const QString& t : {a.key, a.type, a.currency, a.number, a.bankId})
            checkText(t);
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]{1,30}(\\.[0-9]{1,30})?$"));
    for (const OfxTransaction& t : s.transactions) {
        for (const QString& x : {t.account, t.fitId, t.type, t.name, t.payee, t.memo,
                                 t.checkNumber, t.correctFitId, t.correctAction, t.problem})
            checkText(x);
        FUZZ_CHECK(t.amount.isEmpty() || decimal.match(t.amount).hasMatch(), t.amount);
        FUZZ_CHECK(t.date.isNull() || t.date.isValid(), QString());
    }

    // The rows, as the import window would show them.
    OfxImportSettings settings;
    settings.business = data[0] & 0x10;
    settings.cardName = s.fiId;
    std::vector<ImportRow> rows = ofxImportRows(s, QString(), settings, DuplicateIndex({}, locale),
                                                locale);
    FUZZ_CHECK(rows.size() == s.transactions.size(), QString::number(rows.size()));
    ImportedIds ids;
    const DateReader readDate(locale);
    for (const ImportRow& row : rows) {
        const OfxTransaction* t = ofxTransactionOf(s, row);
        FUZZ_CHECK(t != nullptr, QString::number(row.line));
        FUZZ_CHECK(row.status == ImportRow::Status::Ready || !row.reason.isEmpty(),
                   QString::number(int(row.status)));
        if (row.status == ImportRow::Status::Unreadable)
            continue;
        const TaxRecord& r = row.record;
        const std::optional<Kind> kind = kindFromCode(r.kindCode());
        FUZZ_CHECK(kind.has_value(), QString(QChar::fromLatin1(r.kindCode())));
        FUZZ_CHECK(typeList(*kind).contains(r.field(Field::Type).trimmed()), r.field(Field::Type));
        FUZZ_CHECK(readDate(r.field(Field::Date)).value_or(QDate()) == t->date,
                   r.field(Field::Date));
        const CurrencyResult amount = textToCurrency(trimBlanks(r.field(Field::Amount)), locale);
        FUZZ_CHECK(amount.ok() && amount.value.units > 0, r.field(Field::Amount));
        FUZZ_CHECK(kind->income == !t->amount.startsWith(u'-'), t->amount);
        if (ids.add(t->account, t->fitId, QDate(2024, 1, 2)))
            FUZZ_CHECK(ids.find(t->account, t->fitId).has_value(), t->fitId);
    }
    markImported(rows, s, ids, locale);
    for (const ImportRow& row : rows) {
        const OfxTransaction* t = ofxTransactionOf(s, row);
        if (row.status == ImportRow::Status::Ready && !t->fitId.isEmpty())
            FUZZ_CHECK(!ids.find(t->account, t->fitId), t->fitId);
    }

    // The statement as the import window's source, for all accounts and
    // each: a table row and a rule row for every row, the rows taken in
    // remembered, and nothing remembered marked new again.
    OfxImport source(s, {}, ids, locale);
    ImportPlan plan(source);
    for (std::size_t a = 0; a <= s.accounts.size() && a < 8; ++a) {
        source.setAccount(a == 0 ? QString() : s.accounts[a - 1].key);
        plan.sourceChanged(false);
        FUZZ_CHECK(source.table().rows.size() == source.rows().size()
                       && source.ruleRows().size() == source.rows().size()
                       && plan.size() == source.rows().size(),
                   QString::number(source.rows().size()));
        ImportedIds more = ids;
        rememberImported(more, source, plan, QDate(2024, 1, 3));
        for (std::size_t i = 0; i < plan.size(); ++i) {
            const OfxTransaction* t = ofxTransactionOf(s, source.rows()[i]);
            if (plan.fate(i).imported && !t->fitId.isEmpty() && t->fitId.size() <= kMaxOfxIdText
                && t->account.size() <= kMaxOfxIdText)
                FUZZ_CHECK(more.find(t->account, t->fitId).has_value(), t->fitId);
        }
    }

    // The ids written and read back are the same.
    const OfxIdsFile again = decodeOfxIds(encodeOfxIds(ids));
    FUZZ_CHECK(again.status == OfxIdsStatus::Ok && again.problems.isEmpty(),
               again.problems.join(u'|'));
    FUZZ_CHECK(again.ids == ids, QString::number(ids.size()));

    // The same bytes as a file of ids beside a data file: refused whole
    // with one reason, or read within the limits and written back the same.
    const OfxIdsFile file = decodeOfxIds(bytes);
    FUZZ_CHECK(file.status == OfxIdsStatus::Ok || file.status == OfxIdsStatus::Damaged
                   || file.status == OfxIdsStatus::Unsupported,
               QString::number(int(file.status)));
    if (file.status != OfxIdsStatus::Ok)
        FUZZ_CHECK(file.ids.size() == 0 && file.problems.size() == 1, file.problems.join(u'|'));
    FUZZ_CHECK(file.ids.size() <= kMaxOfxIds, QString::number(file.ids.size()));
    for (const ImportedIds::Entry& e : file.ids.entries())
        FUZZ_CHECK(!e.fitId.isEmpty() && e.fitId.size() <= kMaxOfxIdText
                       && e.account.size() <= kMaxOfxIdText,
                   e.fitId);
    FUZZ_CHECK(decodeOfxIds(encodeOfxIds(file.ids)).ids == file.ids, QString());
    return 0;
}
