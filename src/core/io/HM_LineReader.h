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
    explicit HM_LineReader(std::istream& in);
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
};
