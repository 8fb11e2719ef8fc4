// SPDX-License-Identifier: GPL-3.0-or-later
// Placement of nodes in a level: insertion point, shifting right neighbours, tied pairs.
#include "support/EditFixture.h"

namespace {
// The tests of this group place nodes in single levels and read back the positions. Neighbouring
// nodes keep one free column between them, which is where most of the expected numbers come from.
class LevelTest : public EditTest {};

// Returns the positions in the order of the node list, unsorted, so a comparison checks the list
// order along with the places. Dummies in the level are included.
std::vector<int32_t> Positions(const CHarrisMatrixDoc& doc, int32_t level)
{
    std::vector<int32_t> out;
    for (HMCObject* n : doc.m_nodeList)
        if (n->m_nLevel == level)
            out.push_back(n->m_nPosition);
    return out;
}
}  // namespace

TEST_F(LevelTest, InsertionLandsRightOfACoveringNodeAndShiftsCrowdedNeighbours)
{
    Stratum(2, 1, "ab");  // width 6, covers 1 … 6
    HMCStratum* s = Stratum(2, 3, "cd");
    ASSERT_TRUE(s);
    // Column 3 lies inside 'ab', so the new node goes behind it: 1 + width 6 + one free column =
    // 8.
    EXPECT_EQ(s->m_nPosition, 8);

    Stratum(4, 6, "ef");
    Stratum(4, 13, "gh");
    Stratum(4, 30, "ij");
    // Nothing covers column 5, so 'kl' stays there and takes 5 to 10. 'ef' has to move from 6 to
    // 12, which pushes 'gh' from 13 to 19. That one ends at 24, so 'ij' at 30 is left alone.
    ASSERT_TRUE(Stratum(4, 5, "kl"));
    EXPECT_EQ(Positions(doc, 4), (std::vector<int32_t>{5, 12, 19, 30}));
    EXPECT_CONSISTENT(doc);

    // Position 0 or less with nothing before it lands at 1.
    ASSERT_TRUE(Stratum(7, 10, "x"));
    ASSERT_TRUE(Stratum(7, -5, "y"));
    EXPECT_EQ(Positions(doc, 7), (std::vector<int32_t>{1, 10}));
    EXPECT_CONSISTENT(doc);
}

TEST_F(LevelTest, InsertionIntoAnEmptyLevelKeepsListOrderAcrossLevels)
{
    Stratum(5, 10, "a");
    Stratum(1, 10, "b");
    Stratum(3, 10, "c");
    Stratum(0, 10, "d");
    std::vector<int32_t> levels;
    for (HMCObject* n : doc.m_nodeList)
        levels.push_back(n->m_nLevel);
    // The strata were created in the order 5, 1, 3, 0, yet the node list must be sorted by level.
    EXPECT_EQ(levels, (std::vector<int32_t>{0, 1, 3, 5}));
    EXPECT_CONSISTENT(doc);
}

TEST_F(LevelTest, RefusedShiftLeavesNoTraceAfterRollback)
{
    Stratum(2, 6, "ef");
    HMCStratum* pinned = Stratum(2, 13, "gh");
    // Without this flag the node may not be pushed right. 'kl' at 5 would send 'ef' to 12 and that
    // one would run into 'gh' at 13, so the whole insertion has to fail.
    pinned->m_nFlags &= ~HMC_FLAG_SHIFT_RIGHT;
    std::string before = DumpDocument(doc);
    std::size_t undo = doc.m_undoList.GetCount();
    EXPECT_EQ(Stratum(2, 5, "kl"), nullptr);
    // This refusal shows only in the null result and sets no error, unlike the one for tied nodes.
    EXPECT_EQ(doc.m_pError, nullptr);
    EXPECT_EQ(DumpDocument(doc), before);
    EXPECT_EQ(doc.m_undoList.GetCount(), undo);
    EXPECT_CONSISTENT(doc);
}

