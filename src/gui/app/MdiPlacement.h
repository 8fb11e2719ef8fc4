// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where windows go: diagram windows inside the main window's client area, and the main window on
// a first start.
#include <QRect>

class QMdiArea;

// The place of window `index` (0 = the back one) when `count` windows are cascaded in a client
// area of `area`: each one `offset` right of and below the one behind, so that every title bar
// shows. The windows stay large: as large as the area allows after the offsets, but at least
// two thirds of the area; when the offsets no longer fit they start over at the top left.
QRect HM_CascadeRect(QSize area, int index, int count, int offset);

// The main window on a first start: 80 % of the available screen, centred.
QRect HM_FirstStartFrameRect(const QRect& available);

// The offset between cascaded diagram windows: one title bar.
int HM_CascadeOffset(const QMdiArea* area);

// Cascades the visible, not minimised diagram windows of the area, the active one in front.
void HM_CascadeSubWindows(QMdiArea* area);
