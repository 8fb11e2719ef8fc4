// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the classic layout's steps keep in a node's m_scratch between its steps. A slot means different
// things in different steps; each step names the meaning it uses.
#include <cstddef>

enum HM_LayoutScratch : std::size_t {
    // Level assignment: a stratum's height (longest path to a stratum without earlier
    // relations), then its ordinal on the level it was given.
    SCRATCH_HEIGHT = 0,
    // Level assignment: relations of the stratum whose other end is not yet placed.
    SCRATCH_WAITING = 1,
    // Relation reduction: the stratum's number.
    SCRATCH_REDUCTION_ID = 0,
    // Crossing reduction: the ordering weight × 1000 (as the model's ComputeWeight stores it).
    SCRATCH_WEIGHT = 0,
    // The node's ordinal on its level, from 1 (crossing reduction, the crowding measure and the
    // crossing count number a level this way).
    SCRATCH_ORDINAL = 1,
    // The node's id in the working copy; the document's crossing count clears it.
    SCRATCH_GRAPH_ID = 2,
    // Slots a node needs for all of the above.
    SCRATCH_SLOTS = 3,
};
