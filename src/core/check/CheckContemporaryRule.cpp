// SPDX-License-Identifier: GPL-3.0-or-later
// The contemporary-against-sequence rule of the record check: two members of one contemporary
// group of which one is later than the other, directly or through a chain of relations. The
// editing rules refuse to make such a record, but files written elsewhere or by older versions
// can hold one.
#include "check/HM_CheckGraph.h"
#include "check/HM_CheckRule.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/StringTable.h"

namespace {
constexpr unsigned IDS_CHECK_CONTEMPORARY_TITLE = 47024;
constexpr unsigned IDS_CHECK_CONTEMPORARY = 47025;

class CheckContemporaryRule : public HM_CheckRule {
public:
    const char* GetName() const override { return "contemporary"; }
    unsigned GetTitleId() const override { return IDS_CHECK_CONTEMPORARY_TITLE; }
    void Check(const HM_CheckContext& context, std::vector<HM_CheckFinding>& findings) const override
    {
        const HM_CheckGraph& g = context.graph;
        if (HM_ReportCycle(g, findings))
            return;
        std::vector<std::vector<int32_t>> groups;
        for (const HMCConRelation* group : context.doc.m_groupList) {
            groups.emplace_back();
            for (const HMCStratum* m : group->m_members)
                if (const int32_t id = g.IdOf(m); id >= 0)
                    groups.back().push_back(id);
        }
        for (const HM_CheckGraph::Joined& j : g.JoinedMembers(groups)) {
            const std::vector<int32_t> chain = g.ChainDown(j.later, j.earlier, false);
            findings.push_back({{},
                                HM_FormatMessage(IDS_CHECK_CONTEMPORARY,
                                                 {g.Name(j.later), g.Name(j.earlier), g.ChainText(chain)}),
                                {g.Stratum(j.later), g.Stratum(j.earlier)}});
        }
    }
};
}  // namespace

std::unique_ptr<HM_CheckRule> HM_MakeContemporaryRule() { return std::make_unique<CheckContemporaryRule>(); }
