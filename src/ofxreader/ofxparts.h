// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Within the helper: what libofx hands over, and a large statement read in
// parts (see readOfx), the later half by a worker process of its own.

#include "ofxreader/ofxtext.h"

#include <array>
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace quillary::ofxreader {

struct Account {
    std::string key, type, currency, number, bankId;
};

struct Transaction {
    std::string account, fitId, type, name, memo, checkNumber, correctFitId, correctAction;
    bool investment = false;
    bool dateValid = false;
    std::time_t date = 0;
    bool amountValid = false;
    double amount = 0;
};

// What libofx hands over through its callbacks.
struct Collected {
    std::size_t maxTransactions = 0;
    std::vector<std::array<std::string, 5>> statuses;
    std::vector<Account> accounts;
    std::vector<Transaction> transactions;
    bool tooMany = false;
    // A later part of a statement read in parts (see readOfx): its
    // statuses and accounts are the first part's again.
    bool transactionsOnly = false;
};

enum class Run { Read, NotWritten, Threw };

// What reading came to; error is the errno of a copy not written.
struct Outcome {
    Run run = Run::Read;
    int error = 0;
};

// libofx on text, written to the file at copy; what it finds is added to c
// (ofxreader.cpp).
Outcome runLibofx(const std::string& copy, std::string_view text, Collected& c);

// A statement as it is read in parts (see readOfx).
struct Statement {
    std::string_view text;
    const std::vector<TextRange>& aggregates;
    std::size_t chunk;
    std::size_t parts;
};

// Parts [first, last) of the statement, one after the other, up to the
// first that cannot be read. Only the first part's statuses and accounts
// are taken: every part holds them all.
Outcome readParts(const Statement& s, std::size_t first, std::size_t last,
                  const std::string& copy, Collected& c);

// A process of its own that reads the later parts of a statement while
// this one reads the first. Whatever becomes of it becomes of the reader:
// a crash in libofx there is a crash of the reader, as it would be had the
// reader read the parts itself.
class Worker {
public:
    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() { stop(); }

    bool started() const { return pid_ > 0; }

    // Parts [first, s.parts); false when no process could be made, and
    // then the parts are the caller's.
    bool start(const Statement& s, std::size_t first, const std::string& copy,
               const Collected& c);
    // What the worker read, added to c. A worker that crashed crashes the
    // reader with the same signal; one that failed otherwise, or whose
    // bytes are not whole, aborts it.
    Outcome finish(Collected& c);
    // Ends the worker whose parts are not needed.
    Outcome stop();

private:
    int wait();

    pid_t pid_ = -1;
    int fd_ = -1;
};

} // namespace quillary::ofxreader
