// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "statements/csvimport.h"

#include "records/categories.h"
#include "statements/paymentholds.h"
#include "statements/statementshapes.h"
#include "reports/totals.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace quillary {

namespace {

bool readsAsNames(const QStringList& cells)
{
    bool named = false;
    for (const QString& cell : cells) {
        const QStringView text = QStringView(cell).trimmed();
        if (text.isEmpty())
            continue;
        if (readsAsDate(text) || readsAsNumber(text))
            return false;
        named = named || hasLetter(text);
    }
    return named;
}

// A row with a date in it is a row of the table, whatever else it holds.
bool looksLikeData(const QStringList& cells)
{
    return std::any_of(cells.begin(), cells.end(), [](const QString& cell) {
        return readsAsDate(QStringView(cell).trimmed());
    });
}

// Whether a row has the table's field count; one empty field more at the
// end (a separator closing the line) counts as the same.
bool fitsTable(const CsvInputRow& row, int fields)
{
    const auto n = row.fields.size();
    return n == fields || (n == fields + 1 && row.fields.constLast().trimmed().isEmpty());
}

} // namespace

TableStart findTable(const CsvText& text)
{
    std::map<int, int> counts;
    for (const CsvInputRow& row : text.rows) {
        if (row.fields.size() >= 2)
            ++counts[int(row.fields.size())];
    }
    TableStart start;
    int most = 0;
    for (const auto& [fields, rows] : counts) {
        if (rows >= most) {
            most = rows;
            start.fields = fields;
        }
    }
    if (counts.empty()) {
        // One column, or nothing: the table is all there is.
        start.fields = text.rows.empty() ? 0 : 1;
        start.first = 0;
    } else {
        // A separator that closes every line of the table makes no column
        // (and a header without it fits the table still).
        bool allEmptyLast = true;
        for (const CsvInputRow& row : text.rows) {
            if (row.fields.size() == start.fields)
                allEmptyLast = allEmptyLast && row.fields.constLast().trimmed().isEmpty();
        }
        if (allEmptyLast && start.fields > 2)
            --start.fields;
        // The header is the first row of the count that reads as names,
        // unless a row of data comes first. Rows of the count that are
        // neither ("Konto;123;") are lines above the table like the others.
        std::optional<std::size_t> firstFit;
        for (std::size_t i = 0; i < text.rows.size(); ++i) {
            const CsvInputRow& row = text.rows[i];
            if (!fitsTable(row, start.fields))
                continue;
            if (!firstFit)
                firstFit = i;
            if (readsAsNames(row.fields)) {
                start.first = i;
                start.header = true;
                return start;
            }
            if (looksLikeData(row.fields))
                break;
        }
        start.first = firstFit.value_or(0);
        return start;
    }
    start.header = !text.rows.empty() && readsAsNames(text.rows.front().fields);
    return start;
}

ImportTable makeTable(const CsvText& text, const TableStart& start, bool header)
{
    ImportTable table;
    const std::size_t first = std::min(start.first, text.rows.size());
    table.skipped.assign(text.rows.begin(), text.rows.begin() + qsizetype(first));
    std::size_t data = first;
    table.header = header && first < text.rows.size();
    if (table.header) {
        const QStringList& names = text.rows[first].fields;
        for (int i = 0; i < start.fields; ++i) {
            const QString name = i < names.size() ? fieldText(names[i]) : QString();
            table.columns << (name.isEmpty() ? QStringLiteral("Column %1").arg(i + 1) : name);
        }
        ++data;
    } else {
        for (int i = 0; i < start.fields; ++i)
            table.columns << QStringLiteral("Column %1").arg(i + 1);
    }
    table.rows.assign(text.rows.begin() + qsizetype(data), text.rows.end());
    return table;
}

bool isComplete(const ColumnMap& map)
{
    if (map.date == kNoColumn)
        return false;
    return map.debitCredit ? map.debit != kNoColumn && map.credit != kNoColumn
                           : map.amount != kNoColumn;
}

