// SPDX-License-Identifier: GPL-3.0-or-later
// The network simplex placement: least cost on small graphs against a search of every place, and
// on generated matrices no longer than the refinement before it, order and spacing kept.
#include <gtest/gtest.h>

#include <random>

#include "LayoutFixture.h"
#include "layout/Alg_AlignedPlacement.h"
#include "layout/Alg_CompactLayout.h"
#include "layout/Alg_PlacementRefinement.h"
#include "layout/Alg_SimplexPlacement.h"
#include "layout/PlacementSimplex.h"

// Checks the simplex placement at two scales. On small random graphs the solver improves a
// feasible start in place, and its cost must equal the least found by trying every placement. On
// generated matrices the aligned placement, the refinement and the simplex work in turn on one
// graph, so the weighted length and the levels have to be noted between the refinement and the
// simplex for the comparison afterwards.
TEST(SimplexPlacement, FindsTheLeastCostFromAnyFeasibleStart)
{
    std::mt19937 random(5);
    const int32_t n = 5, range = 9;
    for (int round = 0; round < 40; ++round) {
        std::vector<int32_t> tail, head, length, weight;
        for (int32_t a = 0; a < n; ++a)
            for (int32_t b = a + 1; b < n; ++b)
                if (random() % 2 == 0) {
                    // Multiplying by 3 and adding the round permutes the five nodes, as 3 and 5
                    // share no factor, so edges can run against the numbering yet never form a
                    // cycle. In round 0, a = 1 and b = 2 give the edge from 3 to 1.
                    tail.push_back((a * 3 + round) % n);
                    head.push_back((b * 3 + round) % n);
                    length.push_back(static_cast<int32_t>(random() % 3));
                    weight.push_back(static_cast<int32_t>(random() % 4));
                }
        // A feasible start with slack to spare: twice the longest path.
        std::vector<int64_t> x(n, 0);
        for (int pass = 0; pass < n; ++pass)
            for (std::size_t e = 0; e < tail.size(); ++e)
                x[static_cast<std::size_t>(head[e])] =
                    std::max(x[static_cast<std::size_t>(head[e])], x[static_cast<std::size_t>(tail[e])] + 2 * length[e]);
        HM_PlacementSimplex solver(n, tail, head, length, weight);
        ASSERT_TRUE(solver.Solve(x, [] { return true; }));
        int64_t best = INT64_MAX;
        std::vector<int64_t> r(n, 0);
        // Each code is a placement written in base 9, and 9^5 = 59049 covers them all; code 10
        // puts nodes 0 and 1 at place 1 and the rest at 0. Places 0 to 8 are enough because four
        // edges of length 2 at most span 8.
        for (int64_t code = 0; code < 59049; ++code) {
            int64_t c = code;
            for (int32_t v = 0; v < n; ++v, c /= range)
                r[static_cast<std::size_t>(v)] = c % range;
            int64_t cost = 0;
            bool feasible = true;
            for (std::size_t e = 0; e < tail.size() && feasible; ++e) {
                const int64_t run = r[static_cast<std::size_t>(head[e])] - r[static_cast<std::size_t>(tail[e])];
                feasible = run >= length[e];
                cost += weight[e] * run;
            }
            if (feasible)
                best = std::min(best, cost);
        }
        for (std::size_t e = 0; e < tail.size(); ++e)
            EXPECT_GE(x[static_cast<std::size_t>(head[e])] - x[static_cast<std::size_t>(tail[e])], length[e]);
        // Only costs are compared, since moving all nodes by the same amount changes no run.
        EXPECT_EQ(solver.Cost(x), tail.empty() ? 0 : best) << "round " << round;
    }
}

TEST(SimplexPlacement, ShorterThanTheRefinementKeepingOrderAndSpacing)
{
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        MatrixGeneratorOptions o;
        o.strata = 400;
        o.seed = seed;
        o.phaseWidth = 12 * static_cast<int32_t>(seed);
        o.groupShare = 0.1;
        o.equalShare = 0.05;
        CHarrisMatrixDoc doc;
        BuildDocument(GenerateMatrix(o), doc);
        Alg_CompactLayout layout(&doc);
        HM_LayoutProgress progress;
        ASSERT_TRUE(layout.Compute(progress)) << layout.GetFault();
        CLayoutGraph g = layout.GetGraph();
        Alg_AlignedPlacement aligned;
        Alg_PlacementRefinement refinement;
        ASSERT_TRUE(aligned.Run(g, progress));
        ASSERT_TRUE(refinement.Run(g, progress));
        const int64_t refined = Alg_PlacementRefinement::WeightedLength(g);
        const auto levels = g.levels;
        Alg_SimplexPlacement simplex;
        // Without the limit the run must reach its end, which Finished() confirms.
        simplex.SetPivotLimit(false);
        ASSERT_TRUE(simplex.Run(g, progress));
        EXPECT_TRUE(simplex.Finished());
        EXPECT_EQ(simplex.CheckResult(g), "") << "seed " << seed;
        EXPECT_EQ(g.levels, levels);
        for (const auto& line : g.levels)
            for (std::size_t k = 1; k < line.size(); ++k)
                EXPECT_LT(g.pos[static_cast<std::size_t>(line[k - 1])], g.pos[static_cast<std::size_t>(line[k])]);
        // Measured at 12–20 % shorter than the refinement's weighted length.
        EXPECT_LT(Alg_PlacementRefinement::WeightedLength(g), refined) << "seed " << seed;
    }
}
