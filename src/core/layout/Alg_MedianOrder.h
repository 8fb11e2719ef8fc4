// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Compact crossing reduction: the order of every level by weighted-median sweeps, alternately
// down and up, each followed by exchanges of neighbours (transposition) while they remove
// crossings; from two first orders (grown from the top and from the bottom, and the drawing before
// when there is one), the one with the fewest crossings by an exact count is kept. Then global
// sifting moves whole dummy chains and strata to their best places, and a search spends a work
// budget on shuffling one level at a time and sifting it again, first block by block, then node
// by node with neighbour exchanges, keeping every try that crosses no more. Deterministic for a
// given input and budget.
#include <cstdint>
#include <functional>
#include <utility>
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
    // Work the search may spend, in pairs of nodes compared and places looked at (not in
    // seconds, so that the result does not depend on the machine's load); 0 for the default,
    // which grows with the number of segments (and is bounded by the crossings of the first order).
    void SetWorkBudget(int64_t work) { m_nBudget = work; }
    static int64_t DefaultBudget(const CLayoutGraph& g, uint64_t crossings);
    int64_t GetWork() const { return m_nWork; }
    // Crossings of the whole working copy in its current order.
    uint64_t CountAll(const CLayoutGraph& g);

private:
    void InitialOrder(CLayoutGraph& g, bool fromTop);
    // Improves the current order; false on a cancel.
    bool Improve(CLayoutGraph& g, HM_LayoutProgress& progress, double start, double share);
    void Sweep(CLayoutGraph& g, bool down);
    uint64_t Transpose(CLayoutGraph& g, bool reverse, std::size_t from, std::size_t to);
    uint64_t TransposeLevel(CLayoutGraph& g, std::size_t lv, bool reverse);
    // Moves every node of levels from … to − 1, most connected first, to its best place; the gain.
    int64_t Sift(CLayoutGraph& g, std::size_t from, std::size_t to);
    // Sifting and exchanges of neighbours on levels from … to − 1 until they gain nothing.
    int64_t SiftAround(CLayoutGraph& g, std::size_t from, std::size_t to);
    // Crossings of the gaps below levels from … to − 1.
    uint64_t GapCrossings(const CLayoutGraph& g, std::size_t from, std::size_t to);
    // Shuffles level lv and sifts it and its neighbours; undone when that crosses more. The gain.
    int64_t Perturb(CLayoutGraph& g, std::size_t lv, uint64_t& random);
    // Runs step(limit), which works until m_nWork reaches limit and returns its gain, in slices
    // of the work up to `until`, with a cancel between them; stops after slices without a gain.
    // False on a cancel.
    bool InSlices(HM_LayoutProgress& progress, int64_t until, const std::function<int64_t(int64_t)>& step);
    // Crossings of the segments at v and w on both sides when v lies left of w, and when w
    // lies left of v.
    std::pair<uint64_t, uint64_t> PairCrossings(const CLayoutGraph& g, int32_t v, int32_t w);
    void Renumber(const std::vector<int32_t>& line);

    std::vector<int32_t> m_slot;  // index of every node in its level
    std::vector<double> m_median;
    std::vector<uint8_t> m_candidate;
    std::vector<std::vector<int32_t>> m_best;
    CLayerCrossings m_counter;
    uint64_t m_nCrossings = 0;
    int64_t m_nWork = 0;
    int64_t m_nBudget = 0;
    int64_t m_nSearchFrom = 0, m_nBudgetEnd = 0;
    std::vector<int32_t> m_byDegree;
    std::vector<std::vector<int32_t>> m_saved;
};
