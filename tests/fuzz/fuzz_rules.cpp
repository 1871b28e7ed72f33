// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// An import rules file's bytes, whatever they are, as the import window
// meets them beside its data file: read, written back and read again, and
// the rules it holds put to work on rows of a statement and on records.
// Nothing may crash, leak or hang; every rule read keeps the limits of the
// file; what was read writes back and reads again the same; deciding all
// rows at once answers as rule by rule does; the rule a row proposes
// matches that row; and rules change nothing of a record but its kind code,
// type and pay method.

#include "fuzzing.h"

#include "records/categories.h"
#include "statements/importrulesfile.h"

#include <algorithm>

using namespace quillary;

namespace {

// Rows made of the rules' own texts, so that rules do match some of them,
// and of the lines of the input, so that any text meets the rules.
std::vector<RuleRow> rowsFor(const std::vector<ImportRule>& rules, const QByteArray& bytes)
{
    std::vector<RuleRow> rows;
    const std::size_t n = std::min<std::size_t>(rules.size(), 32);
    for (std::size_t i = 0; i < n; ++i) {
        const ImportRule& rule = rules[i];
        RuleRow r;
        r.columns = {QStringLiteral("Text"), rule.column};
        r.cells = {QStringLiteral("x ") + rule.text.toUpper() + QStringLiteral(" 4711"), rule.text};
        r.description = i % 2 ? rule.text : QString();
        r.party = i % 3 ? QString() : rule.text.toLower();
        r.money = Money(i % 3);
        rows.push_back(r);
    }
    const QStringList lines = QString::fromUtf8(bytes.left(4096)).split(u'\n');
    RuleRow r;
    r.columns = lines.mid(0, 8);
    r.cells = lines.mid(0, 8);
    r.description = lines.value(1);
    r.party = lines.value(2);
    r.money = Money(bytes.size() % 3);
    rows.push_back(r);
    return rows;
}

TaxRecord recordFor(const RuleRow& row, int n)
{
    TaxRecord r;
    r.setField(Field::Kind, QString::number(n % 5)); // 4: a code no kind has
    r.setField(Field::Date, QStringLiteral("3/12/2024"));
    r.setField(Field::Amount, QStringLiteral("12.50"));
    r.setField(Field::Invoice, row.cells.value(1));
    r.setField(Field::PayMethod, row.cells.value(0));
    r.setField(Field::Type, QStringLiteral("Other"));
    r.setField(Field::Party, row.party);
    r.setField(Field::Description, row.description);
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // Read: refused whole with one reason, or read within the limits.
    const RulesFile read = decodeRules(bytes);
    FUZZ_CHECK(read.status == RulesStatus::Ok || read.status == RulesStatus::Damaged
                   || read.status == RulesStatus::Unsupported,
               QString::number(int(read.status)));
    if (read.status != RulesStatus::Ok)
        FUZZ_CHECK(read.rules.empty() && read.problems.size() == 1, read.problems.join(u'|'));
    FUZZ_CHECK(read.rules.size() <= std::size_t(kMaxRules), QString::number(read.rules.size()));
    for (const ImportRule& rule : read.rules) {
        FUZZ_CHECK(rule.text.size() <= kMaxRuleText, rule.text);
        if (rule.where == ImportRule::Where::Column)
            FUZZ_CHECK(!rule.column.trimmed().isEmpty() && rule.column.size() <= kMaxRuleColumn,
                       rule.column);
        if (rule.action == ImportRule::Action::Categorise) {
            FUZZ_CHECK(typeList(rule.kind).contains(rule.type), rule.type);
            FUZZ_CHECK(rule.payMethod.size() <= layoutOf(Field::PayMethod).width, rule.payMethod);
        }
    }

    // Written back, it reads again the same, every rule of it.
    const QByteArray written = encodeRules(read.rules);
    const RulesFile again = decodeRules(written);
    FUZZ_CHECK(again.status == RulesStatus::Ok && again.problems.isEmpty(),
               again.problems.join(u'|'));
    FUZZ_CHECK(again.rules == read.rules, QString::fromUtf8(written));
    FUZZ_CHECK(encodeRules(again.rules) == written, QString::fromUtf8(written));

    // At work on rows: all at once as one by one, and the counts with them.
    const std::vector<RuleRow> rows = rowsFor(read.rules, bytes);
    const std::vector<int> decided = decide(read.rules, rows);
    const std::vector<RuleCount> counts = countMatches(read.rules, rows);
    FUZZ_CHECK(decided.size() == rows.size() && counts.size() == read.rules.size(), QString());
    std::vector<int> decidedBy(read.rules.size(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rule by rule for the first few rows: each call prepares every rule.
        if (i < 4 || read.rules.size() < 50)
            FUZZ_CHECK(firstMatch(read.rules, rows[i]) == decided[i], QString::number(i));
        if (decided[i] >= 0)
            ++decidedBy[std::size_t(decided[i])];
        const ImportRule proposed = proposeRule(rows[i], ImportRule::Action::LeaveOut);
        FUZZ_CHECK(proposed.text.size() <= kMaxRuleText, proposed.text);
        FUZZ_CHECK(proposed.text.isEmpty() || matches(proposed, rows[i]),
                   proposed.text + u'|' + rows[i].party + u'|' + rows[i].description);
    }
    for (std::size_t k = 0; k < counts.size(); ++k)
        FUZZ_CHECK(counts[k].decided == decidedBy[k] && counts[k].matched >= counts[k].decided,
                   QString::number(k));

    // At work on records: only the kind code, the type and the pay method.
    std::vector<TaxRecord> records;
    std::vector<int> numbers;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        records.push_back(recordFor(rows[i], int(i)));
        numbers.push_back(int(i) + 1);
    }
    const std::vector<RecordChange> changes = ruleChanges(records, numbers, read.rules);
    int last = 0;
    for (const RecordChange& c : changes) {
        FUZZ_CHECK(c.number > last && c.number <= int(records.size()), QString::number(c.number));
        last = c.number;
        const QByteArray before = c.before.bytes(), after = c.after.bytes();
        FUZZ_CHECK(before == records[std::size_t(c.number - 1)].bytes() && before != after,
                   QString());
        FUZZ_CHECK(after.mid(1, 39) == before.mid(1, 39) && after.mid(90) == before.mid(90),
                   QString::fromLatin1(after));
        FUZZ_CHECK(kindFromCode(c.after.kindCode()).has_value(), QString());
    }
    return 0;
}
