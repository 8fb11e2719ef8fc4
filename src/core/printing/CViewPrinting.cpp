// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/CViewPrinting.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "document/CHarrisMatrixDoc.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "printing/CPrintInfo.h"
#include "printing/CPrintPageInfo.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
enum : unsigned {
    IDS_NO_ROOM_ON_PAGE = 5030,
    IDS_TOO_MANY_PAGES = 5031,
    IDS_NOTHING_TO_PRINT = 5032,
    IDS_UNKNOWN_UNIT = 5033,
    IDS_TOO_LARGE_TO_PRINT = 5034,
};

void Refuse(unsigned id, std::initializer_list<std::string> args)
{
    HM_GetUserServices().MessageBox(HM_FormatMessage(id, args), MB_OK | MB_ICONWARNING, id);
}

// A margin as the page setup shows it. A unit code no version writes (a damaged file) is named,
// with the length the margin takes on the page, which counts it in centimetres.
std::string MarginText(uint32_t measurement)
{
    std::string text = CPrintPageInfo::FormatMeasurement(measurement);
    if (!text.empty())
        return text;
    const uint32_t centimetres = (measurement & 0xFFFFFFu) | (uint32_t{MEASURE_CENTIMETRES} << 24);
    return HM_FormatMessage(IDS_UNKNOWN_UNIT, {CPrintPageInfo::FormatMeasurement(centimetres),
                                               std::to_string(CPrintPageInfo::UnitOf(measurement))});
}

// A length in thousandths of an inch as centimetres with two decimals.
std::string Centimetres(int32_t thousandths)
{
    return HM_Format("%.2f cm", thousandths * 2.54 / 1000.0);
}
}  // namespace

CViewPrinting::CViewPrinting(CHarrisMatrixViewCore& view) : m_view(view) {}

CPrintPageInfo& CViewPrinting::Layout() const { return m_view.m_pDoc->m_pageInfo; }

HM_Size CViewPrinting::PageSize(CDrawingContext& dc, const CPrintPageInfo& layout, HM_Size& pixel)
{
    const HM_DeviceCaps& caps = dc.GetDeviceCaps();
    dc.SaveDC();
    dc.SetMapMode(HM_MM_HIENGLISH);
    const HM_Point origin = dc.DPtoLP(HM_Point{0, 0});
    const HM_Point corner = dc.DPtoLP(HM_Point{caps.horzRes, caps.vertRes});
    const HM_Point onePixel = dc.DPtoLP(HM_Point{1, 1});
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    layout.GetMargins(dc, top, left, bottom, right);
    dc.RestoreDC(-1);
    pixel = {std::abs(onePixel.x - origin.x), std::abs(onePixel.y - origin.y)};
    return {std::abs(corner.x - origin.x) - left - right, std::abs(corner.y - origin.y) - top - bottom};
}

HM_PageGrid CViewPrinting::PageGrid(HM_Size page, HM_Size pixel, const HM_Rect& extent)
{
    HM_PageGrid grid;
    const int64_t width = std::abs(int64_t(extent.right));
    const int64_t height = std::abs(int64_t(extent.bottom));
    grid.columns = static_cast<int32_t>(width / page.cx + (width % page.cx >= pixel.cx ? 1 : 0));
    grid.rows = static_cast<int32_t>(height / page.cy + (height % page.cy >= pixel.cy ? 1 : 0));
    grid.count = int64_t(grid.columns) * grid.rows;
    return grid;
}

HM_Rect CViewPrinting::PrintedExtent(HM_Rect extent)
{
    // Something left of the origin (the column of phase names) moves the whole drawing right.
    if (extent.left < 0)
        extent.OffsetRect(-extent.left, 0);
    return extent;
}

HM_Size CViewPrinting::CentringOffsets(HM_Size page, const HM_PageGrid& grid, const HM_Rect& e)
{
    // The grid's free space on each axis halved, less the empty strip between the origin and the
    // drawing. The extent keeps the lower edge in `bottom` and the upper edge in `top`.
    HM_Size offsets;
    if (e.right != e.left)
        offsets.cx = static_cast<int32_t>((int64_t(grid.columns) * std::abs(page.cx) + e.left - e.right) / 2 -
                                          std::abs(e.left));
    if (e.top != e.bottom)
        offsets.cy = static_cast<int32_t>((int64_t(grid.rows) * std::abs(page.cy) + e.bottom - e.top) / 2 -
                                          std::abs(e.top));
    return offsets;
}

void CViewPrinting::UseScreenPaper(CDrawingContext& screen)
{
    const int32_t w = static_cast<int32_t>(8.5 * screen.GetDeviceDpiX());
    const int32_t h = 11 * screen.GetDeviceDpiY();
    screen.SetDeviceCaps({w, h, w, h, 0, 0});
}

