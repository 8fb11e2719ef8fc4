// SPDX-License-Identifier: GPL-3.0-or-later
// Editing operations on relations and contemporary groups.
#include <algorithm>

#include "document/CHarrisMatrixDoc.h"
#include "document/DocAutoRoute.h"
#include "undo/HM_Transaction.h"
#include "undo/Cmd_ConRelation.h"
#include "undo/Cmd_ModifyConRelation.h"
#include "undo/Cmd_Relation.h"

// Adds and removes relations and contemporary groups by applying commands inside transactions.
// CreateRelation puts the pair in order, has it checked, opens the transaction and hands over to
// the creator for the type; a creator reports failure as nullptr and leaves the abort to
// CreateRelation. The deleting methods build on each other: DeleteAllRelations calls
// DeleteRelation and RemoveFromGroup, and the latter calls DeleteGroup. Order relations change
// with per-edit routing off, and the levels they span are updated once it is restored.
CObject* CHarrisMatrixDoc::CreateRelation(int type, HMCStratum* a, HMCStratum* b)
{
    if (!a || !b || type < REL_LATER || type > REL_EQUAL)
        return nullptr;
    if (a == b) {
        // A stratum related to itself would corrupt a group or an equal set; callers ask first.
        SetError(HM_ERR_PLACEMENT, 40001);
        return nullptr;
    }
    // REL_EARLIER says that a is the earlier one, so the pair is swapped; for the other types a
    // stays in the first place.
    HMCStratum* later = type == REL_EARLIER ? b : a;
    HMCStratum* earlier = type == REL_EARLIER ? a : b;
    if (!CheckRelation(type, later, earlier))
        return nullptr;
    HM_Transaction tx(this, 2207);
    CObject* result = nullptr;
    if (type == REL_CONTEMPORARY)
        result = CreateContemporary(a, b);
    else if (type == REL_EQUAL)
        result = CreateEqualSet(a, b);
    else
        result = CreateOrderRelation(later, earlier);
    if (!result) {
        tx.Abort();
        return nullptr;
    }
    tx.Commit();
    return result;
}

HMCRelation* CHarrisMatrixDoc::CreateOrderRelation(HMCStratum* later, HMCStratum* earlier)
{
    HM_AutoRouteOff autoRoute(this);
    auto* relation = new HMCRelation(later, earlier);
    // Decides who cleans up on failure: kept commands are rolled back by the abort in
    // CreateRelation, otherwise the relation has to be unlinked here.
    bool kept = KeepsCommands();
    ApplyCommand(new Cmd_Relation(relation, Cmd_Relation::CREATED));
    if (!DetectCycle(later, earlier) || !FillRoute(relation)) {
        if (!kept) {
            // Nothing will roll this back: take the relation out again by hand.
            Cmd_Relation unlink(relation, Cmd_Relation::CREATED);
            if (relation->m_segments.empty() && unlink.Remove(this))
                delete relation;
        }
        return nullptr;
    }
    // Must come before UpdateLevels, which would otherwise run with routing still off. The upper
    // bound is exclusive: strata on levels 2 and 5 update levels 2 to 4, and two on the same level
    // update none.
    autoRoute.Restore();
    UpdateLevels(std::min(later->m_nLevel, earlier->m_nLevel), std::max(later->m_nLevel, earlier->m_nLevel));
    return relation;
}

HMCConRelation* CHarrisMatrixDoc::CreateContemporary(HMCStratum* a, HMCStratum* b)
{
    HMCConRelation* ga = a->m_pConRelation;
    HMCConRelation* gb = b->m_pConRelation;
    HMCConRelation* result;
    if (ga && gb) {
        // Empties b's group into a's, which survives with its name. Each member leaves its old
        // group before it joins the new one, because a stratum points to a single group.
        while (!gb->m_members.IsEmpty()) {
            HMCStratum* m = gb->m_members.GetHead();
            if (!ApplyCommand(new Cmd_ModifyConRelation(gb, Cmd_ModifyConRelation::MEMBER_REMOVED, m)))
                return nullptr;
            ApplyCommand(new Cmd_ModifyConRelation(ga, Cmd_ModifyConRelation::MEMBER_ADDED, m));
        }
        if (!ApplyCommand(new Cmd_ConRelation(gb, Cmd_ConRelation::DELETED)))
            return nullptr;
        result = ga;
    } else if (ga || gb) {
        result = ga ? ga : gb;
        ApplyCommand(new Cmd_ModifyConRelation(result, Cmd_ModifyConRelation::MEMBER_ADDED, ga ? b : a));
    } else {
        result = new HMCConRelation();
        result->m_strName = NextGroupName();
        ApplyCommand(new Cmd_ConRelation(result, Cmd_ConRelation::CREATED));
        ApplyCommand(new Cmd_ModifyConRelation(result, Cmd_ModifyConRelation::MEMBER_ADDED, a));
        ApplyCommand(new Cmd_ModifyConRelation(result, Cmd_ModifyConRelation::MEMBER_ADDED, b));
    }
    // The members of a group count as one node in the search.
    if (!DetectCycle(a, nullptr))
        return nullptr;
    return result;
}

