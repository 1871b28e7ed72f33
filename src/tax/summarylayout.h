// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tax/summary.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

namespace quillary {

// One line of the summary as the window shows it and the printout prints it.
struct SummaryRow {
    enum class Style {
        SectionHeading, // the kind's title
        Category,       // a category with records
        EmptyCategory,  // a category without records, shown quieter
        Unlisted,       // a type found in records that is not in the list
        SectionTotal,
        Total,          // total income, total expenses, business result
        Remark,         // a line of text across the table (what the lines are of)
    };
    Style style = Style::Category;
    QString label{};
    QString note{};    // beside the label, e.g. for a type outside the list
    QString records{}; // number of records, empty where there is none
    QString figure{};  // the total in cents, as moneyText writes it
    double share = -1; // length of the bar, 0 to 1; negative: no bar
    QString line{};     // where the figure goes on the year's forms: "Sch C 8"
    QString lineNote{}; // what to know of that line (a limit, a share that counts)
    QString lastYear{}; // the same figure of the year before, when compared
    QString flag{};     // why the figure is worth a second look before filing
    // How many of the records have a receipt, "3 of 5"; empty where there
    // are no records, and where the receipts are not counted.
    QString receipts{};
};

inline const QString kUnlistedNote = QStringLiteral("not a category of the list");
inline const QString kReducesNote = QStringLiteral("taken off income");
inline const QString kReducedNote = QStringLiteral("less returns & allowances");
// The label of records whose type field is blank.
inline const QString kNoType = QStringLiteral("(no type)");

// The sections in order, then the totals after them. With hideEmpty the
// categories without records are left out.
std::vector<SummaryRow> summaryRows(const Summary& summary, bool hideEmpty,
                                    const QLocale& locale = QLocale());

// A figure cut where its decimal separator is, so that figures can be lined
// up on it: "12.5" gives "12" and ".5"; a figure without one is all whole.
struct FigureParts {
    QString whole;
    QString fraction; // with the separator
};
FigureParts splitFigure(const QString& figure, const QLocale& locale = QLocale());

// The columns of the not-counted list, in order.
enum NotCountedColumn { NcNumber, NcDate, NcAmount, NcDescription, NcReason, kNotCountedColumns };
QStringList notCountedHeaders();
QStringList notCountedCells(const NotCountedRecord& record);

// "3 of 5": how many of a category's records have at least one receipt;
// empty for a category without records.
QString receiptsText(int withReceipts, int records, const QLocale& locale = QLocale());

// The list of business expenses that want a receipt and have none.
inline const QString kReceiptsMissing = QStringLiteral("Receipts missing");
enum MissingReceiptColumn { MrNumber, MrDate, MrParty, MrDescription, MrCategory, MrAmount,
                            kMissingReceiptColumns };
QStringList missingReceiptHeaders();
// The amount as moneyText writes it in locale.
QStringList missingReceiptCells(const MissingReceipt& record, const QLocale& locale = QLocale());
// What stands in place of the list when there is none to show: that none
// is missing, or that the receipts cannot be counted and why; empty when
// some are missing or the summary was given no receipts.
QString receiptsMissingLine(const Summary& summary, const QLocale& locale = QLocale());
// The heading of the list, "Receipts missing: 3 records", or the line that
// stands in its place.
QString receiptsMissingTitle(const Summary& summary, const QLocale& locale = QLocale());

// "Not counted: none", "Not counted: 1 record", "Not counted: 3 records".
QString notCountedTitle(const Summary& summary);
// How many records the figures hold and how many were left out.
QString countsText(const Summary& summary, int recordsInFile);

// The printed summary: a heading, the rows and the records not counted.
struct SummaryPrintout {
    QString title;
    QStringList heading;
    // What to check before filing (flagsToCheck), printed first.
    QStringList flags;
    // Whether the rows carry form lines, and last year's figures; whether
    // the flags and the lines' notes are printed under the rows.
    bool lines = false;
    bool lastYear = false;
    bool notes = false;
    std::vector<SummaryRow> rows;
    QString notCountedTitle;
    std::vector<QStringList> notCounted; // cells in NotCountedColumn order
    // The worksheet ends with the receipts missing (when the summary was
    // given the receipts): their title (receiptsMissingTitle) and rows.
    bool receiptsMissing = false;
    QString receiptsMissingTitle;
    std::vector<QStringList> receiptsMissingRows; // cells in MissingReceiptColumn order
};

inline const QString kSummaryTitle = QStringLiteral("Tax Year Summary");

SummaryPrintout summaryPrintout(const Summary& summary, bool hideEmpty, const QString& file,
                                QDate printed, const QLocale& locale = QLocale());

// Splits blocks of the given heights into pages of pageHeight: answers the
// index of the first block of every page. A block is never split; a block
// that keeps with the next one (a heading) does not end a page when the next
// one can go with it; a block higher than a page has a page of its own.
std::vector<std::size_t> pageStarts(const std::vector<double>& heights,
                                    const std::vector<bool>& keepWithNext, double pageHeight);

} // namespace quillary
