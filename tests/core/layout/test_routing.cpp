// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "LayoutFixture.h"
#include "layout/Alg_Sugiyama.h"

namespace {
// Everything the routing step produces, named independently of object addresses: the node list
// with places, the segment list with its ends, each relation's route.
std::string Describe(CHarrisMatrixDoc& doc)
{
    // Two runs allocate their objects at different addresses, so a dummy is named by its
    // relation's place in the list and its own place in the route: "d0.1" is the second dummy of
    // the first relation.
    std::map<const CObject*, std::string> name;
    int32_t ri = 0;
    for (HMCRelation* r : doc.m_relationList) {
        for (std::size_t k = 0; k < r->m_dummies.size(); ++k)
            name[r->m_dummies[k]] = "d" + std::to_string(ri) + "." + std::to_string(k);
        ++ri;
    }
    for (HMCObject* n : doc.m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(n))
            name[n] = s->GetJoinedLabel();
    std::ostringstream out;
    // Nodes are written in list order, so a different order counts as a difference even where the
    // places agree.
    for (HMCObject* n : doc.m_nodeList)
        out << name[n] << "@" << n->m_nLevel << "," << n->m_nPosition << " ";
    out << "| ";
    for (HMCSubRelation* seg : doc.m_segmentList)
        out << name[seg->m_pFrom] << ">" << name[seg->m_pTo] << " ";
    out << "| ";
    for (HMCObject* n : doc.m_nodeList)
        if (auto* d = dynamic_cast<HMCDummy*>(n)) {
            out << name[n] << ":";
            for (HMCSubRelation* seg : d->m_segments)
                out << name[seg->m_pFrom] << ">" << name[seg->m_pTo] << ",";
            out << " ";
        }
    out << "| " << doc.m_nPositions;
    return out.str();
}

// Builds a fresh document for each call, so two runs share no state, and stops after routing.
// usedBulk reports the way the algorithm took, which need not be the one asked for.
std::string RouteOnce(const SyntheticMatrix& m, int32_t increment, int32_t maxPer, bool bulk, bool& usedBulk)
{
    CHarrisMatrixDoc doc;
    BuildDocument(m, doc);
    PlainSettings(doc);
    doc.m_properties.m_nLevelIncrement = increment;
    doc.m_properties.m_nMaxStrataPerLevel = maxPer;
    doc.m_bRecordUndo = 0;
    doc.m_bAutoRoute = 0;
    Alg_Sugiyama alg(&doc);
    // Levels must stand before routing, since the number of segments in a route follows from the
    // levels of its two ends.
    alg.CollectStrata();
    alg.AssignLevels();
    alg.RouteRelations(bulk);
    usedBulk = alg.UsedBulkRouting();
    return Describe(doc);
}
}  // namespace

TEST(RouteRelations, SweepEqualsFillingOneByOne)
{
    struct Case {
        int32_t strata, phaseWidth, increment, maxPer;
    };
    // The second and fourth cases set maxPer below phaseWidth (12 under 25, 30 under 40); the
    // other two leave it far above.
    for (const Case& c : {Case{150, 8, 0, 100}, Case{200, 25, 0, 12}, Case{120, 6, 2, 100}, Case{250, 40, 1, 30}}) {
        for (uint32_t seed = 1; seed <= 2; ++seed) {
            MatrixGeneratorOptions o;
            o.strata = c.strata;
            o.seed = seed;
            o.phaseWidth = c.phaseWidth;
            SyntheticMatrix m = GenerateMatrix(o);
            // Both flags start opposite to the expected value, so a run that failed to set them
            // would be noticed. Checking them also ensures that two different ways are compared,
            // not one with itself.
            bool usedOneByOne = true, usedBulk = false;
            std::string oneByOne = RouteOnce(m, c.increment, c.maxPer, false, usedOneByOne);
            std::string sweep = RouteOnce(m, c.increment, c.maxPer, true, usedBulk);
            EXPECT_FALSE(usedOneByOne);
            EXPECT_TRUE(usedBulk);
            EXPECT_EQ(sweep, oneByOne) << c.strata << "/" << seed;
        }
    }
}

TEST(RouteRelations, FallsBackWhereInsertionsCanBeRefused)
{
    MatrixGeneratorOptions o;
    o.strata = 80;
    SyntheticMatrix m = GenerateMatrix(o);
    CHarrisMatrixDoc doc;
    BuildDocument(m, doc);
    doc.m_bRecordUndo = 0;
    doc.m_bAutoRoute = 0;
    Alg_Sugiyama alg(&doc);
    alg.CollectStrata();
    alg.AssignLevels();
    // One node without the flag is enough to rule out the bulk way. It is cleared after the levels
    // are assigned and before routing starts.
    doc.m_nodeList.GetTail()->m_nFlags &= ~HMC_FLAG_SHIFT_RIGHT;
    alg.RouteRelations();
    EXPECT_FALSE(alg.UsedBulkRouting());
    // The fallback must still give complete routes, one segment per level crossed: a relation from
    // level 2 down to level 5 has three.
    for (HMCRelation* r : doc.m_relationList)
        EXPECT_EQ(r->m_segments.size(), static_cast<std::size_t>(r->m_pEarlier->m_nLevel - r->m_pLater->m_nLevel));
}
