// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "support/DocChecker.h"
#include "support/EditFixture.h"
#include "undo/Cmd_Composite.h"

namespace {
// S on level 0 with relations down to C on level 2 and to A and B on level 3, each routed
// through its own dummies (the chain S-X-Y holds the levels apart).
void LayOut(CHarrisMatrixDoc& doc)
{
    // The levels come out as S 0, X 1, Y and C 2, A and B 3. S-A and S-B each cross levels 1 and 2
    // and S-C crosses level 1, which makes three dummies on level 1 and two on level 2. The other
    // five relations join neighbouring levels and have none.
    BuildDocument(MakeMatrix({"S", "X", "Y", "C", "A", "B"}, {{"S", "X"},
                                                             {"X", "Y"},
                                                             {"Y", "A"},
                                                             {"Y", "B"},
                                                             {"X", "C"},
                                                             {"S", "A"},
                                                             {"S", "B"},
                                                             {"S", "C"}}),
                  doc);
    PlainSettings(doc);
    doc.m_properties.m_nPasses = 0;
    doc.m_properties.m_nHorizontalPlacement = 0;
    doc.GenerateDrawing();
}

// Finds a relation by the labels of its two ends, the later stratum first. It gives null when
// there is none, and the tests use the result directly, so they must name relations that exist.
HMCRelation* Rel(CHarrisMatrixDoc& doc, const std::string& later, const std::string& earlier)
{
    for (HMCRelation* r : doc.m_relationList)
        if (r->m_pLater->GetJoinedLabel() == later && r->m_pEarlier->GetJoinedLabel() == earlier)
            return r;
    return nullptr;
}

std::size_t DummiesOn(CHarrisMatrixDoc& doc, int32_t level)
{
    std::size_t n = 0;
    for (HMCObject* node : doc.m_nodeList)
        if (node->m_nLevel == level && dynamic_cast<HMCDummy*>(node))
            ++n;
    return n;
}
}  // namespace

// Merges the three routes leaving S and follows the shared pieces by pointer, then splits them and
// checks that the counts return. The relations themselves outlive both steps, so ra, rb and rc
// stay in use to the end.
TEST(MergeRelations, LaterRelationsShareOneRouteAndSplitAgain)
{
    CHarrisMatrixDoc doc;
    LayOut(doc);
    HMCStratum* s = FindStratum(doc, "S");
    ASSERT_EQ(s->m_nLevel, 0);
    ASSERT_EQ(FindStratum(doc, "C")->m_nLevel, 2);
    ASSERT_EQ(FindStratum(doc, "A")->m_nLevel, 3);
    // These counts fix the starting point; without them the drop to one dummy per level would say
    // little.
    EXPECT_EQ(DummiesOn(doc, 1), 3u);
    EXPECT_EQ(DummiesOn(doc, 2), 2u);
    const std::size_t segments = doc.m_segmentList.GetCount();

    doc.MergeLaterRelations(s);
    HMCRelation* ra = Rel(doc, "S", "A");
    HMCRelation* rb = Rel(doc, "S", "B");
    HMCRelation* rc = Rel(doc, "S", "C");
    EXPECT_EQ(DummiesOn(doc, 1), 1u);
    EXPECT_EQ(DummiesOn(doc, 2), 1u);
    ASSERT_EQ(rc->m_dummies.size(), 1u);
    // Dummies are listed from the later stratum downward, so index 0 is the one on level 1. C
    // needs only that one and shares it with A and B.
    EXPECT_EQ(rc->m_dummies[0], ra->m_dummies[0]);
    EXPECT_EQ(rb->m_dummies, ra->m_dummies);
    // One segment object leaves S for all three relations, which is why it lists three of them.
    EXPECT_EQ(ra->m_segments[0], rc->m_segments[0]);
    EXPECT_EQ(ra->m_segments[0]->m_relations.size(), 3u);
    EXPECT_EQ(ra->m_segments[1], rb->m_segments[1]);
    // Here the route of C leaves the shared one: its second segment starts at the common dummy on
    // level 1 and ends at C. A and B stay together down to level 2 and part there.
    EXPECT_EQ(rc->m_segments[1]->m_pFrom, ra->m_dummies[0]);
    EXPECT_EQ(rc->m_segments[1]->m_pTo, FindStratum(doc, "C"));
    EXPECT_EQ(rb->m_segments[2]->m_pFrom, ra->m_dummies[1]);
    // Three routed relations had 3 + 3 + 2 segments. The three leaving S become one, which saves
    // two, and the two between levels 1 and 2 become one, which saves one more.
    EXPECT_EQ(doc.m_segmentList.GetCount(), segments - 3);
    // A dummy that lost its last segment in the merge must also be gone from the node list.
    for (HMCObject* node : doc.m_nodeList) {
        if (auto* d = dynamic_cast<HMCDummy*>(node)) {
            EXPECT_FALSE(d->m_segments.empty());
        }
    }

    EXPECT_EQ(CheckDocument(doc), "");

    doc.SplitLaterRelations(s);
    EXPECT_EQ(CheckDocument(doc), "");
    EXPECT_EQ(DummiesOn(doc, 1), 3u);
    EXPECT_EQ(DummiesOn(doc, 2), 2u);
    // After the split each route starts with a segment of its own again. Only counts are compared
    // with the state before the merge, so the split is free to create new dummies and segments.
    for (HMCRelation* r : {ra, rb, rc})
        EXPECT_EQ(r->m_segments.front()->m_relations.size(), 1u);
    EXPECT_EQ(doc.m_segmentList.GetCount(), segments);
}

