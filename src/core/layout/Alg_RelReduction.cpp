// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/Alg_RelReduction.h"

#include "document/CHarrisMatrixDoc.h"
#include "layout/LayoutScratch.h"

// Deletes a relation when a longer chain already leads from its later stratum to its earlier one.
// Run numbers the strata, works out their heights from the bottom up, then takes the relations one
// by one and has SearchFrom look for another way down. Marks and heights are indexed by the
// numbers kept in the strata's scratch slots, so the numbering comes first.
IMPLEMENT_DYNAMIC(Alg_RelReduction, Alg_Base)

int32_t Alg_RelReduction::IdOf(const HMCStratum* s) const
{
    if (!s || s->m_scratch.empty())
        return -1;
    int32_t id = s->m_scratch[SCRATCH_REDUCTION_ID];
    // The slot may hold a number this run did not write, so it counts only when m_strata points
    // back to the same stratum.
    if (id < 0 || static_cast<std::size_t>(id) >= m_strata.size() || m_strata[id] != s)
        return -1;
    return id;
}

void Alg_RelReduction::Run()
{
    StartTimer();
    m_nDeleted = 0;
    m_strata.clear();
    for (HMCObject* node : m_pDoc->m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node)) {
            if (s->m_scratch.empty())
                s->m_scratch.resize(1);
            s->m_scratch[SCRATCH_REDUCTION_ID] = static_cast<int32_t>(m_strata.size());
            m_strata.push_back(s);
        }
    const std::size_t n = m_strata.size();
    m_stamp.assign(n, 0);
    m_mark.assign(n, 0);
    m_nStamp = 0;

    // Heights by a topological sweep from the bottom; a leftover stratum means a cycle.
    m_height.assign(n, 0);
    {
        std::vector<int32_t> pendingBelow(n, 0);
        std::vector<int32_t> queue;
        queue.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            for (HMCRelation* r : m_strata[i]->m_earlierRelations)
                if (IdOf(r->m_pEarlier) >= 0)
                    ++pendingBelow[i];
            if (pendingBelow[i] == 0)
                queue.push_back(static_cast<int32_t>(i));
        }
        for (std::size_t head = 0; head < queue.size(); ++head) {
            int32_t v = queue[head];
            for (HMCRelation* r : m_strata[v]->m_laterRelations) {
                int32_t u = IdOf(r->m_pLater);
                if (u < 0)
                    continue;
                m_height[u] = std::max(m_height[u], m_height[v] + 1);
                if (--pendingBelow[u] == 0)
                    queue.push_back(u);
            }
        }
        // Strata on a cycle, or above one, never drop to zero pending relations and so never enter
        // the queue.
        if (queue.size() != n)
            m_height.clear();
    }

    for (auto pos = m_pDoc->m_relationList.GetHeadPosition(); pos;) {
        HMCRelation* rel = PtrList<HMCRelation>::GetNext(pos);
        int32_t upper = IdOf(rel->m_pLater);
        int32_t lower = IdOf(rel->m_pEarlier);
        if (upper < 0 || lower < 0)
            continue;
        ++m_nStamp;
        // Mark 0 means not seen, 1 being followed, 2 finished. The target starts at 2, so the
        // search never descends into it.
        SetMark(upper, 1);
        SetMark(lower, 2);
        bool found = false;
        for (HMCRelation* other : m_strata[upper]->m_earlierRelations) {
            int32_t e = IdOf(other->m_pEarlier);
            // A parallel relation straight to the lower stratum is no chain, so duplicates do not
            // remove each other. Strata finished by an earlier search for this relation are not
            // searched again.
            if (e < 0 || e == lower || Mark(e) != 0)
                continue;
            if (SearchFrom(e, lower)) {
                found = true;
                break;
            }
        }
        if (found) {
            // With A above B above C and a relation A to C, the heights are 2, 1 and 0: the search
            // from B meets C, and A to C goes. The heights still hold, as the longer chain
            // remains.
            if (m_pDoc->DeleteRelation(rel))
                ++m_nDeleted;
        } else {
            SetMark(upper, 2);
        }
    }
    StopTimer();
}

bool Alg_RelReduction::SearchFrom(int32_t from, int32_t target)
{
    const bool pruned = !m_height.empty();
    const int32_t targetHeight = pruned ? m_height[target] : 0;
    if (pruned && m_height[from] <= targetHeight) {
        SetMark(from, 2);
        return false;
    }
    m_stack.clear();
    SetMark(from, 1);
    m_stack.push_back({from, 0});
    while (!m_stack.empty()) {
        auto& [x, next] = m_stack.back();
        const std::vector<HMCRelation*>& below = m_strata[x]->m_earlierRelations;
        if (next == below.size()) {
            SetMark(x, 2);
            m_stack.pop_back();
            continue;
        }
        // Advances next before the push below, which may reallocate the stack and invalidate both
        // references.
        int32_t e = IdOf(below[next++]->m_pEarlier);
        if (e < 0)
            continue;
        int32_t mark = Mark(e);
        if (mark == 0) {
            if (pruned && m_height[e] <= targetHeight) {
                // Cannot reach the target: finished without a search.
                SetMark(e, 2);
                continue;
            }
            SetMark(e, 1);
            m_stack.push_back({e, 0});
        } else if (mark == 2 && e == target) {
            return true;
        }
    }
    return false;
}
