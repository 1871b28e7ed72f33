// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What quillary-ofx writes to its standard output: lines of UTF-8 text, one
// record a line, its fields separated by tabs, the first field naming the
// record. A backslash, tab, line feed and carriage return inside a field are
// written \\, \t, \n and \r. The program reads it in
// statements/ofxstatement.cpp; the two must change together, and the version
// with them.
//
//   quillary-ofx  VERSION                      the first line; VERSION is 1
//   charset       READ-AS  DECLARED            "utf-8" or "windows-1252"; what
//                                              the file's header names
//   fi            ORG  FID                     the institution of the sign-on
//   status        AGGREGATE  CODE  SEVERITY  MESSAGE  MEANING
//                                              each STATUS of the file: SONRS
//                                              for the sign-on, STMTTRNRS or
//                                              CCSTMTTRNRS for a statement;
//                                              SEVERITY INFO, WARN or ERROR;
//                                              MEANING libofx's name of the
//                                              code
//   account       KEY  TYPE  CURRENCY  NUMBER  BANK-ID
//                                              KEY names the account in the
//                                              transactions; TYPE CHECKING,
//                                              SAVINGS, MONEYMRKT, CREDITLINE,
//                                              CMA, CREDITCARD, INVESTMENT or
//                                              401K
//   transaction   ACCOUNT  FITID  DATE  AMOUNT  TRNTYPE  NAME  PAYEE  MEMO
//                 CHECKNUM  CORRECTFITID  CORRECTACTION  PROBLEM
//                                              DATE as written, YYYY-MM-DD;
//                                              AMOUNT exact decimal text with
//                                              a '.' ("-42.40"); either empty
//                                              when the file has none or when
//                                              PROBLEM says why it cannot be
//                                              read
//   warning       TEXT                         something the user should know
//   error         TEXT                         why nothing could be read
//   end           ACCOUNTS  TRANSACTIONS       the last line: how many account
//                                              and transaction lines came
//
// A reader skips records it does not know, and fields after the ones it
// knows, so that a later helper may add them without a new version.

#include <initializer_list>
#include <string>
#include <string_view>

namespace quillary::ofxreader {

inline constexpr int kOutputVersion = 1;

std::string escapeField(std::string_view text);

// Collects the lines; stops taking transactions once the text is as long
// as limit, so that a file of millions of tiny transactions cannot make an
// output that the program will not read.
class Output {
public:
    explicit Output(std::size_t limit) : limit_(limit) {}

    // The fields are UTF-8 (the caller's care); they are escaped here.
    void record(std::initializer_list<std::string_view> fields);
    bool full() const { return text_.size() >= limit_; }
    const std::string& text() const { return text_; }

private:
    std::size_t limit_;
    std::string text_;
};

} // namespace quillary::ofxreader
