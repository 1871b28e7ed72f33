// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "statements/importrules.h"

#include <QStringView>

#include <algorithm>
#include <array>

namespace quillary {

bool operator==(const ImportRule& a, const ImportRule& b)
{
    if (a.text != b.text || a.where != b.where || a.sign != b.sign || a.action != b.action)
        return false;
    if (a.where == ImportRule::Where::Column && a.column != b.column)
        return false;
    if (a.action == ImportRule::Action::Categorise
        && (a.kind != b.kind || a.type != b.type || a.payMethod != b.payMethod))
        return false;
    if (a.action == ImportRule::Action::Split && a.shares != b.shares)
        return false;
    return true;
}

namespace {

bool isBlank(QChar c)
{
    // As fieldText takes them, so that a row's text and the record made of
    // it are matched alike.
    return c.isSpace() || c.category() == QChar::Other_Control;
}

// A text as it is matched: blanks as fieldText leaves them, case folded.
QString folded(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (isBlank(c)) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        out += c;
    }
    return out.toCaseFolded();
}

// The letters and the pairs of neighbouring letters (UTF-16 code units) of
// a text, hashed into 256 bits. A text that occurs in another has all of
// its letters and pairs there too, so a rule whose sketch is not within a
// row's is not tried on it: with some 150 letters in a row and ten in a
// rule, nearly every rule that does not match is turned away by four
// ANDs instead of a search through every cell.
class Sketch {
public:
    explicit Sketch(QStringView text = {})
    {
        char16_t previous = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            add(bucket(c, 0xFFFF));
            if (i > 0)
                add(bucket(previous, c));
            previous = c;
        }
    }
    Sketch& operator|=(const Sketch& other)
    {
        for (std::size_t i = 0; i < bits_.size(); ++i)
            bits_[i] |= other.bits_[i];
        return *this;
    }
    bool within(const Sketch& other) const
    {
        for (std::size_t i = 0; i < bits_.size(); ++i)
            if (bits_[i] & ~other.bits_[i])
                return false;
        return true;
    }

private:
    static unsigned bucket(char16_t a, char16_t b)
    {
        return (quint32(a) * 0x9E3779B1u ^ quint32(b) * 0x85EBCA77u) >> 24;
    }
    void add(unsigned bit) { bits_[bit >> 6] |= quint64(1) << (bit & 63); }

    std::array<quint64, 4> bits_{};
};

// A text of a row, folded, with its sketch.
struct RowText {
    QString text;
    Sketch sketch;
    void set(QStringView raw)
    {
        text = folded(raw);
        sketch = Sketch(text);
    }
    bool holds(const QString& needle, const Sketch& needleSketch) const
    {
        return needleSketch.within(sketch) && text.contains(needle);
    }
};

// Rules made ready for many rows: each text folded once, and the columns a
// rule names found once for each set of column names.
class Matcher {
public:
    explicit Matcher(const std::vector<ImportRule>& rules, bool forRecords = false)
    {
        rules_.reserve(rules.size());
        for (const ImportRule& rule : rules) {
            Prepared& p = rules_.emplace_back();
            p.rule = &rule;
            p.text = folded(rule.text);
            p.sketch = Sketch(p.text);
            // Nothing to find, or nothing to do to a record: never matches.
            p.never = p.text.isEmpty()
                || (forRecords
                    && (rule.action != ImportRule::Action::Categorise
                        || rule.where == ImportRule::Where::Column));
            if (rule.where == ImportRule::Where::Column) {
                p.column = folded(rule.column);
                hasColumnRules_ = true;
            }
        }
    }

    std::size_t size() const { return rules_.size(); }

