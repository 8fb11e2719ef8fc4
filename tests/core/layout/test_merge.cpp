#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "support/DocChecker.h"

namespace {
// S on level 0 with relations down to C on level 2 and to A and B on level 3, each routed
// through its own dummies (the chain S-X-Y holds the levels apart).
void LayOut(CHarrisMatrixDoc& doc)
{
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

HMCRelation* Rel(CHarrisMatrixDoc& doc, const std::string& later, const std::string& earlier)
{
    for (HMCRelation* r : doc.m_relationList)
        if (r->m_pLater->GetLabel(-1) == later && r->m_pEarlier->GetLabel(-1) == earlier)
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

TEST(MergeRelations, LaterRelationsShareOneRouteAndSplitAgain)
{
    CHarrisMatrixDoc doc;
    LayOut(doc);
    HMCStratum* s = FindStratum(doc, "S");
    ASSERT_EQ(s->m_nLevel, 0);
    ASSERT_EQ(FindStratum(doc, "C")->m_nLevel, 2);
    ASSERT_EQ(FindStratum(doc, "A")->m_nLevel, 3);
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
    EXPECT_EQ(rc->m_dummies[0], ra->m_dummies[0]);
    EXPECT_EQ(rb->m_dummies, ra->m_dummies);
    EXPECT_EQ(ra->m_segments[0], rc->m_segments[0]);
    EXPECT_EQ(ra->m_segments[0]->m_relations.size(), 3u);
    EXPECT_EQ(ra->m_segments[1], rb->m_segments[1]);
    EXPECT_EQ(rc->m_segments[1]->m_pFrom, ra->m_dummies[0]);
    EXPECT_EQ(rc->m_segments[1]->m_pTo, FindStratum(doc, "C"));
    EXPECT_EQ(rb->m_segments[2]->m_pFrom, ra->m_dummies[1]);
    EXPECT_EQ(doc.m_segmentList.GetCount(), segments - 3);
    for (HMCObject* node : doc.m_nodeList)
        if (auto* d = dynamic_cast<HMCDummy*>(node))
            EXPECT_FALSE(d->m_segments.empty());

    EXPECT_EQ(CheckDocument(doc), "");

    doc.SplitLaterRelations(s);
    EXPECT_EQ(CheckDocument(doc), "");
    EXPECT_EQ(DummiesOn(doc, 1), 3u);
    EXPECT_EQ(DummiesOn(doc, 2), 2u);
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
    ASSERT_EQ(Rel(doc, "S", "A")->m_dummies.size(), 1u);
    doc.MergeLaterRelations(FindStratum(doc, "S"));
    doc.MergeLaterRelations(FindStratum(doc, "X"));
    EXPECT_TRUE(doc.m_undoList.IsEmpty());
}

TEST(MergeRelations, MergeAllIsUndoneInOneStep)
{
    CHarrisMatrixDoc doc;
    LayOut(doc);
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
    ASSERT_EQ(doc.m_undoList.GetCount(), 1u);
    EXPECT_LT(doc.m_nodeList.GetCount(), nodes);
    EXPECT_NE(routes(), before);
    EXPECT_EQ(CheckDocument(doc), "");
    EXPECT_TRUE(doc.Undo());
    EXPECT_EQ(CheckDocument(doc), "");
    EXPECT_EQ(routes(), before);
    EXPECT_EQ(doc.m_nodeList.GetCount(), nodes);
    EXPECT_TRUE(doc.Redo());
    EXPECT_LT(doc.m_nodeList.GetCount(), nodes);
    EXPECT_EQ(CheckDocument(doc), "");
}
