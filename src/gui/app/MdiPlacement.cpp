// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MdiPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

// Computes window rectangles from sizes alone and applies the cascade to the diagram windows, back
// to front. HM_CascadeSubWindows filters the windows, takes the offset from the style and gives
// each its rectangle by position in the stacking order.
QRect HM_CascadeRect(QSize area, int index, int count, int offset)
{
    offset = std::max(offset, 1);
    count = std::max(count, 1);
    const int steps = count - 1;
    // With 900 x 600, 4 windows and offset 30, a window is 810 x 510 and the last starts at (90,
    // 90). With 12 windows the two-thirds minimum gives 600 x 400; 7 places fit, so index 7 starts
    // again at (0, 0).
    const int w = std::max(area.width() - steps * offset, area.width() * 2 / 3);
    const int h = std::max(area.height() - steps * offset, area.height() * 2 / 3);
    // How many offsets fit below and right of the first window before one would leave the area.
    const int fit = std::max(1, 1 + std::min((area.width() - w) / offset, (area.height() - h) / offset));
    const int slot = index % fit;
    return QRect(slot * offset, slot * offset, std::max(w, 1), std::max(h, 1));
}

QRect HM_FirstStartFrameRect(const QRect& available)
{
    QRect r(0, 0, available.width() * 4 / 5, available.height() * 4 / 5);
    r.moveCenter(available.center());
    return r;
}

int HM_CascadeOffset(const QMdiArea* area)
{
    const QStyle* style = area->style();
    return style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, area) +
           style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, area);
}

void HM_CascadeSubWindows(QMdiArea* area)
{
    QList<QMdiSubWindow*> windows;
    // Stacking order lists the back window first, so the front one is placed and raised last.
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder))
        if (sub->isVisible() && !sub->isMinimized())
            windows.push_back(sub);
    const QSize size = area->viewport()->size();
    const int offset = HM_CascadeOffset(area);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* sub = windows[i];
        if (sub->isMaximized())
            sub->showNormal();
        sub->setGeometry(HM_CascadeRect(size, i, static_cast<int>(windows.size()), offset));
        sub->raise();
    }
}
