// SPDX-License-Identifier: GPL-3.0-or-later
// Editing operations on nodes: strata, surfaces, equal sets and dummies.
#include <algorithm>

#include "document/CHarrisMatrixDoc.h"
#include "document/DocAutoRoute.h"
#include "undo/HM_Transaction.h"
#include "undo/Cmd_ModifyComposite.h"
#include "undo/Cmd_ModifyDummy.h"
#include "undo/Cmd_ModifyStratum.h"
#include "undo/Cmd_Object.h"

void CHarrisMatrixDoc::UpdateLevels(int32_t lo, int32_t hi)
{
    // One pass over the segments for the whole range.
    if (std::max(lo, 0) < hi)
        UpdateRoutingRange(lo, hi - 1);
}

void CHarrisMatrixDoc::UpdateAround(int32_t level) { UpdateLevels(level > 0 ? level - 1 : level, level + 1); }

HMCStratum* CHarrisMatrixDoc::CreateStratum(const CreateStratumRequest& request)
{
    HM_Transaction tx(this, 2201);
    auto* s = new HMCStratum(request.nLevel, request.nPosition);
    // Expanded even when both texts are given: the numbering counter advances either way.
    std::string label, comment;
    m_properties.ExpandTemplates(label, comment, true, this, static_cast<int32_t>(m_nodeList.GetCount()));
    s->SetLabel((request.nFlags & CSR_LABEL) ? request.strLabel : label, 0);
    s->SetComment((request.nFlags & CSR_COMMENT) ? request.strComment : comment, 0);
    s->m_nKind = (request.nFlags & CSR_SURFACE) ? 1 : 0;
    bool kept = KeepsCommands();
    ApplyCommand(new Cmd_Object(s, Cmd_Object::CREATED));
    if (!InsertIntoLevel(s)) {
        tx.Abort();
        if (!kept)
            delete s;  // its command was released already and cannot delete it
        return nullptr;
    }
    UpdateAround(s->m_nLevel);
    tx.Commit();
    if (request.bNotify)
        UpdateStep();
    return s;
}

bool CHarrisMatrixDoc::DeleteStratum(HMCStratum* stratum, bool notify)
{
    HM_Transaction tx(this, 2202);
    int32_t level = stratum->m_nLevel;
    if (!DeleteAllRelations(stratum) || !RemoveFromLevel(stratum))
        return tx.Abort();
    ApplyCommand(new Cmd_Object(stratum, Cmd_Object::DELETED));  // with recording off, gone now
    UpdateAround(level);
    tx.Commit();
    if (notify)
        UpdateStep();
    return true;
}

namespace {
// Makes the node's right neighbour start at position `needed` or later, shifting the rest of the
// level right as far as it must; false when the neighbours cannot move far enough.
bool MakeRoomRight(CHarrisMatrixDoc* doc, HMCObject* node, int32_t needed)
{
    auto next = PtrList<HMCObject>::Next(node->m_listPos);
    if (!next)
        return true;
    HMCObject* n = PtrList<HMCObject>::GetAt(next);
    if (n->m_nLevel != node->m_nLevel || n->m_nPosition >= needed)
        return true;
    int32_t distance = needed - n->m_nPosition;
    return doc->ShiftInLevel(next, distance) >= distance;
}
}  // namespace

bool CHarrisMatrixDoc::ModifyStratum(HMCStratum* stratum, const std::string& label, const std::string& comment,
                                     int32_t roundX, int32_t roundY)
{
    // Roundness is kept within 0 … 100, so a value beyond that equal to the bound is no change.
    roundX = std::clamp(roundX, 0, 100);
    roundY = std::clamp(roundY, 0, 100);
    int32_t parts = 0;
    if (label != stratum->GetJoinedLabel())
        parts |= Cmd_ModifyStratum::LABEL;
    if (comment != stratum->GetComment(0))
        parts |= Cmd_ModifyStratum::COMMENT;
    if (roundX != stratum->m_nRoundX || roundY != stratum->m_nRoundY)
        parts |= Cmd_ModifyStratum::ROUNDNESS;
    if (!parts)
        return true;
    // An equal set's label is made of its members' labels: those change one by one.
    if ((parts & Cmd_ModifyStratum::LABEL) && dynamic_cast<HMCComposite*>(stratum))
        return false;

    HM_Transaction tx(this, 2204);
    int32_t newWidth = static_cast<int32_t>(label.size()) + 4;
    if ((parts & Cmd_ModifyStratum::LABEL) && newWidth > stratum->GetWidth() &&
        !MakeRoomRight(this, stratum, stratum->m_nPosition + newWidth + 1))
        return tx.Abort();
    ApplyCommand(Cmd_ModifyStratum::Edit(stratum, parts, label, comment, roundX, roundY));
    tx.Commit();
    if (parts & Cmd_ModifyStratum::LABEL) {
        UpdateAround(stratum->m_nLevel);
        UpdateStep();
    } else if (parts & Cmd_ModifyStratum::ROUNDNESS) {
        UpdateStep();
    }
    return true;
}

