// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Compact horizontal placement: four placements, each aligning every node with a median
// neighbour above or below, scanning from the left or from the right, where that does not
// cross an alignment made before; blocks of aligned nodes are then packed as tightly as the
// node widths allow. The final centre of a node lies between the two middle ones of its four,
// so long relations (chains of dummies) run straight and boxes sit close together. Places are
// the document's grid positions: a node covers its width, and one free position separates two
// nodes of a level.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "layout/LayoutPhase.h"

class Alg_AlignedPlacement : public ILayoutPhase
{
public:
    const char* GetName() const override { return "placement"; }
    bool Run(CLayoutGraph& g, HM_LayoutProgress& progress) override;
    // Positions start at 1 and no two nodes of a level overlap or touch.
    std::string CheckResult(const CLayoutGraph& g) const override;

private:
    void MarkConflicts(const CLayoutGraph& g);
    bool Marked(int32_t upper, int32_t lower) const
    {
        return m_marked.count(static_cast<uint64_t>(static_cast<uint32_t>(upper)) << 32 |
                              static_cast<uint32_t>(lower)) != 0;
    }
    // One of the four placements: centres in `x` (left to right as drawn).
    void PlaceOne(const CLayoutGraph& g, bool alignUp, bool fromLeft, std::vector<int64_t>& x);

    std::unordered_set<uint64_t> m_marked;
    std::vector<int32_t> m_slot;
    std::vector<int32_t> m_root, m_align;
};
