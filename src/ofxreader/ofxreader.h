// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Reading one OFX or QFX file with libofx into the lines of ofxoutput.h.
// libofx is the judge of what the file holds: its accounts, which
// transactions belong to which, their ids, types, names, memos and check
// numbers, and the statuses. Of each transaction the date posted, the amount
// and the payee's name are taken as written in the file (see ofxtext.h),
// found again by the transaction's FITID; where they cannot be found, libofx's
// own values stand in.
//
// Not for two threads at once: libofx keeps state of its own between calls
// and reads its temporary folder from the environment.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillary::ofxreader {

struct ReaderLimits {
    // Far beyond a year of statements of any account.
    std::size_t maxFileSize = 16 * 1024 * 1024;
    // Well over the records a data file holds.
    std::size_t maxTransactions = 40000;
    // Far below what the program reads back (see platform/helperprocess.h).
    std::size_t maxOutput = 24 * 1024 * 1024;
    // The transactions libofx is given at once when a statement holds
    // more (see readOfx); 0 gives it the whole file. libofx takes a time
    // that grows with the square of the transactions, and some 7 ms for
    // each file besides (it loads its DTD): parts of 1500 are about where
    // the two cost the same, and the fewest in all.
    std::size_t chunkSize = 1500;
    // Processes that read the parts at once: with 2, a process of its own
    // reads the later half (see readOfx).
    unsigned workers = 2;
};

// Reads bytes as an OFX file. workDir is a folder of the caller's own: the
// copies that libofx reads and libofx's temporary files are written there
// and removed again. Never fails: what cannot be read is an error line. A
// statement of more transactions than limits.chunkSize is read in parts,
// with limits.workers above 1 the later half in a process forked for it,
// which ends before readOfx returns; a crash there is a crash here.
std::string readOfx(std::string_view bytes, const std::string& workDir,
                    const ReaderLimits& limits = {});

// The same for the file at path, read only when it is an ordinary file no
// larger than the limit (never waiting on a named pipe put in its place).
std::string readOfxFile(const std::string& path, const std::string& workDir,
                        const ReaderLimits& limits = {});

// Stops libofx printing its findings: they go to the standard output, where
// they would mix with the lines of the format, and say nothing a user can
// act on. Once, before the first file.
void quietLibofx();

// The whole output of a reader that could not read: one error line.
std::string readerError(const std::string& why);

} // namespace quillary::ofxreader
