// SPDX-License-Identifier: GPL-3.0-or-later
// Horizontal placement: the priority method with pushes along a level.
#include "layout/Alg_SugiyamaPlacement.h"

#include <algorithm>
#include <climits>

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_SugiyamaDeferred.h"
#include "layout/Alg_SugiyamaObjects.h"
#include "layout/Alg_SugiyamaSort.h"
#include "layout/Alg_SugiyamaState.h"
#include "layout/LayoutScratch.h"

bool Alg_SugiyamaPlaceHorizontally::Run(Alg_SugiyamaState& state, HM_LayoutProgress&)
{
    const CDiagramProperties& props = state.doc->m_properties;
    if (!state.deferred) {
        // Placement starts from the working copy that crossing reduction has just written
        // back, instead of building the same copy again.
        if (state.graphCurrent && props.m_nHorizontalPlacement > 0)
            Place(state);
        else
            PlaceOnDocument(state);
        state.graphCurrent = false;
        return true;
    }
    // Placement reads no object of a dummy and the node list not at all, so the objects of the
    // nodes are made beside it; they get their places afterwards.
    Alg_MakeNodesBeside(state, [&]() {
        if (props.m_nHorizontalPlacement > 0)
            Place(state);
        state.clock.Lap("place");
    });
    state.clock.Lap("nodes-wait");
    Alg_PlaceObjects(state);
    state.clock.Lap("node-places");
    return true;
}

std::string Alg_SugiyamaPlaceHorizontally::CheckResult(const Alg_SugiyamaState& state) const
{
    if (state.deferred) {
        // The dummies' objects get their places with their segments: the working copy holds them.
        const Alg_SugiyamaGraph& g = state.graph;
        for (std::size_t lv = 0; lv < g.levels.size(); ++lv) {
            int32_t free = 1;
            for (int32_t id : g.levels[lv]) {
                if (g.pos[id] < free)
                    return (free == 1 ? "a node left of position 1 on level " : "two boxes overlap on level ") +
                           std::to_string(lv);
                free = g.pos[id] + g.width[id] + 1;
            }
        }
        return "";
    }
    const HMCObject* previous = nullptr;
    for (const HMCObject* node : state.doc->m_nodeList) {
        if (node->m_nPosition < 1)
            return "a node left of position 1 on level " + std::to_string(node->m_nLevel);
        if (previous && previous->m_nLevel == node->m_nLevel &&
            node->m_nPosition < previous->m_nPosition + previous->GetWidth() + 1)
            return "two boxes overlap on level " + std::to_string(node->m_nLevel);
        previous = node;
    }
    return "";
}

// Moves the node at `index` of `line` by `delta`, pushing the neighbours in the way the same
// way in turn, and returns how far it moved. A neighbour already placed on this level is not
// pushed, a node not free to shift in that direction does not move, and no node passes
// position 1; a node that cannot move as far as asked moves as far as its pushed neighbour let
// it. The push runs as a loop down the chain of neighbours, moving each as asked, and only
// when the chain ends at a node that could not move all the way walks back to correct them.
int32_t Alg_SugiyamaPlaceHorizontally::MoveObject(Alg_SugiyamaGraph& g, const Alg_SugiyamaGraph::Line& line,
                                                  std::size_t index, int32_t delta)
{
    if (delta == 0)
        return 0;
    int32_t* const pos = g.pos.data();
    const int32_t* const width = g.width.data();
    const uint32_t* const priority = m_priority.data();
    const uint32_t placed = static_cast<uint32_t>(INT32_MAX);
    if (delta > 0) {
        // A push to the right mostly goes through: every node of the chain free to shift right,
        // and the chain ending at room or at the end of the line. So each node is moved as
        // asked on the way down the chain, and put back if the chain stops short.
        if (m_pushAsked.size() < line.size())
            m_pushAsked.resize(line.size());
        int32_t* const asked = m_pushAsked.data();
        const std::size_t end = line.size() - 1;
        std::size_t last = index;
        int32_t d = delta;
        std::size_t movedCount = 0;
        bool through = true;
        for (;;) {
            const int32_t x = line[last];
            if (!(g.flags[x] & HMC_FLAG_SHIFT_RIGHT)) {
                through = false;
                break;
            }
            const int32_t target = pos[x] + d;
            asked[movedCount++] = d;
            pos[x] = target;
            if (last == end || pos[line[last + 1]] >= target + width[x] + 1)
                break;
            const int32_t n = line[last + 1];
            if (priority[n] >= placed) {
                through = false;
                break;
            }
            d = target + width[x] + 1 - pos[n];
            ++last;
        }
        if (through)
            return delta;
        for (std::size_t q = 0; q < movedCount; ++q)
            pos[line[index + q]] -= asked[q];
    }
    if (m_pushStack.size() < line.size())
        m_pushStack.resize(line.size());
    Push* const stack = m_pushStack.data();
    std::size_t depth = 0;
    // What the node at the end of the chain moved.
    int32_t moved = 0;
    if (delta > 0) {
        for (;;) {
            const int32_t x = line[index];
            if (!(g.flags[x] & HMC_FLAG_SHIFT_RIGHT))
                break;
            const int32_t target = pos[x] + delta;
            if (index + 1 == line.size() || pos[line[index + 1]] >= target + width[x] + 1) {
                pos[x] = target;
                moved = delta;
                break;
            }
            const int32_t n = line[index + 1];
            const int32_t need = target + width[x] + 1 - pos[n];
            stack[depth++] = {x, delta, need};
            pos[x] = target;
            if (priority[n] >= placed)
                break;
            ++index;
            delta = need;
        }
    } else {
        for (;;) {
            const int32_t x = line[index];
            if (!(g.flags[x] & HMC_FLAG_SHIFT_LEFT))
                break;
            if (-delta > pos[x] - 1) {
                delta = 1 - pos[x];
                if (delta == 0)
                    break;
            }
            const int32_t target = pos[x] + delta;
            if (index == 0 || pos[line[index - 1]] + width[line[index - 1]] + 1 <= target) {
                pos[x] = target;
                moved = delta;
                break;
            }
            const int32_t n = line[index - 1];
            const int32_t need = target - pos[n] - width[n] - 1;
            stack[depth++] = {x, delta, need};
            pos[x] = target;
            if (priority[n] >= placed)
                break;
            --index;
            delta = need;
        }
    }
    // Each node waiting on the chain has moved as far as it asked; where its neighbour moved
    // less than it needed, it gives up the difference, or stays where it was if nothing is left.
    while (depth > 0) {
        const Push& push = stack[--depth];
        int32_t d = push.delta;
        if (moved != push.need) {
            d += moved - push.need;
            pos[push.node] += d - push.delta;
        }
        moved = d;
    }
    return moved;
}

