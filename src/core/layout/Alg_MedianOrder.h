// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Compact crossing reduction: the order of every level by weighted-median sweeps, alternately
// down and up, each followed by exchanges of neighbours (transposition) while they remove
// crossings; from two first orders (grown from the top and from the bottom), the order with
// the fewest crossings by an exact count is kept, and each node then moves to the place in its
// level where it crosses least (sifting). Deterministic for a given input.
#include <cstdint>
#include <vector>

#include "layout/LayerCrossings.h"
#include "layout/LayoutPhase.h"

class Alg_MedianOrder : public ILayoutPhase
{
public:
    const char* GetName() const override { return "order"; }
    bool Run(CLayoutGraph& g, HM_LayoutProgress& progress) override;
    // Every node lies once in its own level, and the crossing count kept equals a count of
    // every pair of segments (made where the levels are small enough for that).
    std::string CheckResult(const CLayoutGraph& g) const override;

    uint64_t GetCrossings() const { return m_nCrossings; }
    // Crossings of the whole working copy in its current order.
    uint64_t CountAll(const CLayoutGraph& g);

private:
    void InitialOrder(CLayoutGraph& g, bool fromTop);
    // Improves the current order; false on a cancel.
    bool Improve(CLayoutGraph& g, HM_LayoutProgress& progress, double start, double share);
    void Sweep(CLayoutGraph& g, bool down);
    uint64_t Transpose(CLayoutGraph& g, bool reverse);
    uint64_t TransposeLevel(CLayoutGraph& g, std::size_t lv, bool reverse);
    // Moves every node of every level, most connected first, to its best place; the gain.
    int64_t Sift(CLayoutGraph& g);
    // Crossings of the segments at v and w on both sides when v lies left of w.
    uint64_t PairCrossings(const CLayoutGraph& g, int32_t v, int32_t w) const;
    void Renumber(const std::vector<int32_t>& line);

    std::vector<int32_t> m_slot;  // index of every node in its level
    std::vector<double> m_median;
    std::vector<uint8_t> m_candidate;
    std::vector<std::vector<int32_t>> m_best;
    CLayerCrossings m_counter;
    uint64_t m_nCrossings = 0;
};
