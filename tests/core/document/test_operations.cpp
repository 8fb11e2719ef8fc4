// SPDX-License-Identifier: GPL-3.0-or-later
// Editing operations: what each one builds, how it is undone and redone, and what it tells the
// views.
#include "support/EditFixture.h"
#include "undo/Cmd_Composite.h"

namespace {
class OperationTest : public EditTest {
protected:
    // Labels of the strata at one end of the given relations. For a stratum's m_laterRelations
    // pass true and for its m_earlierRelations false; the other way round the result is the label
    // of the stratum itself.
    std::vector<std::string> Labels(const std::vector<HMCRelation*>& v, bool later)
    {
        std::vector<std::string> out;
        for (HMCRelation* r : v)
            out.push_back((later ? r->m_pLater : r->m_pEarlier)->GetJoinedLabel());
        return out;
    }
};
}  // namespace

TEST_F(OperationTest, CreateStratumExpandsTemplatesEvenWhenTextsAreGiven)
{
    doc.m_properties.m_strLabelTemplate = "S&N";
    doc.m_properties.m_nNumberValue = 7;
    doc.m_properties.m_nNumberStep = 2;
    CreateStratumRequest rq;
    rq.nLevel = 2;
    rq.nPosition = 4;
    rq.nFlags = CSR_LABEL | CSR_SURFACE;
    rq.strLabel = "given";
    HMCStratum* s = doc.CreateStratum(rq);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetJoinedLabel(), "given");
    EXPECT_EQ(s->m_nKind, 1);
    // The given text wins as the label, but the template was expanded all the same, so the number
    // moved from 7 to 9.
    EXPECT_EQ(doc.m_properties.m_nNumberValue, 9);
    // strLabel still holds "given". Without CSR_LABEL it is ignored and the template supplies
    // "S9".
    rq.nFlags = 0;
    HMCStratum* t = doc.CreateStratum(rq);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetJoinedLabel(), "S9");
    EXPECT_EQ(t->GetWidth(), 6);
    EXPECT_EQ(doc.m_undoList.GetHead()->m_strName, "Create stratum");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(OperationTest, LongRelationsRunThroughDummiesInTheLowerStratumsColumn)
{
    HMCStratum* top = Stratum(1, 1, "top");
    HMCStratum* low = Stratum(4, 20, "lower");  // width 9: column 20 + 4
    std::string before = DumpDocument(doc);
    // The later stratum may stand below the earlier one: the route still runs top-down.
    auto* r = static_cast<HMCRelation*>(Relate(REL_EARLIER, top, low));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->m_pLater, low);
    // From level 1 to level 4 the route crosses levels 2 and 3: two dummies, and three segments
    // between the four nodes.
    ASSERT_EQ(r->m_dummies.size(), 2u);
    ASSERT_EQ(r->m_segments.size(), 3u);
    EXPECT_EQ(r->m_dummies[0]->m_nLevel, 2);
    EXPECT_EQ(r->m_dummies[1]->m_nLevel, 3);
    // 20 + 9 / 2 = 24 in whole numbers, the middle of the lower box.
    EXPECT_EQ(r->m_dummies[0]->m_nPosition, 24);
    // Segments run from the upper node to the lower one, although 'top' is the earlier stratum
    // here.
    EXPECT_EQ(r->m_segments[0]->m_pFrom, top);
    EXPECT_EQ(r->m_segments[2]->m_pTo, low);
    EXPECT_CONSISTENT(doc);
    UndoRedoRoundTrip(before);
}

