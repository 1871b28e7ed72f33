// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ofxreader/ofxtext.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quillary::ofxreader {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// Encodes one code point as UTF-8 of one to four bytes; callers keep c at or below U+10FFFF and
// outside the surrogates. For example 0xE9 falls in the two-byte branch: 0xC0 | (0xE9 >> 6) gives
// 0xC3 and 0x80 | (0xE9 & 0x3F) gives 0xA9.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The length of the valid UTF-8 sequence at text[i], 0 when there is none
// (an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t sequenceAt(std::string_view text, std::size_t i)
{
    const auto b = [&](std::size_t k) { return std::uint8_t(text[i + k]); };
    // Requires i < text.size(); left is then at least 1, so the lead byte can always be read.
    const std::size_t left = text.size() - i;
    const std::uint8_t c = b(0);
    if (c < 0x80)
        return 1;
    // Checks k < left before reading, so a sequence cut short by the end of the text yields 0
    // rather than reading past it.
    auto continuation = [&](std::size_t k) { return k < left && (b(k) & 0xC0) == 0x80; };
    // Leads 0xC0 and 0xC1 fall outside this range, which rejects the two-byte overlong forms of
    // ASCII.
    if (c >= 0xC2 && c <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        // The second byte decides the bounds: after 0xE0 it must be at least 0xA0 (no overlong
        // form), and after 0xED it must be below 0xA0 (no surrogate).
        if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) >= 0xA0))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        // After 0xF0 a second byte below 0x90 is overlong, and after 0xF4 one of 0x90 or above
        // lies beyond U+10FFFF.
        if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

// Code page 1252's characters for 0x80 to 0x9F; 0 where it has none.
constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// at must not pass the end of text, or substr throws; every caller passes 0 or an index inside the
// text.
bool startsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.substr(at, prefix.size()) == prefix;
}

// ASCII only and independent of locale, so tag names and header values compare the same on every
// system.
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

std::string upperCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

// The first place of <OFX> or <ofx>: the two spellings libofx looks for.
std::size_t ofxTag(std::string_view text)
{
    // Each find that fails gives npos, the largest size_t, so min picks whichever spelling comes
    // first; the result is npos only when both are absent.
    return std::min(text.find("<OFX>"), text.find("<ofx>"));
}

// The value of an SGML header field in the lines above <OFX>: up to the
// end of its line, or up to the next field where a file runs its header
// lines into each other without line breaks.
std::string headerValue(std::string_view header, std::string_view name)
{
    static constexpr std::array<std::string_view, 9> kFields = {
        "OFXHEADER:", "DATA:", "VERSION:", "SECURITY:", "ENCODING:", "CHARSET:",
        "COMPRESSION:", "OLDFILEUID:", "NEWFILEUID:"};
    // The colon keeps one name from matching inside another. As an example of the cut, the header
    // "ENCODING:USASCIICHARSET:1252" ends ENCODING's value at "CHARSET:" and gives "USASCII".
    const std::string key = std::string(name) + ':';
    const std::size_t at = header.find(key);
    if (at == std::string_view::npos)
        return {};
    // A '<' also ends the value, so a header that runs straight into <OFX> does not carry the tag
    // into the value.
    std::size_t end = header.find_first_of("\r\n<", at);
    if (end == std::string_view::npos)
        end = header.size();
    for (std::string_view field : kFields) {
        const std::size_t next = header.find(field, at + key.size());
        if (next != std::string_view::npos && next < end)
            end = next;
    }
    return libofxStrip(header.substr(at + key.size(), end - at - key.size()));
}

// The encoding an XML declaration names, if any.
std::string xmlEncoding(std::string_view header)
{
    const std::size_t decl = header.find("<?xml");
    if (decl == std::string_view::npos)
        return {};
    const std::size_t close = header.find("?>", decl);
    // Only the declaration itself is searched, so an "encoding" later in the text cannot be
    // mistaken for its attribute.
    const std::string_view inside = header.substr(decl, close == std::string_view::npos
                                                            ? std::string_view::npos
                                                            : close - decl);
    const std::size_t at = inside.find("encoding");
    if (at == std::string_view::npos)
        return {};
    const std::size_t quote = inside.find_first_of("\"'", at);
    if (quote == std::string_view::npos)
        return {};
    // The value closes at the same kind of quote that opened it: encoding='UTF-8' gives UTF-8 even
    // beside double quotes elsewhere.
    const std::size_t end = inside.find(inside[quote], quote + 1);
    if (end == std::string_view::npos)
        return {};
    return std::string(inside.substr(quote + 1, end - quote - 1));
}

