#pragma once
// Integer places x for the nodes of a graph with weighted edges t → h that minimise
// Σ weight × (x[h] − x[t]) subject to x[h] − x[t] ≥ length, by the network simplex method,
// started from places the caller already has (feasible ones): the first spanning tree is grown
// from the edges those places make tight, so a good start needs few pivots. Made for horizontal
// placement, whose graphs are large and whose trees are deep: cut values are updated along the
// tree path of each exchange only, and the tree numbering is redone only where it changed.
// Every pivot keeps the places feasible and never raises the cost, so stopping early (a time
// budget) still leaves a usable, no worse result.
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
    // Σ weight × (x[h] − x[t]).
    int64_t Cost(const std::vector<int64_t>& x) const;

private:
    int64_t Slack(int32_t e) const { return m_x[m_head[e]] - m_x[m_tail[e]] - m_length[e]; }
    int32_t Other(int32_t e, int32_t v) const { return m_tail[e] == v ? m_head[e] : m_tail[e]; }
    // True when node x lies in the subtree below v.
    bool Below(int32_t x, int32_t v) const { return m_low[v] <= m_lim[x] && m_lim[x] <= m_lim[v]; }
    void TightTree();
    // Numbers the subtree of `root` in post order from `low`; subtrees that keep their parent
    // edge and first number are skipped. Returns the next free number.
    int32_t Number(int32_t root, int32_t low);
    void InitCutValues();
    int32_t LeaveEdge();
    int32_t EnterEdge(int32_t f) const;
    void Exchange(int32_t f, int32_t e);
    // Adds `delta` to the cut value of every tree edge on the path from v up to the subtree that
    // holds w, with the sign by the edge's direction; returns the lowest common ancestor.
    int32_t UpdatePath(int32_t v, int32_t w, int64_t delta, bool forward);

    int32_t m_n;
    std::vector<int32_t> m_tail, m_head, m_length, m_weight;
    std::vector<uint32_t> m_incBegin;
    std::vector<int32_t> m_inc;
    std::vector<int64_t> m_x;
    std::vector<uint8_t> m_inTree;
    std::vector<int32_t> m_treeEdges, m_treeSlot;
    std::vector<int32_t> m_parEdge, m_low, m_lim, m_byLim, m_root;
    std::vector<int64_t> m_cut;
    // Nodes on the tree path of the current exchange, whose subtrees change.
    std::vector<uint8_t> m_changed;
    std::vector<int32_t> m_path;
    std::size_t m_nSearchFrom = 0;
    int64_t m_nPivots = 0;
};
