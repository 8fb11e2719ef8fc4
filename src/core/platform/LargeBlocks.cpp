// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LargeBlocks.h"

#include <sys/mman.h>

#include <cstdint>

#ifdef VELMOR_POOL_OFF
void* HM_AllocateBlock(std::size_t bytes) { return ::operator new(bytes); }
void HM_FreeBlock(void* p, std::size_t) noexcept { ::operator delete(p); }
#else
namespace {
constexpr std::size_t kHuge = std::size_t{2} << 20;

// What a large block of `bytes` takes: whole huge pages.
std::size_t MappedSize(std::size_t bytes) { return (bytes + kHuge - 1) / kHuge * kHuge; }
}  // namespace

void* HM_AllocateBlock(std::size_t bytes)
{
    if (bytes < kLargeBlockFrom)
        return ::operator new(bytes);
    if (bytes > static_cast<std::size_t>(-1) - 2 * kHuge)
        throw std::bad_alloc();
    // Mapped with room to start on a huge page boundary; the room on either side is given back
    // at once, so that the block is exactly what HM_FreeBlock unmaps.
    const std::size_t size = MappedSize(bytes);
    const std::size_t mapped = size + kHuge;
    void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        throw std::bad_alloc();
    auto* const first = static_cast<char*>(base);
    auto* const start = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(first) + kHuge - 1) & ~(kHuge - 1));
    if (start > first)
        munmap(first, static_cast<std::size_t>(start - first));
    if (start + size < first + mapped)
        munmap(start + size, static_cast<std::size_t>(first + mapped - (start + size)));
#ifdef MADV_HUGEPAGE
    madvise(start, size, MADV_HUGEPAGE);
#endif
    return start;
}

void HM_FreeBlock(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes < kLargeBlockFrom)
        ::operator delete(p);
    else
        munmap(p, MappedSize(bytes));
}
#endif
