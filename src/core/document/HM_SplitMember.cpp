// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/HM_SplitMember.h"

#include <algorithm>

#include "document/CHarrisMatrixDoc.h"
#include "undo/Cmd_ModifyComposite.h"
#include "undo/HM_Transaction.h"

// The names cross over: a relation in m_laterRelations leads to a later stratum, so the set is
// earlier than that one. Both lists are emptied first, and `set` must not be null.
void HM_SetRelationTargets(const HMCComposite* set, std::vector<HMCStratum*>& earlierThan,
                           std::vector<HMCStratum*>& laterThan)
{
    earlierThan.clear();
    laterThan.clear();
    for (HMCRelation* r : set->m_laterRelations)
        earlierThan.push_back(r->m_pLater);
    for (HMCRelation* r : set->m_earlierRelations)
        laterThan.push_back(r->m_pEarlier);
}

HMCStratum* HM_SplitMember(CHarrisMatrixDoc& doc, const HM_SplitRequest& rq)
{
    HMCComposite* set = rq.pSet;
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (!set || rq.nMember < 0 || static_cast<std::size_t>(rq.nMember) >= set->m_memberLabels.size())
        return nullptr;
    const auto index = static_cast<std::size_t>(rq.nMember);
    // Label and comment are copies, because the command below removes the member from the set
    // while they are still needed.
    const std::string label = set->m_memberLabels[index];
    const std::string comment = index < set->m_memberComments.size() ? set->m_memberComments[index] : std::string();

    HM_Transaction tx(&doc, 2206);
    CreateStratumRequest create;
    create.nLevel = set->m_nLevel;
    create.nPosition = set->m_nPosition;
    create.nFlags = CSR_LABEL | CSR_COMMENT;
    create.strLabel = label;
    create.strComment = comment;
    create.bNotify = false;
    // The stratum keeps the member's label: no number of the label template is used up.
    const int32_t number = doc.m_properties.m_nNumberValue;
    HMCStratum* stratum = doc.CreateStratum(create);
    doc.m_properties.m_nNumberValue = number;
    if (!stratum) {
        tx.Abort();
        return nullptr;
    }
    // A stratum made in this transaction: its roundness goes with it on undo.
    stratum->m_nRoundX = std::clamp(rq.nRoundX, 0, 100);
    stratum->m_nRoundY = std::clamp(rq.nRoundY, 0, 100);
    // The comment list may be shorter than the label list. With 3 labels and 2 comments, member 2
    // gets an empty comment, no COMMENT_REMOVED flag and comment index -1.
    const bool hasComment = index < set->m_memberComments.size();
    bool ok = doc.ApplyCommand(new Cmd_ModifyComposite(
        set, Cmd_ModifyComposite::LABEL_REMOVED | (hasComment ? Cmd_ModifyComposite::COMMENT_REMOVED : 0), label,
        comment, rq.nMember, hasComment ? rq.nMember : -1));
    // Once `ok` is false the && skips the remaining calls, so nothing more is attempted after the
    // first refusal.
    for (HMCStratum* later : rq.earlierThan)
        ok = ok && doc.CreateRelation(REL_EARLIER, stratum, later) != nullptr;
    for (HMCStratum* earlier : rq.laterThan)
        ok = ok && doc.CreateRelation(REL_LATER, stratum, earlier) != nullptr;
    // A set without a group is no failure: the request is passed over and the split goes on.
    if (ok && rq.bContemporary && set->m_pConRelation)
        ok = doc.CreateRelation(REL_CONTEMPORARY, stratum, set) != nullptr;
    // Deleting the set comes last, since the member removal and the contemporary relation above
    // still use it.
    if (ok && rq.bDissolve)
        ok = doc.DeleteStratum(set, false);
    if (!ok) {
        tx.Abort();
        return nullptr;
    }
    tx.Commit();
    return stratum;
}
