// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/PlacementSimplex.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace
{
// Negative cut values looked at before the most negative of them leaves the tree.
constexpr int kLeaveSearch = 30;
// Pivots between two questions whether to go on.
constexpr int64_t kAskEvery = 256;
}  // namespace

HM_PlacementSimplex::HM_PlacementSimplex(int32_t nodes, std::vector<int32_t> tail, std::vector<int32_t> head,
                                         std::vector<int32_t> length, std::vector<int32_t> weight)
    : m_n(nodes), m_tail(std::move(tail)), m_head(std::move(head)), m_length(std::move(length)),
      m_weight(std::move(weight))
{
    const auto n = static_cast<std::size_t>(m_n);
    m_incBegin.assign(n + 1, 0);
    for (std::size_t e = 0; e < m_tail.size(); ++e) {
        ++m_incBegin[static_cast<std::size_t>(m_tail[e]) + 1];
        ++m_incBegin[static_cast<std::size_t>(m_head[e]) + 1];
    }
    for (std::size_t i = 0; i < n; ++i)
        m_incBegin[i + 1] += m_incBegin[i];
    m_inc.resize(m_incBegin[n]);
    std::vector<uint32_t> fill(m_incBegin.begin(), m_incBegin.end() - 1);
    for (std::size_t e = 0; e < m_tail.size(); ++e) {
        m_inc[fill[static_cast<std::size_t>(m_tail[e])]++] = static_cast<int32_t>(e);
        m_inc[fill[static_cast<std::size_t>(m_head[e])]++] = static_cast<int32_t>(e);
    }
}

int64_t HM_PlacementSimplex::Cost(const std::vector<int64_t>& x) const
{
    int64_t cost = 0;
    for (std::size_t e = 0; e < m_tail.size(); ++e)
        cost += static_cast<int64_t>(m_weight[e]) * (x[static_cast<std::size_t>(m_head[e])] -
                                                      x[static_cast<std::size_t>(m_tail[e])]);
    return cost;
}

// Grows one tree per connected part over the edges the places make tight. When no tight edge
// leads out, the tree moves as a whole by the least slack of the edges that leave it, which keeps
// every edge satisfied and makes that one tight. Tree places are kept relative to a running
// offset so that a move costs nothing.
void HM_PlacementSimplex::TightTree()
{
    const auto n = static_cast<std::size_t>(m_n);
    m_inTree.assign(m_tail.size(), 0);
    m_treeSlot.assign(m_tail.size(), -1);
    m_treeEdges.clear();
    m_root.assign(n, -1);
    std::vector<uint8_t> joined(n, 0);
    std::vector<int32_t> members;
    std::size_t grown = 0;  // members before this one have had their edges looked at
    // (slack at offset 0, edge): edges with their tail in the tree shrink as it moves right,
    // those with their head in it as it moves left.
    using Entry = std::pair<int64_t, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> rightward, leftward;
    int64_t offset = 0;
    auto place = [&](int32_t v) { return m_x[v] + (joined[static_cast<std::size_t>(v)] ? offset : 0); };
    auto join = [&](int32_t v) {
        joined[static_cast<std::size_t>(v)] = 1;
        m_x[v] -= offset;
        members.push_back(v);
    };
    auto takeEdge = [&](int32_t e) {
        m_inTree[e] = 1;
        m_treeSlot[e] = static_cast<int32_t>(m_treeEdges.size());
        m_treeEdges.push_back(e);
    };
    for (int32_t root = 0; root < m_n; ++root) {
        if (joined[static_cast<std::size_t>(root)])
            continue;
        members.clear();
        grown = 0;
        rightward = {};
        leftward = {};
        offset = 0;
        join(root);
        for (;;) {
            // Breadth first, so that the tree stays shallow and its subtrees small.
            while (grown < members.size()) {
                const int32_t v = members[grown++];
                for (uint32_t i = m_incBegin[v]; i < m_incBegin[v + 1]; ++i) {
                    const int32_t e = m_inc[i];
                    const int32_t o = Other(e, v);
                    if (joined[static_cast<std::size_t>(o)])
                        continue;
                    const int64_t slack = place(m_head[e]) - place(m_tail[e]) - m_length[e];
                    if (slack == 0) {
                        takeEdge(e);
                        join(o);
                    } else if (m_tail[e] == v) {
                        rightward.push({slack + offset, e});
                    } else {
                        leftward.push({slack - offset, e});
                    }
                }
            }
            auto stale = [&](auto& heap) {
                while (!heap.empty() && joined[static_cast<std::size_t>(m_tail[heap.top().second])] &&
                       joined[static_cast<std::size_t>(m_head[heap.top().second])])
                    heap.pop();
            };
            stale(rightward);
            stale(leftward);
            if (rightward.empty() && leftward.empty())
                break;
            const int64_t right = rightward.empty() ? std::numeric_limits<int64_t>::max() : rightward.top().first - offset;
            const int64_t left = leftward.empty() ? std::numeric_limits<int64_t>::max() : leftward.top().first + offset;
            int32_t e;
            if (right <= left) {
                e = rightward.top().second;
                rightward.pop();
                offset += right;
            } else {
                e = leftward.top().second;
                leftward.pop();
                offset -= left;
            }
            takeEdge(e);
            join(joined[static_cast<std::size_t>(m_tail[e])] ? m_head[e] : m_tail[e]);
        }
        for (int32_t v : members) {
            m_x[v] += offset;
            m_root[v] = root;
        }
    }
}

