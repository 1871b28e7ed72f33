// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tax/taxexport.h"

#include "platform/localeservices.h"
#include "tax/summarylayout.h"
#include "reports/totals.h"

#include "records/categories.h"

#include <QHash>

namespace quillary {

namespace {

// The TXF numbers of record format 3, whose summary carries a P line (the
// payer of interest or dividends on Schedule B). The program keeps no
// payer, so the line names the category.
bool namesPayer(int ref)
{
    return ref == 286 || ref == 287;
}

QString kindName(Kind kind)
{
    return sectionTitle(kind).toLower();
}

} // namespace

TxfExport txfExport(const DatedRecords& dated, int year, const TaxLineTable& table,
                    const QLocale& locale)
{
    TxfExport out;
    const Summary summary = computeSummary(dated, year, locale);
    // Which item each category's records go to, by kind code and type.
    QHash<QString, std::size_t> itemOf;
    for (const SummarySection& section : summary.sections) {
        for (const SummaryLine& line : section.lines) {
            if (line.records == 0)
                continue;
            const QString name = QStringLiteral("%1 (%2)").arg(
                line.type.isEmpty() ? kNoType : line.type, kindName(section.kind));
            const std::optional<TaxLine> form =
                line.listed ? table.line(year, section.kind, line.type) : std::nullopt;
            QString why;
            if (!line.listed)
                why = QStringLiteral("not a category of the list");
            else if (!form)
                why = QStringLiteral("no form lines for %1").arg(year);
            else if (!form->hasLine)
                why = QStringLiteral("no deduction in %1").arg(year);
            else if (form->txfRef == 0)
                why = QStringLiteral("no TXF reference number (%1)").arg(form->label());
            else if (!line.total)
                why = QStringLiteral("its total is out of range");
            if (!why.isEmpty()) {
                out.leftOut << name + QStringLiteral(": ") + why;
                continue;
            }
            TxfItem item;
            item.ref = form->txfRef;
            item.sign = form->txfSign;
            item.total = *line.total;
            // Money given back is entered with a minus by some and without
            // by others; the file carries it as a reduction either way.
            if (form->reduces && item.total.units < 0)
                item.total.units = -item.total.units;
            if (namesPayer(item.ref))
                item.text = line.type;
            itemOf.insert(QString(QLatin1Char(kindCode(section.kind))) + line.type,
                          out.items.size());
            out.items.push_back(item);
        }
    }
    if (!summary.notCounted.empty())
        out.leftOut << QStringLiteral("%1 not counted: see the summary's list")
                           .arg(summary.notCounted.size() == 1
                                    ? QStringLiteral("1 record")
                                    : QStringLiteral("%1 records")
                                          .arg(locale.toString(qsizetype(summary.notCounted.size()))));

    // The records behind each total, in file order.
    const AmountReader readAmount(locale);
    const DateReader readDate(locale);
    const std::vector<TaxRecord>& records = dated.records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (dated.yearOf(i) != year)
            continue;
        const TaxRecord& record = records[i];
        CurrencyResult amount;
        if (notCountedReasons(record, readAmount, &amount) != 0)
            continue;
        const auto at = itemOf.constFind(QString(QLatin1Char(record.kindCode()))
                                         + trimBlanks(record.field(Field::Type)));
        if (at == itemOf.constEnd())
            continue;
        const QString description = trimBlanks(record.field(Field::Description));
        TxfItem& item = out.items[*at];
        if (reducesIncome(Kind{true, true}, trimBlanks(record.field(Field::Type)))
            && record.kindCode() == kindCode(Kind{true, true}) && amount.value.units < 0)
            amount.value.units = -amount.value.units;
        item.details.push_back(
            {readDate(trimBlanks(record.field(Field::Date))).value_or(QDate()),
             description.isEmpty() ? trimBlanks(record.field(Field::Party)) : description,
             amount.value});
        ++out.details;
    }
    return out;
}

} // namespace quillary
