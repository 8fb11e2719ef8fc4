// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "layout/LevelRow.h"

namespace {
// The rule written out on a plain array: the reference the blocks must follow.
struct PlainRow {
    // A node covers pos to pos + width, and the next one may start no earlier than pos + width +
    // 1.
    struct Node {
        int64_t pos;
        int32_t width;
        int32_t id;
    };
    std::vector<Node> nodes;

    // Places the node behind all those at or before x, moves it clear of its left neighbour, then
    // pushes the right neighbours as far as needed. With nodes at 5 (width 2) and 8 (width 0),
    // inserting at 6 finds edge 7, takes position 8 and pushes the node at 8 to 9.
    int64_t Insert(int32_t id, int64_t x)
    {
        // An empty row takes x as it is, even 0. In a filled row the edge before the first node
        // counts as 0, so x = 0 ends up at 1 or beyond.
        if (nodes.empty()) {
            nodes.push_back({x, 0, id});
            return x;
        }
        std::size_t index = 0;
        while (index < nodes.size() && nodes[index].pos <= x)
            ++index;
        const int64_t edge = index ? nodes[index - 1].pos + nodes[index - 1].width : 0;
        const int64_t position = edge >= x ? edge + 1 : x;
        nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(index), Node{position, 0, id});
        int64_t need = position + 1;
        // The push can stop at the first node that already lies clear, because everything to its
        // right is untouched and still spaced.
        for (std::size_t k = index + 1; k < nodes.size() && nodes[k].pos < need; ++k) {
            nodes[k].pos = need;
            need += nodes[k].width + 1;
        }
        return position;
    }
};

std::vector<std::pair<int32_t, int64_t>> Contents(const LevelRow& row)
{
    std::vector<std::pair<int32_t, int64_t>> out;
    row.ForEach([&](int32_t id, int64_t pos) { out.emplace_back(id, pos); });
    return out;
}
}  // namespace

// Insertions aimed into crowded stretches, gaps and both ends, long enough to split blocks
// many times and to push packed blocks as a whole, against the plain rule after every step.
TEST(LevelRow, FollowsThePlainRuleThroughSplitsAndPushes)
{
    struct Case {
        uint32_t seed;
        int32_t placed;   // tracked nodes appended first
        int32_t spacing;  // their distance
        int64_t spread;   // insertions aim at 0 .. spread
        int32_t inserts;
    };
    // The third case starts from an empty row and aims 400 insertions at 0 to 5, so nearly all of
    // them land in one packed run.
    for (const Case& c : {Case{1, 6, 9, 60, 700}, Case{2, 40, 3, 400, 900}, Case{3, 0, 1, 5, 400},
                          Case{4, 3, 200, 1000, 1500}}) {
        std::mt19937 random(c.seed);
        LevelRow row;
        PlainRow plain;
        row.Reset(c.placed);
        for (int32_t i = 0; i < c.placed; ++i) {
            const int32_t width = static_cast<int32_t>(random() % 4);
            // Widths are at most 3 and the step is at least 5, so the appended nodes start out in
            // order and clear of each other.
            const int64_t pos = 1 + static_cast<int64_t>(i) * (c.spacing + 4);
            row.Append(i, pos, width);
            plain.nodes.push_back({pos, width, i});
        }
        for (int32_t n = 0; n < c.inserts; ++n) {
            const int64_t x = static_cast<int64_t>(random() % static_cast<uint32_t>(c.spread + 1));
            // Inserted nodes are numbered from c.placed on, past the appended ones; PositionOf is
            // asked only for the latter.
            const int32_t id = c.placed + n;
            ASSERT_EQ(row.Insert(id, x), plain.Insert(id, x)) << c.seed << " insertion " << n;
            if (n % 50 == 0 || n + 1 == c.inserts) {
                std::vector<std::pair<int32_t, int64_t>> expected;
                for (const PlainRow::Node& node : plain.nodes)
                    expected.emplace_back(node.id, node.pos);
                ASSERT_EQ(Contents(row), expected) << c.seed << " insertion " << n;
                for (const PlainRow::Node& node : plain.nodes) {
                    if (node.id < c.placed) {
                        ASSERT_EQ(row.PositionOf(node.id), node.pos);
                    }
                }
            }
        }
        EXPECT_EQ(row.Size(), plain.nodes.size());
    }
}
