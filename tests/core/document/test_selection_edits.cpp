// SPDX-License-Identifier: GPL-3.0-or-later
// Edits of many strata at once: one undo step each, all or nothing.
#include "support/EditFixture.h"
#include "undo/Cmd_Composite.h"

namespace {
class SelectionEdits : public EditTest {
protected:
    // Strata 1 … 4 on level 2 at positions 2, 10, 18, 26; 5 below the first, later than 6.
    void SetUp() override
    {
        EditTest::SetUp();
        for (int i = 0; i < 4; ++i)
            row.push_back(Stratum(2, 2 + 8 * i, std::to_string(i + 1)));
        below = Stratum(5, 2, "5");
        other = Stratum(8, 2, "6");
        ASSERT_NE(Later(below, other), nullptr);
    }
    std::vector<HMCStratum*> row;
    HMCStratum* below = nullptr;
    HMCStratum* other = nullptr;
};
}  // namespace

TEST_F(SelectionEdits, MoveAllByTheSameOffsetAsOneStep)
{
    const std::string before = DumpDocument(doc);
    const std::size_t undo = doc.m_undoList.GetCount();
    // Right by three: the rightmost goes first, so none lands on a neighbour still in place.
    ASSERT_TRUE(doc.MoveStrata({row[0], row[1], row[2], below}, 1, 3));
    EXPECT_EQ(row[0]->m_nLevel, 3);
    EXPECT_EQ(row[0]->m_nPosition, 5);
    EXPECT_EQ(row[2]->m_nPosition, 21);
    EXPECT_EQ(below->m_nLevel, 6);
    EXPECT_EQ(row[3]->m_nLevel, 2);
    ASSERT_EQ(doc.m_undoList.GetCount(), undo + 1);
    EXPECT_EQ(doc.m_undoList.GetHead()->m_strName, "Move strata");
    EXPECT_CONSISTENT(doc);
    UndoRedoRoundTrip(before);

    // Past the top of the grid: nothing moves, nothing is recorded.
    const std::string now = DumpDocument(doc);
    const std::size_t steps = doc.m_undoList.GetCount();
    EXPECT_FALSE(doc.MoveStrata({row[0], row[3]}, -5, 0));
    EXPECT_EQ(DumpDocument(doc), now);
    EXPECT_EQ(doc.m_undoList.GetCount(), steps);
}

TEST_F(SelectionEdits, DeleteAllAsOneStep)
{
    const std::string before = DumpDocument(doc);
    const std::size_t undo = doc.m_undoList.GetCount();
    ASSERT_TRUE(doc.DeleteStrata({row[1], below, row[3]}));
    EXPECT_EQ(Strata().size(), 3u);
    EXPECT_TRUE(doc.m_relationList.IsEmpty());
    ASSERT_EQ(doc.m_undoList.GetCount(), undo + 1);
    EXPECT_EQ(doc.m_undoList.GetHead()->m_strName, "Delete strata");
    EXPECT_CONSISTENT(doc);
    UndoRedoRoundTrip(before);
}