TEST_F(OperationTest, DeletingAStratumTakesItsRelationsAndOneUndoRestoresAll)
{
    HMCStratum* a = Stratum(0, 1, "a");
    HMCStratum* b = Stratum(2, 1, "b");
    HMCStratum* c = Stratum(2, 10, "c");
    HMCStratum* d = Stratum(4, 1, "d");
    ASSERT_TRUE(Later(a, b));
    ASSERT_TRUE(Later(b, d));
    ASSERT_TRUE(Later(a, c));
    ASSERT_TRUE(Relate(REL_CONTEMPORARY, b, c));
    std::string before = DumpDocument(doc);
    // Takes a > b and b > d along and leaves a > c. The group of b and c would keep a single
    // member.
    ASSERT_TRUE(doc.DeleteStratum(b, true));
    EXPECT_EQ(doc.m_relationList.GetCount(), 1u);
    EXPECT_EQ(doc.m_groupList.GetCount(), 0u);  // a group of one is dissolved
    EXPECT_EQ(c->m_pConRelation, nullptr);
    EXPECT_EQ(doc.m_nodeList.GetCount(), 4u);  // a, c, d and the dummy of a > c
    EXPECT_EQ(doc.m_undoList.GetHead()->m_strName, "Delete stratum");
    EXPECT_CONSISTENT(doc);
    UndoRedoRoundTrip(before);
}

TEST_F(OperationTest, ContemporaryGroupsMergeAndNumbersAreNotReused)
{
    HMCStratum* s[4];
    for (int i = 0; i < 4; ++i)
        s[i] = Stratum(2 * i, 1, std::string(1, static_cast<char>('p' + i)));
    auto* g1 = static_cast<HMCConRelation*>(Relate(REL_CONTEMPORARY, s[0], s[1]));
    auto* g2 = static_cast<HMCConRelation*>(Relate(REL_CONTEMPORARY, s[2], s[3]));
    ASSERT_TRUE(g1 && g2);
    EXPECT_EQ(g1->m_strName, "1");
    EXPECT_EQ(g2->m_strName, "2");
    std::string before = DumpDocument(doc);
    // The group of the first stratum survives and takes in the members of the other, so the
    // returned pointer must be g1.
    EXPECT_EQ(Relate(REL_CONTEMPORARY, s[1], s[3]), g1);
    EXPECT_EQ(doc.m_groupList.GetCount(), 1u);
    EXPECT_EQ(g1->m_members.GetCount(), 4u);
    EXPECT_CONSISTENT(doc);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(DumpDocument(doc), before);
    ASSERT_TRUE(doc.Redo());

    EXPECT_TRUE(doc.RemoveFromGroup(s[0]));
    EXPECT_EQ(g1->m_members.GetCount(), 3u);
    ASSERT_TRUE(doc.DeleteGroup(g1));
    EXPECT_TRUE(doc.m_groupList.IsEmpty());
    auto* g3 = static_cast<HMCConRelation*>(Relate(REL_CONTEMPORARY, s[0], s[2]));
    ASSERT_TRUE(g3);
    // No group is left at this point, and still the new one is not named "1": the numbering goes
    // on after the highest number given out.
    EXPECT_EQ(g3->m_strName, "3");
    EXPECT_CONSISTENT(doc);
}

TEST_F(OperationTest, EqualSetsTakeOverTheRelationsOfTheirMembers)
{
    HMCStratum* up = Stratum(0, 1, "up");
    HMCStratum* a = Stratum(2, 1, "A");
    HMCStratum* b = Stratum(2, 8, "B");
    HMCStratum* c = Stratum(2, 15, "C");
    HMCStratum* down = Stratum(4, 1, "down");
    HMCStratum* mate = Stratum(6, 1, "mate");
    ASSERT_TRUE(Later(up, a));
    ASSERT_TRUE(Later(b, down));
    ASSERT_TRUE(Later(a, b));  // disappears with the merge
    ASSERT_TRUE(Relate(REL_CONTEMPORARY, b, mate));
    std::string before = DumpDocument(doc);

    // The set replaces both strata. It inherits the relation from 'up', the one to 'down' and the
    // group with 'mate', while the relation between its own members has no meaning any more.
    auto* set = dynamic_cast<HMCComposite*>(Relate(REL_EQUAL, a, b));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetJoinedLabel(), "A=B");
    EXPECT_EQ(set->GetJoinedComment(), "cA=cB");
    // A single letter takes 5 columns, and each further member of one letter adds 3. That gives 8
    // for two members and 11 for three.
    EXPECT_EQ(set->GetWidth(), 8);
    EXPECT_EQ(Labels(set->m_laterRelations, true), std::vector<std::string>{"up"});
    EXPECT_EQ(Labels(set->m_earlierRelations, false), std::vector<std::string>{"down"});
    ASSERT_TRUE(set->m_pConRelation);
    EXPECT_EQ(set->m_pConRelation->m_members.GetCount(), 2u);  // the set and "mate"
    EXPECT_EQ(doc.m_relationList.GetCount(), 2u);
    EXPECT_CONSISTENT(doc);
    UndoRedoRoundTrip(before);

    // A stratum joining an existing set: the set stays and grows.
    std::string beforeJoin = DumpDocument(doc);
    // The set is passed second here and is still the one that stays.
    EXPECT_EQ(Relate(REL_EQUAL, c, set), set);
    EXPECT_EQ(set->GetJoinedLabel(), "A=B=C");
    EXPECT_EQ(set->GetWidth(), 11);
    EXPECT_CONSISTENT(doc);
    UndoRedoRoundTrip(beforeJoin);
}

