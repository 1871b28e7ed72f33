// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the tests of the totals window share: its controls read, a type
// chosen as the mouse chooses it, records of every kind, and a test
// platform for each test under en_US.

#include "forms/totals/taxtot.h"
#include "forms/totals/totalsfixture.h"
#include "forms/totals/totalsmodel.h"
#include "platform/localeservices.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QStringList>

#include <memory>
#include <vector>

namespace quillary::test {

inline QAction* action(QWidget& w, const char* name)
{
    return child<QAction>(w, name);
}

inline QStringList comboEntries(QComboBox* combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

// The grid's descriptions, trimmed, in row order (the empty row excluded).
inline QStringList descriptions(const Taxtot& t)
{
    QStringList out;
    for (const TotalsRow& row : t.gridModel()->rows())
        out << trimBlanks(row[ColDescription]);
    return out;
}

inline QString label2(Taxtot& t)
{
    return child<QLabel>(t, "Label2")->text();
}

// Chooses an entry of the type list as the mouse does: the entry becomes
// current, then the list reports it activated, also when it was current.
inline void pickType(Taxtot& t, const QString& type)
{
    QComboBox* combo = child<QComboBox>(t, "Expense");
    const int index = combo->findText(type);
    QVERIFY2(index >= 0, qPrintable(type));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

inline std::vector<TaxRecord> totalsSamples()
{
    return {
        totalsRecord('0', QStringLiteral("Other"), QStringLiteral("10"), QStringLiteral("books"),
                   QStringLiteral("3/5/1996")),
        totalsRecord('1', QStringLiteral("Other"), QStringLiteral("40"), QStringLiteral("refund"),
                   QStringLiteral("1/9/1996")),
        totalsRecord('0', QStringLiteral("Medical and Dental Fees"), QStringLiteral("2.5"),
                   QStringLiteral("dentist"), QStringLiteral("2/1/1996")),
        totalsRecord('0', QStringLiteral("Other"), QStringLiteral("7.25"), QStringLiteral("pens"),
                   QStringLiteral("1/20/1996")),
        totalsRecord('2', QStringLiteral("Supplies"), QStringLiteral("99"), QStringLiteral("paper"),
                   QStringLiteral("1/1/1996")),
    };
}

// No Q_OBJECT: the tests deriving from it are the test objects.
class TaxtotFixture : public QObject {
protected:
    LocaleGuard locale_{QStringLiteral("en_US")};
    std::unique_ptr<TotalsEnv> env_;

    void initCase() { env_ = std::make_unique<TotalsEnv>(); }
    void cleanupCase()
    {
        QUILLARY_VERIFY_DIALOGS(env_->dialogs);
        env_.reset();
    }
};

} // namespace quillary::test
