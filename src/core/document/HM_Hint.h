// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Object.h"

class HMCObject;
class HMCRelation;

// Each flag is a bit of its own, so flags combine with | and are tested with &: HINT_REDRAW |
// HINT_GRID_RESIZED gives 3.
enum : int32_t {
    HINT_REDRAW = 1,
    HINT_GRID_RESIZED = 2,
    HINT_SELECT_STRATUM = 8,
    HINT_SELECT_RELATION = 32,
    HINT_COLORS_CHANGED = 64,
    HINT_FONT_CHANGED = 128,
};

// Tells the views what an edit changed.
class HM_Hint : public CObject {
    DECLARE_DYNAMIC(HM_Hint)
public:
    HM_Hint() = default;
    HM_Hint(int32_t flags, int32_t positions, int32_t levels)
        : m_nHintFlags(flags), m_nNewPositions(positions), m_nNewLevels(levels)
    {
    }
    HM_Hint(const HM_Hint&) = default;
    HM_Hint& operator=(const HM_Hint&) = default;

    int32_t m_nHintFlags = 0;
    int32_t m_nNewPositions = 0;
    int32_t m_nNewLevels = 0;
    // Plain pointers in both lists: the hint deletes none of them, and copying a hint copies the
    // pointers, not the objects.
    std::vector<HMCObject*> m_hintObjects;
    std::vector<HMCRelation*> m_hintRelations;
};
