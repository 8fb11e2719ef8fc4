// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <map>

#include "ViewFixture.h"

namespace {
using Op = CRecordingDC::Op;
using Pts = std::vector<HM_Point>;

const Op* FindShape(const CRecordingDC& dc, CRecordingDC::Kind kind, const HM_Rect& rect)
{
    for (const Op& op : dc.m_ops)
        if (op.kind == kind && op.rect == rect)
            return &op;
    return nullptr;
}

std::vector<const Op*> Lines(const CRecordingDC& dc, const Pts& pts)
{
    std::vector<const Op*> out;
    for (const Op& op : dc.m_ops)
        if (op.kind == CRecordingDC::LINES && op.points == pts)
            out.push_back(&op);
    return out;
}
}  // namespace

TEST_F(ViewFixture, PaintsBackgroundGridAndBoxes)
{
    const CRecordingDC& rec = Paint();
    ASSERT_FALSE(rec.m_ops.empty());
    // The clip box of 400 × 700 pixels at 96 dpi, filled with the background first.
    EXPECT_EQ(rec.m_ops[0].kind, CRecordingDC::FILLRECT);
    EXPECT_EQ(rec.m_ops[0].rect, (HM_Rect{0, -7292, 4167, 0}));
    EXPECT_EQ(rec.m_ops[0].color, view->m_colors[HMCLR_BACKGROUND]);

    // One dot per column on each of the 14 level borders.
    auto pixels = rec.OfKind(CRecordingDC::PIXEL);
    EXPECT_EQ(pixels.size(), 14u * 60u);
    EXPECT_EQ(std::count_if(pixels.begin(), pixels.end(), [](const Op* op) { return op->points[0].y == -436; }),
              60);
    EXPECT_EQ(pixels[1]->points[0], (HM_Point{70, -436}));
    EXPECT_EQ(pixels[1]->color, view->m_colors[HMCLR_GRID]);

    // A stratum: rounded box with 20 % corners, label centred above the lower edge, clipped.
    const Op* boxA = FindShape(rec, CRecordingDC::ROUNDRECT, {70, -109, 420, -327});
    ASSERT_NE(boxA, nullptr);
    EXPECT_EQ(boxA->cornerWidth, 70);
    EXPECT_EQ(boxA->cornerHeight, 44);
    EXPECT_EQ(boxA->pen.color, view->m_colors[HMCLR_STRATUM]);
    EXPECT_EQ(boxA->brush.color, view->m_colors[HMCLR_STRATUM_BK]);
    const Op* textA = rec.FindText("A");
    ASSERT_NE(textA, nullptr);
    EXPECT_EQ(textA->points[0], (HM_Point{245, -300}));
    EXPECT_EQ(textA->rect, (HM_Rect{80, -119, 410, -317}));
    EXPECT_EQ(textA->options, unsigned(HM_ETO_CLIPPED));
    EXPECT_EQ(textA->textAlign, unsigned(HM_TA_CENTER | HM_TA_BOTTOM));
    EXPECT_EQ(textA->fontHeight, -139);
    EXPECT_EQ(textA->color, view->m_colors[HMCLR_LABEL]);

    // A surface: an ellipse in the surface colours.
    const Op* ellipse = FindShape(rec, CRecordingDC::ELLIPSE, {700, -109, 1050, -327});
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(ellipse->pen.color, view->m_colors[HMCLR_SURFACE]);
    EXPECT_EQ(ellipse->brush.color, view->m_colors[HMCLR_SURFACE_BK]);
    EXPECT_EQ(rec.FindText("S")->color, view->m_colors[HMCLR_SURFACE_LABEL]);

    // An equal set shows the joined member labels.
    ASSERT_NE(FindShape(rec, CRecordingDC::ROUNDRECT, {1400, -109, 2100, -327}), nullptr);
    EXPECT_EQ(rec.FindText("3=5")->points[0], (HM_Point{1750, -300}));

    EXPECT_EQ(rec.OfKind(CRecordingDC::ROUNDRECT).size(), 5u);
    EXPECT_EQ(rec.OfKind(CRecordingDC::ELLIPSE).size(), 1u);
}

