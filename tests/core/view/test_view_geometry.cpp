// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewFixture.h"
#include "document/HM_Hint.h"

TEST(DrawingContext, HiEnglishMappingAndSaveRestore)
{
    CRecordingDC dc({400, 300}, 96);
    dc.SetMapMode(HM_MM_HIENGLISH);
    EXPECT_EQ(dc.LPtoDP(HM_Point{1000, -1000}), (HM_Point{96, 96}));
    EXPECT_EQ(dc.DPtoLP(HM_Point{96, 96}), (HM_Point{1000, -1000}));
    EXPECT_EQ(dc.DevicePixelHeight(), 10);

    int saved = dc.SaveDC();
    dc.SetViewportOrg(-48, -96);  // scrolled by half an inch right and one inch down
    EXPECT_EQ(dc.DPtoLP(HM_Point{0, 0}), (HM_Point{500, -1000}));
    HM_Rect clip = dc.GetClipBox();
    clip.NormalizeRect();
    EXPECT_EQ(clip, (HM_Rect{500, -4125, 4667, -1000}));
    dc.IntersectClipRect({1000, -2000, 2000, -3000});
    clip = dc.GetClipBox();
    clip.NormalizeRect();
    EXPECT_EQ(clip, (HM_Rect{1000, -3000, 2000, -2000}));
    ASSERT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetViewportOrg(), (HM_Point{0, 0}));
    EXPECT_EQ(dc.GetDeviceClip(), (HM_Rect{0, 0, 400, 300}));
    EXPECT_FALSE(dc.RestoreDC(-1));
}

TEST(DrawingContext, AnisotropicFitFlipsY)
{
    CRecordingDC dc({150, 150}, 96);
    dc.SetMapMode(HM_MM_ANISOTROPIC);
    dc.SetWindowExt(3000, -6000);
    dc.SetViewportExt(150, 150);
    EXPECT_EQ(dc.LPtoDP(HM_Point{3000, -6000}), (HM_Point{150, 150}));
    EXPECT_EQ(dc.LPtoDP(HM_Point{1500, -3000}), (HM_Point{75, 75}));
}

TEST_F(ViewFixture, MetricsBandsAndBoxes)
{
    EXPECT_EQ(view->m_nFontHeight, 139);  // 10 points
    EXPECT_EQ(view->m_nPositionWidth, 70);
    EXPECT_EQ(view->m_nRowHeight, 218);
    EXPECT_EQ(view->m_labelFont.lfHeight, -139);
    EXPECT_EQ(view->m_smallFont.lfHeight, -97);
    EXPECT_EQ(view->LevelCount(), 15);
    EXPECT_EQ(view->m_bandTops[3], 3 * 436);
    EXPECT_EQ(view->TotalSize(), (HM_Size{50 * 70, 15 * 436}));

    EXPECT_EQ(view->NodeRect(A), (HM_Rect{70, -109, 420, -327}));
    EXPECT_EQ(view->NodeRect(B), (HM_Rect{700, -981, 1050, -1199}));
    EXPECT_EQ(view->AttachX(A), 210);   // odd width: left edge of the middle column
    EXPECT_EQ(view->NodeRect(D), (HM_Rect{840, -545, 840, -763}));
    EXPECT_EQ(view->AttachX(D), 840);  // a dummy attaches at its column's left edge
}

TEST_F(ViewFixture, CellAtEdges)
{
    struct Case {
        HM_Point p;
        HM_Cell cell;
    } cases[] = {
        {{0, 100}, {0, 0}},             // above the diagram
        {{139, -436}, {0, 1}},          // on the border of levels 0 and 1: the upper band
        {{140, -437}, {1, 2}},
        {{69, -15 * 436}, {14, 0}},     // the lower end of the last band
        {{3500, -15 * 436 - 1}, {14, 50}},  // below the diagram
    };
    for (const Case& c : cases)
        EXPECT_EQ(view->CellAt(c.p), c.cell) << c.p.x << "," << c.p.y;
}

