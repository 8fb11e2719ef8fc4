// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The later-than relations of a diagram as the record check reads them: strata numbered in
// node-list order, the relations both ways, and an order in which every relation runs from a
// smaller rank to a larger one. Questions of the form "is this stratum later than that one"
// are answered without comparing every pair: a search bounded by the ranks for one pair, and
// one sweep of 64-bit masks for many sets of strata at once.
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/LayoutGraph.h"

class CHarrisMatrixDoc;
class HMCStratum;

class HM_CheckGraph {
public:
    explicit HM_CheckGraph(const CHarrisMatrixDoc& doc);

    std::size_t Size() const { return m_strata.size(); }
    const HMCStratum* Stratum(int32_t v) const { return m_strata[static_cast<std::size_t>(v)]; }
    // The number of a stratum, -1 for one not in the diagram.
    int32_t IdOf(const HMCStratum* s) const;
    // The strata directly earlier (later) than v.
    std::span<const int32_t> Earlier(int32_t v) const { return Row(m_down, m_downBegin, v); }
    std::span<const int32_t> Later(int32_t v) const { return Row(m_up, m_upBegin, v); }
    // The strata and relations in the form the layout's reduction reads.
    const CLayoutGraph& Layout() const { return m_layout; }

    bool IsAcyclic() const { return m_cycle.empty(); }
    // When the relations hold a cycle: one of them, each stratum later than the next and the
    // last the first again.
    const std::vector<int32_t>& Cycle() const { return m_cycle; }

    // A shortest chain of relations from `from` down to `to` (both included) that does not take
    // the direct relation between them; empty when there is none or the relations hold a cycle.
    std::vector<int32_t> ChainDown(int32_t from, int32_t to, bool avoidDirect) const;

    // A member of a set that another member of the same set is later than, through one
    // relation or a chain of them.
    struct Joined {
        std::size_t set;
        int32_t later;
        int32_t earlier;
    };
    // Every pair of members of one set of which one is later than the other: in set order,
    // then by the earlier member, then by the later one, each in the set's order. Nothing when
    // the relations hold a cycle.
    std::vector<Joined> JoinedMembers(const std::vector<std::vector<int32_t>>& sets) const;

    // How a finding names a stratum: its label in quotes, or its place for one without label.
    std::string Name(int32_t v) const;
    // "'a' > 'b' > 'c'"; a chain of more than a few steps shows its ends and how many between.
    std::string ChainText(const std::vector<int32_t>& chain) const;

private:
    static std::span<const int32_t> Row(const std::vector<int32_t>& items, const std::vector<uint32_t>& begin,
                                        int32_t v)
    {
        const auto i = static_cast<std::size_t>(v);
        return {items.data() + begin[i], items.data() + begin[i + 1]};
    }
    void FindCycle(const std::vector<int32_t>& pending);

    std::vector<const HMCStratum*> m_strata;
    std::unordered_map<const HMCStratum*, int32_t> m_id;
    CLayoutGraph m_layout;
    std::vector<uint32_t> m_downBegin, m_upBegin;
    std::vector<int32_t> m_down, m_up;
    std::vector<int32_t> m_rank;
    std::vector<int32_t> m_byRank;
    std::vector<int32_t> m_cycle;
    // Work space of ChainDown: a visit counts only where its stamp is the current one, so one
    // search costs what it visits, not the size of the diagram.
    mutable std::vector<uint32_t> m_stamp;
    mutable std::vector<int32_t> m_parent;
    mutable uint32_t m_nStamp = 0;
};

struct HM_CheckFinding;
// A rule that needs the order of the relations says so when they hold a cycle: one finding
// naming it; true then, and the rule has nothing more to say.
bool HM_ReportCycle(const HM_CheckGraph& g, std::vector<HM_CheckFinding>& findings);

// No relation at all: nothing later, nothing earlier, no contemporary group.
bool HM_IsIsolatedUnit(const HM_CheckGraph& g, int32_t v);
