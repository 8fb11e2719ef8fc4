// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "LayoutFixture.h"

namespace {
// Looks strata up by label after the layout. A label must exist in the document, since the result
// is used without a test.
struct Laid {
    CHarrisMatrixDoc doc;
    int32_t Level(const std::string& label) { return FindStratum(doc, label)->m_nLevel; }
    int32_t Position(const std::string& label) { return FindStratum(doc, label)->m_nPosition; }
};

// The limits and the increment are set after PlainSettings and before GenerateDrawing. Passes and
// horizontal placement are both 0, so the order and positions the tests read are not reworked by
// either.
void Lay(Laid& l, const SyntheticMatrix& m, int32_t increment = 0, int32_t minPer = 5, int32_t maxPer = 100)
{
    BuildDocument(m, l.doc);
    PlainSettings(l.doc);
    l.doc.m_properties.m_nLevelIncrement = increment;
    l.doc.m_properties.m_nMinStrataPerLevel = minPer;
    l.doc.m_properties.m_nMaxStrataPerLevel = maxPer;
    l.doc.m_properties.m_nPasses = 0;
    l.doc.m_properties.m_nHorizontalPlacement = 0;
    l.doc.GenerateDrawing();
}
}  // namespace

TEST(AssignLevels, ChainLevelsWithAndWithoutIncrement)
{
    SyntheticMatrix chain = MakeMatrix({"A", "B", "C"}, {{"A", "B"}, {"B", "C"}});
    Laid plain;
    Lay(plain, chain);
    EXPECT_EQ(plain.Level("A"), 0);
    EXPECT_EQ(plain.Level("B"), 1);
    EXPECT_EQ(plain.Level("C"), 2);
    EXPECT_EQ(CountDummies(plain.doc), 0u);

    Laid spaced;
    // An increment of 1 leaves one empty level between neighbours, giving 0, 2 and 4. Each of the
    // two relations then crosses one level and needs one dummy, which cuts it into two segments.
    Lay(spaced, chain, 1);
    EXPECT_EQ(spaced.Level("A"), 0);
    EXPECT_EQ(spaced.Level("B"), 2);
    EXPECT_EQ(spaced.Level("C"), 4);
    EXPECT_EQ(CountDummies(spaced.doc), 2u);
    for (HMCRelation* r : spaced.doc.m_relationList) {
        ASSERT_EQ(r->m_dummies.size(), 1u);
        EXPECT_EQ(r->m_dummies[0]->m_nLevel, r->m_pLater->m_nLevel + 1);
        EXPECT_EQ(r->m_segments.size(), 2u);
    }
}

TEST(AssignLevels, PacksLevelsFromPositionOneInQueueOrder)
{
    // Higher strata first; equal heights: more relations to later strata first.
    Laid l;
    // A has height 2 and X height 0, so A comes first although X is listed first. B and D tie with
    // height 1 and one later relation each, and keep the order in which they were given.
    Lay(l, MakeMatrix({"X", "A", "B", "C", "D"}, {{"A", "B"}, {"B", "C"}, {"D", "C"}, {"A", "D"}}));
    EXPECT_EQ(LevelLabels(l.doc, 0), (std::vector<std::string>{"A", "X"}));
    EXPECT_EQ(l.Position("A"), 1);
    EXPECT_EQ(l.Position("X"), 1 + 5 + 1);
    EXPECT_EQ(LevelLabels(l.doc, 1), (std::vector<std::string>{"B", "D"}));
    // C waits for both B and D on level 1.
    EXPECT_EQ(l.Level("C"), 2);
}

TEST(AssignLevels, WidthLimits)
{
    SyntheticMatrix m = MakeMatrix({"A", "B", "X"}, {{"A", "B"}});
    // One stratum per level: the unrelated stratum, of height 0 and without later relations,
    // spills below the chain.
    Laid narrow;
    // On level 0, A wins with height 1 against 0. On level 1, B and X both have height 0, and B
    // goes first for its relation to A.
    Lay(narrow, m, 0, 1, 1);
    EXPECT_EQ(narrow.Level("A"), 0);
    EXPECT_EQ(narrow.Level("B"), 1);
    EXPECT_EQ(narrow.Level("X"), 2);

    // The minimum fills a level past the maximum.
    Laid crowded;
    Lay(crowded, MakeMatrix({"1", "2", "3", "4", "5", "6"}, {}), 0, 5, 1);
    EXPECT_EQ(LevelLabels(crowded.doc, 0).size(), 5u);
    EXPECT_EQ(LevelLabels(crowded.doc, 1), (std::vector<std::string>{"6"}));
}

TEST(AssignLevels, ContemporaryGroupStaysOnOneLevel)
{
    // G2 alone would be ready one level before G1.
    SyntheticMatrix m =
        MakeMatrix({"A", "B", "G1", "G2", "C"}, {{"A", "B"}, {"B", "G1"}, {"A", "G2"}, {"G1", "C"}}, {{"G1", "G2"}});
    // G1 must wait for B on level 1, so the pair goes to level 2 and C to level 3. With a maximum
    // of 1 the result is the same: the group exceeds the limit rather than being split.
    for (int32_t maxPer : {100, 1}) {
        Laid l;
        Lay(l, m, 0, 1, maxPer);
        EXPECT_EQ(l.Level("G1"), l.Level("G2")) << maxPer;
        EXPECT_EQ(l.Level("G1"), 2) << maxPer;
        EXPECT_EQ(l.Level("C"), 3) << maxPer;
    }
}
