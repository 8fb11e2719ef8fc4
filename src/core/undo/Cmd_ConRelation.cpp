// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_ConRelation.h"

#include "document/CHarrisMatrixDoc.h"
#include "undo/CmdUtil.h"

// Links a group into the document's group list or takes it out, and refuses when the group is
// already on the requested side. A removal stores the successor, which the next insertion uses as
// its anchor.
IMPLEMENT_DYNAMIC(Cmd_ConRelation, CObject)

bool Cmd_ConRelation::Execute(CHarrisMatrixDoc* doc, int direction)
{
    bool insert = (direction == CMD_REDO) == ((m_nParts & CREATED) != 0);
    if (insert) {
        if (m_pGroup->m_listPos)
            return false;
        HM_ListInsert(doc->m_groupList, m_pGroup, m_pNext);
        return true;
    }
    if (!m_pGroup->m_listPos || !m_pGroup->m_members.IsEmpty())
        return false;
    m_pNext = HM_ListRemove(doc->m_groupList, m_pGroup);
    return true;
}

void Cmd_ConRelation::Discard(CHarrisMatrixDoc* doc, int reason)
{
    // A CREATED group is deleted after a roll-back, for example, but stays with the document when
    // its command leaves the undo list.
    if (SettleOwnedObject(doc, reason, (m_nParts & CREATED) != 0))
        delete m_pGroup;
    delete this;
}
