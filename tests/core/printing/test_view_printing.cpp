// SPDX-License-Identifier: GPL-3.0-or-later
// Page size, page grid, centring and the print job's pages, drawn into recording contexts.
#include <gtest/gtest.h>

#include <algorithm>

#include "../view/ViewFixture.h"
#include "platform/RecordingDC.h"
#include "platform/UserServices.h"
#include "printing/CPrintInfo.h"
#include "printing/CPrintPageInfo.h"
#include "printing/CViewPrinting.h"
#include "support/EditFixture.h"

namespace {
// A printer of `w` × `h` dots at `dpi` whose unprintable border is `border` dots on every side.
std::unique_ptr<CRecordingDC> Printer(int32_t w, int32_t h, int dpi, int32_t border = 0)
{
    auto dc = std::make_unique<CRecordingDC>(HM_Size{w, h}, dpi);
    dc->SetPrinting(true);
    dc->SetDeviceCaps({w, h, w + 2 * border, h + 2 * border, border, border});
    return dc;
}

HM_Rect Extent(int32_t left, int32_t upper, int32_t right, int32_t lower) { return {left, upper, right, lower}; }

// Services that note each message instead of showing it.
struct ServicesScope {
    RecordingServices services;
    ServicesScope() { HM_SetUserServices(&services); }
    ~ServicesScope() { HM_SetUserServices(nullptr); }
};
}  // namespace

TEST(PageGrid, PageSizeLessMarginsAndUnprintableBorder)
{
    CPrintPageInfo layout;
    layout.SetMargins(1, 1, 1, 1, 15, MEASURE_INCHES);
    // 8 × 10.5 inches printable at 1000 dpi: pages of 6000 × 8500, one pixel = one unit.
    auto dc = Printer(8000, 10500, 1000);
    HM_Size pixel;
    EXPECT_EQ(CViewPrinting::PageSize(*dc, layout, pixel), (HM_Size{6000, 8500}));
    EXPECT_EQ(pixel, (HM_Size{1, 1}));
    EXPECT_EQ(dc->GetMapMode(), HM_MM_TEXT);  // left as it was

    // A border of 0.25 in that the printer cannot print on is part of each 1-inch margin.
    auto bordered = Printer(600 * 8, 600 * 10, 600, 150);
    int32_t top, left, bottom, right;
    layout.GetMargins(*bordered, top, left, bottom, right);
    EXPECT_EQ(top, 450);  // device pixels while the context counts pixels
    EXPECT_EQ(right, 450);
    bordered->SetMapMode(HM_MM_HIENGLISH);
    layout.GetMargins(*bordered, top, left, bottom, right);
    EXPECT_EQ(top, 750);
    EXPECT_EQ(left, 750);
    EXPECT_EQ(CViewPrinting::PageSize(*bordered, layout, pixel), (HM_Size{8000 - 1500, 10000 - 1500}));
    EXPECT_EQ(pixel, (HM_Size{2, 2}));
    // A margin inside the unprintable border counts as none.
    layout.SetMargins(0.1, 0.1, 0.1, 0.1, 15, MEASURE_INCHES);
    layout.GetMargins(*bordered, top, left, bottom, right);
    EXPECT_EQ(top + left + bottom + right, 0);
    int32_t header, footer;
    layout.SetIndents(0.5, 0.2, 48, MEASURE_INCHES);
    layout.GetIndents(*bordered, header, footer);
    EXPECT_EQ(header, 250);
    EXPECT_EQ(footer, 0);
}

