// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/HMCObject.h"

#include <cmath>

#include "platform/Archive.h"

// Stores the fields common to all nodes and turns neighbour ordinals into an ordering weight.
// HMC_StoreWeight passes the ordinals to HMC_Weight, which sorts them in place, and
// HMC_WeightValue scales the result for m_scratch[0]. The weights of dummies and strata both end
// here.
IMPLEMENT_SERIAL(HMCObject, CObject, 1)

HMCObject::HMCObject(int32_t level, int32_t position)
    : m_nLevel(level), m_nPosition(position), m_nFlags(HMC_FLAGS_NEW)
{
}

void HMCObject::SerializePayload(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(m_nLevel);
        ar.WriteInt(m_nPosition);
        ar.WriteInt(m_nFlags);
    } else {
        m_nLevel = ar.ReadInt();
        m_nPosition = ar.ReadInt();
        m_nFlags = ar.ReadInt();
    }
}

void HMCObject::Serialize(CArchive& ar) { SerializePayload(ar); }

double HMC_Weight(std::vector<uint32_t>& v, uint32_t flags, uint32_t k)
{
    double mean = 0.0;
    double median = 0.0;
    if (!v.empty()) {
        double sum = 0.0;
        for (uint32_t x : v)
            sum += x;
        mean = sum / static_cast<double>(v.size());
        // Stable insertion sort, ascending.
        for (std::size_t i = 1; i < v.size(); ++i) {
            uint32_t x = v[i];
            std::size_t j = i;
            while (j > 0 && v[j - 1] > x) {
                v[j] = v[j - 1];
                --j;
            }
            v[j] = x;
        }
        std::size_t n = v.size();
        // An even count averages the two middle values: 1, 2, 6, 9 gives (2 + 6) / 2 = 4.
        if (n % 2 == 0)
            median = (static_cast<double>(v[n / 2 - 1]) + static_cast<double>(v[n / 2])) / 2.0;
        else
            median = v[n / 2];
    }
    // The highest of the four bits set wins; with none set, or no ordinals, the weight is 0. For
    // 1, 2, 6 and k = 10, bit 4 gives 2 + 10 * 3 = 32, stored as 32000.
    double weight = 0.0;
    if (flags & 1)
        weight = mean;
    if (flags & 2)
        weight = median;
    if (flags & 4)
        weight = median + static_cast<double>(k) * mean;
    if (flags & 8)
        weight = mean + static_cast<double>(k) * median;
    return weight;
}

uint32_t HMC_WeightValue(double weight)
{
    // Through a 64-bit integer: large products wrap as an unsigned 32-bit value instead of
    // overflowing the conversion.
    return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(weight * 1000.0)));
}

void HMC_StoreWeight(HMCObject* node, std::vector<uint32_t>& v, uint32_t flags, uint32_t k)
{
    double weight = HMC_Weight(v, flags, k);
    // Grows only an empty array, so the ordinal in m_scratch[1] that neighbours read is kept.
    if (node->m_scratch.empty())
        node->m_scratch.resize(1);
    node->m_scratch[0] = static_cast<int32_t>(HMC_WeightValue(weight));
}
