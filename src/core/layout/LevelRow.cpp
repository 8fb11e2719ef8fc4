// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/LevelRow.h"

#include <algorithm>
#include <cmath>

// Keeps a level's nodes sorted by place in blocks, each with a shift that is added to the stored
// places. Append fills the row from left to right; Insert finds its block and entry by binary
// search, then Push moves what stands too close on the right until a gap takes up the rest. m_meta
// lists the blocks in row order, while the pool numbers in m_blocks stay fixed, so a tracked id is
// found through m_blockOf and then m_at.
void LevelRow::Reset(int32_t tracked, std::size_t expected)
{
    // Blocks of about the square root of the row's final length balance the moves inside a
    // block against the blocks a push passes.
    m_block = std::clamp<std::size_t>(static_cast<std::size_t>(std::sqrt(static_cast<double>(expected))), 32, 512);
    for (std::size_t i = 0; i < m_used; ++i)
        m_blocks[i].clear();
    m_used = 0;
    m_meta.clear();
    m_size = 0;
    m_tracked = tracked;
    // The table only grows and keeps entries from earlier rows, so PositionOf may be asked only
    // for ids placed since the last Reset.
    if (m_blockOf.size() < static_cast<std::size_t>(tracked))
        m_blockOf.resize(static_cast<std::size_t>(tracked), -1);
}

// Takes the next unused pool block. Growing the pool can move its vectors, so references to blocks
// must be taken after this call. The reserve covers the size at which a block is split.
int32_t LevelRow::NewBlock()
{
    if (m_used == m_blocks.size()) {
        m_blocks.emplace_back();
        m_at.push_back(0);
    }
    m_blocks[m_used].clear();
    m_blocks[m_used].reserve(2 * m_block);
    return static_cast<int32_t>(m_used++);
}

// Needs a block with at least one entry. Must follow any change to the first or last entry,
// because Insert and Push pick blocks by these edges.
void LevelRow::Refresh(Meta& m)
{
    const std::vector<Entry>& entries = m_blocks[static_cast<std::size_t>(m.block)];
    m.first = entries.front().pos;
    m.end = entries.back().pos + entries.back().width;
}

void LevelRow::Recount(Meta& m)
{
    const std::vector<Entry>& entries = m_blocks[static_cast<std::size_t>(m.block)];
    int32_t loose = 0;
    // A node at 10 with width 4 ends at 14, so a packed neighbour stands at 15; one at 16 or
    // beyond counts as loose.
    for (std::size_t k = 1; k < entries.size(); ++k)
        if (entries[k].pos > entries[k - 1].pos + entries[k - 1].width + 1)
            ++loose;
    m.loose = loose;
}

void LevelRow::SplitIfFull(std::size_t at)
{
    if (m_blocks[static_cast<std::size_t>(m_meta[at].block)].size() < 2 * m_block)
        return;
    const int32_t made = NewBlock();
    std::vector<Entry>& left = m_blocks[static_cast<std::size_t>(m_meta[at].block)];
    std::vector<Entry>& right = m_blocks[static_cast<std::size_t>(made)];
    // The new block takes over the same shift, so the entries are copied without changing their
    // stored places.
    right.assign(left.begin() + static_cast<std::ptrdiff_t>(m_block), left.end());
    left.resize(m_block);
    for (const Entry& e : right)
        if (e.id < m_tracked)
            m_blockOf[static_cast<std::size_t>(e.id)] = made;
    Meta added{m_meta[at].shift, 0, 0, made, -1};
    Refresh(added);
    m_meta[at].loose = -1;
    Refresh(m_meta[at]);
    m_meta.insert(m_meta.begin() + static_cast<std::ptrdiff_t>(at) + 1, added);
    // The insertion moved every later block one step along the row; their pool numbers, and so
    // m_blockOf, stay as they are.
    for (std::size_t k = at + 1; k < m_meta.size(); ++k)
        m_at[static_cast<std::size_t>(m_meta[k].block)] = static_cast<int32_t>(k);
}