TEST(PageGrid, ColumnsRowsAndSubPixelRule)
{
    struct Case {
        HM_Rect extent;
        HM_Size pixel;
        int32_t columns, rows;
    };
    const HM_Size page{6000, 8500};
    const Case cases[] = {
        {Extent(0, 0, 13000, -5000), {1, 1}, 3, 1},
        {Extent(0, 0, 12000, -5000), {1, 1}, 2, 1},
        {Extent(0, 0, 12001, -8500), {2, 2}, 2, 1},  // a strip narrower than a pixel gets no page
        {Extent(0, 0, 12002, -8502), {2, 2}, 3, 2},
        {Extent(0, 0, 0, 0), {1, 1}, 0, 0},          // empty diagram
        {Extent(2000, -300, 9000, -17001), {1, 1}, 2, 3},  // counted from the origin, not the extent
    };
    for (const Case& c : cases) {
        HM_PageGrid grid = CViewPrinting::PageGrid(page, c.pixel, c.extent);
        EXPECT_EQ(grid.columns, c.columns) << c.extent.right;
        EXPECT_EQ(grid.rows, c.rows) << c.extent.bottom;
        EXPECT_EQ(grid.count, int64_t(c.columns) * c.rows);
    }
}

TEST(PageGrid, CentringOffsets)
{
    const HM_Size page{6000, 8500};
    HM_Rect e = Extent(2000, -1000, 9000, -4000);
    HM_PageGrid grid = CViewPrinting::PageGrid(page, {1, 1}, e);
    ASSERT_EQ(grid.columns, 2);
    // (12000 + 2000 - 9000) / 2 - 2000 and (8500 - 4000 + 1000) / 2 - 1000
    EXPECT_EQ(CViewPrinting::CentringOffsets(page, grid, e), (HM_Size{500, 1750}));
    EXPECT_EQ(CViewPrinting::CentringOffsets(page, grid, HM_Rect()), (HM_Size{0, 0}));
    // Halves truncate toward zero, also below zero.
    EXPECT_EQ(CViewPrinting::CentringOffsets(page, {1, 1, 1}, Extent(3, -3, 6006, -8500)).cx, -4);
}

class PrintJobTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        doc.SetTitle("Trench 2.hm");
        CPrintPageInfo& layout = doc.m_pageInfo;
        layout.SetMargins(0.5, 0.5, 0.5, 0.5, 15, MEASURE_INCHES);
        layout.SetIndents(0.25, 0.25, 48, MEASURE_INCHES);
        layout.m_strHeader = "File &f";
        layout.m_strFooter = "page &p of &n";
        layout.SetLayoutAlignment(0);
        printing = std::make_unique<CViewPrinting>(*view);
    }

    // Runs a whole job on printers of `w` × `h` dots at `dpi`; returns each page's recording.
    std::vector<std::unique_ptr<CRecordingDC>> RunJob(int32_t w, int32_t h, int dpi)
    {
        std::vector<std::unique_ptr<CRecordingDC>> pages;
        auto first = Printer(w, h, dpi);
        if (!printing->OnBeginPrinting(*first, info))
            return pages;
        for (uint32_t n = 1; n <= info.GetMaxPage(); ++n) {
            auto dc = Printer(w, h, dpi);
            info.m_nCurPage = n;
            CViewPrinting::OnPrepareDC(*dc);
            info.m_rectDraw = dc->DPtoLP(HM_Rect{0, 0, w, h});
            printing->OnPrint(*dc, info);
            pages.push_back(std::move(dc));
        }
        printing->OnEndPrinting(*first, info);
        return pages;
    }

    ServicesScope scope;
    CPrintInfo info;
    std::unique_ptr<CViewPrinting> printing;
};

