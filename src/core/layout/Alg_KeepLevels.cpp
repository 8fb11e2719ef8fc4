// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/Alg_KeepLevels.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "layout/LayoutGraph.h"

namespace
{
int Sign(int32_t d)
{
    return (d > 0) - (d < 0);
}
}  // namespace

// Each early return leaves the new levels in place and m_bKept false; it is not a failure, since
// the result is that of the progress step.
bool Alg_KeepLevels::Run(CLayoutGraph& g, HM_LayoutProgress& progress)
{
    m_bKept = false;
    // Copied before any test, because CheckResult compares against it whether or not the old
    // levels are kept.
    m_before = g.level;
    const std::size_t strata = g.strataCount;
    // The test for zero strata also protects the dereference of min_element below.
    if (g.oldLevel.size() != strata || strata == 0)
        return progress.Step(1, 1);
    const int32_t least = *std::min_element(g.oldLevel.begin(), g.oldLevel.end());
    // Old levels must lie a whole number of steps below the topmost. With an increment of 1 the
    // step is 2: levels 3, 5 and 8 become 0, 2 and 5, and the 5 rejects the old drawing.
    const int32_t step = std::max(g.levelIncrement, 0) + 1;
    std::vector<int32_t> old(strata);
    for (std::size_t v = 0; v < strata; ++v) {
        old[v] = g.oldLevel[v] - least;
        if (old[v] % step != 0)
            return progress.Step(1, 1);
    }
    // Contemporary strata on one level then as now.
    std::vector<int32_t> classLevel(strata, -1);
    // Offsets are never negative, so -1 can mark a class not met yet.
    for (std::size_t v = 0; v < strata; ++v) {
        int32_t& c = classLevel[static_cast<std::size_t>(g.rankClass[v])];
        if (c >= 0 && c != old[v])
            return progress.Step(1, 1);
        c = old[v];
    }
    int64_t oldLength = 0, newLength = 0;
    for (std::size_t j = 0; j < g.rel.size(); ++j) {
        const auto a = static_cast<std::size_t>(g.relLater[j]), b = static_cast<std::size_t>(g.relEarlier[j]);
        // Sign 0 counts as well: a relation within one level must have been within one level
        // before.
        if (Sign(old[b] - old[a]) != Sign(g.level[b] - g.level[a]))
            return progress.Step(1, 1);
        oldLength += std::abs(old[b] - old[a]);
        newLength += std::abs(g.level[b] - g.level[a]);
    }
    // A tie goes to the old levels, so only a strictly shorter new assignment replaces them.
    if (oldLength > newLength)
        return progress.Step(1, 1);
    // Written only after all tests have passed, so no mixture of old and new levels can arise.
    for (std::size_t v = 0; v < strata; ++v)
        g.level[v] = old[v];
    m_bKept = true;
    return progress.Step(1, 1);
}

// Needs a preceding Run on the same graph, as m_before supplies the directions to compare with.
std::string Alg_KeepLevels::CheckResult(const CLayoutGraph& g) const
{
    for (std::size_t j = 0; j < g.rel.size(); ++j) {
        const auto a = static_cast<std::size_t>(g.relLater[j]), b = static_cast<std::size_t>(g.relEarlier[j]);
        if (Sign(g.level[b] - g.level[a]) != Sign(m_before[b] - m_before[a]))
            return "relation " + std::to_string(j) + " no longer points the way it did";
    }
    std::vector<int32_t> classLevel(g.strataCount, -1);
    for (std::size_t v = 0; v < g.strataCount; ++v) {
        int32_t& c = classLevel[static_cast<std::size_t>(g.rankClass[v])];
        if (c >= 0 && c != g.level[v])
            return "a contemporary group spans two levels";
        c = g.level[v];
    }
    return {};
}
