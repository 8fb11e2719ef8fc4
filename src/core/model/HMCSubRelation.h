#pragma once
#include <cstdint>
#include <vector>

#include "platform/Object.h"
#include "platform/PtrList.h"

class HMCObject;
class HMCRelation;

// One straight piece of a route between two adjacent nodes; shared by merged relations.
class HMCSubRelation : public CObject {
    DECLARE_SERIAL(HMCSubRelation)
public:
    HMCSubRelation() = default;
    HMCSubRelation(HMCObject* from, HMCObject* to) : m_pFrom(from), m_pTo(to) {}
    void Serialize(CArchive& ar) override;

    struct Endpoint {
        int32_t level;
        int32_t x;
    };
    int32_t GetTrack() const { return m_pTrackRef ? *m_pTrackRef : m_nTrack; }
    void SetTrackRef(int32_t* ref, int32_t value)
    {
        m_pTrackRef = ref;
        m_nTrack = value;
    }
    int GetEndpoints(Endpoint& upper, Endpoint& lower) const;

    HMCObject* m_pFrom = nullptr;
    HMCObject* m_pTo = nullptr;
    std::vector<HMCRelation*> m_relations;
    PtrList<HMCSubRelation>::POSITION m_listPos = nullptr;
    int32_t m_nTrack = 0;
    int32_t* m_pTrackRef = nullptr;
};
