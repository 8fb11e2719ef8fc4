// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CNavigatorWnd.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "view/CAdvancedView.h"
#include "render/CQtDrawingContext.h"
#include "view/NavigatorGeometry.h"

namespace {
// Ends the fit mapping however the drawing returns.
struct FitBracket {
    // Used as a local in ToLogical, ToDevice and Miniature. It must be made before BeginFit and
    // live until the last use of the view's drawing or mapping.
    explicit FitBracket(CAdvancedView* view) : m_pView(view) { m_pView->BeginFitToNavigator(); }
    ~FitBracket() { m_pView->EndFitToNavigator(); }
    CAdvancedView* m_pView;
};
}  // namespace

CNavigatorWnd::CNavigatorWnd(CAdvancedView* view)
    : QWidget(view, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
      m_pView(view)
{
    setWindowTitle(QStringLiteral("Navigator aid window"));
    setFixedSize(150, 150);
    // Qt does not clear the background with this attribute set, so paintEvent has to cover the
    // whole window. It does so because the miniature has the window's size and starts out white.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

// The view's pointer is cleared only while it still names this window, so that a pointer to
// another navigator survives.
CNavigatorWnd::~CNavigatorWnd()
{
    if (m_pView && m_pView->m_pNavigator == this)
        m_pView->m_pNavigator = nullptr;
}

void CNavigatorWnd::BeginFit(CDrawingContext& dc) const
{
    m_pView->OnPrepareDC(dc);
}

// A context without a painter is enough here: only its mapping is used, set up by the view as for
// the miniature, so points and picture agree.
HM_Point CNavigatorWnd::ToLogical(QPoint p) const
{
    FitBracket fit(m_pView);
    CQtDrawingContext dc(nullptr, size(), m_pView->Dpi(), m_pView->Dpi());
    BeginFit(dc);
    return dc.DPtoLP(HM_Point{p.x(), p.y()});
}

QRect CNavigatorWnd::ToDevice(const HM_Rect& r) const
{
    FitBracket fit(m_pView);
    CQtDrawingContext dc(nullptr, size(), m_pView->Dpi(), m_pView->Dpi());
    BeginFit(dc);
    HM_Rect d = dc.LPtoDP(r);
    d.NormalizeRect();
    // The QRect corners are inclusive: logical edges that map to 10 and 50 give right() 50 and
    // width() 41. ShownRect and the drag limits therefore work with right() and bottom(), not with
    // the width.
    return QRect(QPoint(d.left, d.top), QPoint(d.right, d.bottom));
}

void CNavigatorWnd::SetVisibleRect(HM_Rect r)
{
    const HM_Point a = ToLogical({0, 0}), b = ToLogical({width(), height()});
    m_rcVisible = HM_ShiftRectInto(r, {a.x, a.y, b.x, b.y});
    update();
}

void CNavigatorWnd::InvalidateMiniature()
{
    m_bStale = true;
    update();
}

// Redraws only when marked stale or when the kept image has another size. The flag is cleared
// after OnDraw, so a drawing that is left by an exception is tried again. The reference names the
// kept image, which a later redraw replaces.
const QImage& CNavigatorWnd::Miniature()
{
    if (!m_bStale && m_miniature.size() == size())
        return m_miniature;
    m_miniature = QImage(size(), QImage::Format_RGB32);
    m_miniature.fill(Qt::white);
    QPainter painter(&m_miniature);
    FitBracket fit(m_pView);
    CQtDrawingContext dc(&painter, size(), m_pView->Dpi(), m_pView->Dpi());
    BeginFit(dc);
    m_pView->OnDraw(dc);
    m_bStale = false;
    return m_miniature;
}

QRect CNavigatorWnd::ShownRect() const
{
    const QRect d = ToDevice(m_rcVisible);
    const HM_Rect shown =
        HM_GrowToAtLeast({d.left(), d.top(), d.right(), d.bottom()}, kMinShown, {0, 0, width(), height()});
    return QRect(QPoint(shown.left, shown.top), QPoint(shown.right, shown.bottom));
}

void CNavigatorWnd::DrawVisibleRect(QPainter& painter) const
{
    // Drawn in pixels with the inverse of destination XOR pen: red on white, and drawing it
    // twice restores the picture.
    const QRect shown = ShownRect();
    CQtDrawingContext dc(&painter, size(), m_pView->Dpi(), m_pView->Dpi());
    dc.SetROP2(HM_R2_NOTXORPEN);
    dc.SelectPen({HM_PS_SOLID, 0, HM_RGB(255, 0, 0)});
    dc.SelectBrush({true, 0});
    // The context's Rectangle leaves out the right and lower edges, hence the added one: a right()
    // of 50 is passed as 51, and the outline falls on pixel 50.
    dc.Rectangle({shown.left(), shown.top(), shown.right() + 1, shown.bottom() + 1});
}

void CNavigatorWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Miniature());
    DrawVisibleRect(painter);
}

void CNavigatorWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    const QRect d = ShownRect();
    // The test uses the enlarged rectangle that is painted, so even a tiny visible part can be
    // gripped.
    if (!d.contains(p))
        return;
    m_ptLast = ToLogical(p);
    m_bDragging = true;
    setCursor(Qt::ClosedHandCursor);
    // The mouse may move only as far as the rectangle can follow inside the client area.
    m_rcConfine = QRect(QPoint(p.x() - d.left(), p.y() - d.top()),
                        QPoint(p.x() + (width() - d.right()), p.y() + (height() - d.bottom())));
}

void CNavigatorWnd::DragTo(QPoint p)
{
    // For a press at x 30 on a rectangle from 20 to 60, in a window 150 wide, the limits are 10
    // and 120: there the left edge reaches 0 or the right edge 150. The inner max keeps the upper
    // limit from falling below the lower one, which std::clamp does not allow, when the rectangle
    // is wider than the window.
    p.setX(std::clamp(p.x(), m_rcConfine.left(), std::max(m_rcConfine.left(), m_rcConfine.right())));
    p.setY(std::clamp(p.y(), m_rcConfine.top(), std::max(m_rcConfine.top(), m_rcConfine.bottom())));
    const HM_Point pt = ToLogical(p);
    HM_Rect r = m_rcVisible;
    r.OffsetRect(pt.x - m_ptLast.x, pt.y - m_ptLast.y);
    r.NormalizeRect();
    SetVisibleRect(r);
    // The clamped point is kept, so mouse travel beyond the limits adds no movement and the grip
    // does not slip.
    m_ptLast = pt;
}

void CNavigatorWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bDragging)
        return;
    DragTo(event->position().toPoint());
    if (!m_pView->m_bDeferredNavigatorScroll)
        m_pView->ScrollToPosition(HM_UpperLeftOf(m_rcVisible));
}

void CNavigatorWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_bDragging)
        return;
    // Cleared before the final scroll, so IsDragging() already answers false to whatever
    // ScrollToPosition calls. The release point is still applied through DragTo, as no move event
    // need have reported it.
    m_bDragging = false;
    setCursor(Qt::ArrowCursor);
    DragTo(event->position().toPoint());
    m_pView->ScrollToPosition(HM_UpperLeftOf(m_rcVisible));
}

void CNavigatorWnd::closeEvent(QCloseEvent* event)
{
    // Closing only hides it: the view shows the same window again.
    event->ignore();
    m_pView->HideNavigator();
}
