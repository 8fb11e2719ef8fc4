// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Blocks of memory for the arrays that a large layout fills once and reads many times. A block
// of a megabyte and more is mapped on its own, aligned to huge pages and advised to use them:
// on first use the system then fills it two megabytes at a time instead of four kilobytes,
// which on virtual machines costs several times less. Smaller blocks come from the ordinary
// heap. Only the containers that ask for it get this; the rest of the program allocates as
// usual. Sanitizer builds keep the sanitizer's own allocator throughout, so that misuse is
// still found.
#include <cstddef>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMOR_POOL_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(VELMOR_POOL_OFF)
#define VELMOR_POOL_OFF 1
#endif

// Blocks from this size on are mapped on their own.
inline constexpr std::size_t kLargeBlockFrom = std::size_t{1} << 20;

// `bytes` of memory, aligned as operator new aligns; throws std::bad_alloc.
void* HM_AllocateBlock(std::size_t bytes);
// Gives back a block of HM_AllocateBlock; `bytes` is the size it was asked with.
void HM_FreeBlock(void* p, std::size_t bytes) noexcept;

// A standard allocator over HM_AllocateBlock, for the arrays that grow large.
template <class T>
struct HM_LargeBlockAllocator {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks are aligned as operator new aligns");
    using value_type = T;
    HM_LargeBlockAllocator() noexcept = default;
    template <class U>
    HM_LargeBlockAllocator(const HM_LargeBlockAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(HM_AllocateBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { HM_FreeBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const HM_LargeBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};
