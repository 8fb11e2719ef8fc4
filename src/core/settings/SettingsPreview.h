// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small schematic pictures of the diagram settings pages: what a crossing reduction, the
// removal of excess relations, merging, placement, intermediate levels, level heights and level
// widths do to a diagram. Drawn in a logical space of 110 × 140 scaled to the control.
#include "platform/DrawingContext.h"

enum : int {
    PREVIEW_NONE = 0,
    PREVIEW_CROSSINGS = 1,     // value: place of the moving stratum, 0 … 5
    PREVIEW_REDUCTION = 2,     // value: the check box (redundant relations shown while 0)
    PREVIEW_MERGE = 3,         // value: the check box (one shared line while 1)
    PREVIEW_PLACEMENT = 4,     // value: effort; even and odd show two arrangements
    PREVIEW_LEVELS = 5,        // value: intermediate levels
    PREVIEW_LEVEL_HEIGHT = 6,
    PREVIEW_LEVEL_WIDTH = 7,
};

// `dc` maps pixels of a `width` × `height` control; `face` is the colour around the picture.
void HM_DrawSettingsPreview(CDrawingContext& dc, int kind, int value, int width, int height, HM_COLORREF face);