TEST_F(PrintJobTest, EveryPageHasHeaderFooterAndItsTile)
{
    // 2 × 1.5 inches at 1000 dpi, less half an inch each side: tiles of 1000 × 500.
    HM_Rect e = view->DiagramExtent();
    HM_PageGrid expected = CViewPrinting::PageGrid({1000, 500}, {1, 1}, e);
    ASSERT_GT(expected.count, 3);
    auto pages = RunJob(2000, 1500, 1000);
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(expected.count));
    EXPECT_FALSE(view->m_bPrinting);
    CRecordingDC measure;
    HM_LogFont font = doc.m_pageInfo.GetHeaderFont();
    font.lfHeight = -139;
    measure.SelectFont(font);
    const HM_TextMetrics tm = measure.GetTextMetrics();
    const int32_t headWidth = measure.GetTextExtent("File Trench 2.hm").cx;

    for (std::size_t i = 0; i < pages.size(); ++i) {
        const CRecordingDC& dc = *pages[i];
        const std::string footer = "page " + std::to_string(i + 1) + " of " + std::to_string(pages.size());
        const CRecordingDC::Op* head = dc.FindText("File Trench 2.hm");
        const CRecordingDC::Op* foot = dc.FindText(footer);
        ASSERT_TRUE(head && foot) << "page " << i + 1;
        // 10 points at 1000 dpi, in device pixels; header at the top of its band, footer at
        // the bottom of its own.
        EXPECT_EQ(head->fontHeight, -139);
        EXPECT_EQ(head->points[0].y, 250);
        EXPECT_EQ(foot->points[0].y + tm.tmHeight, 1250);
        // Centred between the margins, 2 pixels in from each.
        EXPECT_EQ(head->points[0].x, 502 + (996 - headWidth) / 2);
    }

    // Page 1 + columns shows column 0 of row 1: its window origin is one page lower.
    const int32_t columns = expected.columns;
    EXPECT_EQ(pages[columns]->GetWindowOrg(), (HM_Point{-500, 500 - 500}));
    EXPECT_EQ(pages[1]->GetWindowOrg(), (HM_Point{1000 - 500, 500}));
    // Every stratum label is drawn on some page, clipped to the tile it falls in.
    for (const char* label : {"A", "S", "G", "C", "B"}) {
        bool found = false;
        for (auto& dc : pages)
            found = found || dc->FindText(label);
        EXPECT_TRUE(found) << label;
    }
}

TEST_F(PrintJobTest, NoGridAndNoSelectionOnPaper)
{
    view->m_bShowGrid = true;
    view->m_pSelectedStratum = A;
    auto pages = RunJob(4000, 4000, 1000);
    ASSERT_EQ(pages.size(), 1u);
    const CRecordingDC& dc = *pages[0];
    EXPECT_TRUE(dc.OfKind(CRecordingDC::PIXEL).empty());
    const HM_COLORREF selected[] = {view->m_colors[HMCLR_LABEL_SEL], view->m_colors[HMCLR_STRATUM_BK_SEL]};
    for (const CRecordingDC::Op& op : dc.m_ops) {
        for (HM_COLORREF c : selected) {
            EXPECT_NE(op.color, c);
            EXPECT_NE(op.brush.null ? 0xFFFFFFFFu : op.brush.color, c);
        }
    }
    ASSERT_TRUE(dc.FindText("A"));
    EXPECT_EQ(view->m_pSelectedStratum, A);  // kept for the screen
}

TEST_F(PrintJobTest, CentredDrawingMovesByTheOffsets)
{
    doc.m_pageInfo.SetLayoutAlignment(5);
    auto pages = RunJob(4000, 4000, 1000);
    ASSERT_EQ(pages.size(), 1u);
    HM_Size off = printing->GetOffsets();
    HM_Rect e = view->DiagramExtent();
    EXPECT_EQ(off, CViewPrinting::CentringOffsets({3000, 3000}, {1, 1, 1}, e));
    EXPECT_GT(off.cx, 0);
    EXPECT_EQ(pages[0]->GetWindowOrg(), (HM_Point{-500 - off.cx, 500 + off.cy}));
}

TEST_F(PrintJobTest, PageCountCodeFollowsThePrinterUsed)
{
    auto small = Printer(2000, 1500, 1000);
    ASSERT_TRUE(printing->OnPreparePrinting(info, *small));
    const uint32_t prepared = info.GetMaxPage();
    ASSERT_GT(prepared, 1u);
    auto pages = RunJob(4000, 4000, 1000);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0]->FindText("page 1 of 1"));
}

TEST_F(PrintJobTest, HeaderBandUpsideDownIsDrawnEmptyIsNot)
{
    CPrintPageInfo& layout = doc.m_pageInfo;
    layout.SetIndents(0.75, 0.5, 48, MEASURE_INCHES);  // header below the top margin; footer band empty
    auto pages = RunJob(4000, 4000, 1000);
    ASSERT_EQ(pages.size(), 1u);
    const CRecordingDC::Op* head = pages[0]->FindText("File Trench 2.hm");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->points[0].y, 500);  // the band's upper edge after normalising
    EXPECT_FALSE(pages[0]->FindText("page 1 of 1"));
}

