// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CAdvancedView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "view/CNavigatorWnd.h"
#include "render/CQtDrawingContext.h"

// Sets the mapping between scroll-bar positions, logical units and device pixels, and keeps a
// navigator window, created on first use, in step with it. OnPrepareDC normally takes the origin
// from the scroll bars; between BeginFitToNavigator and EndFitToNavigator it stretches the whole
// drawing over the size taken from the navigator. Scrolling and resizing both end in
// UpdateNavigatorRect, which runs the visible client area back through that mapping.
CAdvancedView::CAdvancedView(QWidget* parent) : QAbstractScrollArea(parent)
{
    m_nDpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
}

CAdvancedView::~CAdvancedView()
{
    delete m_pNavigator;
}

bool CAdvancedView::ShowNavigator()
{
    if (!m_pNavigator) {
        m_pNavigator = new CNavigatorWnd(this);
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            m_pNavigator->move(area.center() - QPoint(m_pNavigator->width() / 2, m_pNavigator->height() / 2));
        }
    }
    UpdateNavigatorRect();
    if (m_pNavigator->isHidden())
        m_pNavigator->show();
    return true;
}

bool CAdvancedView::HideNavigator()
{
    if (!m_pNavigator)
        return false;
    m_pNavigator->hide();
    return true;
}

bool CAdvancedView::IsNavigatorVisible() const
{
    return m_pNavigator && m_pNavigator->isVisible();
}

void CAdvancedView::UpdateNavigator()
{
    if (!m_pNavigator)
        return;
    UpdateNavigatorRect();
    m_pNavigator->InvalidateMiniature();
}

void CAdvancedView::BeginFitToNavigator()
{
    m_bFitToNavigator = true;
    // Without a navigator a size of 1 by 1 stands in, so the fit mapping still has an extent.
    m_fitDeviceSize = m_pNavigator ? m_pNavigator->ClientSize() : QSize(1, 1);
}

void CAdvancedView::EndFitToNavigator()
{
    m_bFitToNavigator = false;
}

void CAdvancedView::OnPrepareDC(CDrawingContext& dc) const
{
    if (!m_bFitToNavigator) {
        dc.SetMapMode(HM_MM_HIENGLISH);
        // The margin pushes the origin right: with a margin of 40, logical x 0 lies on pixel 40
        // while the bar is at 0, and on pixel 0 once it is at 40.
        dc.SetViewportOrg(m_nLeftMargin - horizontalScrollBar()->value(), -verticalScrollBar()->value());
        return;
    }
    HM_Size total = GetTotalLogicalSize();
    // An empty drawing still needs a mapping that can be inverted.
    dc.SetMapMode(HM_MM_ANISOTROPIC);
    // The negative extent keeps y pointing upward here too: a drawing 2000 high runs from y 0 at
    // the top edge to -2000 at the bottom.
    dc.SetWindowExt(std::max(total.cx, 1), -std::max(total.cy, 1));
    dc.SetViewportExt(std::max(m_fitDeviceSize.width(), 1), std::max(m_fitDeviceSize.height(), 1));
    dc.SetViewportOrg(0, 0);
}

QSize CAdvancedView::GetTotalDeviceSize() const
{
    const HM_Size total = GetTotalLogicalSize();
    // Logical units are thousandths of an inch, so 2500 units at 96 dpi make 240 pixels.
    return {HM_MulDiv(total.cx, m_nDpi, 1000), HM_MulDiv(total.cy, m_nDpi, 1000)};
}

void CAdvancedView::ScrollToPosition(HM_Point logical)
{
    // Adding the margin cancels the one in OnPrepareDC, so the point itself lands on pixel 0. The
    // y value is negated below because logical y falls as the bar's value grows.
    horizontalScrollBar()->setValue(HM_MulDiv(logical.x, m_nDpi, 1000) + m_nLeftMargin);
    verticalScrollBar()->setValue(HM_MulDiv(-logical.y, m_nDpi, 1000));
}

void CAdvancedView::UpdateNavigatorRect()
{
    if (!m_pNavigator)
        return;
    QRect client = viewport()->rect();
    const QSize total = GetTotalDeviceSize();
    // A drawing smaller than the window leaves empty space that the rectangle must not cover. The
    // right edge of a QRect is inclusive, hence the total less 1.
    if (client.width() > total.width())
        client.setRight(total.width() - 1);
    if (client.height() > total.height())
        client.setBottom(total.height() - 1);
    CQtDrawingContext dc(nullptr, QSize(1, 1), m_nDpi, m_nDpi);
    OnPrepareDC(dc);
    const HM_Rect device{client.left(), client.top(), client.left() + client.width(), client.top() + client.height()};
    m_pNavigator->SetVisibleRect(dc.DPtoLP(device));
}

void CAdvancedView::scrollContentsBy(int, int)
{
    viewport()->update();
    UpdateNavigatorRect();
}

void CAdvancedView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateNavigatorRect();
}
