// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FixedPool.h"

#include <algorithm>

namespace {
constexpr std::size_t kFirstSlab = 64 * 1024;
constexpr std::size_t kLastSlab = 32 * 1024 * 1024;
constexpr std::size_t kHuge = 2 * 1024 * 1024;
constexpr std::size_t kAlign = alignof(std::max_align_t);
}  // namespace

struct FixedPool::Slab {
    Slab* next;
    std::size_t bytes;
};

// Objects start this far into a slab, past its header.
const std::size_t FixedPool::kSlabHeader = (sizeof(FixedPool::Slab) + kAlign - 1) / kAlign * kAlign;

FixedPool::FixedPool(std::size_t size)
    : m_size(std::max((size + alignof(void*) - 1) / alignof(void*) * alignof(void*), sizeof(void*))),
      m_nextSlab(kFirstSlab)
{
}

void* FixedPool::Allocate()
{
    void* p;
    if (m_free) {
        p = m_free;
        m_free = *static_cast<void**>(m_free);
    } else {
        if (static_cast<std::size_t>(m_end - m_cur) < m_size) {
            // Objects of the larger size classes (route arrays of thousands of entries) do not
            // fit the first slabs: the slab then holds at least one of them.
            NewSlab(std::max(m_nextSlab, kSlabHeader + m_size));
            m_nextSlab = std::min(m_nextSlab * 2, kLastSlab);
        }
        p = m_cur;
        m_cur += m_size;
    }
    ++m_live;
    return p;
}

void FixedPool::Free(void* p)
{
    *static_cast<void**>(p) = m_free;
    m_free = p;
    if (--m_live == 0)
        ReleaseAll();
}

MemoryRange FixedPool::Reserve(std::size_t count)
{
    const std::size_t bytes = count * m_size;
    if (static_cast<std::size_t>(m_end - m_cur) < bytes) {
        // One slab for all of them; what is left of the current one stays unused.
        std::size_t slab = kSlabHeader + bytes;
        if (slab >= kHuge)
            slab = (slab + kHuge - 1) / kHuge * kHuge;
        NewSlab(std::max(slab, kFirstSlab));
    }
    return {m_cur, bytes};
}

void FixedPool::NewSlab(std::size_t bytes)
{
    auto* start = static_cast<char*>(HM_AllocateBlock(bytes));
    auto* slab = reinterpret_cast<Slab*>(start);
    slab->next = m_slabs;
    slab->bytes = bytes;
    m_slabs = slab;
    m_reserved += bytes;
    m_cur = start + kSlabHeader;
    m_end = start + bytes;
}

void FixedPool::ReleaseAll()
{
    while (m_slabs) {
        Slab* slab = m_slabs;
        m_slabs = slab->next;
        HM_FreeBlock(slab, slab->bytes);
    }
    m_free = nullptr;
    m_cur = m_end = nullptr;
    m_reserved = 0;
    m_nextSlab = kFirstSlab;
}
