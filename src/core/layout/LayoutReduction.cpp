// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/LayoutReduction.h"

#include <algorithm>

#include "layout/LayoutGraph.h"

// Marks a relation as implied when its earlier stratum can also be reached from its later one by a
// longer path. The relations are grouped by later stratum, the strata are numbered topologically,
// and then a depth-first search runs from each stratum that has at least two relations. The result
// follows the order of g.rel, and g itself is not changed.
std::vector<uint8_t> HM_FindImpliedRelations(const CLayoutGraph& g)
{
    const std::size_t n = g.strataCount;
    std::vector<uint8_t> implied(g.rel.size(), 0);
    std::vector<uint32_t> begin(n + 1, 0);
    for (int32_t a : g.relLater)
        ++begin[static_cast<std::size_t>(a) + 1];
    // Running sums turn the counts into offsets: the relations whose later stratum is v end up in
    // out[begin[v]] up to, but not including, out[begin[v + 1]]. Counts of 2, 0 and 1 give the
    // offsets 0, 2, 2, 3.
    for (std::size_t i = 0; i < n; ++i)
        begin[i + 1] += begin[i];
    std::vector<int32_t> out(g.rel.size());
    // A separate write position per stratum, so that begin keeps the slice starts for the searches
    // below.
    std::vector<uint32_t> fill(begin.begin(), begin.end() - 1);
    for (std::size_t j = 0; j < g.rel.size(); ++j)
        out[fill[static_cast<std::size_t>(g.relLater[j])]++] = static_cast<int32_t>(j);
    // Topological numbers: every relation runs from a smaller number to a larger one.
    std::vector<int32_t> pending(n, 0), topo(n, -1), ready;
    // Counts the relations from later strata not yet numbered. A stratum gets its number when this
    // falls to 0; parallel relations are counted and taken off once each, so they balance.
    for (int32_t b : g.relEarlier)
        ++pending[static_cast<std::size_t>(b)];
    for (std::size_t v = 0; v < n; ++v)
        if (!pending[v])
            ready.push_back(static_cast<int32_t>(v));
    int32_t next = 0;
    while (!ready.empty()) {
        const auto v = static_cast<std::size_t>(ready.back());
        ready.pop_back();
        topo[v] = next++;
        for (uint32_t i = begin[v]; i < begin[v + 1]; ++i) {
            const auto b = static_cast<std::size_t>(g.relEarlier[static_cast<std::size_t>(out[i])]);
            if (--pending[b] == 0)
                ready.push_back(static_cast<int32_t>(b));
        }
    }
    // Strata on a cycle, or behind one, never fall to 0 and stay without a number. The bound below
    // needs every number, so nothing is marked.
    if (static_cast<std::size_t>(next) != n)
        return implied;
    // From every stratum: what its earlier strata reach in one step or more. Only strata
    // numbered before the last of its earlier strata can lead to one of them.
    std::vector<uint32_t> stamp(n, 0);
    std::vector<int32_t> stack;
    for (std::size_t u = 0; u < n; ++u) {
        // A single relation has no sibling through which a longer path could start.
        if (begin[u + 1] - begin[u] < 2)
            continue;
        // The mark differs for each u and is never 0, so stamps of earlier searches count as unset
        // and the array needs no clearing.
        const auto mark = static_cast<uint32_t>(u + 1);
        int32_t bound = 0;
        for (uint32_t i = begin[u]; i < begin[u + 1]; ++i)
            bound = std::max(bound, topo[static_cast<std::size_t>(g.relEarlier[static_cast<std::size_t>(out[i])])]);
        stack.clear();
        auto push = [&](std::size_t from) {
            for (uint32_t i = begin[from]; i < begin[from + 1]; ++i) {
                const auto x = static_cast<std::size_t>(g.relEarlier[static_cast<std::size_t>(out[i])]);
                if (stamp[x] != mark && topo[x] <= bound) {
                    stamp[x] = mark;
                    stack.push_back(static_cast<int32_t>(x));
                }
            }
        };
        // The search starts with what the direct targets lead to and does not stamp the targets
        // themselves. With relations A to B, B to C and A to C, pushing B stamps C, so A to C is
        // implied; B gets no stamp, so A to B stays. Two parallel relations do not imply each
        // other for the same reason.
        for (uint32_t i = begin[u]; i < begin[u + 1]; ++i)
            push(static_cast<std::size_t>(g.relEarlier[static_cast<std::size_t>(out[i])]));
        while (!stack.empty()) {
            const auto x = static_cast<std::size_t>(stack.back());
            stack.pop_back();
            push(x);
        }
        for (uint32_t i = begin[u]; i < begin[u + 1]; ++i)
            if (stamp[static_cast<std::size_t>(g.relEarlier[static_cast<std::size_t>(out[i])])] == mark)
                implied[static_cast<std::size_t>(out[i])] = 1;
    }
    return implied;
}
