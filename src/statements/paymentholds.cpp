// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "statements/paymentholds.h"

#include "statements/statementshapes.h"

#include <algorithm>
#include <map>
#include <utility>

namespace quillary {

HoldRole holdRole(const QString& type, const QString& status)
{
    bool held = false, undone = false, released = false;
    const QStringList words = nameWords(type + u' ' + status).split(u' ', Qt::SkipEmptyParts);
    for (const QString& w : words) {
        // German runs its words together ("Einbehaltungsrückbuchung"), so
        // its stems count inside a word; the English ones begin it.
        held = held || w.startsWith(u"authoriz") || w.startsWith(u"authoris")
            || w.startsWith(u"autorisier") || w == u"hold" || w == u"holds"
            || w.contains(u"einbehalt");
        undone = undone || w == u"void" || w == u"voided" || w == u"reversal"
            || w == u"reversed" || w.startsWith(u"cancel") || w.contains(u"rückbuch")
            || w.contains(u"storn") || w.contains(u"aufheb");
        released = released || w == u"release" || w == u"released" || w.contains(u"freigabe");
    }
    if (released || (held && undone))
        return HoldRole::Release;
    return held ? HoldRole::Hold : HoldRole::None;
}

void leaveOutHolds(const ImportTable& table, const ColumnMap& columns,
                   std::vector<ImportRow>& rows, const std::vector<qint64>& units)
{
    if (columns.transactionType == kNoColumn && columns.transactionStatus == kNoColumn)
        return;
    const auto cell = [](const QStringList& fields, int column) {
        return column >= 0 && column < fields.size() ? fields[column] : QString();
    };
    // Holds and releases pair as brackets do, each with the nearest one of
    // the other role before it not paired yet: whether the statement runs
    // from the oldest row or from the newest, a release meets its own hold
    // first. They are kept apart by what a hold takes: a hold of -13.50
    // and a release of +13.50 are both under -13.50.
    std::map<qint64, std::vector<std::pair<std::size_t, HoldRole>>> open;
    const std::size_t n = std::min({rows.size(), units.size(), table.rows.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (rows[i].status != ImportRow::Status::Ready || units[i] == 0)
            continue;
        const QStringList& fields = table.rows[i].fields;
        const HoldRole role = holdRole(cell(fields, columns.transactionType),
                                       cell(fields, columns.transactionStatus));
        if (role == HoldRole::None)
            continue;
        auto& waiting = open[role == HoldRole::Hold ? units[i] : -units[i]];
        if (waiting.empty() || waiting.back().second == role) {
            waiting.emplace_back(i, role);
            continue;
        }
        const std::size_t other = waiting.back().first;
        waiting.pop_back();
        ImportRow& held = rows[role == HoldRole::Hold ? i : other];
        ImportRow& freed = rows[role == HoldRole::Hold ? other : i];
        held.status = ImportRow::Status::LeftOut;
        held.reason = QStringLiteral("holds back money that line %1 releases: no payment")
                          .arg(freed.line);
        freed.status = ImportRow::Status::LeftOut;
        freed.reason = QStringLiteral("releases the money held back in line %1: no payment")
                           .arg(held.line);
    }
}

} // namespace quillary
