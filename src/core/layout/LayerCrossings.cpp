// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/LayerCrossings.h"

#include <algorithm>

#include "layout/LayoutGraph.h"

// Each node that a segment from `upper` reaches needs its index, below `lowerCount`, in `slot`.
uint64_t CLayerCrossings::Count(const CLayoutGraph& g, std::span<const int32_t> upper, const std::vector<int32_t>& slot,
                                std::size_t lowerCount)
{
    m_seq.clear();
    for (int32_t u : upper) {
        const std::size_t from = m_seq.size();
        for (int32_t w : g.Down(u))
            m_seq.push_back(static_cast<uint32_t>(slot[static_cast<std::size_t>(w)]) + 1);
        // Segments from one upper node never cross each other, so their lower ends go in
        // ascending, which adds no inversion.
        std::sort(m_seq.begin() + static_cast<std::ptrdiff_t>(from), m_seq.end());
    }
    if (m_seq.size() < 2)
        return 0;
    m_counter.Start(lowerCount);
    for (uint32_t b : m_seq)
        m_counter.Add(b);
    return m_counter.GetCrossings();
}
