// SPDX-License-Identifier: GPL-3.0-or-later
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
    m_groupRank.clear();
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
        SetRank(first[i], next);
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
    SetRank(s, rank);
    return true;
}

void HM_CycleGuard::SetRank(HMCStratum* s, int64_t rank)
{
    ForEachMember(s, [&](HMCStratum* m) { m_rank[m] = rank; });
    if (s->m_pConRelation)
        m_groupRank[s->m_pConRelation] = {rank, static_cast<std::size_t>(s->m_pConRelation->m_members.GetCount()),
                                          s->m_pConRelation->m_members.GetTail()};
}

bool HM_CycleGuard::JoinsAtTail(HMCStratum* s)
{
    HMCConRelation* group = s->m_pConRelation;
    if (!group || group->m_members.IsEmpty())
        return false;
    auto known = m_groupRank.find(group);
    const auto count = static_cast<std::size_t>(group->m_members.GetCount());
    if (known == m_groupRank.end() || count != known->second.members + 1)
        return false;
    // New members join at the end. With one member more than then, and the last one then right
    // before the new one, no other member has changed (an equal set that replaces members, for
    // one, joins at the end too); their ranks change only through SetRank, which records it.
    auto tail = group->m_members.GetTailPosition();
    auto before = tail ? tail->prev : nullptr;
    if (!before || before->value != known->second.last)
        return false;
    HMCStratum* joined = tail->value;
    const int64_t rank = known->second.rank;
    int64_t r;
    if (!RankOf(group->m_members.GetHead(), r) || r != rank || !RankOf(before->value, r) || r != rank)
        return false;
    for (HMCRelation* rel : joined->m_laterRelations) {
        HMCStratum* other = rel->m_pLater;
        if (!other)
            continue;
        if (other->m_pConRelation == group)
            return false;
        if (RankOf(other, r) ? r >= rank : Followed(joined) && Reachable(other))
            return false;
    }
    for (HMCRelation* rel : joined->m_earlierRelations) {
        HMCStratum* other = rel->m_pEarlier;
        if (!other)
            continue;
        if (other->m_pConRelation == group)
            return false;
        if (RankOf(other, r) ? r <= rank : Followed(other))
            return false;
    }
    m_rank[joined] = rank;
    known->second.members = count;
    known->second.last = joined;
    return true;
}

bool HM_CycleGuard::Reorder(HMCStratum* later, HMCStratum* earlier)
{
    int64_t upper, lower;
    if (!RankOf(later, upper) || !RankOf(earlier, lower))
        return false;
    const void* target = NodeOf(later);
    // Search from one end over the ranks up to the other end's; a node is represented by the
    // stratum it was reached through.
    std::unordered_map<const void*, HMCStratum*> seen;
    auto search = [&](HMCStratum* start, bool down, std::vector<std::pair<int64_t, HMCStratum*>>& found) {
        std::vector<HMCStratum*> stack{start};
        seen.emplace(NodeOf(start), start);
        bool ok = true;
        while (ok && !stack.empty()) {
            HMCStratum* s = stack.back();
            stack.pop_back();
            int64_t rank = 0;
            RankOf(s, rank);
            found.push_back({rank, s});
            ForEachMember(s, [&](HMCStratum* m) {
                auto step = [&](HMCStratum* next, bool followed) {
                    if (!ok || !next)
                        return;
                    int64_t r;
                    if (NodeOf(next) == NodeOf(s)) {
                        ok = false;
                    } else if (!RankOf(next, r)) {
                        ok = !followed;
                    } else if (down ? r <= upper : r >= lower) {
                        if (down && NodeOf(next) == target)
                            ok = false;  // a cycle: the full search reports it
                        else if (seen.emplace(NodeOf(next), next).second)
                            stack.push_back(next);
                    }
                };
                if (down)
                    for (HMCRelation* rel : m->m_earlierRelations)
                        step(rel->m_pEarlier, Followed(rel->m_pEarlier));
                else
                    for (HMCRelation* rel : m->m_laterRelations)
                        step(rel->m_pLater, Followed(m) && Reachable(rel->m_pLater));
            });
        }
        return ok;
    };
    std::vector<std::pair<int64_t, HMCStratum*>> below, above;
    if (!search(earlier, true, below))
        return false;
    seen.clear();
    if (!search(later, false, above))
        return false;
    // A node met by both searches would lie on a cycle; the first search has ruled that out
    // unless its rank was outside the window, which the ranks' order excludes.
    std::vector<int64_t> ranks;
    ranks.reserve(below.size() + above.size());
    for (const auto& e : above)
        ranks.push_back(e.first);
    for (const auto& e : below)
        ranks.push_back(e.first);
    std::sort(ranks.begin(), ranks.end());
    auto byRank = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(above.begin(), above.end(), byRank);
    std::sort(below.begin(), below.end(), byRank);
    // The nodes leading to the later end take the lowest of the ranks in their old order, those
    // the earlier end leads to the rest: none moves past a neighbour outside the two sets.
    std::vector<std::pair<HMCStratum*, int64_t>> assigned;
    assigned.reserve(ranks.size());
    for (const auto& e : above)
        assigned.push_back({e.second, ranks[assigned.size()]});
    for (const auto& e : below)
        assigned.push_back({e.second, ranks[assigned.size()]});
    // Unrelated strata may share a rank; when two such ranks went to related ones, the full
    // search decides.
    if (std::adjacent_find(ranks.begin(), ranks.end()) != ranks.end() && !StrictlyOrdered(assigned))
        return false;
    for (const auto& [s, rank] : assigned)
        SetRank(s, rank);
    return true;
}

bool HM_CycleGuard::StrictlyOrdered(const std::vector<std::pair<HMCStratum*, int64_t>>& assigned) const
{
    std::unordered_map<const void*, int64_t> fresh;
    fresh.reserve(assigned.size());
    for (const auto& [s, rank] : assigned)
        fresh.emplace(NodeOf(s), rank);
    bool ordered = true;
    for (const auto& entry : assigned) {
        const int64_t rank = entry.second;
        ForEachMember(entry.first, [&](HMCStratum* m) {
            for (HMCRelation* rel : m->m_earlierRelations) {
                if (!rel->m_pEarlier)
                    continue;
                auto other = fresh.find(NodeOf(rel->m_pEarlier));
                if (other != fresh.end() && other->second <= rank)
                    ordered = false;
            }
        });
    }
    return ordered;
}

bool HM_CycleGuard::ProvesAcyclic(HMCStratum* later, HMCStratum* earlier)
{
    if (!m_bOn || !later)
        return false;
    if (!earlier)
        return JoinsAtTail(later) || Place(later);
    if (NodeOf(later) == NodeOf(earlier))
        return false;
    int64_t rl, re;
    if (RankOf(later, rl) && RankOf(earlier, re) && rl < re)
        return true;
    return Place(later) || Place(earlier) || Reorder(later, earlier);
}

void HM_CycleGuard::Accepted()
{
    if (m_bOn)
        m_bOn = RankAll();
}
