// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/HM_LineReader.h"

#include <cstring>

#include "io/FileError.h"

namespace {
// Large enough that a file is read in few calls, small enough to stay out of the way of a long
// line, which is assembled in the caller's string.
constexpr std::size_t kBufferSize = 1 << 16;
}  // namespace

HM_LineReader::HM_LineReader(std::istream& in, uint64_t sizeHint)
    : m_in(in), m_buffer(kBufferSize), m_nSizeHint(sizeHint)
{
}

bool HM_LineReader::Fill()
{
    if (m_bEof)
        return false;
    m_in.read(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    if (m_in.bad())
        throw CFileException(CFileException::hardIO);
    m_pos = 0;
    m_end = static_cast<std::size_t>(m_in.gcount());
    m_nConsumed += m_end;
    if (m_end < m_buffer.size())
        m_bEof = true;
    return m_end > 0;
}

bool HM_LineReader::ReadLine(std::string& line)
{
    line.clear();
    bool any = false;
    for (;;) {
        if (m_pos == m_end && !Fill())
            return any;
        any = true;
        const char* start = m_buffer.data() + m_pos;
        const void* lf = std::memchr(start, '\n', m_end - m_pos);
        if (!lf) {
            // A line longer than a few buffers is probably long indeed: give it the rest of the
            // stream's size at once rather than copying it at every doubling.
            if (line.size() >= 4 * kBufferSize && line.capacity() < line.size() + (m_end - m_pos) &&
                m_nSizeHint > m_nConsumed)
                line.reserve(line.size() + (m_end - m_pos) + static_cast<std::size_t>(m_nSizeHint - m_nConsumed));
            line.append(start, m_end - m_pos);
            m_pos = m_end;
            continue;
        }
        std::size_t n = static_cast<const char*>(lf) - start;
        line.append(start, n);
        m_pos += n + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }
}
