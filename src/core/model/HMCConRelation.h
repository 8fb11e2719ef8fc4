// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>

#include "platform/Object.h"
#include "platform/PtrList.h"

// Holds a group's member strata and its name. Archives store the members before the name, and
// schemas below 2 carry no name.
class HMCStratum;

// A named contemporary group of strata.
class HMCConRelation : public CObject {
    DECLARE_SERIAL(HMCConRelation)
public:
    HMCConRelation() = default;
    void Serialize(CArchive& ar) override;

    PtrList<HMCStratum> m_members;
    std::string m_strName;
    PtrList<HMCConRelation>::POSITION m_listPos = nullptr;
    int32_t m_nScratch = 0;
};
