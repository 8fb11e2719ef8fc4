// SPDX-License-Identifier: GPL-3.0-or-later
// The compact layout's last placement step: shorter relations, same order, boxes never closer than
// the spacing rule allows.
#include <gtest/gtest.h>

#include <algorithm>

#include "LayoutFixture.h"
#include "layout/Alg_AlignedPlacement.h"
#include "layout/Alg_CompactLayout.h"
#include "layout/Alg_PlacementRefinement.h"
#include "layout/PlacementSpacing.h"

namespace
{
// The working copy of a compact layout of `doc`, placed by the aligned placement alone.
CLayoutGraph AlignedOnly(CHarrisMatrixDoc& doc)
{
    Alg_CompactLayout layout(&doc);
    HM_LayoutProgress progress;
    EXPECT_TRUE(layout.Compute(progress)) << layout.GetFault();
    CLayoutGraph g = layout.GetGraph();
    Alg_AlignedPlacement aligned;
    EXPECT_TRUE(aligned.Run(g, progress));
    return g;
}

// The widest gap between the boxes of all levels taken together: 1 when no column is unused.
int32_t WidestGap(const CLayoutGraph& g)
{
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (std::size_t v = 0; v < g.NodeCount(); ++v)
        spans.emplace_back(g.pos[v], g.pos[v] + g.width[v]);
    std::sort(spans.begin(), spans.end());
    int32_t widest = 1, end = spans.empty() ? 0 : spans.front().second;
    for (const auto& [first, last] : spans) {
        widest = std::max(widest, first - end);
        end = std::max(end, last);
    }
    return widest;
}
}  // namespace

TEST(PlacementRefinement, ShortensTheRelationsOfGeneratedMatricesKeepingOrderAndSpacing)
{
    int64_t alignedTotal = 0, refinedTotal = 0;
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        MatrixGeneratorOptions o;
        o.strata = 300;
        o.seed = seed;
        o.phaseWidth = 10 * static_cast<int32_t>(seed);
        o.groupShare = 0.1;
        o.equalShare = 0.05;
        CHarrisMatrixDoc doc;
        BuildDocument(GenerateMatrix(o), doc);
        CLayoutGraph g = AlignedOnly(doc);
        const auto levels = g.levels;
        const int64_t before = Alg_PlacementRefinement::WeightedLength(g);
        Alg_PlacementRefinement refinement;
        HM_LayoutProgress progress;
        ASSERT_TRUE(refinement.Run(g, progress));
        const int64_t after = Alg_PlacementRefinement::WeightedLength(g);
        EXPECT_LE(after, before) << "seed " << seed;
        EXPECT_EQ(refinement.CheckResult(g), "") << "seed " << seed;
        // Places change, the order within each level does not.
        EXPECT_EQ(g.levels, levels);
        for (const auto& line : g.levels)
            for (std::size_t k = 1; k < line.size(); ++k)
                EXPECT_LT(g.pos[static_cast<std::size_t>(line[k - 1])], g.pos[static_cast<std::size_t>(line[k])]);
        EXPECT_EQ(WidestGap(g), 1) << "seed " << seed;
        alignedTotal += before;
        refinedTotal += after;
    }
    // Measured at about 60 % shorter; a third is the least that counts as an improvement.
    EXPECT_LT(refinedTotal * 3, alignedTotal * 2) << alignedTotal << " → " << refinedTotal;
}

TEST(PlacementRefinement, ABoxComesUnderTheStratumItLiesBelow)
{
    // B and C lie below A only; D below X only. Packed from the left, the aligned placement may
    // leave a box off to the side; the refined one centres the pair under A and D under X.
    CHarrisMatrixDoc doc;
    BuildDocument(MakeMatrix({"A", "X", "B", "C", "D"}, {{"A", "B"}, {"A", "C"}, {"X", "D"}}), doc);
    PlainSettings(doc);
    CLayoutGraph g = AlignedOnly(doc);
    Alg_PlacementRefinement refinement;
    HM_LayoutProgress progress;
    ASSERT_TRUE(refinement.Run(g, progress));
    auto id = [&](const char* label) {
        for (std::size_t v = 0; v < g.strataCount; ++v)
            if (g.obj[v] == FindStratum(doc, label))
                return static_cast<int32_t>(v);
        return -1;
    };
    const int32_t a = id("A"), b = id("B"), c = id("C"), d = id("D"), x = id("X");
    ASSERT_GE(std::min({a, b, c, d, x}), 0);
    EXPECT_EQ(g.Centre(d), g.Centre(x));
    // A sits between its two lower neighbours, as near the middle as the grid allows.
    EXPECT_LE(std::abs(2 * g.Centre(a) - g.Centre(b) - g.Centre(c)), 1);
    EXPECT_EQ(HM_CheckLevelSpacing(g), "");
    // The two parts have no relation between them; they sit side by side all the same.
    EXPECT_EQ(WidestGap(g), 1);
}
