// SPDX-License-Identifier: GPL-3.0-or-later
// Finding strata and relations by label, and where the view scrolls to show them.
#include <algorithm>

#include "platform/Codepage.h"
#include "view/FindPlacement.h"
#include "view/NavigatorGeometry.h"
#include "ViewFixture.h"

TEST(Cp1252Case, FoldsAccentedLettersButNotSigns)
{
    EXPECT_TRUE(Cp1252EqualNoCase("Grube \xC4-12", "GRUBE \xE4-12"));    // Ä ä
    EXPECT_TRUE(Cp1252EqualNoCase("\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"));  // Š Œ Ž Ÿ
    EXPECT_FALSE(Cp1252EqualNoCase("\xD7", "\xF7"));                       // × is not ÷
    EXPECT_FALSE(Cp1252EqualNoCase("A", "AB"));
}

TEST(Cp1252Case, NaturalOrderComparesNumbersByValue)
{
    std::vector<std::string> labels = {"10", "2", "1001a", "1001", "Pit 10", "pit 9", "007", "7", "b", "A", "a",
                                       "1001=1002", "", "x\xE4" "10", "X\xC4" "9"};
    std::sort(labels.begin(), labels.end(), Cp1252NaturalLess);
    EXPECT_EQ(labels, (std::vector<std::string>{"", "2", "007", "7", "10", "1001", "1001=1002", "1001a", "A", "a",
                                                "b", "pit 9", "Pit 10", "X\xC4" "9", "x\xE4" "10"}));
    EXPECT_FALSE(Cp1252NaturalLess("2", "2"));
}

TEST_F(ViewFixture, FindStratumIgnoresCaseAndNeedsTheWholeEqualLabel)
{
    EXPECT_EQ(view->FindStratumNode("a"), A);
    EXPECT_EQ(view->FindStratumNode("s"), S);  // a surface
    EXPECT_EQ(view->FindStratumNode("3=5"), E);
    EXPECT_EQ(view->FindStratumNode("3"), nullptr);
    EXPECT_EQ(view->FindStratumNode("5"), nullptr);
    EXPECT_EQ(view->FindStratumNode(""), nullptr);
}

TEST_F(ViewFixture, FindPartOfALabelGoesOnAfterTheLastMatchAndWrapsRound)
{
    // Node order: A, S, 3=5, G, C, B.
    EXPECT_EQ(view->FindStratumNode("=", true), E);
    EXPECT_EQ(view->FindStratumNode("5", true), E);
    EXPECT_TRUE(Cp1252ContainsNoCase("Grube \xC4-12", "\xE4-1"));
    EXPECT_FALSE(Cp1252ContainsNoCase("ab", ""));
    A->SetLabel("pit 12", 0);
    C->SetLabel("PIT 3", 0);
    EXPECT_EQ(view->FindStratumNode("pit", true), A);
    EXPECT_EQ(view->FindStratumNode("pit", true, A), C);
    EXPECT_EQ(view->FindStratumNode("pit", true, C), A);  // round to the start
    EXPECT_EQ(view->FindStratumNode("pit", true, B), A);
    EXPECT_EQ(view->FindStratumNode("it 1", true, A), A);  // the only one finds itself again
    EXPECT_EQ(view->FindStratumNode("pit", false, A), nullptr);  // exact: the whole label
    EXPECT_EQ(view->FindStratumNode("PIT 3", false, C), C);      // and always the first
    EXPECT_EQ(view->FindRelationObject("pit", "g", true), relAG);
    EXPECT_EQ(view->FindRelationObject("it", "", true), nullptr);
}

TEST(FindPlacement, MovesTheTargetToTheLargestFreePartThatHoldsIt)
{
    const HM_Rect client{0, 0, 800, 600};
    // A cover in the middle-left: the part right of it is the largest.
    EXPECT_EQ(HM_MoveClearOf(client, {100, 200, 400, 400}, {350, 290, 410, 310}), (HM_Point{220, 0}));
    // A target the cover leaves free stays.
    EXPECT_EQ(HM_MoveClearOf(client, {100, 200, 400, 400}, {500, 290, 560, 310}), (HM_Point{0, 0}));
    // A wide cover: above or below, the larger one, moving only up or down.
    EXPECT_EQ(HM_MoveClearOf(client, {0, 100, 800, 250}, {300, 150, 360, 170}), (HM_Point{0, 265}));
    // A target wider than every part beside the cover goes where it fits (below), not to the
    // larger part on the left, and as far left as it must to lie inside.
    EXPECT_EQ(HM_MoveClearOf(client, {500, 0, 700, 400}, {560, 100, 1100, 120}), (HM_Point{-300, 390}));
    // A cover outside the client area hides nothing.
    EXPECT_EQ(HM_MoveClearOf(client, {900, 0, 1000, 100}, {850, 0, 950, 50}), (HM_Point{0, 0}));
}

