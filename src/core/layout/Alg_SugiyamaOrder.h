// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classic layout's third phase: sweeps sorting each level by the weights of its
// neighbours, the best order kept (each pass is counted beside the next,
// Alg_SugiyamaPassCount.h). Works on the working copy: the one routing left (deferred), or one
// built from the document and written back into its node list (state.graphCurrent then, for
// placement to go on from).
#include <cstdint>
#include <string>
#include <vector>

#include "layout/Alg_SugiyamaGraph.h"
#include "layout/Alg_SugiyamaPassCount.h"
#include "layout/LayoutPhase.h"
#include "layout/LayoutVector.h"

struct Alg_SugiyamaState;

class Alg_SugiyamaReduceCrossings : public HM_LayoutPhaseOf<Alg_SugiyamaState>
{
public:
    const char* GetName() const override { return "crossings"; }
    bool Run(Alg_SugiyamaState& state, HM_LayoutProgress& progress) override;
    // Each level's order holds every node of that level once.
    std::string CheckResult(const Alg_SugiyamaState& state) const override;

    // The passes on a working copy built from the document, written back.
    void ReduceOnDocument(Alg_SugiyamaState& state);
    // The ordering weight (× 1000, truncated) of ordinals `values` by heuristic 1 to 4, with k
    // the size of the reference level; `values` is sorted in place.
    static uint32_t Weight(std::vector<uint32_t>& values, int32_t heuristic, uint32_t k);
    // Crossings counted after each pass of the last crossing reduction.
    const std::vector<uint32_t>& GetPassTotals() const { return m_passTotals; }
    // Room for a working copy of `count` nodes, made ahead for a large layout.
    template <class Add>
    void Reserve(std::size_t count, Add&& add)
    {
        for (auto* array : {&m_ordinal, &m_weight}) {
            array->reserve(count);
            add(*array);
        }
        m_savedOrder.reserve(count);
        add(m_savedOrder);
        m_passCounter.Reserve(count, add);
    }

private:
    // The passes on the working copy as it stands.
    void ReduceOnGraph(Alg_SugiyamaState& state);
    // Places the nodes of level `lv` one free position apart, in their order.
    static void PackLevel(Alg_SugiyamaGraph& g, int32_t lv);

    Alg_SugiyamaPassCounter m_passCounter;
    // Scratch buffers reused across levels; sort keys: weight above, the item below.
    std::vector<uint32_t> m_values;
    std::vector<uint64_t> m_sortKeys;
    std::vector<uint64_t> m_sortSpare;
    std::vector<uint32_t> m_sortBuckets;
    // Working values by node, and the best orders so far.
    LayoutVector<uint32_t> m_ordinal, m_weight;
    LayoutVector<int32_t> m_savedOrder;
    std::vector<uint32_t> m_passTotals;
};
