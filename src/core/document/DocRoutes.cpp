// SPDX-License-Identifier: GPL-3.0-or-later
// Routes of relations: the dummies and segments that carry a relation across levels.
#include <algorithm>
#include <unordered_set>

#include "document/CHarrisMatrixDoc.h"
#include "document/DocAutoRoute.h"
#include "document/HM_AppContext.h"
#include "undo/Cmd_ModifyDummy.h"
#include "undo/Cmd_ModifyRelation.h"
#include "undo/Cmd_ModifyStratum.h"
#include "undo/Cmd_ModifySubRelation.h"
#include "undo/Cmd_Object.h"
#include "undo/Cmd_SubRelation.h"
#include "undo/HM_Transaction.h"

namespace {
// Where an import's dummy below `earlier` goes: under it, or right of the last node of that level.
int32_t ImportDummyPosition(const CHarrisMatrixDoc& doc, const HMCStratum* earlier)
{
    int32_t position = earlier->m_nPosition;
    std::size_t below = static_cast<std::size_t>(earlier->m_nLevel) + 1;
    if (below < doc.m_levelIndex.size() && doc.m_levelIndex[below].last) {
        const HMCObject* last = PtrList<HMCObject>::GetAt(doc.m_levelIndex[below].last);
        position = std::max(position, last->m_nPosition + last->GetWidth() + 1);
    }
    return position;
}
}  // namespace

bool CHarrisMatrixDoc::ClearRoute(HMCRelation* relation)
{
    HM_Transaction tx(this, 2210);
    // The gaps the route crossed lose its segments; callers that clear many routes switch
    // per-edit routing off and update once.
    bool routed = !relation->m_segments.empty();
    int32_t upper = std::min(relation->m_pLater->m_nLevel, relation->m_pEarlier->m_nLevel);
    int32_t lower = std::max(relation->m_pLater->m_nLevel, relation->m_pEarlier->m_nLevel);
    for (HMCDummy* d : relation->m_dummies)
        lower = std::max(lower, d->m_nLevel);  // a same-level pair routed through the level below
    bool ok = true;
    while (ok && !relation->m_segments.empty()) {
        HMCSubRelation* seg = relation->m_segments.front();
        ok = ApplyCommand(new Cmd_ModifyRelation(relation, Cmd_ModifyRelation::SEGMENT_REMOVED, seg)) &&
             ApplyCommand(new Cmd_ModifySubRelation(seg, Cmd_ModifySubRelation::RELATION_REMOVED, relation));
        if (!ok || !seg->m_relations.empty())
            continue;  // still carries merged relations
        auto* from = dynamic_cast<HMCStratum*>(seg->m_pFrom);
        auto* to = dynamic_cast<HMCStratum*>(seg->m_pTo);
        if (from && to && from->m_nLevel == to->m_nLevel) {
            ApplyCommand(new Cmd_ModifyStratum(from, Cmd_ModifyStratum::FLAGS));
            ApplyCommand(new Cmd_ModifyStratum(to, Cmd_ModifyStratum::FLAGS));
        }
        for (HMCObject* end : {seg->m_pFrom, seg->m_pTo})
            if (auto* d = dynamic_cast<HMCDummy*>(end); d && ok)
                ok = ApplyCommand(new Cmd_ModifyDummy(d, Cmd_ModifyDummy::SEGMENT_REMOVED, seg));
        ok = ok && ApplyCommand(new Cmd_SubRelation(seg, Cmd_SubRelation::DELETED));  // may delete seg
    }
    while (ok && !relation->m_dummies.empty()) {
        HMCDummy* d = relation->m_dummies.front();
        ok = ApplyCommand(new Cmd_ModifyRelation(relation, Cmd_ModifyRelation::DUMMY_REMOVED, d));
        // A dummy shared with merged relations stays while one of them still passes through it.
        if (ok && d->m_segments.empty()) {
            ok = RemoveFromLevel(d);
            if (ok)
                ApplyCommand(new Cmd_Object(d, Cmd_Object::DELETED));
        }
    }
    if (ok && routed)
        UpdateLevels(upper, lower);
    return tx.End(ok);
}

