// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An allocator for the arrays of the document model that a layout makes by the thousand (the
// routes of the relations): sizes are rounded up to a power of two and cut from the pool of
// that size, whose large slabs sit on huge pages. The ordinary heap would grow page by page,
// and on virtual machines every new page of it is a costly fault.
#include <cstddef>
#include <new>

#include "platform/FixedPool.h"

void* HM_PoolAllocate(std::size_t bytes);
void HM_PoolFree(void* p, std::size_t bytes) noexcept;
// Makes room for `count` arrays of `bytes` each (see FixedPool::Reserve); an empty range where
// such arrays do not come from a pool.
MemoryRange HM_PoolReserve(std::size_t bytes, std::size_t count);

template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(HM_PoolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { HM_PoolFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const PoolAllocator<U>&) const noexcept
    {
        return false;
    }
};
