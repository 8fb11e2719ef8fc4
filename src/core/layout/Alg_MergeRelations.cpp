// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/Alg_MergeRelations.h"

#include <algorithm>

#include "document/CHarrisMatrixDoc.h"
#include "document/DocAutoRoute.h"
#include "undo/Cmd_ModifyDummy.h"
#include "undo/Cmd_ModifyRelation.h"
#include "undo/Cmd_ModifySubRelation.h"
#include "undo/Cmd_SubRelation.h"

IMPLEMENT_DYNAMIC(Alg_MergeRelations, Alg_Base)

enum : unsigned {
    IDS_MERGE_LATER = 2214,
    IDS_MERGE_EARLIER = 2215,
    IDS_SPLIT_LATER = 2216,
    IDS_SPLIT_EARLIER = 2217,
    IDS_MERGE_ALL = 2218,
};

void Alg_MergeRelations::Run()
{
    StartTimer();
    CHarrisMatrixDoc* doc = m_pDoc;
    doc->BeginTransaction(IDS_MERGE_ALL);
    {
        HM_AutoRouteOff autoRoute(doc);
        std::vector<HMCStratum*> strata;
        for (HMCObject* node : doc->m_nodeList)
            if (auto* s = dynamic_cast<HMCStratum*>(node))
                strata.push_back(s);
        for (HMCStratum* s : strata)
            doc->MergeLaterRelations(s);
        for (HMCStratum* s : strata)
            doc->MergeEarlierRelations(s);
    }
    doc->UpdateRouting(-1);
    doc->CommitTransaction();
    StopTimer();
}

bool CHarrisMatrixDoc::MergeAllRelations()
{
    Alg_MergeRelations merge(this);
    merge.Run();
    SetModifiedFlag(true);
    return true;
}