bool CHarrisMatrixDoc::ModifyMemberLabel(HMCComposite* set, int index, const std::string& label)
{
    if (index < 0 || static_cast<std::size_t>(index) >= set->m_memberLabels.size())
        return false;
    const std::string& old = set->m_memberLabels[static_cast<std::size_t>(index)];
    if (old == label)
        return true;
    HM_Transaction tx(this, 2204);
    int32_t growth = static_cast<int32_t>(label.size()) - static_cast<int32_t>(old.size());
    if (growth > 0 && !MakeRoomRight(this, set, set->m_nPosition + set->GetWidth() + growth + 1))
        return tx.Abort();
    // The command holds the new label; applying it swaps it in and keeps the old one.
    ApplyCommand(new Cmd_ModifyComposite(set, Cmd_ModifyComposite::LABEL_REPLACED, label, std::string(), index, -1));
    UpdateAround(set->m_nLevel);
    tx.Commit();
    UpdateStep();
    return true;
}

bool CHarrisMatrixDoc::MoveStratum(HMCStratum* stratum, int32_t level, int32_t position, bool notify)
{
    HM_Transaction tx(this, 2203);
    HM_AutoRouteOff autoRoute(this);
    int32_t oldLevel = stratum->m_nLevel;
    auto bottomCap = [&](int32_t l) { return l >= m_nLevels - 2 ? l : l + 1; };
    int32_t lo = 0, hi = 0;
    if (level == oldLevel) {
        lo = oldLevel > 0 ? oldLevel - 1 : 0;
        hi = bottomCap(oldLevel);
    } else {
        if (!ClearAllRoutes(stratum)) {
            autoRoute.Restore();
            return tx.Abort();
        }
        if (autoRoute.WasOn()) {
            for (HMCRelation* r : stratum->m_laterRelations)
                hi = std::max(hi, r->m_pLater->m_nLevel);
            for (HMCRelation* r : stratum->m_earlierRelations)
                hi = std::max(hi, r->m_pEarlier->m_nLevel);
            if (level > hi)
                hi = bottomCap(level);
            // The gaps around the level the stratum leaves change as well.
            hi = std::max(hi, bottomCap(oldLevel));
        }
    }
    bool ok = RemoveFromLevel(stratum);
    if (ok) {
        ApplyCommand(Cmd_ModifyStratum::Move(stratum, level, position));
        ok = InsertIntoLevel(stratum) && (level == oldLevel || FillAllRoutes(stratum));
    }
    autoRoute.Restore();
    if (!ok)
        return tx.Abort();
    UpdateLevels(lo, hi);
    tx.Commit();
    if (notify)
        UpdateStep();
    return true;
}

HMCDummy* CHarrisMatrixDoc::CreateDummy(int32_t level, int32_t position)
{
    HM_Transaction tx(this, 2221);
    auto* dummy = new HMCDummy(level, position);
    bool kept = KeepsCommands();
    ApplyCommand(new Cmd_Object(dummy, Cmd_Object::CREATED));
    // A tied pair is not an error here: the dummy goes right of the tied run instead. Each retry
    // lands past a run, so the number of nodes of the level bounds the retries.
    InsertResult rc = InsertIntoLevelEx(dummy);
    for (std::size_t tries = 0; rc == InsertResult::RefusedAtTiedPair && tries <= m_nodeList.GetCount(); ++tries) {
        dummy->m_nPosition = m_pError->m_nErrPosition;
        SetError(nullptr);
        rc = InsertIntoLevelEx(dummy);
    }
    if (rc != InsertResult::Inserted) {
        tx.Abort();
        if (!kept)
            delete dummy;
        return nullptr;
    }
    if (m_nPositions < dummy->m_nPosition + kGridMargin)
        m_nPositions = dummy->m_nPosition + kGridMargin;
    tx.Commit();
    return dummy;
}

bool CHarrisMatrixDoc::DeleteDummy(HMCDummy* dummy)
{
    HM_Transaction tx(this, 2222);
    bool ok = dummy->m_segments.empty() && RemoveFromLevel(dummy);
    if (ok)
        ApplyCommand(new Cmd_Object(dummy, Cmd_Object::DELETED));
    return tx.End(ok);
}

bool CHarrisMatrixDoc::MoveDummy(HMCDummy* dummy, int32_t position, bool notify)
{
    HM_Transaction tx(this, 2223);
    int32_t level = dummy->m_nLevel;
    if (!RemoveFromLevel(dummy))
        return tx.Abort();
    ApplyCommand(Cmd_ModifyDummy::Move(dummy, position));
    if (!InsertIntoLevel(dummy))
        return tx.Abort();
    UpdateAround(level);
    tx.Commit();
    if (notify)
        UpdateStep();
    return true;
}
