// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classic layout's fourth phase, the priority method: nodes moved towards their
// neighbours, pushing the ones in the way. Works on the working copy crossing reduction left
// (state.graphCurrent) or one built from the document, and writes the places back; for a
// deferred layout it keeps them in the working copy, while a second thread makes the nodes'
// objects (Alg_SugiyamaDeferred.h), and gives the objects their places. A placement put in
// its stead that only places the working copy of a deferred layout leaves the objects to the
// tracks phase.
#include <cstdint>
#include <string>
#include <vector>

#include "layout/Alg_SugiyamaGraph.h"
#include "layout/LayoutPhase.h"
#include "layout/LayoutVector.h"

struct Alg_SugiyamaState;

class Alg_SugiyamaPlaceHorizontally : public HM_LayoutPhaseOf<Alg_SugiyamaState>
{
public:
    const char* GetName() const override { return "placement"; }
    bool Run(Alg_SugiyamaState& state, HM_LayoutProgress& progress) override;
    // No two boxes of a level overlap (a free position between them), none left of position 1.
    std::string CheckResult(const Alg_SugiyamaState& state) const override;

    // Placement on a working copy built from the document, written back.
    void PlaceOnDocument(Alg_SugiyamaState& state);
    // Placement on the working copy as it stands (written back unless deferred).
    void Place(Alg_SugiyamaState& state);
    // Room for a working copy of `count` nodes, made ahead for a large layout.
    template <class Add>
    void Reserve(std::size_t count, Add&& add)
    {
        m_priority.reserve(count);
        add(m_priority);
    }

private:
    // Moves the node at `index` of `line` by `delta`, pushing the neighbours in the way.
    int32_t MoveObject(Alg_SugiyamaGraph& g, const Alg_SugiyamaGraph::Line& line, std::size_t index, int32_t delta);
    void PlaceLevel(Alg_SugiyamaGraph& g, int32_t lv, bool referenceAbove);

    LayoutVector<uint32_t> m_priority;
    // Sort keys: priority above, the item below.
    std::vector<uint64_t> m_sortKeys;
    std::vector<uint64_t> m_sortSpare;
    std::vector<uint32_t> m_sortBuckets;
    // A node waiting on the push of its neighbour: the move it was asked for and the move it
    // asked of the neighbour.
    struct Push {
        int32_t node;
        int32_t delta;
        int32_t need;
    };
    std::vector<Push> m_pushStack;
    // The moves made on the way down a push to the right, by place in the chain.
    std::vector<int32_t> m_pushAsked;
};
