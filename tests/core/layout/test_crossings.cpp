// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "LayoutFixture.h"
#include "layout/Alg_MergeRelations.h"
#include "layout/Alg_Sugiyama.h"

namespace {
// The open-segment sweep written out plainly: both levels visited alternately from the left,
// segments opened by the end met first and closed at the other, counting the open segments they
// pass over.
uint64_t SweepCrossings(CHarrisMatrixDoc& doc, int32_t i)
{
    // The order of the node list is taken as the order from left to right within a level.
    std::vector<HMCObject*> upper, lower;
    for (HMCObject* n : doc.m_nodeList) {
        if (n->m_nLevel == i)
            upper.push_back(n);
        if (n->m_nLevel == i + 1)
            lower.push_back(n);
    }
    if (upper.empty() || lower.empty())
        return 0;
    // The numbers give the order of the visits: 1, 3, 5 for the upper level and 2, 4, 6 for the
    // lower. A larger number means that a node has not been visited yet.
    std::map<HMCObject*, int32_t> number;
    for (std::size_t k = 0; k < upper.size(); ++k)
        number[upper[k]] = static_cast<int32_t>(2 * k + 1);
    for (std::size_t k = 0; k < lower.size(); ++k)
        number[lower[k]] = static_cast<int32_t>(2 * k + 2);
    // Each entry is the far end of one open segment: openUp holds lower nodes awaited from above,
    // openDown upper nodes awaited from below. A node appears once for every segment that waits
    // for it.
    std::vector<HMCObject*> openUp, openDown;
    uint64_t result = 0;
    std::vector<HMCObject*> nb;
    // Closes the segments that end at x, then opens those that start there. Take A, B above C, D
    // with relations A–D and B–C: A opens D, C opens B, and B closes its segment while D is still
    // open, which counts 1. D then closes with nothing else open, so the total is 1.
    auto visit = [&](HMCObject* x, bool isUpper) {
        std::vector<HMCObject*>& other = isUpper ? openDown : openUp;
        std::vector<HMCObject*>& own = isUpper ? openUp : openDown;
        uint64_t passed = 0, sum = 0, removed = 0;
        for (auto it = other.begin(); it != other.end();) {
            if (*it == x) {
                sum += passed;
                ++removed;
                it = other.erase(it);
            } else {
                ++passed;
                ++it;
            }
        }
        // A closed segment crosses the entries it passed in its own list and everything open from
        // x's side. This has to be added before x opens its own segments, which share the end x
        // and so cross none of those closed here.
        result += sum + removed * own.size();
        Alg_CollectNeighbours(x, nb);
        std::vector<HMCObject*> later;
        // Taking only far ends with a larger number opens each segment once, at the end met first.
        // The test with count keeps operator[] from adding nodes that have no number.
        for (HMCObject* o : nb)
            if (o->m_nLevel == (isUpper ? i + 1 : i) && number.count(o) && number[o] > number[x])
                later.push_back(o);
        // Sorted by far end so that segments from one node close in the order they are stored;
        // otherwise one would pass another that shares its start and count a crossing that is not
        // there.
        std::stable_sort(later.begin(), later.end(), [&](HMCObject* a, HMCObject* b) { return number[a] < number[b]; });
        own.insert(own.end(), later.begin(), later.end());
    };
    // Runs to the longer of the two levels; once the shorter is used up, the rest of the other is
    // visited alone.
    for (std::size_t k = 0; k < std::max(upper.size(), lower.size()); ++k) {
        if (k < upper.size())
            visit(upper[k], true);
        if (k < lower.size())
            visit(lower[k], false);
    }
    return result;
}

uint64_t TotalCrossings(CHarrisMatrixDoc& doc)
{
    uint64_t total = 0;
    for (int32_t i = 0; i + 1 < doc.m_nLevels; ++i)
        total += doc.CountCrossings(i);
    return total;
}

// The number of passes and the placement are set after PlainSettings, so that nothing it sets can
// replace them.
void Prepare(CHarrisMatrixDoc& doc, const SyntheticMatrix& m, int32_t passes)
{
    BuildDocument(m, doc);
    PlainSettings(doc);
    doc.m_properties.m_nPasses = passes;
    doc.m_properties.m_nHorizontalPlacement = 0;
}
}  // namespace

