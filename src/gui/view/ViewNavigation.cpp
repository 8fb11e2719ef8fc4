// SPDX-License-Identifier: GPL-3.0-or-later
// The diagram view's part in the navigator and in Find.
#include "document/CHarrisMatrixDoc.h"
#include "view/CHarrisMatrixView.h"

void CHarrisMatrixView::BeginFitToNavigator()
{
    CAdvancedView::BeginFitToNavigator();
    m_core.m_bFitToNavigator = true;
}

void CHarrisMatrixView::EndFitToNavigator()
{
    m_core.m_bFitToNavigator = false;
    CAdvancedView::EndFitToNavigator();
}

void CHarrisMatrixView::ScrollToMiddle(const HM_Rect& target)
{
    const HM_Size client{HM_MulDiv(viewport()->width(), 1000, Dpi()), HM_MulDiv(viewport()->height(), 1000, Dpi())};
    ScrollToPosition(m_core.MiddleScrollPosition(target, client));
    UpdateNavigatorRect();
}

bool CHarrisMatrixView::FindStratum(const std::string& label)
{
    HMCStratum* found = m_core.FindStratumNode(label);
    if (!found)
        return false;
    ScrollToMiddle(m_core.NodeRect(found));
    m_core.m_pSelectedStratum = found;
    m_core.m_pSelectedRelation = nullptr;
    InvalidateAll();
    return true;
}

bool CHarrisMatrixView::FindRelation(const std::string& later, const std::string& earlier)
{
    HMCRelation* found = m_core.FindRelationObject(later, earlier);
    if (!found)
        return false;
    const HM_Size client{HM_MulDiv(viewport()->width(), 1000, Dpi()), HM_MulDiv(viewport()->height(), 1000, Dpi())};
    ScrollToMiddle(m_core.RelationFindRect(found, client));
    m_core.m_pSelectedRelation = found;
    m_core.m_pSelectedStratum = nullptr;
    InvalidateAll();
    return true;
}
