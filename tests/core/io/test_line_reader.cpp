// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "io/FileError.h"
#include "io/HM_LineReader.h"

namespace {
std::vector<std::string> Split(const std::string& text, uint64_t sizeHint = 0)
{
    std::istringstream in(text);
    HM_LineReader reader(in, sizeHint);
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line))
        lines.push_back(line);
    return lines;
}

// Delivers some bytes, then fails as a disk would.
class FailingBuf : public std::streambuf {
protected:
    int_type underflow() override
    {
        if (m_bDone)
            throw std::runtime_error("device error");
        m_bDone = true;
        setg(m_data, m_data, m_data + 4);
        return traits_type::to_int_type(m_data[0]);
    }

private:
    char m_data[4] = {'a', '\n', 'b', 'c'};
    bool m_bDone = false;
};
}  // namespace

TEST(LineReader, LineEnds)
{
    using V = std::vector<std::string>;
    struct Case {
        std::string text;
        V lines;
    } cases[] = {
        {"", {}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},           // the last line has no end
        {"a\rb\n", {"a\rb"}},            // a lone carriage return is part of the line
        {"a\r", {"a\r"}},
        {"a\r\r\n", {"a\r"}},
        {"\n\r\n\n", {"", "", ""}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.text), c.lines) << c.text;
}

// Lines longer than the reader's buffer, and a CR LF split between two reads.
TEST(LineReader, LinesAcrossBufferBoundaries)
{
    std::string longLine(65535, 'x');
    EXPECT_EQ(Split(longLine + "\r\nyz"), (std::vector<std::string>{longLine, "yz"}));
    std::string huge(300000, 'q');
    std::string text = "a\n" + huge + "\r\n" + huge;
    std::vector<std::string> lines{"a", huge, huge};
    // Without a size, with the true one, and with one too small: the room given to a long line
    // never changes what is read.
    for (uint64_t hint : {uint64_t(0), uint64_t(text.size()), uint64_t(1000)})
        EXPECT_EQ(Split(text, hint), lines) << hint;
}

TEST(LineReader, ReadErrorIsAFileError)
{
    FailingBuf buf;
    std::istream in(&buf);
    HM_LineReader reader(in);
    std::string line;
    try {
        while (reader.ReadLine(line)) {
        }
        FAIL() << "no error";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::hardIO);
    }
}
