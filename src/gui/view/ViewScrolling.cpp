// SPDX-License-Identifier: GPL-3.0-or-later
// Scrolling the view by lines, pages and to the ends, from the keyboard or a scroll request.
#include <QKeyEvent>
#include <QScrollBar>

#include "view/CHarrisMatrixView.h"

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
    return bar->value() != before;
}

bool CHarrisMatrixView::OnScroll(unsigned code)
{
    const unsigned low = code & 0xFF, high = (code >> 8) & 0xFF;
    auto amountOf = [this](bool horizontal, unsigned request) {
        QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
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
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}