// The header an SGML file is given: UTF-8, so that libofx converts nothing.
constexpr std::string_view kSgmlHeader = "OFXHEADER:100\n"
                                         "DATA:OFXSGML\n"
                                         "VERSION:102\n"
                                         "SECURITY:NONE\n"
                                         "ENCODING:UTF-8\n"
                                         "CHARSET:NONE\n"
                                         "COMPRESSION:NONE\n"
                                         "OLDFILEUID:NONE\n"
                                         "NEWFILEUID:NONE\n"
                                         "\n";

// ASCII letters and '_' only: a '<' followed by anything else is not taken for a tag.
bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.'
        || c == '_' || c == '-' || c == ':';
}

// Text with the character references and the entities XML predefines
// decoded; anything else that starts with '&' stays as it is.
void appendDecoded(std::string& out, std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t amp = text.find('&', i);
        // When no '&' is left, amp is npos and substr clamps the count, so the rest of the text is
        // appended before returning.
        out.append(text.substr(i, amp - i));
        if (amp == std::string_view::npos)
            return;
        i = amp;
        const std::size_t semi = text.find(';', amp);
        // Without a ';' the length is 0 and name stays empty, so the '&' is kept as text.
        const std::size_t len = semi == std::string_view::npos ? 0 : semi - amp - 1;
        // Names longer than 10 characters are not read as references, which bounds the digit loop
        // below.
        const std::string_view name = len > 0 && len <= 10 ? text.substr(amp + 1, len)
                                                           : std::string_view();
        static constexpr std::array<std::pair<std::string_view, char>, 5> kNamed = {
            {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}}};
        bool done = false;
        for (const auto& [entity, c] : kNamed) {
            if (name == entity) {
                out += c;
                done = true;
            }
        }
        if (!done && name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            std::uint32_t code = 0;
            // At least one digit is needed: "&#;" and "&#x;" stay as written.
            bool ok = name.size() > (hex ? 2u : 1u);
            for (std::size_t k = hex ? 2 : 1; ok && k < name.size(); ++k) {
                const char c = name[k];
                int digit = -1;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hex && upper(c) >= 'A' && upper(c) <= 'F')
                    digit = upper(c) - 'A' + 10;
                // Once code reaches 0x110000 ok stays false, so a long run of digits cannot wrap
                // code around to a valid value.
                ok = digit >= 0 && code < 0x110000;
                code = code * (hex ? 16 : 10) + std::uint32_t(std::max(digit, 0));
            }
            // Zero and the surrogates are refused as well. For example "&#x41;" appends 'A' and
            // "&#xD800;" is left as text.
            if (ok && code > 0 && code < 0x110000 && (code < 0xD800 || code > 0xDFFF)) {
                appendUtf8(out, char32_t(code));
                done = true;
            }
        }
        if (done) {
            i = semi + 1;
        } else {
            // An unknown reference such as "&foo;" keeps its '&' here; the loop then appends
            // "foo;" as ordinary text.
            out += '&';
            ++i;
        }
    }
}

// Far beyond any value of a statement; a value longer is read that far.
constexpr std::size_t kMaxValue = 64 * 1024;

