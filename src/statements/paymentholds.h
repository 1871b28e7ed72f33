// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "statements/csvimport.h"

#include <QString>
#include <vector>

namespace quillary {

// A payment service (PayPal and the like) lists beside its payments the
// money it holds back while a payment is authorised, and the release of
// that money when the payment is made or called off. Such a pair moves none
// of the user's money; imported, it would be an expense and an income that
// are no payments. The words of the row's type and status columns tell
// them:
//
//   a hold names an authorisation or a hold: "authoriz...", "authoris...",
//   "autorisier...", "hold", "...einbehalt..." ("General Authorization",
//   "Account Hold for Open Authorization", "Allgemeine Autorisierung",
//   "Einbehaltung für offene Autorisierung");
//
//   a release names one of them and its undoing: "void", "reversal",
//   "reversed", "cancel...", "...rückbuch...", "...storn...", "...aufheb..."
//   ("Void of Authorization", "Reversal of General Account Hold",
//   "Rückbuchung allgemeiner Einbehaltung"), or says "release" or
//   "...freigabe..." outright ("Payment Review Release").
//
// An undoing alone ("Payment Reversal", "Rückbuchung") is a chargeback, a
// real payment; "Pending" or "Ausstehend" says nothing by itself, since a
// card payment not yet booked is a payment all the same.
enum class HoldRole { None, Hold, Release };
HoldRole holdRole(const QString& type, const QString& status);

// Marks LeftOut, with the reason, the Ready rows that hold money back and
// the Ready rows that release it, in pairs of one amount and the other
// sign, each with the nearest of the other role before it not yet paired
// (so a statement may list its newest rows first or last). Only pairs are
// left out: a pair changes no total, and a real payment is never dropped
// for its words alone. A hold whose release falls outside the statement is
// imported, and so is a release whose hold does, which evens them out.
// units holds the amount of every row with its sign as the statement
// writes it.
void leaveOutHolds(const ImportTable& table, const ColumnMap& columns,
                   std::vector<ImportRow>& rows, const std::vector<qint64>& units);

} // namespace quillary
