// SPDX-License-Identifier: GPL-3.0-or-later
// The Colors dialog's palette geometry, its categories and its sample picture.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/RecordingDC.h"
#include "settings/ColorPalette.h"
#include "settings/ColorSample.h"

// Checks the tables and geometry behind the colour palette without a window, then draws the sample
// picture into a recording context and reads back the colours it used. Swatch rectangles and hit
// tests come from the same layout object, so where a swatch is drawn and where it is clicked must
// agree. The category test covers indices 0 to 17, the same range as the colour array handed to
// the sample.
TEST(ColorPalette, IndexOfTheSixteenColoursOnly)
{
    for (int i = 0; i < HM_PALETTE_COLORS; ++i)
        EXPECT_EQ(HM_PaletteIndexOf(kPaletteColors[i]), i);
    EXPECT_EQ(HM_PaletteIndexOf(HM_RGB(255, 0, 255)), 5);
    EXPECT_EQ(HM_PaletteIndexOf(HM_RGB(1, 2, 3)), -1);
    EXPECT_EQ(HM_PaletteIndexOf(HM_RGB(0, 255, 255) + 1), -1);
}

TEST(ColorPalette, SwatchesCentredAlongTheLongerSideAndHitWithAMargin)
{
    // The side is cut into 7 units, four swatches and three gaps of equal width: 70 / 7 = 10. The
    // spare width is halved for the offset, (140 - 70) / 2 = 35. Swatch 5 then starts at 35 + 2 *
    // 10 = 55.
    HM_PaletteLayout wide(140, 70);  // swatch 10, grid 70 wide in 140
    EXPECT_EQ(wide.nSwatch, 10);
    EXPECT_EQ(wide.nOffsetX, 35);
    EXPECT_EQ(wide.nOffsetY, 0);
    EXPECT_EQ(wide.SwatchRect(0), (HM_Rect{35, 0, 45, 10}));
    EXPECT_EQ(wide.SwatchRect(5), (HM_Rect{55, 20, 65, 30}));  // row 1, column 1
    EXPECT_EQ(wide.SwatchRect(15), (HM_Rect{95, 60, 105, 70}));
    EXPECT_EQ(wide.HitTest({53, 18}), 5);   // two pixels outside still hits
    EXPECT_EQ(wide.HitTest({52, 18}), -1);  // the space between swatches
    EXPECT_EQ(wide.HitTest({66, 31}), 5);
    EXPECT_EQ(wide.HitTest({0, 0}), -1);
    // 72 / 7 leaves 2 pixels over, which do not go into the offset; only the longer side is
    // centred, (100 - 70) / 2 = 15.
    HM_PaletteLayout tall(72, 100);
    EXPECT_EQ(tall.nSwatch, 10);
    EXPECT_EQ(tall.nOffsetX, 0);
    EXPECT_EQ(tall.nOffsetY, 15);
}

TEST(ColorPalette, CategoriesCoverEveryColourOnce)
{
    // A multiset keeps duplicates, so an index listed in two categories counts 2 and fails just as
    // a missing one does with 0.
    std::multiset<int> seen;
    for (const HM_ColorCategory& c : HM_ColorCategories()) {
        bool selectedIsItem = false;
        for (auto [name, index] : c.items) {
            seen.insert(index);
            selectedIsItem |= name == c.nSelectedItemId;
        }
        EXPECT_TRUE(selectedIsItem) << c.nNameId;
    }
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(seen.count(i), 1u) << i;
}

TEST(ColorSample, SampleKindDrawsTheSecondObjectInSelectedColours)
{
    HM_COLORREF colors[18];
    // Every entry gets its own red value, so a recorded colour points back to exactly one index:
    // colors[13] is red 14.
    for (int i = 0; i < 18; ++i)
        colors[i] = HM_RGB(i + 1, 0, 0);
    HM_LogFont font;
    font.SetFaceName("Arial");
    auto draw = [&](int kind) {
        auto dc = std::make_unique<CRecordingDC>(HM_Size{300, 200});
        HM_DrawColorSample(*dc, colors, font, kind, 300, 200, HM_ColorSampleTexts());
        return dc;
    };
    auto brushes = [](const CRecordingDC& dc, CRecordingDC::Kind kind) {
        std::vector<HM_COLORREF> out;
        for (const auto& op : dc.m_ops)
            if (op.kind == kind)
                out.push_back(op.brush.color);
        return out;
    };
    auto plain = draw(1);
    EXPECT_EQ(plain->m_ops.front().kind, CRecordingDC::FILLRECT);
    EXPECT_EQ(plain->m_ops.front().color, colors[13]);
    EXPECT_EQ(brushes(*plain, CRecordingDC::ROUNDRECT), (std::vector<HM_COLORREF>{colors[14], colors[14]}));
    EXPECT_EQ(brushes(*plain, CRecordingDC::ELLIPSE), (std::vector<HM_COLORREF>{colors[16], colors[16]}));
    // The temporary recording lives until the end of the full expression, and the helper returns
    // its list by value, so nothing outlives it here.
    EXPECT_EQ(brushes(*draw(2), CRecordingDC::ROUNDRECT), (std::vector<HM_COLORREF>{colors[14], colors[15]}));
    EXPECT_EQ(brushes(*draw(3), CRecordingDC::ELLIPSE), (std::vector<HM_COLORREF>{colors[16], colors[17]}));
    // The relation from the second surface turns to the selected relation colour.
    auto relationPens = [](const CRecordingDC& dc) {
        // Lines in colors[0] and colors[1] are filtered out, which leaves the relation pens in
        // drawing order.
        std::vector<HM_COLORREF> out;
        for (const auto& op : dc.m_ops)
            if (op.kind == CRecordingDC::LINES && op.pen.color != HM_RGB(1, 0, 0) && op.pen.color != HM_RGB(2, 0, 0))
                out.push_back(op.pen.color);
        return out;
    };
    EXPECT_EQ(relationPens(*draw(4)), (std::vector<HM_COLORREF>{colors[8], colors[9]}));
    EXPECT_EQ(relationPens(*plain), (std::vector<HM_COLORREF>{colors[8], colors[8]}));
    // The group label of the second box in the selected group colour with the stratum kind.
    std::vector<HM_COLORREF> groupTexts;
    // Held: a loop over a member of the temporary would read the recording after its deletion.
    auto grouped = draw(2);
    for (const auto& op : grouped->m_ops)
        if (op.kind == CRecordingDC::TEXT && op.text == "1")
            groupTexts.push_back(op.color);
    EXPECT_EQ(groupTexts, (std::vector<HM_COLORREF>{colors[10], colors[11]}));
}
