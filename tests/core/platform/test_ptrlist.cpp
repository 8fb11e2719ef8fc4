// SPDX-License-Identifier: GPL-3.0-or-later
// The list's handles: they stay valid across other insertions and removals, removed nodes are
// reused, and a moved or emptied list starts over cleanly.
#include <gtest/gtest.h>

#include <vector>

#include "platform/PtrList.h"

namespace {
std::vector<int> Values(const PtrList<int>& list)
{
    std::vector<int> out;
    for (int* v : list)
        out.push_back(*v);
    std::vector<int> back;
    for (auto pos = list.GetTailPosition(); pos;)
        back.insert(back.begin(), *PtrList<int>::GetPrev(pos));
    EXPECT_EQ(out, back) << "links forward and backward disagree";
    EXPECT_EQ(out.size(), list.GetCount());
    return out;
}
}  // namespace

TEST(PtrList, HandlesSurviveChurnAcrossManyBlocks)
{
    std::vector<int> store(3000);
    for (int i = 0; i < 3000; ++i)
        store[i] = i;
    PtrList<int> list;
    std::vector<PtrList<int>::POSITION> handles;
    for (int i = 0; i < 3000; ++i)
        handles.push_back(list.AddTail(&store[i]));
    // Remove every odd element, then put new ones in front of each even one: the freed nodes are
    // reused, and every remaining handle still names its own value.
    for (int i = 1; i < 3000; i += 2)
        list.RemoveAt(handles[i]);
    std::vector<int> extra(1500);
    for (int i = 0; i < 3000; i += 2) {
        extra[i / 2] = -i;
        list.InsertBefore(handles[i], &extra[i / 2]);
    }
    std::vector<int> expected;
    for (int i = 0; i < 3000; i += 2) {
        expected.push_back(-i);
        expected.push_back(i);
        EXPECT_EQ(PtrList<int>::GetAt(handles[i]), &store[i]);
    }
    EXPECT_EQ(Values(list), expected);

    PtrList<int> moved(std::move(list));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(Values(moved), expected);
    int a = 7, b = 8;
    list.AddTail(&a);  // the moved-from list owns nothing of the other's and works on its own
    moved.RemoveAll();
    EXPECT_TRUE(Values(moved).empty());
    moved.AddHead(&b);
    moved.InsertAfter(nullptr, &a);
    EXPECT_EQ(Values(moved), (std::vector<int>{7, 8}));
    EXPECT_EQ(Values(list), (std::vector<int>{7}));
}

TEST(PtrList, ReservedRoomTakesTheNextInsertionsAndOutlivesEmptying)
{
    std::vector<int> store(5000);
    for (int i = 0; i < 5000; ++i)
        store[i] = i;
    PtrList<int> list;
    for (int i = 0; i < 10; ++i)
        list.AddTail(&store[i]);
    const MemoryRange room = list.Reserve(4000);
    ASSERT_NE(room.start, nullptr);
    ASSERT_EQ(room.bytes, 4000 * sizeof(PtrList<int>::Node));
    auto inRoom = [&](PtrList<int>::POSITION p) {
        const auto* at = reinterpret_cast<const char*>(p);
        const auto* start = static_cast<const char*>(room.start);
        return at >= start && at < start + room.bytes;
    };
    // Emptied keeping the reserved block: the next 4,000 insertions all land in it, in order.
    list.RemoveAllKeepingNewestBlock();
    EXPECT_TRUE(Values(list).empty());
    std::vector<int> expected;
    for (int i = 0; i < 4000; ++i) {
        ASSERT_TRUE(inRoom(list.AddTail(&store[i]))) << i;
        expected.push_back(i);
    }
    // Beyond it the list grows as usual, and a removed node is still reused first.
    auto beyond = list.AddTail(&store[4000]);
    EXPECT_FALSE(inRoom(beyond));
    list.RemoveAt(beyond);
    EXPECT_EQ(list.AddHead(&store[4001]), beyond);
    expected.insert(expected.begin(), 4001);
    EXPECT_EQ(Values(list), expected);
}