TEST_F(OperationTest, MovingToAnotherLevelRefillsTheRoutes)
{
    HMCStratum* a = Stratum(0, 1, "a");
    HMCStratum* b = Stratum(2, 1, "b");
    HMCStratum* c = Stratum(4, 1, "c");
    HMCRelation* ab = Later(a, b);
    HMCRelation* bc = Later(b, c);
    std::string before = DumpDocument(doc);
    ASSERT_TRUE(doc.MoveStratum(b, 3, 30, true));
    EXPECT_EQ(b->m_nLevel, 3);
    // a > b now spans levels 0 to 3 and needs dummies in levels 1 and 2. b > c joins neighbouring
    // levels and needs none.
    EXPECT_EQ(ab->m_dummies.size(), 2u);
    // The dummies follow the lower stratum to its new column: 30 + 5 / 2 = 32.
    EXPECT_EQ(ab->m_dummies[0]->m_nPosition, 30 + b->GetWidth() / 2);
    EXPECT_TRUE(bc->m_dummies.empty());
    EXPECT_EQ(bc->m_segments.size(), 1u);
    EXPECT_EQ(doc.m_undoList.GetHead()->m_strName, "Move stratum");
    EXPECT_CONSISTENT(doc);
    UndoRedoRoundTrip(before);

    // Within its level only the place changes.
    ASSERT_TRUE(doc.MoveStratum(a, 0, 40, true));
    EXPECT_EQ(a->m_nPosition, 40);
    EXPECT_EQ(ab->m_segments.size(), 3u);
    // The route keeps its three segments and still starts at the moved stratum.
    EXPECT_EQ(ab->m_segments[0]->m_pFrom, a);
    EXPECT_CONSISTENT(doc);
}

TEST_F(OperationTest, ModifyingAStratumHintsOnlyForVisibleChanges)
{
    HMCStratum* a = Stratum(1, 1, "a");   // 1 … 5
    HMCStratum* n = Stratum(1, 7, "n");   // right neighbour
    view.hints.clear();
    ASSERT_TRUE(doc.ModifyStratum(a, "a", "new comment", 20, 20));
    // A changed comment is not drawn in the diagram, so the views hear nothing.
    EXPECT_TRUE(view.hints.empty());
    ASSERT_TRUE(doc.ModifyStratum(a, "a", "new comment", 150, 35));
    // The rounding is limited to 100, so 150 is cut down.
    EXPECT_EQ(a->m_nRoundX, 100);
    ASSERT_EQ(view.hints.size(), 1u);
    EXPECT_EQ(view.hints[0].m_nHintFlags & HINT_REDRAW, HINT_REDRAW);

    std::string before = DumpDocument(doc);
    ASSERT_TRUE(doc.ModifyStratum(a, "longer", "new comment", 100, 35));
    // Six letters and 4 columns for the frame make 10. The box then covers 1 to 10, and the
    // neighbour needs column 12.
    EXPECT_EQ(a->GetWidth(), 10);
    EXPECT_EQ(n->m_nPosition, 12);  // pushed right of the wider box
    EXPECT_EQ(view.hints.size(), 2u);
    EXPECT_CONSISTENT(doc);
    UndoRedoRoundTrip(before);

    // With the neighbour pinned, the wider box has no room. The change must be refused as a whole,
    // label included.
    n->m_nFlags &= ~HMC_FLAG_SHIFT_RIGHT;
    std::string pinned = DumpDocument(doc);
    EXPECT_FALSE(doc.ModifyStratum(a, "much longer still", "new comment", 100, 35));
    EXPECT_EQ(DumpDocument(doc), pinned);
}

