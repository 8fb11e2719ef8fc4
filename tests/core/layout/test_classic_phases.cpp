// SPDX-License-Identifier: GPL-3.0-or-later
// The classic layout's phases run one by one on the state they hand on, each checked alone,
// and a phase put in the stead of one of them.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "LayoutFixture.h"
#include "layout/Alg_SugiyamaPhases.h"
#include "layout/Alg_SugiyamaState.h"
#include "layout/Generate.h"
#include "layout/LayoutPipeline.h"

namespace {
// The node list with places and the segment list with ends and tracks, by list order.
std::string Describe(const CHarrisMatrixDoc& doc)
{
    std::ostringstream out;
    out << doc.m_nPositions << "x" << doc.m_nLevels << "\n";
    for (const HMCObject* n : doc.m_nodeList)
        out << n->GetRuntimeClass()->m_lpszClassName << " " << n->m_nLevel << " " << n->m_nPosition << "\n";
    for (const HMCSubRelation* seg : doc.m_segmentList)
        out << seg->m_pFrom->m_nLevel << "," << seg->m_pFrom->m_nPosition << ">" << seg->m_pTo->m_nLevel << ","
            << seg->m_pTo->m_nPosition << " t" << seg->GetTrack() << "\n";
    return out.str();
}

void Prepare(CHarrisMatrixDoc& doc, int32_t strata, bool merge)
{
    MatrixGeneratorOptions o;
    o.strata = strata;
    o.seed = static_cast<uint32_t>(strata);
    BuildDocument(GenerateMatrix(o), doc);
    doc.m_properties.m_bMergeRelations = merge;
    doc.m_properties.m_nMaxStrataPerLevel = 12;
    // As Generate has it while the layout runs.
    doc.m_bRecordUndo = 0;
    doc.m_bAutoRoute = 0;
}

// Puts every level's nodes side by side from the left, in their order, on the working copy.
class PackLeft : public HM_LayoutPhaseOf<Alg_SugiyamaState>
{
public:
    const char* GetName() const override { return "packed"; }
    bool Run(Alg_SugiyamaState& s, HM_LayoutProgress&) override
    {
        for (const Alg_SugiyamaGraph::Line& line : s.graph.levels) {
            int32_t position = 1;
            for (int32_t id : line) {
                s.graph.pos[id] = position;
                position += s.graph.width[id] + 1;
            }
        }
        return true;
    }
    std::string CheckResult(const Alg_SugiyamaState&) const override { return ""; }
};
}  // namespace

// Run by hand, each phase keeps its guarantee on the state the one before handed on, and the
// five give what Generate gives: deferred and on the document, on one thread and on two.
TEST(ClassicPhases, EachRunsAloneOnTheStateHandedOn)
{
    struct Case {
        int32_t strata;
        bool merge;
        std::size_t largeFrom;
    };
    for (const Case& c : {Case{150, false, SIZE_MAX}, Case{150, false, 0}, Case{120, true, SIZE_MAX}}) {
        CHarrisMatrixDoc generated;
        Prepare(generated, c.strata, c.merge);
        generated.m_bAutoRoute = 1;
        Alg_SugiyamaOptions options;
        options.largeFrom = c.largeFrom;
        ASSERT_TRUE(HM_GenerateDrawing(generated, options));

        CHarrisMatrixDoc doc;
        Prepare(doc, c.strata, c.merge);
        Alg_SugiyamaState state(&doc, c.largeFrom, {});
        state.computeTracks = true;
        Alg_SugiyamaAssignLevels levels;
        Alg_SugiyamaRouteRelations routing;
        Alg_SugiyamaReduceCrossings crossings;
        Alg_SugiyamaPlaceHorizontally placement;
        Alg_SugiyamaRoutingTracks tracks;
        HM_LayoutProgress progress(false);
        for (HM_LayoutPhaseOf<Alg_SugiyamaState>* phase :
             std::initializer_list<HM_LayoutPhaseOf<Alg_SugiyamaState>*>{&levels, &routing, &crossings, &placement,
                                                                          &tracks}) {
            ASSERT_TRUE(phase->Run(state, progress)) << phase->GetName();
            EXPECT_EQ(phase->CheckResult(state), "") << phase->GetName() << " of " << c.strata;
        }
        EXPECT_EQ(state.deferred, !c.merge);
        EXPECT_FALSE(crossings.GetPassTotals().empty());
        EXPECT_EQ(Describe(doc), Describe(generated)) << c.strata << (c.merge ? " merged" : "");
    }
}

// A phase's check reads the state alone: a level order broken after routing is named.
TEST(ClassicPhases, CheckFindsABrokenOrderInTheState)
{
    CHarrisMatrixDoc doc;
    Prepare(doc, 80, false);
    Alg_SugiyamaState state(&doc, SIZE_MAX, {});
    Alg_SugiyamaAssignLevels levels;
    Alg_SugiyamaRouteRelations routing;
    Alg_SugiyamaReduceCrossings crossings;
    HM_LayoutProgress progress(false);
    ASSERT_TRUE(levels.Run(state, progress));
    ASSERT_TRUE(routing.Run(state, progress));
    ASSERT_TRUE(state.deferred);
    EXPECT_EQ(crossings.CheckResult(state), "");
    Alg_SugiyamaGraph::Line& line = state.graph.levels[1];
    ASSERT_GE(line.size(), 2u);
    line[1] = line[0];
    EXPECT_EQ(crossings.CheckResult(state), "level 1 holds a node twice or a node that is not there");
}

// Another placement in the pipeline: it only moves the working copy, and the tracks phase then
// makes every object, with tracks, from the places it left.
TEST(ClassicPhases, APlacementPutInItsStead)
{
    for (std::size_t largeFrom : {SIZE_MAX, std::size_t{0}}) {
        CHarrisMatrixDoc doc;
        Prepare(doc, 120, false);
        Alg_SugiyamaState state(&doc, largeFrom, {});
        state.computeTracks = true;
        HM_LayoutPipeline<Alg_SugiyamaState> pipeline;
        pipeline.Add(std::make_unique<Alg_SugiyamaAssignLevels>());
        pipeline.Add(std::make_unique<Alg_SugiyamaRouteRelations>());
        pipeline.Add(std::make_unique<Alg_SugiyamaReduceCrossings>());
        pipeline.Add(std::make_unique<PackLeft>());
        pipeline.Add(std::make_unique<Alg_SugiyamaRoutingTracks>());
        pipeline.SetCheckPhases(true);
        HM_LayoutProgress progress(false);
        ASSERT_TRUE(pipeline.Run(state, progress)) << pipeline.GetFault();
        ASSERT_TRUE(state.deferred);
        ASSERT_TRUE(state.tracks.Computed());
        std::size_t dummies = 0;
        const HMCObject* previous = nullptr;
        for (const HMCObject* n : doc.m_nodeList) {
            const bool first = !previous || previous->m_nLevel != n->m_nLevel;
            EXPECT_EQ(n->m_nPosition, first ? 1 : previous->m_nPosition + previous->GetWidth() + 1);
            dummies += dynamic_cast<const HMCDummy*>(n) ? 1 : 0;
            previous = n;
        }
        EXPECT_EQ(dummies, state.routes.DummyCount());
        EXPECT_EQ(doc.m_segmentList.GetCount(), dummies + state.routes.rel.size());
        for (const HMCSubRelation* seg : doc.m_segmentList)
            EXPECT_EQ(seg->m_pTo->m_nLevel, seg->m_pFrom->m_nLevel + 1);
    }
}
