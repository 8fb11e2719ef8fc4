// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/HM_BitmapFile.h"

#include <ostream>
#include <vector>

namespace {
// Writes an uncompressed 24-bit bitmap to a stream. A 54-byte header is assembled in memory byte
// by byte, low byte first, so neither the host's byte order nor struct padding shows in the
// output. The pixel rows are then fetched one at a time through the caller's callback, repacked
// into one reused buffer and written out.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
}  // namespace

uint64_t HM_DibImageSize(int32_t width, int32_t height)
{
    // Rounds a row up to whole 32-bit words: width 5 gives 120 bits, (120 + 31) / 32 = 4 words, 16
    // bytes. Neither argument may be negative, as the cast would make it huge.
    return (uint64_t(24) * uint64_t(width) + 31) / 32 * 4 * uint64_t(height);
}

void HM_WriteBitmapFile(std::ostream& out, int32_t width, int32_t height,
                        const std::function<const uint32_t*(int32_t y)>& row)
{
    const uint32_t imageSize = static_cast<uint32_t>(HM_DibImageSize(width, height));
    std::vector<uint8_t> header;
    header.reserve(54);
    header.push_back('B');
    header.push_back('M');
    Put32(header, 14 + 40 + imageSize);
    Put16(header, 0);
    Put16(header, 0);
    Put32(header, 54);
    Put32(header, 40);
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));  // positive: bottom row first
    Put16(header, 1);
    Put16(header, 24);
    for (int i = 0; i < 6; ++i)  // compression, image size, resolutions, colours
        Put32(header, i == 1 ? imageSize : 0);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));

    const std::size_t stride = static_cast<std::size_t>((24 * int64_t(width) + 31) / 32 * 4);
    // The padding past 3 * width is zeroed here once and the loop leaves it alone.
    std::vector<uint8_t> line(stride, 0);
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint32_t* pixels = row(y);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[x];
            // The low byte is blue: 0x00102030 is stored as 30 20 10, and the top byte is dropped.
            line[3 * std::size_t(x)] = static_cast<uint8_t>(p);
            line[3 * std::size_t(x) + 1] = static_cast<uint8_t>(p >> 8);
            line[3 * std::size_t(x) + 2] = static_cast<uint8_t>(p >> 16);
        }
        out.write(reinterpret_cast<const char*>(line.data()), static_cast<std::streamsize>(stride));
    }
}
