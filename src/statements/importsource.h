// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "statements/csvimport.h"
#include "statements/importrules.h"

#include <vector>

namespace quillary {

// A statement being imported, whatever its format: the file's own table (a
// name for each column and the cells of each row, as the preview shows them
// and the rules look in them) and what each row of it becomes. A CSV file's
// table is its own; an OFX file's is made of the fields it names.
class ImportSource {
public:
    virtual ~ImportSource() = default;
    virtual const ImportTable& table() const = 0;
    // One for each row of the table.
    virtual const std::vector<ImportRow>& rows() const = 0;
    virtual std::vector<RuleRow> ruleRows() const = 0;
};

} // namespace quillary