TEST_F(ViewFixture, ZoomLimitsAndFontChangeKeepsZoom)
{
    view->m_nFontHeight = 499;
    ASSERT_TRUE(view->ZoomIn(screen));
    EXPECT_EQ(view->m_nFontHeight, 514);
    EXPECT_EQ(view->m_nPositionWidth, 257);  // metrics follow the zoom height
    EXPECT_FALSE(view->CanZoomIn());
    EXPECT_FALSE(view->ZoomIn(screen));
    EXPECT_EQ(view->m_nFontHeight, 514);

    view->m_nFontHeight = 16;
    ASSERT_TRUE(view->ZoomOut(screen));
    EXPECT_EQ(view->m_nFontHeight, 1);
    EXPECT_EQ(view->m_nPositionWidth, 1);
    EXPECT_FALSE(view->ZoomOut(screen));

    view->m_nFontHeight = 154;
    unsigned what = 0;
    {
        HM_Restore<HM_LogFont> font(HM_GetApp().m_diagramFont);
        HM_GetApp().m_diagramFont.SetFaceName("Courier");
        HM_GetApp().m_diagramFont.lfHeight = -30;
        HM_Hint hint(HINT_FONT_CHANGED, 0, 0);
        what = view->OnUpdate(&hint, screen);
    }
    EXPECT_TRUE(what & VIEW_REPAINT);
    EXPECT_EQ(view->m_nFontHeight, 154);
    EXPECT_EQ(view->m_labelFont.lfHeight, -154);
    EXPECT_STREQ(view->m_labelFont.lfFaceName, "Courier");
    EXPECT_EQ(view->m_nPositionWidth, 77);
}

TEST_F(ViewFixture, DiagramExtent)
{
    EXPECT_EQ(view->DiagramExtent(), (HM_Rect{70, 0, 2100, -3 * 436}));
    CHarrisMatrixDoc empty;
    empty.OnNewDocument();
    CHarrisMatrixViewCore v(&empty);
    v.InitialUpdate(HM_GetApp(), screen);
    EXPECT_EQ(v.DiagramExtent(), HM_Rect());
}

TEST_F(ViewFixture, HitTestNodes)
{
    struct Case {
        HM_Point p;
        HMCObject* hit;
    } cases[] = {
        {{100, -200}, A},
        {{419, -200}, A},
        {{420, -200}, nullptr},   // one column right of A's last column
        {{100, -108}, nullptr},   // band margin above the boxes
        {{100, -109}, A},         // margin limit is inclusive
        {{100, -327}, A},
        {{100, -328}, nullptr},   // band margin below the boxes
        {{840 - 28, -600}, D},    // 0.4 W left of the stroke
        {{840 - 29, -600}, nullptr},
        {{840 + 21, -600}, D},    // 0.3 W right of the stroke
        {{840 + 25, -600}, nullptr},  // 0.35 W right
        {{750, -1100}, B},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view->HitTest(c.p, false), c.hit) << c.p.x << "," << c.p.y;
}

TEST_F(ViewFixture, HitTestSegments)
{
    // The margin of level 1 above the dummy: only the vertical segment from S reaches there.
    EXPECT_EQ(view->HitTest({840 - 30, -470}, true), relSB->m_segments[0]);
    EXPECT_EQ(view->HitTest({840 + 30, -470}, true), nullptr);  // the right limit is exclusive
    EXPECT_EQ(view->HitTest({840, -470}, false), nullptr);
    // Nodes win over segments.
    EXPECT_EQ(view->HitTest({840, -600}, true), D);

    // Orthogonal: A → G on track 2 of 3 runs across at y = -326 + trunc(2 × -219 / 4) = -435.
    view->m_bOrthogonal = true;
    doc.m_levelTracks[0] = 3;
    relAG->m_segments[0]->m_nTrack = 2;
    EXPECT_EQ(view->HitTest({280, -435}, true), relAG->m_segments[0]);
    EXPECT_EQ(view->HitTest({350 + 30, -435 - 30}, true), relAG->m_segments[0]);
    EXPECT_EQ(view->HitTest({210 - 30, -435 + 30}, true), relAG->m_segments[0]);
    EXPECT_EQ(view->HitTest({350 + 31, -435}, true), nullptr);
    EXPECT_EQ(view->HitTest({280, -435 + 31}, true), nullptr);
    // The lower vertical piece.
    EXPECT_EQ(view->HitTest({350, -540}, true), relAG->m_segments[0]);
}

