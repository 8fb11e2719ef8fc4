// The diagram view's part in the navigator, in Find and in the record check's report.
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
    m_core.m_markedStrata.clear();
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
    m_core.m_markedStrata.clear();
    m_core.m_pSelectedRelation = found;
    m_core.m_pSelectedStratum = nullptr;
    InvalidateAll();
    return true;
}

bool CHarrisMatrixView::ShowStrata(const std::vector<const HMCStratum*>& strata)
{
    // The pointers come from a report that may be older than the last edit: only those still
    // in the diagram are followed.
    m_core.MarkStrata(strata);
    m_core.ValidateSelection();
    const std::vector<const HMCStratum*>& present = m_core.MarkedStrata();
    if (present.empty()) {
        InvalidateAll();
        return false;
    }
    if (!m_core.m_pSelectedStratum)
        m_core.m_pSelectedStratum = const_cast<HMCStratum*>(present.front());
    const HM_Size client{HM_MulDiv(viewport()->width(), 1000, Dpi()), HM_MulDiv(viewport()->height(), 1000, Dpi())};
    ScrollToMiddle(m_core.StrataFindRect(present, client));
    InvalidateAll();
    return true;
}
