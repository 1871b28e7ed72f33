// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A data file's records, from memory, in the register: each column's order
// both ways holds every record once, a filter lets through a part of them
// in that order, every cell has its text and the copied rows one line each.
// The focused sibling of fuzz_datafile.

#include "recordchecks.h"

using namespace quillary;
using namespace quillary::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QLocale& locale = localeOfBytes(data, size);
    checkRegister(recordsFrom(data, size), data, size, locale);
    return 0;
}
