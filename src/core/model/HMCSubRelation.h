// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "platform/FixedPool.h"
#include "platform/Object.h"
#include "platform/PtrList.h"
#include "platform/SmallVector.h"

class HMCObject;
class HMCRelation;

// One straight piece of a route between two adjacent nodes; shared by merged relations.
class HMCSubRelation : public CObject {
    DECLARE_SERIAL(HMCSubRelation)
    VELMOR_POOLED(HMCSubRelation)
public:
    HMCSubRelation() = default;
    HMCSubRelation(HMCObject* from, HMCObject* to) : m_pFrom(from), m_pTo(to) {}
    void Serialize(CArchive& ar) override;

    int32_t GetTrack() const { return m_nTrack; }

    HMCObject* m_pFrom = nullptr;
    HMCObject* m_pTo = nullptr;
    // The relations routed along this segment: one unless merged.
    using Relations = SmallVector<HMCRelation*, 1>;
    Relations m_relations;
    PtrList<HMCSubRelation>::POSITION m_listPos = nullptr;
    int32_t m_nTrack = 0;
};