bool CHarrisMatrixDoc::DeleteRelation(HMCRelation* relation)
{
    HM_Transaction tx(this, 2208);
    HM_AutoRouteOff autoRoute(this);
    // Read now, since the relation may no longer exist when the levels are updated.
    int32_t lo = std::min(relation->m_pLater->m_nLevel, relation->m_pEarlier->m_nLevel);
    int32_t hi = std::max(relation->m_pLater->m_nLevel, relation->m_pEarlier->m_nLevel);
    if (!ClearRoute(relation) || !ApplyCommand(new Cmd_Relation(relation, Cmd_Relation::DELETED))) {
        autoRoute.Restore();
        return tx.Abort();
    }
    // With recording off the relation is deleted by now.
    autoRoute.Restore();
    UpdateLevels(lo, hi);
    return tx.Commit();
}

bool CHarrisMatrixDoc::DeleteAllRelations(HMCStratum* stratum)
{
    HM_Transaction tx(this, 2209);
    // The scope inside each DeleteRelation saves this "off" and restores it, so routing stays off
    // between deletions and the whole range is updated once at the end.
    HM_AutoRouteOff autoRoute(this);
    int32_t level = stratum->m_nLevel;
    int32_t lo = level > 0 ? level - 1 : 0;
    int32_t hi = level;
    bool ok = true;
    while (ok && !stratum->m_laterRelations.empty()) {
        HMCRelation* r = stratum->m_laterRelations.front();
        lo = std::min(lo, r->m_pLater->m_nLevel);
        hi = std::max(hi, r->m_pLater->m_nLevel);
        ok = DeleteRelation(r);
    }
    while (ok && !stratum->m_earlierRelations.empty()) {
        HMCRelation* r = stratum->m_earlierRelations.front();
        lo = std::min(lo, r->m_pEarlier->m_nLevel);
        hi = std::max(hi, r->m_pEarlier->m_nLevel);
        ok = DeleteRelation(r);
    }
    if (ok && stratum->m_pConRelation)
        ok = RemoveFromGroup(stratum);
    autoRoute.Restore();
    if (!ok)
        return tx.Abort();
    // A stratum on level 4 with relations to levels 2 and 7 gives lo 2 and hi 7, so levels 2 to 7
    // are updated; without relations it is 3 and 4.
    UpdateLevels(lo, hi + 1);
    return tx.Commit();
}

bool CHarrisMatrixDoc::DeleteGroup(HMCConRelation* group)
{
    HM_Transaction tx(this, 2219);
    bool ok = true;
    // Members leave one by one from the head, so the group is empty when its own deletion is
    // applied.
    while (ok && !group->m_members.IsEmpty())
        ok = ApplyCommand(
            new Cmd_ModifyConRelation(group, Cmd_ModifyConRelation::MEMBER_REMOVED, group->m_members.GetHead()));
    return tx.End(ok && ApplyCommand(new Cmd_ConRelation(group, Cmd_ConRelation::DELETED)));
}

bool CHarrisMatrixDoc::RemoveFromGroup(HMCStratum* stratum)
{
    // Kept in a local because the group is still needed after the stratum has left it.
    HMCConRelation* group = stratum->m_pConRelation;
    if (!group)
        return true;
    HM_Transaction tx(this, 2220);
    bool ok = ApplyCommand(new Cmd_ModifyConRelation(group, Cmd_ModifyConRelation::MEMBER_REMOVED, stratum));
    // A group of one is no group: dissolve it.
    if (ok && group->m_members.GetCount() <= 1)
        ok = DeleteGroup(group);
    return tx.End(ok);
}
