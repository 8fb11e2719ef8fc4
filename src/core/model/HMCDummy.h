// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "model/HMCObject.h"
#include "platform/FixedPool.h"
#include "platform/SmallVector.h"

class HMCSubRelation;

// Unlabelled point through which a relation passes on a level between its two strata.
class HMCDummy : public HMCObject {
    DECLARE_SERIAL(HMCDummy)
    VELMOR_POOLED(HMCDummy)
public:
    HMCDummy() = default;
    HMCDummy(int32_t level, int32_t position) : HMCObject(level, position) {}
    void Serialize(CArchive& ar) override;
    int32_t GetWidth() const override { return 0; }
    void ComputeWeight(void* context, uint32_t flags, uint32_t k) override;

    // The segment above and the one below; merged routes can add more.
    using Segments = SmallVector<HMCSubRelation*, 2>;
    Segments m_segments;
};
