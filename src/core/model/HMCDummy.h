#pragma once
#include <vector>

#include "model/HMCObject.h"
#include "platform/FixedPool.h"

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

    std::vector<HMCSubRelation*> m_segments;
    // Schema-0 bodies name their segments by legacy identifiers, resolved by the legacy loader.
    std::vector<uint32_t> m_legacySegmentIds;
};
