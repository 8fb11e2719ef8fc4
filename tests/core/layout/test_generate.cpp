// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "LayoutFixture.h"
#include "LayoutInvariants.h"
#include "layout/Alg_Sugiyama.h"
#include "layout/Generate.h"
#include "layout/LayoutLevelHeights.h"
#include "support/DocChecker.h"

namespace {
struct Settings {
    const char* name;
    bool reduce;
    bool merge;
    int32_t increment;
    int32_t minPer, maxPer;
    int32_t passes;
    int32_t placement;
};

}  // namespace

TEST(GenerateDrawing, InvariantsOverGeneratedMatrices)
{
    const Settings settings[] = {
        {"defaults", false, false, 0, 5, 100, 4, 1},
        {"reduced and merged", true, true, 0, 5, 100, 4, 2},
        {"spaced narrow levels", true, false, 1, 1, 3, 3, 3},
        {"wide, many passes", false, true, 0, 20, 400, 9, 1},
        {"no ordering, no placement", true, false, 2, 5, 100, 0, 0},
    };
    // Each phase's guarantees checked as it ends, on the working copy and on the document.
    Alg_SugiyamaOptions checked;
    checked.checkPhases = true;
    std::string fault;
    for (const Settings& s : settings) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            MatrixGeneratorOptions o;
            o.strata = 60 + 70 * static_cast<int32_t>(seed);
            o.seed = seed;
            o.phaseWidth = 6 + 4 * static_cast<int32_t>(seed);
            o.groupShare = 0.1;
            o.equalShare = 0.05;
            CHarrisMatrixDoc doc;
            BuildDocument(GenerateMatrix(o), doc);
            CDiagramProperties& p = doc.m_properties;
            p.m_bReduceRelations = s.reduce;
            p.m_bMergeRelations = s.merge;
            p.m_nLevelIncrement = s.increment;
            p.m_nMinStrataPerLevel = s.minPer;
            p.m_nMaxStrataPerLevel = s.maxPer;
            p.m_nPasses = s.passes;
            p.m_nHorizontalPlacement = s.placement;
            EXPECT_TRUE(HM_GenerateDrawing(doc, checked, &fault)) << s.name << " seed " << seed << ": " << fault;
            EXPECT_EQ(CheckLayout(doc, s.merge), "") << s.name << " seed " << seed;
            EXPECT_TRUE(doc.IsModified());

            // A second run finds nothing more to reduce and lays out the same diagram again.
            const std::size_t relations = doc.m_relationList.GetCount();
            EXPECT_TRUE(HM_GenerateDrawing(doc, checked, &fault)) << s.name << " seed " << seed << ": " << fault;
            EXPECT_EQ(doc.m_relationList.GetCount(), relations) << s.name << " seed " << seed;
            EXPECT_EQ(CheckLayout(doc, s.merge), "") << s.name << " seed " << seed << " (second run)";
        }
    }
}

TEST(GenerateDrawing, DiscardsHistoryAndSetsLevelHeights)
{
    CHarrisMatrixDoc doc;
    BuildDocument(MakeMatrix({"A", "B", "C", "D"}, {{"A", "B"}, {"B", "C"}, {"A", "C"}}), doc);
    PlainSettings(doc);
    // Something to undo before the layout.
    doc.CreateRelation(REL_LATER, FindStratum(doc, "C"), FindStratum(doc, "D"));
    ASSERT_FALSE(doc.m_undoList.IsEmpty());
    doc.m_properties.m_nMinLevelHeight = 3;
    doc.m_properties.m_nMaxLevelHeight = 3;
    doc.GenerateDrawing();
    EXPECT_TRUE(doc.m_undoList.IsEmpty());
    EXPECT_TRUE(doc.m_redoList.IsEmpty());
    EXPECT_FALSE(doc.Undo());
    EXPECT_EQ(doc.m_bRecordUndo, 1);
    EXPECT_EQ(doc.m_bAutoRoute, 1);
    for (int32_t h : doc.m_levelHeights)
        EXPECT_EQ(h, 3);
    // Without reduction the implied A-C stays and is routed.
    EXPECT_EQ(doc.m_relationList.GetCount(), 4u);

    // A level that measures as uncrowded keeps a height raised before.
    doc.m_properties.m_nMinLevelHeight = 2;
    doc.m_properties.m_nMaxLevelHeight = 6;
    doc.m_levelHeights[0] = 5;
    doc.GenerateDrawing();
    ASSERT_GE(doc.MeasureLevelCrowding(0), 0.15f);
    EXPECT_EQ(doc.m_levelHeights[0], 5);
}

