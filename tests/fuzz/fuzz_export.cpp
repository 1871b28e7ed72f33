// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A data file's records, from memory, exported as CSV: one row for each
// record, the file marked as UTF-8. The focused sibling of fuzz_datafile.

#include "recordchecks.h"

using namespace quillary;
using namespace quillary::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    checkExport(recordsFrom(data, size), localeOfBytes(data, size));
    return 0;
}
