// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/Alg_NetworkSimplexLevels.h"

#include <algorithm>
#include <string>

#include "layout/LayoutGraph.h"
#include "layout/NetworkSimplex.h"
#include "layout/PhaseBands.h"

namespace
{
// Marks the edges that close a cycle (found by a depth-first search in edge order), so that the
// rest can be ranked. A document refuses cycles; only a damaged file brings one.
std::vector<uint8_t> EdgesAgainst(int32_t n, const std::vector<int32_t>& tail, const std::vector<int32_t>& head)
{
    // Counting sort of the edges by tail: after the running sum, the edges leaving v lie in out
    // from begin[v] up to begin[v + 1], still in edge order. With n = 3 and tails 0, 2, 0, begin
    // becomes 0, 2, 2, 3 and out becomes 0, 2, 1.
    std::vector<uint32_t> begin(static_cast<std::size_t>(n) + 1, 0);
    for (int32_t t : tail)
        ++begin[static_cast<std::size_t>(t) + 1];
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
        begin[i + 1] += begin[i];
    std::vector<int32_t> out(tail.size());
    std::vector<uint32_t> fill(begin.begin(), begin.end() - 1);
    for (std::size_t e = 0; e < tail.size(); ++e)
        out[fill[static_cast<std::size_t>(tail[e])]++] = static_cast<int32_t>(e);
    // The search keeps its own stack of (node, next edge slot) pairs, so a long chain of relations
    // does not deepen the call stack.
    std::vector<uint8_t> state(static_cast<std::size_t>(n), 0);  // 1 on the path, 2 done
    std::vector<uint8_t> against(tail.size(), 0);
    std::vector<std::pair<int32_t, uint32_t>> stack;
    for (int32_t s = 0; s < n; ++s) {
        if (state[static_cast<std::size_t>(s)])
            continue;
        state[static_cast<std::size_t>(s)] = 1;
        stack.push_back({s, begin[static_cast<std::size_t>(s)]});
        while (!stack.empty()) {
            // Both names are references into the stack. The push further down may reallocate it,
            // so next has to be advanced before that push and neither name may be used after it.
            auto& [v, next] = stack.back();
            if (next == begin[static_cast<std::size_t>(v) + 1]) {
                state[static_cast<std::size_t>(v)] = 2;
                stack.pop_back();
                continue;
            }
            const int32_t e = out[next++];
            const int32_t h = head[static_cast<std::size_t>(e)];
            // A head still on the path leads back to this edge's tail, so the edge closes a cycle.
            // A head already done cannot lead back to the path except through marked edges, so
            // that edge stays.
            if (state[static_cast<std::size_t>(h)] == 1)
                against[static_cast<std::size_t>(e)] = 1;
            else if (state[static_cast<std::size_t>(h)] == 0) {
                state[static_cast<std::size_t>(h)] = 1;
                stack.push_back({h, begin[static_cast<std::size_t>(h)]});
            }
        }
    }
    return against;
}
}  // namespace