TEST(GenerateDrawing, CrowdedLevelGetsTheLargestHeight)
{
    // One stratum over many strata side by side: its outer segments run almost flat.
    std::vector<std::string> labels{"top"};
    std::vector<std::pair<std::string, std::string>> relations;
    for (int i = 0; i < 30; ++i) {
        labels.push_back("s" + std::to_string(i));
        relations.push_back({"top", labels.back()});
    }
    CHarrisMatrixDoc doc;
    BuildDocument(MakeMatrix(labels, relations), doc);
    PlainSettings(doc);
    doc.m_properties.m_nMinLevelHeight = 2;
    doc.m_properties.m_nMaxLevelHeight = 8;
    doc.GenerateDrawing();
    EXPECT_LT(doc.MeasureLevelCrowding(0), 0.08f);
    EXPECT_EQ(doc.m_levelHeights[0], 8);
    EXPECT_FLOAT_EQ(doc.MeasureLevelCrowding(-1), 3.14f);
    EXPECT_FLOAT_EQ(doc.MeasureLevelCrowding(doc.m_nLevels - 1), 3.14f);
}

namespace {
// The whole laid-out state, named by list order rather than by address.
std::string DescribeLayout(CHarrisMatrixDoc& doc)
{
    std::map<const CObject*, std::size_t> number;
    for (HMCObject* n : doc.m_nodeList)
        number.emplace(n, number.size());
    std::ostringstream out;
    out << doc.m_nPositions << "x" << doc.m_nLevels << "\n";
    for (HMCObject* n : doc.m_nodeList) {
        out << n->GetRuntimeClass()->m_lpszClassName << " " << n->m_nLevel << " " << n->m_nPosition << " "
            << n->m_fAngle;
        if (dynamic_cast<HMCStratum*>(n))
            for (int32_t v : n->m_scratch)
                out << " " << v;
        out << "\n";
    }
    for (HMCSubRelation* seg : doc.m_segmentList)
        out << number.at(seg->m_pFrom) << ">" << number.at(seg->m_pTo) << " t" << seg->GetTrack() << "\n";
    for (HMCRelation* r : doc.m_relationList) {
        for (HMCDummy* d : r->m_dummies)
            out << number.at(d) << ",";
        out << "\n";
    }
    for (int32_t h : doc.m_levelHeights)
        out << h << " ";
    for (uint32_t t : doc.m_levelTracks)
        out << t << " ";
    return out.str();
}
}  // namespace

// Generate lays the diagram out on its working copy and makes the route objects at the end;
// doing every step on the document instead must give the same diagram to the last detail.
TEST(GenerateDrawing, WorkingCopyGivesWhatTheStepsOnTheDocumentGive)
{
    struct Case {
        int32_t strata, maxPer, passes, placement, minHeight;
    };
    for (const Case& c : {Case{300, 5, 4, 1, 2}, Case{400, 30, 3, 2, 2}, Case{250, 8, 0, 1, 2}, Case{250, 8, 4, 0, 4},
                          Case{200, 6, 0, 0, 2}}) {
        MatrixGeneratorOptions o;
        o.strata = c.strata;
        o.seed = static_cast<uint32_t>(c.strata + c.passes);
        SyntheticMatrix m = GenerateMatrix(o);
        auto prepare = [&](CHarrisMatrixDoc& doc) {
            BuildDocument(m, doc);
            doc.m_properties.m_nMaxStrataPerLevel = c.maxPer;
            doc.m_properties.m_nPasses = c.passes;
            doc.m_properties.m_nHorizontalPlacement = c.placement;
            doc.m_properties.m_nMinLevelHeight = c.minHeight;
        };
        // Generate as for a large matrix (routing on two threads, memory made ready ahead), the
        // steps as for a small one.
        CHarrisMatrixDoc generated;
        prepare(generated);
        Alg_SugiyamaOptions large;
        large.largeFrom = 0;
        large.checkPhases = true;
        std::string fault;
        EXPECT_TRUE(HM_GenerateDrawing(generated, large, &fault)) << fault;
        Alg_SugiyamaOptions small;
        small.largeFrom = SIZE_MAX;

        CHarrisMatrixDoc stepwise;
        prepare(stepwise);
        stepwise.m_bRecordUndo = 0;
        stepwise.m_bAutoRoute = 0;
        {
            Alg_Sugiyama alg(&stepwise, small);
            alg.CollectStrata();
            alg.AssignLevels();
            alg.RouteRelations();
            ASSERT_TRUE(alg.UsedBulkRouting());
            alg.ReduceCrossings();
            alg.PlaceHorizontally();
        }
        auto [positions, levels] = stepwise.GetContentExtent();
        stepwise.SetGridSize(positions, levels);
        // Level heights by the document's own crowding measure instead of the working copy's.
        HM_SetLevelHeights(stepwise, [&stepwise](int32_t i) { return stepwise.MeasureLevelCrowding(i); });
        stepwise.m_bAutoRoute = 1;
        stepwise.UpdateRouting(-1);
        EXPECT_EQ(DescribeLayout(generated), DescribeLayout(stepwise)) << c.strata << "/" << c.maxPer;
        EXPECT_EQ(CheckLayout(generated, false), "");
    }
}

