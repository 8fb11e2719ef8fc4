// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/HMCDummy.h"

#include "model/HMCSubRelation.h"

// Weighs a dummy by the m_scratch[1] values of its segments' far ends, as far as these lie on the
// adjacent levels chosen by the flags.
IMPLEMENT_SERIAL(HMCDummy, HMCObject, 1)

void HMCDummy::ComputeWeight(void*, uint32_t flags, uint32_t k)
{
    std::vector<uint32_t> values;
    for (HMCSubRelation* seg : m_segments) {
        // The dummy can be either end of a segment, so the far one is found by comparison.
        HMCObject* other = seg->m_pFrom == this ? seg->m_pTo : seg->m_pFrom;
        if (!other)
            continue;
        bool above = (flags & 0x10000) && other->m_nLevel + 1 == m_nLevel;
        bool below = (flags & 0x20000) && other->m_nLevel == m_nLevel + 1;
        if (above || below)
            values.push_back(other->m_scratch.size() > 1 ? static_cast<uint32_t>(other->m_scratch[1]) : 0u);
    }
    HMC_StoreWeight(this, values, flags, k);
}
