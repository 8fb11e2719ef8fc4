#include "layout/NetworkSimplex.h"

#include <algorithm>
#include <limits>

namespace
{
// Negative cut values looked at before the most negative of them leaves the tree: looking at
// all of them costs more than the extra pivots a quicker choice makes.
constexpr int kLeaveSearch = 30;
}  // namespace

NetworkSimplex::NetworkSimplex(int32_t nodes, std::vector<int32_t> tail, std::vector<int32_t> head,
                               std::vector<int32_t> weight)
    : m_n(nodes), m_tail(std::move(tail)), m_head(std::move(head)), m_weight(std::move(weight))
{
    const std::size_t n = static_cast<std::size_t>(m_n);
    m_incBegin.assign(n + 1, 0);
    for (std::size_t e = 0; e < m_tail.size(); ++e) {
        ++m_incBegin[static_cast<std::size_t>(m_tail[e]) + 1];
        ++m_incBegin[static_cast<std::size_t>(m_head[e]) + 1];
    }
    for (std::size_t i = 0; i < n; ++i)
        m_incBegin[i + 1] += m_incBegin[i];
    m_inc.assign(m_incBegin[n], 0);
    std::vector<uint32_t> fill(m_incBegin.begin(), m_incBegin.end() - 1);
    m_own.assign(n, 0);
    for (std::size_t e = 0; e < m_tail.size(); ++e) {
        m_inc[fill[static_cast<std::size_t>(m_tail[e])]++] = static_cast<int32_t>(e);
        m_inc[fill[static_cast<std::size_t>(m_head[e])]++] = static_cast<int32_t>(e);
        m_own[static_cast<std::size_t>(m_tail[e])] += m_weight[e];
        m_own[static_cast<std::size_t>(m_head[e])] -= m_weight[e];
    }
}

int64_t NetworkSimplex::Cost() const
{
    int64_t cost = 0;
    for (std::size_t e = 0; e < m_tail.size(); ++e)
        cost += static_cast<int64_t>(m_weight[e]) * (m_rank[m_head[e]] - m_rank[m_tail[e]]);
    return cost;
}

// Longest path from the sources: every edge has at least its least length, every node but a source
// has a tight edge from above.
void NetworkSimplex::InitRanks()
{
    const std::size_t n = static_cast<std::size_t>(m_n);
    m_rank.assign(n, 0);
    std::vector<int32_t> pending(n, 0);
    for (int32_t h : m_head)
        ++pending[static_cast<std::size_t>(h)];
    std::vector<int32_t> ready;
    for (int32_t v = 0; v < m_n; ++v)
        if (pending[static_cast<std::size_t>(v)] == 0)
            ready.push_back(v);
    while (!ready.empty()) {
        const int32_t v = ready.back();
        ready.pop_back();
        for (uint32_t i = m_incBegin[v]; i < m_incBegin[v + 1]; ++i) {
            const int32_t e = m_inc[i];
            if (m_tail[e] != v)
                continue;
            const int32_t h = m_head[e];
            m_rank[h] = std::max(m_rank[h], m_rank[v] + MinLength(e));
            if (--pending[static_cast<std::size_t>(h)] == 0)
                ready.push_back(h);
        }
    }
}

