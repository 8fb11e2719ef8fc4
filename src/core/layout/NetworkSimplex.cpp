// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/NetworkSimplex.h"

#include <algorithm>
#include <limits>

#include "layout/PlacementSimplex.h"

NetworkSimplex::NetworkSimplex(int32_t nodes, std::vector<int32_t> tail, std::vector<int32_t> head,
                               std::vector<int32_t> weight)
    : m_n(nodes), m_tail(std::move(tail)), m_head(std::move(head)), m_weight(std::move(weight))
{
}

int64_t NetworkSimplex::Cost() const
{
    // Needs the ranks of an earlier Solve, as m_rank is empty before it.
    int64_t cost = 0;
    for (std::size_t e = 0; e < m_tail.size(); ++e)
        cost += static_cast<int64_t>(m_weight[e]) * (m_rank[m_head[e]] - m_rank[m_tail[e]]);
    return cost;
}

void NetworkSimplex::InitRanks()
{
    const auto n = static_cast<std::size_t>(m_n);
    m_rank.assign(n, 0);
    // Edge indexes grouped by tail: those of v end up in out from begin[v] up to begin[v + 1].
    std::vector<uint32_t> begin(n + 1, 0);
    std::vector<int32_t> pending(n, 0);
    for (std::size_t e = 0; e < m_tail.size(); ++e) {
        ++begin[static_cast<std::size_t>(m_tail[e]) + 1];
        ++pending[static_cast<std::size_t>(m_head[e])];
    }
    for (std::size_t i = 0; i < n; ++i)
        begin[i + 1] += begin[i];
    std::vector<int32_t> out(m_tail.size());
    std::vector<uint32_t> fill(begin.begin(), begin.end() - 1);
    for (std::size_t e = 0; e < m_tail.size(); ++e)
        out[fill[static_cast<std::size_t>(m_tail[e])]++] = static_cast<int32_t>(e);
    std::vector<int32_t> ready;
    for (int32_t v = 0; v < m_n; ++v)
        if (pending[static_cast<std::size_t>(v)] == 0)
            ready.push_back(v);
    // A node becomes ready only after its last incoming edge, so its rank is final when popped and
    // the stack's order does not matter. With edges 0→1, 0→2 and 1→2 of length 1, node 2 first
    // gets rank 1, then 2.
    while (!ready.empty()) {
        const auto v = static_cast<std::size_t>(ready.back());
        ready.pop_back();
        for (uint32_t i = begin[v]; i < begin[v + 1]; ++i) {
            const auto e = static_cast<std::size_t>(out[i]);
            const auto h = static_cast<std::size_t>(m_head[e]);
            m_rank[h] = std::max(m_rank[h], m_rank[v] + MinLength(e));
            if (--pending[h] == 0)
                ready.push_back(m_head[e]);
        }
    }
}

bool NetworkSimplex::Solve(const std::function<bool(int64_t)>& keepGoing)
{
    // The solver must start from ranks that satisfy every edge, since its tree building takes
    // slacks to be non-negative.
    InitRanks();
    std::vector<int64_t> x(m_rank.begin(), m_rank.end());
    HM_PlacementSimplex solver(m_n, m_tail, m_head,
                               m_minLength.empty() ? std::vector<int32_t>(m_tail.size(), 1) : m_minLength, m_weight);
    // A stopped run still leaves usable ranks in x: each pivot keeps the edges satisfied, and x is
    // replaced only if the cost is no higher.
    const bool finished = solver.Solve(x, [&]() { return keepGoing(solver.Pivots()); });
    m_nPivots = solver.Pivots();
    // Every connected part from rank 0.
    const std::vector<int32_t>& root = solver.Roots();
    // Indexed by a part's root node; other entries stay unused. No edge joins two parts, so
    // shifting ranks 3, 5, 6 to 0, 2, 3 changes no edge length.
    std::vector<int64_t> least(static_cast<std::size_t>(m_n), std::numeric_limits<int64_t>::max());
    for (std::size_t v = 0; v < x.size(); ++v)
        least[static_cast<std::size_t>(root[v])] = std::min(least[static_cast<std::size_t>(root[v])], x[v]);
    for (std::size_t v = 0; v < x.size(); ++v)
        m_rank[v] = static_cast<int32_t>(x[v] - least[static_cast<std::size_t>(root[v])]);
    return finished;
}
