// SPDX-License-Identifier: GPL-3.0-or-later
// Relation rules: the checks made before a relation is created and the search for cycles of
// later-than, contemporary and equal relations.
#include <algorithm>
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_CycleGuard.h"
#include "platform/StringTable.h"

namespace {
bool Contains(const std::vector<HMCRelation*>& v, HMCStratum* end, bool laterEnd)
{
    return std::any_of(v.begin(), v.end(), [&](const HMCRelation* r) { return (laterEnd ? r->m_pLater : r->m_pEarlier) == end; });
}
}  // namespace

bool CHarrisMatrixDoc::CheckRelation(int type, HMCStratum* later, HMCStratum* earlier)
{
    if (type == REL_LATER || type == REL_EARLIER) {
        std::string l = later->GetJoinedLabel();
        std::string e = earlier->GetJoinedLabel();
        // The earlier stratum's m_laterRelations lead to the strata later than it.
        if (Contains(earlier->m_laterRelations, later, true)) {
            if (type == REL_LATER)
                SetError(HM_ERR_RELATION_EXISTS, 40000, {l, e});
            else
                SetError(HM_ERR_RELATION_EXISTS, 40002, {e, l});
            return false;
        }
        if (Contains(earlier->m_earlierRelations, later, false)) {
            if (type == REL_LATER)
                SetError(HM_ERR_OPPOSITE_EXISTS, 40004, {e, l});
            else
                SetError(HM_ERR_OPPOSITE_EXISTS, 40005, {l, e});
            return false;
        }
        return true;
    }
    if (type == REL_CONTEMPORARY && later->m_pConRelation && later->m_pConRelation == earlier->m_pConRelation) {
        SetError(HM_ERR_CONTEMPORARY_EXISTS, 40003);
        return false;
    }
    return true;
}

void CHarrisMatrixDoc::SetCycleError(std::vector<HMCStratum*> chain, std::vector<char> letters)
{
    auto* error = new HM_Error(HM_ERR_CYCLE, HM_LoadString(40016));
    error->m_nHelpId = 40016;
    for (HMCStratum* s : chain) {
        error->m_strataLabels.push_back(s->GetJoinedLabel());
        error->m_strataSurfaces.push_back(s->m_nKind == 1);
    }
    error->m_pStrata = new std::vector<HMCStratum*>(std::move(chain));
    error->m_pLetters = new std::vector<char>(std::move(letters));
    SetError(error);
}

namespace {
// Work values of the search, kept in m_scratch: [0] visit state, [1] the stratum from which
// this one was reached through a relation, [2] the stratum through which its group was entered.
// Strata are named by their ordinal in the search plus one (0: none); [3] holds the stratum's own.
enum { STATE = 0, VIA_RELATION = 1, VIA_GROUP = 2, SELF = 3 };
enum { UNSEEN = 0, ON_PATH = 1, DONE = 2 };

// One stratum (or contemporary group, as one node) being visited.
struct Frame {
    HMCStratum* visited;
    PtrList<HMCStratum>::POSITION member;  // group member being expanded; null without group
    HMCStratum* current;                   // the stratum whose relations are being followed
    std::size_t next = 0;                  // next index into current->m_earlierRelations
};

void MarkAll(HMCStratum* visited, int32_t state)
{
    if (!visited->m_pConRelation) {
        visited->m_scratch[STATE] = state;
        return;
    }
    for (HMCStratum* m : visited->m_pConRelation->m_members) {
        m->m_scratch[STATE] = state;
        if (state == ON_PATH && m != visited)
            m->m_scratch[VIA_GROUP] = visited->m_scratch[SELF];
    }
}

Frame Enter(HMCStratum* s)
{
    MarkAll(s, ON_PATH);
    if (!s->m_pConRelation)
        return Frame{s, nullptr, s};
    auto pos = s->m_pConRelation->m_members.GetHeadPosition();
    return Frame{s, pos, pos ? PtrList<HMCStratum>::GetAt(pos) : nullptr};
}
}  // namespace

