// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "statements/importplan.h"

#include "records/categories.h"
#include "records/splitchanges.h"

namespace quillary {

namespace {

// Lets the plan read a CsvImport through the ImportSource interface. It keeps only a reference, so
// the import must outlive the adapter.
class CsvSource final : public ImportSource {
public:
    explicit CsvSource(CsvImport& import)
        : import_(import)
    {
    }
    const ImportTable& table() const override { return import_.table(); }
    const std::vector<ImportRow>& rows() const override { return import_.rows(); }
    // The qualified name reaches the namespace's free function ruleRows rather than this member of
    // the same name.
    std::vector<RuleRow> ruleRows() const override { return quillary::ruleRows(import_); }

private:
    CsvImport& import_;
};

} // namespace

// The plan owns the adapter and points source_ at it. It keeps csv_, which only this constructor
// sets, so setFormat, setHeader and setSettings act only on plans built from a CsvImport.
ImportPlan::ImportPlan(CsvImport& import, std::vector<ImportRule> rules)
    : ownSource_(std::make_unique<CsvSource>(import))
    , source_(ownSource_.get())
    , csv_(&import)
    , rules_(std::move(rules))
{
    sourceChanged(false);
}

ImportPlan::ImportPlan(ImportSource& source, std::vector<ImportRule> rules)
    : source_(&source)
    , rules_(std::move(rules))
{
    sourceChanged(false);
}

ImportPlan::~ImportPlan() = default;

// Every row gets an empty choice: no tick, category or split from the user.
void ImportPlan::forgetChoices()
{
    choices_.assign(rows().size(), Choice{});
}

// With sameRows the choices stay matched to rows by index, and only their count follows the row
// count. Otherwise they are all dropped. decideRows must come before update, since updateRow reads
// decidedBy_.
void ImportPlan::sourceChanged(bool sameRows)
{
    if (sameRows)
        choices_.resize(rows().size());
    else
        forgetChoices();
    decideRows();
    update();
}

void ImportPlan::setFormat(const CsvFormat& format)
{
    if (!csv_)
        return;
    csv_->setFormat(format);
    // Another format can give other rows, so choices kept by index would land on the wrong rows.
    sourceChanged(false);
}

void ImportPlan::setHeader(bool header)
{
    if (!csv_)
        return;
    csv_->setHeader(header);
    sourceChanged(false);
}

void ImportPlan::setSettings(const ImportSettings& settings)
{
    if (!csv_)
        return;
    csv_->setSettings(settings);
    // The same rows, read anew: what the user chose for each still holds.
    sourceChanged(true);
}

void ImportPlan::setRules(std::vector<ImportRule> rules)
{
    // ruleRows_ is reused here because the rows have not been read anew.
    rules_ = std::move(rules);
    // The rows read as before: only the rules' decisions change.
    decidedBy_ = decide(rules_, ruleRows_);
    update();
}

void ImportPlan::decideRows()
{
    // The description and party columns, and which rows are money in, come
    // from the settings: the rows as the rules see them change with them.
    ruleRows_ = source_->ruleRows();
    decidedBy_ = decide(rules_, ruleRows_);
}

void ImportPlan::update()
{
    // fates_ follows the row count before every row is rebuilt from its status, rule and choice.
    fates_.resize(rows().size());
    for (std::size_t i = 0; i < fates_.size(); ++i)
        updateRow(i);
}

void ImportPlan::updateRow(std::size_t i)
{
    const ImportRow& row = rows()[i];
    const Choice& choice = choices_[i];
    RowFate& fate = fates_[i];
    // Each rebuild starts from an empty fate, so parts or flags from an earlier rule or choice
    // cannot linger.
    fate = RowFate{};
    fate.readable = row.status != ImportRow::Status::Unreadable;
    if (!fate.readable)
        return;
    fate.record = row.record;
    fate.imported = row.status == ImportRow::Status::Ready;
    // decidedBy_ may be shorter than the rows. -1 stands for no rule.
    fate.rule = i < decidedBy_.size() ? decidedBy_[i] : -1;
    // A LeaveOut rule unticks the row. A Split rule applies only when the user chose neither a
    // category nor parts. Any other rule categorises unless the user chose a kind.
    if (fate.rule >= 0) {
        const ImportRule& rule = rules_[std::size_t(fate.rule)];
        if (rule.action == ImportRule::Action::LeaveOut)
            fate.imported = false;
        else if (rule.action == ImportRule::Action::Split && !choice.kind && choice.parts.empty())
            fate.parts = splitByRule(fate.record, rule.shares);
        else if (!choice.kind)
            categorise(fate.record, rule);
    }
    if (choice.kind) {
        fate.categoryChosen = true;
        fate.record.setKind(*choice.kind);
        fate.record.setField(Field::Type, choice.type);
    }
    // Suppose a row of 100.00 has chosen parts of 60.00 and 40.00 with the same payment key. They
    // join to 100.00 and are used. If new settings read the row as 90.00, the parts stay in the
    // choice but are not applied.
    if (!choice.parts.empty()) {
        // Only while the parts are of this row and add up to its amount.
        const std::optional<TaxRecord> joined = joinedRecord(choice.parts);
        const CurrencyResult whole = textToCurrency(fate.record.field(Field::Amount).trimmed());
        const CurrencyResult sum =
            joined ? textToCurrency(joined->field(Field::Amount).trimmed()) : CurrencyResult{};
        if (whole.ok() && sum.ok() && whole.value == sum.value
            && paymentKey(joined.value()) == paymentKey(fate.record)) {
            fate.parts = choice.parts;
            fate.splitChosen = true;
        }
    }
    // The user's tick wins over the status and the rule; for example, a Duplicate row can be
    // imported this way.
    if (choice.imported) {
        fate.tickChosen = true;
        fate.imported = *choice.imported;
    }
}

void ImportPlan::setImported(const std::vector<std::size_t>& rows, bool imported)
{
    for (std::size_t i : rows) {
        if (i >= fates_.size() || !fates_[i].readable)
            continue;
        choices_[i].imported = imported;
        updateRow(i);
    }
}

void ImportPlan::setCategory(const std::vector<std::size_t>& rows, Kind kind, const QString& type)
{
    // A type that the kind's list lacks falls back to that kind's default type.
    const QString chosen = typeList(kind).contains(type) ? type : defaultType(kind);
    for (std::size_t i : rows) {
        if (i >= fates_.size() || !fates_[i].readable)
            continue;
        choices_[i].kind = kind;
        choices_[i].type = chosen;
        // A chosen category and chosen parts exclude each other: this clears the parts, and
        // setSplit clears the kind.
        choices_[i].parts.clear();
        updateRow(i);
    }
}

// Imported rows are counted once each, and split rows also add their parts. The rest are counted
// by status. A Ready row left out by the user or a rule counts as leftOut, while a LeftOut status
// counts as holds.
PlanCounts ImportPlan::counts() const
{
    PlanCounts counts;
    for (std::size_t i = 0; i < fates_.size(); ++i) {
        const RowFate& fate = fates_[i];
        if (fate.imported) {
            ++counts.imported;
            if (!fate.parts.empty()) {
                ++counts.split;
                counts.parts += int(fate.parts.size());
            }
            continue;
        }
        const ImportRow& row = rows()[i];
        switch (row.status) {
        case ImportRow::Status::Unreadable: ++counts.unreadable; break;
        case ImportRow::Status::LeftOut: ++counts.holds; break;
        case ImportRow::Status::Duplicate:
            ++(row.importedBefore ? counts.importedBefore : counts.duplicates);
            break;
        case ImportRow::Status::Ready: ++counts.leftOut; break;
        }
    }
    return counts;
}

void ImportPlan::setSplit(std::size_t row, std::vector<TaxRecord> parts)
{
    if (row >= fates_.size() || !fates_[row].readable)
        return;
    Choice& choice = choices_[row];
    choice.parts = std::move(parts);
    if (!choice.parts.empty())
        choice.kind.reset();
    updateRow(row);
}

// A split row gives its parts in place of its own record.
std::vector<TaxRecord> ImportPlan::records() const
{
    std::vector<TaxRecord> records;
    for (const RowFate& fate : fates_) {
        if (!fate.imported)
            continue;
        if (fate.parts.empty())
            records.push_back(fate.record);
        else
            records.insert(records.end(), fate.parts.begin(), fate.parts.end());
    }
    return records;
}

// There is one key per imported split row, taken from its first part. Repeats are dropped and the
// first appearance sets the order.
std::vector<QByteArray> ImportPlan::splitPayments() const
{
    std::vector<QByteArray> keys;
    for (const RowFate& fate : fates_)
        if (fate.imported && !fate.parts.empty()) {
            QByteArray key = paymentKey(fate.parts.front());
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(std::move(key));
        }
    return keys;
}

} // namespace quillary