void HM_PlacementSimplex::InitTree()
{
    const auto n = static_cast<std::size_t>(m_n);
    m_parEdge.assign(n, -1);
    m_size.assign(n, 1);
    std::vector<int64_t> net(n, 0);
    for (std::size_t e = 0; e < m_tail.size(); ++e) {
        net[static_cast<std::size_t>(m_tail[e])] += m_weight[e];
        net[static_cast<std::size_t>(m_head[e])] -= m_weight[e];
    }
    m_cut.assign(m_tail.size(), 0);
    // Pre order from every root; children are then finished in reverse.
    std::vector<int32_t> order;
    order.reserve(n);
    for (int32_t r = 0; r < m_n; ++r) {
        if (m_root[r] != r)
            continue;
        m_stack.assign(1, r);
        while (!m_stack.empty()) {
            const int32_t v = m_stack.back();
            m_stack.pop_back();
            order.push_back(v);
            for (uint32_t i = m_incBegin[v]; i < m_incBegin[v + 1]; ++i) {
                const int32_t e = m_inc[i];
                if (!m_inTree[e] || e == m_parEdge[v])
                    continue;
                const int32_t c = Other(e, v);
                m_parEdge[c] = e;
                m_stack.push_back(c);
            }
        }
    }
    for (std::size_t k = order.size(); k-- > 0;) {
        const int32_t v = order[k];
        const int32_t f = m_parEdge[v];
        if (f < 0)
            continue;
        const auto p = static_cast<std::size_t>(Other(f, v));
        net[p] += net[static_cast<std::size_t>(v)];
        m_size[p] += m_size[v];
        // Weight from the tail's side to the head's minus the reverse.
        m_cut[f] = m_tail[f] == v ? net[static_cast<std::size_t>(v)] : -net[static_cast<std::size_t>(v)];
    }
}

void HM_PlacementSimplex::Collect(int32_t from, int32_t skip, int entering)
{
    ++m_nStamp;
    m_side.clear();
    m_entering.clear();
    m_stack.assign(1, from);
    while (!m_stack.empty()) {
        const int32_t v = m_stack.back();
        m_stack.pop_back();
        m_side.push_back(v);
        m_stamp[v] = m_nStamp;
        for (uint32_t i = m_incBegin[v]; i < m_incBegin[v + 1]; ++i) {
            const int32_t e = m_inc[i];
            if (!m_inTree[e]) {
                // A candidate for entering, if its other end turns out to lie off the side.
                if (entering >= 0 && (entering ? m_head[e] : m_tail[e]) == v)
                    m_entering.push_back(e);
                continue;
            }
            if (e == m_parEdge[v])
                continue;
            const int32_t c = Other(e, v);
            if (c != skip)
                m_stack.push_back(c);
        }
    }
}

int32_t HM_PlacementSimplex::LeaveEdge()
{
    const std::size_t count = m_treeEdges.size();
    int32_t best = -1;
    int found = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t slot = (m_nSearchFrom + k) % count;
        const int32_t e = m_treeEdges[slot];
        if (m_cut[e] >= 0)
            continue;
        // The most gain per node looked through: |cut| / side, compared crosswise.
        if (best < 0 || m_cut[e] * (SmallerSide(best) + 1) < m_cut[best] * (SmallerSide(e) + 1))
            best = e;
        if (++found >= kLeaveSearch) {
            m_nSearchFrom = slot + 1;
            return best;
        }
    }
    m_nSearchFrom = 0;
    return best;
}

