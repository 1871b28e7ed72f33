// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A data file's records, from memory, summed up as the tax year summary
// sums them: each record's year is its date's, and for all years or for
// the year the last byte chooses among theirs, each kind's figure is its
// records' amounts added as the totals window adds them. The focused
// sibling of fuzz_datafile.

#include "recordchecks.h"

using namespace quillary;
using namespace quillary::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QLocale& locale = localeOfBytes(data, size);
    const DatedRecords dated(recordsFrom(data, size), locale);
    checkYears(dated, locale);
    const std::vector<int>& years = dated.years();
    const std::size_t choice = data[size - 1] % (years.size() + 1);
    checkSummaryOfYear(dated, choice == years.size() ? YearChoice() : years[choice], locale);
    return 0;
}
