// SPDX-License-Identifier: GPL-3.0-or-later
// Global sifting and the search of the compact ordering: every gain they report is crossings
// really removed, dummy chains move as one piece, and the work budget bounds the search.
#include <gtest/gtest.h>

#include <algorithm>

#include "LayoutFixture.h"
#include "layout/Alg_CompactLayout.h"
#include "layout/GlobalSifting.h"

namespace
{
// Every pair of segments of every gap, written out plainly.
uint64_t PairwiseCrossings(const CLayoutGraph& g)
{
    // Index of each node within its own level, looked up by node number. All levels are filled in
    // before any counting, because a segment needs the slots of both its upper and its lower end.
    std::vector<int32_t> slot(g.NodeCount(), 0);
    for (const auto& line : g.levels)
        for (std::size_t i = 0; i < line.size(); ++i)
            slot[static_cast<std::size_t>(line[i])] = static_cast<int32_t>(i);
    uint64_t total = 0;
    for (std::size_t lv = 0; lv + 1 < g.levels.size(); ++lv) {
        // The segments of one gap, as pairs of upper slot and lower slot.
        std::vector<std::pair<int32_t, int32_t>> seg;
        for (int32_t u : g.levels[lv])
            for (int32_t w : g.Down(u))
                seg.push_back({slot[static_cast<std::size_t>(u)], slot[static_cast<std::size_t>(w)]});
        // Both comparisons are strict, so segments that share an end never count as crossing. The
        // pairs (0, 2) and (1, 1) add 1, since 0 < 1 while 2 > 1; (0, 2) and (0, 1) add nothing.
        // The time grows with the square of the segments in a gap, which is the price of a count
        // that shares no code with the sifting.
        for (std::size_t a = 0; a < seg.size(); ++a)
            for (std::size_t b = a + 1; b < seg.size(); ++b)
                total += (seg[a].first < seg[b].first && seg[a].second > seg[b].second) ||
                         (seg[a].first > seg[b].first && seg[a].second < seg[b].second);
    }
    return total;
}

// The working copy of a generated matrix after the compact layout, every level then shuffled so
// that there is much to gain.
CLayoutGraph ShuffledGraph(uint32_t seed, int32_t phaseWidth)
{
    MatrixGeneratorOptions o;
    o.strata = 250;
    o.seed = seed;
    o.phaseWidth = phaseWidth;
    o.cutShare = 0.3;
    CHarrisMatrixDoc doc;
    BuildDocument(GenerateMatrix(o), doc);
    PlainSettings(doc);
    Alg_CompactLayout layout(&doc);
    HM_LayoutProgress progress(false);
    // An EXPECT and not an ASSERT, because this function returns a value and ASSERT can only leave
    // a void function.
    EXPECT_TRUE(layout.Compute(progress)) << layout.GetFault();
    // Taken by value, since the layout and its document end with this function.
    CLayoutGraph g = layout.GetGraph();
    uint32_t state = seed;
    // A Fisher-Yates shuffle that runs from the end of each level. It takes no heed of dummy
    // chains, so the chains may lie in different orders on different levels of the returned graph.
    for (auto& line : g.levels)
        for (std::size_t i = line.size(); i > 1; --i) {
            // Written out here so that a seed gives the same shuffle with every standard library.
            // The low bits of such a generator repeat after short periods, hence the shift by 8
            // before the remainder is taken.
            state = state * 1664525u + 1013904223u;
            std::swap(line[i - 1], line[(state >> 8) % i]);
        }
    return g;
}

// Two dummy chains that share levels lie in the same order on all of them.
bool ChainsKeepTheirOrder(const CLayoutGraph& g)
{
    // relationOf keeps -1 for nodes on no route, which is how strata are told from dummies below.
    std::vector<int32_t> slot(g.NodeCount(), 0), relationOf(g.NodeCount(), -1);
    for (const auto& line : g.levels)
        for (std::size_t i = 0; i < line.size(); ++i)
            slot[static_cast<std::size_t>(line[i])] = static_cast<int32_t>(i);
    // Route j owns the entries of routeNode from routeBegin[j] up to but not including
    // routeBegin[j + 1].
    for (std::size_t j = 0; j + 1 < g.routeBegin.size(); ++j)
        for (uint32_t k = g.routeBegin[j]; k < g.routeBegin[j + 1]; ++k)
            relationOf[static_cast<std::size_t>(g.routeNode[k])] = static_cast<int32_t>(j);
    for (std::size_t lv = 0; lv + 1 < g.levels.size(); ++lv)
        for (int32_t a : g.levels[lv])
            for (int32_t b : g.levels[lv]) {
                // Leaves only pairs of routed nodes with a to the left of b; the >= also drops a
                // paired with itself.
                if (relationOf[static_cast<std::size_t>(a)] < 0 || relationOf[static_cast<std::size_t>(b)] < 0 ||
                    slot[static_cast<std::size_t>(a)] >= slot[static_cast<std::size_t>(b)])
                    continue;
                // Only the first lower neighbour is read, so each routed node must have one.
                const int32_t belowA = g.Down(a)[0], belowB = g.Down(b)[0];
                // Where either chain has ended in a stratum, the pair sets no order in this gap.
                // Testing neighbouring levels is enough, as an order kept in every shared gap is
                // kept along the whole shared stretch. Chains at slots 2 and 5 whose next dummies
                // lie at 4 and 3 give false.
                if (relationOf[static_cast<std::size_t>(belowA)] >= 0 && relationOf[static_cast<std::size_t>(belowB)] >= 0 &&
                    slot[static_cast<std::size_t>(belowA)] > slot[static_cast<std::size_t>(belowB)])
                    return false;
            }
    return true;
}
}  // namespace

