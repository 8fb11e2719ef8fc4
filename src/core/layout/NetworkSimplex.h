#pragma once
// Integer ranks for the nodes of an acyclic graph with weighted edges t → h that minimise
// Σ weight × (rank[h] − rank[t]) subject to rank[h] − rank[t] ≥ 1 (or an edge's own least
// length, which may be 0 for a constraint that only orders two ranks): the network simplex method
// over a spanning tree of tight edges, one tree per connected part. Every part's least rank
// is 0.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class NetworkSimplex
{
public:
    // `tail`, `head` and `weight` by edge; the edges must not form a cycle.
    NetworkSimplex(int32_t nodes, std::vector<int32_t> tail, std::vector<int32_t> head, std::vector<int32_t> weight);
    // Each edge's least length by edge (empty: 1 for every edge); no cycle may have length 0.
    void SetMinLengths(std::vector<int32_t> minLength) { m_minLength = std::move(minLength); }
    // Solves; `keepGoing` is asked now and then with the pivots made so far and stops the
    // work when it answers false (the ranks are then feasible but not least). Returns false
    // when stopped.
    bool Solve(const std::function<bool(int64_t)>& keepGoing);
    const std::vector<int32_t>& Ranks() const { return m_rank; }
    int64_t Pivots() const { return m_nPivots; }
    // Σ weight × length of the current ranks.
    int64_t Cost() const;

private:
    int32_t MinLength(int32_t e) const { return m_minLength.empty() ? 1 : m_minLength[static_cast<std::size_t>(e)]; }
    int32_t Slack(int32_t e) const { return m_rank[m_head[e]] - m_rank[m_tail[e]] - MinLength(e); }
    int32_t Other(int32_t e, int32_t v) const { return m_tail[e] == v ? m_head[e] : m_tail[e]; }
    bool Inside(int32_t x, int32_t v) const { return m_low[v] <= m_lim[x] && m_lim[x] <= m_lim[v]; }
    void InitRanks();
    void FeasibleTree();
    // Numbers the tree below `root` in post order from `first`, with subtree sums and cut
    // values of the edges below it.
    void NumberTree(int32_t root, int32_t first);
    int32_t LeaveEdge();
    int32_t EnterEdge(int32_t f);
    void Exchange(int32_t f, int32_t e);
    void Normalize();

    int32_t m_n;
    std::vector<int32_t> m_tail, m_head, m_weight, m_minLength;
    std::vector<uint32_t> m_incBegin;
    std::vector<int32_t> m_inc;  // edges at each node, both directions
    std::vector<int32_t> m_rank;
    std::vector<uint8_t> m_inTree;
    std::vector<int32_t> m_treeEdges;
    std::vector<int32_t> m_treeSlot;  // by edge: its index in m_treeEdges, −1 outside the tree
    std::vector<std::vector<int32_t>> m_treeAdj;
    std::vector<int32_t> m_parEdge, m_low, m_lim, m_byLim, m_root;
    std::vector<int64_t> m_own, m_net, m_cut;
    std::size_t m_nSearchFrom = 0;
    int64_t m_nPivots = 0;
};