// Laying out again clears every route in one pass where each route owns its objects; the
// result is that of clearing stratum by stratum. Shared segments (merged relations) or
// recording leave it to the step-by-step clearing.
TEST(GenerateDrawing, ClearsEveryRouteAtOnceAsStratumByStratum)
{
    MatrixGeneratorOptions o;
    o.strata = 300;
    o.seed = 5;
    SyntheticMatrix m = GenerateMatrix(o);
    auto laidOut = [&](CHarrisMatrixDoc& doc, bool merge) {
        BuildDocument(m, doc);
        doc.m_properties.m_bMergeRelations = merge;
        doc.GenerateDrawing();
        doc.m_bRecordUndo = 0;
        doc.m_bAutoRoute = 0;
        std::vector<HMCStratum*> strata;
        for (HMCObject* n : doc.m_nodeList)
            if (auto* s = dynamic_cast<HMCStratum*>(n))
                strata.push_back(s);
        return strata;
    };
    CHarrisMatrixDoc atOnce, oneByOne;
    std::vector<HMCStratum*> a = laidOut(atOnce, false);
    std::vector<HMCStratum*> b = laidOut(oneByOne, false);
    ASSERT_GT(CountDummies(atOnce), 0u);
    EXPECT_TRUE(atOnce.ClearEveryRouteAtOnce(a));
    for (HMCStratum* s : b)
        oneByOne.ClearAllRoutes(s);
    EXPECT_EQ(CountDummies(atOnce), 0u);
    EXPECT_EQ(atOnce.m_segmentList.GetCount(), 0u);
    EXPECT_EQ(DescribeLayout(atOnce), DescribeLayout(oneByOne));
    EXPECT_EQ(CheckDocument(atOnce), "");

    CHarrisMatrixDoc merged;
    std::vector<HMCStratum*> c = laidOut(merged, true);
    const std::string before = DescribeLayout(merged);
    EXPECT_FALSE(merged.ClearEveryRouteAtOnce(c));
    EXPECT_EQ(DescribeLayout(merged), before);

    CHarrisMatrixDoc recording;
    std::vector<HMCStratum*> d = laidOut(recording, false);
    recording.m_bRecordUndo = 1;
    EXPECT_FALSE(recording.ClearEveryRouteAtOnce(d));
}

// The height rule at the crowding thresholds (0.08 and 0.15 radians, about 4.5° and 8.5°), for
// heights 2 to 8 and levels raised to 7 before.
TEST(GenerateDrawing, LevelHeightFollowsCrowdingAtItsThresholds)
{
    struct Case {
        float crowding;
        int32_t height;
    } cases[] = {
        {0.0f, 8}, {0.0799f, 8},        // crowded: the full height
        {0.08f, 5}, {0.1499f, 5},       // tight: half the extra height, 2 + (8 - 2) / 2
        {0.15f, 7}, {3.14f, 7},         // readable: the height raised before stays
    };
    CHarrisMatrixDoc doc;
    doc.SetGridSize(10, static_cast<int32_t>(std::size(cases)));
    doc.m_properties.m_nMinLevelHeight = 2;
    doc.m_properties.m_nMaxLevelHeight = 8;
    doc.m_levelHeights.assign(std::size(cases), 7);
    HM_SetLevelHeights(doc, [&](int32_t i) { return cases[i].crowding; });
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(doc.m_levelHeights[i], cases[i].height) << "crowding " << cases[i].crowding;

    // Equal bounds give every level that height, whatever its crowding.
    doc.m_properties.m_nMinLevelHeight = doc.m_properties.m_nMaxLevelHeight = 4;
    HM_SetLevelHeights(doc, [&](int32_t i) { return cases[i].crowding; });
    for (int32_t h : doc.m_levelHeights)
        EXPECT_EQ(h, 4);
}
