// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "statements/ofxsource.h"

#include "records/categories.h"

namespace quillary {

namespace {

// These index the fields of each table row, in the order that ofxColumns names them and read fills
// them; all three must stay in step.
enum OfxColumn { ColDate, ColAmount, ColType, ColName, ColPayee, ColMemo, ColCheck, ColId,
                 ColAccount };

} // namespace

QStringList ofxColumns()
{
    return {QStringLiteral("Date"),      QStringLiteral("Amount"), QStringLiteral("Type"),
            QStringLiteral("Name"),      QStringLiteral("Payee"),  QStringLiteral("Memo"),
            QStringLiteral("Check No."), QStringLiteral("Id"),     QStringLiteral("Account")};
}

OfxImport::OfxImport(OfxStatement statement, const std::vector<TaxRecord>& existing,
                     ImportedIds imported, const QLocale& locale)
    : statement_(std::move(statement))
    , existing_(existing, locale)
    , imported_(std::move(imported))
    , locale_(locale)
{
    table_.columns = ofxColumns();
    // The rows and the table are built at once, so they are ready as soon as the object exists.
    read();
}

void OfxImport::setAccount(const QString& key)
{
    account_ = key;
    // Each change of account or settings rebuilds every row and the whole table from the
    // statement.
    read();
}

void OfxImport::setSettings(const OfxImportSettings& settings)
{
    settings_ = settings;
    read();
}

int OfxImport::transactionCount(const QString& accountKey) const
{
    // Counts by key over all transactions, whichever account is shown.
    if (accountKey.isEmpty())
        return int(statement_.transactions.size());
    int n = 0;
    for (const OfxTransaction& t : statement_.transactions)
        n += t.account == accountKey ? 1 : 0;
    return n;
}

bool OfxImport::showsCreditCard() const
{
    // With no account chosen, any card account of the statement counts, even one with no
    // transactions.
    for (const OfxAccount& a : statement_.accounts) {
        if (a.creditCard() && (account_.isEmpty() || a.key == account_))
            return true;
    }
    return false;
}

void OfxImport::read()
{
    // The rows come first, then the marks for ids imported before, then one table row for each row
    // in the same order, so table_.rows[i] matches rows_[i]; ruleRows relies on that.
    rows_ = ofxImportRows(statement_, account_, settings_, existing_, locale_);
    markImported(rows_, statement_, imported_, locale_);
    table_.rows.clear();
    table_.rows.reserve(rows_.size());
    for (const ImportRow& row : rows_) {
        CsvInputRow& cells = table_.rows.emplace_back();
        cells.line = row.line;
        const OfxTransaction* t = ofxTransactionOf(statement_, row);
        if (!t)
            continue;
        const OfxAccount* account = statement_.account(t->account);
        // The date is in ISO form, not the locale's. The account is shown by its number when the
        // statement lists it, else by its key.
        cells.fields = {t->date.isValid() ? t->date.toString(Qt::ISODate) : QString(),
                        t->amount,
                        t->type,
                        t->name,
                        t->payee,
                        t->memo,
                        t->checkNumber,
                        t->fitId,
                        account ? account->number : t->account};
    }
}

std::vector<RuleRow> OfxImport::ruleRows() const
{
    std::vector<RuleRow> out;
    out.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        RuleRow& r = out.emplace_back();
        r.columns = table_.columns;
        r.cells = table_.rows[i].fields;
        // The whole texts, as the file gives them: a rule may look past
        // what a field keeps.
        const QStringList& c = r.cells;
        // These are the same fallbacks as rowOf, but taken from the cells, which hold the
        // untruncated texts.
        r.party = fieldText(c[ColName].isEmpty() ? c[ColPayee] : c[ColName]);
        r.description = fieldText(c[ColMemo].isEmpty() ? c[ColName] : c[ColMemo]);
        // An unreadable row has no kind, so its money direction stays unset.
        if (rows_[i].status != ImportRow::Status::Unreadable) {
            if (const std::optional<Kind> kind = kindFromCode(rows_[i].record.kindCode()))
                r.money = kind->income ? Money::In : Money::Out;
        }
    }
    return out;
}

int rememberImported(ImportedIds& ids, const OfxImport& import, const ImportPlan& plan, QDate day)
{
    int added = 0;
    const std::vector<ImportRow>& rows = import.rows();
    // The loop stops at the shorter of the rows and the plan. An id already known is skipped, and
    // one that add refuses (an empty or too long text) is not counted.
    for (std::size_t i = 0; i < rows.size() && i < plan.size(); ++i) {
        if (!plan.fate(i).imported)
            continue;
        const OfxTransaction* t = ofxTransactionOf(import.statement(), rows[i]);
        if (t && !t->fitId.isEmpty() && !ids.find(t->account, t->fitId)
            && ids.add(t->account, t->fitId, day))
            ++added;
    }
    return added;
}

} // namespace quillary
