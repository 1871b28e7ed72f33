// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ofxreader/ofxvalues.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace quillary::ofxreader {

std::optional<std::string> isoDate(std::string_view written)
{
    if (written.size() < 8)
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    std::size_t at = 0;
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < widths[p]; ++k, ++at) {
            const char c = written[at];
            if (c < '0' || c > '9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    }
    const int year = parts[0], month = parts[1], day = parts[2];
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[std::size_t(month - 1)] + (month == 2 && leap ? 1 : 0))
        return std::nullopt;
    return std::string(written.substr(0, 4)) + '-' + std::string(written.substr(4, 2)) + '-'
        + std::string(written.substr(6, 2));
}

std::optional<std::string> decimalAmount(std::string_view written)
{
    constexpr std::size_t kMaxDigits = 30;
    std::string_view body = written;
    bool negative = false;
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body.empty() || body.size() > kMaxDigits + 10
        || body.find_first_not_of("0123456789.,") != std::string_view::npos)
        return std::nullopt;

    const std::size_t dots = std::size_t(std::count(body.begin(), body.end(), '.'));
    const std::size_t commas = std::size_t(std::count(body.begin(), body.end(), ','));
    // The decimal mark: the last mark when both kinds appear, else a mark
    // written once. The other marks separate groups of three digits.
    std::size_t decimal = std::string_view::npos;
    if (dots > 0 && commas > 0)
        decimal = body.find_last_of(".,");
    else if (dots + commas == 1)
        decimal = body.find_first_of(".,");
    const std::string_view whole = body.substr(0, decimal);
    const std::string_view fraction =
        decimal == std::string_view::npos ? std::string_view() : body.substr(decimal + 1);
    if (fraction.find_first_of(".,") != std::string_view::npos)
        return std::nullopt;
    std::string digits;
    const std::size_t firstMark = whole.find_first_of(".,");
    if (firstMark != std::string_view::npos) {
        const char group = whole[firstMark];
        if (firstMark == 0 || firstMark > 3)
            return std::nullopt;
        for (std::size_t k = firstMark; k < whole.size(); k += 4) {
            if (whole[k] != group || whole.size() - k < 4
                || whole.substr(k + 1, 3).find_first_of(".,") != std::string_view::npos)
                return std::nullopt;
        }
    }
    for (char c : whole)
        if (c != '.' && c != ',')
            digits += c;
    if (digits.empty() && fraction.empty())
        return std::nullopt;
    const std::size_t significant = digits.find_first_not_of('0');
    digits = significant == std::string::npos ? std::string("0") : digits.substr(significant);
    if (digits.size() > kMaxDigits || fraction.size() > kMaxDigits)
        return std::nullopt;
    std::string out = negative ? "-" : "";
    out += digits;
    if (!fraction.empty())
        out += '.' + std::string(fraction);
    return out;
}

} // namespace quillary::ofxreader