namespace {

// Whether fieldText would keep text as it is: no blank at either end, no
// run of blanks, nothing but a plain blank between words, no control
// character. Most texts of a statement are so, and are then kept shared.
bool plainFieldText(const QString& text)
{
    if (text.isEmpty())
        return true;
    bool blank = true; // a blank first is not plain
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ') {
            if (blank)
                return false;
            blank = true;
            continue;
        }
        if (u < 0x20 || u == 0x7F
            || (u >= 0x80 && (c.isSpace() || c.category() == QChar::Other_Control)))
            return false;
        blank = false;
    }
    return !blank;
}

} // namespace

QString fieldText(const QString& text)
{
    if (plainFieldText(text))
        return text;
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        out += c;
    }
    return out;
}

namespace {

// A text as duplicates are compared by: letter case and blanks aside.
QString comparable(const QString& field)
{
    return fieldText(field).toCaseFolded();
}

} // namespace

DuplicateIndex::DuplicateIndex(const std::vector<TaxRecord>& records, const QLocale& locale)
    : readDate_(locale)
    , readAmount_(locale)
    , count_(int(records.size()))
{
    records_.reserve(qsizetype(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (const std::optional<QString> key = keyOf(records[i]))
            records_[*key].push_back({int(i) + 1, comparable(records[i].field(Field::Party)),
                                      comparable(records[i].field(Field::Description))});
    }
}

std::optional<QString> DuplicateIndex::keyOf(const TaxRecord& record) const
{
    const std::optional<QDate> date = readDate_(record.field(Field::Date));
    if (!date)
        return std::nullopt;
    const CurrencyResult amount = readAmount_(record.field(Field::Amount));
    if (!amount.ok())
        return std::nullopt;
    // The kind carries the sign; an amount written with a minus is the same
    // money.
    const quint64 units = amount.value.units < 0 ? quint64(0) - quint64(amount.value.units)
                                                 : quint64(amount.value.units);
    return QString::number(date->toJulianDay()) + u'|' + QString::number(units);
}

int DuplicateIndex::find(const TaxRecord& record, const std::vector<bool>& taken) const
{
    if (records_.isEmpty())
        return 0;
    const std::optional<QString> key = keyOf(record);
    if (!key)
        return 0;
    const auto found = records_.constFind(*key);
    if (found == records_.cend())
        return 0;
    const QString party = comparable(record.field(Field::Party));
    const QString description = comparable(record.field(Field::Description));
    for (const Entry& entry : *found) {
        if (std::size_t(entry.number) < taken.size() && taken[std::size_t(entry.number)])
            continue;
        const bool same = (!party.isEmpty() && party == entry.party)
            || (!description.isEmpty() && description == entry.description)
            || (party.isEmpty() && description.isEmpty() && entry.party.isEmpty()
                && entry.description.isEmpty());
        if (same)
            return entry.number;
    }
    return 0;
}

namespace {

QString quoted(const QString& text)
{
    return u'\u201C' + fieldText(text).left(40) + u'\u201D';
}

QString typeFor(const QString& chosen, Kind kind)
{
    return typeList(kind).contains(chosen) ? chosen : defaultType(kind);
}

// What one row becomes under the settings, on its own: the duplicates and
// the holds are a matter of all the rows.
class RowReader {
public:
    RowReader(const ImportSettings& settings, int fields, const QLocale& locale)
        : settings_(settings)
        , locale_(locale)
        , fields_(fields)
        , expense_{settings.business, false}
        , income_{settings.business, true}
        , expenseType_(typeFor(settings.expenseType, expense_))
        , incomeType_(typeFor(settings.incomeType, income_))
        , amountWidth_(layoutOf(Field::Amount).width)
    {
    }

    ConvertedRow operator()(const QStringList& cells) const;

private:
    const ImportSettings& settings_;
    const QLocale& locale_;
    int fields_;
    Kind expense_;
    Kind income_;
    QString expenseType_;
    QString incomeType_;
    int amountWidth_;
};

ConvertedRow RowReader::operator()(const QStringList& cells) const
{
    ConvertedRow converted;
    ImportRow& out = converted.row;
    const ColumnMap& map = settings_.columns;
    auto cell = [&cells](int column) {
        return column >= 0 && column < cells.size() ? cells[column] : QString();
    };
    auto skip = [&converted](const QString& reason) {
        converted.row.status = ImportRow::Status::Unreadable;
        converted.row.reason = reason;
        return converted;
    };

    qsizetype used = cells.size();
    while (used > 0 && cells[used - 1].trimmed().isEmpty())
        --used;
    if (used > fields_)
        return skip(QStringLiteral("%1 fields where the table has %2").arg(used).arg(fields_));
    if (!isComplete(map))
        return skip(map.date == kNoColumn ? QStringLiteral("no date column chosen")
                                          : QStringLiteral("no amount column chosen"));

    const QString dateText = cell(map.date);
    const DateRead date = readStatementDate(dateText, settings_.dateOrder);
    if (date.status == DateStatus::Empty)
        return skip(QStringLiteral("no date"));
    if (date.status != DateStatus::Ok)
        return skip((date.status == DateStatus::Impossible ? QStringLiteral("impossible date ")
                                                           : QStringLiteral("not a date: "))
                    + quoted(dateText));

    // What the amount reads as, or why it cannot be read.
    auto readAmount = [&](const QString& text, AmountRead& read) -> QString {
        read = readStatementAmount(text, settings_.number);
        if (read.status == AmountStatus::NotANumber)
            return QStringLiteral("not an amount: ") + quoted(text);
        if (read.status == AmountStatus::OutOfRange)
            return QStringLiteral("amount too large: ") + quoted(text);
        return {};
    };
    Currency value;
    bool moneyOut = false;
    QString amountText;
    if (!map.debitCredit) {
        AmountRead amount;
        amountText = cell(map.amount);
        if (const QString why = readAmount(amountText, amount); !why.isEmpty())
            return skip(why);
        if (amount.status == AmountStatus::Empty)
            return skip(QStringLiteral("no amount"));
        value = amount.value;
        moneyOut = settings_.kindRule == KindRule::PlusIsExpense ? value.units > 0
                                                                  : value.units < 0;
    } else {
        AmountRead debit, credit;
        const QString debitText = cell(map.debit), creditText = cell(map.credit);
        if (const QString why = readAmount(debitText, debit); !why.isEmpty())
            return skip(why);
        if (const QString why = readAmount(creditText, credit); !why.isEmpty())
            return skip(why);
        const bool noDebit = debit.status == AmountStatus::Empty || debit.value.units == 0;
        const bool noCredit = credit.status == AmountStatus::Empty || credit.value.units == 0;
        if (!noDebit && !noCredit)
            return skip(QStringLiteral("both a debit and a credit"));
        if (debit.status == AmountStatus::Empty && credit.status == AmountStatus::Empty)
            return skip(QStringLiteral("no amount"));
        moneyOut = !noDebit;
        value = moneyOut ? debit.value : credit.value;
        amountText = moneyOut ? debitText : creditText;
    }
    if (value.units == 0)
        return skip(QStringLiteral("the amount is 0"));
    if (value.units == std::numeric_limits<qint64>::min())
        return skip(QStringLiteral("amount too large: ") + quoted(amountText));
    const qint64 magnitude = value.units < 0 ? -value.units : value.units;
    const QString stored = currencyToText(Currency{magnitude}, locale_);
    if (stored.size() > amountWidth_)
        return skip(QStringLiteral("amount too large for a record: ") + quoted(amountText));
    // Debits written apart count as money out whatever their sign.
    converted.units = map.debitCredit ? (moneyOut ? -magnitude : magnitude) : value.units;

    bool isIncome = !moneyOut;
    if (settings_.kindRule == KindRule::AllExpenses)
        isIncome = false;
    else if (settings_.kindRule == KindRule::AllIncome)
        isIncome = true;
    TaxRecord& record = out.record;
    record.setKind(isIncome ? income_ : expense_);
    record.setField(Field::Date, shortDate(date.date, locale_));
    record.setField(Field::Amount, stored);
    record.setField(Field::Invoice, fieldText(cell(map.invoice)));
    record.setField(Field::PayMethod, fieldText(cell(map.payMethod)));
    record.setField(Field::Type, isIncome ? incomeType_ : expenseType_);
    record.setField(Field::Party, fieldText(cell(map.party)));
    record.setField(Field::Description, fieldText(cell(map.description)));
    out.status = ImportRow::Status::Ready;
    return converted;
}

} // namespace

std::vector<ImportRow> convertRows(const ImportTable& table, const ImportSettings& settings,
                                   const DuplicateIndex& existing, const QLocale& locale)
{
    const int fields = int(table.columns.size());
    const RowReader read(settings, fields, locale);
    std::vector<ImportRow> result;
    std::vector<qint64> units;
    result.reserve(table.rows.size());
    units.reserve(table.rows.size());
    // What the columns hold in the full rows, for the rows short of a field.
    std::optional<std::vector<ColumnFacts>> facts;
    const std::vector<bool> columnsUsed = columnsRead(settings.columns, fields);
    for (const CsvInputRow& row : table.rows) {
        ConvertedRow converted;
        if (row.fields.size() < fields && isComplete(settings.columns)) {
            if (!facts)
                facts = factsOf(table, settings.number, true);
            converted = readShortRow(row.fields, columnsUsed, *facts, settings.number,
                                     std::cref(read));
        } else {
            converted = read(row.fields);
        }
        converted.row.line = row.line;
        result.push_back(std::move(converted.row));
        units.push_back(converted.units);
    }
    // Holds first: a row left out repeats no record of the file.
    if (settings.leaveOutHolds)
        leaveOutHolds(table, settings.columns, result, units);

    // The records of the file that a row repeats already, by number.
    std::vector<bool> taken(std::size_t(existing.size()) + 1, false);
    for (ImportRow& out : result) {
        if (out.status != ImportRow::Status::Ready)
            continue;
        if (const int same = existing.find(out.record, taken)) {
            out.status = ImportRow::Status::Duplicate;
            const QString repeats = QStringLiteral("same as record %1").arg(same);
            out.reason = out.repaired ? repeats + QStringLiteral("; ") + out.reason : repeats;
            taken[std::size_t(same)] = true;
        }
    }
    return result;
}

ImportCounts countRows(const std::vector<ImportRow>& rows, const std::vector<bool>& keep)
{
    ImportCounts counts;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        switch (rows[i].status) {
        case ImportRow::Status::Ready: ++counts.ready; break;
        case ImportRow::Status::Unreadable: ++counts.unreadable; break;
        case ImportRow::Status::LeftOut: ++counts.leftOut; break;
        case ImportRow::Status::Duplicate:
            ++counts.duplicates;
            if (i < keep.size() && keep[i])
                ++counts.duplicatesKept;
            break;
        }
    }
    return counts;
}

