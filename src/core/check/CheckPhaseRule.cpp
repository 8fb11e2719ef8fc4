// SPDX-License-Identifier: GPL-3.0-or-later
// The phase rule of the record check: a relation whose later stratum belongs to an earlier
// phase than its earlier stratum, a contemporary group whose strata lie in different phases, and
// a phase that holds no stratum.
#include <vector>

#include "check/HM_CheckRule.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/StringTable.h"

namespace {
constexpr unsigned IDS_CHECK_LATER_IN_EARLIER_PHASE = 47001;
constexpr unsigned IDS_CHECK_GROUP_ACROSS_PHASES = 47002;
constexpr unsigned IDS_CHECK_EMPTY_PHASE = 47003;
constexpr unsigned IDS_CHECK_PHASES_TITLE = 47004;

class CheckPhaseRule : public HM_CheckRule {
public:
    const char* GetName() const override { return "phases"; }
    unsigned GetTitleId() const override { return IDS_CHECK_PHASES_TITLE; }
    void Check(const HM_CheckContext& context, std::vector<HM_CheckFinding>& findings) const override
    {
        const CHarrisMatrixDoc& doc = context.doc;
        if (doc.m_phases.empty())
            return;
        auto name = [&doc](int32_t phase) { return doc.m_phases[static_cast<std::size_t>(phase)].m_strName; };
        // Relations in list order: each contradicting one is named once.
        for (const HMCRelation* r : doc.m_relationList) {
            const int32_t later = doc.PhaseIndexOf(r->m_pLater);
            const int32_t earlier = doc.PhaseIndexOf(r->m_pEarlier);
            if (later >= 0 && earlier >= 0 && later > earlier)
                findings.push_back({{},
                                    HM_FormatMessage(IDS_CHECK_LATER_IN_EARLIER_PHASE,
                                                     {r->m_pLater->GetJoinedLabel(), r->m_pEarlier->GetJoinedLabel(),
                                                      name(later), name(earlier)}),
                                    {r->m_pLater, r->m_pEarlier}});
        }
        // A group's strata share one level: each phased member in another phase than the group's
        // first phased member is named with it.
        for (const HMCConRelation* group : doc.m_groupList) {
            const HMCStratum* first = nullptr;
            for (const HMCStratum* m : group->m_members) {
                const int32_t phase = doc.PhaseIndexOf(m);
                if (phase < 0)
                    continue;
                if (!first)
                    first = m;
                else if (phase != doc.PhaseIndexOf(first))
                    findings.push_back({{},
                                        HM_FormatMessage(IDS_CHECK_GROUP_ACROSS_PHASES,
                                                         {first->GetJoinedLabel(), m->GetJoinedLabel(),
                                                          name(doc.PhaseIndexOf(first)), name(phase)}),
                                        {first, m}});
            }
        }
        std::vector<bool> held(doc.m_phases.size(), false);
        for (const HMCObject* node : doc.m_nodeList)
            if (auto* s = dynamic_cast<const HMCStratum*>(node); s && doc.PhaseIndexOf(s) >= 0)
                held[static_cast<std::size_t>(doc.PhaseIndexOf(s))] = true;
        for (std::size_t i = 0; i < held.size(); ++i)
            if (!held[i])
                findings.push_back({{}, HM_FormatMessage(IDS_CHECK_EMPTY_PHASE, {doc.m_phases[i].m_strName}), {}});
    }
};
}  // namespace

std::unique_ptr<HM_CheckRule> HM_MakePhaseRule() { return std::make_unique<CheckPhaseRule>(); }
