#pragma once
// A cheap proof that an edit closes no cycle, for callers that create many relations in a row
// (the list import). It keeps a rank for every stratum such that each later-than relation leads
// from a smaller rank to a larger one and the members of a contemporary group share one rank. A
// new relation that already runs downhill, or a stratum (group) that can be given a rank between
// those of all its neighbours, cannot close a cycle: any cycle would have to pass through it and
// come back uphill. When neither holds, the document runs its full search, which alone writes
// the cycle report; the ranks are then computed anew from the whole diagram.
//
// The proof rests on the diagram having no cycle when the guard is attached and on every
// relation and group change going through the cycle check while it is attached. Removing
// relations or group members keeps the ranks valid, so rolled-back edits need no care.
#include <cstdint>
#include <unordered_map>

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

    CHarrisMatrixDoc& m_doc;
    std::unordered_map<const HMCStratum*, int64_t> m_rank;
    bool m_bOn = false;
};
