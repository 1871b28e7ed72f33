// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The summary's figures from beside the records: the miles of the mileage
// log and the Forms 1099 of the payees.
#include "forms/summary/taxsum.h"

#include "mileage/mileagefigures.h"
#include "mileage/mileagerates.h"
#include "tax/mileagelines.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

namespace quillary {

void Taxsum::countForms1099(bool whateverShown)
{
    // Only the arrangement by tax form asks Schedule C's questions: the
    // records are read for the payees then, once. They are a question of
    // the whole year, not asked of a part of it.
    if (forms1099_ || !summary_.year || summary_.period
        || (!whateverShown && Arrangement(arrangement_->currentData().toInt()) != Arrangement::ByTaxForm))
        return;
    if (!payeeData_)
        payeeData_ = std::make_unique<RegisterData>(records_.records());
    forms1099_ = formsOfYear(*payeeData_, *summary_.year, payeeBook_);
    if (!payeesUnread_.isEmpty()) {
        QString& caution = forms1099_->facts.caution;
        caution += QStringLiteral("%1The payee file could not be read (%2): no merges or payee details are counted.")
                       .arg(caution.isEmpty() ? QString() : QStringLiteral(" "), payeesUnread_);
    }
}

void Taxsum::countMileage()
{
    mileage_.reset();
    mileageLast_.reset();
    if (!summary_.year)
        return;
    const int year = *summary_.year;
    const MileageRates& rates = MileageRates::builtIn();
    // Car expenses recorded with no business trip logged want a log.
    auto carRecords = [](const Summary& s) {
        for (const SummaryLine& line : s.sections[2].lines) {
            if (line.type == kCarCategory)
                return line.records > 0;
        }
        return false;
    };
    // A part of the year counts the trips made in it, and is set beside
    // the same part of the year before.
    const std::optional<TaxPeriod> part = summary_.period;
    auto figures = [&](const std::optional<TaxPeriod>& within, int of, bool carExpenses) {
        return within ? mileageOnForms(mileageFile_.log.between(within->first, within->last), of, rates,
                                       carExpenses)
                      : mileageOnForms(mileageFile_.log, of, rates, carExpenses);
    };
    mileage_ = figures(part, year, carRecords(summary_));
    if (!mileageFile_.writable())
        mileage_->warnings.prepend(QStringLiteral("'%1' cannot be read: %2")
                                       .arg(QDir::toNativeSeparators(mileagePath(QFileInfo(state_.filename).absoluteFilePath())),
                                            mileageFile_.problems.value(0)));
    if (lastYear_)
        mileageLast_ = figures(part ? std::optional<TaxPeriod>(part->inYear(year - 1)) : std::nullopt,
                               year - 1, false);
}

} // namespace quillary
