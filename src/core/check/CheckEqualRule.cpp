// SPDX-License-Identifier: GPL-3.0-or-later
// The equal-sets-against-sequence rule of the record check. Strata made equal lose the relation
// recorded between them (one was later than the other, yet both are one deposit); the import
// keeps the pairs it dropped with the document, and the rule names those whose equal set still
// holds both. A saved diagram no longer holds such a relation at all; what it still shows is a
// member label of an equal set that also labels a unit of its own, in sequence with the set:
// one deposit recorded as equal to another and later or earlier than it.
#include <algorithm>
#include <unordered_map>

#include "check/HM_CheckGraph.h"
#include "check/HM_CheckRule.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/StringTable.h"

namespace {
constexpr unsigned IDS_CHECK_EQUAL_TITLE = 47026;
constexpr unsigned IDS_CHECK_EQUAL_DROPPED = 47027;
constexpr unsigned IDS_CHECK_EQUAL_NAMESAKE = 47028;

// Whether the set holds the stratum of this label; a stratum that was an equal set already
// when the relation was dropped is named by its members joined with "=".
bool Holds(const HMCComposite* set, const std::string& label)
{
    std::size_t from = 0;
    while (true) {
        const std::size_t to = std::min(label.find('=', from), label.size());
        const std::string part = label.substr(from, to - from);
        if (std::find(set->m_memberLabels.begin(), set->m_memberLabels.end(), part) == set->m_memberLabels.end())
            return false;
        if (to == label.size())
            return true;
        from = to + 1;
    }
}

class CheckEqualRule : public HM_CheckRule {
public:
    const char* GetName() const override { return "equal"; }
    unsigned GetTitleId() const override { return IDS_CHECK_EQUAL_TITLE; }
    void Check(const HM_CheckContext& context, std::vector<HM_CheckFinding>& findings) const override
    {
        const HM_CheckGraph& g = context.graph;
        std::vector<int32_t> sets;
        std::unordered_multimap<std::string, int32_t> units;
        for (std::size_t v = 0; v < g.Size(); ++v) {
            const HMCStratum* s = g.Stratum(static_cast<int32_t>(v));
            if (dynamic_cast<const HMCComposite*>(s))
                sets.push_back(static_cast<int32_t>(v));
            else if (!s->m_strLabel.empty())
                units.emplace(s->m_strLabel, static_cast<int32_t>(v));
        }
        for (const auto& [later, earlier] : context.doc.m_droppedByEquality)
            for (int32_t v : sets) {
                const auto* set = static_cast<const HMCComposite*>(g.Stratum(v));
                if (Holds(set, later) && Holds(set, earlier)) {
                    findings.push_back({{},
                                        HM_FormatMessage(IDS_CHECK_EQUAL_DROPPED,
                                                         {"'" + later + "'", "'" + earlier + "'", g.Name(v)}),
                                        {set}});
                    break;
                }
            }
        if (HM_ReportCycle(g, findings))
            return;
        // Each set with one unit that shares a member's label, and which label that is.
        std::vector<std::vector<int32_t>> namesakes;
        std::vector<std::string> labels;
        for (int32_t v : sets)
            for (const std::string& label : static_cast<const HMCComposite*>(g.Stratum(v))->m_memberLabels) {
                auto [from, to] = units.equal_range(label);
                for (auto it = from; it != to; ++it) {
                    namesakes.push_back({v, it->second});
                    labels.push_back(label);
                }
            }
        for (const HM_CheckGraph::Joined& j : g.JoinedMembers(namesakes)) {
            const int32_t set = namesakes[j.set][0], unit = namesakes[j.set][1];
            const std::string& label = labels[j.set];
            const std::vector<int32_t> chain = g.ChainDown(j.later, j.earlier, false);
            findings.push_back({{},
                                HM_FormatMessage(IDS_CHECK_EQUAL_NAMESAKE, {"'" + label + "'", g.Name(set), g.ChainText(chain)}),
                                {g.Stratum(set), g.Stratum(unit)}});
        }
    }
};
}  // namespace

std::unique_ptr<HM_CheckRule> HM_MakeEqualRule() { return std::make_unique<CheckEqualRule>(); }
