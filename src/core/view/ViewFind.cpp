// Finding a stratum or a relation by label, and the scroll position that centres what was found.
#include <algorithm>

#include "document/CHarrisMatrixDoc.h"
#include "platform/Codepage.h"
#include "view/CHarrisMatrixViewCore.h"

HMCStratum* CHarrisMatrixViewCore::FindStratumNode(const std::string& label) const
{
    for (HMCObject* node : m_pDoc->m_nodeList)
        if (auto* stratum = dynamic_cast<HMCStratum*>(node))
            if (Cp1252EqualNoCase(stratum->GetLabel(-1), label))
                return stratum;
    return nullptr;
}

HMCRelation* CHarrisMatrixViewCore::FindRelationObject(const std::string& later, const std::string& earlier) const
{
    for (HMCRelation* relation : m_pDoc->m_relationList) {
        if (!relation->m_pLater || !relation->m_pEarlier)
            continue;
        if (Cp1252EqualNoCase(relation->m_pLater->GetLabel(-1), later) &&
            Cp1252EqualNoCase(relation->m_pEarlier->GetLabel(-1), earlier))
            return relation;
    }
    return nullptr;
}

HM_Rect CHarrisMatrixViewCore::RelationFindRect(const HMCRelation* relation, HM_Size clientSize) const
{
    return StrataFindRect({relation->m_pLater, relation->m_pEarlier}, clientSize);
}

HM_Rect CHarrisMatrixViewCore::StrataFindRect(const std::vector<const HMCStratum*>& strata, HM_Size clientSize) const
{
    HM_Rect r;
    for (std::size_t i = 0; i < strata.size(); ++i) {
        HM_Rect a = NodeRect(strata[i]);
        a.NormalizeRect();
        r = i == 0 ? a
                   : HM_Rect{std::min(r.left, a.left), std::min(r.top, a.top), std::max(r.right, a.right),
                             std::max(r.bottom, a.bottom)};
    }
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
