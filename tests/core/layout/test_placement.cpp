// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "layout/Alg_Sugiyama.h"

namespace {
// Level 0: P (width 14) at 1, U (width 8) at 16, centred at 20. Level 1: Y under P at 1, X
// (width 8) under U at 7.
void LayOut(CHarrisMatrixDoc& doc, int32_t placement, int32_t xFlags)
{
    BuildDocument(MakeMatrix({"pppppppppp", "wxyz", "Y", "abcd"}, {{"pppppppppp", "Y"}, {"wxyz", "abcd"}}), doc);
    PlainSettings(doc);
    doc.m_properties.m_nPasses = 0;
    doc.m_properties.m_nHorizontalPlacement = 0;
    doc.GenerateDrawing();
    FindStratum(doc, "abcd")->m_nFlags = xFlags;
    doc.m_properties.m_nHorizontalPlacement = placement;
    Alg_Sugiyama alg(&doc);
    alg.PlaceHorizontally();
}
}  // namespace

TEST(PlaceHorizontally, MovesUnderNeighboursWithinTheFreeRoom)
{
    struct Case {
        const char* name;
        int32_t placement;
        int32_t xFlags;
        int32_t p, u, y, x;
    };
    const Case cases[] = {
        // Packed positions of level assignment stay.
        {"no placement", 0, 15, 1, 16, 1, 7},
        // X centres under U (20 - 8/2 = 16); Y under P's centre 8 (8 - 2 = 6); P at 1 and U,
        // held by the placed P, cannot move left.
        {"one sweep", 1, 15, 1, 16, 6, 16},
        {"two sweeps", 2, 15, 1, 16, 6, 16},
        // X may not move right: Y would have to push it and moves only into the free room,
        // which is none.
        {"blocked push", 1, 15 & ~8, 1, 16, 1, 7},
    };
    for (const Case& c : cases) {
        CHarrisMatrixDoc doc;
        LayOut(doc, c.placement, c.xFlags);
        EXPECT_EQ(FindStratum(doc, "pppppppppp")->m_nPosition, c.p) << c.name;
        EXPECT_EQ(FindStratum(doc, "wxyz")->m_nPosition, c.u) << c.name;
        EXPECT_EQ(FindStratum(doc, "Y")->m_nPosition, c.y) << c.name;
        EXPECT_EQ(FindStratum(doc, "abcd")->m_nPosition, c.x) << c.name;
    }
}

TEST(PlaceHorizontally, LastPassTreatsOneBorderLevel)
{
    // top (7 wide) and side (8) on level 0 over m (5), bottom (10) under m.
    // One sweep: down, then the top level against the level below (top follows m and pushes the
    // unplaced side along). Two sweeps: down, up (bottom has nothing below and gives up half its
    // width), then the bottom level against the level above.
    struct Case {
        int32_t placement;
        int32_t top, side, m, bottom;
    };
    for (const Case& c : {Case{1, 5, 13, 6, 3}, Case{2, 3, 11, 4, 1}}) {
        CHarrisMatrixDoc doc;
        BuildDocument(MakeMatrix({"top", "side", "m", "bottom"}, {{"top", "m"}, {"m", "bottom"}, {"side", "m"}}), doc);
        PlainSettings(doc);
        doc.m_properties.m_nPasses = 0;
        doc.m_properties.m_nHorizontalPlacement = c.placement;
        doc.GenerateDrawing();
        EXPECT_EQ(FindStratum(doc, "top")->m_nPosition, c.top) << c.placement;
        EXPECT_EQ(FindStratum(doc, "side")->m_nPosition, c.side) << c.placement;
        EXPECT_EQ(FindStratum(doc, "m")->m_nPosition, c.m) << c.placement;
        EXPECT_EQ(FindStratum(doc, "bottom")->m_nPosition, c.bottom) << c.placement;
    }
}
