// SPDX-License-Identifier: GPL-3.0-or-later
// The isolated-units rule of the record check: a unit with no relation at all, neither in the
// sequence nor in a contemporary group, was most often recorded and then forgotten.
#include "check/HM_CheckGraph.h"
#include "check/HM_CheckRule.h"
#include "model/HMCStratum.h"
#include "platform/StringTable.h"

namespace {
constexpr unsigned IDS_CHECK_ISOLATED_TITLE = 47012;
constexpr unsigned IDS_CHECK_ISOLATED = 47013;

class CheckIsolatedRule : public HM_CheckRule {
public:
    const char* GetName() const override { return "isolated"; }
    unsigned GetTitleId() const override { return IDS_CHECK_ISOLATED_TITLE; }
    void Check(const HM_CheckContext& context, std::vector<HM_CheckFinding>& findings) const override
    {
        const HM_CheckGraph& g = context.graph;
        for (std::size_t v = 0; v < g.Size(); ++v) {
            const auto id = static_cast<int32_t>(v);
            if (HM_IsIsolatedUnit(g, id))
                findings.push_back({{}, HM_FormatMessage(IDS_CHECK_ISOLATED, {g.Name(id)}), {g.Stratum(id)}});
        }
    }
};
}  // namespace

bool HM_IsIsolatedUnit(const HM_CheckGraph& g, int32_t v)
{
    return g.Earlier(v).empty() && g.Later(v).empty() && !g.Stratum(v)->m_pConRelation;
}

std::unique_ptr<HM_CheckRule> HM_MakeIsolatedRule() { return std::make_unique<CheckIsolatedRule>(); }
