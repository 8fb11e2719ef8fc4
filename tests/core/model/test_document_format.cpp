// SPDX-License-Identifier: GPL-3.0-or-later
// Whole documents in the current layout: exact bytes, round trips and the edge cases of numbering.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/FormatTestUtil.h"
#include "document/HM_AppContext.h"
#include "platform/Archive.h"

using namespace fmt_test;

namespace {
// Fixes the stored form of documents byte by byte and checks what loading rebuilds from it. The
// round-trip tests build a document with the fixture helpers and pass it through RoundTrip, which
// gives the saved bytes and fills a second document; they then look for an expected run of bytes
// or save the second document again and compare. Equal bytes show that the stored form survives
// loading, while list handles, the level index and back links are checked on the loaded objects.
std::vector<uint8_t> BlockBytes(CObject& block)
{
    std::vector<uint8_t> out;
    CArchive ar(out);
    block.Serialize(ar);
    return out;
}

bool Contains(const std::vector<uint8_t>& hay, const std::vector<uint8_t>& needle)
{
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// A document with every kind of content: strata, a surface, an equal set, routed relations
// with dummies, a same-level relation, a contemporary group, changed settings and page layout.
void BuildRich(CHarrisMatrixDoc& doc)
{
    MakeEmpty(doc, 60, 8);
    HMCStratum* a = AddStratum(doc, 0, 1, "101", "topsoil");
    HMCStratum* b = AddStratum(doc, 1, 1, "102");
    b->m_nKind = 1;
    b->m_nRoundX = b->m_nRoundY = 0;
    // Level 1 gets places 1, 10 and 20 from b, eq and d; the round-trip test reads the outer two
    // back as the ends of that level's index entry.
    auto* eq = new HMCComposite(1, 10);
    eq->SetLabel("12", -1);
    eq->SetLabel("14", -1);
    eq->SetComment("pit", 0);
    InsertNode(doc, eq);
    // The 300-character text is past the 254 that a one-byte length can state, so the long string
    // form is covered too.
    HMCStratum* c = AddStratum(doc, 4, 3, "103 \xE9", std::string(300, 'k'));
    HMCStratum* d = AddStratum(doc, 1, 20, "104");
    d->m_nRoundX = 35;
    d->m_nFlags = 0x1F;
    AddRelation(doc, a, b, 0);
    AddRelation(doc, a, c, 5);
    AddRelation(doc, eq, c, 12);
    AddRelation(doc, d, eq, 0);  // same level
    AddGroup(doc, {b, d});
    doc.m_levelTracks[1] = 2;
    doc.m_segmentList.GetTail()->m_nTrack = 1;
    doc.m_levelHeights[2] = 7;
    doc.m_properties.m_nPasses = 9;
    doc.m_properties.m_nHeuristic[49] = 3;
    doc.m_properties.m_bMergeRelations = true;
    doc.m_properties.m_strCommentTemplate = "layer &id";
    doc.m_pageInfo.m_strHeader = "Site 4";
    doc.m_pageInfo.m_headerFont.SetFaceName("Arial");
    doc.m_pageInfo.m_headerFont.lfHeight = -13;
    doc.m_pageInfo.m_nTopMargin = 0x02000000 | 1134;
}
}  // namespace

TEST(DocumentFormat, NewEmptyDocumentBytes)
{
    CHarrisMatrixDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    std::vector<uint8_t> bytes = doc.SaveToMemory();

    Bytes want;
    want.u32(0).u32(0).cls(1, "CHarrisMatrixDoc").i32(50).i32(15);
    want.u16(15);
    // Heights are taken from the document's own settings, so a new default minimum does not break
    // the test; the count of 15 before them stays fixed.
    for (int i = 0; i < 15; ++i)
        want.i32(doc.m_properties.m_nMinLevelHeight);
    want.u16(15);
    for (int i = 0; i < 15; ++i)
        want.u32(0);
    want.u16(0).u16(0).u16(0).u16(0).i32(1);
    // Both blocks are serialised by the code under test, so this pins their place and order at the
    // end of the file, not their contents. Each gets an archive of its own, which fits only as
    // long as a block's bytes do not depend on object numbers given out earlier.
    want.add(BlockBytes(doc.m_pageInfo)).add(BlockBytes(doc.m_properties));
    EXPECT_EQ(bytes, want.b);
}

TEST(DocumentFormat, RichDocumentRoundTripsByteForByte)
{
    CHarrisMatrixDoc doc;
    BuildRich(doc);
    CHarrisMatrixDoc back;
    std::vector<uint8_t> first = RoundTrip(doc, back);
    EXPECT_EQ(back.SaveToMemory(), first);

    ASSERT_EQ(back.m_nodeList.GetCount(), doc.m_nodeList.GetCount());
    EXPECT_EQ(back.m_relationList.GetCount(), 4u);
    EXPECT_EQ(back.m_segmentList.GetCount(), doc.m_segmentList.GetCount());
    ASSERT_EQ(back.m_groupList.GetCount(), 1u);
    EXPECT_EQ(back.m_groupList.GetHead()->m_strName, "1");
    EXPECT_EQ(back.m_nNextGroupNumber, 2);
    EXPECT_EQ(back.m_levelHeights[2], 7);
    EXPECT_EQ(back.m_levelTracks[1], 2u);
    EXPECT_EQ(back.m_properties.m_nPasses, 9);
    EXPECT_EQ(back.m_pageInfo.m_strHeader, "Site 4");
    EXPECT_STREQ(back.m_pageInfo.m_headerFont.lfFaceName, "Arial");

    // Links come back in both directions, with list handles and the level index set.
    for (HMCRelation* rel : back.m_relationList) {
        ASSERT_NE(rel->m_listPos, nullptr);
        EXPECT_NE(std::find(rel->m_pLater->m_earlierRelations.begin(), rel->m_pLater->m_earlierRelations.end(), rel),
                  rel->m_pLater->m_earlierRelations.end());
        // A route with k dummies is cut into k + 1 segments, so even a relation without dummies
        // has one, and each dummy joins exactly two.
        EXPECT_EQ(rel->m_segments.size(), rel->m_dummies.size() + 1);
        for (HMCDummy* dummy : rel->m_dummies)
            EXPECT_EQ(dummy->m_segments.size(), 2u);
    }
    for (HMCObject* node : back.m_nodeList)
        EXPECT_EQ(node->m_listPos->value, node);
    ASSERT_EQ(back.m_levelIndex.size(), 8u);
    EXPECT_EQ(back.m_levelIndex[1].first->value->m_nPosition, 1);
    EXPECT_EQ(back.m_levelIndex[1].last->value->m_nPosition, 20);
    EXPECT_EQ(back.m_levelIndex[5].first, nullptr);
    HMCComposite* eq = nullptr;
    for (HMCObject* node : back.m_nodeList)
        if (auto* set = dynamic_cast<HMCComposite*>(node))
            eq = set;
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->GetJoinedLabel(), "12=14");
    // The second label has no comment, but the separator stays, so comments still line up with
    // labels.
    EXPECT_EQ(eq->GetJoinedComment(), "pit=");
}

