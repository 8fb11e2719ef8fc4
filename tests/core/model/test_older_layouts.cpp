// SPDX-License-Identifier: GPL-3.0-or-later
// Streams written by older versions: the legacy layout and older class schemas.
#include <gtest/gtest.h>

#include "support/FormatTestUtil.h"
#include "support/FormatStreams.h"
#include "platform/Archive.h"

using namespace fmt_test;

TEST(OlderLayouts, LegacyFileLoadsWithDefaultsForTheMissingBlocks)
{
    std::vector<uint8_t> bytes = LegacyStream();
    CHarrisMatrixDoc doc;
    doc.m_properties.m_nPasses = 33;  // must be replaced by the constructed default
    doc.LoadFromMemory(bytes.data(), bytes.size());

    EXPECT_EQ(doc.m_nPositions, 40);
    EXPECT_EQ(doc.m_nLevels, 6);
    EXPECT_EQ(doc.m_levelHeights, (std::vector<int32_t>{2, 3, 2, 2, 2, 2}));
    EXPECT_EQ(doc.m_levelTracks.size(), 6u);
    ASSERT_EQ(doc.m_nodeList.GetCount(), 4u);
    auto* top = dynamic_cast<HMCStratum*>(doc.m_nodeList.GetHead());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->m_strLabel, "10a");
    EXPECT_EQ(top->m_strComment, "first");
    EXPECT_EQ(top->m_nWidth, 7);
    EXPECT_EQ(top->m_nRoundX, 20);
    EXPECT_EQ(top->m_nKind, 0);
    ASSERT_EQ(doc.m_relationList.GetCount(), 1u);
    HMCRelation* rel = doc.m_relationList.GetHead();
    EXPECT_EQ(rel->m_pLater, top);
    EXPECT_EQ(rel->m_pEarlier, doc.m_nodeList.GetTail());
    ASSERT_EQ(rel->m_dummies.size(), 2u);
    ASSERT_EQ(rel->m_segments.size(), 3u);
    EXPECT_EQ(rel->m_segments[1]->m_pFrom, rel->m_dummies[0]);
    EXPECT_EQ(rel->m_segments[1]->m_pTo, rel->m_dummies[1]);
    EXPECT_EQ(rel->m_dummies[0]->m_segments, (HMCDummy::Segments{rel->m_segments[0], rel->m_segments[1]}));
    EXPECT_EQ(rel->m_dummies[1]->m_segments, (HMCDummy::Segments{rel->m_segments[1], rel->m_segments[2]}));
    EXPECT_EQ(rel->m_segments[2]->m_relations, HMCSubRelation::Relations{rel});
    EXPECT_EQ(top->m_earlierRelations, std::vector<HMCRelation*>{rel});
    ASSERT_EQ(doc.m_groupList.GetCount(), 1u);
    EXPECT_EQ(doc.m_groupList.GetHead()->m_strName, "7");
    EXPECT_EQ(top->m_pConRelation, doc.m_groupList.GetHead());
    EXPECT_EQ(doc.m_nNextGroupNumber, 8);

    CDiagramProperties defaults;
    EXPECT_EQ(doc.m_properties.m_nPasses, defaults.m_nPasses);
    CPrintPageInfo page;
    EXPECT_EQ(doc.m_pageInfo.m_nTopMargin, page.m_nTopMargin);
    EXPECT_EQ(doc.m_pageInfo.m_strHeader, page.m_strHeader);

    // Saving writes the current layout, which then reads back to the same document.
    std::vector<uint8_t> current = doc.SaveToMemory();
    EXPECT_EQ(current[0] | current[1] | current[2] | current[3], 0);
    CHarrisMatrixDoc again;
    again.LoadFromMemory(current.data(), current.size());
    EXPECT_EQ(again.SaveToMemory(), current);
}

TEST(OlderLayouts, SegmentOfSchemaOneEmptiesTheTracksAndGroupsOfSchemaOneAreNumbered)
{
    std::vector<uint8_t> bytes = Schema1Stream();
    CHarrisMatrixDoc doc;
    doc.LoadFromMemory(bytes.data(), bytes.size());
    // The stored track counts (4, 4, 4) are dropped and rebuilt for every level.
    ASSERT_EQ(doc.m_levelTracks.size(), 3u);
    for (uint32_t t : doc.m_levelTracks)
        EXPECT_NE(t, 4u);
    ASSERT_EQ(doc.m_segmentList.GetCount(), 1u);
    ASSERT_EQ(doc.m_groupList.GetCount(), 2u);
    // Named from the counter in the order read; the stored counter (1) would hand "1" out again.
    EXPECT_EQ(doc.m_groupList.GetHead()->m_strName, "1");
    EXPECT_EQ(doc.m_groupList.GetTail()->m_strName, "2");
    EXPECT_EQ(doc.m_nNextGroupNumber, 3);
    EXPECT_EQ(doc.m_groupList.GetHead()->m_members.GetCount(), 2u);
}

