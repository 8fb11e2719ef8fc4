// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/HM_CheckGraph.h"
#include "check/HM_CheckRule.h"
#include "platform/StringTable.h"

// Runs the record check: a fixed list of rules goes over one diagram, and the findings come out as
// records or as plain lines of text. HM_CheckRecord builds the relation graph once, hands it to
// each enabled rule in turn and completes what that rule appended; HM_CheckRecordLines keeps only
// the texts.
const std::vector<std::unique_ptr<HM_CheckRule>>& HM_RecordCheckRules()
{
    // Built on the first call and kept until the program ends, so a pointer from HM_FindCheckRule
    // stays valid.
    static const std::vector<std::unique_ptr<HM_CheckRule>> rules = [] {
        std::vector<std::unique_ptr<HM_CheckRule>> list;
        list.push_back(HM_MakeRedundantRule());
        list.push_back(HM_MakeIsolatedRule());
        list.push_back(HM_MakeOpenEndsRule());
        list.push_back(HM_MakeLabelRule());
        list.push_back(HM_MakeContemporaryRule());
        list.push_back(HM_MakeEqualRule());
        list.push_back(HM_MakePhaseRule());
        return list;
    }();
    return rules;
}

const HM_CheckRule* HM_FindCheckRule(const std::string& name)
{
    for (const auto& rule : HM_RecordCheckRules())
        if (name == rule->GetName())
            return rule.get();
    return nullptr;
}

std::vector<HM_CheckFinding> HM_CheckRecord(const CHarrisMatrixDoc& doc, const HM_CheckOptions& options)
{
    const HM_CheckGraph graph(doc);
    const HM_CheckContext context{doc, options, graph};
    std::vector<HM_CheckFinding> findings;
    for (const auto& rule : HM_RecordCheckRules()) {
        if (options.disabled.count(rule->GetName()))
            continue;
        // Findings of earlier rules already carry their title, so the loop below starts at the
        // first one this rule appended.
        const std::size_t first = findings.size();
        rule->Check(context, findings);
        const std::string title = HM_LoadString(rule->GetTitleId()) + ": ";
        for (std::size_t i = first; i < findings.size(); ++i) {
            findings[i].rule = rule->GetName();
            // A sentence may start with a name in lower case ("the unit at level 2, ...").
            std::string& text = findings[i].text;
            // Only a to z is raised; a sentence that opens with a quoted label keeps the label as
            // it was recorded.
            if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
                text[0] = static_cast<char>(text[0] - 'a' + 'A');
            text.insert(0, title);
        }
    }
    return findings;
}

std::vector<std::string> HM_CheckRecordLines(const CHarrisMatrixDoc& doc, const HM_CheckOptions& options)
{
    std::vector<std::string> lines;
    for (HM_CheckFinding& f : HM_CheckRecord(doc, options))
        lines.push_back(std::move(f.text));
    return lines;
}
