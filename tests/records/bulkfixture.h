// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the tests of the changes of many records share: the day they run
// on, the moment of their deletes, and a deleted record kept from before.

#include "records/deletedrecords.h"
#include "support/records.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QList>
#include <QStringList>

namespace quillary::test::bulk {

inline const QDate kToday(2024, 3, 14);
inline const QDateTime kWhen(kToday, QTime(10, 30, 15, 123));

inline QList<int> oneTo(int count)
{
    QList<int> numbers;
    for (int n = 1; n <= count; ++n)
        numbers << n;
    return numbers;
}

// A deleted record kept from an earlier day, which every change here must
// leave among the deleted records as it was.
inline DeletedEntry earlierEntry()
{
    DeletedEntry e;
    e.record = numberedRecord(99);
    e.deletedAt = QDateTime(kToday.addDays(-2), QTime(9, 0));
    e.position = 3;
    return e;
}

inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace quillary::test::bulk
