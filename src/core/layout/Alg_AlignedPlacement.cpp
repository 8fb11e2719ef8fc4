// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/Alg_AlignedPlacement.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "layout/LayoutGraph.h"
#include "layout/PlacementSpacing.h"

namespace
{
// Gives each node a horizontal position from four candidate placements. Run records the slots of
// the nodes, lets MarkConflicts collect the segments that must not be aligned, and calls PlaceOne
// for upper or lower neighbours, scanned from the left or the right. The four results are shifted
// to a common edge, the two middle centres of each node are averaged, rounding down (-3 halves to
// -2), and nodes that come too close are pushed apart. The marks serve all four passes; the blocks
// in m_root and m_align are rebuilt in each.
int64_t FloorHalf(int64_t v)
{
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}
}  // namespace

// A segment between two dummies is part of a long relation, whose straightness counts most: a
// segment that crosses one is never aligned.
void Alg_AlignedPlacement::MarkConflicts(const CLayoutGraph& g)
{
    m_marked.clear();
    auto isDummy = [&g](int32_t v) { return g.obj[static_cast<std::size_t>(v)] == nullptr; };
    for (std::size_t lv = 0; lv + 1 < g.levels.size(); ++lv) {
        const auto& upper = g.levels[lv];
        const auto& lower = g.levels[lv + 1];
        // k0 and k1 are the upper slots of the previous and the next dummy-to-dummy segment. A
        // lower node between the two may link only to slots k0 to k1 without crossing one of them:
        // with k0 = 2 and k1 = 5, a link to slot 6 is marked.
        int32_t k0 = 0;
        std::size_t l = 0;
        for (std::size_t l1 = 0; l1 < lower.size(); ++l1) {
            int32_t inner = -1;
            if (isDummy(lower[l1]))
                for (int32_t u : g.Up(lower[l1]))
                    if (isDummy(u))
                        inner = u;
            // The last node of the line goes on even without such a segment, so that the nodes
            // still waiting since the previous one are checked too, with the window open to the
            // last upper slot.
            if (l1 + 1 != lower.size() && inner < 0)
                continue;
            const int32_t k1 =
                inner >= 0 ? m_slot[static_cast<std::size_t>(inner)] : static_cast<int32_t>(upper.size()) - 1;
            // l is never set back within a level, so each lower node is checked once, against the
            // window it lies in.
            for (; l <= l1; ++l)
                for (int32_t u : g.Up(lower[l])) {
                    const int32_t k = m_slot[static_cast<std::size_t>(u)];
                    // Two dummy-to-dummy segments that cross each other stay unmarked; the scan in
                    // PlaceOne decides which of them is aligned.
                    if ((k < k0 || k > k1) && !(isDummy(u) && isDummy(lower[l])))
                        m_marked.insert(static_cast<uint64_t>(static_cast<uint32_t>(u)) << 32 |
                                        static_cast<uint32_t>(lower[l]));
                }
            k0 = k1;
        }
    }
}