    void load(const RuleRow& row)
    {
        money_ = row.money;
        cells_.resize(std::size_t(row.cells.size()));
        any_ = Sketch();
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            cells_[std::size_t(i)].set(row.cells[i]);
            any_ |= cells_[std::size_t(i)].sketch;
        }
        loadNamed(row.description, row.party);
        if (hasColumnRules_ && (row.columns != columns_ || columnsFound_.empty()))
            findColumns(row.columns);
    }

    void load(const TaxRecord& record)
    {
        const std::optional<Kind> kind = kindFromCode(record.kindCode());
        money_ = !kind ? Money::Unknown : kind->income ? Money::In : Money::Out;
        cells_.resize(2);
        cells_[0].set(record.field(Field::Invoice));
        cells_[1].set(record.field(Field::PayMethod));
        any_ = cells_[0].sketch;
        any_ |= cells_[1].sketch;
        loadNamed(record.field(Field::Description), record.field(Field::Party));
    }

    bool matches(std::size_t i) const
    {
        const Prepared& p = rules_[i];
        if (p.never)
            return false;
        switch (p.rule->sign) {
        case ImportRule::Sign::Any: break;
        case ImportRule::Sign::MoneyIn:
            if (money_ != Money::In)
                return false;
            break;
        case ImportRule::Sign::MoneyOut:
            if (money_ != Money::Out)
                return false;
            break;
        }
        switch (p.rule->where) {
        case ImportRule::Where::Description: return description_.holds(p.text, p.sketch);
        case ImportRule::Where::Party: return party_.holds(p.text, p.sketch);
        case ImportRule::Where::AnyColumn:
            if (!p.sketch.within(any_))
                return false;
            if (description_.holds(p.text, p.sketch) || party_.holds(p.text, p.sketch))
                return true;
            return std::any_of(cells_.begin(), cells_.end(),
                               [&](const RowText& t) { return t.holds(p.text, p.sketch); });
        case ImportRule::Where::Column:
            for (const int c : columnsFound_[i])
                if (std::size_t(c) < cells_.size() && cells_[std::size_t(c)].holds(p.text, p.sketch))
                    return true;
            return false;
        }
        return false;
    }

    int first() const
    {
        for (std::size_t i = 0; i < rules_.size(); ++i)
            if (matches(i))
                return int(i);
        return -1;
    }

private:
    struct Prepared {
        const ImportRule* rule = nullptr;
        QString text;
        Sketch sketch;
        QString column;
        bool never = false;
    };

    void loadNamed(const QString& description, const QString& party)
    {
        description_.set(description);
        party_.set(party);
        any_ |= description_.sketch;
        any_ |= party_.sketch;
    }

    // The columns each rule names in these names (a header may name two
    // columns alike: the rule looks in both).
    void findColumns(const QStringList& columns)
    {
        columns_ = columns;
        std::vector<QString> names;
        names.reserve(std::size_t(columns.size()));
        for (const QString& name : columns)
            names.push_back(folded(name));
        columnsFound_.assign(rules_.size(), {});
        for (std::size_t i = 0; i < rules_.size(); ++i) {
            if (rules_[i].rule->where != ImportRule::Where::Column || rules_[i].column.isEmpty())
                continue;
            for (std::size_t c = 0; c < names.size(); ++c)
                if (names[c] == rules_[i].column)
                    columnsFound_[i].push_back(int(c));
        }
    }

    std::vector<Prepared> rules_;
    bool hasColumnRules_ = false;
    QStringList columns_;
    std::vector<std::vector<int>> columnsFound_;
    Money money_ = Money::Unknown;
    std::vector<RowText> cells_;
    RowText description_;
    RowText party_;
    Sketch any_;
};

} // namespace

std::vector<RuleRow> ruleRows(const ImportTable& table, const ImportSettings& settings,
                              const std::vector<ImportRow>& rows)
{
    std::vector<RuleRow> out;
    out.reserve(table.rows.size());
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        RuleRow& r = out.emplace_back();
        r.columns = table.columns;
        r.cells = table.rows[i].fields;
        auto cell = [&r](int column) {
            return column >= 0 && column < r.cells.size() ? fieldText(r.cells[column]) : QString();
        };
        r.description = cell(settings.columns.description);
        r.party = cell(settings.columns.party);
        if (i < rows.size() && rows[i].status != ImportRow::Status::Unreadable) {
            if (const std::optional<Kind> kind = kindFromCode(rows[i].record.kindCode()))
                r.money = kind->income ? Money::In : Money::Out;
        }
    }
    return out;
}

