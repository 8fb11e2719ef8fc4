// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classic level assignment's phase bands: it fills levels from the top with strata that are
// ready, and the gate holds back the strata of a phase's band until every stratum of the bands
// above is placed, so that they start on a level below all of those. When nothing else is
// ready the next band opens anyway: a band that cannot fill (strata that never become ready)
// cannot stop the layout.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class HMCStratum;

class HM_PhaseGate {
public:
    // A held stratum as it was offered: the stratum, and whether it stands for its group.
    using Held = std::pair<HMCStratum*, bool>;

    // `bands`: every stratum kept in a band with its band (0 the latest). Empty: the gate is open.
    void Start(std::unordered_map<const HMCStratum*, int32_t> bands);
    bool Active() const { return !m_band.empty(); }
    // True when `s` may be queued now; otherwise it is held.
    bool Admit(HMCStratum* s, bool group);
    void Placed(const HMCStratum* s);
    // After a level: opens the bands all of whose predecessors are placed and hands out the
    // strata released.
    void Advance(std::vector<Held>& released);
    // With nothing ready: opens the next band that holds strata; false when none is held.
    bool Force(std::vector<Held>& released);

private:
    int32_t BandOf(const HMCStratum* s) const;
    void Release(std::vector<Held>& released);
    std::unordered_map<const HMCStratum*, int32_t> m_band;
    std::vector<int64_t> m_remaining;  // strata of each band not yet placed
    std::vector<std::vector<Held>> m_held;
    int32_t m_nOpen = 0;  // bands up to this one are open
};
