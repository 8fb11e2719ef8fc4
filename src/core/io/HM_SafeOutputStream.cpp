// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/HM_SafeOutputStream.h"

HM_SafeOutputBuf::HM_SafeOutputBuf(CSafeOutputFile& file, std::size_t bufferSize) : m_file(file), m_buffer(bufferSize)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

void HM_SafeOutputBuf::Flush()
{
    std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    // Reset first: after a failure the buffered bytes are not written twice.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    if (n)
        m_file.Write(m_buffer.data(), n);
}

HM_SafeOutputBuf::int_type HM_SafeOutputBuf::overflow(int_type ch)
{
    Flush();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int HM_SafeOutputBuf::sync()
{
    Flush();
    return 0;
}

HM_SafeOutputStream::HM_SafeOutputStream(CSafeOutputFile& file) : std::ostream(nullptr), m_buf(file)
{
    rdbuf(&m_buf);
    // The stream keeps the buffer's exception (a CFileException) and passes it on.
    exceptions(std::ios::badbit);
}

void HM_SafeOutputStream::Flush()
{
    flush();
}
