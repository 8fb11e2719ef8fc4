// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_ModifyLevelOrder.h"

#include "document/CHarrisMatrixDoc.h"

// Puts a node into the document's node list or takes it out through LinkNode and UnlinkNode, using
// the node's list position to tell whether it is linked.
IMPLEMENT_DYNAMIC(Cmd_ModifyLevelOrder, CObject)

bool Cmd_ModifyLevelOrder::Execute(CHarrisMatrixDoc* doc, int direction)
{
    bool insert = (direction == CMD_REDO) == ((m_nParts & INSERTED) != 0);
    if (insert) {
        // A null previous node is accepted, but a given one must itself be linked, as it is the
        // anchor.
        if (m_pNode->m_listPos || (m_pPrevious && !m_pPrevious->m_listPos))
            return false;
        doc->LinkNode(m_pNode, m_pPrevious);
        return true;
    }
    if (!m_pNode->m_listPos)
        return false;
    doc->UnlinkNode(m_pNode);
    return true;
}

void Cmd_ModifyLevelOrder::Discard(CHarrisMatrixDoc* doc, int reason) { DiscardReplaying(doc, reason); }
