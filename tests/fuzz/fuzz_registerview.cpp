// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A data file's records, from memory, as the register shows them: a filter
// lets a part of them through in file order, every cell has its text and
// its problem, and the copied rows are one line each. The focused sibling
// of fuzz_datafile, with fuzz_register.

#include "recordchecks.h"

using namespace quillary;
using namespace quillary::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QLocale& locale = localeOfBytes(data, size);
    checkRegisterView(RegisterData(recordsFrom(data, size), locale), data, size, locale);
    return 0;
}
