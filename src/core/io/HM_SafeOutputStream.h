// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output stream onto the safe output file, for the writers that produce text through a
// std::ostream. A write failure of the file (disk full, I/O error) surfaces as the file's own
// CFileException, so that the report can name its cause.
#include <ostream>
#include <streambuf>
#include <vector>

#include "io/CSafeOutputFile.h"

class HM_SafeOutputBuf : public std::streambuf {
public:
    explicit HM_SafeOutputBuf(CSafeOutputFile& file, std::size_t bufferSize = 4096);
    HM_SafeOutputBuf(const HM_SafeOutputBuf&) = delete;
    HM_SafeOutputBuf& operator=(const HM_SafeOutputBuf&) = delete;

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    void Flush();

    CSafeOutputFile& m_file;
    std::vector<char> m_buffer;
};

class HM_SafeOutputStream : public std::ostream {
public:
    // Rethrows the file's exception from any write (and from Flush).
    explicit HM_SafeOutputStream(CSafeOutputFile& file);
    // Writes what is still buffered; throws CFileException on failure.
    void Flush();

private:
    HM_SafeOutputBuf m_buf;
};
