// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsPreview.h"

#include <string>

#include "platform/StringTable.h"

namespace {
constexpr int kBoxW = 14, kBoxH = 9;
const HM_COLORREF kBlack = HM_RGB(0, 0, 0), kGrey = HM_RGB(192, 192, 192), kRed = HM_RGB(255, 0, 0);

struct Sketch {
    CDrawingContext& dc;
    // A stratum centred at (x, y).
    void Box(int x, int y)
    {
        dc.SelectPen({HM_PS_SOLID, 0, kBlack});
        dc.SelectBrush({false, kGrey});
        dc.RoundRect({x - kBoxW / 2, y - kBoxH / 2, x + kBoxW / 2, y + kBoxH / 2}, 4, 4);
    }
    void Line(int x1, int y1, int x2, int y2, HM_COLORREF color = kBlack, int style = HM_PS_SOLID)
    {
        dc.SelectPen({style, 0, color});
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    }
    // A relation from the bottom of the box at (x1, y1) to the top of the box at (x2, y2).
    void Relate(int x1, int y1, int x2, int y2) { Line(x1, y1 + kBoxH / 2, x2, y2 - kBoxH / 2); }
    void Arrow(int x, int y1, int y2)
    {
        Line(x, y1, x, y2, kRed);
        const int d = y2 > y1 ? 3 : -3;
        Line(x - 2, y1 + d, x, y1, kRed);
        Line(x + 2, y1 + d, x, y1, kRed);
        Line(x - 2, y2 - d, x, y2, kRed);
        Line(x + 2, y2 - d, x, y2, kRed);
    }
};

// The level sketch shared by the last three kinds: one stratum, four on the next level, one at
// the bottom, with dotted lines between the levels.
void DrawLevels(Sketch& s, int kind, int value)
{
    const int top = 25, row = 70, bottom = 115;
    s.Box(55, top);
    for (int i = 0; i < 4; ++i) {
        s.Box(20 + i * 23, row);
        s.Relate(55, top, 20 + i * 23, row);
        s.Relate(20 + i * 23, row, 55, bottom);
    }
    s.Box(55, bottom);
    s.Line(6, 47, 100, 47, kBlack, HM_PS_DOT);
    s.Line(6, 93, 100, 93, kBlack, HM_PS_DOT);
    if (kind == PREVIEW_LEVELS) {
        HM_LogFont font;
        font.lfHeight = -8;
        font.SetFaceName("Arial");
        s.dc.SelectFont(font);
        s.dc.SetBkMode(HM_TRANSPARENT);
        s.dc.SetTextColor(kBlack);
        s.dc.SetTextAlign(HM_TA_LEFT | HM_TA_TOP);
        s.dc.TextOut(8, top - 4, "i");
        s.dc.TextOut(8, bottom - 4, HM_Format("i+%u", static_cast<unsigned>(value + 1)));
    } else if (kind == PREVIEW_LEVEL_HEIGHT) {
        s.Arrow(100, 49, 91);
        s.Arrow(8, 49, 91);
    } else if (kind == PREVIEW_LEVEL_WIDTH) {
        s.Line(10, 80, 100, 80, kRed);
        s.Line(10, 76, 10, 84, kRed);
        s.Line(100, 76, 100, 84, kRed);
    }
}
}  // namespace

void HM_DrawSettingsPreview(CDrawingContext& dc, int kind, int value, int width, int height, HM_COLORREF face)
{
    dc.SaveDC();
    dc.FillSolidRect({0, 0, width, height}, face);
    dc.SetMapMode(HM_MM_ANISOTROPIC);
    dc.SetWindowExt(110, 140);
    dc.SetViewportExt(width > 0 ? width : 1, height > 0 ? height : 1);
    dc.FillSolidRect({6, 6, 108, 138}, HM_RGB(128, 128, 128));  // shadow
    dc.SelectPen({HM_PS_SOLID, 0, kBlack});
    dc.SelectBrush({false, HM_RGB(255, 255, 255)});
    dc.Rectangle({2, 2, 104, 134});

    Sketch s{dc};
    switch (kind) {
    case PREVIEW_CROSSINGS: {
        // The stratum below the right upper one moves right as the value grows; the others,
        // below the left upper one, fill the remaining places.
        const int place = value < 0 ? 0 : value > 5 ? 5 : value;
        const int ux[2] = {30, 78}, uy = 35, ly = 100;
        s.Box(ux[0], uy);
        s.Box(ux[1], uy);
        for (int i = 0, other = 0; i < 6; ++i) {
            const int x = 12 + i * 17;
            s.Box(x, ly);
            if (i == place)
                s.Relate(ux[1], uy, x, ly);
            else if (other++ < 5)
                s.Relate(ux[0], uy, x, ly);
        }
        break;
    }
    case PREVIEW_REDUCTION: {
        const int x[5] = {55, 30, 80, 30, 55}, y[5] = {18, 44, 70, 96, 122};
        for (int i = 0; i < 5; ++i)
            s.Box(x[i], y[i]);
        for (int i = 0; i + 1 < 5; ++i)
            s.Relate(x[i], y[i], x[i + 1], y[i + 1]);
        if (!value) {
            s.Relate(x[0], y[0], x[2], y[2]);
            s.Relate(x[1], y[1], x[3], y[3]);
        }
        break;
    }
    case PREVIEW_MERGE: {
        s.Box(55, 20);
        for (int i = 0; i < 3; ++i)
            s.Box(20 + i * 35, 118);
        if (value) {
            s.Line(55, 20 + kBoxH / 2, 55, 70);
            for (int i = 0; i < 3; ++i)
                s.Line(55, 70, 20 + i * 35, 118 - kBoxH / 2);
        } else {
            for (int i = 0; i < 3; ++i)
                s.Relate(55, 20, 20 + i * 35, 118);
        }
        break;
    }
    case PREVIEW_PLACEMENT: {
        // Odd: the strata keep their places; even: each one moves over the middle of its
        // relations, so lines run straighter.
        const bool straight = value % 2 == 0;
        const int top[2] = {straight ? 35 : 20, straight ? 75 : 50};
        const int mid[2] = {straight ? 35 : 45, straight ? 75 : 90};
        const int low[2] = {straight ? 35 : 20, straight ? 75 : 60};
        for (int i = 0; i < 2; ++i) {
            s.Box(top[i], 25);
            s.Box(mid[i], 70);
            s.Box(low[i], 115);
            s.Relate(top[i], 25, mid[i], 70);
            s.Relate(mid[i], 70, low[i], 115);
        }
        break;
    }
    case PREVIEW_LEVELS:
    case PREVIEW_LEVEL_HEIGHT:
    case PREVIEW_LEVEL_WIDTH:
        DrawLevels(s, kind, value);
        break;
    default:
        break;
    }
    dc.RestoreDC(-1);
}