namespace {
// Whether R's route leaves S in the walked direction (downward for S's relations to earlier strata)
// and is stored from S's end. Once a stratum is moved past its partner the route runs the other way
// from S: its dummies lie on the far side, so it cannot join a bundle walked from S and is left as it is.
bool LeavesTowards(const HMCRelation* r, const HMCStratum* s, bool down)
{
    const HMCStratum* other = down ? r->m_pEarlier : r->m_pLater;
    if (!other || r->m_segments.empty())
        return false;
    const HMCSubRelation* first = down ? r->m_segments.front() : r->m_segments.back();
    if (first->m_pFrom != s && first->m_pTo != s)
        return false;
    return down ? other->m_nLevel > s->m_nLevel : other->m_nLevel < s->m_nLevel;
}

// The segment of R's route at S, whichever end of the route S is stored at.
HMCSubRelation* SegmentAt(const HMCRelation* r, const HMCStratum* s)
{
    HMCSubRelation* front = r->m_segments.front();
    return front->m_pFrom == s || front->m_pTo == s ? front : r->m_segments.back();
}

// A route the walk can follow: one segment more than dummies and no gap in either. A damaged file
// can leave a relation otherwise; merging it would step past its route.
bool Complete(const HMCRelation* r)
{
    if (r->m_segments.size() != r->m_dummies.size() + 1)
        return false;
    return std::find(r->m_segments.begin(), r->m_segments.end(), nullptr) == r->m_segments.end() &&
           std::find(r->m_dummies.begin(), r->m_dummies.end(), nullptr) == r->m_dummies.end();
}

// One bundle walk shared by both directions. `down` walks the relations of S to earlier strata
// from S downward; otherwise the relations to later strata from S upward. Depth j maps to the
// dummy and segment indexes counted from S's end of the route.
void MergeBundle(CHarrisMatrixDoc* doc, HMCStratum* s, bool down)
{
    const std::vector<HMCRelation*>& all = down ? s->m_earlierRelations : s->m_laterRelations;
    if (all.size() < 2)
        return;
    std::vector<HMCRelation*> bundle;
    int32_t reach = s->m_nLevel;
    for (HMCRelation* r : all) {
        if (r->m_dummies.empty() || !Complete(r) || !LeavesTowards(r, s, down))
            continue;
        bundle.push_back(r);
        HMCStratum* other = down ? r->m_pEarlier : r->m_pLater;
        if (other)
            reach = down ? std::max(reach, other->m_nLevel) : std::min(reach, other->m_nLevel);
    }
    if (bundle.size() < 2)
        return;
    doc->BeginTransaction(down ? IDS_MERGE_LATER : IDS_MERGE_EARLIER);
    HM_AutoRouteOff autoRoute(doc);

    auto dummyIndex = [&](const HMCRelation* r, std::size_t j) { return down ? j : r->m_dummies.size() - 1 - j; };
    auto segmentIndex = [&](const HMCRelation* r, std::size_t j) { return down ? j : r->m_segments.size() - 1 - j; };
    auto leavingIndex = [&](const HMCRelation* r, std::size_t j) {
        return down ? j + 1 : r->m_segments.size() - 2 - j;
    };
    auto foreign = [&](const HMCRelation* r) { return (down ? r->m_pLater : r->m_pEarlier) != s; };
    // Nothing is recorded when the dummy no longer holds the segment.
    auto removeFromDummy = [&](HMCDummy* d, HMCSubRelation* seg) {
        doc->ApplyCommand(new Cmd_ModifyDummy(d, Cmd_ModifyDummy::SEGMENT_REMOVED, seg));
    };

    std::vector<HMCDummy*> deadDummies;
    std::vector<HMCSubRelation*> deadSegments;
    for (std::size_t j = 0; bundle.size() > 1; ++j) {
        HMCDummy* q = nullptr;
        HMCSubRelation* shared = nullptr;
        deadDummies.clear();
        deadSegments.clear();
        for (std::size_t i = 0; i < bundle.size();) {
            HMCRelation* r = bundle[i];
            HMCDummy* d = r->m_dummies[dummyIndex(r, j)];
            bool blocked = false;
            for (HMCSubRelation* seg : d->m_segments)
                for (HMCRelation* carried : seg->m_relations)
                    if (foreign(carried))
                        blocked = true;
            if (blocked) {
                bundle.erase(bundle.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            HMCSubRelation* p = r->m_segments[segmentIndex(r, j)];
            if (q) {
                // A route passes each of its dummies and segments once, so the replaced one is the
                // one at this step.
                if (d != q)
                    doc->ApplyCommand(new Cmd_ModifyRelation(r, Cmd_ModifyRelation::DUMMY_REPLACED, d, q));
                if (p != shared)
                    doc->ApplyCommand(new Cmd_ModifyRelation(r, Cmd_ModifyRelation::SEGMENT_REPLACED, p, shared));
                HMCSubRelation* n = r->m_segments[leavingIndex(r, j)];
                if (q != d) {
                    if (n->m_pFrom == d)
                        doc->ApplyCommand(new Cmd_ModifySubRelation(n, Cmd_ModifySubRelation::FROM_REPLACED, q));
                    else if (n->m_pTo == d)
                        doc->ApplyCommand(new Cmd_ModifySubRelation(n, Cmd_ModifySubRelation::TO_REPLACED, q));
                    removeFromDummy(d, n);
                }
                if (std::find(q->m_segments.begin(), q->m_segments.end(), n) == q->m_segments.end())
                    doc->ApplyCommand(new Cmd_ModifyDummy(q, Cmd_ModifyDummy::SEGMENT_ADDED, n));
                if (std::find(shared->m_relations.begin(), shared->m_relations.end(), r) == shared->m_relations.end())
                    doc->ApplyCommand(new Cmd_ModifySubRelation(shared, Cmd_ModifySubRelation::RELATION_ADDED, r));
                if (p != shared) {
                    if (auto* from = dynamic_cast<HMCDummy*>(p->m_pFrom))
                        removeFromDummy(from, p);
                    if (auto* to = dynamic_cast<HMCDummy*>(p->m_pTo))
                        removeFromDummy(to, p);
                    deadSegments.push_back(p);
                }
                if (q != d)
                    deadDummies.push_back(d);
                d = q;
                p = shared;
            }
            q = d;
            shared = p;
            if (r->m_dummies.size() == j + 1)
                bundle.erase(bundle.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
        for (HMCDummy* d : deadDummies)
            doc->DeleteDummy(d);
        for (HMCSubRelation* seg : deadSegments) {
            if (!seg->m_listPos)
                continue;
            doc->ApplyCommand(new Cmd_SubRelation(seg, Cmd_SubRelation::DELETED));
        }
    }

    autoRoute.Restore();
    if (autoRoute.WasOn()) {
        int32_t lo = std::min(reach, s->m_nLevel - (down ? 0 : 1));
        int32_t hi = std::max(reach, s->m_nLevel - (down ? 0 : 1));
        for (int32_t lv = std::max(lo, 0); lv <= hi; ++lv)
            doc->UpdateRouting(lv);
    }
    doc->CommitTransaction();
}

// Re-routes every relation whose route at S's end is shared, each on its own dummies again.
void SplitBundle(CHarrisMatrixDoc* doc, HMCStratum* s, bool down)
{
    const std::vector<HMCRelation*>& all = down ? s->m_earlierRelations : s->m_laterRelations;
    if (all.size() < 2)
        return;
    doc->BeginTransaction(down ? IDS_SPLIT_LATER : IDS_SPLIT_EARLIER);
    std::vector<HMCRelation*> candidates;
    int32_t lo = s->m_nLevel, hi = s->m_nLevel;
    for (HMCRelation* r : all) {
        if (r->m_segments.empty())
            continue;
        if (SegmentAt(r, s)->m_relations.size() <= 1)
            continue;
        candidates.push_back(r);
        for (HMCStratum* x : {r->m_pLater, r->m_pEarlier})
            if (x) {
                lo = std::min(lo, x->m_nLevel);
                hi = std::max(hi, x->m_nLevel);
            }
    }
    int32_t autoRoute = doc->m_bAutoRoute;
    doc->m_bAutoRoute = 0;
    for (HMCRelation* r : candidates)
        if (!doc->ClearRoute(r) || !doc->FillRoute(r)) {
            doc->m_bAutoRoute = autoRoute;
            doc->AbortTransaction();
            return;
        }
    doc->m_bAutoRoute = autoRoute;
    if (doc->m_bAutoRoute && !candidates.empty())
        for (int32_t lv = lo; lv < hi; ++lv)
            doc->UpdateRouting(lv);
    doc->CommitTransaction();
}
}  // namespace

void CHarrisMatrixDoc::MergeLaterRelations(HMCStratum* stratum) { MergeBundle(this, stratum, true); }

void CHarrisMatrixDoc::MergeEarlierRelations(HMCStratum* stratum) { MergeBundle(this, stratum, false); }

void CHarrisMatrixDoc::SplitLaterRelations(HMCStratum* stratum) { SplitBundle(this, stratum, true); }

void CHarrisMatrixDoc::SplitEarlierRelations(HMCStratum* stratum) { SplitBundle(this, stratum, false); }