void NetworkSimplex::FeasibleTree()
{
    const std::size_t n = static_cast<std::size_t>(m_n);
    m_inTree.assign(m_tail.size(), 0);
    m_treeSlot.assign(m_tail.size(), -1);
    m_treeEdges.clear();
    m_treeAdj.assign(n, {});
    m_root.assign(n, -1);
    std::vector<uint8_t> inTree(n, 0);
    std::vector<int32_t> tree, grow;
    using Entry = std::pair<int64_t, int32_t>;  // key, edge
    std::vector<Entry> outHeap, inHeap;
    auto later = [](const Entry& a, const Entry& b) { return a > b; };
    int64_t offset = 0;  // rank of a tree node = m_rank + offset
    auto rank = [&](int32_t v) { return m_rank[v] + (inTree[static_cast<std::size_t>(v)] ? offset : 0); };
    auto slack = [&](int32_t e) { return rank(m_head[e]) - rank(m_tail[e]) - MinLength(e); };
    auto addEdge = [&](int32_t e) {
        m_inTree[e] = 1;
        m_treeSlot[e] = static_cast<int32_t>(m_treeEdges.size());
        m_treeEdges.push_back(e);
        m_treeAdj[static_cast<std::size_t>(m_tail[e])].push_back(e);
        m_treeAdj[static_cast<std::size_t>(m_head[e])].push_back(e);
    };
    auto join = [&](int32_t v) {
        inTree[static_cast<std::size_t>(v)] = 1;
        m_rank[v] = static_cast<int32_t>(m_rank[v] - offset);
        tree.push_back(v);
        grow.push_back(v);
    };
    // Follows tight edges from the nodes that joined; the others that leave go on the heaps.
    auto follow = [&]() {
        while (!grow.empty()) {
            const int32_t v = grow.back();
            grow.pop_back();
            for (uint32_t i = m_incBegin[v]; i < m_incBegin[v + 1]; ++i) {
                const int32_t e = m_inc[i];
                const int32_t o = Other(e, v);
                if (inTree[static_cast<std::size_t>(o)])
                    continue;
                const int64_t sl = slack(e);
                if (sl == 0) {
                    addEdge(e);
                    join(o);
                } else if (m_tail[e] == v) {
                    outHeap.push_back({sl + offset, e});  // shrinks as the tree moves down
                    std::push_heap(outHeap.begin(), outHeap.end(), later);
                } else {
                    inHeap.push_back({sl - offset, e});
                    std::push_heap(inHeap.begin(), inHeap.end(), later);
                }
            }
        }
    };
    for (int32_t root = 0; root < m_n; ++root) {
        if (inTree[static_cast<std::size_t>(root)])
            continue;
        tree.clear();
        outHeap.clear();
        inHeap.clear();
        offset = 0;
        join(root);
        for (;;) {
            follow();
            auto drop = [&](std::vector<Entry>& heap) {
                while (!heap.empty() && inTree[static_cast<std::size_t>(m_head[heap.front().second])] &&
                       inTree[static_cast<std::size_t>(m_tail[heap.front().second])]) {
                    std::pop_heap(heap.begin(), heap.end(), later);
                    heap.pop_back();
                }
            };
            drop(outHeap);
            drop(inHeap);
            if (outHeap.empty() && inHeap.empty())
                break;
            const int64_t outSlack =
                outHeap.empty() ? std::numeric_limits<int64_t>::max() : outHeap.front().first - offset;
            const int64_t inSlack =
                inHeap.empty() ? std::numeric_limits<int64_t>::max() : inHeap.front().first + offset;
            std::vector<Entry>& heap = outSlack <= inSlack ? outHeap : inHeap;
            const int32_t e = heap.front().second;
            std::pop_heap(heap.begin(), heap.end(), later);
            heap.pop_back();
            // Tail inside: the tree moves down by the slack; head inside: up.
            offset += outSlack <= inSlack ? outSlack : -inSlack;
            const int32_t o = inTree[static_cast<std::size_t>(m_tail[e])] ? m_head[e] : m_tail[e];
            addEdge(e);
            join(o);
        }
        for (int32_t v : tree) {
            m_rank[v] = static_cast<int32_t>(m_rank[v] + offset);
            m_root[v] = root;
        }
    }
}

void NetworkSimplex::NumberTree(int32_t root, int32_t first)
{
    struct Frame {
        int32_t node;
        uint32_t next;
    };
    std::vector<Frame> stack;
    int32_t counter = first;
    m_low[root] = counter;
    m_net[root] = m_own[root];
    stack.push_back({root, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        const int32_t v = top.node;
        const auto& adj = m_treeAdj[static_cast<std::size_t>(v)];
        if (top.next < adj.size()) {
            const int32_t e = adj[top.next++];
            if (e == m_parEdge[v])
                continue;
            const int32_t c = Other(e, v);
            m_parEdge[c] = e;
            m_low[c] = counter;
            m_net[c] = m_own[c];
            stack.push_back({c, 0});
            continue;
        }
        m_lim[v] = counter;
        m_byLim[static_cast<std::size_t>(counter)] = v;
        ++counter;
        stack.pop_back();
        if (!stack.empty()) {
            const int32_t p = stack.back().node;
            m_net[p] += m_net[v];
            const int32_t f = m_parEdge[v];
            // The cut value: weight from the tail's side to the head's minus the reverse.
            m_cut[f] = m_tail[f] == v ? m_net[v] : -m_net[v];
        }
    }
}

int32_t NetworkSimplex::LeaveEdge()
{
    const std::size_t count = m_treeEdges.size();
    int32_t best = -1;
    int found = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t slot = (m_nSearchFrom + k) % count;
        const int32_t e = m_treeEdges[slot];
        if (m_cut[e] >= 0)
            continue;
        if (best < 0 || m_cut[e] < m_cut[best])
            best = e;
        if (++found >= kLeaveSearch) {
            m_nSearchFrom = slot + 1;
            return best;
        }
    }
    m_nSearchFrom = 0;
    return best;
}

