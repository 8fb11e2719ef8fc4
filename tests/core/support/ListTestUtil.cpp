// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListTestUtil.h"

#include <algorithm>

namespace listtest {

// Turns a document's relations, groups and pending error into plain string lists that a test can
// compare whole. Relation and group texts are sorted, so the order of the document's lists does
// not matter, while problem lines keep theirs.
std::vector<std::string> RelationTexts(const CHarrisMatrixDoc& doc)
{
    std::vector<std::string> out;
    for (HMCRelation* r : doc.m_relationList)
        out.push_back(r->m_pLater->GetJoinedLabel() + ">" + r->m_pEarlier->GetJoinedLabel());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> GroupTexts(const CHarrisMatrixDoc& doc)
{
    std::vector<std::string> out;
    for (HMCConRelation* g : doc.m_groupList) {
        std::vector<std::string> members;
        for (HMCStratum* s : g->m_members)
            members.push_back(s->GetJoinedLabel());
        // Sorted before joining, so a group holding b and then a still reads "a~b".
        std::sort(members.begin(), members.end());
        std::string text;
        for (const std::string& m : members)
            text += (text.empty() ? "" : "~") + m;
        out.push_back(text);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> ProblemLines(const CHarrisMatrixDoc& doc)
{
    if (!doc.m_pError || !doc.m_pError->m_pLines)
        return {};
    return *doc.m_pError->m_pLines;
}

}  // namespace listtest
