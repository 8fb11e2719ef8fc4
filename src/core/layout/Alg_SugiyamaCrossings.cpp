// SPDX-License-Identifier: GPL-3.0-or-later
// Exact crossing count of one level gap of the working copy.
#include "layout/Alg_SugiyamaCrossings.h"

#include <algorithm>

bool Alg_SugiyamaGapCounter::GapMirrored(const Alg_SugiyamaGraph& g, std::span<const int32_t> upper,
                                         std::span<const int32_t> lower)
{
    const std::size_t n = g.level.size();
    if (m_index.size() < n)
        m_index.resize(n);
    if (m_pairStamp.size() < n)
        m_pairStamp.resize(n, 0);
    if (++m_pairRound == 0) {
        std::fill(m_pairStamp.begin(), m_pairStamp.end(), 0);
        m_pairRound = 1;
    }
    const uint32_t round = m_pairRound;
    uint32_t* const paired = m_pairStamp.data();
    uint32_t* const index = m_index.data();
    const uint32_t nu = static_cast<uint32_t>(upper.size());
    // Most segments join an upper end listing only that lower end to a lower end listing only
    // that upper end: such a pair is seen alike from both ends and needs no further look.
    for (uint32_t i = 0; i < nu; ++i) {
        const int32_t x = upper[i];
        index[x] = i;
        if (g.DownCount(x) != 1)
            continue;
        const int32_t y = g.down[g.downBegin[x]];
        if (g.UpCount(y) == 1 && g.up[g.upBegin[y]] == x) {
            paired[x] = round;
            paired[y] = round;
        }
    }
    // The other lower ends seen from below, bucketed by upper end, against the other upper
    // ends' lists; a paired upper end must get none.
    m_start.assign(nu + 1, 0);
    uint32_t* const start = m_start.data();
    for (int32_t y : lower)
        if (paired[y] != round)
            for (uint32_t k = g.upBegin[y]; k < g.upBegin[y + 1]; ++k)
                ++start[index[g.up[k]] + 1];
    for (uint32_t i = 1; i <= nu; ++i)
        start[i] += start[i - 1];
    for (uint32_t i = 0; i < nu; ++i) {
        const int32_t x = upper[i];
        if (start[i + 1] - start[i] != (paired[x] == round ? 0 : g.DownCount(x)))
            return false;
    }
    m_lower.resize(start[nu]);
    for (int32_t y : lower)
        if (paired[y] != round)
            for (uint32_t k = g.upBegin[y]; k < g.upBegin[y + 1]; ++k)
                m_lower[start[index[g.up[k]]]++] = static_cast<uint32_t>(y);
    // Buckets now end where the next began.
    uint32_t begin = 0;
    std::vector<uint32_t> below, above;
    for (uint32_t i = 0; i < nu; ++i) {
        const int32_t x = upper[i];
        const uint32_t end = start[i];
        const uint32_t d = g.downBegin[x];
        if (end - begin == 1) {
            if (m_lower[begin] != static_cast<uint32_t>(g.down[d]))
                return false;
        } else if (end > begin) {
            below.assign(m_lower.begin() + begin, m_lower.begin() + end);
            above.assign(g.down.begin() + d, g.down.begin() + d + (end - begin));
            std::sort(below.begin(), below.end());
            std::sort(above.begin(), above.end());
            if (below != above)
                return false;
        }
        begin = end;
    }
    return true;
}

