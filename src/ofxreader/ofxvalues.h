// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The values of a transaction that libofx does not hand on as written (see
// ofxtext.h), read from the file's own text.

#include <optional>
#include <string>
#include <string_view>

namespace quillary::ofxreader {

// The date a DTPOSTED names, as written (YYYYMMDD, then anything: the time
// and its zone do not move the day), as YYYY-MM-DD; none when its first
// eight characters are no date of the calendar.
std::optional<std::string> isoDate(std::string_view written);

// An amount as exact decimal text ("-1234.5"): a sign, digits and a '.' or
// ',' before the decimals; where both marks appear, the last is the decimal
// mark and the others separate groups of three digits. None for anything
// else.
std::optional<std::string> decimalAmount(std::string_view written);

} // namespace quillary::ofxreader
