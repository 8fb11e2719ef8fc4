// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_ModifySubRelation.h"

#include "document/CHarrisMatrixDoc.h"

#include "model/HMCObject.h"
#include "model/HMCRelation.h"
#include "model/HMCSubRelation.h"
#include "undo/CmdUtil.h"

// Adds or removes a relation in a segment's list, or exchanges one of the segment's ends.
// m_pObject serves both uses, as the relation or as the end not currently in place, and the flags
// decide how it is cast.
IMPLEMENT_DYNAMIC(Cmd_ModifySubRelation, CObject)

bool Cmd_ModifySubRelation::Execute(CHarrisMatrixDoc*, int direction)
{
    HMCSubRelation* g = m_pSegment;
    if (m_nParts & (RELATION_ADDED | RELATION_REMOVED)) {
        auto* rel = static_cast<HMCRelation*>(m_pObject);
        if ((direction == CMD_REDO) == ((m_nParts & RELATION_ADDED) != 0)) {
            HM_InsertItem(g->m_relations, rel, m_nIndex);
        } else {
            // A missing relation fails before anything has changed, and the saved index is left
            // alone.
            int32_t i = HM_EraseItem(g->m_relations, rel);
            if (i < 0)
                return false;
            m_nIndex = i;
        }
    }
    if (m_nParts & (FROM_REPLACED | TO_REPLACED)) {
        // A reference to the segment's own pointer, so that the assignment below changes the
        // segment and not a local copy.
        HMCObject*& end = (m_nParts & FROM_REPLACED) ? g->m_pFrom : g->m_pTo;
        HMCObject* held = static_cast<HMCObject*>(m_pObject);
        m_pObject = end;
        end = held;
    }
    return true;
}

void Cmd_ModifySubRelation::NoteChange(CHarrisMatrixDoc* doc)
{
    // Changes to the relation list alone are not reported; only a new end is.
    if (m_nParts & (FROM_REPLACED | TO_REPLACED))
        doc->NoteSegmentChange(m_pSegment, false);
}
