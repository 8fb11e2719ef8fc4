#include "layout/Alg_Sugiyama.h"

#include <cstdlib>
#include <set>
#include <tuple>

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_MergeRelations.h"
#include "layout/LevelTreap.h"

IMPLEMENT_DYNAMIC(Alg_Sugiyama, Alg_Base)

void Alg_Sugiyama::Run()
{
    StartTimer();
    CollectStrata();
    AssignLevels();
    RouteRelations();
    if (m_pDoc->m_properties.m_bMergeRelations) {
        Alg_MergeRelations merge(m_pDoc);
        merge.Run();
    }
    ReduceCrossings();
    // Placement starts from the working copy that crossing reduction has just written back,
    // instead of building the same copy again.
    if (m_bGraphCurrent && m_pDoc->m_properties.m_nHorizontalPlacement > 0)
        Place();
    else
        PlaceHorizontally();
    m_bGraphCurrent = false;
    StopTimer();
}

void Alg_Sugiyama::CollectStrata()
{
    m_strata.clear();
    for (HMCObject* node : m_pDoc->m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node))
            m_strata.push_back(s);
}

uint16_t& Alg_Sugiyama::GroupCounter(HMCConRelation* group)
{
    auto it = m_groupCounter.find(group);
    if (it == m_groupCounter.end())
        it = m_groupCounter.emplace(group, static_cast<uint16_t>(group->m_members.GetCount())).first;
    return it->second;
}

// A stratum whose counter reached 0 is ready: alone, or, as the member completing its
// contemporary group, as the group's representative.
void Alg_Sugiyama::MakeReady(HMCStratum* s, std::vector<HMCStratum*>& singles, std::vector<HMCStratum*>& groups)
{
    if (!s->m_pConRelation) {
        singles.push_back(s);
        return;
    }
    uint16_t& counter = GroupCounter(s->m_pConRelation);
    if (--counter == 0)
        groups.push_back(s);
}

namespace {
void ResetGroupCounters(CHarrisMatrixDoc* doc, std::unordered_map<HMCConRelation*, uint16_t>& counters)
{
    counters.clear();
    counters.reserve(static_cast<std::size_t>((doc->m_groupList.GetCount() + 1) * 1.2));
    for (HMCConRelation* g : doc->m_groupList)
        counters[g] = static_cast<uint16_t>(g->m_members.GetCount());
}

int32_t& Elem(HMCStratum* s, std::size_t i)
{
    if (s->m_scratch.size() < 2)
        s->m_scratch.resize(2);
    return s->m_scratch[i];
}
}  // namespace

void Alg_Sugiyama::ComputeHeights()
{
    if (m_strata.empty())
        CollectStrata();
    ResetGroupCounters(m_pDoc, m_groupCounter);
    std::vector<HMCStratum*> current;
    std::vector<HMCStratum*> next;
    for (HMCStratum* s : m_strata) {
        if (s->m_scratch.size() < 2)
            s->m_scratch.resize(2);
        s->m_scratch[1] = static_cast<int32_t>(s->m_earlierRelations.size());
        if (s->m_scratch[1] == 0)
            MakeReady(s, current, current);
    }
    int32_t height = 0;
    std::vector<HMCStratum*> members;
    while (!current.empty()) {
        next.clear();
        for (HMCStratum* s : current) {
            members.clear();
            if (s->m_pConRelation)
                for (HMCStratum* m : s->m_pConRelation->m_members)
                    members.push_back(m);
            else
                members.push_back(s);
            for (HMCStratum* u : members) {
                for (HMCRelation* r : u->m_laterRelations) {
                    HMCStratum* v = r->m_pLater;
                    if (v && --Elem(v, 1) == 0)
                        MakeReady(v, next, next);
                }
                Elem(u, 0) = height;
            }
        }
        current.swap(next);
        ++height;
    }
}

namespace {
// Ready queue entry: larger height first, then more relations to later strata, then the one
// that became ready first.
struct ReadyEntry {
    uint32_t height;
    std::size_t later;
    uint64_t seq;
    HMCStratum* s;
    bool operator<(const ReadyEntry& o) const
    {
        if (height != o.height)
            return height > o.height;
        if (later != o.later)
            return later > o.later;
        return seq < o.seq;
    }
};
}  // namespace

