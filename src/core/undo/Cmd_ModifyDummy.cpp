// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_ModifyDummy.h"

#include "document/CHarrisMatrixDoc.h"

#include <algorithm>
#include <utility>

#include "model/HMCDummy.h"
#include "undo/CmdUtil.h"

// Changes a dummy's segment array, its level and position, or both, according to the part flags.
// The segment step comes first because it alone can fail, and it then returns before the place is
// swapped. NoteChange is meant to follow a successful Execute, since it relies on the swapped
// level.
IMPLEMENT_DYNAMIC(Cmd_ModifyDummy, CObject)

Cmd_ModifyDummy::Cmd_ModifyDummy(HMCDummy* dummy, int32_t parts, HMCSubRelation* segment)
    : m_pDummy(dummy), m_nParts(parts), m_nLevel(dummy->m_nLevel), m_nPosition(dummy->m_nPosition),
      m_nFlagValue(dummy->m_nFlags & 0x3f), m_pSegment(segment)
{
}

// The constructor copies the current level and only the position is overwritten, so applying the
// command to a dummy still on that level leaves the level as it is.
Cmd_ModifyDummy* Cmd_ModifyDummy::Move(HMCDummy* dummy, int32_t position)
{
    auto* cmd = new Cmd_ModifyDummy(dummy, LEVEL_POSITION);
    cmd->m_nPosition = position;
    return cmd;
}

bool Cmd_ModifyDummy::Execute(CHarrisMatrixDoc*, int direction)
{
    HMCDummy::Segments& segs = m_pDummy->m_segments;
    if (m_nParts & (SEGMENT_ADDED | SEGMENT_REMOVED)) {
        bool add = (direction == CMD_REDO) == ((m_nParts & SEGMENT_ADDED) != 0);
        if (add) {
            HM_InsertItem(segs, m_pSegment, m_nIndex);
        } else {
            int32_t i = HM_EraseItem(segs, m_pSegment);
            if (i < 0)
                return false;
            m_nIndex = i;
        }
    }
    if (m_nParts & LEVEL_POSITION) {
        std::swap(m_nLevel, m_pDummy->m_nLevel);
        std::swap(m_nPosition, m_pDummy->m_nPosition);
    }
    return true;
}

void Cmd_ModifyDummy::NoteChange(CHarrisMatrixDoc* doc)
{
    // After the swap, m_nLevel is the level the dummy had before, while the dummy itself carries
    // the new one.
    if (m_nParts & LEVEL_POSITION)
        doc->NoteNodeChange(m_pDummy, m_nLevel);
}
