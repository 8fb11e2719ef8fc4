// SPDX-License-Identifier: GPL-3.0-or-later
// The node list and its level index: insertion, removal and shifting of nodes within a level.
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "undo/Cmd_ModifyDummy.h"
#include "undo/Cmd_ModifyLevelOrder.h"
#include "undo/Cmd_ModifyStratum.h"

namespace {
using NodePos = PtrList<HMCObject>::POSITION;

HMCObject* NodeAt(NodePos p) { return p ? PtrList<HMCObject>::GetAt(p) : nullptr; }

std::string NodeLabel(const HMCObject* node)
{
    auto* s = dynamic_cast<const HMCStratum*>(node);
    return s ? s->GetJoinedLabel() : std::string();
}
}  // namespace

void CHarrisMatrixDoc::LinkNode(HMCObject* node, HMCObject* previous)
{
    int32_t level = node->m_nLevel;
    if (level >= m_nLevels)
        SetGridSize(m_nPositions, level + 1);
    NodePos pos = m_nodeList.InsertAfter(previous ? previous->m_listPos : nullptr, node);
    node->m_listPos = pos;
    if (m_pTouchedLevels)
        m_pTouchedLevels->push_back(level);
    if (level < 0 || static_cast<std::size_t>(level) >= m_levelIndex.size())
        return;
    LevelRange& r = m_levelIndex[static_cast<std::size_t>(level)];
    if (!r.first)
        r.first = r.last = pos;
    else if (!previous || previous->m_nLevel < level)
        r.first = pos;
    else if (previous->m_listPos == r.last)
        r.last = pos;
}

void CHarrisMatrixDoc::UnlinkNode(HMCObject* node)
{
    NodePos pos = node->m_listPos;
    int32_t level = node->m_nLevel;
    if (m_pTouchedLevels)
        m_pTouchedLevels->push_back(level);
    if (level >= 0 && static_cast<std::size_t>(level) < m_levelIndex.size()) {
        LevelRange& r = m_levelIndex[static_cast<std::size_t>(level)];
        if (pos == r.first && pos == r.last)
            r = LevelRange();
        else if (pos == r.last)
            r.last = pos->prev;
        else if (pos == r.first)
            r.first = pos->next;
    }
    m_nodeList.RemoveAt(pos);
    node->m_listPos = nullptr;
}

CHarrisMatrixDoc::InsertResult CHarrisMatrixDoc::InsertIntoLevelEx(HMCObject* node)
{
    int32_t level = node->m_nLevel;
    if (level < 0 || node->m_listPos)
        return InsertResult::OutsideGrid;
    if (level >= m_nLevels)
        SetGridSize(m_nPositions, level + 1);
    const LevelRange& range = m_levelIndex[static_cast<std::size_t>(level)];

    if (!range.first) {
        HMCObject* previous = nullptr;
        for (int32_t l = level - 1; l >= 0 && !previous; --l)
            previous = NodeAt(m_levelIndex[static_cast<std::size_t>(l)].last);
        ApplyCommand(new Cmd_ModifyLevelOrder(node, previous,
                                              Cmd_ModifyLevelOrder::INSERTED | Cmd_ModifyLevelOrder::LEVEL_WAS_EMPTY));
        return InsertResult::Inserted;
    }

    // Positions grow along a level, so the nodes at or before the wanted position form a prefix
    // of it. Its end is searched from both ends of the level at once: appending at either side,
    // as imports and the layout do, then costs a step instead of a walk over the level.
    int32_t wanted = node->m_nPosition;
    NodePos before = nullptr;  // last node of the level at or before the wanted position
    NodePos pos = nullptr;     // the insertion point: the node after `before`
    for (NodePos f = range.first, b = range.last;;) {
        if (NodeAt(f)->m_nPosition > wanted) {
            before = f == range.first ? nullptr : f->prev;
            pos = f;
            break;
        }
        if (f == range.last) {
            before = f;
            pos = f->next;
            break;
        }
        f = f->next;
        if (NodeAt(b)->m_nPosition <= wanted) {
            before = b;
            pos = b->next;
            break;
        }
        if (b == range.first) {
            pos = b;
            break;
        }
        b = b->prev;
    }
    int32_t end = before ? NodeAt(before)->m_nPosition + NodeAt(before)->GetWidth() : 0;
    if (end >= wanted)
        node->m_nPosition = end + 1;

    HMCObject* at = NodeAt(pos);
    bool atOnLevel = at && at->m_nLevel == level;
    if (atOnLevel && (at->m_nFlags & HMC_FLAG_TIED)) {
        // The tied run starting here must stay together; report where the run ends so that a
        // caller may place the node right of it.
        NodePos last = pos;
        while (last->next && NodeAt(last->next)->m_nLevel == level && (NodeAt(last->next)->m_nFlags & HMC_FLAG_TIED))
            last = last->next;
        SetError(HM_ERR_PLACEMENT, HM_MSG_CHAINED_STRATA, {NodeLabel(NodeAt(before)), NodeLabel(at)});
        m_pError->m_nErrLevel = level;
        m_pError->m_nErrPosition = NodeAt(last)->m_nPosition + NodeAt(last)->GetWidth();
        return InsertResult::RefusedAtTiedPair;
    }
    if (atOnLevel) {
        int32_t needed = node->m_nPosition + node->GetWidth() + 1;
        if (at->m_nPosition < needed) {
            int32_t distance = needed - at->m_nPosition;
            if (ShiftInLevel(pos, distance) < distance)
                return InsertResult::NoRoomToShift;
        }
    }
    HMCObject* previous = pos ? NodeAt(pos->prev) : m_nodeList.GetTail();
    ApplyCommand(new Cmd_ModifyLevelOrder(node, previous, Cmd_ModifyLevelOrder::INSERTED));
    return InsertResult::Inserted;
}

