// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ColorPalette.h"

#include <algorithm>

// Maps colours to palette indices, lays out and hit-tests the swatch grid, and supplies the
// dialog's category table. Drawing and hit testing agree because HitTest takes its rectangles from
// SwatchRect.
int HM_PaletteIndexOf(HM_COLORREF color)
{
    for (int i = 0; i < HM_PALETTE_COLORS; ++i)
        if (kPaletteColors[i] == color)
            return i;
    return -1;
}

HM_PaletteLayout::HM_PaletteLayout(int width, int height)
{
    // Four swatches and three gaps make seven units: 150 × 140 gives a swatch of 20 and nOffsetX
    // 5.
    nSwatch = std::max(0, std::min(width, height) / 7);
    if (width > height)
        nOffsetX = (width - 7 * nSwatch) / 2;
    else if (height > width)
        nOffsetY = (height - 7 * nSwatch) / 2;
}

HM_Rect HM_PaletteLayout::SwatchRect(int index) const
{
    const int r = index / 4, c = index % 4;
    const int x = nOffsetX + 2 * c * nSwatch, y = nOffsetY + 2 * r * nSwatch;
    return {x, y, x + nSwatch, y + nSwatch};
}

int HM_PaletteLayout::HitTest(HM_Point p) const
{
    for (int i = 0; i < HM_PALETTE_COLORS; ++i) {
        const HM_Rect s = SwatchRect(i);
        // Right and bottom edges are exclusive. Where enlarged swatches overlap, the lower index
        // wins.
        if (p.x >= s.left - 2 && p.x < s.right + 2 && p.y >= s.top - 2 && p.y < s.bottom + 2)
            return i;
    }
    return -1;
}

const std::vector<HM_ColorCategory>& HM_ColorCategories()
{
    // Built on the first call and kept, so the returned reference stays valid. The second number
    // of an item matches the colour indices used by the sample drawing.
    static const std::vector<HM_ColorCategory> categories = {
        {35000, {{35012, 12}, {35013, 13}}, 35013, 1},
        {35001,
         {{35003, 0}, {35004, 1}, {35006, 4}, {35007, 5}, {35010, 10}, {35011, 11}, {35014, 14}, {35015, 15}},
         35006,
         2},
        {35023, {{35005, 2}, {35020, 3}, {35024, 6}, {35025, 7}, {35021, 16}, {35022, 17}}, 35024, 3},
        {35002, {{35008, 8}, {35009, 9}}, 35008, 4},
    };
    return categories;
}
