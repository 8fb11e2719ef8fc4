// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sample picture of the Colors dialog: two surfaces above two strata, relations crossing
// between them and grid dots, in the working colours; the category's sample kind draws the
// second object of its row (or one relation) in the selected colours.
#include <string>

#include "platform/DrawingContext.h"

struct HM_ColorSampleTexts {
    std::string strStratum1 = "Stratum#1";
    std::string strStratum2 = "Stratum#2";
    std::string strSurface1 = "Surface#1";
    std::string strSurface2 = "Surface#2";
    std::string strGroup = "1";
};

// Sample kinds: 0 none, 1 diagram, 2 stratum, 3 surface, 4 relation. `dc` maps pixels (the
// control's client area of `width` × `height`); `font` is the diagram font.
void HM_DrawColorSample(CDrawingContext& dc, const HM_COLORREF* colors, const HM_LogFont& font, int kind,
                        int width, int height, const HM_ColorSampleTexts& texts);
