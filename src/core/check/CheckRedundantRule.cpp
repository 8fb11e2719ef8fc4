// SPDX-License-Identifier: GPL-3.0-or-later
// The redundant-relations rule of the record check: a recorded relation that a chain of other
// relations already implies (A over B, B over C, and A over C recorded as well). The layout's
// reduction knows these; the rule names each with one chain that implies it, and removing them
// is one undo step.
#include <vector>

#include "check/HM_CheckGraph.h"
#include "check/HM_CheckRule.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/DocAutoRoute.h"
#include "layout/LayoutReduction.h"
#include "platform/StringTable.h"
#include "undo/HM_Transaction.h"

namespace {
constexpr unsigned IDS_CHECK_REDUNDANT_TITLE = 47010;
constexpr unsigned IDS_CHECK_REDUNDANT = 47011;
constexpr unsigned IDS_REMOVE_REDUNDANT = 47030;

class CheckRedundantRule : public HM_CheckRule {
public:
    const char* GetName() const override { return "redundant"; }
    unsigned GetTitleId() const override { return IDS_CHECK_REDUNDANT_TITLE; }
    void Check(const HM_CheckContext& context, std::vector<HM_CheckFinding>& findings) const override
    {
        const HM_CheckGraph& g = context.graph;
        if (HM_ReportCycle(g, findings))
            return;
        const CLayoutGraph& layout = g.Layout();
        const std::vector<uint8_t> implied = HM_FindImpliedRelations(layout);
        for (std::size_t j = 0; j < implied.size(); ++j) {
            if (!implied[j])
                continue;
            const int32_t later = layout.relLater[j], earlier = layout.relEarlier[j];
            const std::vector<int32_t> chain = g.ChainDown(later, earlier, true);
            HM_CheckFinding f;
            f.text = HM_FormatMessage(IDS_CHECK_REDUNDANT, {g.Name(later), g.Name(earlier), g.ChainText(chain)});
            f.strata = {g.Stratum(later), g.Stratum(earlier)};
            f.relation = layout.rel[j];
            findings.push_back(std::move(f));
        }
    }
};
}  // namespace

std::unique_ptr<HM_CheckRule> HM_MakeRedundantRule() { return std::make_unique<CheckRedundantRule>(); }

std::vector<HMCRelation*> HM_FindRedundantRelations(const CHarrisMatrixDoc& doc)
{
    const HM_CheckGraph g(doc);
    const std::vector<uint8_t> implied = HM_FindImpliedRelations(g.Layout());
    std::vector<HMCRelation*> redundant;
    for (std::size_t j = 0; j < implied.size(); ++j)
        if (implied[j])
            redundant.push_back(g.Layout().rel[j]);
    return redundant;
}

std::size_t HM_RemoveRedundantRelations(CHarrisMatrixDoc& doc)
{
    const std::vector<HMCRelation*> redundant = HM_FindRedundantRelations(doc);
    if (redundant.empty())
        return 0;
    HM_Transaction tx(&doc, IDS_REMOVE_REDUNDANT);
    {
        // The routing tracks once for all, not once per relation.
        HM_AutoRouteOff autoRoute(&doc);
        for (HMCRelation* r : redundant)
            if (!doc.DeleteRelation(r)) {
                tx.Abort();
                return 0;
            }
    }
    doc.UpdateChangedRouting();
    tx.Commit();
    return redundant.size();
}
