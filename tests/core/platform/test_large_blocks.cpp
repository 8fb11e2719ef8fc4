// SPDX-License-Identifier: GPL-3.0-or-later
// Large blocks are mappings of their own, on huge pages, for the containers that ask for them;
// smaller blocks, and every allocation of the rest of the program, come from the ordinary heap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "layout/LayoutVector.h"
#include "platform/FixedPool.h"
#include "platform/LargeBlocks.h"
#include "platform/PoolAllocator.h"
#include "platform/PtrList.h"

namespace {
constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;

#ifdef VELMOR_POOL_OFF
constexpr bool kMapped = false;  // sanitizer builds allocate plainly throughout
#else
constexpr bool kMapped = true;
#endif

struct Mapping {
    bool found = false;
    std::uintptr_t begin = 0, end = 0;
    bool hugeAdvised = false;  // MADV_HUGEPAGE given ("hg" among its flags)
};

// The mapping of this process that holds `p`, as the system tells it.
Mapping MappingOf(const void* p)
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream in("/proc/self/smaps");
    Mapping m;
    bool inside = false;
    std::string line;
    while (std::getline(in, line)) {
        unsigned long long begin = 0, end = 0;
        const std::string first = line.substr(0, line.find(' '));
        if (first.back() != ':' && std::sscanf(line.c_str(), "%llx-%llx", &begin, &end) == 2) {
            if (inside)
                break;
            inside = at >= begin && at < end;
            if (inside)
                m = {true, static_cast<std::uintptr_t>(begin), static_cast<std::uintptr_t>(end), false};
        } else if (inside && first == "VmFlags:") {
            m.hugeAdvised = (line + ' ').find(" hg ") != std::string::npos;
        }
    }
    return m;
}

bool HugePagesKnown() { return std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good(); }
}  // namespace

TEST(LargeBlocks, FromAMegabyteOnBlocksAreHugePageMappingsOfTheirOwn)
{
    if (!HugePagesKnown())
        GTEST_SKIP() << "no transparent huge pages on this system";
    for (const std::size_t bytes : {std::size_t{4096}, kLargeBlockFrom - 1, kLargeBlockFrom, 3 * kLargeBlockFrom + 5}) {
        SCOPED_TRACE(bytes);
        auto* p = static_cast<unsigned char*>(HM_AllocateBlock(bytes));
        p[0] = 1;
        p[bytes - 1] = 2;
        const Mapping m = MappingOf(p);
        ASSERT_TRUE(m.found);
        const bool large = kMapped && bytes >= kLargeBlockFrom;
        EXPECT_EQ(m.hugeAdvised, large);
        if (large) {
            // Whole huge pages, and nothing of the room taken for aligning them left beside.
            EXPECT_EQ(m.begin, reinterpret_cast<std::uintptr_t>(p));
            EXPECT_EQ(m.begin % kHuge, 0u);
            EXPECT_EQ(m.end - m.begin, (bytes + kHuge - 1) / kHuge * kHuge);
        }
        HM_FreeBlock(p, bytes);
        if (large) {
            EXPECT_FALSE(MappingOf(p).found);
        }
    }
    HM_FreeBlock(nullptr, kLargeBlockFrom);
}

TEST(LargeBlocks, TheLayoutsContainersUseThemAndNothingElseDoes)
{
    if (!HugePagesKnown())
        GTEST_SKIP() << "no transparent huge pages on this system";
    // Grown past the threshold one element at a time, its contents kept.
    LayoutVector<int32_t> array;
    for (int32_t i = 0; i < 1 << 20; ++i)
        array.push_back(i);
    EXPECT_EQ(array[12345], 12345);
    EXPECT_EQ(array.back(), (1 << 20) - 1);
    EXPECT_EQ(MappingOf(array.data()).hugeAdvised, kMapped);

    PtrList<int> list;
    const MemoryRange entries = list.Reserve(200000);
    EXPECT_EQ(MappingOf(entries.start).hugeAdvised, kMapped);

    FixedPool pool(32);
    const MemoryRange objects = pool.Reserve(100000);
    if (kMapped) {
        EXPECT_TRUE(MappingOf(objects.start).hugeAdvised);
    }
    void* object = pool.Allocate();
    pool.Free(object);

    // An array too large for the size-class pools is a block of its own.
    const std::size_t routeBytes = 3 * kLargeBlockFrom;
    void* route = HM_PoolAllocate(routeBytes);
    EXPECT_EQ(MappingOf(route).hugeAdvised, kMapped);
    HM_PoolFree(route, routeBytes);

    // The program's own allocations stay plain, however large.
    std::vector<char> plain(8 * kLargeBlockFrom, 'x');
    EXPECT_FALSE(MappingOf(plain.data()).hugeAdvised);
    auto* raw = new char[4 * kLargeBlockFrom];
    raw[0] = 0;
    EXPECT_FALSE(MappingOf(raw).hugeAdvised);
    delete[] raw;
}
