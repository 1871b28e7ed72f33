// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A data file's records, from memory, totalled as the totals window totals
// them for every kind and type, and summed up for their years: each
// listing's rows and total are a plain reading's, and for all years each
// kind's figure in the summary is the totals window's total of the kind.
// The focused sibling of fuzz_datafile.

#include "recordchecks.h"

using namespace quillary;
using namespace quillary::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QLocale& locale = localeOfBytes(data, size);
    const std::vector<TaxRecord> records = recordsFrom(data, size);
    checkTotals(records, locale);
    checkSummary(records, locale);
    return 0;
}
