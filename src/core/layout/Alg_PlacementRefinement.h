// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shortens the relations of a compact placement without changing any level's order. The aligned
// placement keeps long relations straight but packs its blocks from one side, so boxes drift
// far from the strata they are related to and the drawing grows wide. This phase moves each
// level towards its neighbours on the levels above and below, one level at a time, solving
// each level exactly under the order and spacing constraints (pooling adjacent nodes that
// press against each other): first by the weighted mean of the neighbours, which moves whole
// groups far, then by the weighted median, which lines a node up exactly with one of its
// neighbours again. A segment between two dummies weighs most, one with a dummy end next,
// so long relations stay straight. The result is kept only when it makes the total weighted
// horizontal length of the segments no larger. Last, columns that no level uses are closed.
#include <cstdint>
#include <vector>

#include "layout/LayoutPhase.h"

class Alg_PlacementRefinement : public ILayoutPhase
{
public:
    const char* GetName() const override { return "refinement"; }
    bool Run(CLayoutGraph& g, HM_LayoutProgress& progress) override;
    std::string CheckResult(const CLayoutGraph& g) const override;

    // Σ weight × |centre difference| over every segment, of the current places.
    static int64_t WeightedLength(const CLayoutGraph& g);

private:
    // One level placed anew from the centres of its neighbours: by their weighted mean or
    // their weighted median.
    void PlaceLevelByMean(const CLayoutGraph& g, const std::vector<int32_t>& line);
    void PlaceLevelByMedian(const CLayoutGraph& g, const std::vector<int32_t>& line);
    // Least centre offsets of a level's nodes from its first, by the spacing rule.
    void Offsets(const CLayoutGraph& g, const std::vector<int32_t>& line);

public:
    // Moves everything right of columns that no level uses to the left, closing them.
    static void CloseEmptyColumns(CLayoutGraph& g);

private:
    std::vector<int64_t> m_x;  // centre of every node
    std::vector<int64_t> m_offset;
};