int32_t Alg_NetworkSimplexLevels::AddPhaseConstraints(CLayoutGraph& g, int32_t classes, std::vector<int32_t>& tail,
                                                      std::vector<int32_t>& head, std::vector<int32_t>& weight)
{
    // Without phases the band list stays empty, which also leaves CheckResult no band levels to
    // compare.
    g.band.clear();
    if (g.phase.empty())
        return classes;
    HM_PhaseBandInput input;
    input.classOf.assign(g.rankClass.begin(), g.rankClass.begin() + static_cast<std::ptrdiff_t>(g.strataCount));
    input.phase = g.phase;
    input.classes = classes;
    // Relations left out of the ranking are kept from the band computation too, so m_against must
    // already be filled for this graph.
    for (std::size_t j = 0; j < g.rel.size(); ++j)
        if (!m_against[j]) {
            input.later.push_back(g.relLater[j]);
            input.earlier.push_back(g.relEarlier[j]);
        }
    g.band = HM_ComputePhaseBands(input);
    // A class keeps -1 when none of its strata has a band; it then gets no boundary edges and only
    // its relations place it.
    std::vector<int32_t> classBand(static_cast<std::size_t>(classes), -1);
    std::vector<int32_t> bands;
    for (std::size_t v = 0; v < g.strataCount; ++v)
        if (g.band[v] >= 0) {
            classBand[static_cast<std::size_t>(g.rankClass[v])] = g.band[v];
            bands.push_back(g.band[v]);
        }
    std::sort(bands.begin(), bands.end());
    bands.erase(std::unique(bands.begin(), bands.end()), bands.end());
    // One boundary node between each two bands that hold strata: the classes of the band above
    // lead to it, it leads to the classes of the band below. The edges weigh nothing, so the
    // bands bound the levels without lengthening anything they do not have to.
    for (int32_t c = 0; c < classes; ++c) {
        const int32_t b = classBand[static_cast<std::size_t>(c)];
        if (b < 0)
            continue;
        // Band numbers may have gaps, so k is the band's place among those in use. With bands 2, 5
        // and 9, a class in band 5 has k = 1: it leads to node classes + 1 and is led to by node
        // classes + 0.
        const auto k = static_cast<int32_t>(std::lower_bound(bands.begin(), bands.end(), b) - bands.begin());
        if (k + 1 < static_cast<int32_t>(bands.size())) {
            tail.push_back(c);
            head.push_back(classes + k);
            weight.push_back(0);
        }
        if (k > 0) {
            tail.push_back(classes + k - 1);
            head.push_back(c);
            weight.push_back(0);
        }
    }
    // One boundary fewer than bands; the lower limit covers the case of no bands at all, where the
    // difference would be -1.
    return classes + std::max<int32_t>(static_cast<int32_t>(bands.size()) - 1, 0);
}

bool Alg_NetworkSimplexLevels::Run(CLayoutGraph& g, HM_LayoutProgress& progress)
{
    const std::size_t strata = g.strataCount;
    int32_t classes = 0;
    for (std::size_t v = 0; v < strata; ++v)
        classes = std::max(classes, g.rankClass[v] + 1);
    // One edge per pair of classes, weighted by the relations it stands for.
    std::vector<uint64_t> pairs;
    // Each pair packs the later class into the high half and the earlier class into the low half,
    // so sorting puts equal pairs side by side. Three relations from class 2 to class 5 become one
    // edge of weight 3.
    pairs.reserve(g.rel.size());
    for (std::size_t j = 0; j < g.rel.size(); ++j) {
        const uint32_t a = static_cast<uint32_t>(g.rankClass[static_cast<std::size_t>(g.relLater[j])]);
        const uint32_t b = static_cast<uint32_t>(g.rankClass[static_cast<std::size_t>(g.relEarlier[j])]);
        if (a != b)
            pairs.push_back(static_cast<uint64_t>(a) << 32 | b);
    }
    std::sort(pairs.begin(), pairs.end());
    std::vector<int32_t> tail, head, weight;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0 && pairs[i] == pairs[i - 1]) {
            ++weight.back();
            continue;
        }
        tail.push_back(static_cast<int32_t>(pairs[i] >> 32));
        head.push_back(static_cast<int32_t>(pairs[i] & 0xffffffffu));
        weight.push_back(1);
    }
    const std::vector<uint8_t> against = EdgesAgainst(classes, tail, head);
    std::vector<int32_t> t2, h2, w2;
    // Filled in the order of the sorted pairs, so it is sorted as well, which the binary search
    // below relies on.
    std::vector<uint64_t> dropped;
    for (std::size_t e = 0; e < tail.size(); ++e) {
        if (against[e]) {
            dropped.push_back(static_cast<uint64_t>(tail[e]) << 32 | static_cast<uint32_t>(head[e]));
            continue;
        }
        t2.push_back(tail[e]);
        h2.push_back(head[e]);
        w2.push_back(weight[e]);
    }
    // Carries the result from class edges back to relations: every relation between a dropped pair
    // of classes is marked. A relation inside one class never became an edge and stays 0.
    m_against.assign(g.rel.size(), 0);
    if (!dropped.empty())
        for (std::size_t j = 0; j < g.rel.size(); ++j) {
            const uint64_t key = static_cast<uint64_t>(g.rankClass[static_cast<std::size_t>(g.relLater[j])]) << 32 |
                                 static_cast<uint32_t>(g.rankClass[static_cast<std::size_t>(g.relEarlier[j])]);
            m_against[j] = std::binary_search(dropped.begin(), dropped.end(), key) ? 1 : 0;
        }
    // Taken before the boundary edges are appended, so that the two kinds can be told apart by
    // index afterwards.
    const std::size_t relationEdges = t2.size();
    const int32_t nodes = AddPhaseConstraints(g, classes, t2, h2, w2);
    std::vector<int32_t> minLength;
    if (nodes > classes) {
        // Each boundary lies on or below the last level of the band above it and strictly
        // above the first level of the band below: bands then share no level.
        minLength.assign(t2.size(), 1);
        // An edge whose tail is a boundary node enters the band below and needs length 1; an edge
        // into a boundary may have length 0.
        for (std::size_t e = relationEdges; e < t2.size(); ++e)
            minLength[e] = t2[e] >= classes ? 1 : 0;
    }
    // The edge lists are moved into the solver, so nothing after this may read them.
    NetworkSimplex solver(nodes, std::move(t2), std::move(h2), std::move(w2));
    solver.SetMinLengths(std::move(minLength));
    const double expected = static_cast<double>(std::max<int32_t>(classes, 1));
    const bool done =
        solver.Solve([&](int64_t pivots) { return progress.Step(static_cast<double>(pivots), expected); });
    // When stopped early, g.level keeps its former content, but g.band and m_against already
    // belong to this run.
    if (!done)
        return false;
    m_nPivots = solver.Pivots();
    // Spreads the ranks to leave free levels between them: an increment of 2 gives a step of 3, so
    // ranks 0, 1, 2 become levels 0, 3, 6. A negative increment counts as 0.
    const int32_t step = std::max(g.levelIncrement, 0) + 1;
    g.level.assign(g.obj.size(), 0);
    for (std::size_t v = 0; v < strata; ++v)
        g.level[v] = solver.Ranks()[static_cast<std::size_t>(g.rankClass[v])] * step;
    m_nTotalLength = 0;
    // Relations within a level or running upwards add nothing; one left out of the ranking still
    // counts if it happens to run down.
    for (std::size_t j = 0; j < g.rel.size(); ++j) {
        const int32_t a = g.level[static_cast<std::size_t>(g.relLater[j])];
        const int32_t b = g.level[static_cast<std::size_t>(g.relEarlier[j])];
        if (b > a)
            m_nTotalLength += b - a;
    }
    return true;
}