bool CHarrisMatrixDoc::DetectCycle(HMCStratum* later, HMCStratum* earlier)
{
    // The work values of a stratum are set up when the search first reaches it, so that one
    // search costs what it visits, not the size of the diagram.
    // A stratum belongs to this search when its own ordinal leads back to it.
    std::vector<HMCStratum*> strata;
    auto touch = [&](HMCStratum* s) {
        if (s->m_scratch.size() >= 4) {
            int32_t id = s->m_scratch[SELF];
            if (id > 0 && static_cast<std::size_t>(id) <= strata.size() && strata[static_cast<std::size_t>(id - 1)] == s)
                return;
        }
        s->m_scratch.assign(4, 0);
        strata.push_back(s);
        s->m_scratch[SELF] = static_cast<int32_t>(strata.size());
    };
    auto touchGroup = [&](HMCStratum* s) {
        touch(s);
        if (s->m_pConRelation)
            for (HMCStratum* m : s->m_pConRelation->m_members)
                touch(m);
    };
    if (!later || !later->m_listPos)
        return true;
    if (m_pCycleGuard && m_pCycleGuard->ProvesAcyclic(later, earlier))
        return true;
    touchGroup(later);
    auto byId = [&](int32_t id) { return id > 0 ? strata[static_cast<std::size_t>(id - 1)] : nullptr; };

    // Depth-first search with an explicit stack: chains of thousands of strata must not
    // exhaust the call stack.
    std::vector<Frame> stack;
    stack.push_back(Enter(later));
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (!f.current) {
            MarkAll(f.visited, DONE);
            stack.pop_back();
            continue;
        }
        if (f.next >= f.current->m_earlierRelations.size()) {
            f.member = f.member ? PtrList<HMCStratum>::Next(f.member) : nullptr;
            f.current = f.member ? PtrList<HMCStratum>::GetAt(f.member) : nullptr;
            f.next = 0;
            continue;
        }
        HMCStratum* r = f.current;
        HMCStratum* e = r->m_earlierRelations[f.next++]->m_pEarlier;
        if (!e || !e->m_listPos)
            continue;
        touchGroup(e);
        if (e->m_scratch[STATE] == DONE)
            continue;
        if (e->m_scratch[STATE] == UNSEEN) {
            e->m_scratch[VIA_RELATION] = r->m_scratch[SELF];
            stack.push_back(Enter(e));
            continue;
        }

        // e is on the path: report the chain from e along the path to r, the relation r → e,
        // and the contemporary step back to where e's group was entered.
        HMCStratum* s = e;
        std::vector<HMCStratum*> chain;  // built back to front, reversed at the end
        std::vector<char> letters;
        if (HMCStratum* g = byId(s->m_scratch[VIA_GROUP])) {
            chain.push_back(g);
            chain.push_back(s);
            letters.push_back('c');
            s = g;
        } else {
            chain.push_back(s);
        }
        chain.push_back(r);
        letters.push_back('l');
        HMCStratum* from = r;
        char letter = '?';
        for (std::size_t guard = 0; guard <= strata.size(); ++guard) {
            HMCStratum* taken = byId(from->m_scratch[VIA_RELATION]);
            letter = 'l';
            if (!taken) {
                taken = byId(from->m_scratch[VIA_GROUP]);
                letter = 'c';
            }
            if (!taken) {
                letter = '?';
                break;
            }
            if (taken == s)
                break;
            chain.push_back(taken);
            letters.push_back(letter);
            from = taken;
        }
        chain.push_back(s);
        letters.push_back(letter);
        std::reverse(chain.begin(), chain.end());
        std::reverse(letters.begin(), letters.end());
        SetCycleError(std::move(chain), std::move(letters));
        return false;
    }
    if (m_pCycleGuard)
        m_pCycleGuard->Accepted();
    return true;
}