void Alg_SugiyamaPlaceHorizontally::PlaceLevel(Alg_SugiyamaGraph& g, int32_t lv, bool referenceAbove)
{
    const Alg_SugiyamaGraph::Line& line = g.levels[lv];
    // Highest priority first, ties in line order.
    m_sortKeys.clear();
    for (std::size_t q = 0; q < line.size(); ++q)
        m_sortKeys.push_back((static_cast<uint64_t>(~m_priority[line[q]]) << 32) | q);
    StableSortByHigh(m_sortKeys, m_sortSpare, m_sortBuckets);
    for (uint64_t key : m_sortKeys) {
        const std::size_t q = static_cast<uint32_t>(key);
        const int32_t x = line[q];
        const uint32_t begin = referenceAbove ? g.upBegin[x] : g.downBegin[x];
        const uint32_t end = referenceAbove ? g.upBegin[x + 1] : g.downBegin[x + 1];
        const LayoutVector<int32_t>& adj = referenceAbove ? g.up : g.down;
        int64_t desired = g.pos[x];
        if (end > begin) {
            int64_t sum = 0;
            for (uint32_t k = begin; k < end; ++k)
                sum += g.pos[adj[k]] + static_cast<int32_t>(static_cast<uint32_t>(g.width[adj[k]]) / 2);
            desired = sum / static_cast<int64_t>(end - begin);
        }
        int32_t delta = static_cast<int32_t>(desired - static_cast<uint32_t>(g.width[x]) / 2 - g.pos[x]);
        MoveObject(g, line, q, delta);
        m_priority[x] = static_cast<uint32_t>(INT32_MAX);
    }
}

void Alg_SugiyamaPlaceHorizontally::PlaceOnDocument(Alg_SugiyamaState& state)
{
    if (state.doc->m_properties.m_nHorizontalPlacement <= 0)
        return;
    state.graphCurrent = false;
    state.deferred = false;
    Alg_BuildSugiyamaGraph(*state.doc, state.graph);
    state.clock.Restart();
    Place(state);
    state.clock.Lap("place");
}

void Alg_SugiyamaPlaceHorizontally::Place(Alg_SugiyamaState& state)
{
    CHarrisMatrixDoc* doc = state.doc;
    const int32_t a = doc->m_properties.m_nHorizontalPlacement;
    if (a <= 0)
        return;
    using Graph = Alg_SugiyamaGraph;
    Graph& g = state.graph;
    // Node numbers as a fresh copy of the document would give them: level by level, in order.
    {
        int32_t id = 0;
        for (const Graph::Line& line : g.levels)
            for (int32_t x : line) {
                if (g.obj[x])
                    g.obj[x]->m_scratch[SCRATCH_GRAPH_ID] = id;
                ++id;
            }
    }
    const int32_t L = static_cast<int32_t>(g.levels.size());
    // The node list's length less one; the dummies of a deferred layout are not in it yet.
    const uint32_t dummyPriority =
        static_cast<uint32_t>(state.deferred ? g.obj.size() : doc->m_nodeList.GetCount()) - 1;
    m_priority.assign(g.obj.size(), 0);
    for (int32_t i = 1; i <= a + 1; ++i) {
        const bool odd = i % 2 == 1;
        for (std::size_t id = 0; id < g.obj.size(); ++id)
            m_priority[id] = g.width[id] == 0 ? dummyPriority
                                              : static_cast<uint32_t>(odd ? g.UpCount(static_cast<int32_t>(id))
                                                                          : g.DownCount(static_cast<int32_t>(id)));
        if (i < a + 1) {
            if (odd)
                for (int32_t lv = 0; lv < L; ++lv)
                    PlaceLevel(g, lv, true);
            else
                for (int32_t lv = L - 2; lv >= 0; --lv)
                    PlaceLevel(g, lv, false);
            continue;
        }
        int32_t lv = -1;
        if (odd) {
            for (int32_t e = L - 1; e >= 1 && lv < 0; --e)
                if (!g.levels[e].empty())
                    lv = e;
        } else {
            for (int32_t e = 0; e <= L - 2 && lv < 0; ++e)
                if (!g.levels[e].empty())
                    lv = e;
        }
        if (lv < 0)
            continue;
        for (int32_t id : g.levels[lv]) {
            uint32_t relations = 0;
            if (g.width[id] != 0)
                if (auto* s = dynamic_cast<HMCStratum*>(g.obj[id]))
                    relations = static_cast<uint32_t>(s->m_laterRelations.size() + s->m_earlierRelations.size());
            m_priority[id] = relations;
        }
        PlaceLevel(g, lv, odd);
    }
    if (!state.deferred)
        Alg_WriteBackSugiyamaGraph(*doc, g);
}
