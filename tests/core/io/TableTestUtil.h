// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared pieces of the table tests: reading table text the way the import does, and a compact
// description of a diagram's facts.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "io/TableImport.h"
#include "support/ListTestUtil.h"

namespace tabletest {

inline void ReadTable(CHarrisMatrixDoc& doc, const std::string& text)
{
    listtest::PrepareImportDocument(doc);
    listtest::ImportMode mode;
    std::istringstream in(text);
    HM_ReadTableFile(doc, in);
}

// Relations "a>b", contemporary groups "a~b", equal sets "a=b", sorted within each kind, one
// blank between them.
inline std::string Facts(const CHarrisMatrixDoc& doc)
{
    std::vector<std::string> all = listtest::RelationTexts(doc);
    for (const std::string& g : listtest::GroupTexts(doc))
        all.push_back(g);
    std::vector<std::string> sets;
    for (HMCStratum* s : listtest::Strata(doc))
        if (dynamic_cast<HMCComposite*>(s))
            sets.push_back(s->GetJoinedLabel());
    std::sort(sets.begin(), sets.end());
    all.insert(all.end(), sets.begin(), sets.end());
    std::string out;
    for (const std::string& f : all)
        out += (out.empty() ? "" : " ") + f;
    return out;
}

// Every stratum and equal-set member as "label|comment", sorted.
inline std::vector<std::string> LabelsAndComments(const CHarrisMatrixDoc& doc)
{
    std::vector<std::string> out;
    for (HMCStratum* s : listtest::Strata(doc)) {
        if (auto* set = dynamic_cast<HMCComposite*>(s)) {
            for (std::size_t i = 0; i < set->m_memberLabels.size(); ++i)
                out.push_back(set->m_memberLabels[i] + "|" + set->GetComment(static_cast<int>(i)));
        } else {
            out.push_back(s->m_strLabel + "|" + s->m_strComment);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Every phase, latest first, as "name (period): label label ..." with its strata in list order.
inline std::vector<std::string> PhaseTexts(const CHarrisMatrixDoc& doc)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < doc.m_phases.size(); ++i) {
        std::string text = doc.m_phases[i].m_strName;
        if (!doc.m_phases[i].m_strPeriod.empty())
            text += " (" + doc.m_phases[i].m_strPeriod + ")";
        text += ":";
        for (HMCStratum* s : listtest::Strata(doc))
            if (doc.PhaseIndexOf(s) == static_cast<int32_t>(i))
                text += " " + s->GetJoinedLabel();
        out.push_back(text);
    }
    return out;
}

}  // namespace tabletest
