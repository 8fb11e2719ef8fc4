// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "platform/SmallVector.h"

namespace {
// Reads the elements out through begin() and end(), so comparing the result with the reference
// checks iteration as well as the stored values.
template <class V>
std::vector<int> Items(const V& v)
{
    return std::vector<int>(v.begin(), v.end());
}

// Runs a random mix of every change against std::vector as the reference: sizes cross the inline
// capacity in both directions, and copies and moves are taken from inline and spilled states.
template <uint32_t N>
void MatchesStdVector(unsigned seed)
{
    // The standard fixes the output of mt19937 for a given seed, and plain % is used instead of a
    // library distribution, so a failing step can be replayed from its seed. An extra draw
    // anywhere in the loop changes the steps that follow it.
    std::mt19937 rng(seed);
    SmallVector<int, N> v;
    std::vector<int> ref;
    for (int step = 0; step < 4000; ++step) {
        int op = static_cast<int>(rng() % 12);
        int value = static_cast<int>(rng() % 1000);
        // The range includes the size itself, so insertion at the end is covered too: with three
        // elements the index is 0 to 3. Erasing draws its own index, because there the position
        // must hold an element.
        std::size_t at = ref.empty() ? 0 : rng() % (ref.size() + 1);
        switch (op) {
        case 0:
        case 1:
            v.push_back(value);
            ref.push_back(value);
            break;
        case 2:
            v.insert(v.begin() + at, value);
            ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), value);
            break;
        case 3:
            if (!ref.empty()) {
                std::size_t i = rng() % ref.size();
                // erase returns the position of the removed element, where its successor now
                // stands; after removing the last element that is end().
                EXPECT_EQ(v.erase(v.begin() + i), v.begin() + i);
                ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(i));
            }
            break;
        case 4:
            if (!ref.empty()) {
                v.pop_back();
                ref.pop_back();
            }
            break;
        case 5: {
            // Sizes 0 to 5 lie on both sides of the tested inline capacities 1, 2 and 3, so a
            // resize can spill the elements or shrink them again. The value fills just the added
            // elements.
            std::size_t n = rng() % 6;
            v.resize(n, value);
            ref.resize(n, value);
            break;
        }
        case 6:
            if (ref.size() > 1) {
                std::size_t a = rng() % ref.size(), b = rng() % ref.size();
                // Puts the bounds in order to make a valid range. Equal bounds stay possible and
                // must erase nothing.
                if (a > b)
                    std::swap(a, b);
                v.erase(v.begin() + a, v.begin() + b);
                ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(a), ref.begin() + static_cast<std::ptrdiff_t>(b));
            }
            break;
        case 7: {
            SmallVector<int, N> copy(v);
            EXPECT_EQ(copy, v);
            SmallVector<int, N> moved(std::move(copy));
            EXPECT_TRUE(copy.empty());
            // Emptying v first means that its elements afterwards can have come only from the
            // moved copy. The round trip leaves the contents as they were, so the reference is not
            // touched.
            v = SmallVector<int, N>();
            EXPECT_TRUE(v.empty());
            v = std::move(moved);
            break;
        }
        case 8:
            if (!ref.empty()) {
                // The element pushed lives in the vector itself, which may move while growing.
                v.push_back(v.front());
                ref.push_back(ref.front());
            }
            break;
        case 9:
            // A range taken from the vector itself.
            v.insert(v.begin() + at, v.begin(), v.begin() + std::min<std::size_t>(ref.size(), 3));
            ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), ref.begin(),
                       ref.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(ref.size(), 3)));
            break;
        case 10:
            if (rng() % 8 == 0) {
                v.clear();
                ref.clear();
            } else {
                // Assigns from a range inside the vector itself, which drops the first element:
                // {4, 5, 6} becomes {5, 6}. When the vector is empty the range is empty too, and
                // adding 1 to begin() would run past the end.
                v.assign(v.begin() + (ref.empty() ? 0 : 1), v.end());
                if (!ref.empty())
                    ref.erase(ref.begin());
            }
            break;
        case 11: {
            SmallVector<int, N> other;
            other = v;
            // Asks for up to three places more than the size, so the assignment back also meets a
            // source with spare capacity. The contents must not change.
            other.reserve(other.size() + rng() % 4);
            v = other;
            break;
        }
        }
        // Checked after each operation, so the message names the first step that went wrong;
        // ASSERT leaves the function there.
        ASSERT_EQ(Items(v), ref) << "step " << step << " op " << op;
        ASSERT_EQ(v.size(), ref.size());
        ASSERT_EQ(v.empty(), ref.empty());
        ASSERT_GE(v.capacity(), v.size());
        if (!ref.empty()) {
            ASSERT_EQ(v.front(), ref.front());
            ASSERT_EQ(v.back(), ref.back());
        }
        // Cutting long vectors back to two elements keeps the sizes near the inline capacities,
        // where storage changes hands.
        if (ref.size() > 20) {
            v.resize(2);
            ref.resize(2);
        }
    }
}
}  // namespace

TEST(SmallVector, BehavesAsStdVectorAcrossTheInlineCapacity)
{
    for (unsigned seed = 1; seed <= 4; ++seed) {
        MatchesStdVector<1>(seed);
        MatchesStdVector<2>(seed);
        MatchesStdVector<3>(seed);
    }
}

TEST(SmallVector, KeepsUpToNElementsInlineAndSpillsBeyond)
{
    SmallVector<int*, 2> v;
    int a = 1, b = 2, c = 3;
    v.push_back(&a);
    v.push_back(&b);
    EXPECT_EQ(v.capacity(), 2u);
    const int* const* inlineData = v.data();
    // Inline storage means that the buffer's address falls within the bytes of the object itself.
    EXPECT_TRUE(reinterpret_cast<const char*>(inlineData) >= reinterpret_cast<const char*>(&v) &&
                reinterpret_cast<const char*>(inlineData) < reinterpret_cast<const char*>(&v + 1));
    v.push_back(&c);
    EXPECT_GT(v.capacity(), 2u);
    EXPECT_EQ(v, (SmallVector<int*, 2>{&a, &b, &c}));
    EXPECT_NE(v, (SmallVector<int*, 2>{&a, &b}));
    // A spilled vector moves its heap block instead of copying it.
    int** heap = v.data();
    SmallVector<int*, 2> moved(std::move(v));
    EXPECT_EQ(moved.data(), heap);
    // Having given its heap block away, the source is back at its inline capacity and can be
    // filled again.
    EXPECT_EQ(v.capacity(), 2u);
    v.push_back(&c);
    EXPECT_EQ(*v[0], 3);
}
