// The program's operator new and delete. Requests of a megabyte and more (the arrays of a
// large layout or file) are mapped on their own, aligned to huge pages and advised to use
// them: on first use the system then fills memory two megabytes at a time instead of four
// kilobytes, which on virtual machines costs several times less. Smaller requests go to the
// ordinary heap. Sanitizer builds keep the sanitizer's own allocator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

#include "platform/FixedPool.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(VELMOR_POOL_OFF)
namespace {
constexpr std::size_t kLarge = std::size_t{1} << 20;
constexpr std::size_t kHuge = std::size_t{2} << 20;
constexpr std::size_t kHeader = 64;  // keeps every alignment operator new promises
constexpr uint64_t kMagic = 0x56656c6d6f724c42ULL;

struct Header {
    uint64_t magic;
    const Header* self;
    void* base;
    std::size_t mapped;
};
static_assert(sizeof(Header) <= kHeader);

void* MapLarge(std::size_t size)
{
    const std::size_t bytes = (size + kHeader + kHuge - 1) / kHuge * kHuge;
    const std::size_t mapped = bytes + kHuge;
    void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    auto* start = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(base) + kHuge - 1) & ~(kHuge - 1));
#ifdef MADV_HUGEPAGE
    madvise(start, bytes, MADV_HUGEPAGE);
#endif
    auto* header = reinterpret_cast<Header*>(start);
    header->magic = kMagic;
    header->self = header;
    header->base = base;
    header->mapped = mapped;
    return start + kHeader;
}

// A block of ours starts kHeader bytes after a huge page boundary, with the header there; a
// heap block so placed has the header's page mapped too, and never both marks.
const Header* LargeHeader(void* p)
{
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    if ((address & (kHuge - 1)) != kHeader)
        return nullptr;
    const auto* header = reinterpret_cast<const Header*>(address - kHeader);
    return header->magic == kMagic && header->self == header ? header : nullptr;
}
}  // namespace

void* operator new(std::size_t size)
{
    for (;;) {
        void* p = size >= kLarge ? MapLarge(size) : std::malloc(size ? size : 1);
        if (p)
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    if (const Header* header = LargeHeader(p)) {
        void* base = header->base;
        const std::size_t mapped = header->mapped;
        munmap(base, mapped);
        return;
    }
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#endif
