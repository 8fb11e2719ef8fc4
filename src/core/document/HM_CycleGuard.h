// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A cheap proof that an edit closes no cycle, for callers that create many relations in a row
// (the list import). It keeps a rank for every stratum such that each later-than relation leads
// from a smaller rank to a larger one and the members of a contemporary group share one rank. A
// new relation that already runs downhill, or a stratum (group) that can be given a rank between
// those of all its neighbours, cannot close a cycle: any cycle would have to pass through it and
// come back uphill. Otherwise the ranks of the strata between the two ends are reordered, looking
// only at those whose ranks lie between the ends' (so an edit costs what it reorders, whatever
// the order of the input). Only when that meets the new relation's later end again (a cycle),
// or meets a stratum without a rank, does the document run its full search, which alone writes
// the cycle report; the ranks are then computed anew from the whole diagram.
//
// The proof rests on the diagram having no cycle when the guard is attached and on every
// relation and group change going through the cycle check while it is attached. Removing
// relations or group members keeps the ranks valid, so rolled-back edits need no care.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class CHarrisMatrixDoc;
class HMCStratum;

class HM_CycleGuard {
public:
    // Ranks the document as it is; a diagram that already holds a cycle leaves the guard off.
    explicit HM_CycleGuard(CHarrisMatrixDoc& doc);
    HM_CycleGuard(const HM_CycleGuard&) = delete;
    HM_CycleGuard& operator=(const HM_CycleGuard&) = delete;

    // True when the relation just added from `later` to `earlier` (earlier null: `later`'s
    // contemporary group has just grown) provably closes no cycle; the ranks then include it.
    // False says nothing: the full search must decide.
    bool ProvesAcyclic(HMCStratum* later, HMCStratum* earlier);
    // The full search found no cycle after ProvesAcyclic could not decide: rank anew.
    void Accepted();

private:
    bool RankAll();
    // Gives the node of `s` (its group, or itself) one rank between those of its neighbours.
    bool Place(HMCStratum* s);
    bool RankOf(const HMCStratum* s, int64_t& rank) const;
    // Gives every member of the node of `s` the rank `rank`.
    void SetRank(HMCStratum* s, int64_t rank);
    // The group of `s` has grown by its last member alone since its members were last given
    // their common rank, and that member fits there.
    bool JoinsAtTail(HMCStratum* s);
    // Reorders the ranks between a relation's ends that run uphill (later end ranked below
    // the earlier): the strata above the earlier end that lead to the later one move up, those
    // below the later end that the earlier one leads to move down.
    bool Reorder(HMCStratum* later, HMCStratum* earlier);
    // Every relation between two of the nodes (given by a stratum each) runs from a smaller to
    // a larger of their new ranks.
    bool StrictlyOrdered(const std::vector<std::pair<HMCStratum*, int64_t>>& assigned) const;

    struct GroupRank {
        int64_t rank;
        std::size_t members;
        const HMCStratum* last;  // the last member then
    };

    CHarrisMatrixDoc& m_doc;
    std::unordered_map<const HMCStratum*, int64_t> m_rank;
    // Per group: the rank its members were last given together, how many there were and which
    // came last.
    std::unordered_map<const void*, GroupRank> m_groupRank;
    bool m_bOn = false;
};
