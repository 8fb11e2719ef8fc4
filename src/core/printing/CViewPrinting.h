// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing of the diagram view: the drawing tiled over a grid of pages inside the page layout's
// margins, each page with the layout's header and footer. The desktop's print commands, its
// preview and the command-line tool drive these operations in the order of a print job:
// OnPreparePrinting, OnBeginPrinting, then OnPrepareDC and OnPrint for every page, OnEndPrinting.
#include <cstdint>

#include "platform/DrawingContext.h"

class CHarrisMatrixViewCore;
class CPrintPageInfo;
struct CPrintInfo;

struct HM_PageGrid {
    int32_t columns = 0;
    int32_t rows = 0;
    int64_t count = 0;
};

class CViewPrinting {
public:
    explicit CViewPrinting(CHarrisMatrixViewCore& view);

    // The printable area inside the margins in thousandths of an inch, and one device pixel in
    // the same units (px, py), measured on `dc`, whose mapping is left as it was.
    static HM_Size PageSize(CDrawingContext& dc, const CPrintPageInfo& layout, HM_Size& pixel);
    // Pages the extent needs, counted from the diagram's origin; a strip narrower than one device
    // pixel gets no page of its own. Page sizes must be positive.
    static HM_PageGrid PageGrid(HM_Size page, HM_Size pixel, const HM_Rect& extent);
    // How far the drawing moves to sit in the middle of the grid of pages.
    static HM_Size CentringOffsets(HM_Size page, const HM_PageGrid& grid, const HM_Rect& extent);

    // Gives a screen context the paper that stands in for a missing printer: 8.5 by 11 inches.
    static void UseScreenPaper(CDrawingContext& screen);
    // The page count on `device` (the chosen printer, or a stand-in of the screen) as the job's
    // last page. False, after telling the user why, when nothing can be printed: an empty diagram,
    // margins that leave no room, or more pages than a job can hold.
    bool OnPreparePrinting(CPrintInfo& info, CDrawingContext& device);
    // Starts the job on the printer actually used: its fonts, page size, page count and offsets.
    // False (and nothing started) for the same reasons as above.
    bool OnBeginPrinting(CDrawingContext& dc, CPrintInfo& info);
    // Thousandths of an inch with y upward from the printable area's top-left corner.
    static void OnPrepareDC(CDrawingContext& dc);
    // The page info.m_nCurPage: header, footer and the tile of the drawing inside the margins.
    void OnPrint(CDrawingContext& dc, CPrintInfo& info);
    void OnEndPrinting(CDrawingContext& dc, CPrintInfo& info);

    // The values of the current (or last) job.
    HM_Size GetPageSize() const { return {m_nPageWidth, m_nPageHeight}; }
    HM_Size GetOffsets() const { return {m_nHorzOffset, m_nVertOffset}; }
    const HM_PageGrid& GetGrid() const { return m_grid; }

private:
    // The diagram extent as the pages are counted: moved right when something lies left of the
    // origin.
    static HM_Rect PrintedExtent(HM_Rect extent);
    // The grid of `extent` (as printed) for `dc`, or false after the message that says why there is none.
    bool CountPages(CDrawingContext& dc, const HM_Rect& extent, HM_Size& page, HM_Size& pixel,
                    HM_PageGrid& grid) const;
    CPrintPageInfo& Layout() const;

    CHarrisMatrixViewCore& m_view;
    int32_t m_nPageWidth = 0;
    int32_t m_nPageHeight = 0;
    int32_t m_nHorzOffset = 0;
    int32_t m_nVertOffset = 0;
    HM_PageGrid m_grid;
    HM_Rect m_extent;  // the diagram's extent when the job began
};
