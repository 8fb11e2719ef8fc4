// SPDX-License-Identifier: GPL-3.0-or-later
// The compact layout as a command: cancelled or short of memory, the diagram stays as it was.
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_GuardedLayout.h"
#include "layout/Alg_CompactLayout.h"

bool CHarrisMatrixDoc::GenerateCompactDrawing(std::string* reason, std::vector<uint8_t>* before)
{
    Alg_CompactLayout layout(this);
    // Only writing the result changes the diagram; computing it reads the diagram alone.
    return HM_RunLayoutOrRestore(*this, [&] { return layout.ComputeShowingProgress(); }, [&] { layout.Apply(); },
                                 reason, before);
}
