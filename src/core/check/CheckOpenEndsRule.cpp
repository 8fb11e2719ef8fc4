// SPDX-License-Identifier: GPL-3.0-or-later
// The open-ends rule of the record check: a unit with nothing later than it that is not one of
// the top units, or with nothing earlier than it that is not one of the bottom units (natural,
// or where the excavation stopped). Without units marked by the user the top units are the
// strata of the first level and the bottom units those of the last. Isolated units are the
// isolated-units rule's.
#include <algorithm>
#include <climits>
#include <unordered_set>

#include "check/HM_CheckGraph.h"
#include "check/HM_CheckRule.h"
#include "model/HMCComposite.h"
#include "platform/StringTable.h"

namespace {
constexpr unsigned IDS_CHECK_OPEN_TITLE = 47014;
constexpr unsigned IDS_CHECK_OPEN_TOP = 47015;
constexpr unsigned IDS_CHECK_OPEN_BOTTOM = 47016;
constexpr unsigned IDS_CHECK_MARK_UNKNOWN = 47029;

// Every label a unit answers to: its own, or each member's of an equal set.
std::vector<std::string> LabelsOf(const HMCStratum* s)
{
    if (auto* set = dynamic_cast<const HMCComposite*>(s))
        return set->m_memberLabels;
    return {s->m_strLabel};
}

// The units named by `labels`, each label that names none reported.
std::vector<uint8_t> Marked(const HM_CheckGraph& g, const std::vector<std::string>& labels,
                            std::vector<HM_CheckFinding>& findings)
{
    std::vector<uint8_t> marked(g.Size(), 0);
    const std::unordered_set<std::string> wanted(labels.begin(), labels.end());
    std::unordered_set<std::string> met;
    for (std::size_t v = 0; v < g.Size(); ++v)
        for (const std::string& label : LabelsOf(g.Stratum(static_cast<int32_t>(v))))
            if (wanted.count(label)) {
                marked[v] = 1;
                met.insert(label);
            }
    for (const std::string& label : labels)
        if (!met.count(label)) {
            met.insert(label);
            findings.push_back({{}, HM_FormatMessage(IDS_CHECK_MARK_UNKNOWN, {label}), {}});
        }
    return marked;
}

// The units of one level: the first (`top`) or the last that holds a unit.
std::vector<uint8_t> OnEdgeLevel(const HM_CheckGraph& g, bool top)
{
    int32_t edge = top ? INT32_MAX : INT32_MIN;
    for (std::size_t v = 0; v < g.Size(); ++v) {
        const int32_t level = g.Stratum(static_cast<int32_t>(v))->m_nLevel;
        edge = top ? std::min(edge, level) : std::max(edge, level);
    }
    std::vector<uint8_t> marked(g.Size(), 0);
    for (std::size_t v = 0; v < g.Size(); ++v)
        marked[v] = g.Stratum(static_cast<int32_t>(v))->m_nLevel == edge;
    return marked;
}

class CheckOpenEndsRule : public HM_CheckRule {
public:
    const char* GetName() const override { return "open-ends"; }
    unsigned GetTitleId() const override { return IDS_CHECK_OPEN_TITLE; }
    void Check(const HM_CheckContext& context, std::vector<HM_CheckFinding>& findings) const override
    {
        const HM_CheckGraph& g = context.graph;
        const HM_CheckOptions& o = context.options;
        const std::vector<uint8_t> top = o.topLabels.empty() ? OnEdgeLevel(g, true) : Marked(g, o.topLabels, findings);
        const std::vector<uint8_t> bottom =
            o.bottomLabels.empty() ? OnEdgeLevel(g, false) : Marked(g, o.bottomLabels, findings);
        for (std::size_t v = 0; v < g.Size(); ++v) {
            const auto id = static_cast<int32_t>(v);
            if (HM_IsIsolatedUnit(g, id))
                continue;
            if (g.Later(id).empty() && !top[v])
                findings.push_back({{}, HM_FormatMessage(IDS_CHECK_OPEN_TOP, {g.Name(id)}), {g.Stratum(id)}});
            if (g.Earlier(id).empty() && !bottom[v])
                findings.push_back({{}, HM_FormatMessage(IDS_CHECK_OPEN_BOTTOM, {g.Name(id)}), {g.Stratum(id)}});
        }
    }
};
}  // namespace

std::unique_ptr<HM_CheckRule> HM_MakeOpenEndsRule() { return std::make_unique<CheckOpenEndsRule>(); }
