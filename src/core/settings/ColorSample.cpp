// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ColorSample.h"

#include <vector>

namespace {
// Draws the sample picture from a colour array indexed by these constants, so the array needs at
// least 18 entries and its order must match them. Sizes derive from the control's height and the
// selected font's metrics, then background, dots, surfaces, strata and relations are painted in
// that order. Device context state is saved first and restored at the end.
enum : int {
    kStratum = 0, kStratumSel = 1, kSurface = 2, kSurfaceSel = 3, kLabel = 4, kLabelSel = 5,
    kSurfaceLabel = 6, kSurfaceLabelSel = 7, kRelation = 8, kRelationSel = 9, kGroup = 10, kGroupSel = 11,
    kGrid = 12, kBackground = 13, kStratumBk = 14, kStratumBkSel = 15, kSurfaceBk = 16, kSurfaceBkSel = 17,
};
}  // namespace

void HM_DrawColorSample(CDrawingContext& dc, const HM_COLORREF* colors, const HM_LogFont& font, int kind,
                        int width, int height, const HM_ColorSampleTexts& texts)
{
    dc.SaveDC();
    dc.FillSolidRect({0, 0, width, height}, colors[kBackground]);

    HM_LogFont big = font, small = font;
    // A height of 200 gives 40 for the big font and 28 for the small one; width 0 lets the font
    // mapper choose matching proportions.
    big.lfHeight = height / 5;
    big.lfWidth = 0;
    small.lfHeight = static_cast<int32_t>(big.lfHeight * 0.7);
    small.lfWidth = 0;
    dc.SelectFont(big);
    // The metrics describe the font now selected, so big must be selected before they are read.
    const HM_TextMetrics tm = dc.GetTextMetrics();
    const int a = tm.tmAveCharWidth;
    const int w = 14 * a;
    const int h = static_cast<int>(1.2 * tm.tmHeight);

    // Grid dots in columns five pixels apart.
    const int rowStep = static_cast<int>(0.44 * height);
    std::vector<HM_Point> dots;
    // The fallback step of height + 1 keeps y advancing when rowStep truncates to 0. A height of
    // 200 gives rows at 5, 93 and 181.
    for (int x = a; x <= width - a; x += 5)
        for (int y = 5; y <= height; y += rowStep > 0 ? rowStep : height + 1)
            dots.push_back({x, y});
    if (!dots.empty())
        dc.SetPixels(dots.data(), static_cast<int>(dots.size()), colors[kGrid]);

    // Spare height is split into a quarter above, half between and a quarter below the rows: with
    // height 200 and h 48, upper is 26 and lower 126. The columns divide the width likewise.
    const int upper = (height - 2 * h) / 4;
    const int lower = upper + h + (height - 2 * h) / 2;
    const int x1 = (width - 2 * w) / 4;
    const int x2 = x1 + w + (width - 2 * w) / 2;
    dc.SetBkMode(HM_TRANSPARENT);
    dc.SetTextAlign(HM_TA_CENTER | HM_TA_TOP);

    // Surfaces.
    for (int i = 0; i < 2; ++i) {
        // Only the second object can be selected, so both colour sets show side by side.
        const bool sel = i == 1 && kind == 3;
        const int x = i == 0 ? x1 : x2;
        dc.SelectPen({HM_PS_SOLID, 1, colors[sel ? kSurfaceSel : kSurface]});
        dc.SelectBrush({false, colors[sel ? kSurfaceBkSel : kSurfaceBk]});
        dc.Ellipse({x, upper, x + w, upper + h});
        dc.SetTextColor(colors[sel ? kSurfaceLabelSel : kSurfaceLabel]);
        dc.SelectFont(big);
        dc.TextOut(x + w / 2, upper + 2, i == 0 ? texts.strSurface1 : texts.strSurface2);
    }
    // Strata with their group label right of a dividing line.
    for (int i = 0; i < 2; ++i) {
        const bool sel = i == 1 && kind == 2;
        const int x = i == 0 ? x1 : x2;
        const HM_COLORREF pen = colors[sel ? kStratumSel : kStratum];
        dc.SelectPen({HM_PS_SOLID, 1, pen});
        dc.SelectBrush({false, colors[sel ? kStratumBkSel : kStratumBk]});
        dc.RoundRect({x, lower, x + w, lower + h}, 4, 4);
        // The line leaves 12 of the 14 character widths for the label and 2 for the group, each
        // text centred in its part.
        const int line = x + w - 2 * a;
        dc.MoveTo(line, lower);
        dc.LineTo(line, lower + h);
        dc.SelectFont(big);
        dc.SetTextColor(colors[sel ? kLabelSel : kLabel]);
        dc.TextOut((x + line) / 2, lower + 2, i == 0 ? texts.strStratum1 : texts.strStratum2);
        dc.SelectFont(small);
        dc.SetTextColor(colors[sel ? kGroupSel : kGroup]);
        dc.TextOut((line + x + w) / 2, lower + 4, texts.strGroup);
    }
    // Relations crossing from each surface to the stratum below the other one.
    for (int i = 0; i < 2; ++i) {
        const bool sel = i == 1 && kind == 4;
        dc.SelectPen({HM_PS_SOLID, 1, colors[sel ? kRelationSel : kRelation]});
        // The second pass runs from the right surface to the left stratum and is drawn last, so a
        // selected relation lies on top at the crossing.
        const int from = (i == 0 ? x1 : x2) + w / 2, to = (i == 0 ? x2 : x1) + w / 2;
        dc.MoveTo(from, upper + h);
        dc.LineTo(to, lower);
    }
    dc.RestoreDC(-1);
}