TEST(MergeRelations, NothingToMergeLeavesNoTransaction)
{
    // Only S-A has dummies among S's relations to earlier strata; X has none at all.
    CHarrisMatrixDoc doc;
    BuildDocument(MakeMatrix({"S", "X", "A"}, {{"S", "X"}, {"X", "A"}, {"S", "A"}}), doc);
    PlainSettings(doc);
    doc.GenerateDrawing();
    // Makes sure that S-A really is routed through a dummy; otherwise the empty undo list below
    // would prove nothing.
    ASSERT_EQ(Rel(doc, "S", "A")->m_dummies.size(), 1u);
    doc.MergeLaterRelations(FindStratum(doc, "S"));
    doc.MergeLaterRelations(FindStratum(doc, "X"));
    // A merge needs at least two routes to join, and a call that changes nothing must not leave
    // the user an empty undo step.
    EXPECT_TRUE(doc.m_undoList.IsEmpty());
}

TEST(MergeRelations, MergeAllIsUndoneInOneStep)
{
    CHarrisMatrixDoc doc;
    LayOut(doc);
    // Records the addresses of the dummies and segments of each relation, in route order.
    // Comparing them asks more than equal geometry: undo has to bring back the very same objects.
    auto routes = [&] {
        std::vector<std::vector<CObject*>> out;
        for (HMCRelation* r : doc.m_relationList) {
            out.emplace_back(r->m_dummies.begin(), r->m_dummies.end());
            out.back().insert(out.back().end(), r->m_segments.begin(), r->m_segments.end());
        }
        return out;
    };
    auto before = routes();
    const std::size_t nodes = doc.m_nodeList.GetCount();
    EXPECT_TRUE(doc.m_undoList.IsEmpty());
    doc.MergeAllRelations();
    // Merging works on many strata, yet it must leave a single entry, since one Undo below is
    // expected to restore everything.
    ASSERT_EQ(doc.m_undoList.GetCount(), 1u);
    // Shared dummies replace separate ones, so the node list shrinks.
    EXPECT_LT(doc.m_nodeList.GetCount(), nodes);
    EXPECT_NE(routes(), before);
    EXPECT_EQ(CheckDocument(doc), "");
    EXPECT_TRUE(doc.Undo());
    EXPECT_EQ(CheckDocument(doc), "");
    EXPECT_EQ(routes(), before);
    EXPECT_EQ(doc.m_nodeList.GetCount(), nodes);
    // Redo is checked only by the smaller node count and the document check, not against the
    // merged routes.
    EXPECT_TRUE(doc.Redo());
    EXPECT_LT(doc.m_nodeList.GetCount(), nodes);
    EXPECT_EQ(CheckDocument(doc), "");
}

namespace {
// Prepares documents in which a stratum lies on the far side of the strata it relates to, so that
// its routes run against the usual direction.
class MovedPastTest : public EditTest {
protected:
    // S and the strata it relates to, laid out the usual way round and then S moved to
    // `movedTo`; its relations are re-routed from there.
    HMCStratum* Build(int32_t sLevel, bool sLater, const std::vector<int32_t>& others, int32_t movedTo)
    {
        // S sits at position 1 and the others at 10, 20 and so on; the position also makes each
        // label unique, as in o10 and o20.
        HMCStratum* s = Stratum(sLevel, 1, "s");
        int32_t position = 10;
        for (int32_t level : others) {
            HMCStratum* o = Stratum(level, position, "o" + std::to_string(position));
            position += 10;
            // sLater decides which end of every relation S takes. EXPECT is used because the
            // function returns a pointer and ASSERT would not compile in it.
            EXPECT_NE(sLater ? Later(s, o) : Later(o, s), nullptr);
        }
        EXPECT_TRUE(doc.MoveStratum(s, movedTo, 1, true));
        EXPECT_EQ(s->m_nLevel, movedTo);
        return s;
    }
};
}  // namespace

