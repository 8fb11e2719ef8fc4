// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every laid-out diagram must satisfy, whichever layout made it.
#include <algorithm>
#include <set>
#include <string>

#include "document/CHarrisMatrixDoc.h"
#include "support/DocChecker.h"

// Everything a laid-out diagram must satisfy; returns the first violation, or an empty string.
inline std::string CheckLayout(CHarrisMatrixDoc& doc, bool merged)
{
    // A structural fault is returned before any layout check runs, so the first message always
    // concerns the most basic problem.
    std::string structure = CheckDocument(doc);
    if (!structure.empty())
        return structure;
    // Node list ordered by level, then by position with a free position between nodes, and the
    // level index naming each level's first and last element.
    std::vector<LevelRange> index = doc.m_levelIndex;
    // The stored index is copied before this call overwrites it, so the comparison below is
    // between what the layout left and what the node list gives. The document keeps the rebuilt
    // index afterwards.
    doc.RebuildLevelIndex();
    for (std::size_t i = 0; i < index.size(); ++i)
        if (index[i].first != doc.m_levelIndex[i].first || index[i].last != doc.m_levelIndex[i].last)
            return "level index of level " + std::to_string(i);
    const HMCObject* prev = nullptr;
    for (auto p = doc.m_nodeList.GetHeadPosition(); p; p = p->next) {
        const HMCObject* n = p->value;
        if (n->m_listPos != p)
            return "list handle";
        if (n->m_nLevel < 0 || n->m_nLevel >= doc.m_nLevels)
            return "level outside the grid";
        if (n->m_nPosition < 1)
            return "position below 1";
        if (prev && prev->m_nLevel > n->m_nLevel)
            return "levels out of order";
        // A node at position 1 with width 3 lets the next one on its level start at 5 at the
        // earliest, which leaves position 4 free.
        if (prev && prev->m_nLevel == n->m_nLevel && n->m_nPosition < prev->m_nPosition + prev->GetWidth() + 1)
            return "no free position between nodes on level " + std::to_string(n->m_nLevel);
        if (n->m_nPosition + n->GetWidth() + 50 > doc.m_nPositions)
            return "grid too narrow";
        prev = n;
    }
    std::set<const HMCObject*> inList;
    for (HMCObject* n : doc.m_nodeList)
        inList.insert(n);
    for (HMCRelation* r : doc.m_relationList) {
        // Level numbers grow from later to earlier. Passing this check also makes the span below
        // at least 1, so neither the unsigned cast nor span - 1 can wrap.
        if (r->m_pLater->m_nLevel >= r->m_pEarlier->m_nLevel)
            return "later stratum not above the earlier one";
        std::size_t span = static_cast<std::size_t>(r->m_pEarlier->m_nLevel - r->m_pLater->m_nLevel);
        // From level 2 to level 5 the span is 3: two dummies on levels 3 and 4, and three segments
        // joining them to the ends.
        if (r->m_dummies.size() != span - 1 || r->m_segments.size() != span)
            return "route length";
        const HMCObject* from = r->m_pLater;
        for (std::size_t k = 0; k < span; ++k) {
            // The last step ends at the earlier stratum itself. The cast gives both branches a
            // common pointer type.
            const HMCObject* to = k + 1 < span ? static_cast<const HMCObject*>(r->m_dummies[k]) : r->m_pEarlier;
            if (!inList.count(to) || to->m_nLevel != from->m_nLevel + 1)
                return "route node level";
            const HMCSubRelation* seg = r->m_segments[k];
            if (seg->m_pFrom != from || seg->m_pTo != to || !seg->m_listPos)
                return "segment ends";
            if (std::find(seg->m_relations.begin(), seg->m_relations.end(), r) == seg->m_relations.end())
                return "segment does not carry its relation";
            // With merging a segment may carry several relations; without it, exactly the one
            // being walked.
            if (!merged && seg->m_relations.size() != 1)
                return "shared segment without merging";
            from = to;
        }
    }
    // An empty group never enters the inner loop, so GetHead is only asked of a group with
    // members.
    for (HMCConRelation* g : doc.m_groupList)
        for (HMCStratum* m : g->m_members)
            if (m->m_nLevel != g->m_members.GetHead()->m_nLevel)
                return "contemporary group split over levels";
    return "";
}
