// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 24-bit device-independent bitmap file: a 14-byte file header, a 40-byte information
// header and rows of blue, green, red bytes, each padded to a multiple of four bytes, the bottom
// row first.
#include <cstdint>
#include <functional>
#include <iosfwd>

// Bytes of the pixel rows of a width × height bitmap.
uint64_t HM_DibImageSize(int32_t width, int32_t height);
// `row(y)` gives row y counted from the top as `width` words 0x..RRGGBB (a 32-bit raster's layout).
void HM_WriteBitmapFile(std::ostream& out, int32_t width, int32_t height,
                        const std::function<const uint32_t*(int32_t y)>& row);
