// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colour chooser of the Colors dialog: sixteen fixed colours in a 4 × 4 grid of square
// swatches with one swatch of space between them, and the categories and items of the dialog.
#include <vector>

#include "platform/Color.h"
#include "platform/DrawingContext.h"

inline constexpr int HM_PALETTE_COLORS = 16;
inline constexpr HM_COLORREF kPaletteColors[HM_PALETTE_COLORS] = {
    HM_RGB(0, 0, 0),       HM_RGB(0, 0, 255),     HM_RGB(0, 255, 0),     HM_RGB(0, 255, 255),
    HM_RGB(255, 0, 0),     HM_RGB(255, 0, 255),   HM_RGB(255, 255, 0),   HM_RGB(255, 255, 255),
    HM_RGB(0, 0, 128),     HM_RGB(0, 128, 0),     HM_RGB(0, 128, 128),   HM_RGB(128, 0, 0),
    HM_RGB(128, 0, 128),   HM_RGB(128, 128, 0),   HM_RGB(128, 128, 128), HM_RGB(192, 192, 192),
};

// Index of a colour among the sixteen; -1 when it is not one of them.
int HM_PaletteIndexOf(HM_COLORREF color);

// Swatch geometry of a palette control of the given client size (pixels).
struct HM_PaletteLayout {
    int nSwatch = 0;   // side of one swatch
    int nOffsetX = 0;  // the grid is centred along the longer side
    int nOffsetY = 0;

    HM_PaletteLayout(int width, int height);
    HM_Rect SwatchRect(int index) const;
    // The swatch under a point (each one enlarged by 2 pixels on every side); -1 for none.
    int HitTest(HM_Point p) const;
};

// One category of the Colors dialog: its name, its items (name and colour index), the item
// selected when the category is chosen, and the kind of sample it shows.
struct HM_ColorCategory {
    unsigned nNameId;
    std::vector<std::pair<unsigned, int>> items;
    unsigned nSelectedItemId;
    int nSampleKind;
};
const std::vector<HM_ColorCategory>& HM_ColorCategories();
