// SPDX-License-Identifier: GPL-3.0-or-later
// The working copy of crossing reduction and placement: built from the document and written back.
#include "layout/Alg_SugiyamaGraph.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>

#include "document/CHarrisMatrixDoc.h"
#include "layout/LayoutScratch.h"

// Translates between the document's linked nodes and flat arrays indexed by dense id.
// Alg_BuildSugiyamaGraph numbers the nodes level by level, leaves each id in the node's scratch,
// and in a second pass turns the neighbours found by Alg_CollectNeighbours into ids.
// Alg_WriteBackSugiyamaGraph carries the order and positions back by refilling the existing places
// of the document's list.
void Alg_CollectNeighbours(HMCObject* node, std::vector<HMCObject*>& out)
{
    out.clear();
    // Dummies are most of the nodes of a large layout: tell them apart without a cast search.
    if (node->GetRuntimeClass() == RUNTIME_CLASS(HMCDummy)) {
        for (HMCSubRelation* seg : static_cast<HMCDummy*>(node)->m_segments) {
            HMCObject* n = seg->m_pFrom == node ? seg->m_pTo : seg->m_pFrom;
            if (n)
                out.push_back(n);
        }
    } else if (auto* s = dynamic_cast<HMCStratum*>(node)) {
        for (HMCRelation* r : s->m_earlierRelations) {
            // The dummies of a relation run from its later stratum down to its earlier one. With
            // the later on level 2 and the earlier on level 5, front() lies on level 3, next to
            // the later, and back() on level 4, next to the earlier.
            HMCObject* n = r->m_dummies.empty() ? static_cast<HMCObject*>(r->m_pEarlier) : r->m_dummies.front();
            if (n)
                out.push_back(n);
        }
        for (HMCRelation* r : s->m_laterRelations) {
            HMCObject* n = r->m_dummies.empty() ? static_cast<HMCObject*>(r->m_pLater) : r->m_dummies.back();
            if (n)
                out.push_back(n);
        }
    }
    // No class derives from HMCDummy, so a node that is neither has no neighbours.
}

void Alg_BuildSugiyamaGraph(CHarrisMatrixDoc& document, Alg_SugiyamaGraph& g)
{
    CHarrisMatrixDoc* doc = &document;
    using Graph = Alg_SugiyamaGraph;
    const int32_t levels = std::max(doc->m_nLevels, 0);
    g.Start(static_cast<std::size_t>(levels), doc->m_nodeList.GetCount());
    // Each segment gives one neighbour above and one below (more where merged relations meet).
    g.up.reserve(doc->m_segmentList.GetCount());
    g.down.reserve(doc->m_segmentList.GetCount());
    // Levels the index does not reach stay in the copy as empty lines.
    for (int32_t lv = 0; lv < levels && lv < static_cast<int32_t>(doc->m_levelIndex.size()); ++lv) {
        for (HMCObject* node : doc->m_levelIndex[lv]) {
            int32_t id = static_cast<int32_t>(g.obj.size());
            if (node->m_scratch.size() < SCRATCH_SLOTS)
                node->m_scratch.resize(SCRATCH_SLOTS);
            node->m_scratch[SCRATCH_GRAPH_ID] = id;
            g.obj.push_back(node);
            g.level.push_back(lv);
            g.width.push_back(node->GetWidth());
            g.pos.push_back(node->m_nPosition);
            g.kind.push_back(dynamic_cast<HMCStratum*>(node)  ? Graph::KIND_STRATUM
                            : dynamic_cast<HMCDummy*>(node) ? Graph::KIND_DUMMY
                                                            : Graph::KIND_PLAIN);
            g.flags.push_back(node->m_nFlags);
            g.levels[lv].push_back(id);
        }
    }
    const std::size_t n = g.obj.size();
    // Node id owns the entries from downBegin[id] up to downBegin[id + 1]: if node 0 has two lines
    // down and node 1 has one, the offsets are 0, 2, 3.
    g.upBegin.assign(n + 1, 0);
    g.downBegin.assign(n + 1, 0);
    std::vector<HMCObject*> nb;
    auto idOf = [&](HMCObject* o) -> int32_t {
        if (o->m_scratch.size() < SCRATCH_SLOTS)
            return -1;
        int32_t id = o->m_scratch[SCRATCH_GRAPH_ID];
        // A node outside the copy may carry a number from earlier use of the slot, so the id
        // counts only if it leads back to the same object; AddNeighbour drops -1.
        return id >= 0 && static_cast<std::size_t>(id) < n && g.obj[id] == o ? id : -1;
    };
    // A second pass, since AddNeighbour compares levels and so needs both nodes entered. Ids must
    // come in rising order, as each list begins where the one before ended.
    for (std::size_t id = 0; id < n; ++id) {
        Alg_CollectNeighbours(g.obj[id], nb);
        for (HMCObject* o : nb)
            g.AddNeighbour(id, idOf(o));
        g.EndNeighbours(id);
    }
}

void Alg_WriteBackSugiyamaGraph(CHarrisMatrixDoc& doc, const Alg_SugiyamaGraph& g)
{
    for (std::size_t lv = 0; lv < g.levels.size(); ++lv) {
        const Alg_SugiyamaGraph::Line& line = g.levels[lv];
        if (line.empty())
            continue;
        // The level's places in the list stay and only their contents change: places holding A, B,
        // C take C, A, B. The line must therefore have as many nodes as the document's level, or
        // the walk would run into the next one.
        auto p = doc.m_levelIndex[lv].first;
        for (int32_t id : line) {
            HMCObject* node = g.obj[id];
            p->value = node;
            node->m_listPos = p;
            node->m_nPosition = g.pos[id];
            p = p->next;
        }
    }
}