void LevelRow::Append(int32_t id, int64_t position, int32_t width)
{
    // Appending stops at half the size that forces a split, which leaves room for later
    // insertions.
    if (m_meta.empty() || m_blocks[static_cast<std::size_t>(m_meta.back().block)].size() >= m_block) {
        const int32_t block = NewBlock();
        m_at[static_cast<std::size_t>(block)] = static_cast<int32_t>(m_meta.size());
        m_meta.push_back({0, position, position + width, block, 0});
    }
    Meta& m = m_meta.back();
    std::vector<Entry>& entries = m_blocks[static_cast<std::size_t>(m.block)];
    // A count of -1 stays unknown here; Push counts afresh when it needs the number.
    if (!entries.empty() && m.loose >= 0 && position - m.shift > m.end + 1)
        ++m.loose;
    entries.push_back({position - m.shift, width, id});
    m.end = position - m.shift + width;
    if (id < m_tracked)
        m_blockOf[static_cast<std::size_t>(id)] = m.block;
    ++m_size;
}

int64_t LevelRow::PositionOf(int32_t id) const
{
    const int32_t block = m_blockOf[static_cast<std::size_t>(id)];
    const Meta& m = m_meta[static_cast<std::size_t>(m_at[static_cast<std::size_t>(block)])];
    // Entries are sorted by place and not by id, so the block is searched from its start.
    for (const Entry& e : m_blocks[static_cast<std::size_t>(block)])
        if (e.id == id)
            return e.pos + m.shift;
    return 0;
}

int64_t LevelRow::Insert(int32_t id, int64_t x)
{
    if (m_meta.empty()) {
        Append(id, x, 0);
        return x;
    }
    // The last block starting at or left of x holds the place; with none, the first block.
    std::size_t at = static_cast<std::size_t>(
        std::upper_bound(m_meta.begin(), m_meta.end(), x,
                         [](int64_t value, const Meta& m) { return value < m.first + m.shift; }) -
        m_meta.begin());
    at = at == 0 ? 0 : at - 1;
    Meta& m = m_meta[at];
    std::vector<Entry>& entries = m_blocks[static_cast<std::size_t>(m.block)];
    const int64_t local = x - m.shift;
    const auto index = static_cast<std::size_t>(
        std::upper_bound(entries.begin(), entries.end(), local,
                         [](int64_t value, const Entry& e) { return value < e.pos; }) -
        entries.begin());
    // The edge stays 0 when no node stands to the left, which keeps the place at 1 or more.
    int64_t edge = 0;
    if (index > 0)
        edge = entries[index - 1].pos + m.shift + entries[index - 1].width;
    // After a node at 10 with width 4 the edge is 14: aiming at 12 or 14 gives 15, and aiming at
    // 15 stays there.
    const int64_t position = edge >= x ? edge + 1 : x;
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), Entry{position - m.shift, 0, id});
    m.loose = -1;
    Refresh(m);
    if (id < m_tracked)
        m_blockOf[static_cast<std::size_t>(id)] = m.block;
    ++m_size;
    // Pushing comes before splitting because at and index describe the block as it is now. The new
    // node has width 0, so the next may start at position + 1.
    Push(at, index + 1, position + 1);
    SplitIfFull(at);
    return position;
}

void LevelRow::Push(std::size_t at, std::size_t from, int64_t need)
{
    for (; at < m_meta.size(); ++at, from = 0) {
        Meta& m = m_meta[at];
        // Only a block entered at its first entry can be passed or moved as a whole; the block of
        // the insertion is entered behind the new node.
        if (from == 0) {
            if (m.first + m.shift >= need)
                return;
            if (m.loose < 0)
                Recount(m);
            // A block from 20 to 30 that must start at 23 gets 3 more shift and then ends at 33,
            // so the next block must start at 34 or later. The gaps inside do not change, so the
            // count stays 0.
            if (m.loose == 0) {
                // Packed: the whole block moves by the same amount.
                m.shift += need - (m.first + m.shift);
                need = m.end + m.shift + 1;
                continue;
            }
        }
        std::vector<Entry>& entries = m_blocks[static_cast<std::size_t>(m.block)];
        std::size_t k = from;
        // In a loose block each entry moves only as far as needed, so the gaps take up the push
        // step by step.
        for (; k < entries.size(); ++k) {
            Entry& e = entries[k];
            if (e.pos + m.shift >= need)
                break;
            e.pos = need - m.shift;
            need += e.width + 1;
        }
        // Moved entries may have closed gaps, so the count is no longer known, and the edges may
        // have changed.
        if (k > from) {
            m.loose = -1;
            Refresh(m);
        }
        // An entry that already stood far enough right ends the push, since everything after it
        // keeps its distance.
        if (k < entries.size())
            return;
    }
}
