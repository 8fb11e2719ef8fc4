// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <vector>

#include "platform/Object.h"
#include "platform/PoolAllocator.h"
#include "platform/PtrList.h"

class HMCStratum;
class HMCDummy;
class HMCSubRelation;

// The statement that m_pLater is later than m_pEarlier, with its route of dummies and segments.
class HMCRelation : public CObject {
    DECLARE_SERIAL(HMCRelation)
public:
    HMCRelation() = default;
    HMCRelation(HMCStratum* later, HMCStratum* earlier) : m_pLater(later), m_pEarlier(earlier) {}
    void Serialize(CArchive& ar) override;

    HMCStratum* m_pLater = nullptr;
    HMCStratum* m_pEarlier = nullptr;
    // A route: its dummies from the upper end down, and its segments in the same order.
    using Dummies = std::vector<HMCDummy*, PoolAllocator<HMCDummy*>>;
    using Segments = std::vector<HMCSubRelation*, PoolAllocator<HMCSubRelation*>>;
    Dummies m_dummies;
    Segments m_segments;
    PtrList<HMCRelation>::POSITION m_listPos = nullptr;
};