std::vector<RuleRow> ruleRows(const CsvImport& import)
{
    return ruleRows(import.table(), import.settings(), import.rows());
}

bool matches(const ImportRule& rule, const RuleRow& row)
{
    return firstMatch({rule}, row) == 0;
}

int firstMatch(const std::vector<ImportRule>& rules, const RuleRow& row)
{
    Matcher matcher(rules);
    matcher.load(row);
    return matcher.first();
}

std::vector<int> decide(const std::vector<ImportRule>& rules, const std::vector<RuleRow>& rows)
{
    // Without rules no row's texts need folding.
    if (rules.empty())
        return std::vector<int>(rows.size(), -1);
    std::vector<int> out;
    out.reserve(rows.size());
    Matcher matcher(rules);
    for (const RuleRow& row : rows) {
        matcher.load(row);
        out.push_back(matcher.first());
    }
    return out;
}

std::vector<RuleCount> countMatches(const std::vector<ImportRule>& rules,
                                    const std::vector<RuleRow>& rows)
{
    std::vector<RuleCount> counts(rules.size());
    Matcher matcher(rules);
    for (const RuleRow& row : rows) {
        matcher.load(row);
        bool decided = false;
        for (std::size_t i = 0; i < matcher.size(); ++i) {
            if (!matcher.matches(i))
                continue;
            ++counts[i].matched;
            if (!decided)
                ++counts[i].decided;
            decided = true;
        }
    }
    return counts;
}

void categorise(TaxRecord& record, const ImportRule& rule)
{
    if (rule.action != ImportRule::Action::Categorise)
        return;
    record.setKind(rule.kind);
    record.setField(Field::Type, rule.type);
    if (!rule.payMethod.trimmed().isEmpty())
        record.setField(Field::PayMethod, fieldText(rule.payMethod));
}