bool CViewPrinting::CountPages(CDrawingContext& dc, const HM_Rect& extent, HM_Size& page, HM_Size& pixel,
                               HM_PageGrid& grid) const
{
    const CPrintPageInfo& layout = Layout();
    page = PageSize(dc, layout, pixel);
    if (page.cx <= 0 || page.cy <= 0) {
        // Without room inside the margins the grid would divide by zero.
        const HM_DeviceCaps& caps = dc.GetDeviceCaps();
        Refuse(IDS_NO_ROOM_ON_PAGE,
               {MarginText(layout.m_nTopMargin), MarginText(layout.m_nBottomMargin),
                MarginText(layout.m_nLeftMargin), MarginText(layout.m_nRightMargin),
                Centimetres(HM_MulDiv(caps.horzRes, 1000, dc.GetDeviceDpiX())),
                Centimetres(HM_MulDiv(caps.vertRes, 1000, dc.GetDeviceDpiY()))});
        return false;
    }
    if (!m_view.DrawingFits()) {
        Refuse(IDS_TOO_LARGE_TO_PRINT, {});
        return false;
    }
    grid = PageGrid(page, pixel, extent);
    if (grid.count == 0) {
        Refuse(IDS_NOTHING_TO_PRINT, {});
        return false;
    }
    // The job's page numbers have 16 bits: a larger count would wrap to a small one.
    if (grid.count > CPrintInfo::kMaxPageLimit) {
        Refuse(IDS_TOO_MANY_PAGES, {std::to_string(grid.count)});
        return false;
    }
    return true;
}

bool CViewPrinting::OnPreparePrinting(CPrintInfo& info, CDrawingContext& device)
{
    HM_Size page, pixel;
    HM_PageGrid grid;
    if (!CountPages(device, PrintedExtent(m_view.DiagramExtent()), page, pixel, grid))
        return false;
    info.SetMaxPage(static_cast<uint32_t>(grid.count));
    return true;
}

bool CViewPrinting::OnBeginPrinting(CDrawingContext& dc, CPrintInfo& info)
{
    HM_Size page, pixel;
    HM_PageGrid grid;
    // The extent is a pass over every node: once per job, not once per page.
    const HM_Rect extent = m_view.DiagramExtent();
    if (!CountPages(dc, PrintedExtent(extent), page, pixel, grid))
        return false;
    m_view.m_bPrinting = true;
    m_extent = extent;
    m_nPageWidth = page.cx;
    m_nPageHeight = page.cy;
    m_grid = grid;
    // The number-of-pages code shows the count for this printer, which may differ from the one
    // counted before the printer was chosen.
    info.SetMaxPage(static_cast<uint32_t>(grid.count));
    if (!info.m_pDocument)
        info.m_pDocument = m_view.m_pDoc;
    Layout().BeginPrinting(dc, &info);
    const HM_Size offsets = CentringOffsets(page, grid, PrintedExtent(extent));
    m_nHorzOffset = offsets.cx;
    m_nVertOffset = offsets.cy;
    return true;
}

void CViewPrinting::OnPrepareDC(CDrawingContext& dc)
{
    dc.SetMapMode(HM_MM_HIENGLISH);
    dc.SetViewportOrg(0, 0);
}

void CViewPrinting::OnPrint(CDrawingContext& dc, CPrintInfo& info)
{
    CPrintPageInfo* layout = info.m_lpUserData ? static_cast<CPrintPageInfo*>(info.m_lpUserData) : &Layout();
    layout->PrintHeaderFooter(dc, &info);

    const HM_Point origin = dc.DPtoLP(HM_Point{0, 0});
    const HM_Point onePixel = dc.DPtoLP(HM_Point{1, 1});
    const HM_Size pixel{std::max(std::abs(onePixel.x - origin.x), 1), std::max(std::abs(onePixel.y - origin.y), 1)};
    const HM_PageGrid grid = PageGrid({m_nPageWidth, m_nPageHeight}, pixel, PrintedExtent(m_extent));
    const int32_t columns = std::max(grid.columns, 1);
    const int32_t n = static_cast<int32_t>(info.m_nCurPage) - 1;
    const int32_t c = n % columns;
    const int32_t r = n / columns;

    int32_t top = 0, left = 0, bottom = 0, right = 0;
    layout->GetMargins(dc, top, left, bottom, right);
    const bool centreX = (layout->GetLayoutAlignment() & 1) != 0;
    const bool centreY = (layout->GetLayoutAlignment() & 4) != 0;
    // Pages are counted from the origin, or from the left edge of what lies left of it.
    const int32_t shift = std::min(m_extent.left, 0);
    int32_t x0 = c * m_nPageWidth - left + shift;
    int32_t y0 = top - r * m_nPageHeight;
    HM_Rect tile{c * m_nPageWidth + shift, -r * m_nPageHeight, (c + 1) * m_nPageWidth + shift,
                 -(r + 1) * m_nPageHeight};
    if (centreX) {
        x0 -= m_nHorzOffset;
        tile.OffsetRect(-m_nHorzOffset, 0);
    }
    if (centreY) {
        y0 += m_nVertOffset;
        tile.OffsetRect(0, m_nVertOffset);
    }
    dc.SetWindowOrg(x0, y0);

    const HM_Rect previousDraw = info.m_rectDraw;
    dc.SaveDC();
    dc.IntersectClipRect(tile);
    info.m_rectDraw = tile;
    m_view.OnDraw(dc);
    dc.RestoreDC(-1);
    info.m_rectDraw = previousDraw;
}

void CViewPrinting::OnEndPrinting(CDrawingContext& dc, CPrintInfo& info)
{
    CPrintPageInfo* layout = info.m_lpUserData ? static_cast<CPrintPageInfo*>(info.m_lpUserData) : &Layout();
    layout->EndPrinting(dc, &info);
    m_view.m_bPrinting = false;
}
