/*
 * Keeps each level as a treap ordered by place in the level, all in one pool, and works out
 * positions from subtree sums of gap, separator and width. Changes to the tree's shape go through
 * Split and Merge, which call Pull on the way back up to refresh sums and parent links. Append and
 * InsertAt then set the new root's parent to -1, because PositionOf climbs until it meets that
 * value. An edit may change the root, so callers must go on with the returned one, while a node's
 * handle is its pool index and holds until Clear.
 */
#include "layout/LevelTreap.h"

LevelTreap::Root LevelTreap::Make(int32_t obj, int32_t gap, int32_t width)
{
    // xorshift: a fixed seed keeps layouts reproducible.
    m_nSeed ^= m_nSeed << 13;
    m_nSeed ^= m_nSeed >> 17;
    m_nSeed ^= m_nSeed << 5;
    // This push can move the whole pool, so no Node reference may be held across a call to Make.
    Node n{-1, -1, -1, m_nSeed, 1, gap, width, static_cast<int64_t>(gap) + 1 + width, gap > 0 ? 1 : 0, obj};
    m_nodes.push_back(n);
    return static_cast<Root>(m_nodes.size() - 1);
}

void LevelTreap::Pull(Root t)
{
    // Both children must be up to date already, so callers work from the bottom up. The parent of
    // t itself is left alone and may be stale until its own parent is pulled or the root is reset.
    Node& n = m_nodes[t];
    if (n.left >= 0)
        m_nodes[n.left].parent = t;
    if (n.right >= 0)
        m_nodes[n.right].parent = t;
    n.size = 1 + Size(n.left) + Size(n.right);
    n.span = Span(n.left) + Span(n.right) + n.gap + 1 + n.width;
    n.nonzero = Nonzero(n.left) + Nonzero(n.right) + (n.gap > 0 ? 1 : 0);
}

LevelTreap::Root LevelTreap::Merge(Root a, Root b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    if (m_nodes[a].priority > m_nodes[b].priority) {
        // Every node of a comes before every node of b; the higher priority becomes the root,
        // which keeps the expected depth logarithmic.
        m_nodes[a].right = Merge(m_nodes[a].right, b);
        Pull(a);
        return a;
    }
    m_nodes[b].left = Merge(a, m_nodes[b].left);
    Pull(b);
    return b;
}

void LevelTreap::Split(Root t, int32_t k, Root& a, Root& b)
{
    if (t < 0) {
        a = b = -1;
        return;
    }
    // The first k nodes go to a, the rest to b. The output may be a child slot inside m_nodes,
    // which works because t is passed by value and Split never grows the pool.
    if (Size(m_nodes[t].left) >= k) {
        Split(m_nodes[t].left, k, a, m_nodes[t].left);
        b = t;
    } else {
        Split(m_nodes[t].right, k - Size(m_nodes[t].left) - 1, m_nodes[t].right, b);
        a = t;
    }
    Pull(t);
}

LevelTreap::Root LevelTreap::Append(Root root, int32_t obj, int32_t gap, int32_t width)
{
    root = Merge(root, Make(obj, gap, width));
    m_nodes[root].parent = -1;
    return root;
}

std::pair<int32_t, int64_t> LevelTreap::Locate(Root t, int64_t position) const
{
    int32_t count = 0;
    int64_t edge = 0;
    int64_t base = 0;
    while (t >= 0) {
        const Node& n = m_nodes[t];
        // base is the right edge of everything before this subtree. With (gap, width) of (0, 10)
        // and (2, 5) the positions are 1 and 14, so position 13 gives {1, 11} and 14 gives {2,
        // 19}.
        int64_t pos = base + Span(n.left) + n.gap + 1;
        if (pos <= position) {
            count += Size(n.left) + 1;
            edge = pos + n.width;
            base = pos + n.width;
            t = n.right;
        } else {
            t = n.left;
        }
    }
    return {count, edge};
}