// Zero passes leave the order that level assignment made, so there are crossings to count, with
// and without merged relations.
TEST(CountCrossings, AgreesWithTheOpenSegmentSweep)
{
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        for (bool merge : {false, true}) {
            MatrixGeneratorOptions o;
            o.strata = 120;
            o.seed = seed;
            o.phaseWidth = 10;
            CHarrisMatrixDoc doc;
            Prepare(doc, GenerateMatrix(o), 0);
            doc.m_properties.m_bMergeRelations = merge;
            doc.GenerateDrawing();
            uint64_t total = 0;
            // Starts below the first level and ends past the last on purpose: for -1, m_nLevels -
            // 1 and m_nLevels there is no pair of levels, and the count must be 0.
            for (int32_t i = -1; i <= doc.m_nLevels; ++i) {
                uint64_t swept = i >= 0 && i + 1 < doc.m_nLevels ? SweepCrossings(doc, i) : 0;
                EXPECT_EQ(doc.CountCrossings(i), swept) << "seed " << seed << " level " << i;
                total += swept;
            }
            // Keeps the comparison from passing on drawings that have no crossings at all.
            EXPECT_GT(total, 0u) << "seed " << seed;
        }
    }
}

TEST(ReduceCrossings, OneDownwardPassRemovesACrossing)
{
    // Level 1 comes out of level assignment as D, C (D has more later relations), crossing A-C.
    SyntheticMatrix m = MakeMatrix({"A", "B", "E", "C", "D"}, {{"A", "C"}, {"B", "D"}, {"E", "D"}});
    CHarrisMatrixDoc before;
    Prepare(before, m, 0);
    before.GenerateDrawing();
    EXPECT_EQ(LevelLabels(before, 1), (std::vector<std::string>{"D", "C"}));
    // With D left of C, the segment A–C crosses both B–D and E–D.
    EXPECT_EQ(before.CountCrossings(0), 2u);

    // A, the only neighbour of C, stands left of B and E, the neighbours of D, so ordering by
    // neighbours puts C first.
    CHarrisMatrixDoc after;
    Prepare(after, m, 1);
    after.GenerateDrawing();
    EXPECT_EQ(LevelLabels(after, 1), (std::vector<std::string>{"C", "D"}));
    EXPECT_EQ(after.CountCrossings(0), 0u);
    EXPECT_EQ(FindStratum(after, "C")->m_nPosition, 1);
    EXPECT_EQ(FindStratum(after, "D")->m_nPosition, 7);
}

TEST(ReduceCrossings, KeepsTheBestPassUnlessTheLastTiesIt)
{
    // Mixed heuristics make the totals of successive passes go up and down; the result must be
    // the order of the last pass when it is at least as good as every earlier one, else that of
    // the earliest pass with the fewest crossings.
    // Merged relations give segments met several times from one end, which the totals must
    // count as the document does.
    int32_t restored = 0, kept = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        for (int32_t passes = 1; passes <= 6; ++passes) {
            for (bool merge : {false, true}) {
                MatrixGeneratorOptions o;
                o.strata = 90;
                o.seed = seed;
                o.phaseWidth = 12;
                CHarrisMatrixDoc doc;
                Prepare(doc, GenerateMatrix(o), passes);
                // Gives successive passes different heuristics from 1 to 4: seed 1 starts with 2,
                // 1, 4, 3 and then repeats.
                for (int32_t k = 0; k < 50; ++k)
                    doc.m_properties.m_nHeuristic[k] = 1 + static_cast<int32_t>((seed + 3 * k) % 4);
                // The steps are run one by one because the totals are read from the algorithm
                // object. Merging needs the routes and has to come before the ordering that counts
                // them.
                Alg_Sugiyama alg(&doc);
                alg.CollectStrata();
                alg.AssignLevels();
                alg.RouteRelations();
                if (merge) {
                    Alg_MergeRelations merging(&doc);
                    merging.Run();
                }
                alg.ReduceCrossings();
                const std::vector<uint32_t>& totals = alg.GetPassTotals();
                ASSERT_EQ(totals.size(), static_cast<std::size_t>(passes));
                uint32_t best = UINT32_MAX, saved = 0;
                bool restore = false;
                // Replays the rule on the totals: 9, 5, 7 restores the 5 of pass 2, while 9, 5, 5
                // keeps the last pass. A tie before the last pass changes nothing, so the earliest
                // best one stays saved. A single pass is always kept.
                for (int32_t i = 1; i <= passes; ++i) {
                    uint32_t t = totals[i - 1];
                    if (best < t)
                        continue;
                    if (i == passes)
                        restore = false;
                    else if (t < best) {
                        best = t;
                        saved = t;
                        restore = true;
                    }
                }
                EXPECT_EQ(TotalCrossings(doc), restore ? saved : totals.back())
                    << seed << "/" << passes << "/" << merge;
                (restore ? restored : kept)++;
            }
        }
    }
    // Both outcomes must have occurred among the 96 runs, or one branch of the rule would have
    // gone untested.
    EXPECT_GT(restored, 0);
    EXPECT_GT(kept, 0);
}

