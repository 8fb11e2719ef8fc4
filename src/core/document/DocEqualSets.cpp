// SPDX-License-Identifier: GPL-3.0-or-later
// Merging two strata (or a stratum and an equal set) into one equal set.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "document/DocAutoRoute.h"
#include "undo/Cmd_ModifyComposite.h"
#include "undo/Cmd_Object.h"

namespace {
enum NeighbourClass { NONE = 0, LATER = 1, EARLIER = 2, CONTEMPORARY = 3 };

struct Neighbour {
    HMCStratum* stratum;
    NeighbourClass cls;
    bool related;  // already related to the equal set
};

// The neighbours of the merged pair in the order they were classified; a neighbour keeps the
// class it got first.
class NeighbourTable {
public:
    NeighbourClass ClassOf(HMCStratum* s) const
    {
        auto it = m_index.find(s);
        return it == m_index.end() ? NONE : m_list[it->second].cls;
    }
    void Add(HMCStratum* s, NeighbourClass cls, bool related)
    {
        if (m_index.emplace(s, m_list.size()).second)
            m_list.push_back({s, cls, related});
    }
    const std::vector<Neighbour>& List() const { return m_list; }

private:
    std::vector<Neighbour> m_list;
    std::unordered_map<HMCStratum*, std::size_t> m_index;
};

HMCStratum* FirstOtherMember(HMCConRelation* group, HMCStratum* p, HMCStratum* q)
{
    for (HMCStratum* m : group->m_members)
        if (m != p && m != q)
            return m;
    return nullptr;
}
}  // namespace

HMCComposite* CHarrisMatrixDoc::CreateEqualSet(HMCStratum* a, HMCStratum* b)
{
    // An existing equal set is always the one that stays.
    HMCStratum* p = a;
    HMCStratum* q = b;
    if (!dynamic_cast<HMCComposite*>(a) && dynamic_cast<HMCComposite*>(b))
        std::swap(p, q);
    auto* existing = dynamic_cast<HMCComposite*>(p);
    HM_AutoRouteOff autoRoute(this);
    bool kept = KeepsCommands();

    HMCComposite* set = existing;
    if (!set) {
        set = new HMCComposite(p->m_nLevel, p->m_nPosition);
        ApplyCommand(new Cmd_Object(set, Cmd_Object::CREATED));
        ApplyCommand(new Cmd_ModifyComposite(set,
                                             Cmd_ModifyComposite::LABEL_INSERTED | Cmd_ModifyComposite::COMMENT_INSERTED,
                                             p->GetJoinedLabel(), p->GetComment(0), 0, 0));
        set->m_nWidth = p->GetWidth();
        if (!InsertIntoLevel(set)) {
            if (!kept)
                delete set;
            return nullptr;
        }
    }

    NeighbourTable table;
    bool related = existing != nullptr;
    for (HMCRelation* r : p->m_laterRelations)
        if (r->m_pLater != q)
            table.Add(r->m_pLater, LATER, related);
    for (HMCRelation* r : p->m_earlierRelations)
        if (r->m_pEarlier != q)
            table.Add(r->m_pEarlier, EARLIER, related);
    if (!existing && p->m_pConRelation)
        if (HMCStratum* m = FirstOtherMember(p->m_pConRelation, p, q))
            table.Add(m, CONTEMPORARY, false);
    if (q->m_pConRelation && q->m_pConRelation != p->m_pConRelation)
        if (HMCStratum* m = FirstOtherMember(q->m_pConRelation, p, q))
            table.Add(m, CONTEMPORARY, false);

    // Room for the members that join.
    if (auto nextPos = PtrList<HMCObject>::Next(set->m_listPos)) {
        HMCObject* next = PtrList<HMCObject>::GetAt(nextPos);
        int32_t needed = set->m_nPosition + set->GetWidth() + q->GetWidth();
        if (next->m_nLevel == set->m_nLevel && next->m_nPosition < needed &&
            ShiftInLevel(nextPos, needed - next->m_nPosition) < needed - next->m_nPosition)
            return nullptr;
    }
    auto appendMember = [&](const std::string& label, const std::string& comment) {
        ApplyCommand(new Cmd_ModifyComposite(set, Cmd_ModifyComposite::LABEL_INSERTED | Cmd_ModifyComposite::COMMENT_INSERTED,
                                             label, comment, static_cast<int32_t>(set->m_memberLabels.size()),
                                             static_cast<int32_t>(set->m_memberComments.size())));
    };
    if (auto* qSet = dynamic_cast<HMCComposite*>(q)) {
        for (std::size_t i = 0; i < qSet->m_memberLabels.size(); ++i)
            appendMember(qSet->m_memberLabels[i], i < qSet->m_memberComments.size() ? qSet->m_memberComments[i] : "");
    } else {
        appendMember(q->GetJoinedLabel(), q->GetComment(0));
    }

    // Q's relations join those of P; one that contradicts P's is a cycle through the equality.
    for (HMCRelation* r : q->m_laterRelations) {
        HMCStratum* v = r->m_pLater;
        if (v == p)
            continue;
        NeighbourClass cls = table.ClassOf(v);
        if (cls == EARLIER || cls == CONTEMPORARY) {
            SetCycleError({p, v, q, p}, {cls == EARLIER ? 'l' : 'c', 'l', 'e'});
            return nullptr;
        }
        table.Add(v, LATER, false);
    }
    for (HMCRelation* r : q->m_earlierRelations) {
        HMCStratum* v = r->m_pEarlier;
        if (v == p)
            continue;
        NeighbourClass cls = table.ClassOf(v);
        if (cls == LATER || cls == CONTEMPORARY) {
            SetCycleError({p, q, v, p}, {'e', 'l', cls == LATER ? 'l' : 'c'});
            return nullptr;
        }
        table.Add(v, EARLIER, false);
    }

    for (const Neighbour& n : table.List()) {
        if (n.related)
            continue;
        int type = n.cls == EARLIER ? REL_LATER : n.cls == LATER ? REL_EARLIER : REL_CONTEMPORARY;
        if (!CreateRelation(type, set, n.stratum)) {
            // A new equal set goes again with the rollback: the cycle chain names P instead,
            // whose place the set was taking (its labels were kept when the cycle was found).
            if (!existing && m_pError && m_pError->m_pStrata)
                std::replace(m_pError->m_pStrata->begin(), m_pError->m_pStrata->end(), static_cast<HMCStratum*>(set), p);
            return nullptr;
        }
    }
    // The level Q leaves changes too (its routes went with it).
    int32_t qLevel = q->m_nLevel;
    if ((!existing && !DeleteStratum(p, false)) || !DeleteStratum(q, false))
        return nullptr;

    autoRoute.Restore();
    int32_t lo = std::min(set->m_nLevel, qLevel);
    lo = lo > 0 ? lo - 1 : 0;
    int32_t hi = std::max(set->m_nLevel, qLevel);
    for (const Neighbour& n : table.List()) {
        lo = std::min(lo, n.stratum->m_nLevel);
        hi = std::max(hi, n.stratum->m_nLevel);
    }
    UpdateLevels(lo, hi + 1);
    return set;
}
