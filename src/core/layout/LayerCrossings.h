// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exact crossing count between two neighbouring levels in O(e log n): the segments, sorted by
// their upper end, give a sequence of lower ends whose inversions are the crossings, counted
// with HM_CrossingCounter. Kept apart from the ordering because it only makes it fast.
#include <cstdint>
#include <span>
#include <vector>

#include "layout/CrossingCounter.h"

struct CLayoutGraph;

class CLayerCrossings
{
public:
    // Crossings between the segments from level `upper` (its nodes in order) down to the next
    // level, which holds `lowerCount` nodes; `slot` gives every node's index in its level.
    uint64_t Count(const CLayoutGraph& g, std::span<const int32_t> upper, const std::vector<int32_t>& slot,
                   std::size_t lowerCount);

private:
    std::vector<uint32_t> m_seq;
    HM_CrossingCounter m_counter;
};
