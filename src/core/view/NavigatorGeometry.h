// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Geometry of the navigator's visible-area rectangle, shared by the window and its tests.
#include "platform/DrawingContext.h"

// `r` shifted, without changing its size, so that it lies inside `client` where it can: a
// rectangle beyond the left (lower) edge moves right (up), otherwise one beyond the right (upper)
// edge moves left (down). Both are normalised first; the result is normalised.
HM_Rect HM_ShiftRectInto(HM_Rect r, HM_Rect client);

// The corner that becomes the view's scroll position: of the two x values the one nearer 0, of
// the two y values (y upward, the diagram below 0) the one nearer 0.
HM_Point HM_UpperLeftOf(const HM_Rect& r);

// `r` grown about its centre to at least `minimum` across and down, then shifted into `client`
// (all in pixels): the navigator's rectangle of a view that shows a tiny part of a large diagram
// must still be seen and gripped.
HM_Rect HM_GrowToAtLeast(HM_Rect r, int32_t minimum, HM_Rect client);
