// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/Alg_SimplexPlacement.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "layout/Alg_PlacementRefinement.h"
#include "layout/LayoutGraph.h"
#include "layout/PlacementSimplex.h"
#include "layout/PlacementSpacing.h"

// Turns the placement into a network simplex problem, solves it from the current centres and
// writes the result back as left edges. Segments become extra nodes with weighted edges, and
// neighbours on a level become edges that cost nothing but keep their distance. A cancelled run
// returns before any position is written, while one stopped by the pivot or time limit still
// places the nodes from x.
bool Alg_SimplexPlacement::Run(CLayoutGraph& g, HM_LayoutProgress& progress)
{
    const auto n = static_cast<int32_t>(g.NodeCount());
    m_nPivots = 0;
    m_bFinished = true;
    if (n == 0)
        return true;
    std::vector<int32_t> tail, head, length, weight;
    std::vector<int64_t> x(static_cast<std::size_t>(n));
    for (int32_t v = 0; v < n; ++v)
        x[static_cast<std::size_t>(v)] = g.Centre(v);
    // A node per segment, below both its ends: its two edges cost weight × horizontal run.
    int32_t nodes = n;
    for (int32_t v = 0; v < n; ++v)
        for (int32_t u : g.Down(v)) {
            const auto w = static_cast<int32_t>(HM_SegmentWeight(g, v, u));
            for (int32_t end : {v, u}) {
                tail.push_back(nodes);
                head.push_back(end);
                length.push_back(0);
                weight.push_back(w);
            }
            // Starting at the smaller end meets both zero-length edges at once. For ends at 10 and
            // 14 the runs are 0 and 4, together the segment's horizontal run.
            x.push_back(std::min(x[static_cast<std::size_t>(v)], x[static_cast<std::size_t>(u)]));
            ++nodes;
        }
    for (const auto& line : g.levels)
        for (std::size_t k = 1; k < line.size(); ++k) {
            tail.push_back(line[k - 1]);
            head.push_back(line[k]);
            length.push_back(static_cast<int32_t>(HM_CentreSeparation(g, line[k - 1], line[k])));
            weight.push_back(0);
        }
    HM_PlacementSimplex simplex(nodes, std::move(tail), std::move(head), std::move(length), std::move(weight));
    const auto start = std::chrono::steady_clock::now();
    bool cancelled = false;
    m_bFinished = simplex.Solve(x, [&]() {
        if (!progress.Step(0, 1)) {
            cancelled = true;
            return false;
        }
        if (m_bPivotLimit && simplex.Pivots() >= PivotLimit(nodes))
            return false;
        return m_fBudget <= 0 ||
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < m_fBudget;
    });
    m_nPivots = simplex.Pivots();
    if (cancelled)
        return false;
    int64_t least = std::numeric_limits<int64_t>::max(), most = std::numeric_limits<int64_t>::min();
    for (int32_t v = 0; v < n; ++v) {
        const auto i = static_cast<std::size_t>(v);
        least = std::min(least, x[i] - g.width[i] / 2);
        most = std::max(most, x[i] - g.width[i] / 2 + g.width[i]);
    }
    // Beyond this span the positions might not fit 32 bits, so the old ones stay.
    if (most - least < std::numeric_limits<int32_t>::max() / 2)
        for (int32_t v = 0; v < n; ++v) {
            const auto i = static_cast<std::size_t>(v);
            // Shifts the leftmost edge to column 1. A leftmost node of width 3 centred at 5 has
            // its edge at 5 - 1 = 4, giving 4 - 4 + 1 = 1.
            g.pos[i] = static_cast<int32_t>(x[i] - g.width[i] / 2 - least + 1);
        }
    Alg_PlacementRefinement::CloseEmptyColumns(g);
    return progress.Step(1, 1);
}

std::string Alg_SimplexPlacement::CheckResult(const CLayoutGraph& g) const
{
    return HM_CheckLevelSpacing(g);
}