std::string Alg_NetworkSimplexLevels::CheckResult(const CLayoutGraph& g) const
{
    if (g.level.size() < g.strataCount)
        return "levels missing";
    for (std::size_t j = 0; j < g.rel.size(); ++j) {
        const int32_t a = g.level[static_cast<std::size_t>(g.relLater[j])];
        const int32_t b = g.level[static_cast<std::size_t>(g.relEarlier[j])];
        const bool sameClass = g.rankClass[static_cast<std::size_t>(g.relLater[j])] ==
                               g.rankClass[static_cast<std::size_t>(g.relEarlier[j])];
        // The size test covers a graph with more relations than the last Run saw; those are held
        // to the rule like any other.
        if (b <= a && !sameClass && !(j < m_against.size() && m_against[j]))
            return "relation " + std::to_string(j) + " does not point downwards";
    }
    // Here -1 means that the class has not been met yet. A negative level ends the check in the
    // same pass, so it is never mistaken for that mark.
    std::vector<int32_t> classLevel;
    // A graph without strata has no top level to fill and passes.
    bool top = g.strataCount == 0;
    for (std::size_t v = 0; v < g.strataCount; ++v) {
        const auto c = static_cast<std::size_t>(g.rankClass[v]);
        if (classLevel.size() <= c)
            classLevel.resize(c + 1, -1);
        if (classLevel[c] >= 0 && classLevel[c] != g.level[v])
            return "a contemporary group spans two levels";
        classLevel[c] = g.level[v];
        if (g.level[v] < 0)
            return "negative level";
        top = top || g.level[v] == 0;
    }
    if (!top)
        return "the top level is empty";
    // Every stratum kept in a band lies below every stratum of a band above.
    std::vector<std::pair<int32_t, int32_t>> bandLevels;
    for (std::size_t v = 0; v < g.band.size(); ++v)
        if (g.band[v] >= 0)
            bandLevels.emplace_back(g.band[v], g.level[v]);
    return HM_CheckBandLevels(bandLevels);
}