TEST_F(PrintJobTest, FontsInPointsAtEveryResolution)
{
    for (int dpi : {300, 600, 1200}) {
        auto pages = RunJob(4 * dpi, 4 * dpi, dpi);
        ASSERT_EQ(pages.size(), 1u);
        const CRecordingDC::Op* head = pages[0]->FindText("File Trench 2.hm");
        ASSERT_TRUE(head);
        EXPECT_EQ(head->fontHeight, -HM_MulDiv(10, dpi, 72)) << dpi;
    }
    EXPECT_FALSE(doc.m_pageInfo.HasPrinterFonts());
}

TEST_F(PrintJobTest, RefusedJobsSayWhy)
{
    // Margins wider than the paper would divide by zero in the grid.
    doc.m_pageInfo.SetMargins(1, 1, 1, 1, 15, MEASURE_INCHES);
    auto narrow = Printer(2000, 4000, 1000);
    EXPECT_FALSE(printing->OnPreparePrinting(info, *narrow));
    ASSERT_EQ(scope.services.boxes.size(), 1u);
    EXPECT_NE(scope.services.boxes[0].first.find("top 1.000 in"), std::string::npos) << scope.services.boxes[0].first;
    EXPECT_FALSE(printing->OnBeginPrinting(*narrow, info));
    EXPECT_FALSE(view->m_bPrinting);
    // A unit code no version writes (a damaged file) is named, with the length it takes.
    doc.m_pageInfo.m_nTopMargin = (9u << 24) | 1440u;
    scope.services.boxes.clear();
    EXPECT_FALSE(printing->OnPreparePrinting(info, *narrow));
    ASSERT_EQ(scope.services.boxes.size(), 1u);
    EXPECT_NE(scope.services.boxes[0].first.find("top 2.540 cm (stored with the unknown unit code 9), bottom 1.000 in,"),
              std::string::npos)
        << scope.services.boxes[0].first;

    // More pages than 16 bits count: tiny pages on a wide diagram.
    doc.m_pageInfo.SetMargins(0, 0, 0, 0, 15, MEASURE_INCHES);
    doc.m_nPositions = 2000000;
    B->m_nPosition = 1999990;
    auto tiny = Printer(4, 4, 1000);
    scope.services.boxes.clear();
    EXPECT_FALSE(printing->OnPreparePrinting(info, *tiny));
    ASSERT_EQ(scope.services.boxes.size(), 1u);
    EXPECT_NE(scope.services.boxes[0].first.find("65535"), std::string::npos);

    // An empty diagram has no pages.
    CHarrisMatrixDoc empty;
    empty.OnNewDocument();
    CHarrisMatrixViewCore emptyView(&empty);
    emptyView.InitialUpdate(HM_GetApp(), screen);
    CViewPrinting emptyPrinting(emptyView);
    scope.services.boxes.clear();
    EXPECT_FALSE(emptyPrinting.OnPreparePrinting(info, *tiny));
    EXPECT_EQ(scope.services.boxes.size(), 1u);
}

// An ampersand that starts no code prints as typed, and a code's value prints as it is: nothing
// is underlined or dropped.
TEST_F(PrintJobTest, AmpersandsOutsideCodesPrintAsTyped)
{
    auto lines = [](const CRecordingDC& dc) { return dc.OfKind(CRecordingDC::LINES).size(); };
    const std::size_t plain = lines(*RunJob(4000, 4000, 1000).at(0));
    doc.SetTitle("R&D site.hm");
    doc.m_pageInfo.m_strHeader = "H<&> &f &x &&";
    doc.m_pageInfo.m_strFooter = "&p & &";
    auto pages = RunJob(4000, 4000, 1000);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0]->FindText("H<&> R&D site.hm &x &&"));
    EXPECT_TRUE(pages[0]->FindText("1 & &"));
    EXPECT_EQ(lines(*pages[0]), plain);
}
