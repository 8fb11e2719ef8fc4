// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CodeExpansion.h"

#include <cctype>
#include <ctime>

namespace {
// Replaces codes in a template in one left-to-right pass and formats local time as text. The scan
// tries the codes at each position through a comparison that expects pos to be within the text,
// since text.size() - pos is unsigned.
bool StartsWithNoCase(const std::string& text, std::size_t pos, const std::string& code)
{
    if (code.empty() || text.size() - pos < code.size())
        return false;
    for (std::size_t i = 0; i < code.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[pos + i])) != std::toupper(static_cast<unsigned char>(code[i])))
            return false;
    return true;
}
}  // namespace

std::string HM_ExpandCodes(const std::string& text, const std::vector<std::string>& codes,
                           const std::function<std::string(int)>& value)
{
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t pos = 0;
    while (pos < text.size()) {
        bool matched = false;
        for (std::size_t c = 0; c < codes.size() && !matched; ++c) {
            if (StartsWithNoCase(text, pos, codes[c])) {
                // The value goes straight to the output and pos skips the code, so codes inside
                // inserted text are not expanded again.
                out += value(static_cast<int>(c));
                pos += codes[c].size();
                matched = true;
            }
        }
        if (!matched)
            out += text[pos++];
    }
    return out;
}

std::string HM_FormatLocalTime(const char* format)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[128];
    // strftime returns 0 when the result does not fit the buffer, which yields an empty string.
    std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}
