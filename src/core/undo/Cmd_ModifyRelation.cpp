// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_ModifyRelation.h"

#include <algorithm>

#include "model/HMCDummy.h"
#include "model/HMCRelation.h"
#include "model/HMCSubRelation.h"
#include "undo/CmdUtil.h"

// Edits a relation's route, either its dummies or its segments, through one template that receives
// the array together with the flags that apply to it. The index saved by a removal is reused when
// the element is put back.
IMPLEMENT_DYNAMIC(Cmd_ModifyRelation, CObject)

namespace {
template <class T, class A>
bool ApplyRoutePart(std::vector<T*, A>& v, int32_t parts, int added, int removed, int replaced, bool redo, T* object,
                    T* second, int32_t& index)
{
    if (parts & (added | removed)) {
        // Adding is the redo of an added part or the undo of a removed one. An index still at -1
        // appends.
        if (redo == ((parts & added) != 0)) {
            HM_InsertItem(v, object, index);
            return true;
        }
        index = HM_EraseItem(v, object);
        return index >= 0;
    }
    if (parts & replaced) {
        // Redo puts `second` where `object` stood and undo does the reverse; writing into the same
        // slot keeps the route's order.
        T* from = redo ? object : second;
        T* to = redo ? second : object;
        auto it = std::find(v.begin(), v.end(), from);
        if (it == v.end())
            return false;
        *it = to;
    }
    return true;
}
}  // namespace

bool Cmd_ModifyRelation::Execute(CHarrisMatrixDoc*, int direction)
{
    bool redo = direction == CMD_REDO;
    HMCRelation* r = m_pRelation;
    // The flags alone tell which type m_pObject and m_pSecond really have, so they must agree with
    // the objects given to the constructor.
    if (m_nParts & (DUMMY_ADDED | DUMMY_REMOVED | DUMMY_REPLACED))
        return ApplyRoutePart(r->m_dummies, m_nParts, DUMMY_ADDED, DUMMY_REMOVED, DUMMY_REPLACED, redo,
                              static_cast<HMCDummy*>(m_pObject), static_cast<HMCDummy*>(m_pSecond), m_nIndex);
    return ApplyRoutePart(r->m_segments, m_nParts, SEGMENT_ADDED, SEGMENT_REMOVED, SEGMENT_REPLACED, redo,
                          static_cast<HMCSubRelation*>(m_pObject), static_cast<HMCSubRelation*>(m_pSecond), m_nIndex);
}
