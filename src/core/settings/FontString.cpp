// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FontString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/StringTable.h"

namespace {
// A decimal number as the store's hand-edited values may hold it: leading blanks, a sign, digits
// up to the first other character; no digits reads 0, and values beyond 32 bits are clamped.
int64_t ReadNumber(const std::string& field)
{
    long long v = std::strtoll(field.c_str(), nullptr, 10);
    constexpr long long lo = std::numeric_limits<int32_t>::min();
    constexpr long long hi = std::numeric_limits<int32_t>::max();
    return v < lo ? lo : v > hi ? hi : v;
}
}  // namespace

void ParseFontString(HM_LogFont& font, const std::string& text)
{
    font.Clear();
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() < 14) {
        std::size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    font.SetFaceName(fields[0].substr(0, 31).c_str());

    int32_t* wide[] = {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation, &font.lfWeight};
    uint8_t* narrow[] = {&font.lfItalic,         &font.lfUnderline,     &font.lfStrikeOut,
                         &font.lfCharSet,        &font.lfOutPrecision,  &font.lfClipPrecision,
                         &font.lfQuality,        &font.lfPitchAndFamily};
    for (std::size_t i = 1; i < fields.size(); ++i) {
        if (fields[i].empty())
            continue;
        int64_t v = ReadNumber(fields[i]);
        if (i <= 5)
            *wide[i - 1] = static_cast<int32_t>(v);
        else
            *narrow[i - 6] = static_cast<uint8_t>(static_cast<uint64_t>(v) & 0xFFu);
    }
}

std::string FormatFontString(const HM_LogFont& font)
{
    // The face name may fill its buffer without a terminator in a record read from a file.
    std::string face(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
    return face + HM_Format(",%d,%d,%d,%d,%d,%u,%u,%u,%u,%u,%u,%u,%u", font.lfHeight, font.lfWidth,
                            font.lfEscapement, font.lfOrientation, font.lfWeight, font.lfItalic, font.lfUnderline,
                            font.lfStrikeOut, font.lfCharSet, font.lfOutPrecision, font.lfClipPrecision,
                            font.lfQuality, font.lfPitchAndFamily);
}