// The edge of least slack from the head's side of f to its tail's side, searched from whichever
// side has fewer nodes.
int32_t HM_PlacementSimplex::EnterEdge(int32_t f)
{
    const int32_t v = m_parEdge[m_tail[f]] == f ? m_tail[f] : m_head[f];
    const int32_t root = m_root[v];
    const bool fromSubtree = 2 * m_size[v] <= m_size[root];
    // Whether the listed side is f's tail side: then the entering edge's head lies on it.
    const bool listedIsTail = (m_tail[f] == v) == fromSubtree;
    if (fromSubtree)
        Collect(v, -1, listedIsTail ? 1 : 0);
    else
        Collect(root, v, listedIsTail ? 1 : 0);
    int32_t best = -1;
    int64_t bestSlack = std::numeric_limits<int64_t>::max();
    for (int32_t e : m_entering) {
        if (m_stamp[listedIsTail ? m_tail[e] : m_head[e]] == m_nStamp)
            continue;
        const int64_t slack = Slack(e);
        if (slack < bestSlack) {
            bestSlack = slack;
            best = e;
        }
    }
    // The listed side moves by the slack: left when it is the tail's side, right otherwise.
    if (best >= 0 && bestSlack != 0)
        for (int32_t x : m_side)
            m_x[x] += listedIsTail ? -bestSlack : bestSlack;
    return best;
}

void HM_PlacementSimplex::Exchange(int32_t f, int32_t e)
{
    // f's lower end v and its subtree A; e joins a in A to b outside. The tree path that e closes
    // runs a … v, f, p … l … b, with l the lowest common ancestor of p and b.
    const int32_t v = m_parEdge[m_tail[f]] == f ? m_tail[f] : m_head[f];
    const int32_t a = m_stamp[m_tail[e]] == m_nStamp ? m_tail[e] : m_head[e];
    const bool listedIsA = 2 * m_size[v] <= m_size[m_root[v]];
    const int32_t inA = listedIsA ? a : Other(e, a);
    const int32_t b = Other(e, inA);
    // The common ancestor: both ends walk up in turns, marking, until one meets the other's mark.
    ++m_nStamp;
    const int64_t fromA = m_nStamp, fromB = ++m_nStamp;
    int32_t l = -1;
    for (int32_t x = inA, y = b; l < 0;) {
        if (x >= 0) {
            if (m_stamp[x] == fromB)
                l = x;
            else
                m_stamp[x] = fromA, x = Parent(x);
        }
        if (l < 0 && y >= 0) {
            if (m_stamp[y] == fromA)
                l = y;
            else
                m_stamp[y] = fromB, y = Parent(y);
        }
    }
    // Cut values change on that path only: by the leaving edge's value, signed by direction.
    const int64_t cut = m_cut[f];
    auto update = [&](int32_t x, bool forward) {
        for (; x != l; x = Parent(x)) {
            const int32_t t = m_parEdge[x];
            m_cut[t] += (m_tail[t] == x) == forward ? cut : -cut;
        }
    };
    update(m_tail[e], true);
    update(m_head[e], false);
    m_cut[e] = -cut;
    m_cut[f] = 0;
    // Sizes: A leaves the path p … l and joins the path b … l.
    const int32_t sizeA = m_size[v];
    for (int32_t x = Other(f, v); x != l; x = Parent(x))
        m_size[x] -= sizeA;
    for (int32_t x = b; x != l; x = Parent(x))
        m_size[x] += sizeA;
    // A hangs from b now: the parents along a … v turn round, and so do their sizes.
    int32_t x = inA, edge = e, below = 0;
    while (x != -1) {
        const int32_t next = x == v ? -1 : Parent(x);
        const int32_t old = m_parEdge[x];
        const int32_t oldSize = m_size[x];
        m_parEdge[x] = edge;
        m_size[x] = sizeA - below;
        below = oldSize;
        edge = old;
        x = next;
    }
    m_inTree[f] = 0;
    m_inTree[e] = 1;
    m_treeSlot[e] = m_treeSlot[f];
    m_treeEdges[static_cast<std::size_t>(m_treeSlot[f])] = e;
    m_treeSlot[f] = -1;
    ++m_nPivots;
}

bool HM_PlacementSimplex::Solve(std::vector<int64_t>& x, const std::function<bool()>& keepGoing)
{
    const auto n = static_cast<std::size_t>(m_n);
    m_nPivots = 0;
    if (n == 0)
        return true;
    const int64_t before = Cost(x);
    m_x = x;
    TightTree();
    InitTree();
    m_stamp.assign(n, 0);
    m_nStamp = 0;
    bool finished = true;
    for (;;) {
        if (m_nPivots % kAskEvery == 0 && !keepGoing()) {
            finished = false;
            break;
        }
        const int32_t f = LeaveEdge();
        if (f < 0)
            break;
        const int32_t e = EnterEdge(f);
        if (e < 0)
            break;  // cannot happen with a negative cut value; stop rather than loop
        Exchange(f, e);
    }
    if (Cost(m_x) <= before)
        x = m_x;
    return finished;
}