namespace {

// A word of letters and digits that changes from one row of a payee to the
// next: a number (a date's day or year, a card's last digits, a store or
// terminal number, a reference), or a code of letters and digits with two
// digits or more ("2K4HJ8", "XXXX1234", "MAR12"). A word with a single
// digit among letters is taken for part of a name ("O2", "3M", "PS5"):
// reference codes mostly have more.
bool varies(QStringView word)
{
    const auto digits = std::count_if(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
    return digits >= 2 || (digits > 0 && digits == word.size());
}

// Words card and bank statements put before the payee to say how the money
// went, not to whom: a stretch of only these names no payee.
bool saysHowPaid(const QString& foldedWord)
{
    static const QStringList kWords = {
        QStringLiteral("pos"),        QStringLiteral("card"),     QStringLiteral("checkcard"),
        QStringLiteral("debit"),      QStringLiteral("visa"),     QStringLiteral("mastercard"),
        QStringLiteral("purchase"),   QStringLiteral("girocard"), QStringLiteral("kartenzahlung"),
        QStringLiteral("maestro"),
    };
    return kWords.contains(foldedWord);
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

// text[begin, end) without what is neither a letter nor a digit at either
// end: the '*' before an order number, the '-' or '#' before a reference.
QStringView trimmedRun(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && !isWordChar(text[b]))
        ++b;
    while (e > b && !isWordChar(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

} // namespace

// What is stripped, and why: a rule matches by substring, so its text must
// be one stretch of the description that the payee's rows of next month
// will hold as well. The words that change from row to row (see varies:
// card numbers, dates, times, store and terminal numbers, references and
// order codes such as "*2K4HJ8") cut the description into stretches; the
// text is the first stretch that names a payee (a word of three letters or
// more that is not a word like "POS" or "CARD" that says how the money
// went), else the longest, without the separators at its ends. So
// "AMAZON MKTPL*2K4HJ8" gives "AMAZON MKTPL", "SHELL 12345678 HAMBURG"
// gives "SHELL" (the same station chain in any town), "PAYPAL *SPOTIFY
// 35314369001" gives "PAYPAL *SPOTIFY", "POS 4431 WALMART 0012" gives
// "WALMART", and "AUTOPAY PAYMENT - THANK YOU" stays whole.
QString proposalText(const QString& text)
{
    const QString t = fieldText(text);
    const QStringView all(t);
    struct Run {
        QStringView text;
        bool payee = false;
    };
    std::vector<Run> runs;
    qsizetype runBegin = 0;
    bool payee = false;
    for (qsizetype i = 0; i < t.size();) {
        if (!isWordChar(t[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        int letters = 0;
        while (end < t.size() && isWordChar(t[end])) {
            if (t[end].isLetter())
                ++letters;
            ++end;
        }
        const QStringView word = all.mid(i, end - i);
        if (varies(word)) {
            runs.push_back({trimmedRun(all.mid(runBegin, i - runBegin)), payee});
            runBegin = end;
            payee = false;
        } else if (letters >= 3 && !saysHowPaid(word.toString().toCaseFolded())) {
            payee = true;
        }
        i = end;
    }
    runs.push_back({trimmedRun(all.mid(runBegin)), payee});

    auto chosen = std::find_if(runs.begin(), runs.end(), [](const Run& r) { return r.payee; });
    if (chosen == runs.end())
        chosen = std::max_element(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
            return a.text.size() < b.text.size();
        });
    QStringView out = chosen->text;
    if (out.size() > kMaxRuleText) {
        // At a blank, so that the last word is not cut in two.
        out = out.left(kMaxRuleText + 1);
        const qsizetype blank = out.lastIndexOf(u' ');
        out = trimmedRun(blank > 0 ? out.left(blank) : out.left(kMaxRuleText));
    }
    return out.toString();
}

ImportRule proposeRule(const RuleRow& row, ImportRule::Action action, Kind kind,
                       const QString& type, const QString& payMethod)
{
    ImportRule rule;
    rule.action = action;
    if (action == ImportRule::Action::Categorise) {
        rule.kind = kind;
        rule.type = type;
        rule.payMethod = payMethod;
    }
    rule.sign = row.money == Money::In    ? ImportRule::Sign::MoneyIn
              : row.money == Money::Out ? ImportRule::Sign::MoneyOut
                                        : ImportRule::Sign::Any;
    rule.text = proposalText(row.party);
    rule.where = ImportRule::Where::Party;
    if (rule.text.isEmpty()) {
        rule.text = proposalText(row.description);
        rule.where = ImportRule::Where::Description;
    }
    if (rule.text.isEmpty())
        rule.where = ImportRule::Where::AnyColumn;
    return rule;
}

int ruleInsertPosition(const std::vector<ImportRule>& rules, const RuleRow& row)
{
    const int first = firstMatch(rules, row);
    return first >= 0 ? first : int(rules.size());
}

std::vector<RecordChange> ruleChanges(const std::vector<TaxRecord>& records,
                                      const std::vector<int>& numbers,
                                      const std::vector<ImportRule>& rules)
{
    std::vector<int> chosen;
    chosen.reserve(numbers.size());
    for (const int n : numbers)
        if (n >= 1 && std::size_t(n) <= records.size())
            chosen.push_back(n);
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());

    std::vector<RecordChange> changes;
    Matcher matcher(rules, true);
    for (const int n : chosen) {
        const TaxRecord& before = records[std::size_t(n - 1)];
        matcher.load(before);
        const int rule = matcher.first();
        if (rule < 0)
            continue;
        TaxRecord after = before;
        categorise(after, rules[std::size_t(rule)]);
        if (after != before)
            changes.push_back(RecordChange{n, before, after});
    }
    return changes;
}

} // namespace quillary
