// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/PhaseGate.h"

#include <algorithm>

void HM_PhaseGate::Start(std::unordered_map<const HMCStratum*, int32_t> bands)
{
    m_band = std::move(bands);
    // The highest band number plus one, so bands without strata get a slot too; band numbers must
    // not be negative.
    int32_t count = 0;
    for (auto [s, b] : m_band)
        count = std::max(count, b + 1);
    m_remaining.assign(static_cast<std::size_t>(count), 0);
    for (auto [s, b] : m_band)
        ++m_remaining[static_cast<std::size_t>(b)];
    m_held.assign(static_cast<std::size_t>(count), {});
    m_nOpen = 0;
    // Leading bands without strata have nothing to wait for. With strata only in bands 2 and 3,
    // the gate starts with band 2 open.
    while (m_nOpen + 1 < count && m_remaining[static_cast<std::size_t>(m_nOpen)] == 0)
        ++m_nOpen;
}

int32_t HM_PhaseGate::BandOf(const HMCStratum* s) const
{
    auto it = m_band.find(s);
    return it == m_band.end() ? -1 : it->second;
}

bool HM_PhaseGate::Admit(HMCStratum* s, bool group)
{
    if (!Active())
        return true;
    // A stratum without a band gives -1, which is never above m_nOpen, so it always passes.
    const int32_t b = BandOf(s);
    if (b <= m_nOpen)
        return true;
    m_held[static_cast<std::size_t>(b)].emplace_back(s, group);
    return false;
}

void HM_PhaseGate::Placed(const HMCStratum* s)
{
    if (!Active())
        return;
    // To be called once for each stratum: a second call would count it twice and could open the
    // next band too early.
    const int32_t b = BandOf(s);
    if (b >= 0)
        --m_remaining[static_cast<std::size_t>(b)];
}

void HM_PhaseGate::Release(std::vector<Held>& released)
{
    // Adds to released without clearing it, and empties the held lists so that no stratum is
    // handed out twice.
    for (int32_t b = 0; b <= m_nOpen && b < static_cast<int32_t>(m_held.size()); ++b) {
        std::vector<Held>& held = m_held[static_cast<std::size_t>(b)];
        released.insert(released.end(), held.begin(), held.end());
        held.clear();
    }
}

void HM_PhaseGate::Advance(std::vector<Held>& released)
{
    if (!Active())
        return;
    const auto count = static_cast<int32_t>(m_remaining.size());
    // A band opens once every band before it is placed: its first stratum then lies below them.
    auto placed = [this](int32_t upTo) {
        for (int32_t b = 0; b <= upTo; ++b)
            if (m_remaining[static_cast<std::size_t>(b)] > 0)
                return false;
        return true;
    };
    // Can open several bands at once: with 0, 0, 5, 1 remaining and band 0 open, it goes on to
    // band 2 and stops there.
    while (m_nOpen + 1 < count && placed(m_nOpen))
        ++m_nOpen;
    Release(released);
}

bool HM_PhaseGate::Force(std::vector<Held>& released)
{
    if (!Active())
        return false;
    // Bands that hold nothing are passed over. Setting the counts before b to 0 matters later,
    // because Advance needs them all used up before it opens the band after b.
    for (int32_t b = m_nOpen + 1; b < static_cast<int32_t>(m_held.size()); ++b)
        if (!m_held[static_cast<std::size_t>(b)].empty()) {
            // The bands before it are given up: what of them is still unplaced never comes.
            for (int32_t a = 0; a < b; ++a)
                m_remaining[static_cast<std::size_t>(a)] = 0;
            m_nOpen = b;
            Release(released);
            return true;
        }
    return false;
}
