// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the table import (relations and per-unit tables): any input is read into
// a new diagram or refused as no table at all, and what is read must lay out, save, and load back
// to the same bytes.
#include "FuzzImport.h"
#include "io/TableImport.h"
#include "platform/Archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::ImportThenCheck(data, size, [](CHarrisMatrixDoc& doc, std::istream& in) {
        try {
            HM_ReadTableFile(doc, in);
        } catch (const CArchiveException&) {
            return false;
        }
        return true;
    });
}
