// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/HMCSubRelation.h"

#include "model/HMCObject.h"

IMPLEMENT_SERIAL(HMCSubRelation, CObject, 2)

int HMCSubRelation::GetEndpoints(Endpoint& upper, Endpoint& lower) const
{
    auto mid = [](const HMCObject* o) {
        return o->m_nPosition + static_cast<int32_t>(static_cast<uint32_t>(o->GetWidth()) / 2u);
    };
    const HMCObject* a = m_pFrom;
    const HMCObject* b = m_pTo;
    if (b->m_nLevel < a->m_nLevel)
        std::swap(a, b);
    upper = {a->m_nLevel, mid(a)};
    lower = {b->m_nLevel, mid(b)};
    return 1;
}
