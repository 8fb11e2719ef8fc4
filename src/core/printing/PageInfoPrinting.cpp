// SPDX-License-Identifier: GPL-3.0-or-later
// The page layout's part of a print job: lengths on the printer, printer fonts, header and footer.
#include <algorithm>
#include <cstdlib>

#include "platform/DrawingContext.h"
#include "printing/CPrintInfo.h"
#include "printing/CPrintPageInfo.h"
#include "printing/TextLine.h"

namespace {
// Pixels of 1000 logical units along each axis, for turning pixels into logical units.
HM_Size PixelsPerThousand(const CDrawingContext& dc)
{
    // Taking the difference of two converted points cancels any window or viewport origin, and the
    // absolute value allows for mappings whose y runs upward. In HM_MM_TEXT the result is 1000 on
    // both axes, so logical units are then pixels.
    const HM_Point a = dc.LPtoDP(HM_Point{0, 0});
    const HM_Point b = dc.LPtoDP(HM_Point{1000, 1000});
    return {std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// A length in twips on the printer, less the unprintable border at that side, in logical units.
int32_t OnDevice(int32_t twips, int dpi, int32_t border, int32_t pixelsPerThousand)
{
    // A margin narrower than the unprintable border becomes 0 rather than negative. For example
    // 1440 twips at 600 dpi are 600 pixels; less a border of 100 that leaves 500, which at 600
    // pixels per thousand units is 833 units.
    const int32_t pixels = std::max(HM_MulDiv(twips, dpi, 1440) - border, 0);
    return std::max(HM_MulDiv(pixels, 1000, pixelsPerThousand), 0);
}
}  // namespace

void CPrintPageInfo::GetMargins(CDrawingContext& dc, int32_t& top, int32_t& left, int32_t& bottom,
                                int32_t& right) const
{
    // The other overload fills the four variables with twips, and each is then replaced in place
    // by its length in the current mapping of `dc`.
    GetMargins(top, left, bottom, right);
    const HM_DeviceCaps& caps = dc.GetDeviceCaps();
    const HM_Size k = PixelsPerThousand(dc);
    top = OnDevice(top, dc.GetDeviceDpiY(), caps.offsetY, k.cy);
    left = OnDevice(left, dc.GetDeviceDpiX(), caps.offsetX, k.cx);
    // The far border is what remains of the sheet after the printable area and the near border:
    // 6600 - 6400 - 100 leaves 100 pixels.
    bottom = OnDevice(bottom, dc.GetDeviceDpiY(), caps.physicalHeight - caps.vertRes - caps.offsetY, k.cy);
    right = OnDevice(right, dc.GetDeviceDpiX(), caps.physicalWidth - caps.horzRes - caps.offsetX, k.cx);
}

void CPrintPageInfo::GetIndents(CDrawingContext& dc, int32_t& header, int32_t& footer) const
{
    GetIndents(header, footer);
    const HM_DeviceCaps& caps = dc.GetDeviceCaps();
    const HM_Size k = PixelsPerThousand(dc);
    // The same borders are taken off as in GetMargins, so an indent and its margin are measured
    // from the same edge and can be subtracted.
    header = OnDevice(header, dc.GetDeviceDpiY(), caps.offsetY, k.cy);
    footer = OnDevice(footer, dc.GetDeviceDpiY(), caps.physicalHeight - caps.vertRes - caps.offsetY, k.cy);
}

void CPrintPageInfo::BeginPrinting(CDrawingContext& dc, CPrintInfo* job)
{
    // Sizes in points become character heights in printer pixels.
    auto toPrinter = [&](HM_LogFont font) {
        // A negative height means character height, without internal leading. 12 points at 600 dpi
        // give -100. The font is a copy, so the layout keeps its size in points.
        font.lfHeight = -HM_MulDiv(std::abs(font.lfHeight), dc.GetDeviceDpiY(), 72);
        return font;
    };
    m_printerFonts.header = toPrinter(m_headerFont);
    m_printerFonts.footer = toPrinter(m_footerFont);
    m_printerFonts.made = true;
    // CViewPrinting::OnPrint and OnEndPrinting read this pointer back, so the whole job keeps to
    // the layout it began with.
    if (job)
        job->m_lpUserData = this;
    UpdateCodeValues(job, job ? job->m_pDocument : nullptr);
}

void CPrintPageInfo::PrintHeaderFooter(CDrawingContext& dc, CPrintInfo* job)
{
    // The other code values stay as BeginPrinting set them; the page number has to be renewed for
    // each page.
    if (m_codeValues.size() > 2)
        m_codeValues[2] = std::to_string(job ? job->m_nCurPage : 0);
    const HM_DeviceCaps& caps = dc.GetDeviceCaps();
    HM_Rect page{0, 0, caps.horzRes, caps.vertRes};
    if (job) {
        // This conversion needs the caller's mapping, so it must come before the switch to
        // HM_MM_TEXT below.
        page = dc.LPtoDP(job->m_rectDraw);
        page.NormalizeRect();
    }

    dc.SaveDC();
    dc.SetMapMode(HM_MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    int32_t top = 0, left = 0, bottom = 0, right = 0, header = 0, footer = 0;
    GetMargins(dc, top, left, bottom, right);
    GetIndents(dc, header, footer);

    // A top margin above the header indent gives a rectangle upside down; it is drawn all the same.
    const HM_Rect headerRect{page.left + left, page.top + header, page.right - right, page.top + top};
    // Margin and indent can both shrink to 0 inside the unprintable border, which leaves no band
    // to print in.
    if (headerRect.Height() != 0)
        PrintHeader(dc, job, headerRect);
    const HM_Rect footerRect{page.left + left, page.bottom - bottom, page.right - right, page.bottom - footer};
    if (footerRect.Height() != 0)
        PrintFooter(dc, job, footerRect);
    dc.RestoreDC(-1);
}

namespace {
void PrintLine(CDrawingContext& dc, const std::string& text, HM_Rect rect, int32_t alignment, const HM_LogFont* font,
               bool atBottom)
{
    const HM_LogFont oldFont = dc.GetFont();
    if (font)
        dc.SelectFont(*font);
    // Puts an upside-down band the right way up before the two-pixel inset is taken from its
    // sides.
    rect.NormalizeRect();
    rect.left += 2;
    rect.right -= 2;
    HM_DrawTextLine(dc, rect, text, alignment, atBottom);
    dc.SelectFont(oldFont);
}
}  // namespace

void CPrintPageInfo::PrintHeader(CDrawingContext& dc, CPrintInfo* job, const HM_Rect& rect)
{
    // Before BeginPrinting has made the printer fonts, the line is drawn in the font already
    // selected in `dc`.
    PrintLine(dc, ExpandCodes(m_strHeader), rect, GetHeaderAlignment(),
              m_printerFonts.made ? &m_printerFonts.header : nullptr, false);
}

void CPrintPageInfo::PrintFooter(CDrawingContext& dc, CPrintInfo* job, const HM_Rect& rect)
{
    PrintLine(dc, ExpandCodes(m_strFooter), rect, GetFooterAlignment(),
              m_printerFonts.made ? &m_printerFonts.footer : nullptr, true);
}

void CPrintPageInfo::EndPrinting(CDrawingContext& dc, CPrintInfo* job)
{
    // The pointer is cleared only if it is still this layout's own.
    if (job && job->m_lpUserData == this)
        job->m_lpUserData = nullptr;
    m_printerFonts.made = false;
}