TEST_F(OperationTest, MemberLabelsOfAnEqualSetChangeOneByOne)
{
    HMCStratum* a = Stratum(1, 1, "A");
    HMCStratum* b = Stratum(1, 7, "B");
    HMCStratum* n = Stratum(1, 30, "N");
    auto* set = dynamic_cast<HMCComposite*>(Relate(REL_EQUAL, a, b));
    ASSERT_TRUE(set);
    int32_t width = set->GetWidth();
    std::string before = DumpDocument(doc);
    // Setting the label a member already has counts as success and changes nothing.
    EXPECT_TRUE(doc.ModifyMemberLabel(set, 1, "B"));
    EXPECT_EQ(DumpDocument(doc), before);
    ASSERT_TRUE(doc.ModifyMemberLabel(set, 1, "B-long-label-xxxxxxxxx"));
    EXPECT_EQ(set->GetJoinedLabel(), "A=B-long-label-xxxxxxxxx");
    // The new label has 22 characters in place of one, so the box grows by 21.
    EXPECT_EQ(set->GetWidth(), width + 21);
    // The neighbour must still leave one free column behind the wider box.
    EXPECT_GE(n->m_nPosition, set->m_nPosition + set->GetWidth() + 1);
    EXPECT_CONSISTENT(doc);
    UndoRedoRoundTrip(before);
    // The set has the members 0 and 1, so index 2 is out of range and refused.
    EXPECT_FALSE(doc.ModifyMemberLabel(set, 2, "x"));
}

TEST_F(OperationTest, RoutesAreClearedAndFilledAgain)
{
    HMCStratum* a = Stratum(0, 1, "a");
    HMCStratum* b = Stratum(3, 1, "b");
    HMCStratum* c = Stratum(3, 20, "c");
    HMCRelation* ab = Later(a, b);
    HMCRelation* ac = Later(a, c);
    std::string filled = DumpDocument(doc);
    // Clears the routes of both relations. The relations themselves remain, and without dummies
    // only the three strata are left in the node list.
    ASSERT_TRUE(doc.ClearAllRoutes(a));
    EXPECT_TRUE(ab->m_segments.empty() && ac->m_dummies.empty());
    EXPECT_TRUE(doc.m_segmentList.IsEmpty());
    EXPECT_EQ(doc.m_nodeList.GetCount(), 3u);
    EXPECT_CONSISTENT(doc);
    ASSERT_TRUE(doc.FillRoute(ab));
    ASSERT_TRUE(doc.FillRoute(ab));  // a filled route stays as it is
    EXPECT_EQ(ab->m_segments.size(), 3u);
    // a > b is filled already and keeps its three segments, so only a > c gets a new route.
    ASSERT_TRUE(doc.FillAllRoutes(a));
    EXPECT_EQ(ac->m_segments.size(), 3u);
    EXPECT_CONSISTENT(doc);
    ASSERT_TRUE(doc.DeleteAllRelations(a));
    EXPECT_TRUE(doc.m_relationList.IsEmpty());
    EXPECT_CONSISTENT(doc);
    // Four steps: clearing, filling one route, filling the rest, deleting the relations. The
    // second FillRoute changed nothing and must not have added a step, or these undos would stop
    // at the cleared routes.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(doc.Undo());
    EXPECT_CONSISTENT(doc);
    EXPECT_EQ(DumpDocument(doc), filled);
}
