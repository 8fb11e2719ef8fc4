// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/ImportPhases.h"

#include <algorithm>
#include <unordered_set>

#include "document/CHarrisMatrixDoc.h"
#include "model/HMCRelation.h"

// Gathers phase and period names per unit during an import, then turns them into document phases
// in one pass. The setters ignore empty texts and keep the first text given for a unit, so an
// empty one does not block a later name. Create needs the document's strata and relations in
// place: it settles one name per node, walks the sequence from the top to group nodes by name,
// then finds or adds each phase and assigns its members.
void HM_ImportPhases::SetPhase(uint32_t unit, const std::string& name)
{
    if (!name.empty())
        m_phase.try_emplace(unit, name);
}

void HM_ImportPhases::SetPeriod(uint32_t unit, const std::string& period)
{
    if (!period.empty())
        m_period.try_emplace(unit, period);
}

namespace {
// The strata from the top of the sequence down: each after every stratum later than it, the
// strata of one rank in node-list order.
std::vector<HMCStratum*> FromTheTop(const CHarrisMatrixDoc& doc)
{
    std::vector<HMCStratum*> strata;
    // How many later strata have yet to be placed before this one may follow. A stratum on a cycle
    // never gets to zero and is left out of the result.
    std::unordered_map<const HMCStratum*, std::size_t> pending;
    for (HMCObject* node : doc.m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node)) {
            strata.push_back(s);
            pending[s] = s->m_laterRelations.size();
        }
    std::vector<HMCStratum*> order, ready;
    for (HMCStratum* s : strata)
        if (pending[s] == 0)
            order.push_back(s);
    // The vector is its own queue: strata appended here are visited by the same loop, hence the
    // index rather than iterators, which push_back could invalidate.
    for (std::size_t i = 0; i < order.size(); ++i)
        for (HMCRelation* r : order[i]->m_earlierRelations)
            if (--pending[r->m_pEarlier] == 0)
                order.push_back(r->m_pEarlier);
    return order;
}
}  // namespace

void HM_ImportPhases::Create(CHarrisMatrixDoc& doc, const std::function<HMCStratum*(uint32_t)>& nodeOf) const
{
    if (Empty())
        return;
    // Each node's phase: a unit's own, or its period when it names no phase; in an equal set the
    // first of its units that names one.
    struct Named {
        std::string name, period;
    };
    std::unordered_map<HMCStratum*, Named> phaseOf;
    auto note = [&](uint32_t unit) {
        HMCStratum* node = nodeOf(unit);
        if (!node || phaseOf.count(node))
            return;
        auto phase = m_phase.find(unit);
        auto period = m_period.find(unit);
        Named n;
        // Each unit passed in comes from one of the two maps, so when the phase is missing the
        // period is there.
        n.name = phase != m_phase.end() ? phase->second : period->second;
        if (phase != m_phase.end() && period != m_period.end())
            n.period = period->second;
        phaseOf.emplace(node, std::move(n));
    };
    std::vector<uint32_t> units;
    for (const auto& [unit, name] : m_phase)
        units.push_back(unit);
    for (const auto& [unit, period] : m_period)
        if (!m_phase.count(unit))
            units.push_back(unit);
    // Hash maps have no fixed order. Sorting makes the lowest unit number decide: if units 5 and 7
    // share an equal set and name "II" and "III", the set goes to "II".
    std::sort(units.begin(), units.end());
    for (uint32_t unit : units)
        note(unit);

    std::vector<std::string> order;
    std::unordered_map<std::string, std::vector<HMCStratum*>> members;
    std::unordered_map<std::string, std::string> periods;
    for (HMCStratum* s : FromTheTop(doc)) {
        auto it = phaseOf.find(s);
        if (it == phaseOf.end())
            continue;
        auto [m, fresh] = members.try_emplace(it->second.name);
        // The first node met from the top fixes both the phase's place in the order and its
        // period; later nodes only join.
        if (fresh) {
            order.push_back(it->second.name);
            periods[it->second.name] = it->second.period;
        }
        m->second.push_back(s);
    }
    for (const std::string& name : order) {
        int32_t index = doc.FindPhase(name);
        if (index < 0)
            index = doc.AddPhase(name, periods[name]);
        // A phase that could be neither found nor added is skipped, and its strata are not
        // assigned.
        if (index >= 0)
            doc.AssignPhase(members[name], index);
    }
}