TEST(OlderLayouts, SchemaZeroBodiesInACurrentStreamAreLinkedFromTheOtherSide)
{
    std::vector<uint8_t> bytes = Schema0BodiesStream();
    CHarrisMatrixDoc doc;
    doc.LoadFromMemory(bytes.data(), bytes.size());
    ASSERT_EQ(doc.m_nodeList.GetCount(), 3u);
    auto* a = dynamic_cast<HMCStratum*>(doc.m_nodeList.GetHead());
    auto* dummy = dynamic_cast<HMCDummy*>(a->m_listPos->next->value);
    auto* b = dynamic_cast<HMCStratum*>(doc.m_nodeList.GetTail());
    ASSERT_TRUE(a && dummy && b);
    EXPECT_EQ(a->m_nWidth, 5);
    EXPECT_EQ(a->m_nRoundY, 20);
    HMCRelation* rel = doc.m_relationList.GetHead();
    EXPECT_EQ(a->m_earlierRelations, std::vector<HMCRelation*>{rel});
    EXPECT_EQ(b->m_laterRelations, std::vector<HMCRelation*>{rel});
    EXPECT_EQ(dummy->m_segments, HMCDummy::Segments(rel->m_segments.begin(), rel->m_segments.end()));
    EXPECT_EQ(a->m_pConRelation, doc.m_groupList.GetHead());
    EXPECT_EQ(b->m_pConRelation, doc.m_groupList.GetHead());
    auto* eq = dynamic_cast<HMCComposite*>(doc.m_nodeList.GetTail());
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->m_memberLabels, (std::vector<std::string>{"B1", "B2"}));
    EXPECT_EQ(eq->m_memberComments, (std::vector<std::string>{"", "x"}));
}

TEST(OlderLayouts, GroupOfSchemaZeroIsEmptyAndUnnamed)
{
    std::vector<uint8_t> bytes = CurrentStream(
        Bytes().u16(0), Bytes().u16(0), Bytes().u16(0),
        Bytes().u16(1).cls(0, "HMCConRelation").i32(99).u16(2).u32(1).u32(2), 4);
    CHarrisMatrixDoc doc;
    doc.LoadFromMemory(bytes.data(), bytes.size());
    ASSERT_EQ(doc.m_groupList.GetCount(), 1u);
    EXPECT_TRUE(doc.m_groupList.GetHead()->m_members.IsEmpty());
    EXPECT_EQ(doc.m_groupList.GetHead()->m_strName, "");
    EXPECT_EQ(doc.m_nNextGroupNumber, 4);
}

// A group of schema 0 stores no member list; its members name it from their side. The list is
// rebuilt from them in node-list order, while a group of a later schema that disagrees with its
// members is still refused.
TEST(OlderLayouts, GroupOfSchemaZeroTakesTheStrataThatNameIt)
{
    // #2 stratum class, #3 A, #4 node base class, #5 group class (schema 0), #6 group, #7 B,
    // #8 C, #9 D (no group). The ignored member identifiers name C before A.
    Bytes nodes;
    nodes.u16(4).cls(1, "HMCStratum").cls(1, "HMCObject").i32(0).i32(1).i32(15).str("A").str("").i32(5);
    nodes.i32(20).i32(20).cls(0, "HMCConRelation").i32(3).u16(2).u32(8).u32(3).u16(0).u16(0);
    for (const char* label : {"B", "C", "D"}) {
        nodes.u16(0x8002).u16(0x8004).i32(1).i32(10 * (label[0] - 'A')).i32(15).str(label).str("").i32(5);
        nodes.i32(20).i32(20).u16(label[0] == 'D' ? 0 : 6).u16(0).u16(0);
    }
    std::vector<uint8_t> bytes = CurrentStream(nodes, Bytes().u16(0), Bytes().u16(0), Bytes().u16(1).u16(6), 2);
    CHarrisMatrixDoc doc;
    doc.LoadFromMemory(bytes.data(), bytes.size());
    ASSERT_EQ(doc.m_groupList.GetCount(), 1u);
    HMCConRelation* group = doc.m_groupList.GetHead();
    std::vector<std::string> members;
    for (HMCStratum* s : group->m_members) {
        members.push_back(s->m_strLabel);
        EXPECT_EQ(s->m_pConRelation, group);
    }
    EXPECT_EQ(members, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(group->m_strName, "");
    EXPECT_EQ(dynamic_cast<HMCStratum*>(doc.m_nodeList.GetTail())->m_pConRelation, nullptr);
    // Saved in the current schema, the group keeps its members.
    std::vector<uint8_t> saved = doc.SaveToMemory();
    CHarrisMatrixDoc again;
    again.LoadFromMemory(saved.data(), saved.size());
    EXPECT_EQ(again.m_groupList.GetHead()->m_members.GetCount(), 3u);
    EXPECT_EQ(again.SaveToMemory(), saved);

    // A second group, of the current schema, lists B, which names the first: refused.
    Bytes groups;
    groups.u16(2).u16(6).cls(2, "HMCConRelation").u16(1).u16(7).str("9");
    bytes = CurrentStream(nodes, Bytes().u16(0), Bytes().u16(0), groups, 2);
    CHarrisMatrixDoc refused;
    EXPECT_THROW(refused.LoadFromMemory(bytes.data(), bytes.size()), CArchiveException);
    EXPECT_TRUE(refused.m_nodeList.IsEmpty());
}
