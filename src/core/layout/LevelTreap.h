#pragma once
// The nodes of one level in order, with each node's free room to its left, so that positions
// are prefix sums: a node inserted in the middle and the pushes it causes cost logarithmic
// time instead of a walk along the level. Many levels share one node pool.
#include <cstdint>
#include <utility>
#include <vector>

class LevelTreap {
public:
    using Root = int32_t;
    static constexpr Root kEmpty = -1;

    // Appends a node whose left edge lies `gap` free positions after the previous node's right
    // edge (for the first node of a level: after position 0).
    Root Append(Root root, int32_t obj, int32_t gap, int32_t width);
    // Number of nodes whose position is at most `position`, and the right edge (position +
    // width) of the last of them, 0 when there is none.
    std::pair<int32_t, int64_t> Locate(Root root, int64_t position) const;
    // Inserts a node at `index` at `position` and pushes the following nodes right as far as
    // needed to keep one free position after each node; returns the new root.
    Root InsertAt(Root root, int32_t index, int64_t rightEdgeBefore, int64_t position, int32_t obj, int32_t width);
    // Calls f(obj, position) for every node in order.
    template <class F>
    void ForEach(Root root, F&& f) const
    {
        int64_t base = 0;
        Walk(root, base, f);
    }
    std::size_t Size() const { return m_nodes.size(); }
    // Makes room for `count` nodes in all, so that the pool grows once.
    void Reserve(std::size_t count) { m_nodes.reserve(count); }
    // Forgets every node (handles included) and keeps the pool's room.
    void Clear() { m_nodes.clear(); }
    // Handle of the node made by the last Append or InsertAt.
    int32_t LastMade() const { return static_cast<int32_t>(m_nodes.size()) - 1; }
    // Current position of the node with handle h.
    int64_t PositionOf(int32_t h) const;

private:
    struct Node {
        int32_t left, right, parent;
        uint32_t priority;
        int32_t size;
        int32_t gap;
        int32_t width;
        int64_t span;      // sum of gap + 1 + width over the subtree
        int32_t nonzero;   // nodes of the subtree with a gap above 0
        int32_t obj;
    };
    int32_t Size(Root t) const { return t < 0 ? 0 : m_nodes[t].size; }
    int64_t Span(Root t) const { return t < 0 ? 0 : m_nodes[t].span; }
    int32_t Nonzero(Root t) const { return t < 0 ? 0 : m_nodes[t].nonzero; }
    void Pull(Root t);
    Root Merge(Root a, Root b);
    void Split(Root t, int32_t k, Root& a, Root& b);
    int32_t GapAt(Root t, int32_t index) const;
    void SetGap(Root t, int32_t index, int32_t gap);
    // First index >= from whose gap is above 0, or -1.
    int32_t FirstNonzero(Root t, int32_t from, int32_t offset) const;
    Root Make(int32_t obj, int32_t gap, int32_t width);
    template <class F>
    void Walk(Root t, int64_t& base, F& f) const
    {
        // Iterative in-order walk: levels can be long and trees are only probabilistically flat.
        std::vector<Root> stack;
        Root cur = t;
        while (cur >= 0 || !stack.empty()) {
            while (cur >= 0) {
                stack.push_back(cur);
                cur = m_nodes[cur].left;
            }
            cur = stack.back();
            stack.pop_back();
            const Node& n = m_nodes[cur];
            f(n.obj, base + n.gap + 1);
            base += static_cast<int64_t>(n.gap) + 1 + n.width;
            cur = n.right;
        }
    }

    std::vector<Node> m_nodes;
    // The path of SetGap, kept between calls.
    std::vector<Root> m_path;
    uint32_t m_nSeed = 0x9e3779b9u;
};