bool CHarrisMatrixDoc::InsertIntoLevel(HMCObject* node) { return InsertIntoLevelEx(node) == InsertResult::Inserted; }

bool CHarrisMatrixDoc::RemoveFromLevel(HMCObject* node)
{
    if (!node->m_listPos)
        return false;
    int32_t parts = Cmd_ModifyLevelOrder::REMOVED;
    int32_t level = node->m_nLevel;
    if (level >= 0 && static_cast<std::size_t>(level) < m_levelIndex.size()) {
        const LevelRange& r = m_levelIndex[static_cast<std::size_t>(level)];
        if (r.first == node->m_listPos && r.last == node->m_listPos)
            parts |= Cmd_ModifyLevelOrder::LEVEL_BECAME_EMPTY;
    }
    return ApplyCommand(new Cmd_ModifyLevelOrder(node, NodeAt(node->m_listPos->prev), parts));
}

int32_t CHarrisMatrixDoc::ShiftInLevel(PtrList<HMCObject>::POSITION element, int32_t distance)
{
    if (!element || distance <= 0)
        return 0;
    // Walk right while each node would crowd the next one; each asks its successor for what it
    // needs. A long level is shifted without deep recursion.
    std::vector<NodePos> chain;
    std::vector<int32_t> asked;
    NodePos pos = element;
    int32_t amount = distance;
    bool blocked = false;
    for (;;) {
        HMCObject* n = NodeAt(pos);
        asked.push_back(amount);
        if (!(n->m_nFlags & HMC_FLAG_SHIFT_RIGHT)) {
            blocked = true;
            break;
        }
        chain.push_back(pos);
        int32_t needed = n->m_nPosition + amount + n->GetWidth() + 1;
        HMCObject* next = NodeAt(pos->next);
        if (!next || next->m_nLevel != n->m_nLevel || next->m_nPosition >= needed)
            break;
        amount = needed - next->m_nPosition;
        pos = pos->next;
    }
    if (blocked) {
        // Nothing moves; report how far the first node could have gone.
        int32_t achieved = 0;
        for (std::size_t i = asked.size() - 1; i-- > 0;)
            achieved = asked[i] - (asked[i + 1] - achieved);
        return asked.size() == 1 ? 0 : achieved;
    }
    for (std::size_t i = chain.size(); i-- > 0;) {
        HMCObject* n = NodeAt(chain[i]);
        if (auto* s = dynamic_cast<HMCStratum*>(n)) {
            ApplyCommand(Cmd_ModifyStratum::Move(s, s->m_nLevel, s->m_nPosition + asked[i]));
        } else if (auto* d = dynamic_cast<HMCDummy*>(n)) {
            ApplyCommand(Cmd_ModifyDummy::Move(d, d->m_nPosition + asked[i]));
        } else {
            n->m_nPosition += asked[i];
        }
    }
    return distance;
}
