// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The register's own workings that its two source files share
// (register.cpp: the functions of the table; registerdata.cpp: the records
// with their entries). Not for other layers.

#include "reports/register.h"

#include <QSet>
#include <QString>
#include <optional>
#include <string_view>

namespace quillary {

class AmountReader;

namespace registerparts {

// text without its leading and trailing blanks.
std::string_view withoutBlanks(std::string_view text);
// The categories of each kind, to look a type up without going down a list.
const QSet<QString>& typeSet(Kind kind);
// The entry of record; with the record it replaces (before) and its entry
// (was), what the fields that did not change gave is taken over: a change
// of the kind and type of thousands of records reads no date again.
RegisterEntry readEntry(const TaxRecord& record, const DateReader& readDate,
                        const AmountReader& readAmount, const TaxRecord* before = nullptr,
                        const RegisterEntry* was = nullptr);
// The field a text column shows; none for the other columns.
std::optional<Field> textField(RegisterColumn column);

} // namespace registerparts

} // namespace quillary