void Alg_AlignedPlacement::PlaceOne(const CLayoutGraph& g, bool alignUp, bool fromLeft, std::vector<int64_t>& x)
{
    const std::size_t n = g.obj.size();
    const std::size_t levels = g.levels.size();
    // The order as this placement scans it: mirrored when it goes from the right.
    std::vector<int32_t> vslot(n);
    // A scan from the right reads each line backwards, so the rest of the method can work as if it
    // always went from the left. In a line A, B, C it meets C at k = 0.
    auto line = [&](std::size_t lv, std::size_t k) {
        const auto& l = g.levels[lv];
        return fromLeft ? l[k] : l[l.size() - 1 - k];
    };
    for (std::size_t lv = 0; lv < levels; ++lv)
        for (std::size_t k = 0; k < g.levels[lv].size(); ++k)
            vslot[static_cast<std::size_t>(line(lv, k))] = static_cast<int32_t>(k);
    m_root.resize(n);
    m_align.resize(n);
    // Every node starts as a block of its own. m_root names the first node of a block; m_align
    // leads to the next one, and from the last back to the root. A node that points to itself is
    // therefore not aligned yet.
    for (std::size_t v = 0; v < n; ++v)
        m_root[v] = m_align[v] = static_cast<int32_t>(v);
    std::vector<int32_t> nb;
    for (std::size_t step = 1; step < levels; ++step) {
        const std::size_t lv = alignUp ? step : levels - 1 - step;
        // Slot of the last neighbour aligned with on this level. The next must lie strictly beyond
        // it, so alignments neither cross nor share a neighbour.
        int32_t r = -1;
        for (std::size_t k = 0; k < g.levels[lv].size(); ++k) {
            const int32_t v = line(lv, k);
            const auto span = alignUp ? g.Up(v) : g.Down(v);
            nb.assign(span.begin(), span.end());
            if (nb.empty())
                continue;
            std::sort(nb.begin(), nb.end(), [&](int32_t a, int32_t b) {
                return vslot[static_cast<std::size_t>(a)] < vslot[static_cast<std::size_t>(b)];
            });
            const std::size_t d = nb.size();
            // Four neighbours give the medians 1 and 2, three give 1 twice. The second is tried
            // only when the first could not be taken.
            for (std::size_t m : {(d - 1) / 2, d / 2}) {
                if (m_align[static_cast<std::size_t>(v)] != v)
                    break;
                const int32_t u = nb[m];
                // Marks are keyed with the upper node first, and when aligning downwards that is
                // v.
                const bool marked = alignUp ? Marked(u, v) : Marked(v, u);
                if (!marked && r < vslot[static_cast<std::size_t>(u)]) {
                    // Appends v to the block of u: u now leads to v, and v back to the root.
                    m_align[static_cast<std::size_t>(u)] = v;
                    m_root[static_cast<std::size_t>(v)] = m_root[static_cast<std::size_t>(u)];
                    m_align[static_cast<std::size_t>(v)] = m_root[static_cast<std::size_t>(v)];
                    r = vslot[static_cast<std::size_t>(u)];
                }
            }
        }
    }
    // Blocks packed from the scanning side: each as near as its left neighbours allow, over
    // the graph of blocks (a longest path from the blocks that have none).
    std::vector<uint32_t> begin(n + 1, 0);
    std::vector<int32_t> succ;
    std::vector<int64_t> sep;
    std::vector<int32_t> pending(n, 0);
    // Counts go one place ahead, so that after the running sum the successors of block b lie from
    // begin[b] up to begin[b + 1]. Counts of 2, 0 and 1 give 0, 2, 2, 3.
    for (std::size_t lv = 0; lv < levels; ++lv)
        for (std::size_t k = 1; k < g.levels[lv].size(); ++k)
            ++begin[static_cast<std::size_t>(m_root[static_cast<std::size_t>(line(lv, k - 1))]) + 1];
    for (std::size_t i = 0; i < n; ++i)
        begin[i + 1] += begin[i];
    succ.resize(begin[n]);
    sep.resize(begin[n]);
    {
        std::vector<uint32_t> fill(begin.begin(), begin.end() - 1);
        for (std::size_t lv = 0; lv < levels; ++lv)
            for (std::size_t k = 1; k < g.levels[lv].size(); ++k) {
                const int32_t a = line(lv, k - 1), b = line(lv, k);
                const auto ra = static_cast<std::size_t>(m_root[static_cast<std::size_t>(a)]);
                const int32_t rb = m_root[static_cast<std::size_t>(b)];
                succ[fill[ra]] = rb;
                // The separation is asked for in drawn order; in a scan from the right, b is drawn
                // to the left of a.
                sep[fill[ra]++] = fromLeft ? HM_CentreSeparation(g, a, b) : HM_CentreSeparation(g, b, a);
                // The same pair of blocks may meet on several levels. Each meeting is counted here
                // and taken off again below, so the count still reaches zero.
                ++pending[static_cast<std::size_t>(rb)];
            }
    }
    std::vector<int64_t> bx(n, 0);
    std::vector<int32_t> ready;
    std::size_t done = 0;
    for (std::size_t v = 0; v < n; ++v)
        if (m_root[v] == static_cast<int32_t>(v) && pending[v] == 0)
            ready.push_back(static_cast<int32_t>(v));
    while (!ready.empty()) {
        const auto b = static_cast<std::size_t>(ready.back());
        ready.pop_back();
        ++done;
        for (uint32_t i = begin[b]; i < begin[b + 1]; ++i) {
            const auto s = static_cast<std::size_t>(succ[i]);
            // The widest demand wins: neighbours asking for 4 + 3 and 2 + 6 put the block at 8. A
            // block is taken from ready only after all its left neighbours, so its own place is
            // final by then.
            bx[s] = std::max(bx[s], bx[b] + sep[i]);
            if (--pending[s] == 0)
                ready.push_back(succ[i]);
        }
    }
    x.assign(n, 0);
    std::size_t roots = 0;
    for (std::size_t v = 0; v < n; ++v)
        roots += m_root[v] == static_cast<int32_t>(v);
    if (done != roots) {
        // Blocks that wait on each other cannot come from non-crossing alignments; should it
        // happen all the same, this placement packs every level instead.
        for (std::size_t lv = 0; lv < levels; ++lv) {
            int64_t at = 0;
            for (std::size_t k = 0; k < g.levels[lv].size(); ++k) {
                const int32_t v = line(lv, k);
                if (k > 0)
                    at += fromLeft ? HM_CentreSeparation(g, line(lv, k - 1), v)
                                   : HM_CentreSeparation(g, v, line(lv, k - 1));
                x[static_cast<std::size_t>(v)] = at;
            }
        }
    } else {
        for (std::size_t v = 0; v < n; ++v)
            x[v] = bx[static_cast<std::size_t>(m_root[v])];
    }
    // Distances were measured from the right edge; the sign turns them back into coordinates that
    // grow to the right.
    if (!fromLeft)
        for (int64_t& c : x)
            c = -c;
}

