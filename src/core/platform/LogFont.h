// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Logical font record in its 8-bit-character form: 60 bytes, stored raw in .hm files.
#include <cstdint>
#include <cstring>

// A font description whose memory layout is also its file format: five 4-byte integers, eight
// single bytes and a 32-byte face name add up to 60 bytes without padding, so a field added,
// resized or moved changes the stored record.
struct HM_LogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};

    void Clear() { *this = HM_LogFont(); }
    void SetFaceName(const char* name)
    {
        std::memset(lfFaceName, 0, sizeof lfFaceName);
        // At most 31 characters are copied, so the last byte keeps the zero set above and ends the
        // name.
        std::strncpy(lfFaceName, name, sizeof lfFaceName - 1);
    }
};
static_assert(sizeof(HM_LogFont) == 60, "the stored font record is 60 bytes");
