// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Integer places x for the nodes of a graph with weighted edges t → h that minimise
// Σ weight × (x[h] − x[t]) subject to x[h] − x[t] ≥ length, by the network simplex method,
// started from places the caller already has (feasible ones): the first spanning tree is grown
// from the edges those places make tight, so a good start needs few pivots. Made for horizontal
// placement, whose graphs are large and whose trees are deep: the tree is kept as parent edges
// and subtree sizes, an exchange updates cut values, sizes and parents along the tree path it
// closes only, and the side of the leaving edge that is looked through and moved is the smaller.
// Every pivot keeps the places feasible and never raises the cost, so stopping early (a time
// budget) still leaves a usable, no worse result.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

class HM_PlacementSimplex
{
public:
    // Edges by index: tail, head, least length (≥ 0) and weight (≥ 0).
    HM_PlacementSimplex(int32_t nodes, std::vector<int32_t> tail, std::vector<int32_t> head,
                        std::vector<int32_t> length, std::vector<int32_t> weight);
    // Solves from `x`, which must satisfy every edge; `keepGoing` is asked every few pivots and
    // stops the work when it answers false. Returns false when stopped (x is then feasible and
    // no worse than it came).
    bool Solve(std::vector<int64_t>& x, const std::function<bool()>& keepGoing);
    int64_t Pivots() const { return m_nPivots; }
    // By node: the first node of its connected part, after Solve.
    const std::vector<int32_t>& Roots() const { return m_root; }
    // Σ weight × (x[h] − x[t]).
    int64_t Cost(const std::vector<int64_t>& x) const;

private:
    int64_t Slack(int32_t e) const { return m_x[m_head[e]] - m_x[m_tail[e]] - m_length[e]; }
    int32_t Other(int32_t e, int32_t v) const { return m_tail[e] == v ? m_head[e] : m_tail[e]; }
    int32_t Parent(int32_t v) const { return m_parEdge[v] < 0 ? -1 : Other(m_parEdge[v], v); }
    // Nodes on the smaller side of tree edge f: what an exchange of f looks through.
    int32_t SmallerSide(int32_t f) const
    {
        const int32_t v = m_parEdge[m_tail[f]] == f ? m_tail[f] : m_head[f];
        return std::min(m_size[v], m_size[m_root[v]] - m_size[v]);
    }
    void TightTree();
    // Parent edges and subtree sizes of every tree, and the cut values of its edges.
    void InitTree();
    int32_t LeaveEdge();
    // The entering edge for f; leaves the nodes of the smaller side of f in m_side.
    int32_t EnterEdge(int32_t f);
    void Exchange(int32_t f, int32_t e);
    // Lists the tree nodes below v (with v), or when `skip` ≥ 0 those of root's tree outside
    // the subtree of `skip`, into m_side, stamping them; with `entering` ≥ 0 also the edges off
    // the tree whose head (1) or tail (0) is one of them into m_entering.
    void Collect(int32_t from, int32_t skip, int entering = -1);

    int32_t m_n;
    std::vector<int32_t> m_tail, m_head, m_length, m_weight;
    std::vector<uint32_t> m_incBegin;
    std::vector<int32_t> m_inc;
    std::vector<int64_t> m_x;
    std::vector<uint8_t> m_inTree;
    std::vector<int32_t> m_treeEdges, m_treeSlot;
    // The tree as parent edges (−1 at a root), with the size of every subtree.
    std::vector<int32_t> m_parEdge, m_size, m_root;
    std::vector<int64_t> m_cut;
    // Nodes of one side of the leaving edge, and a stamp per node telling which pivot listed it.
    std::vector<int32_t> m_side, m_stack, m_entering;
    std::vector<int64_t> m_stamp;
    int64_t m_nStamp = 0;
    std::size_t m_nSearchFrom = 0;
    int64_t m_nPivots = 0;
};