// Each gain is compared with the drop in a separately made count. The order of calls matters: the
// graph shows what the sifter has done only after Write, so a Write comes before every count.
TEST(GlobalSifting, ReportsExactlyTheCrossingsItRemovesAndMovesChainsWhole)
{
    for (uint32_t seed = 1; seed <= 3; ++seed)
        for (int32_t width : {4, 25}) {
            const std::string what = "seed " + std::to_string(seed) + " width " + std::to_string(width);
            CLayoutGraph g = ShuffledGraph(seed, width);
            std::vector<std::vector<int32_t>> sets = g.levels;
            for (auto& line : sets)
                std::sort(line.begin(), line.end());
            CGlobalSifting global;
            int64_t work = 0;
            global.Begin(g);
            // Written back before any sifting, so that the first count is of the order the sifter
            // starts from. A count of the shuffled levels would mix whatever Begin rearranges into
            // the gain of Sift.
            global.Write(g);
            const uint64_t start = PairwiseCrossings(g);
            EXPECT_TRUE(ChainsKeepTheirOrder(g)) << what;
            const int64_t sifted = global.Sift(g, 3, work, INT64_MAX);
            global.Write(g);
            const uint64_t afterSift = PairwiseCrossings(g);
            // The difference is unsigned; if the crossings rose from 5 to 7 it would wrap, and the
            // cast turns it into -2, which then shows as a plain mismatch.
            EXPECT_EQ(static_cast<int64_t>(start - afterSift), sifted) << what;
            EXPECT_GT(sifted, 0) << what;
            uint64_t random = seed;
            // The limit is given as work + 2'000'000 because `work` already holds what Sift spent.
            // The lambda advances the state it is handed and returns the value after the comma,
            // the shifted one.
            const int64_t searched = global.Search(
                g, work, work + 2'000'000, random, [](uint64_t& s) { return s = s * 6364136223846793005ull + 1442695040888963407ull, s >> 17; });
            global.Write(g);
            const uint64_t afterSearch = PairwiseCrossings(g);
            // Unlike the sifting, the search is not required to gain anything here; its report
            // only has to be true.
            EXPECT_EQ(static_cast<int64_t>(afterSift - afterSearch), searched) << what;
            EXPECT_TRUE(ChainsKeepTheirOrder(g)) << what;
            // Every level still holds the same nodes.
            for (std::size_t lv = 0; lv < g.levels.size(); ++lv) {
                std::vector<int32_t> line = g.levels[lv];
                std::sort(line.begin(), line.end());
                EXPECT_EQ(line, sets[lv]) << what << " level " << lv;
            }
        }
}

TEST(GlobalSifting, TheWorkBudgetBoundsTheSearchAndKeepsItDeterministic)
{
    MatrixGeneratorOptions o;
    o.strata = 600;
    o.seed = 3;
    // Builds a new document on every call, so the three runs share nothing but the generator
    // options.
    auto layOut = [&](int64_t budget, uint64_t& crossings) {
        CHarrisMatrixDoc doc;
        BuildDocument(GenerateMatrix(o), doc);
        PlainSettings(doc);
        Alg_CompactLayout layout(&doc);
        layout.SetCheckPhases(true);
        layout.SetWorkBudget(budget);
        HM_LayoutProgress progress(false);
        EXPECT_TRUE(layout.Compute(progress)) << layout.GetFault();
        crossings = layout.GetCrossings();
        return std::make_pair(layout.GetOrderWork(), layout.GetGraph().levels);
    };
    uint64_t small = 0, large = 0, again = 0;
    // The run with a budget of 1 gives the work that is spent whatever the budget is. It is
    // subtracted below to leave the part that the larger budget pays for.
    const auto [smallWork, smallOrder] = layOut(1, small);
    const auto [largeWork, largeOrder] = layOut(20'000'000, large);
    const auto [againWork, againOrder] = layOut(20'000'000, again);
    // Past the first orders, which take what they take, the search spends about its budget.
    EXPECT_GT(largeWork - smallWork, 15'000'000);
    EXPECT_LT(largeWork - smallWork, 25'000'000);
    EXPECT_LT(large, small);
    // Equal work, order and crossings in both runs hold only if nothing that varies between runs,
    // such as elapsed time, steers the search.
    EXPECT_EQ(againWork, largeWork);
    EXPECT_EQ(againOrder, largeOrder);
    EXPECT_EQ(again, large);
}
