// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exact crossing count between two neighbouring levels, shared by every layout and by the
// document's own count: the segments taken in order of their upper end (lower ends ascending
// within one upper end), two segments cross when the later one's lower end lies strictly left
// of the earlier one's, counted with a binary indexed tree in logarithmic steps per segment.
#include <cstdint>
#include <vector>

class HM_CrossingCounter
{
public:
    // Starts a count for a lower level of `lowerCount` nodes (lower ends 1 … lowerCount).
    void Start(std::size_t lowerCount)
    {
        m_tree.assign(lowerCount + 1, 0);
        m_nEntered = 0;
        m_nCrossings = 0;
    }
    // Adds the next segment, whose lower end is `b`.
    void Add(uint32_t b)
    {
        uint64_t notGreater = 0;
        for (uint32_t i = b; i > 0; i &= i - 1)
            notGreater += m_tree[i];
        m_nCrossings += m_nEntered - notGreater;
        for (uint32_t i = b; i < m_tree.size(); i += i & (~i + 1))
            ++m_tree[i];
        ++m_nEntered;
    }
    uint64_t GetCrossings() const { return m_nCrossings; }

private:
    std::vector<uint32_t> m_tree;
    uint64_t m_nEntered = 0;
    uint64_t m_nCrossings = 0;
};