TEST(DocumentFormat, SurfaceIsStoredAsTheRoundnessPairAndReadBackAsKindOne)
{
    CHarrisMatrixDoc doc;
    MakeEmpty(doc);
    HMCStratum* s = AddStratum(doc, 2, 4, "S");
    s->m_nKind = 1;
    s->m_nRoundX = 40;  // not stored for a surface
    HMCStratum* plain = AddStratum(doc, 3, 4, "P");
    // Only the pair of 0x7FFF marks a surface: with 0x7FFF and 5 the stratum must come back as
    // kind 0 with both values intact.
    plain->m_nRoundX = 0x7FFF;
    plain->m_nRoundY = 5;
    CHarrisMatrixDoc back;
    std::vector<uint8_t> bytes = RoundTrip(doc, back);
    EXPECT_TRUE(Contains(bytes, Bytes().str("S").str("").i32(5).i32(0x7FFF).i32(0x7FFF).u16(0).u16(0).u16(0).b));
    auto* surface = dynamic_cast<HMCStratum*>(back.m_nodeList.GetHead());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->m_nKind, 1);
    EXPECT_EQ(surface->m_nRoundX, 0);
    EXPECT_EQ(surface->m_nRoundY, 0);
    auto* other = dynamic_cast<HMCStratum*>(back.m_nodeList.GetTail());
    EXPECT_EQ(other->m_nKind, 0);
    EXPECT_EQ(other->m_nRoundX, 0x7FFF);
    EXPECT_EQ(other->m_nRoundY, 5);
}

TEST(DocumentFormat, LabelOf255CharactersUsesTheWordPrefix)
{
    CHarrisMatrixDoc doc;
    MakeEmpty(doc);
    AddStratum(doc, 0, 1, std::string(255, 'L'));
    CHarrisMatrixDoc back;
    std::vector<uint8_t> bytes = RoundTrip(doc, back);
    // The byte 0xFF announces a 16-bit length, so it cannot be a length itself: 254 is the last
    // that fits in one byte, and 255 is written as 0xFF, then 0x00FF.
    EXPECT_TRUE(Contains(bytes, Bytes().u8(0xFF).u16(0x00FF).raw(std::string(255, 'L')).b));
    EXPECT_EQ(static_cast<HMCStratum*>(back.m_nodeList.GetHead())->m_strLabel, std::string(255, 'L'));
    // The width follows from the label: 255 characters and 4 more make 259.
    EXPECT_EQ(static_cast<HMCStratum*>(back.m_nodeList.GetHead())->m_nWidth, 259);
}

