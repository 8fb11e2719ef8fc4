#include "layout/LevelRow.h"

#include <algorithm>

namespace {
constexpr std::size_t kBlock = 32;  // a full block is split in two of this size
}

void LevelRow::Reset(int32_t tracked)
{
    for (std::size_t i = 0; i < m_used; ++i)
        m_blocks[i].entries.clear();
    m_used = 0;
    m_order.clear();
    m_size = 0;
    m_tracked = tracked;
    if (m_blockOf.size() < static_cast<std::size_t>(tracked))
        m_blockOf.resize(static_cast<std::size_t>(tracked), -1);
}

int32_t LevelRow::NewBlock()
{
    if (m_used == m_blocks.size())
        m_blocks.emplace_back();
    Block& block = m_blocks[m_used];
    block.entries.clear();
    block.entries.reserve(2 * kBlock);
    block.shift = 0;
    block.loose = 0;
    block.counted = true;
    return static_cast<int32_t>(m_used++);
}

void LevelRow::Recount(Block& block)
{
    int32_t loose = 0;
    for (std::size_t k = 1; k < block.entries.size(); ++k) {
        const Entry& a = block.entries[k - 1];
        if (block.entries[k].pos > a.pos + a.width + 1)
            ++loose;
    }
    block.loose = loose;
    block.counted = true;
}

void LevelRow::SplitIfFull(std::size_t at)
{
    const int32_t full = m_order[at];
    if (m_blocks[static_cast<std::size_t>(full)].entries.size() < 2 * kBlock)
        return;
    const int32_t made = NewBlock();  // may move the pool: index afresh below
    Block& left = m_blocks[static_cast<std::size_t>(full)];
    Block& right = m_blocks[static_cast<std::size_t>(made)];
    right.shift = left.shift;
    right.entries.assign(left.entries.begin() + static_cast<std::ptrdiff_t>(kBlock), left.entries.end());
    left.entries.resize(kBlock);
    for (const Entry& e : right.entries)
        if (e.id < m_tracked)
            m_blockOf[static_cast<std::size_t>(e.id)] = made;
    left.counted = false;
    right.counted = false;
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(at) + 1, made);
}

void LevelRow::Append(int32_t id, int64_t position, int32_t width)
{
    if (m_order.empty() || m_blocks[static_cast<std::size_t>(m_order.back())].entries.size() >= kBlock)
        m_order.push_back(NewBlock());
    Block& block = m_blocks[static_cast<std::size_t>(m_order.back())];
    if (!block.entries.empty()) {
        const Entry& last = block.entries.back();
        if (position - block.shift > last.pos + last.width + 1)
            ++block.loose;
    }
    block.entries.push_back({position - block.shift, width, id});
    if (id < m_tracked)
        m_blockOf[static_cast<std::size_t>(id)] = m_order.back();
    ++m_size;
}

int64_t LevelRow::PositionOf(int32_t id) const
{
    const Block& block = m_blocks[static_cast<std::size_t>(m_blockOf[static_cast<std::size_t>(id)])];
    for (const Entry& e : block.entries)
        if (e.id == id)
            return e.pos + block.shift;
    return 0;
}

int64_t LevelRow::Insert(int32_t id, int64_t x)
{
    if (m_order.empty()) {
        Append(id, x, 0);
        return x;
    }
    // The last block starting at or left of x holds the place; with none, the first block.
    auto firstOf = [this](int32_t b) {
        const Block& block = m_blocks[static_cast<std::size_t>(b)];
        return block.entries.front().pos + block.shift;
    };
    std::size_t at = static_cast<std::size_t>(
        std::upper_bound(m_order.begin(), m_order.end(), x,
                         [&](int64_t value, int32_t b) { return value < firstOf(b); }) -
        m_order.begin());
    at = at == 0 ? 0 : at - 1;
    Block& block = m_blocks[static_cast<std::size_t>(m_order[at])];
    const int64_t local = x - block.shift;
    const auto index = static_cast<std::size_t>(
        std::upper_bound(block.entries.begin(), block.entries.end(), local,
                         [](int64_t value, const Entry& e) { return value < e.pos; }) -
        block.entries.begin());
    int64_t edge = 0;
    if (index > 0)
        edge = block.entries[index - 1].pos + block.shift + block.entries[index - 1].width;
    const int64_t position = edge >= x ? edge + 1 : x;
    block.entries.insert(block.entries.begin() + static_cast<std::ptrdiff_t>(index),
                         Entry{position - block.shift, 0, id});
    if (id < m_tracked)
        m_blockOf[static_cast<std::size_t>(id)] = m_order[at];
    ++m_size;
    Push(at, index + 1, position + 1);
    SplitIfFull(at);
    return position;
}

void LevelRow::Push(std::size_t at, std::size_t from, int64_t need)
{
    for (; at < m_order.size(); ++at, from = 0) {
        Block& block = m_blocks[static_cast<std::size_t>(m_order[at])];
        std::vector<Entry>& entries = block.entries;
        // The block of the insertion has changed in any case; the count is redone when needed.
        if (from > 0)
            block.counted = false;
        if (from >= entries.size())
            continue;
        if (entries[from].pos + block.shift >= need)
            return;
        if (from == 0 && !block.counted)
            Recount(block);
        if (from == 0 && block.loose == 0) {
            // Packed: the whole block moves by the same amount.
            block.shift += need - (entries.front().pos + block.shift);
            need = entries.back().pos + block.shift + entries.back().width + 1;
            continue;
        }
        std::size_t k = from;
        for (; k < entries.size(); ++k) {
            Entry& e = entries[k];
            if (e.pos + block.shift >= need)
                break;
            e.pos = need - block.shift;
            need += e.width + 1;
        }
        block.counted = false;
        if (k < entries.size())
            return;
    }
}
