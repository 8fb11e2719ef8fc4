// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the .hm reader: any input either loads or fails with a file-format error;
// whatever loads must save, and what it saves must load back to the same bytes; a small diagram
// must also lay out, whatever its stored places and settings, into a diagram that loads again.
#include <cstdlib>

#include "document/CHarrisMatrixDoc.h"
#include "platform/Archive.h"
#include "platform/DeepStack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A thread per input is slow under the sanitizers; deep inputs meet the stack guard instead.
    HM_SetDeepStackThreads(false);
    CHarrisMatrixDoc doc;
    try {
        doc.LoadFromMemory(data, size);
    } catch (const CArchiveException&) {
        if (!doc.m_nodeList.IsEmpty() || !doc.m_relationList.IsEmpty())
            std::abort();
        return 0;
    }
    std::vector<uint8_t> saved = doc.SaveToMemory();
    // Only small diagrams are laid out: a layout costs a hundred loads, and the faults it meets
    // come from odd places and settings, which a few nodes carry as well as many. A few nodes
    // tens of thousands of levels apart route through as many dummies, whose nested writing
    // outgrows the fuzzer's ordinary stack (the program writes on a deep one).
    constexpr int32_t kMaxLaidOutLevels = 256;
    if (doc.m_nodeList.GetCount() <= 24 && doc.m_nodeList.GetCount() >= 2 && !doc.m_relationList.IsEmpty() &&
        doc.m_nLevels <= kMaxLaidOutLevels) {
        CHarrisMatrixDoc laidOut;
        laidOut.LoadFromMemory(saved.data(), saved.size());
        if (!laidOut.GenerateDrawingOrRestore(nullptr))
            std::abort();
        // What the layout leaves must be a diagram this program reads back.
        std::vector<uint8_t> result = laidOut.SaveToMemory();
        CHarrisMatrixDoc reread;
        try {
            reread.LoadFromMemory(result.data(), result.size());
        } catch (const CArchiveException&) {
            std::abort();
        }
    }
    CHarrisMatrixDoc again;
    again.LoadFromMemory(saved.data(), saved.size());
    if (again.SaveToMemory() != saved)
        std::abort();
    return 0;
}
