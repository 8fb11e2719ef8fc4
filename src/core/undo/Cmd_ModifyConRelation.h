// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "undo/Cmd_BaseCommand.h"

class HMCConRelation;
class HMCStratum;

// A stratum added to or removed from a contemporary group, with its group pointer.
class Cmd_ModifyConRelation : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_ModifyConRelation)
public:
    enum : int32_t { MEMBER_ADDED = 1, MEMBER_REMOVED = 2 };
    Cmd_ModifyConRelation(HMCConRelation* group, int32_t parts, HMCStratum* stratum)
        : m_pGroup(group), m_nParts(parts), m_pStratum(stratum)
    {
    }
    bool Execute(CHarrisMatrixDoc* doc, int direction) override;
    void Discard(CHarrisMatrixDoc* doc, int reason) override { DiscardReplaying(doc, reason); }

    HMCConRelation* m_pGroup;
    int32_t m_nParts;
    HMCStratum* m_pStratum;
    int32_t m_nIndex = -1;  // where a removed member stood
};
