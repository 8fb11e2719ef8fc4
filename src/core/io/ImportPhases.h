// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The phases of an import: each unit may name a phase (and its period); once the strata and
// relations exist they become the document's phases, latest first in the order their first unit
// is met going down the sequence from the top, each holding the strata (or equal sets) of its
// units. Texts are in the document's code page.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class CHarrisMatrixDoc;
class HMCStratum;

class HM_ImportPhases {
public:
    // The unit's phase; the first one named for a unit stays. An empty name names none.
    void SetPhase(uint32_t unit, const std::string& name);
    // The period of the unit's phase; without a phase the period is the phase.
    void SetPeriod(uint32_t unit, const std::string& period);
    bool Empty() const { return m_phase.empty() && m_period.empty(); }
    // Makes the phases; `nodeOf` gives the stratum or equal set that holds a unit (null when it
    // was refused).
    void Create(CHarrisMatrixDoc& doc, const std::function<HMCStratum*(uint32_t)>& nodeOf) const;

private:
    std::unordered_map<uint32_t, std::string> m_phase;
    std::unordered_map<uint32_t, std::string> m_period;
};
