// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/MarginText.h"

#include <cctype>
#include <charconv>

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The longest decimal number (sign, digits, point, exponent) at `p`; its length, 0 when none.
std::size_t NumberLength(const std::string& text, std::size_t p, double& value)
{
    const char* begin = text.data() + p;
    const char* end = text.data() + text.size();
    // from_chars takes no leading "+"; a sign is read here and the rest by from_chars.
    bool negative = false;
    const char* digits = begin;
    if (digits < end && (*digits == '+' || *digits == '-')) {
        negative = *digits == '-';
        ++digits;
    }
    if (digits == end || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
        return 0;
    double v = 0;
    auto [stop, ec] = std::from_chars(digits, end, v, std::chars_format::general);
    if (ec != std::errc())
        return 0;
    value = negative ? -v : v;
    return static_cast<std::size_t>(stop - begin);
}
}  // namespace

bool HM_ParseFieldNumber(const std::string& text, double& value)
{
    std::size_t p = 0;
    while (p < text.size() && IsBlank(text[p]))
        ++p;
    const std::size_t start = p;
    double v = 0;
    const std::size_t length = NumberLength(text, p, v);
    if (length == 0)
        return false;
    p += length;
    while (p < text.size() && IsBlank(text[p]))
        ++p;
    if (p != text.size())
        return false;
    if (v == 0 && text[start] != '0')
        return false;
    value = v;
    return true;
}

double HM_LeadingNumber(const std::string& text)
{
    std::size_t p = 0;
    while (p < text.size() && IsBlank(text[p]))
        ++p;
    double v = 0;
    return NumberLength(text, p, v) ? v : 0;
}

std::string HM_FormatFieldNumber(double value)
{
    // "%.15g" with "." whatever the user's locale.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, end);
}
