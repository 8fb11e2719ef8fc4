// SPDX-License-Identifier: GPL-3.0-or-later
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
    // `expected` is about how many nodes the row will hold.
    void Reset(int32_t tracked, std::size_t expected = 0);
    // Appends a node at `position`, to the right of every node already there.
    void Append(int32_t id, int64_t position, int32_t width);
    // Inserts a node of width 0 aimed at x: after every node placed at or left of x, at x
    // unless the last of them reaches x, then just right of it; the nodes to its right move
    // right as far as needed to keep one free position after each node. Returns the place.
    int64_t Insert(int32_t id, int64_t x);
    // Current place of a tracked node of this row.
    int64_t PositionOf(int32_t id) const;
    std::size_t Size() const { return m_size; }
    template <class F>
    void ForEach(F&& f) const
    {
        for (const Meta& m : m_meta)
            for (const Entry& e : m_blocks[static_cast<std::size_t>(m.block)])
                f(e.id, e.pos + m.shift);
    }

private:
    struct Entry {
        int64_t pos;  // less the block's shift
        int32_t width;
        int32_t id;
    };
    // What a push needs of a block, kept apart from its entries so that passing a packed
    // block reads one small record.
    struct Meta {
        int64_t shift;
        int64_t first;  // place of the first entry, less the shift
        int64_t end;    // right edge of the last entry, less the shift
        int32_t block;  // in the pool
        int32_t loose;  // entries after the first with more than one free position before them; -1: not counted
    };
    int32_t NewBlock();
    void Refresh(Meta& m);
    void Recount(Meta& m);
    void SplitIfFull(std::size_t at);
    // Moves the nodes from entry `from` of block `at` (in row order) on so that none starts
    // before `need`, as far as needed.
    void Push(std::size_t at, std::size_t from, int64_t need);

    std::vector<std::vector<Entry>> m_blocks;  // pool: blocks keep their number while in use
    std::vector<Meta> m_meta;                  // blocks of the row, left to right
    std::vector<int32_t> m_at;                 // row index by pool block
    std::vector<int32_t> m_blockOf;            // pool block by tracked id
    std::size_t m_used = 0;
    std::size_t m_size = 0;
    std::size_t m_block = 32;  // a full block is split in two of this size
    int32_t m_tracked = 0;
};