TEST(ReduceCrossings, WeightsByHeuristic)
{
    // Ordinals 1, 4, 6 in a reference level of 7 nodes.
    struct Case {
        int32_t heuristic;
        uint32_t expected;
    };
    // Weights are in thousandths, cut off. The mean 11/3 gives 3666 and the median 4 gives 4000.
    // Heuristic 3 matches mean times 7 plus median, 25.666 + 4, and heuristic 4 median times 7
    // plus mean, 28 + 3.666. The value 9 gives the same as 1.
    for (const Case& c : std::vector<Case>{{1, 3666}, {2, 4000}, {3, 29666}, {4, 31666}, {9, 3666}}) {
        std::vector<uint32_t> v{6, 1, 4};
        EXPECT_EQ(Alg_Sugiyama::Weight(v, c.heuristic, 7), c.expected) << c.heuristic;
    }
    std::vector<uint32_t> even{4, 1};
    // With an even number of ordinals the median is the mean of the middle two: (1 + 4) / 2 = 2.5.
    EXPECT_EQ(Alg_Sugiyama::Weight(even, 2, 2), 2500u);
    // The model's own operation stores the weight the layout computes on its working copy.
    CHarrisMatrixDoc doc;
    BuildDocument(MakeMatrix({"a", "b", "c", "x"}, {{"a", "x"}, {"b", "x"}, {"c", "x"}}), doc);
    HMCStratum* x = FindStratum(doc, "x");
    const std::map<std::string, int32_t> ordinal{{"a", 6}, {"b", 1}, {"c", 4}};
    for (const auto& [label, n] : ordinal) {
        HMCStratum* s = FindStratum(doc, label);
        s->m_nLevel = 0;
        s->m_scratch.assign(2, n);
    }
    x->m_nLevel = 1;
    const uint32_t aboveIsReference = 0x10000;
    for (const Case& c : std::vector<Case>{{1, 3666}, {2, 4000}, {3, 29666}, {4, 31666}}) {
        // Indexed by heuristic, so 1 to 4 map to the bits 1, 2, 4 and 8 and entry 0 is a filler.
        // The value 9 is left out of these cases because it would read past the end.
        const uint32_t flags[] = {0, 1, 2, 4, 8};
        x->ComputeWeight(nullptr, flags[c.heuristic] | aboveIsReference, 7);
        EXPECT_EQ(static_cast<uint32_t>(x->m_scratch[0]), c.expected) << c.heuristic;
    }
    x->ComputeWeight(nullptr, 1 | 0x20000, 7);  // nothing below: weight 0
    EXPECT_EQ(x->m_scratch[0], 0);
    // A node without neighbours has no mean or median; its weight is 0.
    std::vector<uint32_t> none;
    EXPECT_EQ(Alg_Sugiyama::Weight(none, 3, 5), 0u);
}
