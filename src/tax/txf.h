// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/localeservices.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

namespace quillary {

// The Tax Exchange Format, version 042, which desktop tax programs import
// ("Other Financial Software (TXF File)"): the year's category totals,
// each under the tax line (reference number) the user gave its category,
// and on request the records behind each total.
//
// A TXF file is ASCII, one field a line, each line a letter saying what the
// field is followed at once by its value, every line ended by CR LF; a
// record is a run of fields closed by a line holding only "^". The file as
// written here:
//
//   V042                     header: the format's version,
//   A<program>               the program that wrote the file,
//   D<MM/DD/YYYY>            the day it was written,
//   ^
//   TD                       for each item, when details are asked for, a
//   N<ref>                   detail record per record behind the total,
//   C1                       ahead of the item's summary (the format puts
//   L<line>                  details before the summary they support),
//   $<amount>
//   X<detail>                the record's date and description (below),
//   ^
//   TS                       the item's summary record,
//   N<ref>
//   C1
//   L<line>
//   $<amount>
//   P<text>                  only for an item that has a text,
//   ^
//
// N is the tax line's reference number. C is the copy of a form that may be
// filed more than once (a second Schedule C); the program keeps one, so it
// is always 1. L tells apart the lines of one reference number that a tax
// program lists one by one (interest from two banks, each named in its P
// line): the first item of a reference number is line 1, the next item of
// the same number line 2, and so on, its details with it. Items are written
// in the order given.
//
// Amounts: income positive, expenses and money spent negative, as the tax
// programs expect. The program shows every total as a positive figure, so
// an item's sign says which it is: an expense item's total and each of its
// records are written negated (a refund among the expenses, a negative
// record, comes out positive).
//
// The detail line: V042 has no date field in a detail record; the date goes
// into the X line, in the columns the format recommends so that a tax
// program may pick the parts out: the date in columns 1 to 10, the account
// (30 columns) and the check number (6 columns) left blank, since records
// here have neither, and from column 50 the description where the payee
// goes. A description longer than the payee's 40 columns runs on into the
// memo's. An unreadable date leaves its columns blank; nothing is written
// after the last character that is not a blank.

struct TxfDetail {
    QDate date;
    QString description; // any text; made safe by txfText
    Currency amount;     // as it adds to the total, positive as the total is
};

struct TxfItem {
    int ref = 0;    // the tax line's reference number
    int sign = -1;  // +1: written as the total is (income); -1 (or any
                    // negative): written negated (expenses)
    Currency total; // the category's total as the program shows it
    // The P line, for the tax lines whose record format has one (format 3:
    // the payer of interest, the kind of an other expense). Empty: no P line.
    QString text;
    std::vector<TxfDetail> details; // written when TxfOptions::details
};

struct TxfOptions {
    QString program; // "Quillary 2.1"
    QDate exported;  // the D line; an invalid date: today
    bool details = false;
};

// The whole file, as bytes to write unchanged.
QByteArray txfFile(const std::vector<TxfItem>& items, const TxfOptions& options);

// Text a line of the file can hold: ASCII only, so letters with accents
// lose them (é to e, ß to ss, æ to ae, ł to l), typographic quotes and
// dashes become plain ones and any other character is left out; "^", which
// closes a record, is left out; line breaks and tabs become a blank, runs of
// blanks one blank, blanks at either end are dropped, and the text is cut
// to 60 characters.
QString txfText(const QString& text);

// An amount as the $ line holds it: the cents with "." before them, no
// grouping, "-" before a negative amount. Tenths and hundredths of a cent
// are rounded as the program shows figures (half a cent away from zero);
// an amount that rounds to nothing has no sign.
QString txfAmount(Currency value);

// The name a save dialog suggests for the TXF file of a year: the data
// file's name without its extension and the year ("Taxrecs 2025.txf" for
// "/home/ann/Taxrecs.dat"); the name only, without the folder. A year below
// 1 is left out.
QString txfFileName(const QString& dataFileName, int year);

} // namespace quillary
