// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exact crossing count of one level gap of the classic layout's working copy, with the
// buffers it works with. Crossing reduction runs the counts on a second thread while its
// passes go on, so this lives apart from the buffers the passes write.
#include <cstdint>
#include <span>
#include <vector>

#include "layout/Alg_SugiyamaGraph.h"
#include "layout/CrossingCounter.h"
#include "layout/LayoutVector.h"

class alignas(64) Alg_SugiyamaGapCounter
{
public:
    // True when every segment between the two levels is listed as often below its upper end
    // as above its lower end, which the layout's own routes always give.
    bool GapMirrored(const Alg_SugiyamaGraph& g, std::span<const int32_t> upper, std::span<const int32_t> lower);
    // Crossing pairs between the adjacent levels `upper` and `lower`; `mirrored` when
    // GapMirrored holds for them.
    uint64_t CountGap(const Alg_SugiyamaGraph& g, std::span<const int32_t> upper, std::span<const int32_t> lower,
                      bool mirrored = false);
    // By gap, whether GapMirrored held for it in the current crossing reduction.
    std::vector<uint8_t> gapMirrored;
    // Room for a working copy of `count` nodes.
    template <class Add>
    void Reserve(std::size_t count, Add&& add)
    {
        for (auto* array : {&m_index, &m_pairStamp}) {
            array->reserve(count);
            add(*array);
        }
    }

private:
    LayoutVector<uint32_t> m_index;
    std::vector<uint32_t> m_start;
    std::vector<uint32_t> m_lower;
    std::vector<uint32_t> m_seq;
    std::vector<uint32_t> m_sorted;
    // Nodes found in a one-to-one pair by the current GapMirrored call carry its round.
    LayoutVector<uint32_t> m_pairStamp;
    uint32_t m_pairRound = 0;
    HM_CrossingCounter m_counter;
};
