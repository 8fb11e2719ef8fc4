// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The relations of the working copy that a chain of other relations implies (the transitive
// reduction, as relation reduction deletes them), found without touching the document.
#include <cstdint>
#include <vector>

struct CLayoutGraph;

// By relation of g: 1 when implied. Finds nothing when the relations hold a cycle.
std::vector<uint8_t> HM_FindImpliedRelations(const CLayoutGraph& g);