TEST_F(ViewFixture, SplitBoxOfAGroupMember)
{
    Paint();
    // G: box 210 … 560 on level 1, the right 2W show the group name.
    const Op* label = dc->FindText("G");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->points[0], (HM_Point{315, -736}));
    EXPECT_EQ(label->rect, (HM_Rect{220, -555, 410, -753}));
    EXPECT_EQ(Lines(*dc, {{420, -545}, {420, -753}}).size(), 1u);  // ends one pixel above the lower edge
    const Op* name = nullptr;
    for (const Op* op : dc->OfKind(CRecordingDC::TEXT))
        if (op->text == "1" && op->points[0].x == 490)
            name = op;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->points[0], (HM_Point{490, -708}));
    EXPECT_EQ(name->rect, (HM_Rect{430, -555, 550, -753}));
    EXPECT_EQ(name->fontHeight, -97);
    EXPECT_EQ(name->color, view->m_colors[HMCLR_GROUP]);

    // Round corners wider than 2W: the separator ends on the corner arc, 3 units inside.
    G->m_nRoundX = G->m_nRoundY = 100;
    Paint();
    EXPECT_EQ(Lines(*dc, {{420, -548}, {420, -750}}).size(), 1u);

    // Without group names the label uses the whole box.
    view->m_bShowRelationNumbers = false;
    Paint();
    EXPECT_EQ(dc->FindText("G")->points[0], (HM_Point{385, -736}));
    EXPECT_EQ(dc->FindText("1"), nullptr);
}

TEST_F(ViewFixture, DummiesSegmentsAndDirectionBoxes)
{
    Paint();
    const HM_COLORREF relation = view->m_colors[HMCLR_RELATION];
    struct Expect {
        Pts pts;
        const char* what;
    } lines[] = {
        {{{840, -545}, {840, -763}}, "dummy stroke"},
        {{{210, -327}, {350, -545}}, "A to G: lower edge middle to upper edge middle"},
        {{{840, -327}, {840, -545}}, "S to the dummy"},
        {{{840, -763}, {840, -981}}, "the dummy to B"},
        {{{420, -218}, {1400, -218}}, "same level: right edge of A to left edge of 3=5"},
        {{{1750, -327}, {1540, -545}}, "3=5 to C"},
    };
    for (const Expect& e : lines) {
        auto found = Lines(*dc, e.pts);
        ASSERT_EQ(found.size(), 1u) << e.what;
        EXPECT_EQ(found[0]->pen.color, relation) << e.what;
    }

    struct Box {
        HM_Rect rect;
        const char* what;
    } boxes[] = {
        {{327, -510, 373, -545}, "G below A: stands on G's upper edge"},
        {{817, -946, 863, -981}, "B below S"},
        {{420, -201, 466, -235}, "same level, later to the right: starts at A's right edge"},
        {{1727, -326, 1773, -361}, "3=5 above C: hangs from its lower edge"},
    };
    for (const Box& b : boxes) {
        const Op* op = FindShape(*dc, CRecordingDC::FILLRECT, b.rect);
        ASSERT_NE(op, nullptr) << b.what;
        EXPECT_EQ(op->color, relation) << b.what;
    }

    // Same level with the later stratum on the left: the box ends at the earlier one's left edge.
    std::swap(relEA->m_pLater, relEA->m_pEarlier);
    Paint();
    EXPECT_NE(FindShape(*dc, CRecordingDC::FILLRECT, {1354, -201, 1400, -235}), nullptr);
    std::swap(relEA->m_pLater, relEA->m_pEarlier);

    view->m_bShowDirection = false;
    Paint();
    EXPECT_EQ(dc->OfKind(CRecordingDC::FILLRECT).size(), 1u);  // the background only

    // Orthogonal: down to the track height, across, down to the lower end.
    view->m_bOrthogonal = true;
    doc.m_levelTracks[0] = 3;
    relAG->m_segments[0]->m_nTrack = 2;
    Paint();
    EXPECT_EQ(Lines(*dc, {{210, -327}, {210, -436}, {350, -436}, {350, -545}}).size(), 1u);
    // Segments within one level stay straight.
    EXPECT_EQ(Lines(*dc, {{420, -218}, {1400, -218}}).size(), 1u);
}

TEST_F(ViewFixture, SelectionColoursAndPrinting)
{
    view->m_pSelectedStratum = A;
    view->m_pSelectedRelation = relSB;
    Paint();
    const Op* boxA = FindShape(*dc, CRecordingDC::ROUNDRECT, {70, -109, 420, -327});
    EXPECT_EQ(boxA->pen.color, view->m_colors[HMCLR_STRATUM_SEL]);
    EXPECT_EQ(boxA->brush.color, view->m_colors[HMCLR_STRATUM_BK_SEL]);
    EXPECT_EQ(dc->FindText("A")->color, view->m_colors[HMCLR_LABEL_SEL]);
    // The selected relation is drawn over the rest: its dummy, both segments and its box.
    const HM_COLORREF sel = view->m_colors[HMCLR_RELATION_SEL];
    auto stroke = Lines(*dc, {{840, -545}, {840, -763}});
    ASSERT_EQ(stroke.size(), 2u);
    EXPECT_EQ(stroke[1]->pen.color, sel);
    EXPECT_EQ(dc->m_ops.back().kind, CRecordingDC::FILLRECT);
    EXPECT_EQ(dc->m_ops.back().color, sel);

    // Printing: no grid, no highlight.
    view->m_bPrinting = true;
    Paint();
    EXPECT_TRUE(dc->OfKind(CRecordingDC::PIXEL).empty());
    EXPECT_EQ(FindShape(*dc, CRecordingDC::ROUNDRECT, {70, -109, 420, -327})->pen.color,
              view->m_colors[HMCLR_STRATUM]);
    for (const Op& op : dc->m_ops)
        EXPECT_FALSE(op.kind == CRecordingDC::LINES && op.pen.color == sel);
    view->m_bPrinting = false;

    // The navigator's miniature: the stratum stays highlighted, the relation does not.
    view->m_bFitToNavigator = true;
    Paint();
    EXPECT_TRUE(dc->OfKind(CRecordingDC::PIXEL).empty());
    EXPECT_EQ(FindShape(*dc, CRecordingDC::ROUNDRECT, {70, -109, 420, -327})->pen.color,
              view->m_colors[HMCLR_STRATUM_SEL]);
    EXPECT_EQ(Lines(*dc, {{840, -545}, {840, -763}}).size(), 1u);
}

