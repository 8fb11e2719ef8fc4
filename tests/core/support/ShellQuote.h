// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A word for the shell, quoted so that it stays one word whatever it holds.
#include <string>

inline std::string HM_ShellQuote(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