TEST_F(ViewFixture, SelectionFromHits)
{
    // A dummy and a segment select their relation.
    view->SelectObjectNow(D, nullptr);
    EXPECT_EQ(view->m_pSelectedRelation, relSB);
    view->SelectObjectNow(A, nullptr);
    EXPECT_EQ(view->m_pSelectedStratum, A);
    EXPECT_EQ(view->m_pSelectedRelation, nullptr);

    // A shared segment is hit but selects nothing.
    HMCSubRelation* shared = relSB->m_segments[0];
    shared->m_relations.push_back(relAG);
    EXPECT_EQ(view->HitTest({840, -470}, true), shared);
    view->SelectObjectNow(shared, nullptr);
    EXPECT_EQ(view->m_pSelectedStratum, nullptr);
    EXPECT_EQ(view->m_pSelectedRelation, nullptr);
    shared->m_relations.pop_back();

    // Redrawing on a context: old selection unselected, new one in the selected colours.
    view->SelectObjectNow(A, nullptr);
    CRecordingDC rec;
    rec.SetMapMode(HM_MM_HIENGLISH);
    view->SelectObjectNow(B, &rec);
    auto boxes = rec.OfKind(CRecordingDC::ROUNDRECT);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->color, view->m_colors[HMCLR_STRATUM_BK]);
    EXPECT_EQ(boxes[1]->color, view->m_colors[HMCLR_STRATUM_BK_SEL]);
    EXPECT_EQ(boxes[1]->rect, view->NodeRect(B));
}

TEST_F(ViewFixture, HintsChangeStateAndAskForRepaint)
{
    HM_Hint select(HINT_SELECT_STRATUM, 0, 0);
    select.m_hintObjects.push_back(B);
    unsigned what = view->OnUpdate(&select, screen);
    EXPECT_EQ(view->m_pSelectedStratum, B);
    EXPECT_EQ(what & VIEW_REPAINT, 0u);  // no redraw flag: no repaint

    HM_Hint grid(HINT_GRID_RESIZED | HINT_REDRAW, 80, 20);
    doc.SetGridSize(80, 20);
    what = view->OnUpdate(&grid, screen);
    EXPECT_EQ(view->LevelCount(), 20);
    EXPECT_EQ(view->TotalSize(), (HM_Size{80 * 70, 20 * 436}));
    EXPECT_TRUE(what & VIEW_REPAINT);
    EXPECT_TRUE(what & VIEW_SCROLL_SIZES);

    // Undo and redo drop every selection.
    view->m_pSelectedRelation = relAG;
    HM_Hint undo(HINT_REDRAW | HINT_SELECT_STRATUM | HINT_SELECT_RELATION, 0, 0);
    undo.m_hintObjects.push_back(nullptr);
    undo.m_hintRelations.push_back(nullptr);
    view->OnUpdate(&undo, screen);
    EXPECT_EQ(view->m_pSelectedStratum, nullptr);
    EXPECT_EQ(view->m_pSelectedRelation, nullptr);

    EXPECT_EQ(view->OnUpdate(nullptr, screen), unsigned(VIEW_REPAINT | VIEW_NAVIGATOR));

    // A stratum removed by another view's edit stops being selected at the next hint.
    view->m_pSelectedStratum = B;
    doc.m_nodeList.RemoveAt(B->m_listPos);
    B->m_listPos = nullptr;
    doc.RebuildLevelIndex();
    HM_Hint redraw(HINT_REDRAW, 0, 0);
    view->OnUpdate(&redraw, screen);
    EXPECT_EQ(view->m_pSelectedStratum, nullptr);
    B->m_listPos = doc.m_nodeList.AddTail(B);
    doc.RebuildLevelIndex();
}

TEST_F(ViewFixture, ToolTipTexts)
{
    EXPECT_EQ(view->ToolTipText(A), "A, Level: 0 Pos: 1");
    EXPECT_EQ(view->ToolTipText(E), "3=5, Level: 0 Pos: 20");
    EXPECT_EQ(view->ToolTipText(D), "\"S\" is later than \"B\"");
    EXPECT_EQ(view->ToolTipText(relAG), "");

    S->SetLabel("a rather long surface label", 0);
    EXPECT_EQ(view->ToolTipText(D), "\"a rather long ... is later than \"B\"");

    std::string label(70, 'x');
    A->SetLabel(label, 0);
    std::string full = label + ", Level: 0 Pos: 1";
    EXPECT_EQ(view->ToolTipText(A), full.substr(0, 75) + "...");
    A->SetLabel(std::string(62, 'y'), 0);  // 79 characters in all: kept whole
    EXPECT_EQ(view->ToolTipText(A).size(), 79u);
}

