// SPDX-License-Identifier: GPL-3.0-or-later
// Level assignment: heights, then the width-bounded scheduling from the top.
#include "layout/Alg_SugiyamaLevels.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_SugiyamaState.h"
#include "layout/LayoutMemory.h"
#include "layout/LayoutScratch.h"
#include "layout/PhaseBands.h"
#include "layout/PhaseGate.h"

// Gives each stratum its level in two sweeps over the relations. ComputeHeights works upwards from
// the strata without earlier relations; AssignLevels then fills the levels from the top, taking
// the greatest height first among the strata whose later relations are all placed. Both sweeps
// count down the same scratch slot and the same group counters through MakeReady, so these are set
// anew before each. Run finally counts the dummies that the levels call for and resets what an
// earlier layout left in the state.
bool Alg_SugiyamaAssignLevels::Run(Alg_SugiyamaState& state, HM_LayoutProgress&)
{
    CollectStrata(state);
    AssignLevels(state);
    // The dummies the routes will need are known now, before any is made.
    uint64_t dummies = 0;
    for (const HMCStratum* s : state.strata)
        for (const HMCRelation* r : s->m_earlierRelations)
            if (r->m_pLater && r->m_pEarlier) {
                // One dummy for each level strictly between the ends: levels 2 and 5 give a span
                // of 3 and so 2 dummies. Each relation is met once, at its later stratum.
                const int64_t span = std::abs(int64_t{r->m_pEarlier->m_nLevel} - int64_t{r->m_pLater->m_nLevel});
                dummies += span > 1 ? static_cast<uint64_t>(span - 1) : 0;
            }
    HM_CheckLayoutMemory(dummies);
    state.deferred = false;
    state.tracks.Reset();
    state.crowding.Reset();
    state.clock.Lap("levels");
    return true;
}

std::string Alg_SugiyamaAssignLevels::CheckResult(const Alg_SugiyamaState& state) const
{
    // Strata on a cycle keep the level they had; the order of the rest says nothing then.
    if (m_nLevelled != state.strata.size())
        return "";
    for (const HMCStratum* s : state.strata) {
        if (s->m_nLevel < 0 || s->m_nLevel >= state.doc->m_nLevels)
            return "stratum " + s->m_strLabel + " outside the grid";
        // Level numbers grow downwards, so the earlier stratum must have the larger one; equal
        // levels fail too.
        for (const HMCRelation* r : s->m_earlierRelations)
            if (r->m_pLater == s && r->m_pEarlier && r->m_pEarlier->m_nLevel <= s->m_nLevel)
                return "the relation from " + s->m_strLabel + " to " + r->m_pEarlier->m_strLabel +
                       " does not point downwards";
        // Comparing each member with the head of its group is enough to show that all share one
        // level.
        if (s->m_pConRelation && s->m_pConRelation->m_members.GetHead()->m_nLevel != s->m_nLevel)
            return "the contemporary group of " + s->m_strLabel + " lies on two levels";
    }
    return CheckPhaseBands();
}

void Alg_SugiyamaAssignLevels::CollectStrata(Alg_SugiyamaState& state)
{
    state.strata.clear();
    for (HMCObject* node : state.doc->m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node))
            state.strata.push_back(s);
}

// Makes a missing counter with the full member count. The reference stays good when the map grows,
// as an unordered_map does not move its elements.
uint16_t& Alg_SugiyamaAssignLevels::GroupCounter(HMCConRelation* group)
{
    auto it = m_groupCounter.find(group);
    if (it == m_groupCounter.end())
        it = m_groupCounter.emplace(group, static_cast<uint16_t>(group->m_members.GetCount())).first;
    return it->second;
}

// A stratum whose counter reached 0 is ready: alone, or, as the member completing its
// contemporary group, as the group's representative.
void Alg_SugiyamaAssignLevels::MakeReady(HMCStratum* s, std::vector<HMCStratum*>& singles, std::vector<HMCStratum*>& groups)
{
    if (!s->m_pConRelation) {
        singles.push_back(s);
        return;
    }
    uint16_t& counter = GroupCounter(s->m_pConRelation);
    // Each member counts down once, when its own relations are done: a group of three goes 3, 2,
    // 1, 0, and the third member to get there stands for all.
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

// Slot `slot` of the stratum's scratch values, made when missing.
int32_t& LevelScratch(HMCStratum* s, HM_LayoutScratch slot)
{
    // Room is made up to SCRATCH_WAITING, so `slot` must not lie beyond it.
    if (s->m_scratch.size() < SCRATCH_WAITING + 1)
        s->m_scratch.resize(SCRATCH_WAITING + 1);
    return s->m_scratch[slot];
}
}  // namespace

