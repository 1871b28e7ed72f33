// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tax/taxexport.h"

#include "tax/mileagelines.h"

#include "platform/localeservices.h"
#include "tax/summarylayout.h"
#include "reports/figures.h"
#include "reports/totals.h"

#include "records/categories.h"

#include <QHash>

#include <algorithm>

namespace quillary {

namespace {

QString kindName(Kind kind)
{
    return sectionTitle(kind).toLower();
}

// The P line of the records that name no payer, or describe nothing, where
// the reference number asks for one summary record per payer or per
// description: they still have to reach the tax program, under one item
// that says what it is.
QString unnamedText(TxfSplit split)
{
    return split == TxfSplit::Payer ? QStringLiteral("Payer not named in the records")
                                    : QStringLiteral("Not described in the records");
}

// The records of one category, gathered for its TXF items.
struct Category {
    QString name;   // "Dividend Income (personal income)"
    TaxLine form;
    Currency total; // as the summary shows it
    // Format 1: the one item's details. Format 3: a group per payer or
    // description, by the text its P line will carry, letter case aside.
    std::vector<TxfDetail> details;
    struct Group {
        QString text; // as the first record of the group spelled it, made safe
        bool unnamed = false;
        std::optional<Currency> total = Currency{};
        std::vector<TxfDetail> details;
    };
    std::vector<Group> groups;
    QHash<QString, std::size_t> groupOf;

    void add(const TxfDetail& detail, const QString& name)
    {
        if (form.txfSplit == TxfSplit::None) {
            details.push_back(detail);
            return;
        }
        // Two spellings the P line cannot tell apart ("Café", "CAFE") are
        // one payer to the tax program, so they are one item here.
        const QString text = txfText(name);
        const QString key = text.toCaseFolded();
        auto at = groupOf.constFind(key);
        if (at == groupOf.constEnd()) {
            at = groupOf.insert(key, groups.size());
            Group group;
            group.text = text.isEmpty() ? unnamedText(form.txfSplit) : text;
            group.unnamed = text.isEmpty();
            groups.push_back(std::move(group));
        }
        Group& group = groups[*at];
        group.total = plus(group.total, detail.amount);
        group.details.push_back(detail);
    }
};

void addMileage(TxfExport& out, const MileageOnForms& mileage, int year, const TaxLineTable& table,
                const QLocale& locale)
{
    const std::optional<TaxLine> line = table.line(year, Kind{true, false}, kCarCategory);
    const QString name = QStringLiteral("Standard mileage rate (%1)").arg(milesPhrase(mileage.standardMiles, locale));
    if (!line || !line->hasLine || line->txfRef == 0) {
        out.leftOut << name + QStringLiteral(": no TXF reference number for car and truck expenses");
        return;
    }
    TxfItem item;
    item.ref = line->txfRef;
    item.sign = line->txfSign;
    item.total = mileage.standardValue;
    item.details.push_back({QDate(year, 12, 31),
                            QStringLiteral("Standard mileage rate: %1 business miles")
                                .arg(milesFigure(mileage.standardMiles, QLocale::c())),
                            mileage.standardValue});
    out.items.push_back(std::move(item));
}

} // namespace

TxfExport txfExport(const DatedRecords& dated, int year, const TaxLineTable& table,
                    const QLocale& locale, const MileageOnForms* mileage)
{
    TxfExport out;
    const Summary summary = computeSummary(dated, year, locale);
    // The categories that go to the file, in the order of the summary, and
    // where each one's records go, by kind code and type.
    std::vector<Category> categories;
    QHash<QString, std::size_t> categoryOf;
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
            Category category;
            category.name = name;
            category.form = *form;
            category.total = *line.total;
            // Money given back is entered with a minus by some and without
            // by others; the file carries it as a reduction either way.
            if (form->reduces && category.total.units < 0)
                category.total.units = -category.total.units;
            categoryOf.insert(QString(QLatin1Char(kindCode(section.kind))) + line.type,
                              categories.size());
            categories.push_back(std::move(category));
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
        const auto at = categoryOf.constFind(QString(QLatin1Char(record.kindCode()))
                                             + trimBlanks(record.field(Field::Type)));
        if (at == categoryOf.constEnd())
            continue;
        Category& category = categories[*at];
        const QString description = trimBlanks(record.field(Field::Description));
        const QString party = trimBlanks(record.field(Field::Party));
        if (category.form.reduces && amount.value.units < 0)
            amount.value.units = -amount.value.units;
        category.add({readDate(trimBlanks(record.field(Field::Date))).value_or(QDate()),
                      description.isEmpty() ? party : description, amount.value},
                     category.form.txfSplit == TxfSplit::Payer ? party : description);
        ++out.details;
    }

    for (Category& category : categories) {
        TxfItem item;
        item.ref = category.form.txfRef;
        item.sign = category.form.txfSign;
        if (category.form.txfSplit == TxfSplit::None) {
            item.total = category.total;
            item.details = std::move(category.details);
            out.items.push_back(std::move(item));
            continue;
        }
        // One item per payer or description, by name, the unnamed last, so
        // that the file reads the same however the records are ordered.
        std::sort(category.groups.begin(), category.groups.end(),
                  [](const Category::Group& a, const Category::Group& b) {
                      if (a.unnamed != b.unnamed)
                          return b.unnamed;
                      const int folded = a.text.compare(b.text, Qt::CaseInsensitive);
                      return folded != 0 ? folded < 0 : a.text < b.text;
                  });
        for (Category::Group& group : category.groups) {
            if (!group.total) {
                out.leftOut << category.name + QStringLiteral(", ") + group.text
                        + QStringLiteral(": its total is out of range");
                continue;
            }
            TxfItem part = item;
            part.total = *group.total;
            part.text = group.text;
            part.details = std::move(group.details);
            out.items.push_back(std::move(part));
        }
    }
    if (mileage && mileage->standardMiles > 0)
        addMileage(out, *mileage, year, table, locale);
    return out;
}

} // namespace quillary
