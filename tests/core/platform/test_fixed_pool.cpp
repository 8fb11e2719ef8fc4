// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "model/HMCDummy.h"
#include "model/HMCSubRelation.h"
#include "platform/FixedPool.h"
#include "platform/PtrList.h"

TEST(FixedPool, HandsOutDistinctReusableObjectsAndReturnsSlabsWhenEmpty)
{
    FixedPool pool(40);
    // Enough objects for several slabs, up to the ones mapped with huge pages.
    std::vector<char*> objects;
    std::set<char*> distinct;
    for (int i = 0; i < 200000; ++i) {
        auto* p = static_cast<char*>(pool.Allocate());
        std::memset(p, i & 0xff, 40);
        objects.push_back(p);
        distinct.insert(p);
    }
    EXPECT_EQ(distinct.size(), objects.size());
    EXPECT_EQ(pool.Live(), objects.size());
    EXPECT_GE(pool.Reserved(), 40u * objects.size());
    // Nothing overlaps: every object still holds its own bytes.
    for (std::size_t i = 0; i < objects.size(); i += 997)
        for (int k = 0; k < 40; ++k)
            ASSERT_EQ(static_cast<unsigned char>(objects[i][k]), i & 0xff) << i;

    // A freed object is the next one handed out.
    char* freed = objects[1234];
    pool.Free(freed);
    EXPECT_EQ(pool.Allocate(), freed);

    for (char* p : objects)
        pool.Free(p);
    EXPECT_EQ(pool.Live(), 0u);
    EXPECT_EQ(pool.Reserved(), 0u);
    void* again = pool.Allocate();
    EXPECT_NE(again, nullptr);
    EXPECT_GT(pool.Reserved(), 0u);
    pool.Free(again);
}

TEST(FixedPool, ReservedRoomTakesTheNextObjects)
{
    FixedPool pool(24);
    std::vector<void*> early;
    for (int i = 0; i < 100; ++i)
        early.push_back(pool.Allocate());
    // More than the current slab holds: one slab for all of them, and no other after it.
    const MemoryRange room = pool.Reserve(300000);
    ASSERT_EQ(room.bytes, 300000u * 24u);
    const std::size_t reserved = pool.Reserved();
    const auto* start = static_cast<const char*>(room.start);
    for (int i = 0; i < 300000; ++i) {
        auto* p = static_cast<char*>(pool.Allocate());
        early.push_back(p);
        ASSERT_TRUE(p >= start && p + 24 <= start + room.bytes) << i;
    }
    EXPECT_EQ(pool.Reserved(), reserved);
    // Room already there is not made again.
    pool.Free(early.back());
    early.pop_back();
    const MemoryRange none = pool.Reserve(0);
    EXPECT_EQ(none.bytes, 0u);
    EXPECT_EQ(pool.Reserved(), reserved);
    for (void* p : early)
        pool.Free(p);
    EXPECT_EQ(pool.Reserved(), 0u);
}

TEST(FixedPool, ModelObjectsLiveAndDieThroughIt)
{
    PtrList<HMCObject> list;
    std::vector<HMCDummy*> dummies;
    for (int i = 0; i < 5000; ++i) {
        auto* d = new HMCDummy(i % 7, i);
        d->m_listPos = list.AddTail(d);
        auto* seg = new HMCSubRelation(d, nullptr);
        d->m_segments.push_back(seg);
        dummies.push_back(d);
    }
    EXPECT_EQ(list.GetCount(), 5000u);
    int32_t expected = 0;
    for (HMCObject* o : list)
        EXPECT_EQ(o->m_nPosition, expected++);
    for (HMCDummy* d : dummies) {
        list.RemoveAt(d->m_listPos);
        delete d->m_segments.front();
        HMCObject* asBase = d;
        delete asBase;  // through the base, as the document deletes nodes
    }
    EXPECT_TRUE(list.IsEmpty());
}

TEST(FixedPool, ObjectsLargerThanTheFirstSlabsGetSlabsTheyFitIn)
{
    // The pools of the largest size classes hold route arrays of tens of thousands of entries
    // (a relation across that many levels); such an object was cut from a 64 KB slab and ran
    // past its end.
    for (std::size_t size : {std::size_t{1} << 16, std::size_t{1} << 17, std::size_t{1} << 19}) {
        FixedPool pool(size);
        std::vector<unsigned char*> objects;
        for (int i = 0; i < 5; ++i) {
            auto* p = static_cast<unsigned char*>(pool.Allocate());
            std::memset(p, 0x40 + i, size);
            objects.push_back(p);
        }
        EXPECT_GE(pool.Reserved(), 5 * size) << size;
        for (std::size_t i = 0; i < objects.size(); ++i)
            for (std::size_t k = 0; k < size; k += 4093)
                ASSERT_EQ(objects[i][k], 0x40 + i) << size << " object " << i;
        for (unsigned char* p : objects)
            pool.Free(p);
        EXPECT_EQ(pool.Reserved(), 0u);
    }
}