void CHarrisMatrixDoc::AddRouteSegment(HMCRelation* relation, HMCObject* from, HMCObject* to, HMCDummy* dummy)
{
    auto* seg = new HMCSubRelation(from, to);
    ApplyCommand(new Cmd_SubRelation(seg, Cmd_SubRelation::CREATED));
    ApplyCommand(new Cmd_ModifySubRelation(seg, Cmd_ModifySubRelation::RELATION_ADDED, relation));
    ApplyCommand(new Cmd_ModifyRelation(relation, Cmd_ModifyRelation::SEGMENT_ADDED, seg));
    if (dummy)
        ApplyCommand(new Cmd_ModifyRelation(relation, Cmd_ModifyRelation::DUMMY_ADDED, dummy));
    for (HMCObject* end : {from, to})
        if (auto* d = dynamic_cast<HMCDummy*>(end))
            ApplyCommand(new Cmd_ModifyDummy(d, Cmd_ModifyDummy::SEGMENT_ADDED, seg));
}

bool CHarrisMatrixDoc::FillRoute(HMCRelation* relation)
{
    HM_Transaction tx(this, 2212);
    HM_AutoRouteOff autoRoute(this);
    HMCStratum* later = relation->m_pLater;
    HMCStratum* earlier = relation->m_pEarlier;
    auto fail = [&] {
        autoRoute.Restore();
        return tx.Abort();
    };
    // A second route would leave the first one dangling.
    if (relation->m_segments.empty() && relation->m_dummies.empty()) {
        if (later->m_nLevel == earlier->m_nLevel) {
            HMCStratum* left = later->m_nPosition <= earlier->m_nPosition ? later : earlier;
            HMCStratum* right = left == later ? earlier : later;
            bool neighbours = left->m_listPos && PtrList<HMCObject>::Next(left->m_listPos) == right->m_listPos;
            if (neighbours) {
                AddRouteSegment(relation, later, earlier, nullptr);
                ApplyCommand(new Cmd_ModifyStratum(left, Cmd_ModifyStratum::FLAGS));
                ApplyCommand(new Cmd_ModifyStratum(right, Cmd_ModifyStratum::FLAGS));
            } else if (HM_GetApp().m_bImporting) {
                // An imported list may put related strata side by side: route through the level
                // below instead of refusing. The layout that follows places every dummy anew, so
                // this one joins the right end of that level: put under its stratum, it would be
                // searched into a level as wide as the whole import and shift the rest of it.
                HMCDummy* dummy = CreateDummy(earlier->m_nLevel + 1, ImportDummyPosition(*this, earlier));
                if (!dummy)
                    return fail();
                AddRouteSegment(relation, later, dummy, dummy);
                AddRouteSegment(relation, dummy, earlier, nullptr);
                autoRoute.Restore();
                int32_t d = dummy->m_nLevel;
                UpdateLevels(later->m_nLevel, d >= m_nLevels - 2 ? d : d + 1);
            } else {
                SetError(HM_ERR_PLACEMENT, 40025, {later->GetJoinedLabel(), earlier->GetJoinedLabel()});
                return fail();
            }
        } else {
            HMCStratum* upper = later->m_nLevel < earlier->m_nLevel ? later : earlier;
            HMCStratum* lower = upper == later ? earlier : later;
            int32_t n = lower->m_nLevel - upper->m_nLevel - 1;
            int32_t x = lower->m_nPosition + static_cast<int32_t>(static_cast<uint32_t>(lower->GetWidth()) / 2);
            relation->m_dummies.reserve(static_cast<std::size_t>(n));
            relation->m_segments.reserve(static_cast<std::size_t>(n) + 1);
            HMCObject* previous = upper;
            for (int32_t k = 0; k <= n; ++k) {
                HMCDummy* dummy = nullptr;
                if (k < n) {
                    dummy = CreateDummy(upper->m_nLevel + 1 + k, x);
                    if (!dummy) {
                        // Without undo recording the rollback cannot take back the part of the
                        // route already made: take it away here, so no relation is left with half
                        // a route (the layout would walk past its end).
                        if (!KeepsCommands() && !relation->m_segments.empty())
                            ClearRoute(relation);
                        return fail();
                    }
                }
                HMCObject* next = dummy ? static_cast<HMCObject*>(dummy) : lower;
                AddRouteSegment(relation, previous, next, dummy);
                previous = next;
            }
            autoRoute.Restore();
            UpdateLevels(upper->m_nLevel, lower->m_nLevel);
        }
    }
    autoRoute.Restore();
    return tx.Commit();
}