// The aggregates of which libofx makes one transaction each.
bool isTransactionAggregate(std::string_view name)
{
    static constexpr std::array<std::string_view, 22> kNames = {
        "STMTTRN",  "INVBANKTRAN", "BUYDEBT",  "BUYMF",    "BUYOPT",         "BUYOTHER",
        "BUYSTOCK", "CLOSUREOPT",  "INCOME",   "INVEXPENSE", "JRNLFUND",     "JRNLSEC",
        "MARGININTEREST", "REINVEST", "RETOFCAP", "SELLDEBT", "SELLMF",       "SELLOPT",
        "SELLOTHER", "SELLSTOCK",  "SPLIT",    "TRANSFER"};
    // The match is exact, so callers pass the name already upper-cased.
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

// Aggregates that libofx reads as a whole or for the statement: a
// transaction aggregate that holds one of them, or its end, cannot be cut
// out without changing what libofx finds in the rest.
bool isStructure(std::string_view name)
{
    static constexpr std::array<std::string_view, 18> kNames = {
        "OFX",         "SIGNONMSGSRSV1", "SONRS",        "STATUS",       "STMTTRNRS",
        "CCSTMTTRNRS", "INVSTMTTRNRS",   "STMTRS",       "CCSTMTRS",     "INVSTMTRS",
        "BANKACCTFROM", "CCACCTFROM",    "INVACCTFROM",  "BANKTRANLIST", "INVTRANLIST",
        "SECLIST",     "LEDGERBAL",      "AVAILBAL"};
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

bool isBlank(std::string_view text)
{
    // An empty text counts as blank, which lets withAggregates drop the nothing between two
    // adjacent aggregates.
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    // Advances one whole sequence at a time, so a continuation byte without a lead byte makes
    // sequenceAt return 0 and the text invalid; an empty text is valid.
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = sequenceAt(bytes, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    // Reserves about a quarter more than the input, since every byte of 0x80 or above grows to two
    // or three bytes.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char byte : bytes) {
        const auto b = std::uint8_t(byte);
        if (b < 0x80)
            out += byte;
        else if (b < 0xA0)
            kHigh1252[b - 0x80] ? appendUtf8(out, kHigh1252[b - 0x80]) : void(out += kReplacement);
        else
            appendUtf8(out, b);
    }
    return out;
}

std::string cleanUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = sequenceAt(bytes, i);
        if (n == 0) {
            // Each byte that starts no valid sequence becomes one U+FFFD and the scan moves on by
            // a single byte. For example "A\xE9B" gives A, U+FFFD, B, and a lone "\xC3" at the end
            // gives one U+FFFD.
            out += kReplacement;
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string cutUtf8(std::string_view text, std::size_t max)
{
    if (text.size() <= max)
        return std::string(text);
    std::size_t end = max;
    // text[end] exists because the text is longer than max. The cut steps back over continuation
    // bytes to the lead byte of a character, so "é" (C3 A9) cut to 1 byte gives an empty string.
    while (end > 0 && (std::uint8_t(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

PreparedText prepareText(std::string_view bytes)
{
    PreparedText out;
    // A UTF-16 byte order mark stops reading at once: text stays empty and problem is set.
    if (startsWith(bytes, 0, "\xFF\xFE") || startsWith(bytes, 0, "\xFE\xFF")) {
        out.problem = "The file is written in UTF-16, which OFX and QFX files are not.";
        return out;
    }
    // The UTF-8 byte order mark is dropped before the validity test, so such a file is read as
    // UTF-8.
    if (startsWith(bytes, 0, "\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    std::string text;
    // A file that is valid UTF-8 is taken as UTF-8 before its header is looked at; only the other
    // files fall back to code page 1252.
    if (isValidUtf8(bytes)) {
        out.charset = Charset::Utf8;
        text.assign(bytes);
    } else {
        out.charset = Charset::Windows1252;
        text = windows1252ToUtf8(bytes);
    }

    const std::size_t start = ofxTag(text);
    out.hasOfx = start != std::string::npos;
    // With no <OFX>, substr(0, npos) makes the whole text the header.
    const std::string_view header = std::string_view(text).substr(0, start);
    out.xml = header.find("<?xml") != std::string_view::npos;
    // An XML file is handed on whole, declaration included; only its named encoding is recorded.
    if (out.xml) {
        out.declared = xmlEncoding(header);
        out.text = std::move(text);
        return out;
    }
    const std::string encoding = upperCase(headerValue(header, "ENCODING"));
    // When ENCODING names UTF-8 or UNICODE, declared is UTF-8; otherwise it is the CHARSET field.
    out.declared = encoding == "UTF-8" || encoding == "UNICODE" ? std::string("UTF-8")
                                                               : headerValue(header, "CHARSET");
    // Everything before <OFX> is replaced by kSgmlHeader. An SGML text without <OFX> is left
    // empty, and hasOfx is false.
    if (out.hasOfx) {
        out.text.reserve(kSgmlHeader.size() + text.size() - start);
        out.text.append(kSgmlHeader);
        out.text.append(std::string_view(text).substr(start));
    }
    return out;
}

std::string libofxStrip(std::string_view value)
{
    static constexpr std::string_view kBlank = " \b\f\n\r\t\v";
    const std::size_t first = value.find_first_not_of(kBlank);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = value.find_last_not_of(kBlank);
    std::string out;
    out.reserve(last - first + 1);
    // Only the ends lose spaces; inside, every listed character except the space is removed, so "
    // A\tB C \n" becomes "AB C".
    for (char c : value.substr(first, last - first + 1))
        if (kBlank.substr(1).find(c) == std::string_view::npos)
            out += c;
    return out;
}

RawStatement scanRaw(std::string_view text, std::size_t limit)
{
    RawStatement out;
    RawTransaction transaction;
    bool inTransaction = false, inPayee = false, inSignOn = false, inFi = false;
    // SGML leaves out most end tags, so a value runs from its start tag to the next tag of any
    // kind.
    std::string element; // the element whose value is being read
    std::string value;
    std::string aggregate; // the transaction aggregate open, for cutting it out
    std::size_t aggregateStart = 0;

    // Called at every tag and once at the end. It stores the value only for the fields listed
    // here, and then clears element so that text between tags is not gathered for nothing.
    auto takeValue = [&]() {
        if (element.empty())
            return;
        std::string v = libofxStrip(value);
        if (inTransaction) {
            if (element == "FITID")
                transaction.fitId = std::move(v);
            else if (element == "DTPOSTED")
                transaction.datePosted = std::move(v);
            else if (element == "TRNAMT")
                transaction.amount = std::move(v);
            else if (element == "NAME")
                (inPayee ? transaction.payee : transaction.name) = std::move(v);
            else if (element == "MEMO")
                transaction.memo = std::move(v);
            else if (element == "CHECKNUM")
                transaction.checkNumber = std::move(v);
        } else if (inFi) {
            // ORG and FID count only inside the FI of the sign-on, and the first of each is kept.
            if (element == "ORG" && out.fiOrg.empty())
                out.fiOrg = std::move(v);
            else if (element == "FID" && out.fiId.empty())
                out.fiId = std::move(v);
        }
        element.clear();
        value.clear();
    };
    auto endTransaction = [&]() {
        // Every transaction is counted, but only the first limit are kept: with limit 2 and three
        // STMTTRN, count is 3 and two are stored.
        if (inTransaction && ++out.count <= limit)
            out.transactions.push_back(std::move(transaction));
        transaction = RawTransaction();
        inTransaction = inPayee = false;
    };
    // The cut is made before decoding, and decoding never lengthens text, so value stays within
    // kMaxValue. CDATA passes decode false and stays as written.
    auto addText = [&](std::string_view part, bool decode = true) {
        if (element.empty() || value.size() >= kMaxValue)
            return;
        part = part.substr(0, kMaxValue - value.size());
        if (decode)
            appendDecoded(value, part);
        else
            value.append(part);
    };
    // The end of a construct that closes with `close`, or of the text.
    auto skipPast = [&](std::size_t from, std::string_view close) {
        const std::size_t at = text.find(close, from);
        return at == std::string_view::npos ? text.size() : at + close.size();
    };

    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            // min turns npos into the end of the text, so trailing text after the last tag is
            // still read.
            const std::size_t next = std::min(text.find('<', i), text.size());
            addText(text.substr(i, next - i));
            i = next;
            continue;
        }
        if (startsWith(text, i, "<![CDATA[")) {
            const std::size_t begin = i + 9;
            // A CDATA section with no "]]>" runs to the end of the text.
            const std::size_t end = std::min(text.find("]]>", begin), text.size());
            addText(text.substr(begin, end - begin), false);
            i = std::min(end + 3, text.size());
            continue;
        }
        if (startsWith(text, i, "<!--")) {
            i = skipPast(i + 4, "-->");
            continue;
        }
        if (startsWith(text, i, "<?")) {
            i = skipPast(i + 2, "?>");
            continue;
        }
        if (startsWith(text, i, "<!")) {
            i = skipPast(i + 2, ">");
            continue;
        }
        const bool endTag = startsWith(text, i, "</");
        const std::size_t nameStart = i + (endTag ? 2 : 1);
        // A '<' that starts no name (as in "a < b" or "<1") is read as text and the scan moves on
        // by one byte.
        if (nameStart >= text.size() || !isNameStart(text[nameStart])) {
            addText(text.substr(i, 1)); // a '<' that starts no tag is text
            ++i;
            continue;
        }
        std::size_t nameEnd = nameStart;
        // The name ends at the first character that is not a name character, e.g. at the '>' of
        // "<STMTTRN>".
        while (nameEnd < text.size() && isNameChar(text[nameEnd]))
            ++nameEnd;
        const std::string_view writtenName = text.substr(nameStart, nameEnd - nameStart);
        const std::string name = upperCase(writtenName);
        // A tag ends at its '>', or where the next one starts when it has
        // none.
        const std::size_t close = std::min(text.find_first_of("<>", nameEnd), text.size());
        const bool closed = close < text.size() && text[close] == '>';
        // close is past nameEnd, so close - 1 is at least nameStart; "<X/>" is an empty element
        // and opens no value.
        const bool empty = closed && text[close - 1] == '/';
        const std::size_t tagStart = i;
        i = closed ? close + 1 : close;
        // The value is ended before the tag is handled, so a field is stored while it is still
        // inside its transaction and before any STMTTRN end tag resets it.
        takeValue(); // any tag ends the value before it

        // Where the transaction aggregates start and end. Anything that
        // libofx might read otherwise than this scanner (a tag in small
        // letters, which XML does not take for the same, one without its
        // '>', an end tag left out) makes the text one not to be cut.
        if (out.separable) {
            const bool transactionTag = isTransactionAggregate(name);
            // Equal only when no small letter was written, since upperCase changes nothing else.
            const bool plain = closed && !empty && writtenName == name;
            if (aggregate.empty()) {
                // Only a plain start tag opens an aggregate; an end tag, or one written otherwise,
                // outside any aggregate gives up the cutting.
                if (transactionTag && !endTag && plain) {
                    aggregate = name;
                    aggregateStart = tagStart;
                } else if (transactionTag) {
                    out.separable = false;
                }
            } else if (endTag && name == aggregate) {
                // The range runs from the '<' of the start tag to just past the end tag, and i
                // already points there.
                out.separable = plain;
                out.aggregates.push_back({aggregateStart, i});
                aggregate.clear();
            } else if (isStructure(name)
                       || (transactionTag
                           && !(aggregate == "INVBANKTRAN" && name == "STMTTRN" && plain))) {
                // Inside an open aggregate, any structure tag or any further transaction tag gives
                // up the cutting. The only nested tag allowed is a plain STMTTRN, start or end,
                // inside INVBANKTRAN.
                out.separable = false;
            }
        }

        if (endTag) {
            // The end of the transaction list or of the statement also ends an open STMTTRN, for
            // SGML that leaves out its end tag; endTransaction does nothing beyond a reset when
            // none is open.
            if (name == "STMTTRN" || name == "BANKTRANLIST" || name == "STMTRS"
                || name == "CCSTMTRS")
                endTransaction();
            else if (name == "PAYEE")
                inPayee = false;
            else if (name == "FI")
                inFi = false;
            else if (name == "SONRS")
                inSignOn = inFi = false;
            else if (name == "OFX")
                break;
        } else if (name == "STMTTRN") {
            endTransaction(); // SGML that leaves out the end tag
            inTransaction = true;
        } else if (name == "PAYEE") {
            // Outside a transaction a PAYEE changes nothing, so a NAME there is not taken as a
            // payee's.
            inPayee = inTransaction;
        } else if (name == "SONRS") {
            inSignOn = true;
        } else if (name == "FI") {
            inFi = inSignOn;
        } else if (!empty) {
            // Any other start tag, aggregates included, becomes the element; takeValue drops the
            // text of those it does not know.
            element = name;
        }
    }
    // Text that ends without </OFX> still gives its last value and its last transaction.
    takeValue();
    endTransaction();
    if (!aggregate.empty())
        out.separable = false;
    // The ranges are cleared, so a caller finds none to cut by.
    if (!out.separable)
        out.aggregates.clear();
    return out;
}

std::string withAggregates(std::string_view text, const std::vector<TextRange>& aggregates,
                           std::size_t first, std::size_t last)
{
    std::string out;
    std::size_t at = 0;       // the text up to here is done
    // It starts true so that text before the first aggregate is always kept.
    bool keptBefore = true;   // the aggregate before at was kept, or there was none
    for (std::size_t k = 0; k < aggregates.size(); ++k) {
        const bool keep = k >= first && k < last;
        // The aggregates must be in the order of the text and must not overlap, as scanRaw gives
        // them; otherwise begin - at wraps around.
        const std::string_view between = text.substr(at, aggregates[k].begin - at);
        // Blanks between aggregates are nothing to libofx; a part of a
        // large statement would be mostly empty lines without this.
        if (!(k > 0 && isBlank(between) && !(keptBefore && keep)))
            out.append(between);
        if (keep)
            out.append(text.substr(aggregates[k].begin, aggregates[k].end - aggregates[k].begin));
        at = aggregates[k].end;
        keptBefore = keep;
    }
    // The text after the last aggregate is always kept; with no aggregates the whole text comes
    // back.
    out.append(text.substr(at));
    return out;
}

} // namespace quillary::ofxreader
