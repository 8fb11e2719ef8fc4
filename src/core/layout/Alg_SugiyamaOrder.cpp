// SPDX-License-Identifier: GPL-3.0-or-later
// Crossing reduction: layer-by-layer sweeps sorting each level by its weights.
#include "layout/Alg_SugiyamaOrder.h"

#include <algorithm>
#include <climits>
#include <span>
#include <type_traits>

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_SugiyamaSort.h"
#include "layout/Alg_SugiyamaState.h"
#include "layout/LayoutScratch.h"

bool Alg_SugiyamaReduceCrossings::Run(Alg_SugiyamaState& state, HM_LayoutProgress&)
{
    if (!state.deferred) {
        ReduceOnDocument(state);
        return true;
    }
    const CDiagramProperties& props = state.doc->m_properties;
    if (props.m_nPasses > 0 || props.m_nHorizontalPlacement > 0)
        for (std::size_t id = 0; id < state.graph.obj.size(); ++id)
            if (HMCObject* node = state.graph.obj[id]) {
                if (node->m_scratch.size() < SCRATCH_SLOTS)
                    node->m_scratch.resize(SCRATCH_SLOTS);
                node->m_scratch[SCRATCH_GRAPH_ID] = static_cast<int32_t>(id);
            }
    m_passTotals.clear();
    if (props.m_nPasses > 0)
        ReduceOnGraph(state);
    // Crossing reduction's own arrays are not needed any more.
    for (auto* array : {&m_ordinal, &m_weight})
        LayoutVector<uint32_t>().swap(*array);
    LayoutVector<int32_t>().swap(m_savedOrder);
    m_passCounter.Release();
    state.clock.Lap("cross");
    return true;
}

std::string Alg_SugiyamaReduceCrossings::CheckResult(const Alg_SugiyamaState& state) const
{
    if (!state.deferred && !state.graphCurrent) {
        // The orders went straight into the document's node list.
        int32_t previous = -1;
        for (const HMCObject* node : state.doc->m_nodeList) {
            if (node->m_nLevel < previous)
                return "the node list is out of level order";
            previous = node->m_nLevel;
        }
        return "";
    }
    const Alg_SugiyamaGraph& g = state.graph;
    std::vector<uint8_t> seen(g.obj.size(), 0);
    std::size_t count = 0;
    for (std::size_t lv = 0; lv < g.levels.size(); ++lv)
        for (int32_t id : g.levels[lv]) {
            if (id < 0 || static_cast<std::size_t>(id) >= g.obj.size() || seen[id])
                return "level " + std::to_string(lv) + " holds a node twice or a node that is not there";
            if (g.level[id] != static_cast<int32_t>(lv))
                return "level " + std::to_string(lv) + " holds a node of another level";
            seen[id] = 1;
            ++count;
        }
    return count == g.obj.size() ? "" : "a node is in no level's order";
}

uint32_t Alg_SugiyamaReduceCrossings::Weight(std::vector<uint32_t>& v, int32_t heuristic, uint32_t k)
{
    // Heuristic 3 puts the mean first (k × mean + median), heuristic 4 the median.
    static const uint32_t flags[] = {1, 1, 2, 4, 8};
    return HMC_WeightValue(HMC_Weight(v, flags[heuristic >= 1 && heuristic <= 4 ? heuristic : 1], k));
}

void Alg_SugiyamaReduceCrossings::PackLevel(Alg_SugiyamaGraph& g, int32_t lv)
{
    int32_t position = 1;
    for (int32_t id : g.levels[lv]) {
        g.pos[id] = position;
        position += g.width[id] + 1;
    }
}

void Alg_SugiyamaReduceCrossings::ReduceOnDocument(Alg_SugiyamaState& state)
{
    CHarrisMatrixDoc* doc = state.doc;
    const CDiagramProperties& props = doc->m_properties;
    const int32_t passes = props.m_nPasses;
    m_passTotals.clear();
    if (passes <= 0)
        return;
    state.graphCurrent = false;
    state.deferred = false;
    Alg_BuildSugiyamaGraph(*doc, state.graph);
    state.clock.Restart();
    ReduceOnGraph(state);
    state.clock.Lap("passes");
    Alg_WriteBackSugiyamaGraph(*doc, state.graph);
    state.graphCurrent = true;
}

