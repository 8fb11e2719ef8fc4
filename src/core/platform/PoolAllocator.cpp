// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PoolAllocator.h"

namespace {
constexpr std::size_t kSmallest = 16;
constexpr std::size_t kLargest = std::size_t{1} << 19;  // larger requests are blocks of their own

// Doubles N at compile time until the request fits: 100 bytes pass 16, 32 and 64 and come from the
// 128-byte pool. Past kLargest the recursion ends in a block of its own.
template <std::size_t N>
void* AllocateFrom(std::size_t bytes)
{
    if constexpr (N > kLargest) {
        return HM_AllocateBlock(bytes);
    } else {
        return bytes <= N ? SizedPool<N>().Allocate() : AllocateFrom<2 * N>(bytes);
    }
}

template <std::size_t N>
MemoryRange ReserveIn(std::size_t bytes, std::size_t count)
{
    if constexpr (N > kLargest) {
        // Arrays above kLargest have no pool to make room in, hence the empty range.
        return {};
    } else {
        return bytes <= N ? SizedPool<N>().Reserve(count) : ReserveIn<2 * N>(bytes, count);
    }
}

// Repeats the walk of AllocateFrom, so `bytes` must be the size the array was requested with;
// another size could hand the memory to the wrong pool.
template <std::size_t N>
void FreeTo(void* p, std::size_t bytes) noexcept
{
    if constexpr (N > kLargest) {
        HM_FreeBlock(p, bytes);
    } else {
        if (bytes <= N)
            SizedPool<N>().Free(p);
        else
            FreeTo<2 * N>(p, bytes);
    }
}
}  // namespace

#ifdef VELMOR_POOL_OFF
// Sanitizer builds keep every array on the heap, so that misuse is still found.
void* HM_PoolAllocate(std::size_t bytes) { return ::operator new(bytes ? bytes : 1); }
void HM_PoolFree(void* p, std::size_t) noexcept { ::operator delete(p); }
MemoryRange HM_PoolReserve(std::size_t, std::size_t) { return {}; }
#else
MemoryRange HM_PoolReserve(std::size_t bytes, std::size_t count)
{
    return count ? ReserveIn<kSmallest>(bytes ? bytes : 1, count) : MemoryRange{};
}
void* HM_PoolAllocate(std::size_t bytes) { return AllocateFrom<kSmallest>(bytes ? bytes : 1); }
void HM_PoolFree(void* p, std::size_t bytes) noexcept
{
    // Zero counts as one byte here as in HM_PoolAllocate, so both choose the 16-byte pool.
    if (p)
        FreeTo<kSmallest>(p, bytes ? bytes : 1);
}
#endif