bool Alg_AlignedPlacement::Run(CLayoutGraph& g, HM_LayoutProgress& progress)
{
    const std::size_t n = g.obj.size();
    m_slot.assign(n, 0);
    for (const auto& line : g.levels)
        for (std::size_t i = 0; i < line.size(); ++i)
            m_slot[static_cast<std::size_t>(line[i])] = static_cast<int32_t>(i);
    MarkConflicts(g);
    std::array<std::vector<int64_t>, 4> xs;
    std::array<int64_t, 4> lo{}, hi{};
    for (int i = 0; i < 4; ++i) {
        // Stopping here leaves g.pos unassigned by this phase.
        if (!progress.Step(i, 5))
            return false;
        // 0 and 1 align with upper neighbours, 2 and 3 with lower ones; even numbers scan from the
        // left, which the shift below relies on.
        PlaceOne(g, i < 2, i % 2 == 0, xs[static_cast<std::size_t>(i)]);
        lo[static_cast<std::size_t>(i)] = std::numeric_limits<int64_t>::max();
        hi[static_cast<std::size_t>(i)] = std::numeric_limits<int64_t>::min();
        for (std::size_t v = 0; v < n; ++v) {
            lo[static_cast<std::size_t>(i)] =
                std::min(lo[static_cast<std::size_t>(i)], xs[static_cast<std::size_t>(i)][v]);
            hi[static_cast<std::size_t>(i)] =
                std::max(hi[static_cast<std::size_t>(i)], xs[static_cast<std::size_t>(i)][v]);
        }
    }
    g.pos.assign(n, 1);
    // Without nodes lo and hi still hold their start values, and their difference would overflow.
    if (n == 0)
        return true;
    // All four aligned to the narrowest: the left ones at its left edge, the right ones at its
    // right edge.
    std::size_t narrow = 0;
    for (std::size_t i = 1; i < 4; ++i)
        if (hi[i] - lo[i] < hi[narrow] - lo[narrow])
            narrow = i;
    for (std::size_t i = 0; i < 4; ++i) {
        // If the narrowest spans 0 to 20, a left placement from 3 to 30 moves by -3 and a right
        // one from -25 to -2 by 22.
        const int64_t shift = i % 2 == 0 ? lo[narrow] - lo[i] : hi[narrow] - hi[i];
        for (int64_t& c : xs[i])
            c += shift;
    }
    std::vector<int64_t> x(n);
    for (std::size_t v = 0; v < n; ++v) {
        std::array<int64_t, 4> c{xs[0][v], xs[1][v], xs[2][v], xs[3][v]};
        std::sort(c.begin(), c.end());
        // The outermost two are ignored: centres 10, 12, 15 and 30 give 13.
        x[v] = FloorHalf(c[1] + c[2]);
    }
    // The middle of four placements may bring two nodes too close: push them apart, keeping
    // the order.
    int64_t least = std::numeric_limits<int64_t>::max();
    for (const auto& line : g.levels)
        for (std::size_t k = 0; k < line.size(); ++k) {
            const auto v = static_cast<std::size_t>(line[k]);
            if (k > 0) {
                const int32_t a = line[k - 1];
                // Nodes move only to the right, and the left neighbour is final by now, so one
                // pass is enough.
                x[v] = std::max(x[v], x[static_cast<std::size_t>(a)] + HM_CentreSeparation(g, a, line[k]));
            }
            least = std::min(least, x[v] - g.width[v] / 2);
        }
    // least is the smallest left edge, so the node that has it lands on position 1: with least =
    // -4, an edge at -4 gives -4 + 4 + 1.
    for (std::size_t v = 0; v < n; ++v)
        g.pos[v] = static_cast<int32_t>(x[v] - g.width[v] / 2 - least + 1);
    return progress.Step(5, 5);
}

std::string Alg_AlignedPlacement::CheckResult(const CLayoutGraph& g) const
{
    return HM_CheckLevelSpacing(g);
}