TEST_F(LevelTest, TiedInsertionPointIsRefusedButDummiesGoRightOfTheTiedRun)
{
    Stratum(3, 1, "A1");                 // 1 … 6
    HMCStratum* b = Stratum(3, 8, "B2");  // 8 … 13
    HMCStratum* c = Stratum(3, 15, "C3"); // 15 … 20
    HMCStratum* d = Stratum(3, 23, "D4"); // 23 … 28
    b->m_nFlags |= HMC_FLAG_TIED;
    c->m_nFlags |= HMC_FLAG_TIED;
    std::string before = DumpDocument(doc);

    // Column 3 is inside 'A1', so the place would be between 'A1' and the tied 'B2'.
    EXPECT_EQ(Stratum(3, 3, "new"), nullptr);
    EXPECT_EQ(ErrorCode(), HM_ERR_PLACEMENT);
    EXPECT_EQ(ErrorText(), "Cannot insert an object in diagram.\n The objects 'A1' and  'B2' are connected by a relation.");
    EXPECT_EQ(doc.m_pError->m_nErrLevel, 3);
    EXPECT_EQ(doc.m_pError->m_nErrPosition, 21);  // right end (position + width) of the tied run B2, C3
    EXPECT_EQ(DumpDocument(doc), before);

    // Clears the refusal above, so that the check for no error below speaks for the dummy alone.
    doc.SetError(nullptr);
    HMCDummy* dummy = doc.CreateDummy(3, 3);
    ASSERT_TRUE(dummy);
    // The tied run ends at 21, and one free column puts the dummy at 22.
    EXPECT_EQ(dummy->m_nPosition, 22);
    EXPECT_EQ(d->m_nPosition, 23);  // a width-0 dummy at 22 needs only position 23
    EXPECT_EQ(doc.m_pError, nullptr);
    EXPECT_GE(doc.m_nPositions, 21 + 50);
    EXPECT_CONSISTENT(doc);
}

TEST_F(LevelTest, DummiesAreDeletedOnlyWithoutSegmentsAndMoveWithinTheirLevel)
{
    HMCStratum* a = Stratum(0, 1, "a");
    HMCStratum* b = Stratum(2, 1, "b");
    HMCRelation* r = Later(a, b);
    ASSERT_TRUE(r);
    HMCDummy* routed = r->m_dummies.at(0);
    std::string before = DumpDocument(doc);
    // The dummy carries the route from level 0 to level 2. As long as segments meet in it, the
    // deletion is refused and nothing changes.
    EXPECT_FALSE(doc.DeleteDummy(routed));
    EXPECT_EQ(DumpDocument(doc), before);

    HMCDummy* lone = doc.CreateDummy(1, 30);
    ASSERT_TRUE(doc.MoveDummy(lone, 40, true));
    EXPECT_EQ(lone->m_nPosition, 40);
    EXPECT_TRUE(doc.DeleteDummy(lone));
    EXPECT_CONSISTENT(doc);
    ASSERT_TRUE(doc.Undo());  // the deletion
    ASSERT_TRUE(doc.Undo());  // the move
    // Reads through the pointer taken before the deletion, so undo must bring back the same object
    // and not a copy.
    EXPECT_EQ(lone->m_nPosition, 30);
    EXPECT_CONSISTENT(doc);
}

TEST_F(LevelTest, GridFollowsContentButNeverBelowTheDefault)
{
    // 10 is below both defaults, 15 levels and 50 positions.
    EXPECT_FALSE(doc.SetGridSize(50, 10));
    CreateStratumRequest rq;
    rq.nLevel = 30;
    rq.nPosition = 100;
    rq.bNotify = true;
    HMCStratum* s = doc.CreateStratum(rq);
    ASSERT_TRUE(s);
    // The grid keeps 5 levels beyond the lowest node and 50 columns beyond the rightmost one: 30 +
    // 5 = 35.
    EXPECT_EQ(doc.m_nLevels, 35);
    EXPECT_EQ(doc.m_nPositions, 100 + s->GetWidth() + 50);
    ASSERT_FALSE(view.hints.empty());
    EXPECT_EQ(view.hints.back().m_nHintFlags, HINT_REDRAW | HINT_GRID_RESIZED);
    EXPECT_EQ(view.hints.back().m_nNewLevels, 35);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.m_nLevels, 15);
    EXPECT_EQ(doc.m_nPositions, 50);
    // Undo shrinks the grid back to the default. Its hint also resets the selection, with a single
    // null object in place of a stratum.
    EXPECT_EQ(view.hints.back().m_nHintFlags, HINT_REDRAW | HINT_GRID_RESIZED | HINT_SELECT_STRATUM | HINT_SELECT_RELATION);
    EXPECT_EQ(view.hints.back().m_hintObjects, std::vector<HMCObject*>{nullptr});
    EXPECT_CONSISTENT(doc);
}
