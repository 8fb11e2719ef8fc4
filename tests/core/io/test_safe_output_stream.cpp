// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "support/CliRun.h"
#include "io/HM_SafeOutputStream.h"

using namespace listtest;

// Checks a buffered stream over an output file: text longer than the buffer arrives complete after
// a flush and a committing close, and a failed write surfaces as CFileException, from the
// insertion or from Flush.
TEST(SafeOutputStream, WritesThroughTheBufferAndCommits)
{
    ScratchDir dir("safe_stream");
    CSafeOutputFile file;
    ASSERT_TRUE(OpenOutputFile(file, dir / "out.txt"));
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i) + "\r\n";  // several buffers' worth
    {
        HM_SafeOutputStream out(file);
        out << text;
        out.Flush();
    }
    CloseOutputFile(file, true);
    EXPECT_EQ(ReadAll(dir / "out.txt"), text);
}

TEST(SafeOutputStream, PassesTheFileErrorOn)
{
    CSafeOutputFile file;  // never opened: every write fails
    HM_SafeOutputStream out(file);
    // 10000 characters overrun the buffer, so the file is written to, and fails, during the
    // insertion itself.
    EXPECT_THROW(out << std::string(10000, 'x'), CFileException);
    HM_SafeOutputStream small(file);
    small << "abc";  // still in the buffer
    EXPECT_THROW(small.Flush(), CFileException);
}
