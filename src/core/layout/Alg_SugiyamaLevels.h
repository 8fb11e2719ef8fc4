// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classic layout's first phase: levels from the top, at most so many strata per level, a
// contemporary group on one level, strata kept in their phase's band. Reads the document;
// gives every stratum its level and position there and hands on the strata (state.strata).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/LayoutPhase.h"

struct Alg_SugiyamaState;
class HMCConRelation;
class HMCStratum;

class Alg_SugiyamaAssignLevels : public HM_LayoutPhaseOf<Alg_SugiyamaState>
{
public:
    const char* GetName() const override { return "levels"; }
    // The strata collected, their levels assigned, and the rest of the state reset for the
    // routes to come.
    bool Run(Alg_SugiyamaState& state, HM_LayoutProgress& progress) override;
    // Every relation points downwards and every group lies on one level (when every stratum
    // got a level: strata on a cycle of a damaged file get none).
    std::string CheckResult(const Alg_SugiyamaState& state) const override;

    // Its steps. The strata in node-list order.
    static void CollectStrata(Alg_SugiyamaState& state);
    // Each stratum's height (longest chain of relations above it), in its scratch values.
    void ComputeHeights(Alg_SugiyamaState& state);
    // The width-bounded scheduling from the top.
    void AssignLevels(Alg_SugiyamaState& state);
    // The phase band of every stratum kept in one, from the document's phases.
    void ComputePhaseBands(const Alg_SugiyamaState& state);
    // Empty when every stratum kept in a band lies below every stratum of a band above.
    std::string CheckPhaseBands() const;

private:
    uint16_t& GroupCounter(HMCConRelation* group);
    void MakeReady(HMCStratum* s, std::vector<HMCStratum*>& singles, std::vector<HMCStratum*>& groups);

    // Strata kept in a phase band by the last AssignLevels, with their band (0 the latest).
    std::unordered_map<const HMCStratum*, int32_t> m_phaseBand;
    // Members of each group not yet ready.
    std::unordered_map<HMCConRelation*, uint16_t> m_groupCounter;
    // Strata the last AssignLevels gave a level (all of them unless relations form a cycle).
    std::size_t m_nLevelled = 0;
};