TEST_F(ViewFixture, OnlyVisibleLevelsAreVisited)
{
    // 40 pixels high: level 0 only.
    Paint(400, 40);
    EXPECT_NE(dc->FindText("A"), nullptr);
    EXPECT_EQ(dc->FindText("G"), nullptr);
    EXPECT_EQ(dc->FindText("B"), nullptr);
    EXPECT_TRUE(Lines(*dc, {{840, -545}, {840, -763}}).empty());  // the dummy on level 1
    EXPECT_EQ(Lines(*dc, {{840, -327}, {840, -545}}).size(), 1u);  // leaves level 0
    EXPECT_TRUE(Lines(*dc, {{840, -763}, {840, -981}}).empty());   // wholly below

    // Scrolled down to level 2: the segment from the dummy reaches into it.
    dc = std::make_unique<CRecordingDC>(HM_Size{400, 40});
    dc->SetMapMode(HM_MM_HIENGLISH);
    dc->SetViewportOrg(0, -90);  // 90 pixels = 938 units down
    view->OnDraw(*dc);
    EXPECT_NE(dc->FindText("B"), nullptr);
    EXPECT_EQ(dc->FindText("A"), nullptr);
    EXPECT_EQ(Lines(*dc, {{840, -763}, {840, -981}}).size(), 1u);
}

// The corner ellipse reaches the device as a size, the same whichever way the mapping turns y,
// and never larger than the box: otherwise the upper and lower corners round differently.
TEST_F(ViewFixture, BoxCornersReachTheDeviceAlikeForEitherYDirection)
{
    const CRecordingDC& rec = Paint();
    const Op* boxA = FindShape(rec, CRecordingDC::ROUNDRECT, {70, -109, 420, -327});
    ASSERT_NE(boxA, nullptr);
    EXPECT_EQ(boxA->device.box, (HM_Rect{7, 10, 40, 31}));
    EXPECT_EQ(boxA->device.cornerWidth, 7);
    EXPECT_EQ(boxA->device.cornerHeight, 4);

    CRecordingDC down;
    down.SetMapMode(HM_MM_ANISOTROPIC);
    down.SetWindowExt(1000, 1000);
    down.SetViewportExt(96, 96);
    const HM_DeviceRoundRect mirrored =
        down.DeviceRoundRect({70, 109, 420, 327}, boxA->cornerWidth, boxA->cornerHeight);
    EXPECT_EQ(mirrored.box, boxA->device.box);
    EXPECT_EQ(mirrored.cornerWidth, boxA->device.cornerWidth);
    EXPECT_EQ(mirrored.cornerHeight, boxA->device.cornerHeight);

    // A roundness over 100 % is held to the box.
    const HM_DeviceRoundRect full = down.DeviceRoundRect({70, 109, 420, 327}, 5000, -5000);
    EXPECT_EQ(full.cornerWidth, full.box.Width());
    EXPECT_EQ(full.cornerHeight, full.box.Height());
}

// Zoomed all the way out the grid keeps every few columns, so that its dots do not fuse.
TEST_F(ViewFixture, GridDotsStayApartAtTheSmallestZoom)
{
    while (view->CanZoomOut())
        view->ZoomOut(screen);
    const CRecordingDC& rec = Paint(800, 300);
    std::map<int32_t, std::vector<int32_t>> rows;
    for (const Op* op : rec.OfKind(CRecordingDC::PIXEL))
        rows[rec.LPtoDP(op->points[0]).y].push_back(rec.LPtoDP(op->points[0]).x);
    ASSERT_GE(rows.size(), 2u);
    for (auto it = std::next(rows.begin()); it != rows.end(); ++it)
        EXPECT_GE(it->first - std::prev(it)->first, 4);
    for (auto& [y, xs] : rows) {
        ASSERT_GE(xs.size(), 2u);
        for (std::size_t i = 1; i < xs.size(); ++i)
            EXPECT_GE(xs[i] - xs[i - 1], 4) << "row " << y;
    }
}
