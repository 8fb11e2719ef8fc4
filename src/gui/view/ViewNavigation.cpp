// SPDX-License-Identifier: GPL-3.0-or-later
// The diagram view's part in the navigator, in Find and in the record check's report.
#include <QScrollBar>

#include "document/CHarrisMatrixDoc.h"
#include "view/CHarrisMatrixView.h"
#include "view/FindPlacement.h"

// Brings a stratum, a relation or a set of strata into view and keeps the selection in step. The
// find methods ask m_core for the object, keep its logical rectangle in m_rcFound and scroll to
// its middle. ScrollFoundClearOf reads m_rcFound again later, so it acts on whatever the last
// successful search left there. The navigator's fit mode nests the core's flag inside the base
// class's mode: set after the base begins, cleared before it ends.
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
    // Pixels become thousandths of an inch, the unit of the logical rectangles: 960 pixels at 96
    // dpi give 10000.
    const HM_Size client{HM_MulDiv(viewport()->width(), 1000, Dpi()), HM_MulDiv(viewport()->height(), 1000, Dpi())};
    ScrollToPosition(m_core.MiddleScrollPosition(target, client));
    UpdateNavigatorRect();
}

bool CHarrisMatrixView::FindStratum(const std::string& label, bool part)
{
    // The search is given the current selection, so the selection may be replaced only after this
    // call.
    HMCStratum* found = m_core.FindStratumNode(label, part, m_core.m_pSelectedStratum);
    // A failed search leaves the scroll position, the marks and the selection as they were.
    if (!found)
        return false;
    m_rcFound = m_core.NodeRect(found);
    ScrollToMiddle(m_rcFound);
    // Marks and a selected relation are dropped, so the found stratum alone stands out.
    m_core.m_markedStrata.clear();
    m_core.m_pSelectedStratum = found;
    m_core.m_pSelectedRelation = nullptr;
    InvalidateAll();
    return true;
}

bool CHarrisMatrixView::FindRelation(const std::string& later, const std::string& earlier, bool part)
{
    HMCRelation* found = m_core.FindRelationObject(later, earlier, part, m_core.m_pSelectedRelation);
    if (!found)
        return false;
    const HM_Size client{HM_MulDiv(viewport()->width(), 1000, Dpi()), HM_MulDiv(viewport()->height(), 1000, Dpi())};
    m_rcFound = m_core.RelationFindRect(found, client);
    ScrollToMiddle(m_rcFound);
    m_core.m_markedStrata.clear();
    m_core.m_pSelectedRelation = found;
    m_core.m_pSelectedStratum = nullptr;
    InvalidateAll();
    return true;
}

// The cover is in global screen coordinates, and so is the returned rectangle, which tells where
// the found object lies after the move.
QRect CHarrisMatrixView::ScrollFoundClearOf(const QRect& cover)
{
    // Run once before and once after scrolling, because the mapping from logical to client
    // coordinates depends on the scroll position.
    auto onScreen = [this] {
        const QPoint a = LogicalToClient({m_rcFound.left, m_rcFound.top});
        const QPoint b = LogicalToClient({m_rcFound.right, m_rcFound.bottom});
        return QRect(viewport()->mapToGlobal(a), viewport()->mapToGlobal(b)).normalized();
    };
    const QRect target = onScreen();
    const QRect client(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    // QRect's right() and bottom() name the last pixel inside, HM_Rect's edges lie one past it:
    // left 100 and width 50 give 149, passed on as 150.
    auto rect = [](const QRect& r) { return HM_Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; };
    const HM_Point move = HM_MoveClearOf(rect(client), rect(cover), rect(target));
    if (move.x || move.y) {
        // A larger bar value shifts the contents left, hence the minus: to move the object 30
        // pixels right, the value drops by 30. The bars stop at their ends, so the object may move
        // less than asked.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - move.x);
        verticalScrollBar()->setValue(verticalScrollBar()->value() - move.y);
        UpdateNavigatorRect();
        InvalidateAll();
    }
    return onScreen();
}

bool CHarrisMatrixView::ShowStrata(const std::vector<const HMCStratum*>& strata)
{
    // The pointers come from a report that may be older than the last edit: only those still
    // in the diagram are followed.
    m_core.MarkStrata(strata);
    // Must come before the selection is tested for null below.
    m_core.ValidateSelection();
    const std::vector<const HMCStratum*>& present = m_core.MarkedStrata();
    // The marks were replaced even when no stratum is left, so the view is repainted on failure
    // too.
    if (present.empty()) {
        InvalidateAll();
        return false;
    }
    // A selection that is still there is kept, even if it is not among the marked strata.
    if (!m_core.m_pSelectedStratum)
        m_core.m_pSelectedStratum = const_cast<HMCStratum*>(present.front());
    const HM_Size client{HM_MulDiv(viewport()->width(), 1000, Dpi()), HM_MulDiv(viewport()->height(), 1000, Dpi())};
    // Kept as what was found last, so that the check's window can move it out from under itself.
    m_rcFound = m_core.StrataFindRect(present, client);
    ScrollToMiddle(m_rcFound);
    InvalidateAll();
    return true;
}
