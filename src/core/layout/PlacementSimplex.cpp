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

int32_t HM_PlacementSimplex::Number(int32_t root, int32_t low)
{
    struct Frame {
        int32_t node;
        uint32_t next;
    };
    std::vector<Frame> stack;
    int32_t counter = low;
    m_low[root] = counter;
    stack.push_back({root, m_incBegin[root]});
    while (!stack.empty()) {
        Frame& top = stack.back();
        const int32_t v = top.node;
        if (top.next < m_incBegin[v + 1]) {
            const int32_t e = m_inc[top.next++];
            if (!m_inTree[e] || e == m_parEdge[v])
                continue;
            const int32_t c = Other(e, v);
            // An unchanged subtree that starts at the same number keeps all its numbers.
            if (m_parEdge[c] == e && m_low[c] == counter && !m_changed[c]) {
                counter = m_lim[c] + 1;
                continue;
            }
            m_parEdge[c] = e;
            m_low[c] = counter;
            stack.push_back({c, m_incBegin[c]});
            continue;
        }
        m_lim[v] = counter;
        m_byLim[static_cast<std::size_t>(counter)] = v;
        ++counter;
        stack.pop_back();
    }
    return counter;
}

void HM_PlacementSimplex::InitCutValues()
{
    const auto n = static_cast<std::size_t>(m_n);
    std::vector<int64_t> net(n, 0);
    for (std::size_t e = 0; e < m_tail.size(); ++e) {
        net[static_cast<std::size_t>(m_tail[e])] += m_weight[e];
        net[static_cast<std::size_t>(m_head[e])] -= m_weight[e];
    }
    m_cut.assign(m_tail.size(), 0);
    // Post order: every child before its parent.
    for (std::size_t k = 0; k < n; ++k) {
        const int32_t v = m_byLim[k];
        const int32_t f = m_parEdge[v];
        if (f < 0)
            continue;
        net[static_cast<std::size_t>(Other(f, v))] += net[static_cast<std::size_t>(v)];
        // Weight from the tail's side to the head's minus the reverse.
        m_cut[f] = m_tail[f] == v ? net[static_cast<std::size_t>(v)] : -net[static_cast<std::size_t>(v)];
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

// The edge of least slack from the head's side of f to its tail's side, searched from whichever
// side has fewer nodes.
int32_t HM_PlacementSimplex::EnterEdge(int32_t f) const
{
    const int32_t v = m_parEdge[m_tail[f]] == f ? m_tail[f] : m_head[f];
    const bool subtreeIsTail = m_tail[f] == v;
    const int32_t root = m_root[v];
    const bool fromSubtree = 2 * (m_lim[v] - m_low[v] + 1) <= m_lim[root] - m_low[root] + 1;
    int32_t best = -1;
    int64_t bestSlack = std::numeric_limits<int64_t>::max();
    auto consider = [&](int32_t x) {
        for (uint32_t i = m_incBegin[x]; i < m_incBegin[x + 1]; ++i) {
            const int32_t e = m_inc[i];
            if (m_inTree[e])
                continue;
            // Its head on the tail's side of f, its tail on the head's side.
            if (Below(m_head[e], v) != subtreeIsTail || Below(m_tail[e], v) == subtreeIsTail)
                continue;
            const int64_t slack = Slack(e);
            if (slack < bestSlack) {
                bestSlack = slack;
                best = e;
            }
        }
    };
    if (fromSubtree) {
        for (int32_t k = m_low[v]; k <= m_lim[v]; ++k)
            consider(m_byLim[static_cast<std::size_t>(k)]);
    } else {
        for (int32_t k = m_low[root]; k < m_low[v]; ++k)
            consider(m_byLim[static_cast<std::size_t>(k)]);
        for (int32_t k = m_lim[v] + 1; k <= m_lim[root]; ++k)
            consider(m_byLim[static_cast<std::size_t>(k)]);
    }
    return best;
}

int32_t HM_PlacementSimplex::UpdatePath(int32_t v, int32_t w, int64_t delta, bool forward)
{
    while (!Below(w, v)) {
        const int32_t e = m_parEdge[v];
        m_changed[v] = 1;
        m_path.push_back(v);
        m_cut[e] += (m_tail[e] == v) == forward ? delta : -delta;
        v = Other(e, v);
    }
    return v;
}

void HM_PlacementSimplex::Exchange(int32_t f, int32_t e)
{
    const int32_t v = m_parEdge[m_tail[f]] == f ? m_tail[f] : m_head[f];
    const int32_t root = m_root[v];
    // e runs from the head's side of f to its tail's side: the tail's side moves left (or the
    // head's right) by its slack, whichever side is smaller.
    const int64_t delta = Slack(e);
    if (delta != 0) {
        const bool subtreeIsTail = m_tail[f] == v;
        const int64_t subtreeShift = subtreeIsTail ? -delta : delta;
        if (2 * (m_lim[v] - m_low[v] + 1) <= m_lim[root] - m_low[root] + 1) {
            for (int32_t k = m_low[v]; k <= m_lim[v]; ++k)
                m_x[m_byLim[static_cast<std::size_t>(k)]] += subtreeShift;
        } else {
            for (int32_t k = m_low[root]; k < m_low[v]; ++k)
                m_x[m_byLim[static_cast<std::size_t>(k)]] -= subtreeShift;
            for (int32_t k = m_lim[v] + 1; k <= m_lim[root]; ++k)
                m_x[m_byLim[static_cast<std::size_t>(k)]] -= subtreeShift;
        }
    }
    // The cut values change only on the tree path between e's ends, which f lies on.
    const int64_t cut = m_cut[f];
    const int32_t lca = UpdatePath(m_tail[e], m_head[e], cut, true);
    UpdatePath(m_head[e], m_tail[e], cut, false);
    m_cut[e] = -cut;
    m_cut[f] = 0;
    m_inTree[f] = 0;
    m_inTree[e] = 1;
    m_treeSlot[e] = m_treeSlot[f];
    m_treeEdges[static_cast<std::size_t>(m_treeSlot[f])] = e;
    m_treeSlot[f] = -1;
    Number(lca, m_low[lca]);
    for (int32_t p : m_path)
        m_changed[p] = 0;
    m_path.clear();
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
    m_parEdge.assign(n, -1);
    m_low.assign(n, -1);
    m_lim.assign(n, 0);
    m_byLim.assign(n, 0);
    m_changed.assign(n, 0);
    int32_t next = 0;
    for (int32_t v = 0; v < m_n; ++v)
        if (m_root[v] == v)
            next = Number(v, next);
    InitCutValues();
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
