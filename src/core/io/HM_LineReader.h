// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Splits a byte stream into the lines of a list file: a line ends at a line feed or at a carriage
// return followed by a line feed; a lone carriage return stays in the line, and a last line
// without an end is a line too.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

class HM_LineReader {
public:
    // `sizeHint` is the number of bytes the stream holds, or 0 when unknown: a long line then
    // gets its room at once instead of growing by copies.
    explicit HM_LineReader(std::istream& in, uint64_t sizeHint = 0);
    HM_LineReader(const HM_LineReader&) = delete;
    HM_LineReader& operator=(const HM_LineReader&) = delete;

    // The next line without its end; false at the end of the stream. Throws CFileException when
    // the stream fails while reading.
    bool ReadLine(std::string& line);

private:
    bool Fill();

    std::istream& m_in;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_bEof = false;
    uint64_t m_nSizeHint;
    uint64_t m_nConsumed = 0;
};
