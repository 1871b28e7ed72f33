// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A CSV file to import, as any bytes: the first byte chooses the locale and
// how the user then changes the import window's choices, the rest is the
// file. It is read as found, then under the other separators and encodings,
// with and without a header, under every date order, both decimal
// separators, debit and credit columns, each kind rule, holds left out or
// not. Nothing may crash, leak or hang; every record it would write is one
// the program reads back: a kind code of the four, a date of its locale, a
// positive amount; the counts agree with the records; duplicates point
// back; holds are left out in pairs. Its focused siblings fuzz the reading
// of the text (fuzz_csvtext), the settings a table suggests (fuzz_csvguess)
// and the conversion of a table's rows (fuzz_csvrows) on their own.

#include "csvchecks.h"

#include "statements/importplan.h"

using namespace quillary;
using namespace quillary::fuzz;

namespace {

void check(const CsvImport& import, const QLocale& locale)
{
    const std::vector<ImportRow>& rows = import.rows();
    FUZZ_CHECK(rows.size() == import.table().rows.size(), QString::number(rows.size()));
    int lastLine = 0;
    for (const CsvInputRow& skipped : import.table().skipped) {
        FUZZ_CHECK(skipped.line > lastLine, QString::number(skipped.line));
        lastLine = skipped.line;
    }
    checkRows(rows, lastLine, locale);
    std::vector<bool> keep;
    for (std::size_t i = 0; i < rows.size(); ++i)
        keep.push_back(import.kept(i));
    checkCounts(rows, keep, import.settings());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t choice = data[0];
    const QLocale& locale = localeFor(choice);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    CsvImport import(bytes, existingRecords(locale), locale);
    check(import, locale);

    // The user's changes, chosen by the upper bits.
    for (int step = 0; step < 4; ++step) {
        const int bits = (choice >> 2) + step;
        import.setSettings(
            changedSettings(import.settings(), bits, int(import.table().columns.size())));
        import.setKeep(std::size_t(bits) % (import.rows().size() + 1), true);
        check(import, locale);
    }
    const CsvFormat found = import.format();
    for (const char separator : kCsvSeparators) {
        const TextEncoding encoding = (choice & 2) ? TextEncoding::Windows1252 : TextEncoding::Utf8;
        if (CsvFormat{encoding, separator} == found)
            continue;
        import.setFormat({encoding, separator});
        check(import, locale);
    }
    import.setHeader(!import.header());
    check(import, locale);

    // The rows' fates under rules made of the file's own cells, and the
    // user's choices: every row counted once, the records those ticked in.
    std::vector<ImportRule> rules;
    if (!import.table().rows.empty()) {
        const QStringList& cells = import.table().rows.front().fields;
        for (int i = 0; i < cells.size() && i < 4; ++i) {
            ImportRule rule;
            rule.text = cells[i].left(kMaxRuleText);
            rule.where = ImportRule::Where(i % 4);
            rule.column = import.table().columns.value(i);
            rule.sign = ImportRule::Sign((choice >> i) % 3);
            rule.action = i % 2 ? ImportRule::Action::LeaveOut : ImportRule::Action::Categorise;
            rule.kind = Kind{bool(i & 2), bool(choice & 1)};
            rule.type = QStringLiteral("Other");
            rules.push_back(rule);
        }
    }
    ImportPlan plan(import, rules);
    const std::size_t n = plan.size();
    plan.setImported({std::size_t(choice) % (n + 1), n / 2}, choice & 1);
    plan.setCategory({std::size_t(choice >> 3) % (n + 1)}, Kind{true, true},
                     QStringLiteral("Other Income"));
    plan.setRules(std::vector<ImportRule>(rules.rbegin(), rules.rend()));
    const PlanCounts counts = plan.counts();
    if (std::size_t(counts.imported + counts.skipped()) != n
        || plan.records().size() != std::size_t(counts.imported))
        abort();
    for (const TaxRecord& record : plan.records()) {
        if (!kindFromCode(record.kindCode()))
            abort();
    }
    return 0;
}
