// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/TextLine.h"

// Bit 1 wins when both alignment bits are set. In a rectangle from 100 to 500, a text 100 wide
// starts at 250 centred and at 400 right-aligned; a centred text wider than the rectangle sticks
// out on both sides.
void HM_DrawTextLine(CDrawingContext& dc, const HM_Rect& rect, const std::string& text, int alignment, bool atBottom)
{
    HM_Rect r = rect;
    r.NormalizeRect();
    const HM_TextMetrics tm = dc.GetTextMetrics();
    const int32_t width = text.empty() ? 0 : dc.GetTextExtent(text).cx;
    int32_t x = r.left;
    if (alignment & 1)
        x = r.left + (r.Width() - width) / 2;
    else if (alignment & 2)
        x = r.right - width;
    const int32_t y = atBottom ? r.bottom - tm.tmHeight : r.top;

    const unsigned oldAlign = dc.SetTextAlign(HM_TA_LEFT | HM_TA_TOP);
    const int oldMode = dc.SetBkMode(HM_TRANSPARENT);
    dc.ExtTextOut(x, y, 0, nullptr, text);
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
}
