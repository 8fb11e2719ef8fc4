// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/Alg_DummyRouting.h"

#include <string>

#include "layout/LayoutGraph.h"
#include "layout/LayoutMemory.h"

// Works in two passes: the first only counts the dummies so the memory check comes before any is
// created, the second adds them relation by relation. The dummies of relation j end up in
// routeNode from routeBegin[j] up to routeBegin[j + 1], ordered from the later stratum down to the
// earlier one.
bool Alg_DummyRouting::Run(CLayoutGraph& g, HM_LayoutProgress& progress)
{
    // Cuts the node arrays back to the strata, so dummies left by an earlier run are not routed a
    // second time.
    g.obj.resize(g.strataCount);
    g.width.resize(g.strataCount);
    g.level.resize(g.strataCount);
    g.routeBegin.assign(g.rel.size() + 1, 0);
    g.routeNode.clear();
    g.routed.assign(g.rel.size(), 0);
    uint64_t dummies = 0;
    for (std::size_t j = 0; j < g.rel.size(); ++j) {
        const int64_t span = int64_t{g.level[static_cast<std::size_t>(g.relEarlier[j])]} -
                             int64_t{g.level[static_cast<std::size_t>(g.relLater[j])]};
        // A later stratum on level 2 and an earlier one on level 5 give span 3 and two dummies, on
        // levels 3 and 4. Spans of 1 or less need none.
        dummies += span > 1 ? static_cast<uint64_t>(span - 1) : 0;
    }
    HM_CheckLayoutMemory(dummies);
    for (std::size_t j = 0; j < g.rel.size(); ++j) {
        const int32_t top = g.level[static_cast<std::size_t>(g.relLater[j])];
        const int32_t bottom = g.level[static_cast<std::size_t>(g.relEarlier[j])];
        // Neighbouring levels count as routed with an empty range; a relation that is level or
        // points upwards keeps routed at 0.
        if (bottom > top) {
            g.routed[j] = 1;
            for (int32_t lv = top + 1; lv < bottom; ++lv)
                g.routeNode.push_back(g.AddDummy(lv));
        }
        // Set for unrouted relations too, otherwise their ranges would not be empty.
        g.routeBegin[j + 1] = static_cast<uint32_t>(g.routeNode.size());
    }
    g.BuildAdjacency();
    g.BuildLevels();
    g.pos.assign(g.obj.size(), 0);
    return progress.Step(1, 1);
}

std::string Alg_DummyRouting::CheckResult(const CLayoutGraph& g) const
{
    std::vector<uint8_t> seen(g.obj.size(), 0);
    for (std::size_t j = 0; j < g.rel.size(); ++j) {
        const int32_t top = g.level[static_cast<std::size_t>(g.relLater[j])];
        const int32_t bottom = g.level[static_cast<std::size_t>(g.relEarlier[j])];
        if (!g.routed[j]) {
            if (bottom > top)
                return "relation " + std::to_string(j) + " has no route";
            continue;
        }
        int32_t lv = top;
        for (uint32_t k = g.routeBegin[j]; k < g.routeBegin[j + 1]; ++k) {
            const auto d = static_cast<std::size_t>(g.routeNode[k]);
            // The order of the tests matters: lv advances only for an unvisited dummy, and the
            // post-increment of seen catches one shared by two routes.
            if (g.obj[d] || seen[d]++ || g.level[d] != ++lv)
                return "route of relation " + std::to_string(j) + " is broken at a dummy";
        }
        if (lv + 1 != bottom)
            return "route of relation " + std::to_string(j) + " does not reach its earlier stratum";
    }
    for (std::size_t v = g.strataCount; v < g.obj.size(); ++v)
        if (!seen[v])
            return "a dummy lies on no route";
    return {};
}
