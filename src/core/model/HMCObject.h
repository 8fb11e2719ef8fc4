// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Object.h"
#include "platform/PtrList.h"

// Base of every node placed in the diagram grid.
class HMCObject : public CObject {
    DECLARE_SERIAL(HMCObject)
public:
    HMCObject() = default;
    HMCObject(int32_t level, int32_t position);
    void Serialize(CArchive& ar) override;

    // Positions the node covers beyond its own position.
    virtual int32_t GetWidth() const { return 0; }
    // Ordering weight for crossing reduction, stored × 1000 in m_scratch[0].
    virtual void ComputeWeight(void* context, uint32_t flags, uint32_t k) {}

    // Reads and writes the level, position and flags triple shared by every node schema.
    void SerializePayload(CArchive& ar);

    int32_t m_nLevel = 0;
    int32_t m_nPosition = 0;
    int32_t m_nFlags = 0;
    float m_fAngle = 0.0f;  // beside the flags: no padding in an object made by the hundred thousand
    PtrList<HMCObject>::POSITION m_listPos = nullptr;
    std::vector<int32_t> m_scratch;
};

enum : int32_t {
    HMC_FLAG_SHIFT_LEFT = 4,
    HMC_FLAG_SHIFT_RIGHT = 8,
    HMC_FLAG_TIED = 16,
    HMC_FLAGS_NEW = 15,
};

// The ordinal-based weight shared by dummies and strata: `ordinals` are the neighbours'
// m_scratch[1] values read as unsigned numbers.
void HMC_StoreWeight(HMCObject* node, std::vector<uint32_t>& ordinals, uint32_t flags, uint32_t k);
// The weight itself (mean, median or their combinations by the low flag bits); sorts `ordinals`.
double HMC_Weight(std::vector<uint32_t>& ordinals, uint32_t flags, uint32_t k);
// A weight as the stored unsigned value: × 1000, truncated toward zero.
uint32_t HMC_WeightValue(double weight);
