// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A data file's records, read from memory as the record window reads them:
// every field, the kind, the date and the amount; listed as Print All lists
// them; searched for texts of every script and for a piece of a field,
// which must find its record. The focused sibling of fuzz_datafile.

#include "recordchecks.h"

using namespace quillary;
using namespace quillary::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QLocale& locale = localeOfBytes(data, size);
    const std::vector<TaxRecord> records = recordsFrom(data, size);
    const AmountReader readAmount(locale);
    const DateReader& readDate = dateReaderFor(locale);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TaxRecord& r = records[i];
        FUZZ_CHECK(r.bytes() == QByteArray(reinterpret_cast<const char*>(data) + i * kRecordLength,
                                           kRecordLength),
                   QString::number(i));
        kindFromCode(r.kindCode());
        readDate(r.field(Field::Date));
        const CurrencyResult amount = readAmount(r.field(Field::Amount));
        FUZZ_CHECK(amount.status == textToCurrency(r.field(Field::Amount), locale).status,
                   r.field(Field::Amount));
    }
    FUZZ_CHECK(printAllListing(QStringLiteral("fuzz.dat"), records).size()
                   == 3 + 9 * qsizetype(records.size()),
               QString());
    checkSearch(records, data, size);
    return 0;
}
