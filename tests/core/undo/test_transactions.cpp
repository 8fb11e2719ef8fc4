// SPDX-License-Identifier: GPL-3.0-or-later
// Transactions: nesting, rollback, undo and redo, failed replays, recording off and deferral.
#include "support/EditFixture.h"
#include "undo/Cmd_Composite.h"
#include "undo/Cmd_ConRelation.h"
#include "undo/Cmd_ModifyStratum.h"
#include "undo/Cmd_Relation.h"
#include "undo/Cmd_SubRelation.h"

namespace {
class TransactionTest : public EditTest {};
}  // namespace

TEST_F(TransactionTest, ChangesThatChangeNothingLeaveNoUndoEntry)
{
    HMCStratum* a = Stratum(1, 1, "a");
    std::size_t entries = doc.m_undoList.GetCount();
    EXPECT_TRUE(doc.ModifyStratum(a, "a", "ca", 20, 20));
    doc.BeginTransaction("outer");
    doc.BeginTransaction("inner");
    doc.CommitTransaction();
    doc.CommitTransaction();
    EXPECT_TRUE(doc.ClearAllRoutes(a));  // no relations: nested markers only
    EXPECT_EQ(doc.m_undoList.GetCount(), entries);
}

TEST_F(TransactionTest, AbortOfANestedTransactionTakesExactlyItsCommands)
{
    doc.BeginTransaction("outer");
    ASSERT_TRUE(Stratum(1, 1, "kept"));
    doc.BeginTransaction("inner");
    ASSERT_TRUE(Stratum(2, 1, "dropped"));
    doc.AbortTransaction();
    doc.CommitTransaction();
    ASSERT_EQ(doc.m_nodeList.GetCount(), 1u);
    EXPECT_EQ(static_cast<HMCStratum*>(doc.m_nodeList.GetHead())->GetJoinedLabel(), "kept");
    ASSERT_EQ(doc.m_undoList.GetCount(), 1u);
    EXPECT_EQ(doc.m_undoList.GetHead()->m_strName, "outer");
    EXPECT_CONSISTENT(doc);
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(doc.m_nodeList.IsEmpty());
    EXPECT_CONSISTENT(doc);
}

TEST_F(TransactionTest, ARelationWithDummiesIsOneUndoAndOneRedo)
{
    HMCStratum* a = Stratum(0, 1, "a");
    HMCStratum* b = Stratum(3, 1, "b");
    std::string before = DumpDocument(doc);
    ASSERT_TRUE(Later(a, b));
    EXPECT_EQ(doc.m_undoList.GetHead()->m_strName, "Create relation");
    UndoRedoRoundTrip(before);

    // A new edit after an undo empties the redo list.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.m_redoList.GetCount(), 1u);
    Stratum(5, 1, "c");
    EXPECT_TRUE(doc.m_redoList.IsEmpty());
    EXPECT_CONSISTENT(doc);
}

TEST_F(TransactionTest, FailedUndoRestoresTheStateAndEmptiesTheUndoList)
{
    HMCStratum* a = Stratum(0, 1, "a");
    HMCStratum* b = Stratum(3, 1, "b");
    HMCRelation* r = Later(a, b);
    Stratum(6, 1, "c");
    ASSERT_TRUE(doc.Undo());  // c
    ASSERT_EQ(doc.m_redoList.GetCount(), 1u);

    // The relation is no longer where its creation put it: undoing the creation cannot finish.
    a->m_earlierRelations.clear();
    std::string damaged = DumpDocument(doc);
    EXPECT_FALSE(doc.Undo());
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].first, "Cannot execute the 'Undo' command. The undo buffer will be emptied.");
    EXPECT_EQ(services.boxes[0].second, 2400u);
    EXPECT_TRUE(doc.m_undoList.IsEmpty());
    EXPECT_EQ(doc.m_redoList.GetCount(), 1u);
    EXPECT_EQ(DumpDocument(doc), damaged);  // the route undone part-way was rebuilt

    a->m_earlierRelations.push_back(r);
    EXPECT_CONSISTENT(doc);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.m_nodeList.GetCount(), 5u);  // three strata, two dummies
    EXPECT_CONSISTENT(doc);
}

TEST_F(TransactionTest, FailedRedoUndoesItsPartialWorkAndEmptiesTheRedoList)
{
    HMCStratum* a = Stratum(0, 1, "a");
    HMCStratum* b = Stratum(3, 1, "b");
    ASSERT_TRUE(Later(a, b));
    ASSERT_TRUE(doc.Undo());
    std::string undone = DumpDocument(doc);
    std::size_t undoEntries = doc.m_undoList.GetCount();

    // The last segment to come back claims to be in a list already: the redo stops there.
    Cmd_SubRelation* last = nullptr;
    for (Cmd_BaseCommand* c : doc.m_redoList.GetHead()->m_commands)
        if (auto* s = dynamic_cast<Cmd_SubRelation*>(c))
            last = s;
    ASSERT_TRUE(last);
    PtrList<HMCSubRelation> elsewhere;
    last->m_pSegment->m_listPos = elsewhere.AddTail(last->m_pSegment);

    EXPECT_FALSE(doc.Redo());
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].first, "Cannot execute the 'Redo' command. The redo buffer will be emptied.");
    EXPECT_EQ(services.boxes[0].second, 2400u);
    EXPECT_TRUE(doc.m_redoList.IsEmpty());
    EXPECT_EQ(doc.m_undoList.GetCount(), undoEntries);
    EXPECT_EQ(DumpDocument(doc), undone);
    EXPECT_CONSISTENT(doc);
}

