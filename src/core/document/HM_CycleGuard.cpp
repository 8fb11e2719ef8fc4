#include "document/HM_CycleGuard.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "document/CHarrisMatrixDoc.h"

namespace {
// Room between the ranks of a fresh ranking, so that nodes placed later find a free value
// between their neighbours.
constexpr int64_t kStep = int64_t(1) << 20;

// The search treats a contemporary group as one node.
const void* NodeOf(const HMCStratum* s)
{
    return s->m_pConRelation ? static_cast<const void*>(s->m_pConRelation) : static_cast<const void*>(s);
}

template <class F>
void ForEachMember(HMCStratum* s, F&& f)
{
    if (!s->m_pConRelation) {
        f(s);
        return;
    }
    for (HMCStratum* m : s->m_pConRelation->m_members)
        f(m);
}

// The search follows a relation only into a stratum of the node list, and starts only from
// strata it can reach: those of the node list and the members of their groups.
bool Followed(const HMCStratum* to) { return to && to->m_listPos; }
bool Reachable(const HMCStratum* from) { return from && (from->m_listPos || from->m_pConRelation); }
}  // namespace

HM_CycleGuard::HM_CycleGuard(CHarrisMatrixDoc& doc) : m_doc(doc) { m_bOn = RankAll(); }

bool HM_CycleGuard::RankOf(const HMCStratum* s, int64_t& rank) const
{
    auto it = m_rank.find(s);
    if (it == m_rank.end())
        return false;
    rank = it->second;
    return true;
}

bool HM_CycleGuard::RankAll()
{
    // Topological order of the nodes (Kahn), ties broken by the node list.
    m_rank.clear();
    std::unordered_map<const void*, std::size_t> index;
    std::vector<HMCStratum*> first;  // one stratum per node
    for (HMCObject* n : m_doc.m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(n); s && index.try_emplace(NodeOf(s), first.size()).second)
            first.push_back(s);
    std::vector<uint32_t> indegree(first.size(), 0);
    bool selfLoop = false;
    auto forEachSuccessor = [&](std::size_t node, auto&& f) {
        ForEachMember(first[node], [&](HMCStratum* m) {
            for (HMCRelation* r : m->m_earlierRelations) {
                if (!Followed(r->m_pEarlier))
                    continue;
                auto it = index.find(NodeOf(r->m_pEarlier));
                if (it == index.end() || it->second == node)
                    selfLoop = true;
                else
                    f(it->second);
            }
        });
    };
    for (std::size_t i = 0; i < first.size(); ++i)
        forEachSuccessor(i, [&](std::size_t j) { ++indegree[j]; });
    if (selfLoop)
        return false;
    std::deque<std::size_t> ready;
    for (std::size_t i = 0; i < first.size(); ++i)
        if (indegree[i] == 0)
            ready.push_back(i);
    int64_t next = 0;
    std::size_t done = 0;
    while (!ready.empty()) {
        std::size_t i = ready.front();
        ready.pop_front();
        ++done;
        next += kStep;
        ForEachMember(first[i], [&](HMCStratum* m) { m_rank[m] = next; });
        forEachSuccessor(i, [&](std::size_t j) {
            if (--indegree[j] == 0)
                ready.push_back(j);
        });
    }
    if (done == first.size())
        return true;
    m_rank.clear();
    return false;
}

bool HM_CycleGuard::Place(HMCStratum* s)
{
    const void* node = NodeOf(s);
    bool hasLo = false, hasHi = false, fits = true;
    int64_t lo = 0, hi = 0;
    // Every ranked neighbour counts, also one the search would not follow now, so that the ranks
    // stay valid should it be followed again after a rollback; an unranked one only matters
    // when the search follows it.
    auto bound = [&](HMCStratum* other, bool followed, bool below) {
        int64_t r;
        if (NodeOf(other) == node) {
            fits = false;
        } else if (RankOf(other, r)) {
            if (below) {
                lo = hasLo ? std::max(lo, r) : r;
                hasLo = true;
            } else {
                hi = hasHi ? std::min(hi, r) : r;
                hasHi = true;
            }
        } else if (followed) {
            fits = false;
        }
    };
    ForEachMember(s, [&](HMCStratum* m) {
        for (HMCRelation* rel : m->m_laterRelations)
            if (rel->m_pLater)
                bound(rel->m_pLater, Followed(m) && Reachable(rel->m_pLater), true);
        for (HMCRelation* rel : m->m_earlierRelations)
            if (rel->m_pEarlier)
                bound(rel->m_pEarlier, Followed(rel->m_pEarlier), false);
    });
    if (!fits)
        return false;

    // Keep the node's rank when it still fits, so that a settled order does not drift.
    bool common = true, any = false;
    int64_t current = 0;
    ForEachMember(s, [&](HMCStratum* m) {
        int64_t r;
        if (!RankOf(m, r) || (any && r != current))
            common = false;
        current = r;
        any = true;
    });
    int64_t rank;
    if (common && any && (!hasLo || current > lo) && (!hasHi || current < hi))
        rank = current;
    else if (!hasLo && !hasHi)
        rank = RankOf(s, rank) ? rank : 0;
    else if (!hasLo)
        rank = hi - kStep;
    else if (!hasHi)
        rank = lo + kStep;
    else if (hi - lo >= 2)
        rank = lo + (hi - lo) / 2;
    else
        return false;
    ForEachMember(s, [&](HMCStratum* m) { m_rank[m] = rank; });
    return true;
}

bool HM_CycleGuard::ProvesAcyclic(HMCStratum* later, HMCStratum* earlier)
{
    if (!m_bOn || !later)
        return false;
    if (!earlier)
        return Place(later);
    if (NodeOf(later) == NodeOf(earlier))
        return false;
    int64_t rl, re;
    if (RankOf(later, rl) && RankOf(earlier, re) && rl < re)
        return true;
    return Place(later) || Place(earlier);
}

void HM_CycleGuard::Accepted()
{
    if (m_bOn)
        m_bOn = RankAll();
}