// Peels the strata off in waves from the bottom, the number of the wave being the height. A
// stratum joins the wave after its last earlier relation is dealt with, so the height is the
// longest chain below it, groups counting as one. If C is earlier than B and A, and B earlier than
// A, the heights are C 0, B 1, A 2. Strata on a cycle do not become ready, and the loop ends
// without them.
void Alg_SugiyamaAssignLevels::ComputeHeights(Alg_SugiyamaState& state)
{
    if (state.strata.empty())
        CollectStrata(state);
    ResetGroupCounters(state.doc, m_groupCounter);
    std::vector<HMCStratum*> current;
    std::vector<HMCStratum*> next;
    for (HMCStratum* s : state.strata) {
        LevelScratch(s, SCRATCH_WAITING) = static_cast<int32_t>(s->m_earlierRelations.size());
        if (s->m_scratch[SCRATCH_WAITING] == 0)
            MakeReady(s, current, current);
    }
    int32_t height = 0;
    std::vector<HMCStratum*> members;
    while (!current.empty()) {
        next.clear();
        for (HMCStratum* s : current) {
            members.clear();
            // Only the representative is in the wave; the whole group is opened up here so that
            // its members share one height.
            if (s->m_pConRelation)
                for (HMCStratum* m : s->m_pConRelation->m_members)
                    members.push_back(m);
            else
                members.push_back(s);
            for (HMCStratum* u : members) {
                for (HMCRelation* r : u->m_laterRelations) {
                    HMCStratum* v = r->m_pLater;
                    // Counted per relation, like the starting value, so two relations between the
                    // same strata cancel out correctly.
                    if (v && --LevelScratch(v, SCRATCH_WAITING) == 0)
                        MakeReady(v, next, next);
                }
                LevelScratch(u, SCRATCH_HEIGHT) = height;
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
        // The number is unique, so no two entries compare equal; without it the set would drop a
        // stratum whose height and relation count match a waiting one.
        return seq < o.seq;
    }
};
}  // namespace

// Fills one level per round from the two queues until nothing is ready or held. Strata set free by
// a round wait in newSingles and newGroups until the level is finished, then pass the phase gate
// into the queues.
void Alg_SugiyamaAssignLevels::AssignLevels(Alg_SugiyamaState& state)
{
    CHarrisMatrixDoc* doc = state.doc;
    ComputeHeights(state);
    // The heights used the counters up, so they start again from the member counts.
    ResetGroupCounters(doc, m_groupCounter);
    for (HMCConRelation* g : doc->m_groupList) {
        int32_t total = 0;
        for (HMCStratum* m : g->m_members)
            total += static_cast<int32_t>(m->m_laterRelations.size());
        // The later relations of the whole group, which end on the level where the group is
        // placed; needed below to work out its room.
        g->m_nScratch = total;
    }

    // The queues are ordered sets: an entry's key never changes while it waits, and the
    // sequence number of readiness gives the order of equal keys that a stable sort and a
    // merge placing new entries after equal old ones would give.
    std::set<ReadyEntry> readySingles, readyGroups;
    uint64_t seq = 0;
    auto enqueue = [&](std::set<ReadyEntry>& q, HMCStratum* s) {
        q.insert(ReadyEntry{static_cast<uint32_t>(LevelScratch(s, SCRATCH_HEIGHT)), s->m_laterRelations.size(), seq++, s});
    };
    std::vector<HMCStratum*> singles, groups;
    m_nLevelled = 0;
    for (HMCStratum* s : state.strata) {
        // The slot now counts later relations still to be placed, the opposite direction to
        // ComputeHeights.
        LevelScratch(s, SCRATCH_WAITING) = static_cast<int32_t>(s->m_laterRelations.size());
        if (s->m_scratch[SCRATCH_WAITING] == 0)
            MakeReady(s, singles, groups);
    }
    HM_PhaseGate gate;
    m_phaseBand.clear();
    if (HM_LayoutUsesPhases(*doc)) {
        ComputePhaseBands(state);
        gate.Start(m_phaseBand);
    }
    auto offer = [&](HMCStratum* s, bool group) {
        if (gate.Admit(s, group))
            enqueue(group ? readyGroups : readySingles, s);
    };
    std::vector<HM_PhaseGate::Held> released;
    auto release = [&](bool forced) {
        released.clear();
        // Forced opening reports its own success; ordinary advancing counts as success when it
        // released something.
        const bool any = forced ? gate.Force(released) : (gate.Advance(released), !released.empty());
        for (auto [s, group] : released)
            enqueue(group ? readyGroups : readySingles, s);
        return any;
    };
    // Readiness order is node-list order for both queues.
    {
        // Both lists follow the order of state.strata, so one walk merges them and hands out
        // sequence numbers in that order. A group takes the place of its last ready member.
        std::size_t i = 0, j = 0;
        for (HMCStratum* s : state.strata) {
            if (i < singles.size() && singles[i] == s)
                offer(singles[i++], false);
            else if (j < groups.size() && groups[j] == s)
                offer(groups[j++], true);
        }
    }

    const CDiagramProperties& props = doc->m_properties;
    int32_t level = 0;
    int32_t pending = 0;
    std::vector<HMCStratum*> taken;
    std::vector<HMCStratum*> newSingles, newGroups;
    for (;;) {
        // Nothing ready but strata of a held band: that band opens (the bands above it cannot
        // fill).
        if (readySingles.empty() && readyGroups.empty() && !release(true))
            break;
        // `pending` is the number of relations begun above and not yet ended; each may need a
        // place on this level. With a maximum of 5 and 2 pending, room for 3 is left.
        int32_t room = props.m_nMaxStrataPerLevel - pending;
        int32_t missing = props.m_nMinStrataPerLevel;
        int32_t position = 1;
        int32_t ordinal = 1;
        bool open = true;
        newSingles.clear();
        newGroups.clear();
        while (open && (!readySingles.empty() || !readyGroups.empty())) {
            // The first single stratum and the first group waiting, each with its key.
            const ReadyEntry* s = readySingles.empty() ? nullptr : &*readySingles.begin();
            const ReadyEntry* r = readyGroups.empty() ? nullptr : &*readyGroups.begin();
            HMCConRelation* group = r ? r->s->m_pConRelation : nullptr;
            int32_t n = group ? static_cast<int32_t>(group->m_members.GetCount()) : 0;
            int32_t t = group ? group->m_nScratch : 0;
            bool takeGroup;
            if (s) {
                // A group goes before a single stratum if it is at least as high and fits. Its t
                // later relations end here and give their places back, so it may have up to room +
                // t members.
                takeGroup = r && r->height >= s->height && n <= room + t;
            } else {
                // With only groups waiting, one that does not fit ends the level once the minimum
                // is reached; below the minimum it is taken all the same. For example, 4 members
                // with room 1 and t 2 exceed 3.
                if (n > room + t && missing <= 0)
                    break;
                takeGroup = true;
            }
            taken.clear();
            if (takeGroup) {
                readyGroups.erase(readyGroups.begin());
                for (HMCStratum* m : group->m_members)
                    taken.push_back(m);
                missing -= n;
                room += t - n;
            } else {
                // The pointer is copied out first, because erasing the entry leaves s dangling.
                HMCStratum* single = s->s;
                readySingles.erase(readySingles.begin());
                taken.push_back(single);
                missing -= 1;
                // The stratum uses one place and frees one per later relation: room 3 becomes 4
                // for a stratum with two, and 2 for one with none.
                room += static_cast<int32_t>(single->m_laterRelations.size()) - 1;
            }
            // The level closes only when the minimum is met and the room is used up; either alone
            // keeps it open.
            if (missing <= 0 && room <= 0)
                open = false;
            for (HMCStratum* u : taken) {
                for (HMCRelation* rel : u->m_earlierRelations) {
                    HMCStratum* e = rel->m_pEarlier;
                    // Kept out of the queues for now: an earlier stratum taken in this same round
                    // would land on the level of its later one.
                    if (e && --LevelScratch(e, SCRATCH_WAITING) == 0)
                        MakeReady(e, newSingles, newGroups);
                }
                // The later relations end here and the earlier ones begin: 3 earlier and 1 later
                // raise the count by 2.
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
                        // One free position is left after the last node: at position 10 with width
                        // 4 it puts the stratum at 15, unless it was already further right.
                        u->m_nPosition = std::max(u->m_nPosition, last->m_nPosition + last->GetWidth() + 1);
                    }
                    doc->InsertIntoLevel(u);
                }
                // The height was copied into the queue entry and is no longer needed, so the slot
                // now takes the stratum's ordinal on its level, from 1.
                LevelScratch(u, SCRATCH_HEIGHT) = ordinal++;
                position += u->GetWidth() + 1;
                // CheckResult compares this with the number of strata to notice those left out by
                // a cycle.
                ++m_nLevelled;
                gate.Placed(u);
            }
        }
        for (HMCStratum* e : newSingles)
            offer(e, false);
        for (HMCStratum* e : newGroups)
            offer(e, true);
        // Comes after the offers, so that the gate knows the newly ready strata before it moves
        // on.
        release(false);
        // m_nLevelIncrement levels stay empty in between: an increment of 1 fills levels 0, 2, 4.
        level += props.m_nLevelIncrement + 1;
        // The grid must contain the next level before strata are inserted there; reaching level 10
        // in a grid of 10 enlarges it to 15.
        if (level >= doc->m_nLevels)
            doc->SetGridSize(doc->m_nPositions, level + 5);
    }
}
