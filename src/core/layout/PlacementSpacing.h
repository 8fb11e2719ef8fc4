// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How close two neighbours of a level may sit, shared by the placement phases: a node covers its
// width on the grid, its centre is its position + width / 2, and one free position separates two
// nodes.
#include <cstdint>
#include <string>

#include "layout/LayoutGraph.h"

// Least distance between the centres of a and b when a lies left of b: half of a (rounded up),
// half of b (rounded down) and the free position between them.
inline int64_t HM_CentreSeparation(const CLayoutGraph& g, int32_t a, int32_t b)
{
    const int32_t wa = g.width[static_cast<std::size_t>(a)];
    const int32_t wb = g.width[static_cast<std::size_t>(b)];
    return (wa - wa / 2) + wb / 2 + 1;
}

// How much the straightness of the segment between a and b counts, by how many of its ends are
// dummies: a long relation's inner segments most, so that it runs straight.
inline int64_t HM_SegmentWeight(const CLayoutGraph& g, int32_t a, int32_t b)
{
    const int dummies = (g.obj[static_cast<std::size_t>(a)] == nullptr ? 1 : 0) +
                        (g.obj[static_cast<std::size_t>(b)] == nullptr ? 1 : 0);
    return dummies == 2 ? 8 : dummies == 1 ? 2 : 1;
}

// Empty when every position is at least 1 and no two nodes of a level overlap or touch;
// otherwise the first fault.
std::string HM_CheckLevelSpacing(const CLayoutGraph& g);