void Alg_Sugiyama::AssignLevels()
{
    CHarrisMatrixDoc* doc = m_pDoc;
    ComputeHeights();
    ResetGroupCounters(doc, m_groupCounter);
    for (HMCConRelation* g : doc->m_groupList) {
        int32_t total = 0;
        for (HMCStratum* m : g->m_members)
            total += static_cast<int32_t>(m->m_laterRelations.size());
        g->m_nScratch = total;
    }

    // The queues are ordered sets: an entry's key never changes while it waits, and the
    // sequence number of readiness gives the order of equal keys that a stable sort and a
    // merge placing new entries after equal old ones would give.
    std::set<ReadyEntry> q1, q2;
    uint64_t seq = 0;
    auto enqueue = [&](std::set<ReadyEntry>& q, HMCStratum* s) {
        q.insert(ReadyEntry{static_cast<uint32_t>(Elem(s, 0)), s->m_laterRelations.size(), seq++, s});
    };
    std::vector<HMCStratum*> singles, groups;
    for (HMCStratum* s : m_strata) {
        Elem(s, 1) = static_cast<int32_t>(s->m_laterRelations.size());
        if (s->m_scratch[1] == 0)
            MakeReady(s, singles, groups);
    }
    // Readiness order is node-list order for both queues.
    {
        std::size_t i = 0, j = 0;
        for (HMCStratum* s : m_strata) {
            if (i < singles.size() && singles[i] == s)
                enqueue(q1, singles[i++]);
            else if (j < groups.size() && groups[j] == s)
                enqueue(q2, groups[j++]);
        }
    }

    const CDiagramProperties& props = doc->m_properties;
    int32_t level = 0;
    int32_t pending = 0;
    std::vector<HMCStratum*> taken;
    std::vector<HMCStratum*> newSingles, newGroups;
    while (!q1.empty() || !q2.empty()) {
        int32_t room = props.m_nMaxStrataPerLevel - pending;
        int32_t missing = props.m_nMinStrataPerLevel;
        int32_t position = 1;
        int32_t ordinal = 1;
        bool open = true;
        newSingles.clear();
        newGroups.clear();
        while (open && (!q1.empty() || !q2.empty())) {
            const ReadyEntry* s = q1.empty() ? nullptr : &*q1.begin();
            const ReadyEntry* r = q2.empty() ? nullptr : &*q2.begin();
            HMCConRelation* group = r ? r->s->m_pConRelation : nullptr;
            int32_t n = group ? static_cast<int32_t>(group->m_members.GetCount()) : 0;
            int32_t t = group ? group->m_nScratch : 0;
            bool takeGroup;
            if (s) {
                takeGroup = r && r->height >= s->height && n <= room + t;
            } else {
                if (n > room + t && missing <= 0)
                    break;
                takeGroup = true;
            }
            taken.clear();
            if (takeGroup) {
                q2.erase(q2.begin());
                for (HMCStratum* m : group->m_members)
                    taken.push_back(m);
                missing -= n;
                room += t - n;
            } else {
                HMCStratum* single = s->s;
                q1.erase(q1.begin());
                taken.push_back(single);
                missing -= 1;
                room += static_cast<int32_t>(single->m_laterRelations.size()) - 1;
            }
            if (missing <= 0 && room <= 0)
                open = false;
            for (HMCStratum* u : taken) {
                for (HMCRelation* rel : u->m_earlierRelations) {
                    HMCStratum* e = rel->m_pEarlier;
                    if (e && --Elem(e, 1) == 0)
                        MakeReady(e, newSingles, newGroups);
                }
                pending += static_cast<int32_t>(u->m_earlierRelations.size()) -
                           static_cast<int32_t>(u->m_laterRelations.size());
                doc->RemoveFromLevel(u);
                u->m_nLevel = level;
                u->m_nPosition = position;
                if (!doc->InsertIntoLevel(u)) {
                    // A node that may not be pushed aside blocks the place; put the stratum
                    // after the last node of the level so that it is never lost.
                    const LevelRange& range = doc->m_levelIndex[level];
                    if (range.last) {
                        const HMCObject* last = PtrList<HMCObject>::GetAt(range.last);
                        u->m_nPosition = std::max(u->m_nPosition, last->m_nPosition + last->GetWidth() + 1);
                    }
                    doc->InsertIntoLevel(u);
                }
                Elem(u, 0) = ordinal++;
                position += u->GetWidth() + 1;
            }
        }
        for (HMCStratum* e : newSingles)
            enqueue(q1, e);
        for (HMCStratum* e : newGroups)
            enqueue(q2, e);
        level += props.m_nLevelIncrement + 1;
        if (level >= doc->m_nLevels)
            doc->SetGridSize(doc->m_nPositions, level + 5);
    }
}

void Alg_Sugiyama::RouteRelations(bool allowBulk)
{
    m_bBulkRouted = allowBulk && BulkRoutingApplies();
    if (m_bBulkRouted) {
        BulkRoute();
        return;
    }
    for (HMCStratum* s : m_strata)
        for (std::size_t i = 0; i < s->m_earlierRelations.size(); ++i)
            m_pDoc->FillRoute(s->m_earlierRelations[i]);
}

