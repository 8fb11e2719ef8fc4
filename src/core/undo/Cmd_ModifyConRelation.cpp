// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_ModifyConRelation.h"

#include "model/HMCConRelation.h"
#include "model/HMCStratum.h"

IMPLEMENT_DYNAMIC(Cmd_ModifyConRelation, CObject)

bool Cmd_ModifyConRelation::Execute(CHarrisMatrixDoc*, int direction)
{
    PtrList<HMCStratum>& members = m_pGroup->m_members;
    bool add = (direction == CMD_REDO) == ((m_nParts & MEMBER_ADDED) != 0);
    if (add) {
        // A new member goes to the end without a walk: groups of many thousand members are
        // built one member at a time.
        auto pos = m_nIndex >= 0 ? members.GetHeadPosition() : nullptr;
        for (int32_t i = 0; pos && i != m_nIndex; ++i)
            pos = PtrList<HMCStratum>::Next(pos);
        if (pos)
            members.InsertBefore(pos, m_pStratum);
        else
            members.AddTail(m_pStratum);
        m_pStratum->m_pConRelation = m_pGroup;
        return true;
    }
    int32_t i = 0;
    for (auto pos = members.GetHeadPosition(); pos; pos = PtrList<HMCStratum>::Next(pos), ++i)
        if (PtrList<HMCStratum>::GetAt(pos) == m_pStratum) {
            members.RemoveAt(pos);
            m_pStratum->m_pConRelation = nullptr;
            m_nIndex = i;
            return true;
        }
    return false;
}