int32_t LevelTreap::GapAt(Root t, int32_t index) const
{
    while (t >= 0) {
        const Node& n = m_nodes[t];
        int32_t ls = Size(n.left);
        if (index < ls) {
            t = n.left;
        } else if (index == ls) {
            return n.gap;
        } else {
            index -= ls + 1;
            t = n.right;
        }
    }
    return 0;
}

void LevelTreap::SetGap(Root t, int32_t index, int32_t gap)
{
    std::vector<Root>& path = m_path;
    path.clear();
    while (t >= 0) {
        path.push_back(t);
        Node& n = m_nodes[t];
        int32_t ls = Size(n.left);
        if (index < ls) {
            t = n.left;
        } else if (index == ls) {
            n.gap = gap;
            break;
        } else {
            index -= ls + 1;
            t = n.right;
        }
    }
    // Deepest node first, since each Pull reads the sums of its children.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        Pull(*it);
}

int32_t LevelTreap::FirstNonzero(Root t, int32_t from, int32_t offset) const
{
    if (t < 0 || Nonzero(t) == 0)
        return -1;
    const Node& n = m_nodes[t];
    // offset counts the nodes before this subtree, so self is an index in the whole level.
    const int32_t self = offset + Size(n.left);
    if (from < self) {
        int32_t found = FirstNonzero(n.left, from, offset);
        if (found >= 0)
            return found;
    }
    if (self >= from && n.gap > 0)
        return self;
    return FirstNonzero(n.right, from, self + 1);
}

int64_t LevelTreap::PositionOf(int32_t h) const
{
    // Starts with what precedes h in its own subtree; each step up from a right child adds the
    // parent and the parent's left subtree.
    int64_t pos = Span(m_nodes[h].left) + m_nodes[h].gap + 1;
    for (int32_t c = h, p = m_nodes[h].parent; p >= 0; c = p, p = m_nodes[p].parent)
        if (m_nodes[p].right == c)
            pos += Span(m_nodes[p].left) + m_nodes[p].gap + 1 + m_nodes[p].width;
    return pos;
}

LevelTreap::Root LevelTreap::InsertAt(Root root, int32_t index, int64_t rightEdgeBefore, int64_t position,
                                      int32_t obj, int32_t width)
{
    const int32_t count = Size(root);
    // rightEdgeBefore must be the edge of node index - 1, or 0 at the start, as Locate returns it;
    // position must lie beyond it or the gap turns negative.
    const int32_t gap = static_cast<int32_t>(position - rightEdgeBefore - 1);
    Root a, b;
    Split(root, index, a, b);
    root = Merge(Merge(a, Make(obj, gap, width)), b);
    m_nodes[root].parent = -1;
    if (index + 1 > count)
        return root;
    // The next node keeps its position unless it is closer than one free position.
    const int32_t next = index + 1;
    // An old gap of 20 with a new node of gap 3 and width 10 leaves 6, and the next node stays
    // put. An old gap of 8 leaves -6, so the gap becomes 0 and 6 must be pushed on.
    int64_t nextGap = static_cast<int64_t>(GapAt(root, next)) - gap - 1 - width;
    if (nextGap >= 0) {
        SetGap(root, next, static_cast<int32_t>(nextGap));
        return root;
    }
    SetGap(root, next, 0);
    // Push: each following node takes up what it can of the shift in its free room.
    int64_t push = -nextGap;
    int32_t from = next + 1;
    while (push > 0) {
        // A push of 6 against following gaps 0, 4 and 9 skips the 0, uses up the 4 and leaves 7 of
        // the 9; nodes after that do not move. If no gap is left, the rest of the level shifts
        // right by what remains.
        int32_t m = FirstNonzero(root, from, 0);
        if (m < 0)
            break;
        int32_t g = GapAt(root, m);
        if (g >= push) {
            SetGap(root, m, static_cast<int32_t>(g - push));
            break;
        }
        SetGap(root, m, 0);
        push -= g;
        from = m + 1;
    }
    return root;
}