// Filling routes one by one walks a level for every dummy and shifts the rest of the level
// each time, which grows with the square of the level's width. The sweep below reproduces the
// same insertions (same places, same pushes, same order of objects) on a level structure with
// logarithmic steps. It applies only where no insertion can fail or be redirected: undo
// recording off, every node free to shift right and not tied, levels well formed, and every
// relation between two strata of different levels, without a route yet.
bool Alg_Sugiyama::BulkRoutingApplies() const
{
    const CHarrisMatrixDoc* doc = m_pDoc;
    if (doc->m_bRecordUndo)
        return false;
    const HMCObject* prev = nullptr;
    for (const HMCObject* n : doc->m_nodeList) {
        if (n->m_nLevel < 0 || n->m_nLevel >= doc->m_nLevels)
            return false;
        if (!(n->m_nFlags & HMC_FLAG_SHIFT_RIGHT) || (n->m_nFlags & HMC_FLAG_TIED))
            return false;
        if (prev && (n->m_nLevel < prev->m_nLevel ||
                     (n->m_nLevel == prev->m_nLevel && n->m_nPosition < prev->m_nPosition + prev->GetWidth() + 1)))
            return false;
        prev = n;
    }
    for (const HMCStratum* s : m_strata)
        for (const HMCRelation* r : s->m_earlierRelations) {
            if (!r->m_pLater || !r->m_pEarlier || !r->m_pLater->m_listPos || !r->m_pEarlier->m_listPos)
                return false;
            if (r->m_pLater->m_nLevel == r->m_pEarlier->m_nLevel)
                return false;
            if (!r->m_dummies.empty() || !r->m_segments.empty())
                return false;
        }
    return true;
}

void Alg_Sugiyama::BulkRoute()
{
    CHarrisMatrixDoc* doc = m_pDoc;
    const int32_t levels = doc->m_nLevels;
    LevelTreap treap;
    {
        std::size_t made = doc->m_nodeList.GetCount();
        for (HMCStratum* s : m_strata)
            for (HMCRelation* r : s->m_earlierRelations)
                made += static_cast<std::size_t>(std::abs(r->m_pLater->m_nLevel - r->m_pEarlier->m_nLevel) - 1);
        treap.Reserve(made);
    }
    std::vector<LevelTreap::Root> roots(static_cast<std::size_t>(levels), LevelTreap::kEmpty);
    std::unordered_map<const HMCObject*, int32_t> handle;
    handle.reserve(m_strata.size() * 2);
    {
        int32_t level = -1;
        int64_t edge = 0;
        for (HMCObject* n : doc->m_nodeList) {
            if (n->m_nLevel != level) {
                level = n->m_nLevel;
                edge = 0;
            }
            roots[level] = treap.Append(roots[level], n, static_cast<int32_t>(n->m_nPosition - edge - 1), n->GetWidth());
            if (dynamic_cast<HMCStratum*>(n))
                handle[n] = treap.LastMade();
            edge = n->m_nPosition + static_cast<int64_t>(n->GetWidth());
        }
    }
    for (HMCStratum* s : m_strata)
        for (HMCRelation* r : s->m_earlierRelations) {
            HMCStratum* upper = r->m_pLater->m_nLevel < r->m_pEarlier->m_nLevel ? r->m_pLater : r->m_pEarlier;
            HMCStratum* lower = upper == r->m_pLater ? r->m_pEarlier : r->m_pLater;
            const int32_t n = lower->m_nLevel - upper->m_nLevel - 1;
            const int64_t x = treap.PositionOf(handle.at(lower)) +
                              static_cast<int32_t>(static_cast<uint32_t>(lower->GetWidth()) / 2);
            r->m_dummies.reserve(static_cast<std::size_t>(n));
            r->m_segments.reserve(static_cast<std::size_t>(n) + 1);
            HMCObject* previous = upper;
            for (int32_t k = 0; k <= n; ++k) {
                HMCDummy* dummy = nullptr;
                if (k < n) {
                    const int32_t lv = upper->m_nLevel + 1 + k;
                    int64_t position = x;
                    int32_t index = 0;
                    int64_t edge = 0;
                    if (roots[lv] != LevelTreap::kEmpty) {
                        std::tie(index, edge) = treap.Locate(roots[lv], x);
                        if (edge >= x)
                            position = edge + 1;
                    }
                    dummy = new HMCDummy(lv, static_cast<int32_t>(position));
                    roots[lv] = roots[lv] == LevelTreap::kEmpty
                                    ? treap.Append(LevelTreap::kEmpty, dummy, static_cast<int32_t>(position - 1), 0)
                                    : treap.InsertAt(roots[lv], index, edge, position, dummy, 0);
                    if (doc->m_nPositions < position + 50)
                        doc->m_nPositions = static_cast<int32_t>(position + 50);
                }
                HMCObject* next = dummy ? static_cast<HMCObject*>(dummy) : lower;
                auto* seg = new HMCSubRelation(previous, next);
                seg->m_listPos = doc->m_segmentList.AddTail(seg);
                seg->m_relations.push_back(r);
                r->m_segments.push_back(seg);
                // The two ends are strata or this relation's own dummies: the one above is a
                // dummy except for the first segment, the one below except for the last.
                if (k > 0)
                    r->m_dummies.back()->m_segments.push_back(seg);
                if (dummy) {
                    r->m_dummies.push_back(dummy);
                    dummy->m_segments.reserve(2);
                    dummy->m_segments.push_back(seg);
                }
                previous = next;
            }
        }
    // The node list again, level by level in the order and at the places of the sweep.
    doc->m_nodeList.RemoveAll();
    for (int32_t lv = 0; lv < levels; ++lv)
        treap.ForEach(roots[lv], [&](HMCObject* obj, int64_t position) {
            obj->m_nPosition = static_cast<int32_t>(position);
            obj->m_listPos = doc->m_nodeList.AddTail(obj);
        });
    doc->RebuildLevelIndex();
}