bool CHarrisMatrixDoc::ForAllRoutes(HMCStratum* stratum, unsigned name,
                                    bool (CHarrisMatrixDoc::*route)(HMCRelation*))
{
    HM_Transaction tx(this, name);
    // Tracks are not recorded: computing them after each route would leave them changed when a
    // later route fails and the others are rolled back. They are computed once at the end.
    HM_AutoRouteOff autoRoute(this);
    // The levels the routes span, before (clearing) and after (filling) the change.
    int32_t lo = stratum->m_nLevel, hi = stratum->m_nLevel;
    auto widen = [&]() {
        for (const auto* relations : {&stratum->m_laterRelations, &stratum->m_earlierRelations})
            for (HMCRelation* r : *relations) {
                lo = std::min({lo, r->m_pLater->m_nLevel, r->m_pEarlier->m_nLevel});
                hi = std::max({hi, r->m_pLater->m_nLevel, r->m_pEarlier->m_nLevel});
                for (HMCDummy* d : r->m_dummies)
                    hi = std::max(hi, d->m_nLevel);
            }
    };
    widen();
    bool ok = true;
    for (std::size_t i = 0; ok && i < stratum->m_laterRelations.size(); ++i)
        ok = (this->*route)(stratum->m_laterRelations[i]);
    for (std::size_t i = 0; ok && i < stratum->m_earlierRelations.size(); ++i)
        ok = (this->*route)(stratum->m_earlierRelations[i]);
    autoRoute.Restore();
    if (ok) {
        widen();
        UpdateLevels(lo, hi);
    }
    return tx.End(ok);
}

bool CHarrisMatrixDoc::ClearAllRoutes(HMCStratum* stratum)
{
    return ForAllRoutes(stratum, 2211, &CHarrisMatrixDoc::ClearRoute);
}

bool CHarrisMatrixDoc::ClearEveryRouteAtOnce(const std::vector<HMCStratum*>& strata)
{
    // Only where nothing is recorded or routed per edit, and every route owns its objects
    // alone: then clearing route by route deletes exactly the segments and dummies of the
    // routes and changes nothing else.
    if (m_bRecordUndo || m_bAutoRoute || m_nTransactionDepth > 0)
        return false;
    std::vector<HMCRelation*> relations;
    std::unordered_set<const HMCRelation*> seen;
    for (HMCStratum* s : strata)
        for (const auto* list : {&s->m_laterRelations, &s->m_earlierRelations})
            for (HMCRelation* r : *list)
                if (seen.insert(r).second)
                    relations.push_back(r);
    auto ownedBy = [](const HMCSubRelation* seg, const HMCRelation* r) {
        return seg->m_relations.size() == 1 && seg->m_relations[0] == r;
    };
    std::size_t segments = 0, dummies = 0;
    for (const HMCRelation* r : relations) {
        for (const HMCSubRelation* seg : r->m_segments) {
            if (!ownedBy(seg, r))
                return false;
            ++segments;
        }
        for (const HMCDummy* d : r->m_dummies) {
            if (!d->m_listPos)
                return false;
            for (const HMCSubRelation* seg : d->m_segments)
                if (!ownedBy(seg, r))
                    return false;
            ++dummies;
        }
    }
    std::size_t listed = 0;
    for (const HMCObject* n : m_nodeList)
        if (n->GetRuntimeClass() == RUNTIME_CLASS(HMCDummy))
            ++listed;
    // Equal counts: no dummy or segment outside the routes, none in two of them.
    if (segments != m_segmentList.GetCount() || dummies != listed)
        return false;
    for (auto p = m_nodeList.GetHeadPosition(); p;) {
        auto next = p->next;
        if (p->value->GetRuntimeClass() == RUNTIME_CLASS(HMCDummy))
            m_nodeList.RemoveAt(p);
        p = next;
    }
    m_segmentList.RemoveAll();
    for (HMCRelation* r : relations) {
        for (HMCSubRelation* seg : r->m_segments)
            delete seg;
        for (HMCDummy* d : r->m_dummies)
            delete d;
        r->m_segments.clear();
        r->m_dummies.clear();
    }
    RebuildLevelIndex();
    SetModifiedFlag(true);
    return true;
}

bool CHarrisMatrixDoc::FillAllRoutes(HMCStratum* stratum)
{
    return ForAllRoutes(stratum, 2213, &CHarrisMatrixDoc::FillRoute);
}

void CHarrisMatrixDoc::DeleteUnroutedDummies()
{
    std::vector<HMCDummy*> unrouted;
    for (HMCObject* node : m_nodeList)
        if (auto* d = dynamic_cast<HMCDummy*>(node); d && d->m_segments.empty())
            unrouted.push_back(d);
    for (HMCDummy* d : unrouted)
        DeleteDummy(d);
}
