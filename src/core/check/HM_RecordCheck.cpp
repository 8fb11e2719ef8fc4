// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/HM_CheckRule.h"

std::vector<std::unique_ptr<HM_CheckRule>> HM_RecordCheckRules()
{
    std::vector<std::unique_ptr<HM_CheckRule>> rules;
    rules.push_back(HM_MakePhaseRule());
    return rules;
}

std::vector<std::string> HM_CheckRecord(const CHarrisMatrixDoc& doc)
{
    std::vector<std::string> findings;
    for (const auto& rule : HM_RecordCheckRules())
        rule->Check(doc, findings);
    return findings;
}
