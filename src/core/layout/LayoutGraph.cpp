// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/LayoutGraph.h"

#include <algorithm>

// Grows the per-node lists in step, so the returned index fits each of them. Adjacency and levels
// do not hold the new node until they are built again.
int32_t CLayoutGraph::AddDummy(int32_t lv)
{
    obj.push_back(nullptr);
    width.push_back(0);
    level.push_back(lv);
    return static_cast<int32_t>(obj.size() - 1);
}

void CLayoutGraph::BuildAdjacency()
{
    const std::size_t n = obj.size();
    upBegin.assign(n + 1, 0);
    downBegin.assign(n + 1, 0);
    // Two passes over the routes: count, then fill.
    auto forEachSegment = [this](auto&& visit) {
        for (std::size_t j = 0; j < rel.size(); ++j) {
            if (!routed[j])
                continue;
            int32_t previous = relLater[j];
            // The step past the last dummy yields the earlier stratum. Route 5, 6 between strata 1
            // and 2 gives 1-5, 5-6 and 6-2; an empty route gives one segment.
            for (uint32_t k = routeBegin[j]; k <= routeBegin[j + 1]; ++k) {
                const int32_t next = k < routeBegin[j + 1] ? routeNode[k] : relEarlier[j];
                visit(previous, next);
                previous = next;
            }
        }
    };
    // Counts go in one index higher, so the running sum turns entry i into the start of node i's
    // list.
    forEachSegment([this](int32_t a, int32_t b) {
        ++downBegin[static_cast<std::size_t>(a) + 1];
        ++upBegin[static_cast<std::size_t>(b) + 1];
    });
    for (std::size_t i = 0; i < n; ++i) {
        upBegin[i + 1] += upBegin[i];
        downBegin[i + 1] += downBegin[i];
    }
    up.assign(upBegin[n], 0);
    down.assign(downBegin[n], 0);
    std::vector<uint32_t> upFill(upBegin.begin(), upBegin.end() - 1);
    std::vector<uint32_t> downFill(downBegin.begin(), downBegin.end() - 1);
    forEachSegment([&](int32_t a, int32_t b) {
        down[downFill[static_cast<std::size_t>(a)]++] = b;
        up[upFill[static_cast<std::size_t>(b)]++] = a;
    });
}

void CLayoutGraph::BuildLevels()
{
    // Starting from -1 gives an empty graph no levels at all.
    int32_t top = -1;
    for (int32_t lv : level)
        top = std::max(top, lv);
    levels.assign(static_cast<std::size_t>(top + 1), {});
    for (std::size_t v = 0; v < obj.size(); ++v)
        levels[static_cast<std::size_t>(level[v])].push_back(static_cast<int32_t>(v));
}

bool CLayoutGraph::OldCentres(std::vector<int64_t>& x) const
{
    x.assign(obj.size(), 0);
    bool exact = true;
    for (std::size_t v = 0; v < strataCount; ++v) {
        x[v] = oldCentre[v];
        // Exact allows one common shift of all strata, measured on stratum 0, but no change
        // between them.
        exact = exact && oldLevel[v] == oldLevel[0] + (level[v] - level[0]);
    }
    for (std::size_t j = 0; j < rel.size(); ++j) {
        if (!routed[j])
            continue;
        const auto top = static_cast<std::size_t>(relLater[j]), bottom = static_cast<std::size_t>(relEarlier[j]);
        const auto& route = oldRoute[j];
        exact = exact && route.size() == routeBegin[j + 1] - routeBegin[j];
        for (uint32_t k = routeBegin[j]; k < routeBegin[j + 1]; ++k) {
            const auto d = static_cast<std::size_t>(routeNode[k]);
            // The same shift translates the dummy's level: if stratum 0 went from level 5 to 2, a
            // dummy on level 4 is looked up on old level 7.
            const int32_t old = level[d] - level[0] + oldLevel[0];
            auto it = std::find_if(route.begin(), route.end(), [old](const auto& p) { return p.first == old; });
            if (it != route.end()) {
                x[d] = it->second;
            } else {
                exact = false;
                // Placed on the straight line between its strata, whose centres are already set:
                // from 100 on level 1 to 300 on level 5, a dummy on level 2 gets 150.
                const double share = static_cast<double>(level[d] - level[top]) / (level[bottom] - level[top]);
                x[d] = x[top] + static_cast<int64_t>(share * static_cast<double>(x[bottom] - x[top]));
            }
        }
    }
    return exact;
}

void CLayoutGraph::SortLevelsBy(const std::vector<int64_t>& x)
{
    for (auto& line : levels)
        std::sort(line.begin(), line.end(), [&x](int32_t a, int32_t b) {
            // Equal centres fall back on the node index, so the order does not depend on how
            // std::sort treats ties.
            const auto pa = x[static_cast<std::size_t>(a)], pb = x[static_cast<std::size_t>(b)];
            return pa != pb ? pa < pb : a < b;
        });
}
