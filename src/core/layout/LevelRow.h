#pragma once
// The nodes of one level while routes are laid through it: in order, with their places, kept
// in blocks of a few dozen so that an insertion moves only its block, and pushing the nodes to
// its right moves a block whose nodes sit packed one free position apart by changing one
// shift. Inserting and pushing thus cost about the square root of the level's length instead
// of the length.
#include <cstddef>
#include <cstdint>
#include <vector>

class LevelRow {
public:
    // Empties the row; `tracked` ids (0 .. tracked - 1) can later be asked for their place.
    void Reset(int32_t tracked);
    // Appends a node at `position`, to the right of every node already there.
    void Append(int32_t id, int64_t position, int32_t width);
    // Inserts a node of width 0 aimed at x: after every node placed at or left of x, at x
    // unless the last of them reaches x, then just right of it; the nodes to its right move
    // right as far as needed to keep one free position after each node. Returns the place.
    int64_t Insert(int32_t id, int64_t x);
    // Current place of a tracked node of this row.
    int64_t PositionOf(int32_t id) const;
    bool Empty() const { return m_order.empty(); }
    std::size_t Size() const { return m_size; }
    template <class F>
    void ForEach(F&& f) const
    {
        for (int32_t b : m_order) {
            const Block& block = m_blocks[static_cast<std::size_t>(b)];
            for (const Entry& e : block.entries)
                f(e.id, e.pos + block.shift);
        }
    }

private:
    struct Entry {
        int64_t pos;  // less the block's shift
        int32_t width;
        int32_t id;
    };
    struct Block {
        std::vector<Entry> entries;
        int64_t shift = 0;
        int32_t loose = 0;  // entries after the first with more than one free position before them
        bool counted = true;  // whether `loose` is up to date
    };
    int32_t NewBlock();
    void Recount(Block& block);
    void SplitIfFull(std::size_t at);
    // Moves the nodes from entry `from` of block m_order[at] on so that none starts before
    // `need`, as far as needed.
    void Push(std::size_t at, std::size_t from, int64_t need);

    std::vector<Block> m_blocks;    // pool: blocks keep their number while in use
    std::vector<int32_t> m_order;   // blocks of the row, left to right
    std::vector<int32_t> m_blockOf; // by tracked id
    std::size_t m_used = 0;
    std::size_t m_size = 0;
    int32_t m_tracked = 0;
};
