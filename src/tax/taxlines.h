// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/taxrecord.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace quillary {

// The forms a category's total is carried to.
enum class TaxForm { Form1040, Schedule1, ScheduleA, ScheduleC };
QString formName(TaxForm form);      // "Form 1040", "Schedule 1", "Schedule A", "Schedule C"
QString formShortName(TaxForm form); // "1040", "Sch 1", "Sch A", "Sch C"

// What one TXF summary record of a reference number is made of, as TXF
// V042 gives it: the whole total (record format 1), or a total per payer
// or per description, each named in its P line (record format 3).
enum class TxfSplit { None, Payer, Description };

// Where one category goes on the forms of one tax year.
struct TaxLine {
    bool hasLine = false;   // false: no line on the year's forms (no deduction); note says why
    TaxForm form = TaxForm::Form1040;
    QString line;           // as the form numbers it: "1a", "27a", "4a/4b"
    QString wording;        // the line's own short wording on the form
    int order = 0;          // the line's place among its form's lines, for listing a form in the form's order
    int txfRef = 0;         // TXF reference number (N...), 0: none
    int txfSign = 0;        // +1 or -1: the sign of the amount in a TXF file; 0 with no reference
    int txfFormat = 0;      // the reference number's TXF record format (1 or 3); 0 with no reference
    TxfSplit txfSplit = TxfSplit::None; // format 3: what each summary record stands for
    bool reduces = false;   // the total is taken off the form's income (Returns & Allowances)
    QString note;           // what the user must know more, may be empty
    QString label() const;  // "Sch C 8", "1040 1a", "Sch A 5b"; "" without a line
};

struct TaxYearInfo {
    int year = 0;           // the tax year asked for
    int tableYear = 0;      // the table's year used: year itself, the last year of the table for a later year, 0 before the first
    QString source;         // the source named for tableYear
    // What the user must check before filing with these lines: the year's
    // own caution from the table, the borrowing of the last year's lines
    // for a later year, or why there are no lines; "" when nothing.
    QString caution;
};

// The lines of every category by tax year, read from data: a new tax year
// is an entry in tax/taxforms/taxlines.json, not code.
class TaxLineTable {
public:
    static const TaxLineTable& builtIn();  // the resource, read once; a fault in it is a program fault (assert + empty table), the tests guard it
    static std::optional<TaxLineTable> parse(const QByteArray& json, QString* error); // refuses anything malformed, names why
    int firstYear() const;
    int lastYear() const;
    TaxYearInfo yearInfo(int year) const;
    // The line of a category (kind + type as in typeList, letter case aside) for a tax year;
    // a later year uses the last year's lines; none before the first year or for a type not in the kind's list.
    std::optional<TaxLine> line(int year, Kind kind, const QString& type) const;

private:
    struct Year {
        QString source;
        QString caution;
        QHash<QString, TaxLine> lines; // by lineKey()
    };
    static QString lineKey(Kind kind, const QString& type);

    int firstYear_ = 0;
    std::vector<Year> years_; // firstYear_, firstYear_ + 1, ...
};

} // namespace quillary