TEST_F(ViewFixture, FindRelationByLaterThenEarlierLabel)
{
    EXPECT_EQ(view->FindRelationObject("a", "G"), relAG);
    EXPECT_EQ(view->FindRelationObject("G", "A"), nullptr);  // swapped
    EXPECT_EQ(view->FindRelationObject("3=5", "a"), relEA);
    EXPECT_EQ(view->FindRelationObject("s", "b"), relSB);    // through a dummy
    EXPECT_EQ(view->FindRelationObject("3", "a"), nullptr);
}

TEST_F(ViewFixture, MiddleScrollPositionStaysInsideTheDiagram)
{
    // 50 positions of W = 70 and 15 levels of 436: 3500 × 6540.
    ASSERT_EQ(view->TotalSize(), (HM_Size{3500, 6540}));
    struct Case {
        HM_Rect target;
        HM_Size client;
        HM_Point expected;
    } cases[] = {
        {{1000, -3000, 1200, -2800}, {1000, 1000}, {600, -2400}},   // centred
        {{1000, -3000, 1200, -2800}, {999, 1000}, {601, -2400}},    // halves toward zero
        {{3300, -3000, 3500, -2800}, {1000, 1000}, {2500, -2400}},  // right edge: no further
        {{0, -3000, 70, -2800}, {1000, 1000}, {0, -2400}},          // left edge
        {{1000, -300, 1200, -100}, {1000, 1000}, {600, 0}},         // top
        {{1000, -6540, 1200, -6340}, {1000, 1000}, {600, -5540}},   // bottom
        {{1000, -3000, 1200, -2800}, {5000, 8000}, {0, 0}},         // client larger than the diagram
    };
    for (const Case& c : cases)
        EXPECT_EQ(view->MiddleScrollPosition(c.target, c.client), c.expected)
            << c.target.left << "," << c.target.top << " in " << c.client.cx;
}

TEST_F(ViewFixture, RelationFindRectIsBothBoxesCutToTheClientSize)
{
    HM_Rect a = view->NodeRect(A), g = view->NodeRect(G);
    HM_Rect whole = view->RelationFindRect(relAG, {10000, 10000});
    EXPECT_EQ(whole, (HM_Rect{a.left, g.bottom, g.right, a.top}));
    HM_Rect cut = view->RelationFindRect(relAG, {100, 100});
    EXPECT_EQ(cut, (HM_Rect{a.left, a.top - 100, a.left + 100, a.top}));
}

TEST(NavigatorGeometry, RectangleShiftedIntoTheClientKeepsItsSize)
{
    const HM_Rect client{0, -1000, 2000, 0};  // normalised: y upward, the diagram below 0
    struct Case {
        HM_Rect r, expected;
    } cases[] = {
        {{100, -500, 400, -300}, {100, -500, 400, -300}},   // inside: unchanged
        {{-50, -500, 250, -300}, {0, -500, 300, -300}},     // beyond the left edge
        {{1900, -500, 2200, -300}, {1700, -500, 2000, -300}},
        {{100, -1100, 400, -900}, {100, -1000, 400, -800}}, // below the diagram
        {{100, -100, 400, 100}, {100, -200, 400, 0}},       // above
        {{400, -300, 100, -500}, {100, -500, 400, -300}},   // given the other way round
    };
    for (const Case& c : cases)
        EXPECT_EQ(HM_ShiftRectInto(c.r, client), c.expected) << c.r.left << "," << c.r.top;
    // Wider than the client: the left edge wins.
    EXPECT_EQ(HM_ShiftRectInto({-10, -500, 2500, -300}, client).left, 0);
    EXPECT_EQ(HM_UpperLeftOf({300, -500, 100, -200}), (HM_Point{100, -200}));
}