TEST_F(ViewFixture, DragGeometry)
{
    // A band dragged past the left edge drops at position 1, in the level of its middle.
    HM_Rect band = view->NodeRect(A);
    band.OffsetRect(-500, -300);
    EXPECT_EQ(view->StratumDropCell(band), (HM_Cell{1, 1}));

    HM_Rect start = view->DummyBand(D);
    EXPECT_EQ(start, (HM_Rect{840, -545, 840, -763}));
    HM_Rect moved = start;
    moved.OffsetRect(140, 100);  // still inside level 1's band
    EXPECT_TRUE(view->DummyBandInLevel(start, moved));
    EXPECT_EQ(view->DummyDropCell(moved).position, 14);
    moved.OffsetRect(0, 200);  // the upper end crosses into level 0
    EXPECT_FALSE(view->DummyBandInLevel(start, moved));

    std::vector<HM_Point> upper, lower;
    view->DummyEnds(D, upper, lower);
    ASSERT_EQ(upper.size(), 1u);
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_EQ(upper[0], (HM_Point{840, -326}));  // S: attach x, one above its lower edge
    EXPECT_EQ(lower[0], (HM_Point{840, -981}));  // B: attach x, its upper edge
    auto lines = view->DummyRubberLines(start, upper, lower);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], (std::vector<HM_Point>{{840, -545}, {840, -763}}));
}

// The geometry is computed in 64 bits: a level of ten million rows, or a box a billion columns
// out, makes a drawing larger than a device's coordinates hold. The view then measures without
// overflow, holds its sizes to the limit and paints nothing; a zoom step that would make a
// drawing that fits too large is not taken.
TEST_F(ViewFixture, DrawingBeyondWhatADeviceHolds)
{
    using V = CHarrisMatrixViewCore;
    ASSERT_TRUE(view->DrawingFits());
    const std::vector<int32_t> heights = doc.m_levelHeights;
    for (int32_t rows : {10000000, -16777216}) {
        SCOPED_TRACE(rows);
        doc.m_levelHeights[1] = rows;
        view->RebuildLevelBands(doc.m_nLevels);
        EXPECT_EQ(view->DrawingFits(), rows < 0);
        for (int32_t l = 1; l < view->LevelCount(); ++l) {
            EXPECT_GE(view->m_bandTops[l], view->m_bandTops[l - 1]);
            EXPECT_LE(view->m_bandTops[l], V::kMaxExtent);
        }
        EXPECT_LE(view->TotalSize().cy, V::kMaxExtent);
    }
    // A negative height counts as an empty band.
    EXPECT_EQ(view->m_bandHeights[1], 0);
    doc.m_levelHeights[1] = 10000000;
    view->RebuildLevelBands(doc.m_nLevels);
    EXPECT_EQ(view->TotalSize().cy, V::kMaxExtent);
    EXPECT_GT(view->NodeRect(B).top, -V::kMaxExtent - V::kMaxExtent / 2);
    const CRecordingDC& rec = Paint();
    ASSERT_EQ(rec.m_ops.size(), 1u);
    EXPECT_EQ(rec.m_ops[0].kind, CRecordingDC::FILLRECT);

    // A box a billion columns out: noticed with the next change hint.
    doc.m_levelHeights = heights;
    view->RebuildLevelBands(doc.m_nLevels);
    ASSERT_TRUE(view->DrawingFits());
    B->m_nPosition = 1000000000;
    view->OnUpdate(nullptr, screen);
    EXPECT_FALSE(view->DrawingFits());
    EXPECT_EQ(view->NodeRect(B).left, V::kMaxExtent);
    EXPECT_EQ(view->DiagramExtent().right, 49 * 70);  // the extent ends with the grid
    B->m_nPosition = 10;
    view->OnUpdate(nullptr, screen);
    EXPECT_TRUE(view->DrawingFits());

    // Just fitting at this zoom, too large at the next step: the step is refused.
    doc.m_levelHeights[1] = static_cast<int32_t>((V::kMaxExtent - 15 * 436) / view->m_nRowHeight);
    view->RebuildLevelBands(doc.m_nLevels);
    ASSERT_TRUE(view->DrawingFits());
    const int32_t font = view->m_nFontHeight;
    EXPECT_FALSE(view->ZoomIn(screen));
    EXPECT_EQ(view->m_nFontHeight, font);
    EXPECT_TRUE(view->DrawingFits());
    EXPECT_TRUE(view->ZoomOut(screen));
    EXPECT_TRUE(view->DrawingFits());
}
