// SPDX-License-Identifier: GPL-3.0-or-later
// Rollbacks that must leave nothing behind, and the release of owned objects for every discard
// reason (the sanitizer build reports any leak or double release).
#include "support/EditFixture.h"
#include "undo/Cmd_Composite.h"

namespace {
class RollbackTest : public EditTest {
protected:
    struct Snapshot {
        std::string dump;
        std::vector<uint8_t> bytes;
        std::size_t undo;
        std::size_t redo;
    };
    Snapshot Take() { return {DumpDocument(doc), SaveBytes(doc), doc.m_undoList.GetCount(), doc.m_redoList.GetCount()}; }
    void ExpectUnchanged(const Snapshot& s)
    {
        EXPECT_EQ(DumpDocument(doc), s.dump);
        EXPECT_EQ(SaveBytes(doc), s.bytes);
        EXPECT_EQ(doc.m_undoList.GetCount(), s.undo);
        EXPECT_EQ(doc.m_redoList.GetCount(), s.redo);
        EXPECT_EQ(doc.m_nTransactionDepth, 0);
        EXPECT_CONSISTENT(doc);
    }
};
}  // namespace

TEST_F(RollbackTest, FailingFillOfAllRoutesLeavesTheRoutingTracksAsTheyWere)
{
    HMCStratum* s = Stratum(0, 1, "S");
    HMCStratum* y = Stratum(0, 20, "Y");
    HMCStratum* x = Stratum(3, 30, "X");
    ASSERT_TRUE(Later(s, x));  // runs diagonally through the gap below level 0
    ASSERT_TRUE(Later(s, y));  // neighbours now
    ASSERT_TRUE(doc.ClearAllRoutes(s));
    Stratum(0, 10, "M");  // S and Y are no longer neighbours
    doc.SetError(nullptr);
    Snapshot before = Take();
    ASSERT_EQ(doc.m_levelTracks[0], 0u);

    // The first route is filled before the second one fails: nothing of it may remain.
    EXPECT_FALSE(doc.FillAllRoutes(s));
    EXPECT_EQ(ErrorCode(), HM_ERR_PLACEMENT);
    EXPECT_EQ(doc.m_levelTracks[0], 0u);
    ExpectUnchanged(before);

    // When all succeed, the levels spanned get their tracks.
    ASSERT_TRUE(doc.MoveStratum(y, 1, 20, true));
    ASSERT_TRUE(doc.ClearAllRoutes(s));
    ASSERT_TRUE(doc.FillAllRoutes(s));
    EXPECT_GT(doc.m_levelTracks[0], 0u);
    std::vector<uint32_t> filled = doc.m_levelTracks;
    doc.UpdateRouting(-1);
    EXPECT_EQ(doc.m_levelTracks, filled);
    EXPECT_CONSISTENT(doc);
}
