// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a stratum or a relation by label, and the scroll position that centres what was found.
#include <algorithm>

#include "document/CHarrisMatrixDoc.h"
#include "platform/Codepage.h"
#include "view/CHarrisMatrixViewCore.h"

HMCStratum* CHarrisMatrixViewCore::FindStratumNode(const std::string& label) const
{
    for (HMCObject* node : m_pDoc->m_nodeList)
        if (auto* stratum = dynamic_cast<HMCStratum*>(node))
            if (Cp1252EqualNoCase(stratum->GetJoinedLabel(), label))
                return stratum;
    return nullptr;
}

HMCRelation* CHarrisMatrixViewCore::FindRelationObject(const std::string& later, const std::string& earlier) const
{
    for (HMCRelation* relation : m_pDoc->m_relationList) {
        if (!relation->m_pLater || !relation->m_pEarlier)
            continue;
        if (Cp1252EqualNoCase(relation->m_pLater->GetJoinedLabel(), later) &&
            Cp1252EqualNoCase(relation->m_pEarlier->GetJoinedLabel(), earlier))
            return relation;
    }
    return nullptr;
}

HM_Rect CHarrisMatrixViewCore::RelationFindRect(const HMCRelation* relation, HM_Size clientSize) const
{
    HM_Rect a = NodeRect(relation->m_pLater), b = NodeRect(relation->m_pEarlier);
    a.NormalizeRect();
    b.NormalizeRect();
    HM_Rect r{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
    // Normalised with y upward: `bottom` is the upper edge, `top` the lower one.
    if (r.Width() > clientSize.cx)
        r.right = r.left + clientSize.cx;
    if (r.Height() > clientSize.cy)
        r.top = r.bottom - clientSize.cy;
    return r;
}

HM_Point CHarrisMatrixViewCore::MiddleScrollPosition(HM_Rect target, HM_Size clientSize) const
{
    target.NormalizeRect();
    const int32_t upper = target.bottom;
    int32_t x = target.left - (clientSize.cx - target.Width()) / 2;
    int32_t y = upper + (clientSize.cy - target.Height()) / 2;
    if (x + clientSize.cx > m_totalSize.cx)
        x = m_totalSize.cx - clientSize.cx;
    if (clientSize.cy - y > m_totalSize.cy)
        y = clientSize.cy - m_totalSize.cy;
    return {std::max(x, 0), std::min(y, 0)};
}
