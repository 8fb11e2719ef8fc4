// SPDX-License-Identifier: GPL-3.0-or-later
// The classic layout's phase bands: which strata keep their band, and the check that they did.
#include <algorithm>

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_SugiyamaLevels.h"
#include "layout/Alg_SugiyamaState.h"
#include "layout/PhaseBands.h"

// Translates strata, groups and relations into plain indices, lets HM_ComputePhaseBands work out
// the bands, and keeps the result in m_phaseBand. CheckPhaseBands later compares those bands with
// the levels the strata hold, so it is meaningful only after levels are assigned.
void Alg_SugiyamaAssignLevels::ComputePhaseBands(const Alg_SugiyamaState& state)
{
    const std::vector<HMCStratum*>& strata = state.strata;
    m_phaseBand.clear();
    std::unordered_map<const HMCStratum*, int32_t> index;
    index.reserve(strata.size());
    for (std::size_t i = 0; i < strata.size(); ++i)
        index.emplace(strata[i], static_cast<int32_t>(i));
    HM_PhaseBandInput input;
    std::unordered_map<const HMCConRelation*, int32_t> groupClass;
    for (const HMCStratum* s : strata) {
        int32_t c = input.classes;
        if (s->m_pConRelation) {
            // Members of one group share a class, and a stratum without a group gets its own. For
            // A, B, C with A and C grouped, the classes are 0, 1, 0.
            auto [it, added] = groupClass.emplace(s->m_pConRelation, input.classes);
            c = it->second;
            if (added)
                ++input.classes;
        } else {
            ++input.classes;
        }
        input.classOf.push_back(c);
        input.phase.push_back(state.doc->PhaseIndexOf(s));
    }
    for (std::size_t i = 0; i < strata.size(); ++i)
        for (const HMCRelation* r : strata[i]->m_earlierRelations) {
            auto earlier = index.find(r->m_pEarlier);
            // Only relations whose later end is this stratum and whose earlier end was collected
            // become index pairs.
            if (r->m_pLater != strata[i] || earlier == index.end())
                continue;
            input.later.push_back(static_cast<int32_t>(i));
            input.earlier.push_back(earlier->second);
        }
    const std::vector<int32_t> band = HM_ComputePhaseBands(input);
    // A negative band means the stratum is kept in none; it gets no entry, so the check passes
    // over it.
    for (std::size_t i = 0; i < strata.size(); ++i)
        if (band[i] >= 0)
            m_phaseBand.emplace(strata[i], band[i]);
}

std::string Alg_SugiyamaAssignLevels::CheckPhaseBands() const
{
    std::vector<std::pair<int32_t, int32_t>> bandLevels;
    for (auto [s, b] : m_phaseBand)
        bandLevels.emplace_back(b, s->m_nLevel);
    return HM_CheckBandLevels(bandLevels);
}