TEST_F(TransactionTest, DeferredCommandsRollBackFullyWithRecordingOff)
{
    HMCStratum* a = Stratum(0, 1, "a");
    Stratum(0, 10, "m");
    HMCStratum* b = Stratum(0, 20, "b");
    HMCStratum* c = Stratum(4, 1, "c");
    doc.ClearUndo();
    doc.m_bRecordUndo = 0;
    doc.m_bDeferCommands = 1;
    std::string before = DumpDocument(doc);

    EXPECT_EQ(doc.CreateRelation(REL_LATER, a, b), nullptr);  // same level, not neighbours
    EXPECT_EQ(ErrorCode(), HM_ERR_PLACEMENT);
    EXPECT_EQ(DumpDocument(doc), before);
    ASSERT_TRUE(doc.CreateRelation(REL_LATER, a, c));
    ASSERT_TRUE(doc.DeleteStratum(a, false));  // its relation, dummies and segments go to commands
    EXPECT_FALSE(doc.m_undoList.IsEmpty());
    EXPECT_CONSISTENT(doc);
    doc.ExecuteDeferredCommands();  // releases them; the sanitizer build sees no leak
    EXPECT_TRUE(doc.m_undoList.IsEmpty());
    EXPECT_CONSISTENT(doc);

    // Without the flag, commands are released at once.
    doc.m_bDeferCommands = 0;
    ASSERT_TRUE(doc.CreateRelation(REL_LATER, b, c));
    EXPECT_TRUE(doc.m_undoList.IsEmpty());
    ASSERT_TRUE(doc.DeleteStratum(c, false));
    EXPECT_TRUE(doc.m_undoList.IsEmpty());
    EXPECT_FALSE(doc.Undo());
    EXPECT_CONSISTENT(doc);
    doc.m_bRecordUndo = 1;
}

TEST_F(TransactionTest, CommandsCheckTheStateTheyExpect)
{
    HMCStratum* a = Stratum(1, 1, "a");
    // A flag snapshot changes nothing until the flags change; then it swaps them back and forth.
    Cmd_ModifyStratum snapshot(a, Cmd_ModifyStratum::FLAGS);
    EXPECT_TRUE(snapshot.Execute(&doc, CMD_UNDO));
    EXPECT_EQ(a->m_nFlags, HMC_FLAGS_NEW);
    a->m_nFlags = HMC_FLAGS_NEW | HMC_FLAG_TIED | 0x40;  // bit 6 is not the command's
    EXPECT_TRUE(snapshot.Execute(&doc, CMD_UNDO));
    EXPECT_EQ(a->m_nFlags, HMC_FLAGS_NEW | 0x40);
    EXPECT_TRUE(snapshot.Execute(&doc, CMD_REDO));
    EXPECT_EQ(a->m_nFlags, HMC_FLAGS_NEW | HMC_FLAG_TIED | 0x40);
    a->m_nFlags = HMC_FLAGS_NEW;

    // A group cannot leave the list while it has members.
    HMCStratum* b = Stratum(3, 1, "b");
    auto* group = static_cast<HMCConRelation*>(Relate(REL_CONTEMPORARY, a, b));
    ASSERT_TRUE(group);
    Cmd_ConRelation removal(group, Cmd_ConRelation::DELETED);
    EXPECT_FALSE(removal.Execute(&doc, CMD_REDO));
    // A relation missing from a stratum's array cannot be removed, and nothing changes.
    HMCStratum* c = Stratum(5, 1, "c");
    HMCRelation* r = Later(b, c);
    ASSERT_TRUE(r);
    c->m_laterRelations.clear();
    Cmd_Relation deletion(r, Cmd_Relation::DELETED);
    EXPECT_FALSE(deletion.Execute(&doc, CMD_REDO));
    EXPECT_EQ(b->m_earlierRelations.size(), 1u);
    EXPECT_FALSE(doc.DeleteRelation(r));  // rolled back, no error
    EXPECT_EQ(doc.m_pError, nullptr);
    c->m_laterRelations.push_back(r);
    EXPECT_CONSISTENT(doc);
}

TEST_F(TransactionTest, UndoingACreationHandsTheObjectToTheRedoCommand)
{
    HMCStratum* a = Stratum(1, 1, "a");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(a->m_listPos, nullptr);
    EXPECT_TRUE(doc.m_nodeList.IsEmpty());
    EXPECT_CONSISTENT(doc);  // the redo command owns it now
    Stratum(2, 1, "b");      // clears the redo list, which deletes "a" (the sanitizer build checks)
    EXPECT_TRUE(doc.m_redoList.IsEmpty());
    EXPECT_CONSISTENT(doc);
}