int32_t NetworkSimplex::EnterEdge(int32_t f)
{
    // v: the end of f below the other in the tree; its subtree is one side of the cut.
    const int32_t v = m_parEdge[m_tail[f]] == f ? m_tail[f] : m_head[f];
    const bool subtreeIsTail = m_tail[f] == v;
    const int32_t root = m_root[v];
    const int32_t size = m_lim[v] - m_low[v] + 1;
    const int32_t all = m_lim[root] - m_low[root] + 1;
    int32_t best = -1;
    int32_t bestSlack = std::numeric_limits<int32_t>::max();
    // The entering edge runs from the head's side to the tail's side of f.
    auto consider = [&](int32_t x, bool xInside) {
        for (uint32_t i = m_incBegin[x]; i < m_incBegin[x + 1]; ++i) {
            const int32_t e = m_inc[i];
            if (m_inTree[e])
                continue;
            const int32_t o = Other(e, x);
            if (Inside(o, v) == xInside)
                continue;
            const bool tailInside = Inside(m_tail[e], v);
            // From the head side (H) to the tail side (T) of f.
            if (tailInside == subtreeIsTail)
                continue;
            if (Slack(e) < bestSlack) {
                bestSlack = Slack(e);
                best = e;
            }
        }
    };
    if (2 * size <= all) {
        for (int32_t k = m_low[v]; k <= m_lim[v]; ++k)
            consider(m_byLim[k], true);
    } else {
        for (int32_t k = m_low[root]; k < m_low[v]; ++k)
            consider(m_byLim[k], false);
        for (int32_t k = m_lim[v] + 1; k <= m_lim[root]; ++k)
            consider(m_byLim[k], false);
    }
    return best;
}

void NetworkSimplex::Exchange(int32_t f, int32_t e)
{
    const int32_t v = m_parEdge[m_tail[f]] == f ? m_tail[f] : m_head[f];
    const int32_t root = m_root[v];
    // Make e tight by moving the smaller side.
    const int32_t delta = Slack(e);
    if (delta != 0) {
        const bool tailInside = Inside(m_tail[e], v);
        // Moving the subtree by d changes e's slack by −d when it holds e's tail.
        const int32_t subtreeShift = tailInside ? delta : -delta;
        const int32_t size = m_lim[v] - m_low[v] + 1;
        const int32_t all = m_lim[root] - m_low[root] + 1;
        if (2 * size <= all) {
            for (int32_t k = m_low[v]; k <= m_lim[v]; ++k)
                m_rank[m_byLim[k]] += subtreeShift;
        } else {
            for (int32_t k = m_low[root]; k < m_low[v]; ++k)
                m_rank[m_byLim[k]] -= subtreeShift;
            for (int32_t k = m_lim[v] + 1; k <= m_lim[root]; ++k)
                m_rank[m_byLim[k]] -= subtreeShift;
        }
    }
    // The lowest common ancestor of e's ends in the old tree: its subtree is renumbered.
    const int32_t inside = Inside(m_tail[e], v) ? m_tail[e] : m_head[e];
    int32_t l = Other(e, inside);
    while (!Inside(inside, l))
        l = Other(m_parEdge[l], l);
    auto dropFrom = [this](int32_t node, int32_t edge) {
        auto& adj = m_treeAdj[static_cast<std::size_t>(node)];
        adj.erase(std::find(adj.begin(), adj.end(), edge));
    };
    dropFrom(m_tail[f], f);
    dropFrom(m_head[f], f);
    m_treeAdj[static_cast<std::size_t>(m_tail[e])].push_back(e);
    m_treeAdj[static_cast<std::size_t>(m_head[e])].push_back(e);
    m_inTree[f] = 0;
    m_inTree[e] = 1;
    m_treeSlot[e] = m_treeSlot[f];
    m_treeEdges[static_cast<std::size_t>(m_treeSlot[f])] = e;
    m_treeSlot[f] = -1;
    NumberTree(l, m_low[l]);
    ++m_nPivots;
}

void NetworkSimplex::Normalize()
{
    std::vector<int32_t> least(static_cast<std::size_t>(m_n), std::numeric_limits<int32_t>::max());
    for (int32_t v = 0; v < m_n; ++v)
        least[m_root[v]] = std::min(least[m_root[v]], m_rank[v]);
    for (int32_t v = 0; v < m_n; ++v)
        m_rank[v] -= least[m_root[v]];
}

bool NetworkSimplex::Solve(const std::function<bool(int64_t)>& keepGoing)
{
    const std::size_t n = static_cast<std::size_t>(m_n);
    InitRanks();
    FeasibleTree();
    m_parEdge.assign(n, -1);
    m_low.assign(n, 0);
    m_lim.assign(n, 0);
    m_byLim.assign(n, 0);
    m_net.assign(n, 0);
    m_cut.assign(m_tail.size(), 0);
    int32_t next = 0;
    for (int32_t v = 0; v < m_n; ++v)
        if (m_root[v] == v) {
            NumberTree(v, next);
            next = m_lim[v] + 1;
        }
    m_nPivots = 0;
    bool finished = true;
    for (;;) {
        if ((m_nPivots & 63) == 0 && !keepGoing(m_nPivots)) {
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
    Normalize();
    return finished;
}