TEST(DocumentFormat, NumbersFrom0x7FFFUseTheEscapedTags)
{
    // Numbers: document class 1, stratum class 2, first stratum 3, node base class 4, then the
    // k-th stratum k + 3. Relations recorded after 33000 strata get large numbers on both sides.
    CHarrisMatrixDoc doc;
    // Numbers reach 0x7FFF = 32767 at the 32764th stratum, so 33001 strata leave the last ones
    // well inside the escaped range.
    const int n = 33001;
    MakeEmpty(doc, 50, 3);
    std::vector<HMCStratum*> strata;
    for (int i = 1; i <= n; ++i)
        strata.push_back(AddStratum(doc, 0, 2 * i, std::to_string(i)));
    // Keep these two on later levels so the earlier ones are written first.
    HMCStratum* later = strata[32998];  // the 32999th stratum, number 33002
    // A relation is written from inside its later stratum, so the relation class and the first
    // relation take 33003 and 33004 before strata 33000 and 33001 have numbers.
    AddRelation(doc, later, strata[32999], 0);
    AddRelation(doc, later, strata[33000], 0);
    CHarrisMatrixDoc back;
    std::vector<uint8_t> bytes = RoundTrip(doc, back);
    // Relation class takes 33003, the first relation 33004; it names its later stratum by escape.
    EXPECT_TRUE(Contains(bytes, Bytes().u16(0xFFFF).u16(1).u16(11).raw("HMCRelation").u16(0x7FFF).u32(33002).b));
    // The second relation is a new object of the already recorded class number 33003.
    EXPECT_TRUE(Contains(bytes, Bytes().u16(0x7FFF).u32(0x80000000u | 33003).u16(0x7FFF).u32(33002).b));
    ASSERT_EQ(back.m_relationList.GetCount(), 2u);
    EXPECT_EQ(back.m_relationList.GetHead()->m_pLater->m_strLabel, "32999");
    EXPECT_EQ(back.m_relationList.GetTail()->m_pEarlier->m_strLabel, "33001");
    EXPECT_EQ(back.SaveToMemory(), bytes);
}

TEST(DocumentFormat, NodeBelowTheStoredLevelCountGrowsTheGrid)
{
    CHarrisMatrixDoc doc;
    MakeEmpty(doc, 50, 4);
    AddStratum(doc, 1, 1, "A");
    AddStratum(doc, 9, 1, "deep");
    std::vector<uint8_t> bytes = doc.SaveToMemory();
    CHarrisMatrixDoc back;
    back.LoadFromMemory(bytes.data(), bytes.size());
    // The grid was made with 4 levels; level 9 needs indices 0 to 9, so loading has to raise the
    // count to 10 and extend heights, tracks and index together. Added levels get the minimum
    // height.
    EXPECT_EQ(back.m_nLevels, 10);
    ASSERT_EQ(back.m_levelHeights.size(), 10u);
    EXPECT_EQ(back.m_levelHeights[9], back.m_properties.m_nMinLevelHeight);
    EXPECT_EQ(back.m_levelTracks.size(), 10u);
    ASSERT_EQ(back.m_levelIndex.size(), 10u);
    EXPECT_EQ(back.m_levelIndex[9].first->value->m_nLevel, 9);
}

TEST(DocumentFormat, LongChainOfRelationsNestsDeeplyAndStillRoundTrips)
{
    // Each stratum writes the next one inside its relation: one nesting level per object.
    const int n = 60000;
    CHarrisMatrixDoc doc;
    MakeEmpty(doc, 50, n);
    HMCStratum* prev = AddStratum(doc, 0, 1, "0");
    for (int i = 1; i < n; ++i) {
        HMCStratum* next = new HMCStratum(i, 1);
        next->SetLabel(std::to_string(i), 0);
        // Levels rise with i, so adding at the tail keeps the list in level order; the handle has
        // to be set by hand because the node is not made through AddStratum.
        next->m_listPos = doc.m_nodeList.AddTail(next);
        AddRelation(doc, prev, next, 0);
        prev = next;
    }
    CHarrisMatrixDoc back;
    std::vector<uint8_t> bytes = RoundTrip(doc, back);
    EXPECT_EQ(back.m_relationList.GetCount(), static_cast<std::size_t>(n - 1));
    EXPECT_EQ(back.SaveToMemory(), bytes);
}
