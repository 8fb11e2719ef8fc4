// SPDX-License-Identifier: GPL-3.0-or-later
// Generate as one undo step: undo brings back the diagram as it was, redo the layout, and the
// steps on the far side of a layout go, since they name objects the layout replaced.
#include "support/EditFixture.h"
#include "undo/Cmd_Composite.h"

namespace {
class LayoutUndo : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        a = Stratum(0, 2, "A");
        b = Stratum(6, 30, "B");
        c = Stratum(9, 60, "C");
        ASSERT_NE(Later(a, b), nullptr);
        ASSERT_NE(Later(b, c), nullptr);
        ASSERT_NE(Later(a, c), nullptr);
    }
    // Generate as the command does it: the stored image first, then the layout as a step.
    void Generate()
    {
        std::vector<uint8_t> before;
        ASSERT_TRUE(doc.GenerateDrawingOrRestore(nullptr, &before));
        ASSERT_FALSE(before.empty());
        doc.AddLayoutStep(std::move(before), "Generate");
    }
    HMCStratum *a = nullptr, *b = nullptr, *c = nullptr;
};
}  // namespace

TEST_F(LayoutUndo, UndoAndRedoSwapTheWholeDiagram)
{
    const std::vector<uint8_t> before = doc.SaveToMemory();
    Generate();
    const std::vector<uint8_t> after = doc.SaveToMemory();
    ASSERT_NE(after, before);
    ASSERT_EQ(doc.m_undoList.GetCount(), 1u);
    EXPECT_EQ(doc.m_undoList.GetHead()->m_strName, "Generate");

    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.SaveToMemory(), before);
    EXPECT_CONSISTENT(doc);
    EXPECT_TRUE(doc.m_undoList.IsEmpty());
    ASSERT_EQ(doc.m_redoList.GetCount(), 1u);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.SaveToMemory(), after);
    EXPECT_CONSISTENT(doc);

    // An edit after the layout is undone on its own first; undoing the layout then drops the
    // edit's redo step, which names strata the earlier diagram does not hold.
    HMCStratum* d = Stratum(0, 200, "D");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(doc.m_undoList.GetCount(), 2u);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.SaveToMemory(), after);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.SaveToMemory(), before);
    EXPECT_EQ(doc.m_redoList.GetCount(), 1u);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.SaveToMemory(), after);
    EXPECT_FALSE(doc.Redo());

    // A new edit on the earlier diagram ends the layout's redo, and its image goes.
    ASSERT_TRUE(doc.Undo());
    ASSERT_FALSE(doc.m_layoutImage.empty());
    ASSERT_NE(Stratum(0, 300, "E"), nullptr);
    EXPECT_TRUE(doc.m_redoList.IsEmpty());
    EXPECT_TRUE(doc.m_layoutImage.empty());
}
