// SPDX-License-Identifier: GPL-3.0-or-later
// Scrolling the view by lines, pages and to the ends, from the keyboard or a scroll request, and
// zooming around a point that stays where it is.
#include <QCursor>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/CommandIds.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/UserServices.h"
#include "view/CHarrisMatrixView.h"

// Turns keys, scroll requests and the wheel into scroll bar moves and zoom steps. A key is packed
// into a request code, which OnScroll splits into a horizontal and a vertical part and hands to
// PlainScroll, one bar at a time. Ctrl with the wheel collects its turns in m_nZoomWheel and calls
// Zoom for each full notch. Zoom notes the diagram point under the anchor before the scale changes
// and scrolls it back there afterwards.
bool CHarrisMatrixView::PlainScroll(bool horizontal, int request, int amount)
{
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    const int before = bar->value();
    switch (request) {
    case SB_LINEUP:
    case SB_PAGEUP:
        bar->setValue(before - amount);
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        bar->setValue(before + amount);
        break;
    case SB_TOP:
        bar->setValue(bar->minimum());
        break;
    case SB_BOTTOM:
        bar->setValue(bar->maximum());
        break;
    default:
        break;
    }
    // The bar limits the value to its range, so a request at the end of the range, like an unknown
    // one, returns false.
    return bar->value() != before;
}

// The low byte holds the horizontal request and the next byte the vertical one; 0xFF means no
// request for that axis. 0xFF01 scrolls one line to the right and leaves the vertical bar alone.
bool CHarrisMatrixView::OnScroll(unsigned code)
{
    const unsigned low = code & 0xFF, high = (code >> 8) & 0xFF;
    auto amountOf = [this](bool horizontal, unsigned request) {
        QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
        // The two line requests have the lowest codes, 0 and 1. The ends get a page step as well,
        // which PlainScroll ignores.
        return request <= SB_LINEDOWN ? bar->singleStep() : bar->pageStep();
    };
    bool moved = false;
    if (low != 0xFF)
        moved |= PlainScroll(true, static_cast<int>(low), amountOf(true, low));
    if (high != 0xFF)
        moved |= PlainScroll(false, static_cast<int>(high), amountOf(false, high));
    return moved;
}

void CHarrisMatrixView::keyPressEvent(QKeyEvent* event)
{
    // Each helper fills the other axis with 0xFF: v(SB_PAGEDOWN) is 0x03FF, h(SB_LINEDOWN) is
    // 0xFF01.
    auto v = [](unsigned request) { return 0xFFu | (request << 8); };
    auto h = [](unsigned request) { return 0xFF00u | request; };
    switch (event->key()) {
    case Qt::Key_PageUp:
        OnScroll(v(SB_PAGEUP));
        break;
    case Qt::Key_PageDown:
        OnScroll(v(SB_PAGEDOWN));
        break;
    case Qt::Key_Home:
        OnScroll(v(SB_TOP));
        OnScroll(h(SB_TOP));
        break;
    case Qt::Key_End:
        OnScroll(v(SB_BOTTOM));
        OnScroll(h(SB_BOTTOM));
        break;
    case Qt::Key_Left:
        OnScroll(h(SB_LINEUP));
        break;
    case Qt::Key_Right:
        OnScroll(h(SB_LINEDOWN));
        break;
    case Qt::Key_Up:
        OnScroll(v(SB_LINEUP));
        break;
    case Qt::Key_Down:
        OnScroll(v(SB_LINEDOWN));
        break;
    default:
        // The scroll area decides whether it accepts other keys, so accept() below is skipped for
        // them.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

// A selected stratum comes before a selected relation. Its centre counts only while visible;
// otherwise the middle of the viewport is used, so that zooming does not jump to something off
// screen.
QPoint CHarrisMatrixView::ZoomAnchor() const
{
    const QRect client = viewport()->rect();
    const CObject* selected = m_core.m_pSelectedStratum ? static_cast<const CObject*>(m_core.m_pSelectedStratum)
                                                        : m_core.m_pSelectedRelation;
    if (selected) {
        HM_Rect box = ObjectExtent(selected);
        const QPoint centre = LogicalToClient(HM_Point{box.left + (box.right - box.left) / 2,
                                                       box.top + (box.bottom - box.top) / 2});
        if (client.contains(centre))
            return centre;
    }
    return client.center();
}

bool CHarrisMatrixView::Zoom(int id, QPoint anchor)
{
    CWaitCursor wait;
    // Both values belong to the old scale and must be taken before the core zooms; ZoomedPoint
    // needs the old grid unit to carry the place over to the new scale.
    const HM_Point place = ClientToLogical(anchor);
    const HM_Size unit = m_core.GridUnit();
    const bool zoomed = id == ID_VIEW_ZOOM_IN    ? m_core.ZoomIn(*m_measure)
                        : id == ID_VIEW_ZOOM_OUT ? m_core.ZoomOut(*m_measure)
                                                 : m_core.ZoomToDefault(*m_measure);
    if (!zoomed)
        return false;
    // The ranges must be renewed before the bars are set, or the old range would cut off the new
    // position after zooming in.
    UpdateScrollSizes();
    // The scroll position that brings the place back under the anchor (as far as the bars go).
    CQtDrawingContext dc(nullptr, QSize(1, 1), m_nDpi, m_nDpi);
    dc.SetMapMode(HM_MM_HIENGLISH);
    // This context has no scroll offset, so the result counts from the diagram's origin. A place
    // at x 1500 with the anchor at 400 needs a bar value of 1100.
    const HM_Point device = dc.LPtoDP(m_core.ZoomedPoint(place, unit));
    horizontalScrollBar()->setValue(device.x - anchor.x());
    verticalScrollBar()->setValue(device.y - anchor.y());
    UpdateNavigator();
    // The cell under a resting mouse can change with the zoom, and no mouse move would report it.
    if (viewport()->underMouse())
        ShowLevelPosition(m_core.CellAt(ClientToLogical(viewport()->mapFromGlobal(QCursor::pos()))));
    InvalidateAll();
    return true;
}

void CHarrisMatrixView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // A partial turn with Ctrl is forgotten here, so it cannot add to a later one.
        m_nZoomWheel = 0;
        CAdvancedView::wheelEvent(event);
        return;
    }
    // Ctrl and the wheel zoom around the mouse, one step a notch; a touchpad's small turns add up.
    m_nZoomWheel += event->angleDelta().y();
    const QPoint anchor = event->position().toPoint();
    // A notch is 120 units. With 90 left over, a turn of 180 makes 270: two steps, and 30 stay for
    // the next event.
    for (; m_nZoomWheel >= 120; m_nZoomWheel -= 120)
        Zoom(ID_VIEW_ZOOM_IN, anchor);
    for (; m_nZoomWheel <= -120; m_nZoomWheel += 120)
        Zoom(ID_VIEW_ZOOM_OUT, anchor);
    event->accept();
}
