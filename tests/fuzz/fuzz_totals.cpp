// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A data file's records, from memory, totalled as the totals window totals
// them: for the kind the last byte chooses, of all types, of each listed
// type the records hold and of one they do not, the listing's rows and
// total are a plain reading's. The focused sibling of fuzz_datafile.

#include "recordchecks.h"

using namespace quillary;
using namespace quillary::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QLocale& locale = localeOfBytes(data, size);
    checkTotalsOfKind(recordsFrom(data, size), char('0' + data[size - 1] % 4), locale);
    return 0;
}
