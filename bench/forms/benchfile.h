// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The full file the window benchmarks work on: 32,767 records of ten years,
// of every kind and many types, and receipts tied to some of them.

#include "benchplatform.h"

#include "platform/localeservices.h"
#include "receipts/receiptstore.h"
#include "records/categories.h"

#include <QDate>
#include <QDir>

namespace quillary::bench {

inline TaxRecord fileRecord(int i)
{
    TaxRecord r;
    const Kind kind{i % 2 == 1, i % 5 == 0};
    r.setKind(kind);
    r.setField(Field::Date, shortDate(QDate(2016, 1, 1).addDays((i * 37) % 3650)));
    r.setField(Field::Amount, QString::number(((i * 7919) % 100000) / 100.0, 'f', 2));
    const QStringList& types = typeList(kind);
    r.setField(Field::Type, types.at(i % types.size()));
    r.setField(Field::Description, QStringLiteral("Purchase %1").arg(i % 4099));
    r.setField(Field::Party, QStringLiteral("Payee %1").arg(i % 97));
    r.setField(Field::PayMethod, QStringLiteral("Visa/Mastercard"));
    r.setField(Field::Invoice, QStringLiteral("N%1").arg(i));
    return r;
}

// The receipts of every sixth record up to count of them, every tenth of
// those with two, written as the program writes the index.
inline bool writeReceiptsOf(const BenchPlatform& platform, const std::vector<TaxRecord>& records,
                            int count)
{
    ReceiptIndex index;
    int tied = 0;
    for (std::size_t i = 0; i < records.size() && tied < count; i += 6, ++tied) {
        index.links.push_back(linkTo(QStringLiteral("receipt %1.pdf").arg(i), records[i]));
        if (tied % 10 == 0)
            index.links.push_back(linkTo(QStringLiteral("receipt %1 b.pdf").arg(i), records[i]));
    }
    const QString folder = receiptFolder(platform.dataPath);
    return QDir().mkpath(folder) && writeIndex(platform.files, folder, index);
}

} // namespace quillary::bench
