// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A data file's bytes, in memory, sorted by date and then by type as the
// record window's sorts sort them: every record kept, in the order its own
// fields call for, and the fragment after the last record kept behind
// them. The focused sibling of fuzz_datafile.

#include "recordchecks.h"

#include "records/sorting.h"

using namespace quillary;
using namespace quillary::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QLocale& locale = localeOfBytes(data, size);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<QByteArray> original = recordsOf(bytes);
    const QByteArray fragment = bytes.mid(qsizetype(original.size()) * kRecordLength);
    QByteArray contents = bytes;
    // Whether a record moved is what decides that the file is written.
    bool moved = sortByDate(contents, locale);
    const std::vector<QByteArray> byDate = sortedByDate(original, locale);
    FUZZ_CHECK(contents == joined(byDate) + fragment, QString());
    FUZZ_CHECK(moved == (contents != bytes), QString());
    const QByteArray dated = contents;
    moved = sortByType(contents);
    FUZZ_CHECK(contents == joined(sortedByType(byDate)) + fragment, QString());
    FUZZ_CHECK(moved == (contents != dated), QString());
    return 0;
}
