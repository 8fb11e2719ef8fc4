// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Compact level assignment: levels that make the relations as short as they can be in total
// (the network simplex method on the strata, one node per contemporary group), so that long
// relations, and with them dummies and crossings, are as few as the order allows.
#include <cstdint>
#include <vector>

#include "layout/LayoutPhase.h"

class Alg_NetworkSimplexLevels : public ILayoutPhase
{
public:
    const char* GetName() const override { return "levels"; }
    bool Run(CLayoutGraph& g, HM_LayoutProgress& progress) override;
    // Every relation points downwards (except those that close a cycle, which a damaged file
    // may hold), the strata of one group share a level, the top level holds a stratum, and
    // each phase's band lies below the bands of the later phases.
    std::string CheckResult(const CLayoutGraph& g) const override;

    // The total length of the relations in levels, after the last Run (for tests).
    int64_t GetTotalLength() const { return m_nTotalLength; }
    // Pivots made by the last Run.
    int64_t GetPivots() const { return m_nPivots; }

private:
    // The boundaries between the phase bands as nodes after the classes, with their edges
    // appended; returns the solver's node count.
    int32_t AddPhaseConstraints(CLayoutGraph& g, int32_t classes, std::vector<int32_t>& tail,
                                std::vector<int32_t>& head, std::vector<int32_t>& weight);
    // By relation: it closes a cycle of the relations and groups, so it is left out.
    std::vector<uint8_t> m_against;
    int64_t m_nTotalLength = 0;
    int64_t m_nPivots = 0;
};
