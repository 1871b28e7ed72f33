// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A file of split payments' bytes, whatever they are, as the program meets
// them beside a data file. Nothing may crash, leak or hang; every payment
// read names a whole payment; what was read must write back and read again
// the same; and the payments found among records are only those two or
// more records share.

#include "fuzzing.h"

#include "records/splitchanges.h"
#include "records/splitfile.h"
#include "records/taxrecord.h"

#include <QHash>

using namespace quillary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const SplitFile read = decodeSplits(bytes);
    FUZZ_CHECK(read.status != SplitFileStatus::Missing, QString());
    FUZZ_CHECK((read.status == SplitFileStatus::Ok) == read.problems.isEmpty(), read.problems.join(u' '));
    FUZZ_CHECK(read.status != SplitFileStatus::Unreadable || read.payments.keys.empty(), QString());
    FUZZ_CHECK(read.payments.keys.size() <= std::size_t(kMaxSplitPayments), QString());
    QSet<QByteArray> seen;
    for (const QByteArray& key : read.payments.keys) {
        FUZZ_CHECK(key.size() == 65, QString::number(key.size()));
        FUZZ_CHECK(!seen.contains(key), QString());
        seen.insert(key);
    }

    const QByteArray written = encodeSplits(read.payments);
    const SplitFile again = decodeSplits(written);
    FUZZ_CHECK(again.status == SplitFileStatus::Ok, again.problems.join(u' '));
    FUZZ_CHECK(again.payments == read.payments, QString());
    FUZZ_CHECK(encodeSplits(again.payments) == written, QString());

    // Records made of the payments read, the first one twice: only it is
    // split.
    std::vector<TaxRecord> records;
    for (const QByteArray& key : read.payments.keys) {
        TaxRecord r;
        r.setField(Field::Amount, QStringLiteral("1"));
        QByteArray raw = r.bytes();
        raw.replace(1, 15, key.mid(0, 15));
        raw.replace(30, 10, key.mid(15, 10));
        raw.replace(40, 20, key.mid(25, 20));
        raw.replace(90, 20, key.mid(45, 20));
        records.push_back(TaxRecord::fromBytes(raw));
        FUZZ_CHECK(paymentKey(records.back()) == key, QString());
    }
    if (!records.empty())
        records.push_back(records.front());
    const QSet<QByteArray> split = splitKeysIn(read.payments, records);
    FUZZ_CHECK(split.size() == (records.empty() ? 0 : 1), QString::number(split.size()));
    FUZZ_CHECK(withoutStale(read.payments, records) == read.payments, QString());
    return 0;
}