// The passes on the working copy. Nodes without an object yet (dummies of a layout that makes
// them at the end) carry no weight or working values.
void Alg_SugiyamaReduceCrossings::ReduceOnGraph(Alg_SugiyamaState& state)
{
    using Graph = Alg_SugiyamaGraph;
    const CDiagramProperties& props = state.doc->m_properties;
    const int32_t passes = props.m_nPasses;
    Graph& g = state.graph;
    const int32_t levelCount = static_cast<int32_t>(g.levels.size());
    // Members, so that the room a large layout made for them in advance is used.
    LayoutVector<uint32_t>& ordinal = m_ordinal;
    ordinal.assign(g.obj.size(), 0);
    // A plain node computes no weight and keeps the value it carries.
    LayoutVector<uint32_t>& weight = m_weight;
    weight.assign(g.obj.size(), 0);
    for (std::size_t id = 0; id < g.obj.size(); ++id)
        if (g.obj[id] && !g.obj[id]->m_scratch.empty())
            weight[id] = static_cast<uint32_t>(g.obj[id]->m_scratch[SCRATCH_WEIGHT]);

    uint32_t best = UINT32_MAX;
    bool restore = false;
    // `saved` holds the best order so far, in the layout of the counter's copies.
    LayoutVector<int32_t>& saved = m_savedOrder;
    Alg_SugiyamaPassCounter& counter = m_passCounter;
    counter.Begin(g);
    auto settle = [&]() {
        const auto [pass, total] = counter.Settle();
        if (pass == 0)
            return;
        m_passTotals.push_back(total);
        if (best < total)
            return;
        if (pass == passes) {
            restore = false;
        } else if (total < best) {
            counter.TakeCounted(saved);
            best = total;
            restore = true;
        }
    };
    for (int32_t pass = 1; pass <= passes; ++pass) {
        // Passes beyond the table repeat the heuristic of its last pass.
        constexpr auto kHeuristics = static_cast<int32_t>(std::extent_v<decltype(CDiagramProperties::m_nHeuristic)>);
        const int32_t heuristic = props.m_nHeuristic[std::min(pass, kHeuristics) - 1];
        const bool down = pass % 2 == 1;
        const LayoutVector<uint32_t>& refBegin = down ? g.upBegin : g.downBegin;
        const LayoutVector<int32_t>& ref = down ? g.up : g.down;
        // Heuristics 3 and 4 add refSize (the size of the reference level) times the median or
        // the mean; with one or two values mean and median are equal, so the weight is that value
        // times 1 or refSize + 1.
        const bool timesK = heuristic == 3 || heuristic == 4;
        // The level the sweep ordered last, and its size.
        int32_t previous = -2;
        uint32_t refSize = 1;
        for (int32_t step = 0; step < (down ? levelCount : levelCount - 1); ++step) {
            const int32_t lv = down ? step : levelCount - 2 - step;
            Graph::Line& line = g.levels[lv];
            if (line.empty())
                continue;
            if ((down && previous == lv - 1) || (!down && previous == lv + 1)) {
                const uint64_t factor = timesK ? static_cast<uint64_t>(refSize) + 1 : 1;
                // The products below are what the floating-point weight gives exactly while
                // they stay far below 2^53: values under 2^21 and refSize under 2^21.
                const bool exact = refSize < (1u << 21);
                const uint64_t perOne = factor * 1000u;
                const uint64_t perTwo = factor * 500u;
                m_sortKeys.clear();
                for (int32_t id : line) {
                    if (g.kind[id] != Graph::KIND_PLAIN) {
                        const uint32_t begin = refBegin[id];
                        const uint32_t count = refBegin[id + 1] - begin;
                        uint64_t sum = 0;
                        if (count == 1)
                            sum = ordinal[ref[begin]];
                        else if (count == 2)
                            sum = static_cast<uint64_t>(ordinal[ref[begin]]) + ordinal[ref[begin + 1]];
                        if (count == 0) {
                            weight[id] = 0;
                        } else if (count <= 2 && exact && sum < (1u << 21)) {
                            weight[id] = static_cast<uint32_t>(sum * (count == 1 ? perOne : perTwo));
                        } else {
                            m_values.clear();
                            for (uint32_t q = begin; q < begin + count; ++q)
                                m_values.push_back(ordinal[ref[q]]);
                            weight[id] = Weight(m_values, heuristic, refSize);
                        }
                    }
                    m_sortKeys.push_back((static_cast<uint64_t>(weight[id]) << 32) | static_cast<uint32_t>(id));
                }
                StableSortByHigh(m_sortKeys, m_sortSpare, m_sortBuckets);
                for (std::size_t q = 0; q < m_sortKeys.size(); ++q)
                    line[q] = static_cast<int32_t>(static_cast<uint32_t>(m_sortKeys[q]));
                PackLevel(g, lv);
            }
            for (std::size_t q = 0; q < line.size(); ++q)
                ordinal[line[q]] = static_cast<uint32_t>(q + 1);
            refSize = static_cast<uint32_t>(line.size());
            previous = lv;
        }
        settle();
        counter.Start(pass, state.LargeLayout());
    }
    settle();
    if (restore) {
        const std::vector<std::size_t>& savedAt = counter.LineAt();
        for (int32_t lv = 0; lv < levelCount; ++lv) {
            std::copy(saved.begin() + savedAt[lv], saved.begin() + savedAt[lv + 1], g.levels[lv].begin());
            PackLevel(g, lv);
        }
    }
    for (std::size_t id = 0; id < g.obj.size(); ++id)
        if (HMCObject* node = g.obj[id]) {
            node->m_scratch[SCRATCH_WEIGHT] = static_cast<int32_t>(weight[id]);
            node->m_scratch[SCRATCH_ORDINAL] = static_cast<int32_t>(ordinal[id]);
        }
}