// Exact count of crossing pairs between two adjacent levels. A segment is taken from the end
// met first in the left-to-right sweep that interleaves the two levels (upper ordinal a before
// lower ordinal b when a <= b), with the multiplicity that end's neighbour list gives; two
// segments cross when their ends lie in strictly opposite orders. Where the gap is mirrored
// (GapMirrored), those are exactly the segments below each upper end.
uint64_t Alg_SugiyamaGapCounter::CountGap(const Alg_SugiyamaGraph& g, std::span<const int32_t> upper,
                                          std::span<const int32_t> lower, bool mirrored)
{
    if (upper.empty() || lower.empty())
        return 0;
    if (m_index.size() < g.level.size())
        m_index.resize(g.level.size());
    uint32_t* const index = m_index.data();
    const uint32_t nu = static_cast<uint32_t>(upper.size());
    const uint32_t nl = static_cast<uint32_t>(lower.size());
    for (uint32_t i = 0; i < nl; ++i)
        index[lower[i]] = i + 1;
    // Segments met first at their lower end are bucketed by their upper ordinal, so that the
    // sweeps below see every segment grouped by upper end without sorting.
    const uint32_t* start = nullptr;
    const uint32_t* bucket = nullptr;
    if (!mirrored) {
        for (uint32_t i = 0; i < nu; ++i)
            index[upper[i]] = i + 1;
        m_start.assign(nu + 2, 0);
        uint32_t* const count = m_start.data();
        for (uint32_t b = 1; b <= nl; ++b) {
            const int32_t y = lower[b - 1];
            for (uint32_t k = g.upBegin[y]; k < g.upBegin[y + 1]; ++k) {
                const uint32_t a = index[g.up[k]];
                if (a > b)
                    ++count[a + 1];
            }
        }
        for (uint32_t a = 1; a <= nu + 1; ++a)
            count[a] += count[a - 1];
        if (m_lower.size() < count[nu + 1])
            m_lower.resize(count[nu + 1]);
        uint32_t* const fill = m_lower.data();
        for (uint32_t b = 1; b <= nl; ++b) {
            const int32_t y = lower[b - 1];
            for (uint32_t k = g.upBegin[y]; k < g.upBegin[y + 1]; ++k) {
                const uint32_t a = index[g.up[k]];
                if (a > b)
                    fill[count[a]++] = b;
            }
        }
        // Segments with upper end a now lie in [start[a - 1], start[a]).
        start = count;
        bucket = fill;
    }
    // The lower ends of the segments of each upper end, ascending, upper ends in order: the
    // crossings are the pairs of this sequence in strictly decreasing order, so equal upper ends
    // never count. `visit` gets each group and says whether to go on.
    auto forEachGroup = [&](auto&& visit) {
        for (uint32_t a = 1; a <= nu; ++a) {
            const int32_t x = upper[a - 1];
            const uint32_t begin = g.downBegin[x];
            const uint32_t end = g.downBegin[x + 1];
            // Most upper ends are dummies with one segment below.
            if (mirrored && end - begin == 1) {
                const uint32_t b = index[g.down[begin]];
                if (!visit(&b, 1))
                    return false;
                continue;
            }
            m_seq.clear();
            for (uint32_t k = begin; k < end; ++k) {
                const uint32_t b = index[g.down[k]];
                if (mirrored || b >= a)
                    m_seq.push_back(b);
            }
            if (!mirrored)
                m_seq.insert(m_seq.end(), bucket + start[a - 1], bucket + start[a]);
            if (m_seq.size() > 1)
                std::sort(m_seq.begin(), m_seq.end());
            if (!visit(m_seq.data(), m_seq.size()))
                return false;
        }
        return true;
    };
    // Orders after a pass are close to sorted, so inserting each lower end into the sorted
    // ends before it moves few of them: the moves are the crossings. A poor order falls back to
    // the tree count, which takes logarithmic steps per segment whatever the order.
    uint64_t result = 0;
    std::size_t entered = 0;
    const bool done = forEachGroup([&](const uint32_t* group, std::size_t size) {
        if (m_sorted.size() < entered + size)
            m_sorted.resize(std::max(2 * m_sorted.size(), entered + size));
        uint32_t* const sorted = m_sorted.data();
        for (std::size_t q = 0; q < size; ++q) {
            const uint32_t b = group[q];
            std::size_t j = entered;
            while (j > 0 && sorted[j - 1] > b) {
                sorted[j] = sorted[j - 1];
                --j;
            }
            sorted[j] = b;
            result += entered - j;
            ++entered;
        }
        return result <= 8 * static_cast<uint64_t>(entered) + 64;
    });
    if (done)
        return result;
    m_counter.Start(nl);
    forEachGroup([&](const uint32_t* group, std::size_t size) {
        for (std::size_t q = 0; q < size; ++q)
            m_counter.Add(group[q]);
        return true;
    });
    return m_counter.GetCrossings();
}