// Once S is moved past the strata it relates to, its routes run the other way from S; merging
// or splitting them in the walked direction must leave the document sound (here: unchanged).
TEST_F(MovedPastTest, RoutesRunningTheOtherWayAreLeftAlone)
{
    // Holds the operation as a member function pointer, so that merging and splitting in both
    // directions run through the same loop. In the first case S starts on level 6 below its later
    // strata on 3 and 4, and the move to level 1 puts it above them.
    struct Case {
        const char* name;
        int32_t sLevel;
        bool sLater;
        std::vector<int32_t> others;
        int32_t movedTo;
        void (CHarrisMatrixDoc::*op)(HMCStratum*);
    };
    const Case cases[] = {
        {"merge earlier, later strata below", 6, false, {3, 4}, 1, &CHarrisMatrixDoc::MergeEarlierRelations},
        {"merge later, earlier strata above", 0, true, {2, 3}, 5, &CHarrisMatrixDoc::MergeLaterRelations},
        {"split earlier, later strata below", 6, false, {3, 4}, 1, &CHarrisMatrixDoc::SplitEarlierRelations},
        {"split later, earlier strata above", 0, true, {2, 3}, 5, &CHarrisMatrixDoc::SplitLaterRelations},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the document of the fixture, so each one has to clear it and start a new
        // one first.
        doc.DeleteContents();
        ASSERT_TRUE(doc.OnNewDocument());
        HMCStratum* s = Build(c.sLevel, c.sLater, c.others, c.movedTo);
        EXPECT_CONSISTENT(doc);
        // The whole document as text; comparing it catches any change, not only those to the
        // routes of S.
        const std::string before = DumpDocument(doc);
        const std::size_t undoSteps = doc.m_undoList.GetCount();
        (doc.*c.op)(s);
        EXPECT_CONSISTENT(doc);
        EXPECT_EQ(DumpDocument(doc), before);
        // The operation may or may not record an undo step. If it does, undoing that step must
        // leave the document as it was too.
        if (doc.m_undoList.GetCount() > undoSteps) {
            EXPECT_TRUE(doc.Undo());
            EXPECT_CONSISTENT(doc);
            EXPECT_EQ(DumpDocument(doc), before);
        }
    }
}

// Relations still routed downward from S are merged; one whose stratum was moved above S stays
// on its own route, and undo restores the whole document.
TEST_F(MovedPastTest, MergesTheUprightRoutesBesideAnInvertedOne)
{
    HMCStratum* s = Stratum(3, 1, "s");
    HMCStratum* x = Stratum(5, 10, "x");
    HMCStratum* y = Stratum(6, 20, "y");
    HMCStratum* z = Stratum(6, 30, "z");
    // With S on level 3, the relation to x crosses level 4 and those to y and z cross levels 4 and
    // 5.
    HMCRelation* sx = Later(s, x);
    HMCRelation* sy = Later(s, y);
    HMCRelation* sz = Later(s, z);
    ASSERT_TRUE(sx && sy && sz);
    ASSERT_TRUE(doc.MoveStratum(z, 0, 30, true));
    // From level 0, z is now three levels above S, so its route crosses levels 1 and 2 and again
    // has two dummies.
    ASSERT_EQ(sz->m_dummies.size(), 2u);
    // Copies of the lists, so that the comparison after the merge is with the earlier state and
    // not with the list itself.
    const HMCRelation::Dummies zDummies = sz->m_dummies;
    const HMCRelation::Segments zSegments = sz->m_segments;
    EXPECT_CONSISTENT(doc);
    const std::string before = DumpDocument(doc);

    doc.MergeLaterRelations(s);
    EXPECT_CONSISTENT(doc);
    // The merged route shares the dummy on level 4 and the segment leading to it. The relation to
    // x ends from there, while the one to y goes on through its second dummy.
    ASSERT_EQ(sx->m_dummies.size(), 1u);
    ASSERT_EQ(sy->m_dummies.size(), 2u);
    EXPECT_EQ(sx->m_dummies[0], sy->m_dummies[0]);
    EXPECT_EQ(sx->m_segments[0], sy->m_segments[0]);
    EXPECT_EQ(sz->m_dummies, zDummies);
    EXPECT_EQ(sz->m_segments, zSegments);
    EXPECT_EQ(doc.m_undoList.GetHead()->m_strName, "Merge later relations");

    EXPECT_TRUE(doc.Undo());
    EXPECT_CONSISTENT(doc);
    EXPECT_EQ(DumpDocument(doc), before);
}
