// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A colour as red, green and blue bytes packed 0x00BBGGRR.
#include <cstdint>

using HM_COLORREF = uint32_t;
constexpr HM_COLORREF HM_RGB(int r, int g, int b)
{
    return static_cast<HM_COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int HM_GetRValue(HM_COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int HM_GetGValue(HM_COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int HM_GetBValue(HM_COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }
