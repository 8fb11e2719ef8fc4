// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/DxfNumber.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

std::size_t HM_FormatDxfNumber(double value, char* out)
{
    // Coordinates are almost always whole logical units: their digits and eight zeros, padded
    // to 15 characters, are exactly what the format makes of them. Anything else (fractions,
    // huge values, a negative zero's sign) goes through the format itself.
    if (value == std::trunc(value) && std::fabs(value) < 1e15 && !(value == 0 && std::signbit(value))) {
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(value));
        const std::size_t n = static_cast<std::size_t>(r.ptr - digits);
        const std::size_t pad = n + 9 < 15 ? 15 - (n + 9) : 0;
        std::memset(out, ' ', pad);
        std::memcpy(out + pad, digits, n);
        std::memcpy(out + pad + n, ".00000000", 10);
        return pad + n + 9;
    }
    const int n = std::snprintf(out, 64, "%15.8lf", value);
    return n < 0 ? 0 : static_cast<std::size_t>(n < 64 ? n : 63);
}