std::vector<TaxRecord> recordsToImport(const std::vector<ImportRow>& rows,
                                       const std::vector<bool>& keep)
{
    std::vector<TaxRecord> records;
    records.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ImportRow& row = rows[i];
        if (row.status == ImportRow::Status::Ready
            || (row.status == ImportRow::Status::Duplicate && i < keep.size() && keep[i]))
            records.push_back(row.record);
    }
    return records;
}

CsvImport::CsvImport(QByteArray bytes, const std::vector<TaxRecord>& existing,
                     const QLocale& locale)
    : bytes_(std::move(bytes))
    , locale_(locale)
    , existing_(existing, locale)
    , detection_(detectCsvFormat(bytes_))
    , format_(detection_.format)
{
    read();
    settings_ = guessSettings(table_, {}, locale_);
    setSettings(settings_);
}

void CsvImport::read()
{
    text_ = readCsv(bytes_, format_);
    start_ = findTable(text_);
    tabulate(start_.header);
}

void CsvImport::tabulate(bool header)
{
    table_ = makeTable(text_, start_, header);
    keep_.assign(table_.rows.size(), false);
}

void CsvImport::setFormat(const CsvFormat& format)
{
    format_ = format;
    read();
    setSettings(guessSettings(table_, settings_, locale_));
}

void CsvImport::setHeader(bool header)
{
    tabulate(header);
    setSettings(guessSettings(table_, settings_, locale_));
}

void CsvImport::setSettings(const ImportSettings& settings)
{
    settings_ = settings;
    rows_ = convertRows(table_, settings_, existing_, locale_);
    keep_.resize(rows_.size(), false);
}

void CsvImport::setKeep(std::size_t i, bool keep)
{
    if (i < keep_.size())
        keep_[i] = keep;
}

} // namespace quillary
