// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// ofxreader/: the quillary-ofx helper, which reads one OFX or QFX file with
// libofx in a process of its own, so that whatever a bank's file does to
// that C code never reaches the program. It includes nothing of the program
// and nothing of the program includes it: the two meet only in the text the
// helper writes (see ofxoutput.h).
//
// This part works on the file's bytes before and beside libofx:
//   - the text is made UTF-8 whatever the file says of itself, and the
//     header of an SGML file (OFX 1.x) is written anew, so that libofx
//     neither converts it a second time nor cuts a line at a byte its
//     converter does not know;
//   - the values libofx does not hand on as written are read here: the date
//     posted (libofx gives a point in time, moved by the time zone written
//     after it), the amount (libofx gives a binary fraction), the payee's
//     name (libofx leaves the PAYEE aggregate out) and the institution;
//     and the name, memo and check number for when libofx loses them (the
//     date and amount as written are made values in ofxvalues.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillary::ofxreader {

enum class Charset { Utf8, Windows1252 };

struct PreparedText {
    // Empty when the file cannot be read at all; then problem says why.
    std::string text;
    std::string problem;
    bool xml = false;          // OFX 2.x: an XML declaration before <OFX>
    bool hasOfx = false;       // an <OFX> tag that libofx finds
    Charset charset = Charset::Utf8; // how the bytes were read
    std::string declared;      // the character set the header names, if any
};

// The file's bytes as libofx is given them: UTF-8 (a file that is valid
// UTF-8 is read as UTF-8 whatever its header says, any other as Windows
// code page 1252, of which Latin-1's letters are a part), without a byte
// order mark, and for SGML with a header of its own that says UTF-8.
PreparedText prepareText(std::string_view bytes);

bool isValidUtf8(std::string_view bytes);
// Code page 1252 to UTF-8; the five bytes it leaves undefined become U+FFFD.
std::string windows1252ToUtf8(std::string_view bytes);
// Valid UTF-8 of any bytes: a sequence that is not UTF-8 becomes U+FFFD,
// and so does a character cut short at the end.
std::string cleanUtf8(std::string_view bytes);
// The first bytes of text, at most max, without cutting a character.
std::string cutUtf8(std::string_view text, std::size_t max);

// What one STMTTRN holds as written, entities decoded, blanks at both ends
// dropped. The name, memo and check number stand in for libofx's when it
// drops them: it does so with an element written out of the order OFX
// prescribes.
struct RawTransaction {
    std::string fitId;
    std::string datePosted;
    std::string amount;
    std::string payee; // the NAME of a PAYEE aggregate
    std::string name;
    std::string memo;
    std::string checkNumber;
};

// A stretch of the text: from begin up to end.
struct TextRange {
    std::size_t begin = 0, end = 0;
};

struct RawStatement {
    std::vector<RawTransaction> transactions; // the first ones, up to the limit
    std::size_t count = 0;                    // all of them
    std::string fiOrg; // ORG and FID of the sign-on's FI aggregate
    std::string fiId;
    // Each aggregate libofx makes one transaction of, from the '<' of its
    // start tag to the '>' of its end tag, in the order of the text: a
    // STMTTRN, an INVBANKTRAN with the STMTTRN inside, an investment
    // transaction (BUYSTOCK, INCOME...). separable says that every one of
    // them can be cut out of the text without touching anything else that
    // libofx reads: each has its end tag, written as its start tag, in
    // capitals, and holds no account, status, statement or other
    // transaction. When it is false the ranges say nothing.
    std::vector<TextRange> aggregates;
    bool separable = true;
};

// Reads the tags of the (UTF-8) text up to </OFX>, SGML or XML alike:
// comments, processing instructions and declarations are skipped, CDATA
// sections are text. Linear in the text's length; transactions past limit
// are counted, not kept.
RawStatement scanRaw(std::string_view text, std::size_t limit = SIZE_MAX);

// The text with the transaction aggregates outside [first, last) of
// aggregates (see RawStatement) cut out, with the blanks between two
// aggregates cut out with them; everything else stays as it is. libofx
// reads each part of a statement so cut as it reads the same part of the
// whole: its time grows with the square of the transactions it holds at
// once, and a large statement is read much faster in parts.
std::string withAggregates(std::string_view text, const std::vector<TextRange>& aggregates,
                           std::size_t first, std::size_t last);

// A value as libofx keeps it: blanks, tabs and line breaks at both ends
// dropped, and the tabs, line breaks, backspaces and form feeds inside.
std::string libofxStrip(std::string_view value);

} // namespace quillary::ofxreader
