// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_SubRelation.h"

#include "document/CHarrisMatrixDoc.h"
#include "undo/CmdUtil.h"

// Links a segment into the document's segment list or unlinks it. A null m_listPos means it is not
// in the list, and a request that does not match that state fails before anything changes.
IMPLEMENT_DYNAMIC(Cmd_SubRelation, CObject)

bool Cmd_SubRelation::Execute(CHarrisMatrixDoc* doc, int direction)
{
    bool insert = (direction == CMD_REDO) == ((m_nParts & CREATED) != 0);
    if (insert) {
        if (m_pSegment->m_listPos)
            return false;
        HM_ListInsert(doc->m_segmentList, m_pSegment, m_pNext);
        return true;
    }
    if (!m_pSegment->m_listPos)
        return false;
    // The next insertion puts the segment back in front of this successor.
    m_pNext = HM_ListRemove(doc->m_segmentList, m_pSegment);
    return true;
}

void Cmd_SubRelation::Discard(CHarrisMatrixDoc* doc, int reason)
{
    if (SettleOwnedObject(doc, reason, (m_nParts & CREATED) != 0))
        delete m_pSegment;
    delete this;
}

void Cmd_SubRelation::NoteChange(CHarrisMatrixDoc* doc) { doc->NoteSegmentChange(m_pSegment, true); }
