// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the list import: any input is read into a new diagram (problems are
// collected, never fatal), which must then lay out, save, and load back to the same bytes.
#include "FuzzImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::ImportThenCheck(data, size, [](CHarrisMatrixDoc& doc, std::istream& in) {
        doc.ReadListFile(in);
        return true;
    });
}
