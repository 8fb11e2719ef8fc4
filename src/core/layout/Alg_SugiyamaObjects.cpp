// SPDX-License-Identifier: GPL-3.0-or-later
// The dummies and segments of the working copy made as document objects.
#include "layout/Alg_SugiyamaObjects.h"

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_SugiyamaState.h"

// Turns the finished working copy into document objects, in an order where each step feeds the
// next. Nodes come first, because segments take their end objects from state.madeDummies. Segments
// follow, because linking hands each dummy its two from state.madeSegments. Until linking, a null
// entry in the working copy's obj is what marks a node as a dummy still without its object there.
// Both tables are only handover storage and are cleared once linking has read them.
void Alg_MaterializeRoutes(Alg_SugiyamaState& state)
{
    Alg_MakeNodes(state);
    Alg_PlaceObjects(state);
    Alg_MakeSegments(state);
    Alg_LinkDummies(state);
    state.madeDummies.clear();
}

void Alg_MakeNodes(Alg_SugiyamaState& state)
{
    CHarrisMatrixDoc* doc = state.doc;
    const Alg_SugiyamaGraph& g = state.graph;
    // Emptied keeping the room made for it before the routing.
    doc->m_nodeList.RemoveAllKeepingNewestBlock();
    // The dummies by number (relation by relation), for the segments to read in their own order.
    LayoutVector<HMCDummy*>& dummies = state.madeDummies;
    // Slots are indexed by dummy number, not by the level order in which the loop below creates
    // the objects; dummyOf translates from node id to that number.
    dummies.assign(state.routes.dummyId.size(), nullptr);
    for (std::size_t lv = 0; lv < g.levels.size(); ++lv)
        for (int32_t id : g.levels[lv]) {
            HMCObject* node = g.obj[id];
            if (!node) {
                auto* dummy = new HMCDummy(static_cast<int32_t>(lv), 0);
                dummy->m_segments.reserve(2);
                node = dummy;
                dummies[static_cast<std::size_t>(state.routes.dummyOf[id])] = dummy;
            }
            node->m_listPos = doc->m_nodeList.AddTail(node);
        }
    doc->RebuildLevelIndex();
    state.nodesMade = true;
}

void Alg_MakeSegments(Alg_SugiyamaState& state)
{
    CHarrisMatrixDoc* doc = state.doc;
    const Alg_SugiyamaGraph& g = state.graph;
    const Alg_SugiyamaRoutes& routes = state.routes;
    const LayoutVector<HMCDummy*>& dummies = state.madeDummies;
    const LayoutVector<int32_t>& segmentTrack = state.tracks.SegmentTracks();
    const bool tracks = !segmentTrack.empty();
    LayoutVector<HMCSubRelation*>& made = state.madeSegments;
    // A relation with n dummies is cut into n + 1 segments, so the total is all dummies plus one
    // per relation.
    made.assign(routes.DummyCount() + routes.rel.size(), nullptr);
    std::size_t index = 0;
    for (std::size_t j = 0; j < routes.rel.size(); ++j) {
        HMCRelation* r = routes.rel[j];
        const uint32_t first = routes.relDummy[j];
        const uint32_t n = routes.relDummy[j + 1] - first;
        r->m_dummies.reserve(n);
        r->m_segments.reserve(static_cast<std::size_t>(n) + 1);
        HMCObject* previous = g.obj[routes.relUpper[j]];
        for (uint32_t k = 0; k <= n; ++k) {
            // With n = 2 the loop makes upper to first dummy, first to second dummy, second to
            // lower; with n = 0 it makes one segment straight from upper to lower.
            HMCObject* next = k < n ? dummies[first + k] : g.obj[routes.relLower[j]];
            auto* seg = new HMCSubRelation(previous, next);
            // The index runs on across relations, so tracks must be stored in this same
            // relation-by-relation order.
            if (tracks)
                seg->m_nTrack = segmentTrack[index];
            made[index++] = seg;
            seg->m_listPos = doc->m_segmentList.AddTail(seg);
            seg->m_relations.push_back(r);
            r->m_segments.push_back(seg);
            if (k < n)
                r->m_dummies.push_back(static_cast<HMCDummy*>(next));
            previous = next;
        }
    }
}

void Alg_LinkDummies(Alg_SugiyamaState& state)
{
    Alg_SugiyamaGraph& g = state.graph;
    const LayoutVector<HMCSubRelation*>& made = state.madeSegments;
    // Dummy d of relation j lies between segments d + j and d + j + 1 of the list.
    for (const Alg_SugiyamaGraph::Line& line : g.levels)
        for (int32_t id : line) {
            const int32_t d = state.routes.dummyOf[id];
            if (d < 0)
                continue;
            // Each earlier relation has one segment more than dummies, which shifts the index by
            // the relation's number. If relation 0 has two dummies and relation 1 has one, dummy 2
            // belongs to relation 1 and lies between segments 3 and 4.
            const std::size_t above = static_cast<std::size_t>(d) + state.routes.relOfDummy[static_cast<std::size_t>(d)];
            HMCDummy* dummy = state.madeDummies[static_cast<std::size_t>(d)];
            g.obj[id] = dummy;
            dummy->m_nPosition = g.pos[id];
            dummy->m_segments.push_back(made[above]);
            dummy->m_segments.push_back(made[above + 1]);
        }
    state.madeSegments.clear();
}

void Alg_PlaceObjects(Alg_SugiyamaState& state)
{
    Alg_SugiyamaGraph& g = state.graph;
    // Entries still null are dummies, which get their position in Alg_LinkDummies instead.
    for (std::size_t id = 0; id < g.obj.size(); ++id)
        if (HMCObject* node = g.obj[id])
            node->m_nPosition = g.pos[id];
}
