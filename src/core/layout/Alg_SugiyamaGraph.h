// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classic layout's working copy of the diagram, and the routes laid into it when the
// layout makes its route objects only at the end.
#include <cstdint>
#include <vector>

#include "layout/LayoutVector.h"
#include "platform/PoolAllocator.h"

class CHarrisMatrixDoc;
class HMCObject;
class HMCRelation;

// Nodes by dense id, each level's order, and each node's neighbours on the level above and
// below: what crossing reduction and placement work on.
struct Alg_SugiyamaGraph {
    LayoutVector<HMCObject*> obj;
    LayoutVector<int32_t> level;
    LayoutVector<int32_t> width;
    LayoutVector<int32_t> pos;
    // What a node is: a plain node keeps the ordering weight it carries, a stratum and a
    // dummy get theirs from their neighbours; a dummy of a deferred layout has no object yet.
    enum Kind : uint8_t { KIND_PLAIN = 0, KIND_STRATUM = 1, KIND_DUMMY = 2 };
    LayoutVector<uint8_t> kind;
    LayoutVector<int32_t> flags;
    LayoutVector<uint32_t> upBegin, downBegin;
    LayoutVector<int32_t> up, down;
    // Level lines come from the size-class pools: the ordinary heap would grow page by page.
    using Line = std::vector<int32_t, PoolAllocator<int32_t>>;
    std::vector<Line> levels;
    std::size_t UpCount(int32_t id) const { return upBegin[id + 1] - upBegin[id]; }
    std::size_t DownCount(int32_t id) const { return downBegin[id + 1] - downBegin[id]; }
    // Empties the copy for `levels` levels and room for `count` nodes.
    void Start(std::size_t levels, std::size_t count)
    {
        *this = Alg_SugiyamaGraph();
        this->levels.resize(levels);
        obj.reserve(count);
        level.reserve(count);
        width.reserve(count);
        pos.reserve(count);
        kind.reserve(count);
        flags.reserve(count);
    }
    // Adds `other` to the neighbours of `id`, the last node begun, when it lies on the next
    // level up or down; ends the lists of `id`.
    void AddNeighbour(std::size_t id, int32_t other)
    {
        if (other < 0)
            return;
        if (level[other] + 1 == level[id])
            up.push_back(other);
        else if (level[other] == level[id] + 1)
            down.push_back(other);
    }
    void EndNeighbours(std::size_t id)
    {
        upBegin[id + 1] = static_cast<uint32_t>(up.size());
        downBegin[id + 1] = static_cast<uint32_t>(down.size());
    }
};

// Routes of the working copy: relation j (rel[j]) runs from node relUpper[j] down through
// dummies relDummy[j] .. relDummy[j + 1] - 1 of dummyId to relLower[j].
struct Alg_SugiyamaRoutes {
    std::vector<HMCRelation*> rel;
    std::vector<int32_t> relUpper, relLower;
    std::vector<uint32_t> relDummy;
    LayoutVector<int32_t> dummyId;
    LayoutVector<uint32_t> relOfDummy;  // by dummy number
    LayoutVector<int32_t> dummyOf;      // dummy number by graph id, -1 for other nodes
    std::size_t DummyCount() const { return relDummy.empty() ? 0 : relDummy.back(); }
};

// The working copy of the document as it stands: its nodes level by level, in order.
void Alg_BuildSugiyamaGraph(CHarrisMatrixDoc& doc, Alg_SugiyamaGraph& g);
// Puts the copy's order and positions back into the document's node list.
void Alg_WriteBackSugiyamaGraph(CHarrisMatrixDoc& doc, const Alg_SugiyamaGraph& g);

// Collects the neighbours of a node as crossing reduction and placement see them: for a
// stratum the first node below on each relation to an earlier stratum and the last node above
// on each relation to a later stratum; for a dummy the other end of each of its segments.
void Alg_CollectNeighbours(HMCObject* node, std::vector<HMCObject*>& out);
