/*
 * Removes the ampersand prefixes from a text and draws the result as one line, with a separate
 * stroke under the marked character.
 */
#include "printing/PrefixedText.h"

#include <algorithm>

std::string HM_StripPrefixes(const std::string& text, std::size_t& underline)
{
    underline = std::string::npos;
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            shown += text[i];
            continue;
        }
        // Steps to the character after the prefix, which is then added like any other. "a&bc&&d"
        // becomes "abc&d" with the underline at index 1.
        if (++i >= text.size())
            break;
        // "&&" is a plain ampersand; the last other prefix wins the underline.
        if (text[i] != '&')
            underline = shown.size();
        shown += text[i];
    }
    return shown;
}

void HM_DrawPrefixedLine(CDrawingContext& dc, const HM_Rect& rect, const std::string& text, int alignment,
                         bool atBottom)
{
    std::size_t underline = std::string::npos;
    const std::string shown = HM_StripPrefixes(text, underline);
    HM_Rect r = rect;
    r.NormalizeRect();
    const HM_TextMetrics tm = dc.GetTextMetrics();
    // The width is that of the text without its prefixes, so they do not disturb centring or right
    // alignment.
    const int32_t width = shown.empty() ? 0 : dc.GetTextExtent(shown).cx;
    int32_t x = r.left;
    if (alignment & 1)
        x = r.left + (r.Width() - width) / 2;
    else if (alignment & 2)
        x = r.right - width;
    const int32_t y = atBottom ? r.bottom - tm.tmHeight : r.top;

    const unsigned oldAlign = dc.SetTextAlign(HM_TA_LEFT | HM_TA_TOP);
    const int oldMode = dc.SetBkMode(HM_TRANSPARENT);
    dc.ExtTextOut(x, y, 0, nullptr, shown);
    if (underline != std::string::npos) {
        // The stroke runs from the width of the text before the marked character to the width
        // including it. At index 0 there is nothing to measure in front.
        const int32_t from = x + (underline ? dc.GetTextExtent(shown.substr(0, underline)).cx : 0);
        const int32_t to = x + dc.GetTextExtent(shown.substr(0, underline + 1)).cx;
        const int32_t thickness = std::max(1, tm.tmHeight / 16);
        // The stroke lies below the baseline, at least one unit down even in a tiny font.
        const int32_t lineY = y + tm.tmAscent + std::max(1, tm.tmDescent / 3);
        const HM_Pen oldPen = dc.SelectPen({HM_PS_SOLID, thickness, dc.GetTextColor()});
        dc.MoveTo(from, lineY);
        dc.LineTo(to, lineY);
        dc.SelectPen(oldPen);
    }
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
}
