// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A data file's records, from memory, in the register, sorted by the
// column the last byte chooses, both ways: each order holds every record
// once. The focused sibling of fuzz_datafile, with fuzz_registerview.

#include "recordchecks.h"

using namespace quillary;
using namespace quillary::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QLocale& locale = localeOfBytes(data, size);
    const RegisterData table(recordsFrom(data, size), locale);
    checkRegisterOrder(table, RegisterColumn(data[size - 1] % kRegisterColumns),
                       collatorFor(locale));
    return 0;
}
