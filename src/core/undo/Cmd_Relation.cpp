// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_Relation.h"

#include <algorithm>

#include "document/CHarrisMatrixDoc.h"
#include "undo/CmdUtil.h"

// Moves a relation in and out of both strata's arrays and the document's relation list. Each
// removal saves the three places that the next insertion uses, so undo and redo can alternate.
IMPLEMENT_DYNAMIC(Cmd_Relation, CObject)

bool Cmd_Relation::Insert(CHarrisMatrixDoc* doc)
{
    HMCRelation* r = m_pRelation;
    if (!r->m_pLater || !r->m_pEarlier || r->m_listPos)
        return false;
    HM_InsertItem(r->m_pLater->m_earlierRelations, r, m_nLaterIndex);
    HM_InsertItem(r->m_pEarlier->m_laterRelations, r, m_nEarlierIndex);
    HM_ListInsert(doc->m_relationList, r, m_pNext);
    return true;
}

bool Cmd_Relation::Remove(CHarrisMatrixDoc* doc)
{
    HMCRelation* r = m_pRelation;
    if (!r->m_pLater || !r->m_pEarlier || !r->m_listPos)
        return false;
    auto& a = r->m_pLater->m_earlierRelations;
    auto& b = r->m_pEarlier->m_laterRelations;
    // Both arrays are checked before the first erase, so a refused removal leaves the relation
    // linked everywhere.
    if (std::find(a.begin(), a.end(), r) == a.end() || std::find(b.begin(), b.end(), r) == b.end())
        return false;
    m_nLaterIndex = HM_EraseItem(a, r);
    m_nEarlierIndex = HM_EraseItem(b, r);
    m_pNext = HM_ListRemove(doc->m_relationList, r);
    return true;
}

bool Cmd_Relation::Execute(CHarrisMatrixDoc* doc, int direction)
{
    // Redoing a creation and undoing a deletion insert; undoing a creation and redoing a deletion
    // remove.
    bool insert = (direction == CMD_REDO) == ((m_nParts & CREATED) != 0);
    return insert ? Insert(doc) : Remove(doc);
}

void Cmd_Relation::Discard(CHarrisMatrixDoc* doc, int reason)
{
    if (SettleOwnedObject(doc, reason, (m_nParts & CREATED) != 0))
        delete m_pRelation;
    delete this;
}
