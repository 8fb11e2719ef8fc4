// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Integer ranks for the nodes of an acyclic graph with weighted edges t → h that minimise
// Σ weight × (rank[h] − rank[t]) subject to rank[h] − rank[t] ≥ 1 (or an edge's own least
// length, which may be 0 for a constraint that only orders two ranks): the network simplex method
// (HM_PlacementSimplex) from the longest-path ranks, one tree per connected part. Every part's
// least rank is 0.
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
    int32_t MinLength(std::size_t e) const { return m_minLength.empty() ? 1 : m_minLength[e]; }
    // Longest path from the sources: every edge at least its least length.
    void InitRanks();

    int32_t m_n;
    std::vector<int32_t> m_tail, m_head, m_weight, m_minLength;
    std::vector<int32_t> m_rank;
    int64_t m_nPivots = 0;
};
